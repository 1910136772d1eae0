/*
 * Drives the spreadsheet export from small grids, tables and generated models, then reads the
 * written xlsx back as JSON or raw sheet XML and compares it cell by cell. The usual path is a
 * grid or model wrapped in an ExportSource, handed to ExportGridToExcel, TWZExcelExport or
 * writeGridWorkbook, with the file then parsed from the fixture's folder. Some cases also send the
 * view through the printed report, so that sheet and paper must agree on types and totals. The
 * last cases use models that measure the export while it reads them: one for memory, one for the
 * please-wait window.
 */
#include <QAbstractTableModel>
#include <QIdentityProxyModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QFile>
#include <QJsonArray>
#include <QXmlStreamReader>
#include <malloc.h>

#include <QTableView>

#include "components/controls/please_wait_window.h"
#include "components/export/grid_workbook.h"
#include "components/export/view_grid_ui.h"
#include "components/memtable/mem_table.h"
#include "components/report/grid_print_ui.h"
#include "foundation/database.h"
#include "foundation/dataset_model.h"
#include "foundation/sql_dataset.h"
#include "components/export/spreadsheet_export_ui.h"
#include "export_test_support.h"
#include "support/zip_parts.h"

using namespace qv;
using namespace exporttest;

namespace {

// Colours are compared as alpha, red, green, blue in hex, so the leading FF means opaque and has
// to be part of the expected text.
const QString kGrey = QStringLiteral("FFC0C0C0");
const QString kTan = QStringLiteral("FFFFCC99");
const QString kBlue = QStringLiteral("FF0000FF");

// One entry for a side of the cell, four in total. With the four equal, the comparison does not
// depend on the order in which the reader lists the sides.
QJsonArray thinAllRound() {
    return QJsonArray{"thin", "thin", "thin", "thin"};
}

// A cell that was not written comes back without a border list, so it passes here as well. Tests
// that need the cell to exist check its value separately.
bool noBorder(const QJsonObject& c) {
    for (const auto& v : c.value(QStringLiteral("border")).toArray())
        if (!v.isNull()) return false;
    return true;
}

}  // namespace

