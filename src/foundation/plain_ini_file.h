#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace qv {

// A configuration file of plain "[Section]" and "Key=Value" lines, read and
// written the way the program's configuration has always been kept: a
// value is the text after "=" as it stands (backslashes are no escapes, a
// trailing backslash continues nothing), sections and keys are matched
// without regard to letter case, blanks around keys and values and one pair
// of surrounding double quotes are dropped, and ";" starts a comment line.
//
// Writing a value changes only the line of that key (or adds one at the end
// of its section, or the section at the end of the file); every other line
// stays byte for byte as it was, line endings included.
class PlainIniFile {
public:
    // Reads `path`; a missing file reads as empty.
    explicit PlainIniFile(QString path);

    bool exists() const { return exists_; }

    // The value of `key` in `section`, or `fallback` when either is absent.
    QString value(const QString& section, const QString& key, const QString& fallback = QString()) const;
    bool contains(const QString& section, const QString& key) const;

    // Sets the value in memory (a line break in it becomes a blank); save()
    // writes the file.
    void setValue(const QString& section, const QString& key, const QString& value);
    // Writes the lines back. False when the file cannot be written.
    bool save();

    // Reads one value / writes one value at once.
    static QString read(const QString& path, const QString& section, const QString& key,
                        const QString& fallback = QString());
    static bool write(const QString& path, const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QByteArray text;  // without its line ending
        QByteArray ending;
    };
    // Index of the section's header line, or -1.
    int sectionLine(const QString& section) const;
    // Index of the key's line within the section starting at `header`, or -1.
    int keyLine(int header, const QString& key) const;
    // One past the section's last line.
    int sectionEnd(int header) const;
    QByteArray lineEnding() const;

    QString path_;
    bool exists_ = false;
    QByteArray bom_;
    QList<Line> lines_;
};

}  // namespace qv
