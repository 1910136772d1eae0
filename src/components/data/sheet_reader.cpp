/*
 * Turns an .xlsx workbook or a .csv file into a run of (row, column, text) calls on the caller's
 * sink. readSheetCells checks the picked path, then sends a CSV through decodeCsv and a character
 * loop, and other files through Workbook, which inflates each requested zip part whole into
 * memory. For a workbook the order matters: the workbook part yields a relationship id, the
 * relationships part turns it into the sheet's part name, and the shared strings are loaded before
 * the sheet because cells refer to them by index. Cells leave while parsing is still going on, so
 * an ImportFileError can follow cells already delivered.
 */
#include "components/data/sheet_reader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>
#include <zip.h>

#include "components/data/import_file_error.h"
#include "foundation/acct_file_copies.h"

namespace qv {

namespace {

// Takes the literal as UTF-8; no translation lookup happens here.
QString tr(const char* s) { return QString::fromUtf8(s); }

// What a part or file too large for its kind, or packed to inflate, is
// refused with.
QString tooLargeText() { return tr("文件已损坏或过大"); }

// The general number format: up to 15 significant digits, an exponent as
// "E+20" / "E-07".
QString generalNumber(double v) {
    // Negative zero compares equal to 0 as well, so it comes out as "0" without a sign.
    if (v == 0) return QStringLiteral("0");
    // Fifteen digits hide binary rounding: 0.1 + 0.2, held as 0.30000000000000004, gives "0.3".
    // The 'g' format turns to an exponent once 15 digits no longer reach, so 1e14 is written out
    // in full while 1e15 becomes "1e+15".
    QString s = QString::number(v, 'g', 15);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    if (e < 0) return s;
    QString mantissa = s.left(e);
    QString exp = s.mid(e + 1);
    const QChar sign = exp.startsWith(QLatin1Char('-')) ? QLatin1Char('-') : QLatin1Char('+');
    // The sign was noted above and is cut off here so that only digits are left to bring to a
    // width of at least two: "7" becomes "07", "007" becomes "07" and "100" stays as it is.
    if (exp.startsWith(QLatin1Char('+')) || exp.startsWith(QLatin1Char('-'))) exp.remove(0, 1);
    while (exp.size() > 2 && exp.startsWith(QLatin1Char('0'))) exp.remove(0, 1);
    if (exp.size() < 2) exp.prepend(QLatin1Char('0'));
    return mantissa + QLatin1Char('E') + sign + exp;
}

// ---------------------------------------------------------------------------
// The zip container

struct ZipCloser {
    // zip_discard closes the archive without writing anything back, which suits one opened
    // read-only.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Owns the open archive for its whole life. The arrays part() returns are copies of the inflated
// data and do not depend on it.
class Workbook {
public:
    // Throws when the archive cannot be opened, so the other methods can use zip_ without a null
    // test.
    explicit Workbook(const QString& fileName) {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &err);
        if (!z) {
            // Only these two errors blame the format of the file; the remaining ones are reported
            // as a failure to open it.
            if (err == ZIP_ER_NOZIP || err == ZIP_ER_INCONS)
                throw ImportFileError(tr("文件不是有效的Excel(.xlsx)工作簿"));
            throw ImportFileError(tr("文件无法打开"));
        }
        zip_.reset(z);
    }

    // Lets a caller treat a part as optional, since part() throws for a missing name.
    bool has(const QString& name) const { return locate(name) >= 0; }

