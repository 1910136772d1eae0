#include "components/controls/ini_file.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTextCodec>
#include <cmath>
#include <limits>

namespace qv {

namespace {

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    if (QTextCodec* gbk = QTextCodec::codecForName("GBK")) return gbk->toUnicode(bytes);
    return QString::fromLocal8Bit(bytes);
}

// Spaces and control characters off both ends.
QString trimControls(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20) ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20) --e;
    return s.mid(b, e - b);
}

bool isSectionHeader(const QString& line, QString* name = nullptr) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']'))) return false;
    if (name) *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

QString lineKey(const QString& line) {
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return QString();
    return line.left(eq).trimmed();
}

[[noreturn]] void refuse(const QString& text, const char* what) {
    throw EConvertError(QStringLiteral("'%1'不是有效的%2").arg(text, QString::fromUtf8(what)));
}

qlonglong toInteger(const QString& text, qlonglong lo, qlonglong hi) {
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < lo || v > hi) refuse(text, "整数");
    return v;
}

}  // namespace

IniFile::IniFile(const QString& path) : path_(path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    QString text = decode(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines_ = text.split(QLatin1Char('\n'));
    if (!lines_.isEmpty() && lines_.last().isEmpty()) lines_.removeLast();
}

int IniFile::sectionLine(const QString& section) const {
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (isSectionHeader(lines_[i], &name) && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int IniFile::sectionEnd(int headerLine) const {
    int i = headerLine + 1;
    while (i < lines_.size() && !isSectionHeader(lines_[i])) ++i;
    return i;
}

int IniFile::keyLine(int headerLine, const QString& key) const {
    if (headerLine < 0) return -1;
    const int end = sectionEnd(headerLine);
    for (int i = headerLine + 1; i < end; ++i) {
        const QString t = lines_[i].trimmed();
        if (t.startsWith(QLatin1Char(';'))) continue;
        if (lineKey(lines_[i]).compare(key.trimmed(), Qt::CaseInsensitive) == 0 && t.contains(QLatin1Char('=')))
            return i;
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const int line = keyLine(sectionLine(section), key);
    if (line < 0) return def;
    const QString& l = lines_[line];
    QString value = l.mid(l.indexOf(QLatin1Char('=')) + 1).trimmed();
    // A value written between quotes reads without them.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = key.trimmed() + QLatin1Char('=') + v;
    int header = sectionLine(section);
    if (header < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QString());
        lines_.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines_.append(entry);
        return;
    }
    const int line = keyLine(header, key);
    if (line >= 0) {
        lines_[line] = entry;
        return;
    }
    // After the section's last non-blank line.
    int at = sectionEnd(header);
    while (at - 1 > header && lines_[at - 1].trimmed().isEmpty()) --at;
    lines_.insert(at, entry);
}

bool IniFile::save() const {
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray out;
    for (const QString& line : lines_) out += line.toUtf8() + "\r\n";
    f.write(out);
    return f.commit();
}

EConvertError::EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

bool WriteIniString(const QString& fileName, const QString& section, const QString& key, const QString& value) {
    IniFile ini(fileName);
    ini.writeString(section, key, value);
    return ini.save();
}

QVariant ReadIniValue(const QString& fileName, const QString& section, const QString& key, const QVariant& def) {
    const QString raw = IniFile(fileName).readString(section, key);
    if (raw.isEmpty()) return def;
    QString text = raw;
    qsizetype cut = text.size();
    for (QChar mark : {QLatin1Char('#'), QLatin1Char('*')}) {
        const qsizetype at = text.indexOf(mark);
        if (at >= 0 && at < cut) cut = at;
    }
    text = trimControls(text.left(cut));

    switch (def.typeId()) {
        case QMetaType::Bool: return toInteger(text, std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max()) == 1;
        case QMetaType::UChar: return QVariant::fromValue(static_cast<uchar>(toInteger(text, 0, 255)));
        case QMetaType::SChar:
        case QMetaType::Char: return QVariant::fromValue(static_cast<signed char>(toInteger(text, -128, 127)));
        case QMetaType::Short: return QVariant::fromValue(static_cast<short>(toInteger(text, -32768, 32767)));
        case QMetaType::UShort: return QVariant::fromValue(static_cast<ushort>(toInteger(text, 0, 65535)));
        case QMetaType::Int:
            return static_cast<int>(toInteger(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        case QMetaType::UInt: return static_cast<uint>(toInteger(text, 0, std::numeric_limits<uint>::max()));
        case QMetaType::LongLong:
            return toInteger(text, std::numeric_limits<qlonglong>::min(), std::numeric_limits<qlonglong>::max());
        case QMetaType::Float:
        case QMetaType::Double: {
            bool ok = false;
            const double v = text.toDouble(&ok);
            if (!ok || !std::isfinite(v)) refuse(text, "数值");
            return def.typeId() == QMetaType::Float ? QVariant(static_cast<float>(v)) : QVariant(v);
        }
        case QMetaType::QDate: {
            const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
            if (!d.isValid()) refuse(text, "日期");
            return d;
        }
        case QMetaType::QDateTime: {
            QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                if (d.isValid()) dt = d.startOfDay();
            }
            if (!dt.isValid()) refuse(text, "日期");
            return dt;
        }
        default: return text;
    }
}

}  // namespace qv
