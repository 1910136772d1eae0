/*
 * Rebuilds an in-memory table from a picked file, either a rectangular range of a sheet or a whole
 * dBASE table. For a sheet, readSheetCells fills buffers first and the table is touched only when
 * reading has ended: the first row of the range names the fields and the rows below become
 * records. For a dBASE file the raw layout is checked before the library opens it, and records are
 * posted as they are read. In both cases an ImportFileError ends as a result carrying the reason,
 * with the table emptied of fields, and a successful result lists the source row or record number
 * of each posted record.
 */
#include "components/data/table_import.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCodec>
#include <memory>
#include <shapefil.h>
#include <set>
#include <vector>

#include "components/data/import_file_error.h"
#include "components/data/sheet_reader.h"
#include "components/memtable/mem_table.h"
#include "foundation/acct_file_copies.h"

namespace qv {

namespace {

QString tr(const char* s) { return QString::fromUtf8(s); }

// The size given to each field of an imported sheet, whatever its title or values.
constexpr int kTitleFieldSize = 100;

// Empties the table and gives it no fields: what a refused file leaves.
void clearTable(TWZCustomMemTable& table) {
    // The table is closed before its definitions change, and CreateTable then builds it from the
    // empty lists.
    table.close();
    table.FieldDefs().clear();
    table.IndexDefs().clear();
    table.CreateTable();
}

ImportReadResult refused(TWZCustomMemTable& table, const QString& reason) {
    clearTable(table);
    return ImportReadResult{false, reason};
}

// A name not yet used (letter case ignored): the name itself, else the
// name with "1", "2", ... appended.
QString uniqueName(const QString& name, const QSet<QString>& used) {
    // The set must hold lower-cased names, which is how the callers insert them. Titles "Qty",
    // "qty" and "QTY" become "Qty", "qty1" and "QTY2", the last because "qty1" is taken by then.
    if (!used.contains(name.toLower())) return name;
    for (int n = 1;; ++n) {
        const QString candidate = name + QString::number(n);
        if (!used.contains(candidate.toLower())) return candidate;
    }
}

// ---------------------------------------------------------------------------
// dBASE

quint32 le32(const uchar* p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; }
// Put together byte by byte, so the result does not depend on the machine's byte order or on
// alignment: the bytes 0x41 0x01 give 321.
quint16 le16(const uchar* p) { return quint16(p[0] | p[1] << 8); }

// Checks the header, the field list and the record area against the file's
// real size before the dBASE library reads anything, so no offset it
// computes can point outside the file.
void checkDbfLayout(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw ImportFileError(tr("文件无法打开"));
    const qint64 size = f.size();
    // The least a table can have: the 32-byte header and one byte to end the field list.
    if (size < 33) throw ImportFileError(tr("文件不是有效的dBASE表(文件头不完整)"));
    const QByteArray head = f.read(32);
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    const quint32 records = le32(h + 4);
    const quint16 headerLen = le16(h + 8);
    const quint16 recordLen = le16(h + 10);
    // A record is at least its deletion mark and one byte of data, hence 2.
    if (headerLen < 33 || headerLen > size || recordLen < 2)
        throw ImportFileError(tr("文件不是有效的dBASE表(文件头有误)"));
    const QByteArray fields = f.read(headerLen - 32);
    if (fields.size() != headerLen - 32) throw ImportFileError(tr("文件不是有效的dBASE表(字段定义不完整)"));
    int count = 0;
    qint64 width = 1;  // the deletion mark
    int at = 0;
    // Field entries are 32 bytes each, ended by 0x0D. A list that fills the header without that
    // byte ends the loop too, but a partial entry is refused.
    while (at < fields.size() && uchar(fields.at(at)) != 0x0D) {
        if (at + 32 > fields.size()) throw ImportFileError(tr("文件不是有效的dBASE表(字段定义不完整)"));
        const auto* d = reinterpret_cast<const uchar*>(fields.constData() + at);
        const int len = d[16];
        // As the dBASE library reads it: numbers keep their decimals byte,
        // other fields take it as the high byte of a long width.
        const bool number = d[11] == 'N' || d[11] == 'F';
        // A text field with 44 in the length byte and 1 in the next is 44 + 256 = 300 wide.
        width += number ? len : len + 256 * d[17];
        ++count;
        at += 32;
    }
    if (count == 0) throw ImportFileError(tr("dBASE表没有字段"));
    // Fields of 10 and 8 bytes need a record length of 19, the deletion mark included. Any other
    // length would shift the fields of every record.
    if (width != recordLen) throw ImportFileError(tr("文件不是有效的dBASE表(记录长度与字段不符)"));
    // Worked out in 64 bits, as a 32-bit count times a 16-bit length overflows an int. Bytes after
    // the last record are tolerated.
    if (qint64(headerLen) + qint64(records) * recordLen > size)
        throw ImportFileError(tr("dBASE表不完整: 应有%1条记录").arg(records));
}

// Picks the codec for field names and text. Qt owns the codecs it returns, so the result must not
// be deleted.
QTextCodec* codecOf(DBFHandle h) {
    const QByteArray page = QByteArray(DBFGetCodePage(h) ? DBFGetCodePage(h) : "").trimmed();
    const auto byName = [](const char* name) { return QTextCodec::codecForName(name); };
    if (page.startsWith("LDID/")) {
        // The number after the slash is decimal: "LDID/77" is 0x4D and takes the default. Text
        // that is no number gives 0 and ends there as well.
        switch (page.mid(5).toInt()) {
        case 0x4F: case 0x78: return byName("Big5");
        case 0x01: return byName("IBM437");
        case 0x02: return byName("IBM850");
        case 0x03: return byName("windows-1252");
        case 0x7B: return byName("Shift_JIS");
        default: return byName("GB18030");  // 0x4D, 0x7A and none: the Chinese code page
        }
    }
    if (!page.isEmpty()) {
        // The page may be a full codec name or a bare number; "1252" is tried as it stands, then
        // as "CP1252", then as "windows-1252".
        if (QTextCodec* c = QTextCodec::codecForName(page)) return c;
        if (QTextCodec* c = QTextCodec::codecForName("CP" + page)) return c;
        if (QTextCodec* c = QTextCodec::codecForName("windows-" + page)) return c;
    }
    return byName("GB18030");
}

struct DbfCloser {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};

// The position in the vector is the field number in the table, while index is the field number in
// the file.
struct DbfColumn {
    char type = 'C';
    int index = 0;
};

// May throw with the table half filled; ImportTableFile then empties it. One entry is added to
// recordNumbers for each record appended.
void readDbf(const QString& fileName, TWZCustomMemTable& table, QList<int>& recordNumbers) {
    checkDbfLayout(fileName);
    // The dBASE library opens "<name>.dbf" only: a file named otherwise is
    // read from a copy.
    QString path = fileName;
    // Declared before the handle below, so it is destroyed after it: the copy is closed before its
    // directory is removed.
    std::unique_ptr<QTemporaryDir> tmp;
    if (QFileInfo(fileName).suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) != 0) {
        tmp = std::make_unique<QTemporaryDir>();
        path = tmp->filePath(QStringLiteral("import.dbf"));
        if (!tmp->isValid() || !QFile::copy(fileName, path)) throw ImportFileError(tr("文件无法打开"));
    }
    std::unique_ptr<DBFInfo, DbfCloser> h(DBFOpen(QFile::encodeName(path).constData(), "rb"));
    if (!h) throw ImportFileError(tr("文件不是有效的dBASE表"));
    // Needed before the fields are set up, since their names are decoded with it.
    QTextCodec* codec = codecOf(h.get());
    const int fieldCount = DBFGetFieldCount(h.get());
    const int recordCount = DBFGetRecordCount(h.get());

