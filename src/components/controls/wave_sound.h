#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QIODevice;

namespace qv {

// A wave sound held in memory: the bytes of a complete wave file.
class TepWave : public QObject {
    Q_OBJECT
public:
    explicit TepWave(QObject* parent = nullptr);

    const QByteArray& Data() const { return data_; }
    bool Modified() const { return modified_; }
    void setModified(bool on) { modified_ = on; }

    // Copies another wave's bytes; from no wave the data stays.
    void Assign(const TepWave* other);
    // Reads from the stream's position to its end.
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream) const;
    // A file that cannot be opened or created raises std::runtime_error, as
    // does (with the reason, before it is opened) one the program may not
    // read or write (pickedFileRefusal, writeTargetRefusal).
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

signals:
    void changed();

private:
    void setData(const QByteArray& data);

    QByteArray data_;
    bool modified_ = false;
};

}  // namespace qv
