/*
 * Tests the import of workbooks and CSV files into a table, chiefly through ImportExcelSheet. The
 * import tests write their files into a temporary directory, run the import and compare field
 * names, records, sheet row numbers or the refusal with literal expectations. Start row and start
 * column count from 1, the start row gives the titles, and the column count is the number of
 * columns after the first. One table object serves all imports of a test, so an import has to
 * replace what the one before left there. The last test checks comma-list matching and needs no
 * file.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include "components/data/sheet_reader.h"
#include "components/data/table_import.h"
#include "components/memtable/mem_table.h"
#include "sheet_files.h"

using namespace qv;
using namespace datatest;

namespace {

QStringList fieldNames(const DataSet& t) { return t.fieldNames(); }

// Every record as texts, "" for empty values.
QList<QStringList> records(const DataSet& t) {
    QList<QStringList> out;
    for (int r = 0; r < t.recordCount(); ++r) {
        QStringList row;
        for (int f = 0; f < t.fieldCount(); ++f) row << t.valueAt(r, f).toString();
        out << row;
    }
    return out;
}

// googletest builds a new fixture for each test, so directory and table start out empty, and the
// directory with its files is deleted when the fixture goes.
class SheetImport : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
    TWzMemTable table_;
};

}  // namespace

TEST_F(SheetImport, RangeDecidesFieldsAndRecords) {
    // Titles in columns 1-6; data rows 2-41 with rows 5 and 9 empty; a
    // last value far right in row 41 only.
    QList<QVariantList> rows;
    rows << QVariantList{"Code", "Name", "name", "NAME", "Unit", "Extra"};
    for (int r = 2; r <= 41; ++r) {
        if (r == 5 || r == 9) {
            rows << QVariantList{};
            continue;
        }
        rows << QVariantList{QStringLiteral("C%1").arg(r), QStringLiteral("N%1").arg(r), QVariant(), "x", "pcs", "e"};
    }
    const QString file = path("range.xlsx");
    writeTableXlsx(file, rows);

    struct Case {
        int firstRow, firstCol, cols, rows;
        QStringList fields;
        int records;
    };
    // The column count excludes the first column, so 0 still reads one. Repeated titles are found
    // without regard to case and numbered from the second on: Name, name, NAME give Name, name1,
    // NAME2. Starting at column 3 leaves Name out, so NAME becomes NAME1. Of 100 rows asked for,
    // sheet rows 2 to 41 give 40 records.
    const QList<Case> cases = {
        {1, 1, 3, 30, {"Code", "Name", "name1", "NAME2"}, 30},   // Cols 3 reads columns 1 to 4
        {1, 1, 20, 100, {"Code", "Name", "name1", "NAME2", "Unit", "Extra"}, 40},  // never past the last used row
        {1, 3, 2, 5, {"name", "NAME1", "Unit"}, 5},               // start column 3
        {1, 1, 0, 0, {"Code"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.join(QLatin1Char(',')).toStdString());
        const ImportReadResult r = ImportExcelSheet(file, c.firstRow, c.firstCol, c.cols, c.rows, table_);
        ASSERT_TRUE(r.ok) << r.reason.toStdString();
        EXPECT_EQ(fieldNames(table_), c.fields);
        EXPECT_EQ(table_.recordCount(), c.records);
    }
    // Empty rows come in as records with empty fields.
    ImportExcelSheet(file, 1, 1, 1, 30, table_);
    // Record i is sheet row i + 2, so the empty rows 5 and 9 are got[3] and got[7], and row 31 is
    // got[29].
    const QList<QStringList> got = records(table_);
    EXPECT_EQ(got[0], (QStringList{"C2", "N2"}));
    EXPECT_EQ(got[3], (QStringList{"", ""}));
    EXPECT_EQ(got[7], (QStringList{"", ""}));
    EXPECT_EQ(got[29], (QStringList{"C31", "N31"}));
    // A title row further down: the rows below it.
    const ImportReadResult lower = ImportExcelSheet(file, 10, 1, 1, 2, table_);
    ASSERT_TRUE(lower.ok);
    EXPECT_EQ(fieldNames(table_), (QStringList{"C10", "N10"}));
    EXPECT_EQ(records(table_), (QList<QStringList>{{"C11", "N11"}, {"C12", "N12"}}));
    EXPECT_EQ(lower.rowNumbers, (QList<int>{11, 12})) << "each record knows its sheet row";
}

TEST_F(SheetImport, CellTextsAsTheSheetShowsThem) {
    const QString file = path("cells.xlsx");
    // Each value goes one row below the one before, so want[i] belongs to the zero-based row i +
    // 1.
    writeXlsx(file, [](lxw_workbook* wb, lxw_worksheet* ws) {
        worksheet_write_string(ws, 0, 0, "V", nullptr);
        worksheet_write_number(ws, 1, 0, 45000, nullptr);
        worksheet_write_number(ws, 2, 0, 1.3, nullptr);
        // The library does not calculate; it stores the result passed last beside the formula. The
        // sum is 0.30000000000000004, which 15 significant digits turn into 0.3.
        worksheet_write_formula_num(ws, 3, 0, "=0.1+0.2", nullptr, 0.1 + 0.2);
        worksheet_write_boolean(ws, 4, 0, 1, nullptr);
        worksheet_write_boolean(ws, 5, 0, 0, nullptr);
        worksheet_write_string(ws, 6, 0, "螺丝钉 M6", nullptr);
        lxw_format* bold = workbook_add_format(wb);
        format_set_bold(bold);
        lxw_rich_string_tuple a = {nullptr, const_cast<char*>("红色")};
        lxw_rich_string_tuple b = {bold, const_cast<char*>("粗体")};
        lxw_rich_string_tuple* runs[] = {&a, &b, nullptr};
        worksheet_write_rich_string(ws, 7, 0, runs, nullptr);
        lxw_format* date = workbook_add_format(wb);
        format_set_num_format(date, "yyyy-mm-dd");
        // 15 March 2023 is day 45000 in the sheet's date count, and the expected text is that
        // number: the date format is not applied.
        lxw_datetime d = {2023, 3, 15, 0, 0, 0};
        worksheet_write_datetime(ws, 8, 0, &d, date);
        worksheet_write_number(ws, 9, 0, 123456789012345678.0, nullptr);
        worksheet_write_number(ws, 10, 0, -0.000001234, nullptr);
        worksheet_write_formula_str(ws, 11, 0, "=\"a\"&\"b\"", nullptr, "ab");
    });
    ASSERT_TRUE(ImportExcelSheet(file, 1, 1, 0, 20, table_).ok);
    const QStringList want = {"45000", "1.3", "0.3", "TRUE", "FALSE", "螺丝钉 M6", "红色粗体",
                              "45000", "1.23456789012346E+17", "-1.234E-06", "ab"};
    QStringList got;
    for (const QStringList& r : records(table_)) got << r.value(0);
    EXPECT_EQ(got, want);
}

TEST_F(SheetImport, InlineStringsPhoneticRunsAndSparseReferences) {
    const QString file = path("hand.xlsx");
    // The second row has no number and follows row 1, so it is row 2 and its cells fall in A and
    // B. The jump to row 4 leaves row 3 as an empty record, and B4 leaves A4 empty. The reading in
    // rPh is not part of the cell's text, and an error cell gives its code as text.
    writeHandXlsx(file,
                  "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>B</t></is></c></row>"
                  // Row and cell references left out: the running position holds.
                  "<row><c t=\"inlineStr\"><is><r><t>甲</t></r><r><rPr><b/></rPr><t>乙</t></r></is></c>"
                  "<c t=\"s\"><v>1</v></c></row>"
                  "<row r=\"4\"><c r=\"B4\" t=\"e\"><v>#DIV/0!</v></c></row>",
                  "<si><t>A</t></si><si><r><t>东京</t></r><rPh sb=\"0\" eb=\"2\"><t>とうきょう</t></rPh></si>");
    ASSERT_TRUE(ImportExcelSheet(file, 1, 1, 1, 10, table_).ok);
    EXPECT_EQ(fieldNames(table_), (QStringList{"A", "B"}));
    EXPECT_EQ(records(table_), (QList<QStringList>{{"甲乙", "东京"}, {"", ""}, {"", "#DIV/0!"}}));
}

TEST_F(SheetImport, CsvInUtf8AndInGbk) {
    const QString utf = path("a.csv");
    QFile f(utf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file opens with a UTF-8 byte order mark and holds a comma, doubled quotes and a line
    // break inside quotes, as well as a blank line that must stay as an empty record.
    f.write("\xEF\xBB\xBF" "Id,Name\r\nA1,\"螺丝, 大\"\r\n\r\nA3,\"say \"\"hi\"\"\nok\"\r\n");
    f.close();
    const ImportReadResult read = ImportExcelSheet(utf, 1, 1, 5, 10, table_);
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(records(table_), (QList<QStringList>{{"A1", "螺丝, 大"}, {"", ""}, {"A3", "say \"hi\"\nok"}}));
    // Rows as a spreadsheet shows the file: a quoted line break stays in its row.
    EXPECT_EQ(read.rowNumbers, (QList<int>{2, 3, 4}));

    const QString gbk = path("b.CSV");
    QFile g(gbk);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // GBK bytes without a mark, and nothing in the import call names the encoding. The extension
    // in capitals must still be taken as CSV.
    g.write(QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("编码,名称\nA1,垫圈\n")));
    g.close();
    ASSERT_TRUE(ImportExcelSheet(gbk, 1, 1, 5, 10, table_).ok);
    EXPECT_EQ(fieldNames(table_), (QStringList{"编码", "名称"}));
    EXPECT_EQ(records(table_), (QList<QStringList>{{"A1", "垫圈"}}));
}

TEST_F(SheetImport, FileNotReadableWholeIsRefusedAndLeavesNothing) {
    const QString good = path("good.xlsx");
    writeTableXlsx(good, {{"Id", "Name"}, {"A1", "x"}, {"A2", "y"}});
    // Copies the good workbook and spoils the copy. The old file goes first because QFile::copy
    // does not overwrite, and the permissions are set because the copy carries over those of the
    // source.
    const auto variant = [&](const QString& name, const std::function<void(const QString&)>& spoil) {
        const QString p = path(name);
        QFile::remove(p);
        QFile::copy(good, p);
        QFile(p).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        spoil(p);
        return p;
    };
    const auto writeBytes = [](const QString& p, const QByteArray& b) {
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(b);
    };
    const QByteArray goodBytes = [&] {
        QFile f(good);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    const QByteArray sheet = readZipPart(good, sheetPart);
    ASSERT_FALSE(sheet.isEmpty());

    struct Case {
        const char* name;
        QString file;
    };
    const QList<Case> cases = {
        {"missing", path("nothing-here.xlsx")},
        {"empty", variant("empty.xlsx", [&](const QString& p) { writeBytes(p, {}); })},
        {"not a zip", variant("text.xlsx", [&](const QString& p) { writeBytes(p, "Id,Name\nA1,x\n"); })},
        {"old xls", variant("old.xls", [&](const QString& p) {
             writeBytes(p, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0'));
         })},
        {"truncated zip", variant("cut.xlsx", [&](const QString& p) { writeBytes(p, goodBytes.left(goodBytes.size() / 2)); })},
        {"no sheet part", variant("nosheet.xlsx", [&](const QString& p) { replaceZipPart(p, sheetPart, QByteArray()); })},
        {"broken xml", variant("broken.xlsx", [&](const QString& p) {
             // Ends three bytes before the closing tag, which leaves sheetData and worksheet open.
             replaceZipPart(p, sheetPart, sheet.left(sheet.indexOf("</sheetData>") - 3));
         })},
        {"bad cell reference", variant("badref.xlsx", [&](const QString& p) {
             QByteArray s = sheet;
             s.replace("r=\"A2\"", "r=\"A0\"");
             replaceZipPart(p, sheetPart, s);
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preview held rows of an earlier read.
        ASSERT_TRUE(ImportExcelSheet(good, 1, 1, 3, 10, table_).ok);
        // Two records beforehand make the zero counts below prove that a refused import clears the
        // table.
        ASSERT_EQ(table_.recordCount(), 2);
        const ImportReadResult r = ImportExcelSheet(c.file, 1, 1, 3, 10, table_);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.isEmpty());
        EXPECT_TRUE(r.messageText().startsWith(QStringLiteral("没有发现Excel,或是设置有误!\n")));
        EXPECT_EQ(table_.fieldCount(), 0);
        EXPECT_EQ(table_.recordCount(), 0);
    }

    // Hand-made defects: no sheet in the workbook, a shared-string index out
    // of range, a number that is none.
    const QList<std::pair<const char*, std::function<void(const QString&)>>> hand = {
        {"no sheets", [](const QString& p) { writeHandXlsx(p, "", "", ""); }},
        {"shared index", [](const QString& p) { writeHandXlsx(p, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>", "<si><t>A</t></si>"); }},
        {"negative index", [](const QString& p) { writeHandXlsx(p, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>-1</v></c></row>", "<si><t>A</t></si>"); }},
        {"no strings part", [](const QString& p) { writeHandXlsx(p, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"); }},
        {"bad number", [](const QString& p) { writeHandXlsx(p, "<row r=\"1\"><c r=\"A1\"><v>1e999</v></c></row>"); }},
        {"huge row", [](const QString& p) { writeHandXlsx(p, "<row r=\"99999999\"><c><v>1</v></c></row>"); }},
    };
    for (const auto& [name, make] : hand) {
        SCOPED_TRACE(name);
        const QString p = path(QStringLiteral("hand-%1.xlsx").arg(QString::fromUtf8(name).replace(' ', '-')));
        make(p);
        const ImportReadResult r = ImportExcelSheet(p, 1, 1, 3, 10, table_);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.isEmpty());
        EXPECT_EQ(table_.fieldCount(), 0);
    }
}

TEST_F(SheetImport, APartPackedToInflateIsRefusedFast) {
    constexpr qint64 kMiB = 1024 * 1024;
    // `stated` 0 means the true size. 8 MiB against roughly 0.4 MB packed is about 20 to 1, where
    // the true ratio is about 1000 to 1.
    const struct {
        const char* what;
        qint64 unpacked, stated;
    } cases[] = {
        // About 0.4 MB that inflates to 400 MB: refused on its stated size.
        {"stated size", 400 * kMiB, 0},
        // The entry states 8 MB, within the ratio: the inflating stops
        // where the stated size ends.
        {"stated size lies", 400 * kMiB, 8 * kMiB},
    };
    const QString good = path(QStringLiteral("good.xlsx"));
    writeTableXlsx(good, {{"Id", "Name"}, {"A1", "x"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("bomb.xlsx"));
        writeInflatingXlsx(file, c.unpacked, c.stated);
        // Below 512 KiB for 400 MiB means more than 800 to 1, which confirms that the file is as
        // dense as the test needs.
        EXPECT_LT(QFileInfo(file).size(), 512 * 1024);
        // The preview held rows of an earlier read.
        ASSERT_TRUE(ImportExcelSheet(good, 1, 1, 3, 10, table_).ok);
        QElapsedTimer t;
        t.start();
        const ImportReadResult r = ImportExcelSheet(file, 1, 1, 3, 10, table_);
        EXPECT_LT(t.elapsed(), 1000);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.reason.toStdString(), "文件已损坏或过大");
        EXPECT_EQ(table_.fieldCount(), 0);
    }
    // A megabyte packed a thousand times is within the slack: it is
    // inflated and read (and found to hold no XML).
    const QString small = path(QStringLiteral("small.xlsx"));
    // The true size is stated here, and the refusal has to come from parsing the XML, not from a
    // size check.
    writeInflatingXlsx(small, kMiB);
    const ImportReadResult r = ImportExcelSheet(small, 1, 1, 3, 10, table_);
    EXPECT_TRUE(r.reason.contains(QStringLiteral("XML"))) << r.reason.toStdString();
}

TEST_F(SheetImport, RowsWithoutNumbersAreHeldToTheSheetsLastRow) {
    const QByteArray cell = "<row><c t=\"inlineStr\"><is><t>X</t></is></c></row>";
    const auto sheetWithEmptyRows = [&](int empty) {
        QByteArray rows;
        rows.reserve(qsizetype(empty) * 6 + cell.size());
        for (int i = 0; i < empty; ++i) rows += "<row/>";
        return rows + cell;
    };
    // The last row of the sheet still takes a cell.
    const QString last = path(QStringLiteral("last.xlsx"));
    // Same text as the default argument; it has to be given because `stored` comes after it.
    const QByteArray sheets = "<sheet name=\"S1\" sheetId=\"1\" r:id=\"rId1\"/>";
    writeHandXlsx(last, sheetWithEmptyRows(kSheetMaxRows - 1), {}, sheets, true);
    QList<int> rows;
    // Called straight on the reader, which reports a cell with its row; the single entry shows
    // that the empty rows report nothing.
    readSheetCells(last, [&](int row, int, const QString&) { rows << row; });
    EXPECT_EQ(rows, QList<int>{kSheetMaxRows});
    // One more row is past it, as a written row number would be.
    const QString past = path(QStringLiteral("past.xlsx"));
    // One more empty row puts the cell at kSheetMaxRows + 1.
    writeHandXlsx(past, sheetWithEmptyRows(kSheetMaxRows), {}, sheets, true);
    const ImportReadResult r = ImportExcelSheet(past, 1, 1, 3, 10, table_);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.reason.contains(QStringLiteral("1048576"))) << r.reason.toStdString();
}

TEST_F(SheetImport, ParametersOutOfRangeAreRefused) {
    const QString file = path("p.xlsx");
    writeTableXlsx(file, {{"Id"}, {"A1"}});
    // Each set has one value out of range and the file is good, so the refusal tests that value
    // alone. The first entry is written as std::tuple so that the list's type can be deduced.
    for (auto [row, col, cols, rows] : {std::tuple{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, -1, 1}, {1, 1, 1, -5},
                                        {1, 1, 99999, 1}, {1, 1, 1, 2000000000}}) {
        EXPECT_FALSE(ImportExcelSheet(file, row, col, cols, rows, table_).ok);
    }
}

TEST(CommaList, ItemsMatchWholeWithoutLetterCase) {
    struct Case {
        const char* list;
        const char* value;
        bool in;
    };
    // Items are split at commas and not trimmed: "a, b" holds "a" and " b", so "b" does not match.
    // "Stock" fails because it is just part of an item. An empty list matches nothing, not even an
    // empty value, while "a,,b" has an empty item between its commas.
    for (const Case& c : {Case{"a,b,c", "B", true}, Case{"a, b", "b", false}, Case{"a, b", " b", true},
                          Case{"", "", false}, Case{"ItemIndex,StockIndex", "stockindex", true},
                          Case{"ItemIndex,StockIndex", "Stock", false}, Case{"a,,b", "", true}}) {
        EXPECT_EQ(InCommaList(QString::fromUtf8(c.list), QString::fromUtf8(c.value)), c.in) << c.list << " / " << c.value;
    }
}