    // The whole part, checked against its size limits and its checksum.
    // The sizes the archive states are checked before anything is inflated,
    // and the inflating stops as soon as it passes the stated size, so a
    // part packed to inflate costs no time even when its entry lies.
    QByteArray part(const QString& name) const {
        const zip_int64_t index = locate(name);
        if (index < 0) throw ImportFileError(tr("工作簿缺少部件 %1").arg(name));
        zip_stat_t st;
        zip_stat_init(&st);
        // libzip flags in st.valid which fields it has filled in. Without both sizes the limit
        // test below would compare numbers that mean nothing.
        if (zip_stat_index(zip_.get(), zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            !(st.valid & ZIP_STAT_COMP_SIZE))
            throw ImportFileError(tr("工作簿部件 %1 已损坏").arg(name));
        if (!unpackedSizeAllowed(st.size, st.comp_size)) throw ImportFileError(tooLargeText());
        std::unique_ptr<zip_file_t, ZipFileCloser> f(zip_fopen_index(zip_.get(), zip_uint64_t(index), 0));
        if (!f) throw ImportFileError(tr("工作簿部件 %1 已损坏").arg(name));
        // The size has passed the kMaxPartBytes ceiling by now, so reserving all of it at once is
        // bounded.
        const auto stated = qsizetype(st.size);
        QByteArray out;
        out.reserve(stated);
        char buf[65536];
        for (;;) {
            // Reading goes on until zip_fread returns 0 instead of stopping at the stated size,
            // because libzip compares the checksum when it reaches the end of the data and reports
            // a mismatch as a negative count.
            const zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
            if (n < 0) throw ImportFileError(tr("工作簿部件 %1 已损坏").arg(name));
            if (n == 0) break;
            // Tested before the append, so the buffer never grows past what was reserved.
            if (out.size() + n > stated) throw ImportFileError(tooLargeText());
            out.append(buf, qsizetype(n));
        }
        // Data that ends early is damage too: a shorter part could still look like XML up to the
        // cut.
        if (out.size() != stated) throw ImportFileError(tr("工作簿部件 %1 已损坏").arg(name));
        return out;
    }

private:
    // Applies an absolute ceiling and a ratio to the packed size. The slack keeps small parts from
    // failing on ratio alone: with packed at 0, a size up to kZipRatioSlack still passes.
    static bool unpackedSizeAllowed(zip_uint64_t size, zip_uint64_t packed) {
        if (size > zip_uint64_t(kMaxPartBytes)) return false;
        // Past this test `packed` is below the ceiling, so the product
        // cannot overflow.
        return packed >= zip_uint64_t(kMaxPartBytes) ||
               size <= packed * zip_uint64_t(kZipMaxRatio) + zip_uint64_t(kZipRatioSlack);
    }

    // The exact spelling is tried first, so it wins when two entries differ only in letter case.
    // The result is negative when neither search finds the name.
    zip_int64_t locate(const QString& name) const {
        const QByteArray n = name.toUtf8();
        zip_int64_t i = zip_name_locate(zip_.get(), n.constData(), 0);
        if (i < 0) i = zip_name_locate(zip_.get(), n.constData(), ZIP_FL_NOCASE);
        return i;
    }

    std::unique_ptr<zip_t, ZipCloser> zip_;
};

// Meant to run after a parse loop: atEnd() turns true on malformed XML as well as at the real end,
// so without this call a broken part would pass for a short one.
void failOnXmlError(const QXmlStreamReader& xml, const QString& part) {
    if (xml.hasError())
        throw ImportFileError(tr("工作簿部件 %1 的XML有误(第%2行): %3")
                                  .arg(part)
                                  .arg(xml.lineNumber())
                                  .arg(xml.errorString()));
}

// "xl/worksheets/../x.xml" -> "xl/x.xml"; a leading "/" is the package root.
QString resolvePartName(const QString& base, const QString& target) {
    // With base "xl", both "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" give
    // "xl/worksheets/sheet1.xml". A ".." with nothing left to remove is dropped, so the result
    // stays inside the package.
    QStringList parts;
    if (!target.startsWith(QLatin1Char('/'))) parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".")) continue;
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

// The part name of the active sheet (else the first).
QString activeSheetPart(const Workbook& book) {
    // Works in two lookups: the position of the active tab picks a relationship id from the sheet
    // list, and the relationships part maps that id to a file name.
    const QString workbookPart = QStringLiteral("xl/workbook.xml");
    const QByteArray wb = book.part(workbookPart);
    QXmlStreamReader xml(wb);
    int activeTab = 0;
    QStringList relIds;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("workbookView")) {
            bool ok = false;
            const int tab = xml.attributes().value(QLatin1String("activeTab")).toInt(&ok);
            // A missing, unreadable or negative value leaves the tab at 0, the first sheet.
            if (ok && tab >= 0) activeTab = tab;
        } else if (xml.name() == QLatin1String("sheet")) {
            // The attribute is matched by its local name, so it does not matter which prefix the
            // file binds to the relationships namespace.
            QString id;
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id")) id = a.value().toString();
            // An entry without an id is added all the same, which keeps list positions in step
            // with activeTab.
            relIds << id;
        }
    }
    failOnXmlError(xml, workbookPart);
    if (relIds.isEmpty()) throw ImportFileError(tr("工作簿中没有工作表"));
    // A tab number past the end falls back to the first sheet: activeTab 5 in a workbook of three
    // sheets picks entry 0.
    const QString relId = relIds.value(activeTab < relIds.size() ? activeTab : 0);