    table.close();
    table.FieldDefs().clear();
    table.IndexDefs().clear();
    std::vector<DbfColumn> columns;
    QSet<QString> used;
    for (int i = 0; i < fieldCount; ++i) {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(h.get(), i, name, &width, &decimals);
        const char type = DBFGetNativeFieldType(h.get(), i);
        QString fieldName = codec->toUnicode(name).trimmed();
        // A nameless third field becomes "FIELD3".
        if (fieldName.isEmpty()) fieldName = QStringLiteral("FIELD%1").arg(i + 1);
        fieldName = uniqueName(fieldName, used);
        used.insert(fieldName.toLower());
        TFieldType ft = ftString;
        // A text field stated with no width still gets a size of one.
        int size = qMax(1, width);
        if (type == 'N' || type == 'F') {
            // The width decides the type because it bounds the value: nine digits fit 32 bits and
            // eighteen fit 64, while ten nines would already overflow an int.
            ft = decimals == 0 && width <= 9 ? ftInteger : decimals == 0 && width <= 18 ? ftLargeint : ftFloat;
            size = 0;
        } else if (type == 'L') {
            ft = ftBoolean;
            size = 0;
        } else if (type == 'D') {
            ft = ftDate;
            size = 0;
        }
        table.AddFieldDef(fieldName, ft, size);
        columns.push_back(DbfColumn{type, i});
    }
    table.CreateTable();
    table.open();
    DataSet::ControlsDisabler quiet(table);
    for (int r = 0; r < recordCount; ++r) {
        // Deleted records are passed over but keep their number: with the second of three deleted,
        // recordNumbers holds 1 and 3.
        if (DBFIsRecordDeleted(h.get(), r)) continue;
        table.append();
        recordNumbers << r + 1;
        for (int c = 0; c < int(columns.size()); ++c) {
            const DbfColumn& col = columns[size_t(c)];
            const char* raw = DBFReadStringAttribute(h.get(), r, col.index);
            if (!raw) throw ImportFileError(tr("dBASE表第%1条记录无法读取").arg(r + 1));
            // The library counts a numeric field of blanks or asterisks as null, so it stays unset
            // here instead of failing the number test below.
            if (DBFIsAttributeNULL(h.get(), r, col.index)) continue;
            // Copied, because the library reuses its buffer for the next read.
            const QByteArray bytes(raw);
            QVariant v;
            if (col.type == 'N' || col.type == 'F') {
                bool ok = false;
                const double d = bytes.trimmed().toDouble(&ok);
                if (!ok) throw ImportFileError(tr("dBASE表第%1条记录的数值有误").arg(r + 1));
                v = d;
            } else if (col.type == 'L') {
                // A blank logical value is treated like "?", which means not set, and the field is
                // left without a value.
                const char ch = bytes.trimmed().isEmpty() ? '?' : bytes.trimmed().at(0);
                if (ch == '?') continue;
                v = QByteArray("TtYy").contains(ch);
            } else if (col.type == 'D') {
                const QDate d = QDate::fromString(QString::fromLatin1(bytes.trimmed()), QStringLiteral("yyyyMMdd"));
                // An unreadable date, such as eight zeros, leaves the field unset and does not
                // refuse the file.
                if (!d.isValid()) continue;
                v = d;
            } else {
                QByteArray text = bytes;
                while (text.endsWith(' ')) text.chop(1);
                v = codec->toUnicode(text);
            }
            table.setValue(c, v);
        }
        table.post();
    }
    table.first();
}

}  // namespace

