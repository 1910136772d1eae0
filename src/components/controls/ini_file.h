#pragma once

#include <QString>
#include <QVariant>
#include <stdexcept>

namespace qv {

// A settings value that does not convert to the type asked for.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message);
    QString text() const { return QString::fromUtf8(what()); }
};

// The controls library's settings routines over the program's plain settings
// files (PlainIniFile: sections and keys matched without regard to letter
// case, Chinese names allowed, values as written).

// Writes the value under the section and key of the file; false when the file
// cannot be written.
bool WriteIniString(const QString& fileName, const QString& section, const QString& key, const QString& value);

// Reads the key and converts it to the type of `def`: a missing or empty value
// gives `def` unchanged; otherwise the text is cut before the first "#" or
// "*" (a comment) and trimmed. Boolean defaults give true exactly for the
// integer 1, integer and floating-point defaults the number, date and
// date-time defaults the date ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"), others
// the text. A text that does not convert raises EConvertError.
QVariant ReadIniValue(const QString& fileName, const QString& section, const QString& key, const QVariant& def);

}  // namespace qv