    const QString relsPart = QStringLiteral("xl/_rels/workbook.xml.rels");
    const QByteArray rels = book.part(relsPart);
    QXmlStreamReader rx(rels);
    QString target;
    while (!rx.atEnd()) {
        if (rx.readNext() != QXmlStreamReader::StartElement) continue;
        // The loop does not stop at a match, so a repeated Id takes the last target and the error
        // check below covers the whole part.
        if (rx.name() == QLatin1String("Relationship") &&
            rx.attributes().value(QLatin1String("Id")) == relId)
            target = rx.attributes().value(QLatin1String("Target")).toString();
    }
    failOnXmlError(rx, relsPart);
    if (target.isEmpty()) throw ImportFileError(tr("工作簿中找不到工作表 %1").arg(relId));
    // Relative targets count from the folder that holds workbook.xml, hence the base "xl".
    return resolvePartName(QStringLiteral("xl"), target);
}

// The text of an <si> or <is> element: its own <t> and those of its rich
// text runs <r>, in order; phonetic runs <rPh> are left out.
QString readStringItem(QXmlStreamReader& xml) {
    // Expects the reader on the start tag of the item and leaves it on the matching end tag, so
    // the caller's loop can simply go on. On an XML error it returns the text gathered so far; the
    // callers look at the error themselves.
    QString text;
    int phonetic = 0;
    // Counts open elements, the item itself being the first. For <si><r><t>a</t></r></si> it goes
    // 1, 2, 3, back to 2 after the text is read, then 1 at </r> and 0 at </si>.
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (xml.name() == QLatin1String("rPh")) ++phonetic;
            else if (xml.name() == QLatin1String("t")) {
                // Read even inside a phonetic run, so that its end tag is consumed and the depth
                // stays right; only the adding is skipped.
                const QString s = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;  // readElementText consumed the end element
                if (phonetic == 0) text += s;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
            if (xml.name() == QLatin1String("rPh")) --phonetic;
        }
    }
    return text;
}

// The position in the result is the index cells use, so an empty <si> still takes its place.
std::vector<QString> readSharedStrings(const Workbook& book) {
    std::vector<QString> strings;
    const QString partName = QStringLiteral("xl/sharedStrings.xml");
    // A workbook need not have this part. The list is then empty, and a cell that refers to a
    // shared string is refused by the index check in readWorksheet.
    if (!book.has(partName)) return strings;
    const QByteArray data = book.part(partName);
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings.push_back(readStringItem(xml));
    }
    failOnXmlError(xml, partName);
    return strings;
}

// "BC12" -> column 55, row 12. Either part may be missing in a valid file
// (then the caller's running position holds); anything else is refused.
bool parseCellRef(QStringView ref, int& row, int& col) {
    // Letters are base-26 digits with A as 1 and no zero: for "BC", B gives 2, then 2 * 26 + 3 =
    // 55.
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        c = c * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        // Checked after each letter, so a long run of letters is refused before the int can
        // overflow. The row digits below are held in the same way.
        if (c > kSheetMaxCols) return false;
        ++i;
    }
    if (i == 0) return false;
    int r = 0;
    const qsizetype digitsFrom = i;
    while (i < ref.size() && ref.at(i).isDigit() && ref.at(i).unicode() < 128) {
        r = r * 10 + (ref.at(i).unicode() - '0');
        if (r > kSheetMaxRows) return false;
        ++i;
    }
    // Refuses trailing characters ("A1B"), a missing row ("A") and row 0 ("A0"). The outputs are
    // written only after this test, so the caller's values survive a refusal.
    if (i != ref.size() || i == digitsFrom || r == 0) return false;
    row = r;
    col = c;
    return true;
}

