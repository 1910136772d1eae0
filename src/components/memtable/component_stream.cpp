/*
 * Writes and reads a stream of tagged values: a tag byte names the kind, and a little-endian
 * payload follows where the kind has one. The writer picks the tag from the value's size or
 * content and gathers bytes in a buffer, which goes to the device when full, on flush or on
 * destruction. The reader is unbuffered: it peeks at a tag to choose a path, then consumes tag and
 * payload. Lists carry no count and run until a Null tag. Failed writes, short reads and
 * unexpected tags raise StreamError.
 */
#include "components/memtable/component_stream.h"
#include "components/memtable/memtable_codec.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace qv {

namespace {
constexpr qsizetype kBufferSize = 16384;
}

// Builds the 80-bit extended format: a 64-bit significand with an explicit leading 1, then 15
// exponent bits biased by 16383 and the sign. For 1.0, frexp gives m = 0.5 and e = 1, so the
// significand is 0x8000000000000000 and the exponent 16383; -1.0 differs only in the sign bit.
QByteArray doubleToExtended(double value) {
    QByteArray out(10, '\0');
    quint64 mantissa = 0;
    quint16 exponent = 0;
    // signbit also catches -0.0, which a comparison with zero would miss.
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        mantissa = 0xC000000000000000ULL;
        exponent = 0x7FFF;
    } else if (std::isinf(value)) {
        mantissa = 0x8000000000000000ULL;
        exponent = 0x7FFF;
    } else if (value != 0.0) {
        int e = 0;
        const double m = std::frexp(std::fabs(value), &e);  // m in [0.5, 1)
        mantissa = quint64(std::ldexp(m, 64));              // exact: m has 53 bits
        exponent = quint16(e - 1 + 16383);
    }
    qToLittleEndian<quint64>(mantissa, out.data());
    qToLittleEndian<quint16>(quint16(exponent | (negative ? 0x8000 : 0)), out.data() + 8);
    return out;
}

// Fewer than 10 bytes give 0.0 instead of an error. The significand is an integer with 63 fraction
// bits, hence the extra -63 in the scaling: for 1.0, 2^63 is scaled by 2^-63. Values too large for
// a double become infinity.
double extendedToDouble(const QByteArray& bytes) {
    if (bytes.size() < 10) return 0.0;
    const quint64 mantissa = qFromLittleEndian<quint64>(bytes.constData());
    const quint16 se = qFromLittleEndian<quint16>(bytes.constData() + 8);
    const bool negative = se & 0x8000;
    const int exponent = se & 0x7FFF;
    double v;
    if (exponent == 0x7FFF) {
        // The shift drops the explicit leading bit; a zero fraction means infinity, anything else
        // NaN.
        v = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
    } else if (mantissa == 0) {
        v = 0.0;
    } else {
        // Round the 64-bit significand to 53 bits, then scale.
        v = std::ldexp(double(mantissa), exponent - 16383 - 63);
    }
    return negative ? -v : v;
}

// The device is not owned, and it must outlive the writer while bytes are pending, because the
// destructor still flushes.
ComponentStreamWriter::ComponentStreamWriter(QIODevice* device) : device_(device) {
    buffer_.reserve(kBufferSize);
}

ComponentStreamWriter::~ComponentStreamWriter() {
    try {
        flush();
    } catch (...) {
        // A destructor must not throw; callers flush explicitly to see errors.
    }
}

void ComponentStreamWriter::put(const char* data, qsizetype size) {
    buffer_.append(data, size);
    // A block is never split, so the buffer can grow past kBufferSize before it is written out in
    // one piece.
    if (buffer_.size() >= kBufferSize) flush();
}

void ComponentStreamWriter::flush() {
    if (buffer_.isEmpty()) return;
    // The buffer is emptied before the write, so bytes of a failed write are not sent a second
    // time by a later flush or the destructor. A partial write counts as failure.
    const QByteArray pending = buffer_;
    buffer_.clear();
    if (!device_ || device_->write(pending) != pending.size())
        throw StreamError(QStringLiteral("Stream write error"));
}

void ComponentStreamWriter::writeSignature() { put("TPF0", 4); }
void ComponentStreamWriter::writeListBegin() { putByte(quint8(StreamValue::List)); }
void ComponentStreamWriter::writeListEnd() { putByte(quint8(StreamValue::Null)); }

// Takes the narrowest tag that holds the value: 127 fits Int8, 128 needs Int16. readInteger
// accepts all four, so the width does not matter to the reader.
void ComponentStreamWriter::writeInteger(qint64 value) {
    char b[8];
    if (value >= -128 && value <= 127) {
        putByte(quint8(StreamValue::Int8));
        putByte(quint8(qint8(value)));
    } else if (value >= -32768 && value <= 32767) {
        putByte(quint8(StreamValue::Int16));
        qToLittleEndian<qint16>(qint16(value), b);
        put(b, 2);
    } else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()) {
        putByte(quint8(StreamValue::Int32));
        qToLittleEndian<qint32>(qint32(value), b);
        put(b, 4);
    } else {
        putByte(quint8(StreamValue::Int64));
        qToLittleEndian<qint64>(value, b);
        put(b, 8);
    }
}

void ComponentStreamWriter::writeFloat(double value) {
    putByte(quint8(StreamValue::Extended));
    const QByteArray e = doubleToExtended(value);
    put(e.constData(), e.size());
}

