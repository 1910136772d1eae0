#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <stdexcept>

namespace qv {

// A failure of a component stream: a bad signature, a value of the wrong
// kind, a stream that ends too early, a device that refuses to be written.
class StreamError : public std::runtime_error {
public:
    explicit StreamError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Tagged values of the component stream: one tag byte, then the payload,
// integers little-endian.
enum class StreamValue : quint8 {
    Null = 0,       // end of a list
    List = 1,       // start of a list
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,   // 10-byte extended floating point
    String = 6,     // one-byte length
    False = 8,
    True = 9,
    LString = 12,   // four-byte length
    Int64 = 16,
    Utf8String = 20 // four-byte length, UTF-8 bytes
};

// Writes component-stream values, buffered (16 KiB) into the device.
class ComponentStreamWriter {
public:
    explicit ComponentStreamWriter(QIODevice* device);
    ~ComponentStreamWriter();
    ComponentStreamWriter(const ComponentStreamWriter&) = delete;
    ComponentStreamWriter& operator=(const ComponentStreamWriter&) = delete;

    void writeSignature();  // "TPF0"
    void writeListBegin();
    void writeListEnd();
    void writeInteger(qint64 value);  // the shortest tag that holds it
    void writeFloat(double value);    // as a 10-byte extended
    void writeString(const QString& value);
    void writeBoolean(bool value);
    // Writes the buffered bytes to the device; throws StreamError-like
    // std::runtime_error when the device refuses them.
    void flush();

private:
    void put(const char* data, qsizetype size);
    void putByte(quint8 b) { char c = char(b); put(&c, 1); }
    QIODevice* device_;
    QByteArray buffer_;
};

class ComponentStreamReader {
public:
    explicit ComponentStreamReader(QIODevice* device);

    void readSignature();  // fails unless the stream starts with "TPF0"
    void readListBegin();
    void readListEnd();
    bool endOfList();      // next value is the end-of-list tag (not consumed)
    StreamValue nextValue();
    qint64 readInteger();
    double readFloat();    // an extended value or an integer
    QString readString();
    bool readBoolean();
    void skipValue();

private:
    QByteArray take(qsizetype size);
    quint8 peekTag();
    quint8 takeTag();
    QIODevice* device_;
};

// Conversion between doubles and 10-byte extended values (little-endian:
// 64-bit significand with explicit integer bit, then sign and 15-bit
// exponent).
QByteArray doubleToExtended(double value);
double extendedToDouble(const QByteArray& bytes);

}  // namespace qv