// An ISO date (the "d" cell type) as its day number.
QString isoDateDayNumber(const QString& v) {
    QDateTime dt = QDateTime::fromString(v, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(v, Qt::ISODate);
        if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
    }
    // Text that is no date is handed back unchanged instead of refusing the file.
    if (!dt.isValid()) return v;
    // Counting from this day matches the spreadsheet's 1900 date system from 1 March 1900 on:
    // 2023-03-15 gives 45000, and noon of that day 45000.5.
    const QDate epoch(1899, 12, 30);
    const double days = double(epoch.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    return generalNumber(days);
}

// The row and col variables keep the position last seen, and elements without an address count on
// from there.
void readWorksheet(const Workbook& book, const QString& partName, const std::vector<QString>& shared,
                   const SheetCellSink& sink) {
    const QByteArray data = book.part(partName);
    QXmlStreamReader xml(data);
    int row = 0;
    int col = 0;
    // Throws on every call, so the code after a bad(...) test can rely on the value being valid.
    // The row in the message is the one current at the time of the call.
    const auto bad = [&](const QString& why) {
        throw ImportFileError(tr("工作表第%1行: %2").arg(row).arg(why));
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("row")) {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                // A row without a number follows the one before; it is held
                // to the sheet's last row like a written number.
                if (row >= kSheetMaxRows) throw ImportFileError(tr("工作表的行数超过%1行").arg(kSheetMaxRows));
                ++row;
            } else {
                bool ok = false;
                const int n = r.toInt(&ok);
                if (!ok || n < 1 || n > kSheetMaxRows) bad(tr("行号 \"%1\" 无效").arg(r.toString()));
                row = n;
            }
            // The next cell without an address becomes column 1.
            col = 0;
            continue;
        }
        if (xml.name() != QLatin1String("c")) continue;
        // A cell that comes before any numbered row counts as being in row 1.
        if (row == 0) row = 1;
        const QXmlStreamAttributes attrs = xml.attributes();
        const QStringView ref = attrs.value(QLatin1String("r"));
        if (ref.isEmpty()) {
            // Counts on from the previous cell: after "C5" a cell without an address is D5.
            if (++col > kSheetMaxCols) bad(tr("列数过多"));
        } else {
            int r = 0, c = 0;
            if (!parseCellRef(ref, r, c)) bad(tr("单元格地址 \"%1\" 无效").arg(ref.toString()));
            // The cell's own address overrides the number of the enclosing row, and later elements
            // without one count on from it.
            row = r;
            col = c;
        }
        const QString type = attrs.value(QLatin1String("t")).toString();
        QString value;
        bool hasValue = false;
        QString inlineText;
        bool hasInline = false;
        // The cell's children: <v>, <is>, <f> (ignored: the stored result counts).
        int depth = 1;
        // Each branch for a child element consumes that element up to its end tag, so depth is not
        // raised for children and the one end tag seen here is that of the cell.
        while (depth > 0 && !xml.atEnd()) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = readStringItem(xml);
                    hasInline = true;
                } else {
                    xml.skipCurrentElement();
                }
            } else if (t == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        // Leaves the half-read cell undelivered; failOnXmlError after the loop reports the cause.
        if (xml.hasError()) break;

        QString text;
        if (type == QLatin1String("s")) {
            // A cell may carry only formatting; with no stored value there is nothing to deliver.
            if (!hasValue) continue;
            bool ok = false;
            const qlonglong index = value.trimmed().toLongLong(&ok);
            // The range is tested on the signed 64-bit value, before the cast to size_t could turn
            // a negative index into a huge one.
            if (!ok || index < 0 || index >= qlonglong(shared.size()))
                bad(tr("共享字符串序号 \"%1\" 无效").arg(value));
            text = shared[size_t(index)];
        } else if (type == QLatin1String("inlineStr")) {
            text = hasInline ? inlineText : value;
        } else if (type == QLatin1String("b")) {
            if (!hasValue) continue;
            text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == QLatin1String("str") || type == QLatin1String("e")) {
            text = value;
        } else if (type == QLatin1String("d")) {
            text = isoDateDayNumber(value.trimmed());
        } else {
            if (!hasValue) continue;
            bool ok = false;
            const double d = value.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(d)) bad(tr("数值 \"%1\" 无效").arg(value));
            text = generalNumber(d);
        }
        if (!text.isEmpty()) sink(row, col, text);
    }
    failOnXmlError(xml, partName);
}

// ---------------------------------------------------------------------------
// CSV