QString ImportReadResult::messageText() const {
    return reason.isEmpty() ? tr(kImportSheetFailed) : tr(kImportSheetFailed) + QLatin1Char('\n') + reason;
}

ImportReadResult ImportExcelSheet(const QString& FileName, int FirstRow, int FirstCol, int Cols, int Rows,
                                  TWZCustomMemTable& Table) {
    // These bounds also keep the sums below far from int overflow.
    if (FirstRow < 1 || FirstRow > kSheetMaxRows || FirstCol < 1 || FirstCol > kSheetMaxCols || Cols < 0 ||
        Cols > kSheetMaxCols || Rows < 0 || Rows > kSheetMaxRows)
        return refused(Table, tr("开始行、开始列、行数或列数超出范围"));
    // Cols and Rows count what follows the first column and row: FirstCol 2 with Cols 3 spans
    // columns 2 to 5, a width of 4. FirstRow 1 with Rows 10 gives titles in row 1 and data in rows
    // 2 to 11.
    const int lastCol = qMin(FirstCol + Cols, kSheetMaxCols);
    const int lastRow = qMin(FirstRow + Rows, kSheetMaxRows);
    const int width = lastCol - FirstCol + 1;

    // The cells of the range, row by row; the sheet's last used row bounds
    // the rows appended.
    std::vector<QString> titleRow(static_cast<size_t>(width));
    std::vector<std::vector<QString>> rows;  // index: row - FirstRow - 1
    std::vector<std::pair<int, int>> beyond;  // (row, offset in the range) of a value below the range
    // Takes in values in any column, also those outside the range, so a row used only elsewhere on
    // the sheet still yields an empty record.
    int lastUsed = 0;
    try {
        readSheetCells(FileName, [&](int row, int col, const QString& text) {
            if (importTrimmed(text).isEmpty()) return;
            lastUsed = qMax(lastUsed, row);
            if (col < FirstCol || col > lastCol || row < FirstRow) return;
            if (row > lastRow) {
                // Kept with its column, because whether it counts depends on that column having a
                // title, and the titles are judged only after the whole sheet is read.
                beyond.emplace_back(row, col - FirstCol);
                return;
            }
            if (row == FirstRow) {
                titleRow[size_t(col - FirstCol)] = text;
                return;
            }
            const size_t at = size_t(row - FirstRow - 1);
            // Grown to the row at hand, so cells may arrive in any order. Rows passed over stay
            // empty vectors, and the width is allocated only when a first value arrives.
            if (rows.size() <= at) rows.resize(at + 1);
            std::vector<QString>& cells = rows[at];
            if (cells.empty()) cells.resize(size_t(width));
            cells[size_t(col - FirstCol)] = text;
        });
    } catch (const ImportFileError& e) {
        return refused(Table, e.reason());
    }

    // Comes after the reading, when the new contents are known to be readable.
    clearTable(Table);
    Table.FieldDefs().clear();
    std::vector<int> columns;  // offset in the range of each field
    QSet<QString> used;
    for (int c = 0; c < width; ++c) {
        const QString& title = titleRow[size_t(c)];
        // A column without a title gives no field. Titles "A", "" and "C" leave columns as 0 and
        // 2, so field 1 takes its values from offset 2.
        if (importTrimmed(title).isEmpty()) continue;
        const QString name = uniqueName(title, used);
        used.insert(name.toLower());
        Table.AddFieldDef(name, ftString, kTitleFieldSize);
        columns.push_back(c);
    }
    ImportReadResult result;
    // Without any title the table stays as clearTable left it, with no fields and no records.
    if (columns.empty()) return result;
    // A set, so several values in one row count once: values in rows 12, 12 and 15 give 2 rows
    // beyond, the last being 15.
    std::set<int> rowsBeyond;
    for (const auto& [row, offset] : beyond)
        if (!importTrimmed(titleRow[size_t(offset)]).isEmpty()) rowsBeyond.insert(row);
    result.rowsBeyond = int(rowsBeyond.size());
    result.lastRowBeyond = rowsBeyond.empty() ? 0 : *rowsBeyond.rbegin();
    Table.CreateTable();
    Table.open();
    // With FirstRow 1, lastRow 11 and lastUsed 6, five records are posted for rows 2 to 6. A sheet
    // that ends at or above the title row gives 0.
    const int posted = qMax(0, qMin(lastRow, lastUsed) - FirstRow);
    DataSet::ControlsDisabler quiet(Table);
    result.rowNumbers.reserve(posted);
    for (int r = 0; r < posted; ++r) {
        Table.append();
        // Blank rows in between are posted too, so record r always stands for sheet row FirstRow +
        // 1 + r.
        result.rowNumbers << FirstRow + 1 + r;
        // The buffer may be shorter than posted, as lastUsed can come from a column outside the
        // range, and an empty entry is a row without values. Both post an empty record.
        if (size_t(r) < rows.size() && !rows[size_t(r)].empty()) {
            const std::vector<QString>& cells = rows[size_t(r)];
            for (int f = 0; f < int(columns.size()); ++f) {
                const QString& text = cells[size_t(columns[size_t(f)])];
                // A cell that got no value stays unset and is not stored as an empty string.
                if (!importTrimmed(text).isEmpty()) Table.setValue(f, text);
            }
        }
        Table.post();
    }
    Table.first();
    return result;
}

