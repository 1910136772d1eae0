/*
 * Holds a sound as raw bytes and moves them between objects, streams and files. Loading and
 * assigning both end in setData, which marks the wave modified and emits changed, even for
 * identical bytes; saving leaves the mark as it is.
 */
#include "components/controls/wave_sound.h"

#include <QFile>
#include <stdexcept>

#include "foundation/acct_file_copies.h"

namespace qv {

TepWave::TepWave(QObject* parent) : QObject(parent) {}

void TepWave::setData(const QByteArray& data) {
    data_ = data;
    modified_ = true;
    emit changed();
}

void TepWave::Assign(const TepWave* other) {
    if (!other) return;
    setData(other->data_);
}

void TepWave::LoadFromStream(QIODevice& stream) { setData(stream.readAll()); }

void TepWave::SaveToStream(QIODevice& stream) const { stream.write(data_); }

void TepWave::LoadFromFile(const QString& fileName) {
    // A refused or unopened file throws before setData runs, so the old bytes stay.
    if (const QString refusal = pickedFileRefusal(fileName); !refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Cannot open file " + fileName).toStdString());
    LoadFromStream(f);
}

void TepWave::SaveToFile(const QString& fileName) const {
    // Checked before opening, because Truncate empties an existing file at once.
    if (const QString refusal = writeTargetRefusal(fileName); !refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("Cannot create file " + fileName).toStdString());
    SaveToStream(f);
}

}  // namespace qv