QString decodeCsv(const QByteArray& bytes) {
    // A byte-order mark names the encoding (UTF-8, UTF-16 or UTF-32, either
    // byte order), as spreadsheets write it on "Unicode" exports; the mark
    // itself is dropped.
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes)) {
        // A marked file is decoded as its mark says, even where bytes are malformed; the fallbacks
        // below are for unmarked files.
        QStringDecoder decoder(*marked);
        return decoder(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    // Naming the type QString matters: the decoder's call returns a lazy object, and the
    // conversion does the decoding. With auto, hasError() would be asked before any byte was
    // looked at.
    const QString s = utf8(bytes);
    if (!utf8.hasError()) return s;
    // Spreadsheets on Chinese systems save CSV in the local code page.
    QStringDecoder gbk("GB18030");
    // Not every Qt build offers this codec. Without it the UTF-8 result is used, with replacement
    // characters for the bad bytes.
    if (gbk.isValid()) return gbk(bytes);
    return s;
}

void readCsv(const QString& fileName, const SheetCellSink& sink) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw ImportFileError(tr("文件无法打开"));
    // Tested before readAll, which brings the whole file into memory.
    if (f.size() > kMaxCsvBytes) throw ImportFileError(tr("文件过大"));
    const QString text = decodeCsv(f.readAll());
    int row = 1;
    int col = 1;
    QString cell;
    bool quoted = false;
    // Rows and columns are held to the sheet's where they hold a value, so
    // line breaks after the last row refuse nothing.
    const auto flushCell = [&] {
        // Empty cells skip the limits too, so a row padded with extra commas is accepted.
        if (!cell.isEmpty()) {
            if (row > kSheetMaxRows) throw ImportFileError(tr("行数过多"));
            if (col > kSheetMaxCols) throw ImportFileError(tr("第%1行列数过多").arg(row));
            sink(row, col, cell);
        }
        cell.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one: "a""b" in the file gives a"b. The
                // extra ++i steps over the second.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cell += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += ch;
            }
            // Commas and line breaks within quotes are cell text and do not move the position, so
            // row counts records and not the lines of the file.
            continue;
        }
        // A quote opens a quoted cell only while the cell is still empty; in 5" pipe it is kept as
        // a plain character.
        if (ch == QLatin1Char('"') && cell.isEmpty()) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            flushCell();
            ++col;
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            // CR LF is taken as one line break; counted twice, it would put an empty row after
            // each record.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            flushCell();
            ++row;
            col = 1;
        } else {
            cell += ch;
        }
    }
    // The row still names the record in which the open quote began, since quoted line breaks do
    // not advance it.
    if (quoted) throw ImportFileError(tr("第%1行的引号没有结束").arg(row));
    // Delivers the last cell of a file that does not end in a line break. After a final line break
    // the cell is empty and nothing is sent.
    flushCell();
}

}  // namespace

// Goes by the last suffix alone, not by content: "A.CSV" counts, "a.csv.xlsx" does not.
bool isCsvFile(const QString& fileName) {
    return QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

void readSheetCells(const QString& fileName, const SheetCellSink& cell) {
    QFileInfo info(fileName);
    if (!info.exists() || !info.isFile()) throw ImportFileError(tr("文件不存在"));
    if (info.size() == 0) throw ImportFileError(tr("文件是空的"));
    // The user may have picked the set or the catalogue: looked at through
    // the data layer before anything here opens the file.
    if (const QString refusal = pickedFileRefusal(fileName); !refusal.isEmpty()) throw ImportFileError(refusal);
    if (isCsvFile(fileName)) {
        readCsv(fileName, cell);
        return;
    }
    {
        // An old .xls is recognised by its first bytes, so the user is told how to convert it
        // instead of just that it is no .xlsx. The block closes the file again before the zip
        // library opens it.
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly)) throw ImportFileError(tr("文件无法打开"));
        if (f.peek(8) == QByteArray::fromHex("D0CF11E0A1B11AE1"))
            throw ImportFileError(tr("不能读取旧的Excel(.xls)格式,请在Excel中另存为.xlsx"));
    }
    const Workbook book(fileName);
    const QString sheet = activeSheetPart(book);
    const std::vector<QString> shared = readSharedStrings(book);
    readWorksheet(book, sheet, shared, cell);
}

}  // namespace qv