void ComponentStreamWriter::writeString(const QString& value) {
    bool ascii = true;
    for (QChar c : value)
        if (c.unicode() > 127) {
            ascii = false;
            break;
        }
    char b[4];
    // The length counts UTF-8 bytes, not characters: a single "é" is written with length 2.
    if (!ascii) {
        const QByteArray u = value.toUtf8();
        putByte(quint8(StreamValue::Utf8String));
        qToLittleEndian<qint32>(qint32(u.size()), b);
        put(b, 4);
        put(u.constData(), u.size());
        return;
    }
    // All characters are at most 127 here, so the conversion loses nothing and bytes equal
    // characters. 255 is the largest length the one-byte prefix can hold.
    const QByteArray a = value.toLatin1();
    if (a.size() <= 255) {
        putByte(quint8(StreamValue::String));
        putByte(quint8(a.size()));
    } else {
        putByte(quint8(StreamValue::LString));
        qToLittleEndian<qint32>(qint32(a.size()), b);
        put(b, 4);
    }
    put(a.constData(), a.size());
}

void ComponentStreamWriter::writeBoolean(bool value) {
    putByte(quint8(value ? StreamValue::True : StreamValue::False));
}

ComponentStreamReader::ComponentStreamReader(QIODevice* device) : device_(device) {}

QByteArray ComponentStreamReader::take(qsizetype size) {
    // String lengths come from the stream as signed 32-bit numbers, so a damaged one can be
    // negative.
    if (size < 0) throw StreamError(QStringLiteral("Stream read error"));
    QByteArray b = device_ ? device_->read(size) : QByteArray();
    if (b.size() != size) throw StreamError(QStringLiteral("Stream read error"));
    return b;
}

quint8 ComponentStreamReader::peekTag() {
    char c;
    if (!device_ || device_->peek(&c, 1) != 1) throw StreamError(QStringLiteral("Stream read error"));
    return quint8(c);
}

quint8 ComponentStreamReader::takeTag() { return quint8(take(1).at(0)); }

void ComponentStreamReader::readSignature() {
    // Peeking leaves the device where it was when the signature does not match.
    if (!device_ || device_->peek(4) != "TPF0") throw StreamError(QStringLiteral("Invalid stream format"));
    take(4);
}

StreamValue ComponentStreamReader::nextValue() { return StreamValue(peekTag()); }

// The tag is consumed before it is checked, so after an exception the stream stands behind it. The
// typed value readers behave the same way.
void ComponentStreamReader::readListBegin() {
    if (takeTag() != quint8(StreamValue::List)) throw StreamError(QStringLiteral("Invalid property value"));
}

void ComponentStreamReader::readListEnd() {
    if (takeTag() != quint8(StreamValue::Null)) throw StreamError(QStringLiteral("Invalid property value"));
}

// At the end of the data this throws rather than returning true, so a loop over a truncated list
// still ends.
bool ComponentStreamReader::endOfList() { return peekTag() == quint8(StreamValue::Null); }

// Reading through signed types restores the sign: the Int8 byte 0xFF becomes -1.
qint64 ComponentStreamReader::readInteger() {
    switch (StreamValue(takeTag())) {
    case StreamValue::Int8: return qint8(take(1).at(0));
    case StreamValue::Int16: return qFromLittleEndian<qint16>(take(2).constData());
    case StreamValue::Int32: return qFromLittleEndian<qint32>(take(4).constData());
    case StreamValue::Int64: return qFromLittleEndian<qint64>(take(8).constData());
    default: throw StreamError(QStringLiteral("Invalid property value"));
    }
}

double ComponentStreamReader::readFloat() {
    // Only peeks, because readInteger must still find its tag. Integers are accepted as floats,
    // but beyond 2^53 they may be rounded.
    if (nextValue() == StreamValue::Extended) {
        takeTag();
        return extendedToDouble(take(10));
    }
    return double(readInteger());
}

QString ComponentStreamReader::readString() {
    switch (StreamValue(takeTag())) {
    case StreamValue::String: {
        // The unsigned cast keeps lengths above 127 positive: byte 0xC8 is 200, not -56.
        const int len = quint8(take(1).at(0));
        return fromAnsi(take(len));
    }
    case StreamValue::LString:
        return fromAnsi(take(qFromLittleEndian<qint32>(take(4).constData())));
    case StreamValue::Utf8String:
        return QString::fromUtf8(take(qFromLittleEndian<qint32>(take(4).constData())));
    default: throw StreamError(QStringLiteral("Invalid property value"));
    }
}

bool ComponentStreamReader::readBoolean() {
    const quint8 t = takeTag();
    if (t == quint8(StreamValue::True)) return true;
    if (t == quint8(StreamValue::False)) return false;
    throw StreamError(QStringLiteral("Invalid property value"));
}

// Skips by running the matching reader and dropping its result, which leaves the stream at the
// next value. Lists recurse, one call level per nesting depth. A Null tag is not a value and
// throws, so callers test endOfList first.
void ComponentStreamReader::skipValue() {
    switch (nextValue()) {
    case StreamValue::Int8:
    case StreamValue::Int16:
    case StreamValue::Int32:
    case StreamValue::Int64: readInteger(); break;
    case StreamValue::Extended: readFloat(); break;
    case StreamValue::String:
    case StreamValue::LString:
    case StreamValue::Utf8String: readString(); break;
    case StreamValue::False:
    case StreamValue::True: readBoolean(); break;
    case StreamValue::List:
        readListBegin();
        while (!endOfList()) skipValue();
        readListEnd();
        break;
    default: throw StreamError(QStringLiteral("Invalid property value"));
    }
}

}  // namespace qv
