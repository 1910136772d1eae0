/*
 * Copies a dataset into a dBASE table in two passes over its rows. planFields first reads the
 * values to settle each field's name, type and width, because the fields are created before any
 * record is written. SaveToFile then writes the records through shapelib into a temporary
 * directory, checks the size of the result and moves it to the chosen name. Each problem it
 * detects ends in a TWZDBToTextError.
 */
#include "components/export/dbf_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCodec>
#include <shapefil.h>

#include "components/export/export_error.h"
#include "foundation/common.h"

namespace qv {

namespace {

// Counted in encoded bytes, not characters: 127 Chinese characters of two bytes each just fit.
constexpr int kMaxTextWidth = 254;
constexpr int kNameBytes = 10;

// The plan for one table field. The column is a copy whose type may have been settled from the
// values, so later reads go through it and not through the source's own column.
struct DbfField {
    ExportColumn column;
    QByteArray name;
    char type = 'C';
    int width = 1;
    int decimals = 0;
};

QTextCodec* codec() {
    // GB18030 writes every GBK character as GBK does and still has a code for
    // the rare characters beyond it.
    static QTextCodec* c = QTextCodec::codecForName("GB18030");
    return c;
}

QByteArray encoded(const QString& s) { return codec()->fromUnicode(s); }

// At most 10 bytes, never splitting a character.
QByteArray fieldName(const QString& name) {
    // Adds whole characters while they fit: of 客户名称编号, two bytes a character, the first five fill
    // the 10 bytes and the sixth is dropped.
    QByteArray out;
    for (int i = 0; i < name.size();) {
        // A surrogate pair is one character and has to be encoded as a unit; its halves mean
        // nothing alone.
        const int len = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QByteArray ch = encoded(name.mid(i, len));
        if (out.size() + ch.size() > kNameBytes) break;
        out += ch;
        i += len;
    }
    return out;
}

int decimalsOf(const QString& numberText) {
    // For "12.50" the point is at 2 of 5 characters, which gives 5 - 2 - 1 = 2.
    const int dot = numberText.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : static_cast<int>(numberText.size() - dot - 1);
}

bool allMidnight(const ExportSource& src, const ExportColumn& c) {
    // asString leaves out the time at midnight, so a date alone has 10 characters and a longer
    // text carries a time. A column with nothing but nulls also passes and becomes a date field.
    for (int r = 0; r < src.rowCount(); ++r) {
        if (src.isNull(r, c)) continue;
        if (src.asString(r, c).size() > 10) return false;
    }
    return true;
}

// Decides each field's dBASE type and size from its kind and its values.
QList<DbfField> planFields(const ExportSource& src) {
    QList<DbfField> fields;
    QSet<QString> seenFields;
    QSet<QByteArray> seenNames;
    const int rows = src.rowCount();
    for (const ExportColumn& c : src.columns()) {
        // Two grid columns bound to one field give the table one field.
        if (c.modelColumn < 0 || seenFields.contains(c.fieldName.toLower())) continue;
        seenFields.insert(c.fieldName.toLower());

        DbfField f;
        f.column = c;
        f.name = fieldName(c.fieldName.isEmpty() ? QStringLiteral("FIELD%1").arg(fields.size() + 1)
                                                 : c.fieldName);
        // Names are compared after the cut to 10 bytes: CUSTOMER_ID1 and CUSTOMER_ID2 both become
        // CUSTOMER_I, and the export is refused.
        if (seenNames.contains(f.name.toUpper()))
            throw TWZDBToTextError(QStringLiteral("字段名重复：") + c.fieldName);
        seenNames.insert(f.name.toUpper());

        FieldType t = c.type;
        if (t == FieldType::Unknown) {
            // The first value that has a type decides for the whole column; a column without one
            // becomes text.
            for (int r = 0; r < rows && t == FieldType::Unknown; ++r) t = typeOfValue(src.value(r, c));
            if (t == FieldType::Unknown) t = FieldType::String;
            f.column.type = t;
        }
        switch (t) {
        case FieldType::Blob:
        case FieldType::Graphic:
        case FieldType::TypedBinary:
            throw TWZDBToTextError(QStringLiteral("字段类型不能导出到DBF：") + c.fieldName);
        case FieldType::Boolean:
            f.type = 'L';
            f.width = 1;
            break;
        case FieldType::Date:
            f.type = 'D';
            f.width = 8;
            break;
        case FieldType::DateTime:
            if (allMidnight(src, f.column)) {
                f.type = 'D';
                f.width = 8;
            } else {
                // A date-time with a time part is kept as text, since a dBASE date field holds the
                // day only; "yyyy-MM-dd HH:mm:ss" takes 19 characters.
                f.type = 'C';
                f.width = 19;
            }
            break;
        case FieldType::Integer:
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::Bcd: {
            f.type = 'N';
            int decimals = 0;
            int intDigits = 1;
            for (int r = 0; r < rows; ++r) {
                if (src.isNull(r, c)) continue;
                const QString s = formatNumber(src.asDouble(r, f.column));
                decimals = std::max(decimals, decimalsOf(s));
                const int dot = s.indexOf(QLatin1Char('.'));
                // Counts everything before the point, a minus sign included. For -1234.5 that is
                // 5, and with one decimal the field needs 5 + 1 + 1 = 7, so the minimum of 20
                // applies.
                intDigits = std::max(intDigits, static_cast<int>(dot < 0 ? s.size() : dot));
            }
            if (t == FieldType::Integer) decimals = 0;
            f.decimals = decimals;
            f.width = std::max(t == FieldType::Integer ? 11 : 20, intDigits + (decimals ? decimals + 1 : 0));
            break;
        }
        default: {  // text and memo
            f.type = 'C';
            // The declared length is only a starting point. A size of 20 with a value of 15
            // two-byte characters gives a width of 30.
            int width = std::min(c.size, kMaxTextWidth);
            for (int r = 0; r < rows; ++r) {
                const int len = static_cast<int>(encoded(src.asString(r, f.column)).size());
                if (len > kMaxTextWidth)
                    throw TWZDBToTextError(QStringLiteral("字段内容超过%1字节，不能导出到DBF：%2")
                                               .arg(kMaxTextWidth)
                                               .arg(c.fieldName));
                width = std::max(width, len);
            }
            // A column with no declared length and no text would otherwise get a width of 0.
            f.width = std::max(width, 1);
            break;
        }
        }
        fields.append(f);
    }
    return fields;
}

}  // namespace

void TWZDataSetToDBF::SaveToFile(const QString& fileName) const {
    if (!DataSet || !DataSet->isActive()) throw TWZDBToTextError(inactiveDatasetText());
    refuseUnwritableTarget(fileName);
    const ExportSource& src = *DataSet;
    // Must come before planFields: the widths have to cover every row, not only those fetched so
    // far.
    src.fetchAll();
    const QList<DbfField> fields = planFields(src);
    const int rows = src.rowCount();

    // Built beside the target and moved over it when complete, so a failure
    // never leaves half a table under the chosen name.
    const QFileInfo target(fileName);
    // Lying in the target's own directory, the finished table can be renamed into place without a
    // copy across drives. The directory is removed when this object goes out of scope, after an
    // exception too, and takes an unfinished table with it.
    QTemporaryDir work(target.absoluteDir().filePath(QStringLiteral(".qvdbf-XXXXXX")));
    if (!work.isValid()) throw TWZDBToTextError(cannotWriteText(fileName, work.errorString()));
    const QString tmpName = work.filePath(QStringLiteral("export.dbf"));

    const QByteArray codePage = "LDID/" + QByteArray::number(LanguageDriverGBK);
    DBFHandle h = DBFCreateEx(QFile::encodeName(tmpName).constData(), codePage.constData());
    if (!h) throw TWZDBToTextError(cannotWriteText(fileName, QString()));

    // Never returns. The handle is closed before the throw, so the file is no longer open when the
    // temporary directory is removed.
    auto fail = [&](const QString& why) {
        DBFClose(h);
        throw TWZDBToTextError(cannotWriteText(fileName, why));
    };
    for (const DbfField& f : fields)
        if (DBFAddNativeFieldType(h, f.name.constData(), f.type, f.width, f.decimals) < 0)
            fail(QStringLiteral("字段：") + f.column.fieldName);

    for (int r = 0; r < rows; ++r) {
        // Fields were added in the order of this list, so i is also the field's number in the
        // table.
        for (int i = 0; i < fields.size(); ++i) {
            const DbfField& f = fields[i];
            const ExportColumn& c = f.column;
            int ok = 1;
            if (src.isNull(r, c)) {
                ok = DBFWriteNULLAttribute(h, r, i);
            } else if (f.type == 'L') {
                ok = DBFWriteLogicalAttribute(h, r, i, src.asBoolean(r, c) ? 'T' : 'F');
            } else if (f.type == 'N') {
                ok = DBFWriteDoubleAttribute(h, r, i, src.asDouble(r, c));
            } else if (f.type == 'D') {
                // Only the day part is parsed. For 2024-03-05 the number is 20240000 + 300 + 5 =
                // 20240305; text that is no date is written as null.
                const QDate d = parseDate(src.asString(r, c).left(10));
                // The library writes date fields as the number yyyymmdd.
                ok = d.isValid() ? DBFWriteIntegerAttribute(h, r, i, d.year() * 10000 + d.month() * 100 + d.day())
                                 : DBFWriteNULLAttribute(h, r, i);
            } else {
                ok = DBFWriteStringAttribute(h, r, i, encoded(src.asString(r, c)).constData());
            }
            if (!ok) fail(QStringLiteral("第%1条记录，字段：%2").arg(r + 1).arg(c.fieldName));
        }
    }
    if (rows == 0) DBFUpdateHeader(h);
    // Closing writes out what the library still buffers, so the size can be measured only after
    // it.
    DBFClose(h);

    // The library does not report failed writes: the size tells.
    qint64 recordLength = 1;
    // The record length starts at 1 for the deletion flag that precedes each record. With fields
    // of 8 and 20 bytes and 3 rows, the header takes 32 + 64 + 1 = 97 bytes and the records 3 * 29
    // = 87, so at least 184 are expected.
    for (const DbfField& f : fields) recordLength += f.width;
    const qint64 expected = 32 + 32 * static_cast<qint64>(fields.size()) + 1 + recordLength * rows;
    if (QFileInfo(tmpName).size() < expected) throw TWZDBToTextError(cannotWriteText(fileName, QString()));

    // QFile::rename does not overwrite, so the old file has to go first, and it goes only once the
    // new table has passed the size check.
    if (QFile::exists(fileName) && !QFile::remove(fileName))
        throw TWZDBToTextError(cannotWriteText(fileName, QStringLiteral("文件正在使用")));
    if (!QFile::rename(tmpName, fileName)) throw TWZDBToTextError(cannotWriteText(fileName, QString()));
}

}  // namespace qv
