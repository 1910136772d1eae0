#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace qv {

// A settings file of sections and "key=value" lines, as the controls library
// and its callers keep theirs ("ConnectSQL.ini"). Section and key names are
// matched without regard to letter case and may be Chinese; values are kept
// as they are written (no escaping). Read as UTF-8, or as GBK when the file is
// not valid UTF-8; written as UTF-8.
class IniFile {
public:
    explicit IniFile(const QString& path);

    // The value of the key, trimmed; `def` when the section or key is missing.
    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Sets the value (a line break in it becomes a space) and keeps every
    // other line as it was.
    void writeString(const QString& section, const QString& key, const QString& value);
    // False when the file cannot be written.
    bool save() const;

private:
    int sectionLine(const QString& section) const;
    int sectionEnd(int headerLine) const;
    int keyLine(int headerLine, const QString& key) const;

    QString path_;
    QStringList lines_;
};

// A settings value that does not convert to the type asked for.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message);
    QString text() const { return QString::fromUtf8(what()); }
};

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