ImportReadResult ImportTableFile(const QString& FileName, TWZCustomMemTable& Table) {
    const QFileInfo info(FileName);
    if (!info.exists() || !info.isFile()) return refused(Table, tr("文件不存在"));
    if (info.size() == 0) return refused(Table, tr("文件是空的"));
    // As a sheet's (readSheetCells): never a file this program holds.
    if (const QString refusal = pickedFileRefusal(FileName); !refusal.isEmpty()) return refused(Table, refusal);
    ImportReadResult result;
    try {
        // Numbers go straight into the local result. When reading fails that result is dropped and
        // refused() returns a new one, so no partial list gets out.
        readDbf(FileName, Table, result.rowNumbers);
    } catch (const ImportFileError& e) {
        return refused(Table, e.reason());
    } catch (const DataSetError& e) {
        // An error raised by the table itself while it is built or filled ends like a bad file,
        // with the table emptied.
        return refused(Table, e.message());
    }
    return result;
}

QString importTrimmed(const QString& text) {
    // Wider than plain spaces: control characters and Unicode spaces such as U+3000 count as
    // blank, so a title made only of them is no title.
    const auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.isSpace(); };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blank(text.at(from))) ++from;
    while (to > from && blank(text.at(to - 1))) --to;
    // For text that is all blank, from has met to and the result is empty.
    return text.mid(from, to - from);
}

// Tabs and line breaks count as well: for "ab", a tab and "c" the result is 2. It is -1 when there
// is none.
qsizetype controlCharacterAt(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i).unicode() < 0x20) return i;
    return -1;
}

bool InCommaList(const QString& list, const QString& value) {
    // Splitting an empty string gives one empty item, which would match an empty value; this test
    // makes an empty list match nothing.
    if (list.isEmpty()) return false;
    const QStringList items = list.split(QLatin1Char(','));
    for (const QString& item : items)
        if (item.compare(value, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace qv