// Letters count without a zero: 26 is Z, 27 starts again at AA, and 702 = 26*26 + 26 is ZZ. The
// top of the range is 16384 = 24*676 + 6*26 + 4, which gives XFD. Numbers outside 1 to 16384 give
// an empty string.
TEST(ColumnLetters, Table) {
    const struct {
        int n;
        const char* letters;
    } cases[] = {{1, "A"},   {2, "B"},    {26, "Z"},    {27, "AA"},    {28, "AB"},   {52, "AZ"},    {53, "BA"},
                 {156, "EZ"}, {157, "FA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}, {16385, ""}, {0, ""}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(ColumnLetters(c.n), QString::fromLatin1(c.letters)) << c.n;
}

class SpreadsheetExport : public ExportFixture {};

TEST_F(SpreadsheetExport, CaptionsRecordsFrameAndEmptyFooterCell) {
    // Entries are field name, caption, type, values, then visibility and width in pixels. The
    // hidden third field sits between visible ones on purpose, to show that the columns after it
    // close up.
    Grid g = makeGrid({
        {"Code", "编号", FieldType::String, {"A01", "=SUM(B1:B9)"}, true, 80},
        {"Qty", "数量", FieldType::Float, {1234.5, 2.0}, true, 64},
        {"Secret", "隐藏", FieldType::String, {"x", "y"}, false},
        {"Dates", "日期", FieldType::DateTime, {"2026-12-14", "2026-01-02 08:00:00"}, true, 100},
    });
    const ExportSource src = g.source();
    ASSERT_TRUE(ExportGridToExcel(QString(), QString(), src, path("list")));
    // The name was passed without an extension, and the export adds .xlsx.
    const QString file = path("list.xlsx");
    // The finished file is opened once, under its completed name; the fixture records the names in
    // opened_.
    EXPECT_EQ(opened_, QStringList{file});
    const QJsonObject book = readWorkbook(file);

    const QStringList captions = {"编号", "数量", "日期"};
    // The hidden field takes up no sheet column, so the date field, fourth in the grid, lands in
    // C.
    const QStringList refs = {"A1", "B1", "C1"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject c = cell(book, refs[i]);
        EXPECT_EQ(c.value("value").toString(), captions[i]);
        EXPECT_TRUE(c.value("bold").toBool()) << refs[i].toStdString();
        EXPECT_EQ(c.value("fill").toString(), kGrey);
        EXPECT_EQ(c.value("halign").toString(), QStringLiteral("center"));
    }
    EXPECT_EQ(cell(book, "A2").value("value").toString(), QStringLiteral("A01"));
    // "@" is the sheet's text format. It keeps codes such as 0012 from turning into numbers when a
    // user edits the cell.
    EXPECT_EQ(cell(book, "A2").value("format").toString(), QStringLiteral("@"));
    // A text that looks like a formula stays text.
    EXPECT_EQ(cell(book, "A3").value("value").toString(), QStringLiteral("=SUM(B1:B9)"));
    EXPECT_EQ(cell(book, "A3").value("type").toString(), QStringLiteral("s"));
    EXPECT_DOUBLE_EQ(cell(book, "B2").value("value").toDouble(), 1234.5);
    EXPECT_EQ(cell(book, "B2").value("type").toString(), QStringLiteral("n"));
    // The underscore and space at the end of the format reserve a space's width after the number.
    // They belong to the format, so the comparison includes them.
    EXPECT_EQ(cell(book, "B2").value("format").toString(), QStringLiteral("#,##0.00_ "));
    // A date given without a time is stored as midnight and shown with the date format. The second
    // record shows that a time of day, when there is one, survives in the value.
    EXPECT_EQ(cell(book, "C2").value("value").toString(), QStringLiteral("2026-12-14T00:00:00"));
    EXPECT_EQ(cell(book, "C2").value("format").toString(), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(cell(book, "C3").value("value").toString(), QStringLiteral("2026-01-02T08:00:00"));

    // Frame over A1:C3, font size 12 in its first cell.
    for (const char* ref : {"A1", "B1", "C1", "A2", "B2", "C2", "A3", "B3", "C3"})
        EXPECT_EQ(cell(book, ref).value("border").toArray(), thinAllRound()) << ref;
    EXPECT_DOUBLE_EQ(cell(book, "A1").value("size").toDouble(), 12);
    // B1 keeps 11, which proves that the size of 12 belongs to the first cell of the frame and not
    // to the caption row.
    EXPECT_DOUBLE_EQ(cell(book, "B1").value("size").toDouble(), 11);
    // B4 lies just under the last record. It is selected as the active cell but holds nothing, so
    // the sheet's extent still ends at row 3.
    EXPECT_TRUE(cell(book, "B4").isEmpty());
    EXPECT_EQ(book.value("max_row").toInt(), 3);
    EXPECT_EQ(book.value("max_column").toInt(), 3);
    EXPECT_EQ(book.value("active").toString(), QStringLiteral("B4"));

    // Widths are the grid's pixels divided by 6.
    const QJsonObject widths = book.value("widths").toObject();
    // 80/6 is 13.3, 64/6 is 10.7 and 100/6 is 16.7. The tolerance of 1 accepts both the fraction
    // and its truncation.
    EXPECT_NEAR(widths.value("A").toDouble(), 13, 1);
    EXPECT_NEAR(widths.value("B").toDouble(), 10, 1);
    EXPECT_NEAR(widths.value("C").toDouble(), 16, 1);
}

// A statement's working table: its opening row holds no amounts. The
// columns go out as their fields are declared, not as their first row
// looks: the amounts as numbers, and the printed totals add them up.
TEST_F(SpreadsheetExport, ColumnsTakeTheirDeclaredKindNotTheirFirstRow) {
    // The fields have to be declared before CreateTable, and the table opened before rows are
    // appended.
    TWzMemTable t;
    t.AddFieldDef(QStringLiteral("Dates"), ftDate);
    t.AddFieldDef(QStringLiteral("BillNo"), ftString, 20);
    t.AddFieldDef(QStringLiteral("GetSum"), ftCurrency);
    t.AddFieldDef(QStringLiteral("Balance"), ftFloat);
    t.CreateTable();
    t.open();
    // The first row has neither bill number nor amount. An export that guessed the type from it
    // would have nothing to go by for columns B and C.
    const QList<QVariantList> rows = {{QDate(2027, 1, 1), QVariant(), QVariant(), 1000.0},
                                      {QDate(2027, 1, 5), QStringLiteral("XS27010500001"), 300.0, 1300.0},
                                      {QDate(2027, 1, 9), QStringLiteral("XS27010900001"), 1100.0, 2400.0}};
    for (const QVariantList& r : rows) {
        t.append();
        for (int f = 0; f < r.size(); ++f) t.setValue(f, r[f]);
        t.post();
    }
    DataSetModel model(&t);
    QTableView view;
    view.setModel(&model);

    ViewGrid grid(&view);
    ASSERT_TRUE(TWZExcelExport().ExportGrid(QString(), QString(), grid.source(), path("statement.xlsx")));
    const QJsonObject book = readWorkbook(path("statement.xlsx"));
    // A null amount leaves the cell without a value; it must not turn into 0.
    EXPECT_TRUE(cell(book, "C2").value("value").isNull());
    // C2 is left out because it has no value whose type could be checked. D2 is in the list: the
    // balance is filled from the first row on.
    for (const char* ref : {"C3", "C4", "D2", "D3", "D4"}) {
        EXPECT_EQ(cell(book, ref).value("type").toString(), QStringLiteral("n")) << ref;
        EXPECT_EQ(cell(book, ref).value("format").toString(), QStringLiteral("#,##0.00_ ")) << ref;
    }
    EXPECT_DOUBLE_EQ(cell(book, "C3").value("value").toDouble(), 300);
    EXPECT_EQ(cell(book, "B3").value("format").toString(), QStringLiteral("@"));
    EXPECT_EQ(cell(book, "A2").value("format").toString(), QStringLiteral("yyyy-mm-dd"));

    // The printed table: the amounts right-aligned and summed.
    const report::GridTable printed = report::gridTable(view, {2});
    ASSERT_EQ(printed.columns.size(), 4);
    EXPECT_EQ(printed.columns[2].align, report::HAlign::Right);
    const report::PreparedReport r = report::prepareGridReport(view, QStringLiteral("对帐单"), QString(), {2});
    ASSERT_FALSE(r.pages.isEmpty());
    // 300 + 1100 = 1400; the null of the opening row adds nothing. The error text checked next
    // would show up if the column were summed as text.
    EXPECT_TRUE(r.pages.last().texts().contains(QStringLiteral("1400"))) << r.pages.last().texts().join('|').toStdString();
    EXPECT_FALSE(r.pages.last().texts().contains(QStringLiteral("#错误")));
}

// A query window's rows as they are loaded (held packed, as UTF-8), shown
// through a proxy of the grid's titles: every text goes out as read, long
// or short, repeated or not, empty or null, and the printed table reads the
// same values.
TEST_F(SpreadsheetExport, LoadedRowsBehindTheGridsTitlesGoOutAsRead) {
    Database db;
    db.open(path("rows.db"), true);
    SqlDataSet rows;
    // A VALUES list names its columns column1 to column4, and the aliases turn these into field
    // names. The rows hold a repeated code and long name, an empty unit, a null name, a null sum
    // and a negative sum.
    rows.open(db, QStringLiteral(
                      "SELECT column1 AS BillNo, column2 AS GoodsName, column3 AS Unit, column4 AS Sums FROM (VALUES "
                      "('XS24030500001', '一种名字很长的建材商品', '件', 12.5), "
                      "('XS24030500001', '一种名字很长的建材商品', '', 3), "
                      "('XS24030500002', NULL, '米', NULL), "
                      "('XS24030500002', '短名', '件', -4.25))"));
    DataSetModel model(&rows);
    QIdentityProxyModel titles;
    // The view sees the proxy and not the DataSetModel, so the export has to get values and column
    // types through this extra layer.
    titles.setSourceModel(&model);
    QTableView view;
    view.setModel(&titles);
    ViewGrid grid(&view);
    ASSERT_TRUE(TWZExcelExport().ExportGrid(QString(), QString(), grid.source(), path("loaded.xlsx")));
    const QJsonObject book = readWorkbook(path("loaded.xlsx"));
    const QStringList column = {"A", "B", "C", "D"};
    for (int r = 0; r < rows.recordCount(); ++r)
        for (int f = 0; f < 4; ++f) {
            // Row 1 holds the captions and records count from 0, so record 0, field 1 is B2.
            const QString ref = column[f] + QString::number(r + 2);
            const QVariant v = rows.valueAt(r, f);
            const QJsonValue written = cell(book, ref).value("value");
            // Null and empty text look alike in the sheet: both read back as a cell without a
            // value.
            if (v.isNull() || v.toString().isEmpty())
                EXPECT_TRUE(written.isNull()) << ref.toStdString();
            else if (f == 3)
                EXPECT_DOUBLE_EQ(written.toDouble(), v.toDouble()) << ref.toStdString();
            else
                EXPECT_EQ(written.toString(), v.toString()) << ref.toStdString();
        }
    // The second record repeats the long name of the first. It must come out whole there too, and
    // not just where it first occurs.
    EXPECT_EQ(cell(book, "B3").value("value").toString(), QStringLiteral("一种名字很长的建材商品"));
    // The last record follows one whose name is null; its cell still has the text format.
    EXPECT_EQ(cell(book, "B5").value("format").toString(), QStringLiteral("@"));
    // Column 3 is totalled: 12.5 + 3 - 4.25 = 11.25, with the null skipped. That sum is looked for
    // in the printed texts below.
    const report::PreparedReport printed = report::prepareGridReport(view, QStringLiteral("明细"), QString(), {3});
    ASSERT_FALSE(printed.pages.isEmpty());
    const QStringList texts = printed.pages.first().texts();
    for (const char* t : {"一种名字很长的建材商品", "XS24030500002", "短名", "11.25"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << " " << texts.join('|').toStdString();
}

TEST_F(SpreadsheetExport, MarkedRecordsBoldAndColoured) {
    // KorvaleID is hidden yet decides how a record looks. 5 gives bold, 3 gives bold on tan with
    // blue letters, 2 and null leave the record plain.
    Grid g = makeGrid({
        {"Name", "名称", FieldType::String, {"five", "three", "two", "none"}},
        {"Qty", "数量", FieldType::Integer, {1, 2, 3, 4}},
        {"KorvaleID", "级别", FieldType::Integer, {5, 3, 2, QVariant()}, false},
    });
    const ExportSource src = g.source();
    ASSERT_TRUE(ExportGridToExcel(QString(), QString(), src, path("m.xlsx")));
    const QJsonObject book = readWorkbook(path("m.xlsx"));
    for (const char* ref : {"A2", "B2"}) {
        EXPECT_TRUE(cell(book, ref).value("bold").toBool()) << ref;
        // Bold alone must not bring a fill with it, which separates the value 5 from the value 3.
        EXPECT_TRUE(cell(book, ref).value("fill").isNull()) << ref;
    }
    for (const char* ref : {"A3", "B3"}) {
        EXPECT_TRUE(cell(book, ref).value("bold").toBool()) << ref;
        EXPECT_EQ(cell(book, ref).value("fill").toString(), kTan) << ref;
        EXPECT_EQ(cell(book, ref).value("font_color").toString(), kBlue) << ref;
    }
    // A5 belongs to the record whose KorvaleID is null, so a missing mark has to behave like an
    // unmarked one.
    for (const char* ref : {"A4", "B4", "A5"}) {
        EXPECT_FALSE(cell(book, ref).value("bold").toBool()) << ref;
        EXPECT_TRUE(cell(book, ref).value("fill").isNull()) << ref;
    }
    // Integers keep the sheet's default format.
    EXPECT_EQ(cell(book, "B2").value("format").toString(), QStringLiteral("General"));
    // The field that drives the marking is read but gets no column of its own.
    EXPECT_EQ(book.value("max_column").toInt(), 2);
}

TEST_F(SpreadsheetExport, TitleAndFooterAcrossTheTable) {
    Grid g = makeGrid({
        {"Code", "编号", FieldType::String, {"A01"}},
        {"Name", "名称", FieldType::String, {"螺丝"}},
        {"Used", "停用", FieldType::Boolean, {1}},
    });
    const ExportSource src = g.source();
    // The title moves the table down by one row: title in 1, captions in 2, the record in 3, the
    // footer in 4.
    ASSERT_TRUE(ExportGridToExcel(QStringLiteral("商品清单"), QStringLiteral("第一行\n第二行"), src, path("t.xlsx")));
    const QJsonObject book = readWorkbook(path("t.xlsx"));
    const QJsonObject title = cell(book, "A1");
    EXPECT_EQ(title.value("value").toString(), QStringLiteral("商品清单"));
    EXPECT_TRUE(title.value("bold").toBool());
    EXPECT_DOUBLE_EQ(title.value("size").toDouble(), 18);
    EXPECT_EQ(title.value("halign").toString(), QStringLiteral("center"));
    // Bottom is the sheet's default vertical alignment and stays unwritten.
    EXPECT_TRUE(title.value("valign").isNull());
    EXPECT_EQ(cell(book, "A2").value("value").toString(), QStringLiteral("编号"));
    // The Boolean field was filled with the number 1 and goes out as a true Boolean, not as a
    // number.
    EXPECT_EQ(cell(book, "C3").value("value").toBool(), true);
    EXPECT_EQ(cell(book, "A4").value("value").toString(), QStringLiteral("第一行\n第二行"));
    // Title and footer are each merged over the three visible columns, A to C.
    EXPECT_EQ(book.value("merged").toArray(), (QJsonArray{"A1:C1", "A4:C4"}));
    // The footer text has a line break, and its row is made 28 high for the two lines.
    EXPECT_DOUBLE_EQ(book.value("heights").toObject().value("4").toDouble(), 28);
    // The frame starts under the title and ends with the records.
    EXPECT_TRUE(noBorder(cell(book, "B1")));
    EXPECT_EQ(cell(book, "A2").value("border").toArray(), thinAllRound());
    // The larger size follows the frame's first cell: with a title this is A2, without one it was
    // A1.
    EXPECT_DOUBLE_EQ(cell(book, "A2").value("size").toDouble(), 12);
    EXPECT_EQ(cell(book, "C3").value("border").toArray(), thinAllRound());
}

TEST_F(SpreadsheetExport, ListCommandWritesNoFrameAndEndsBelowTheData) {
    Grid g = makeGrid({
        {"Code", "编号", FieldType::String, {"1", "2", "3"}},
        {"Hidden", "隐藏", FieldType::String, {"a", "b", "c"}, false},
        {"Name", "名称", FieldType::String, {"甲", "乙", "丙"}},
    });
    const ExportSource src = g.source();
    // This overload takes no title or footer and draws no frame, unlike ExportGridToExcel with
    // empty texts.
    ASSERT_TRUE(TWZExcelExport().ExportGrid(src, path("l.xlsx")));
    const QJsonObject book = readWorkbook(path("l.xlsx"));
    EXPECT_EQ(cell(book, "A1").value("value").toString(), QStringLiteral("编号"));
    EXPECT_EQ(cell(book, "B1").value("value").toString(), QStringLiteral("名称"));
    EXPECT_EQ(cell(book, "B4").value("value").toString(), QStringLiteral("丙"));
    EXPECT_EQ(book.value("max_column").toInt(), 2);
    EXPECT_EQ(book.value("max_row").toInt(), 4);
    for (const char* ref : {"A1", "B1", "A2", "B4"}) EXPECT_TRUE(noBorder(cell(book, ref))) << ref;
    // One caption row and three records end at row 4, so the active cell is on row 5, in the
    // second column.
    EXPECT_EQ(book.value("active").toString(), QStringLiteral("B5"));

    // The overload with title and footer, both empty, gives the same result: no frame, and the
    // same active cell.
    ASSERT_TRUE(TWZExcelExport().ExportGrid(QString(), QString(), src, path("q.xlsx")));
    const QJsonObject query = readWorkbook(path("q.xlsx"));
    EXPECT_TRUE(noBorder(cell(query, "A1")));
    EXPECT_EQ(query.value("active").toString(), QStringLiteral("B5"));
}

TEST_F(SpreadsheetExport, UnwritableFileIsReported) {
    Grid g = makeGrid({{"Code", "编号", FieldType::String, {"1"}}});
    const ExportSource src = g.source();
    // The folder does not exist, so the file cannot be created. The call returns false instead of
    // throwing.
    EXPECT_FALSE(ExportGridToExcel(QString(), QString(), src, path("no/folder/x.xlsx")));
    EXPECT_TRUE(opened_.isEmpty());
    // One message, not several, and nothing opened. Only its beginning is compared, since what
    // follows varies with the file.
    ASSERT_EQ(msgs_->shown().size(), 1);
    EXPECT_TRUE(msgs_->lastText().startsWith(QStringLiteral("无法写入文件：")));
}

namespace {

// Rows made from their number when asked for: a grid of any length that
// itself holds nothing.
class GeneratedRows : public QAbstractTableModel {
public:
    explicit GeneratedRows(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& = {}) const override { return rows_; }
    int columnCount(const QModelIndex& = {}) const override { return 4; }
    QVariant data(const QModelIndex& idx, int role) const override {
        // Display and edit roles get the same value. Other roles get nothing, so styling queries
        // find no data.
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        const int r = idx.row();
        // The values depend on the row number alone, so the test can work them out again later.
        // Row 42 gives XS00000042, name number 42, 52.5 and 2024-02-12. The names repeat after 997
        // rows and the dates after 1000.
        switch (idx.column()) {
        case 0: return QStringLiteral("XS%1").arg(r, 8, 10, QLatin1Char('0'));
        case 1: return QStringLiteral("商品%1").arg(r % 997);
        case 2: return r * 1.25;
        default: return QDate(2024, 1, 1).addDays(r % 1000).toString(QStringLiteral("yyyy-MM-dd"));
        }
    }

private:
    int rows_;
};

// The cells of a worksheet's XML by row: each row's values in order.
QList<QStringList> sheetRows(const QByteArray& xml) {
    QList<QStringList> rows;
    QXmlStreamReader r(xml);
    // A row start opens a new list, and a v or t element adds its text to the latest one. Cells
    // without a value add nothing, so an empty cell would shorten its row and shift the later
    // values to the left.
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == QLatin1String("row")) rows.append(QStringList());
        else if ((r.name() == QLatin1String("v") || r.name() == QLatin1String("t")) && !rows.isEmpty())
            rows.last() << r.readElementText();
    }
    return rows;
}

}  // namespace

// A long grid goes out cell for cell while the memory the export takes
// stays that of a few rows.
TEST_F(SpreadsheetExport, ALongGridGoesOutWholeInTheMemoryOfAFewRows) {
    constexpr int kRows = 60000;
    GeneratedRows model(kRows);
    // An entry starts with the model column it reads, followed by field name, caption, width and
    // type. No view is involved here.
    const QList<ExportColumn> columns = {{0, "BillNo", "单号", 80, FieldType::String},
                                         {1, "Name", "名称", 80, FieldType::String},
                                         {2, "Sums", "金额", 64, FieldType::Float},
                                         {3, "Dates", "日期", 80, FieldType::Date}};
    const ExportSource src(&model, columns);
    const QString file = path("long.xlsx");
    // glibc's count of allocated bytes. Differences against the reading taken before the export
    // leave out what the program already held.
    const auto inUse = [] { return qint64(mallinfo2().uordblks); };
    const qint64 before = inUse();
    qint64 most = before;
    int calls = 0;
    GridWorkbookLayout layout;
    layout.frame = false;
    // Memory is sampled inside the progress callback, while the export is still running. Measuring
    // after the return would miss buffers already released.
    const QString error = writeGridWorkbook(src, file, layout, [&](int written, int total) {
        EXPECT_EQ(total, kRows);
        EXPECT_LE(written, kRows);
        most = std::max(most, inUse());
        ++calls;
        return true;
    });
    // An empty string means success; otherwise it holds the error text.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // More than 60 calls for 60000 rows. With too few samples the peak could slip past unseen and
    // the memory limit below would prove little.
    EXPECT_GT(calls, kRows / 1000);
    // Held in memory, the cells alone would take tens of megabytes.
    EXPECT_LT(most - before, 8 * 1024 * 1024) << (most - before);

    // The sheet is unpacked after the measurement, so the large lists built here do not count
    // against the export.
    const QList<QStringList> rows = sheetRows(qvtest::readZipPart(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    ASSERT_EQ(rows.size(), kRows + 1);
    EXPECT_EQ(rows[0], (QStringList{"单号", "名称", "金额", "日期"}));
    // Sheet dates are day numbers counted from this day; 2024-01-01 is 45292. The model gives
    // dates as text, so the number also proves that they were converted.
    const QDate epoch(1899, 12, 30);
    for (int r = 0; r < kRows; ++r) {
        const QStringList& row = rows[r + 1];
        // ASSERT stops at the first wrong row; EXPECT could print tens of thousands of failures.
        ASSERT_EQ(row.size(), 4) << r;
        ASSERT_EQ(row[0], QStringLiteral("XS%1").arg(r, 8, 10, QLatin1Char('0'))) << r;
        ASSERT_EQ(row[1], QStringLiteral("商品%1").arg(r % 997)) << r;
        ASSERT_DOUBLE_EQ(row[2].toDouble(), r * 1.25) << r;
        ASSERT_EQ(row[3].toLongLong(), epoch.daysTo(QDate(2024, 1, 1).addDays(r % 1000))) << r;
    }
}

namespace {

// Rows that take a millisecond each to read, and what the program's
// please-wait window showed while they were read.
class SlowRows : public QAbstractTableModel {
public:
    // At a millisecond or more per read, the export lasts at least a second, long enough for the
    // window to appear.
    static constexpr int kRows = 1000;
    int rowCount(const QModelIndex& = {}) const override { return kRows; }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant headerData(int, Qt::Orientation o, int role) const override {
        return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QStringLiteral("数量")) : QVariant();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        QElapsedTimer spin;
        spin.start();
        // A busy wait handles no events, so the window cannot owe its appearance to this model.
        while (spin.elapsed() < 1) {
        }
        // The window is looked for from inside the read, because it is gone once the export
        // returns. Later reads overwrite earlier ones, leaving the last state seen.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<TFrmShowMess*>(w); shown && shown->isVisible()) {
                title = shown->windowTitle();
                text = shown->Label1->text();
                barShown = shown->PB->isVisible();
                barAt = shown->PB->value();
                barOf = shown->PB->maximum();
            }
        return index.row();
    }
    // Mutable because data() is const. The starting values, empty and -1, remain if the window was
    // not seen, and then the checks fail.
    mutable QString title, text;
    mutable bool barShown = false;
    mutable int barAt = -1, barOf = -1;
};

}  // namespace

// An export that takes a moment shows the program's please-wait window under
// the export's own title, with the records written on its bar.
TEST_F(SpreadsheetExport, ALongExportShowsThePleaseWaitWindowWithItsBar) {
    SlowRows rows;
    const ExportSource src(&rows);
    ASSERT_TRUE(ExportGridToExcel(QString(), QString(), src, path("slow.xlsx")));
    EXPECT_EQ(rows.title, QStringLiteral("导出Excel"));
    EXPECT_EQ(rows.text, QStringLiteral("正在处理数据，请梢候... ..."));
    EXPECT_TRUE(rows.barShown);
    // The bar was last seen during a read near the end, so it must have moved from 0. Its maximum
    // is the number of records, 1000.
    EXPECT_GT(rows.barAt, 0);
    EXPECT_EQ(rows.barOf, SlowRows::kRows);
    // Gone when the export ends.
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<TFrmShowMess*>(w));
}
