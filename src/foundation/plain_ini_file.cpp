/*
 * Keeps a configuration file in memory as a list of lines, each with its own ending, so that
 * saving can join them again unchanged. A lookup finds the section's header, then scans for the
 * key up to the next header. Nothing is indexed: the positions these helpers return hold only
 * until a line is inserted. Changes stay in memory until save() replaces the file.
 */
#include "foundation/plain_ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace qv {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Text of the file: UTF-8, or the system's 8-bit encoding for bytes that
// are no UTF-8 (a file written by an older program).
QString decode(const QByteArray& bytes) {
    // Judged separately for each piece passed in (a section name, key or value), so one file may
    // mix both encodings.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(bytes);
    if (utf8.hasError()) return QString::fromLocal8Bit(bytes);
    return s;
}

// "[Name]" -> "Name"; null when the line is no section header.
QString sectionName(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.size() < 2 || !t.startsWith('[')) return {};
    const int close = t.indexOf(']');
    if (close < 0) return {};
    // Text after the closing bracket is ignored: "[Main] x" names "Main".
    return decode(t.mid(1, close - 1)).trimmed();
}

bool isComment(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    return t.startsWith(';') || t.startsWith('#');
}

// The key of a "Key=Value" line; empty when the line has none.
QString keyOf(const QByteArray& line) {
    if (isComment(line)) return {};
    const int eq = line.indexOf('=');
    if (eq <= 0) return {};
    return decode(line.left(eq)).trimmed();
}

QString valueOf(const QByteArray& line) {
    const int eq = line.indexOf('=');
    // Only the first "=" separates: "a=b=c" has the value "b=c".
    QString v = decode(line.mid(eq + 1)).trimmed();
    // Blanks were trimmed before the quotes come off, so blanks inside the quotes survive. A lone
    // quote is too short to be a pair and stays.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"'))) v = v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

PlainIniFile::PlainIniFile(QString path) : path_(std::move(path)) {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return;
    exists_ = true;
    QByteArray all = f.readAll();
    // The mark is set aside because a first line beginning with it would not be recognised as a
    // section header; save() puts it back.
    if (all.startsWith(kUtf8Bom)) {
        bom_ = kUtf8Bom;
        all.remove(0, kUtf8Bom.size());
    }
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype nl = all.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            // A last line without a line break keeps an empty ending, which setValue() must fill
            // before adding anything after it.
            line.text = all.mid(start);
            start = all.size();
        } else {
            qsizetype end = nl;
            // The ending keeps both bytes of "\r\n": in "a=1\r\n" the break is at 4, end moves to
            // 3, and the text is "a=1".
            if (end > start && all.at(end - 1) == '\r') --end;
            line.text = all.mid(start, end - start);
            line.ending = all.mid(end, nl + 1 - end);
            start = nl + 1;
        }
        lines_.append(line);
    }
}

int PlainIniFile::sectionLine(const QString& section) const {
    // The first matching header wins; a later section of the same name is not searched.
    for (int i = 0; i < lines_.size(); ++i)
        if (const QString s = sectionName(lines_[i].text); !s.isNull() && sameName(s, section)) return i;
    return -1;
}

int PlainIniFile::sectionEnd(int header) const {
    int i = header + 1;
    while (i < lines_.size() && sectionName(lines_[i].text).isNull()) ++i;
    return i;
}

int PlainIniFile::keyLine(int header, const QString& key) const {
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (sameName(keyOf(lines_[i].text), key)) return i;
    return -1;
}

bool PlainIniFile::contains(const QString& section, const QString& key) const {
    const int header = sectionLine(section);
    return header >= 0 && keyLine(header, key) >= 0;
}

QString PlainIniFile::value(const QString& section, const QString& key, const QString& fallback) const {
    const int header = sectionLine(section);
    if (header < 0) return fallback;
    const int at = keyLine(header, key);
    return at < 0 ? fallback : valueOf(lines_[at].text);
}

// New lines take the first ending found in the file, or "\n" when there is none.
QByteArray PlainIniFile::lineEnding() const {
    for (const Line& l : lines_)
        if (!l.ending.isEmpty()) return l.ending;
    return QByteArrayLiteral("\n");
}

void PlainIniFile::setValue(const QString& section, const QString& key, const QString& text) {
    // A line break in a value would start lines of its own (new keys or
    // sections): it is written as a blank.
    QString value = text;
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray nl = lineEnding();
    int header = sectionLine(section);
    if (header < 0) {
        // A new section at the end, after a blank line when the file has text.
        if (!lines_.isEmpty() && lines_.last().ending.isEmpty()) lines_.last().ending = nl;
        // No second blank line is added when the file already ends in one.
        if (!lines_.isEmpty() && !lines_.last().text.trimmed().isEmpty()) lines_.append({QByteArray(), nl});
        lines_.append({"[" + section.toUtf8() + "]", nl});
        // The new header is the last line, so the key search finds nothing and the key goes
        // directly below it.
        header = lines_.size() - 1;
    }
    const int at = keyLine(header, key);
    if (at >= 0) {
        // The key keeps its spelling and the blanks before "=".
        const QByteArray& old = lines_[at].text;
        // Everything after "=" is replaced, including old blanks and quotes: "Size = 5" set to 7
        // becomes "Size =7". The line's ending is untouched.
        lines_[at].text = old.left(old.indexOf('=') + 1) + value.toUtf8();
        return;
    }
    // After the section's last non-blank line.
    int insertAt = sectionEnd(header);
    while (insertAt - 1 > header && lines_[insertAt - 1].text.trimmed().isEmpty()) --insertAt;
    // Without an ending on the line before, the new key would run on into it.
    if (insertAt > 0 && lines_[insertAt - 1].ending.isEmpty()) lines_[insertAt - 1].ending = nl;
    // For "[A]", "x=1", a blank line and "[B]", the section ends at 3 and stepping back over the
    // blank gives 2, so the key joins its section and the blank line still separates the two.
    lines_.insert(insertAt, {key.toUtf8() + "=" + value.toUtf8(), nl});
}

bool PlainIniFile::save() {
    // QSaveFile writes to a temporary file and replaces the real one at commit(), so a failed
    // write leaves the old contents in place.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray all = bom_;
    for (const Line& l : lines_) all += l.text + l.ending;
    if (f.write(all) != all.size()) {
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) return false;
    exists_ = true;
    return true;
}

QString PlainIniFile::read(const QString& path, const QString& section, const QString& key, const QString& fallback) {
    return PlainIniFile(path).value(section, key, fallback);
}

// Each call reads and rewrites the whole file; several changes are cheaper on one object with a
// single save().
bool PlainIniFile::write(const QString& path, const QString& section, const QString& key, const QString& value) {
    PlainIniFile ini(path);
    ini.setValue(section, key, value);
    return ini.save();
}

}  // namespace qv
