// The grid printer's pages: a grid too wide for one page printed over two
// span pages, its footer numbering the pages within each span page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "components/report/grid_printer.h"
#include "components/report/library_functions.h"
#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "report_fixture.h"

using namespace qv::report;

namespace {

ReportDataset goods(int rows) {
    ReportDataset ds(QStringLiteral("Goods"), {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Qty")});
    for (int i = 1; i <= rows; ++i) ds.addRow({QStringLiteral("G%1").arg(i), QStringLiteral("螺丝%1").arg(i), i * 2});
    return ds;
}

// Three columns of 400 pixels: too wide for an A4 page even sideways.
QList<GridPrintColumn> wideColumns() {
    return {{QStringLiteral("Code"), QStringLiteral("编号"), 400},
            {QStringLiteral("Name"), QStringLiteral("名称"), 400},
            {QStringLiteral("Qty"), QStringLiteral("数量"), 400, true, HAlign::Right}};
}

// What the text export of `printer` writes, read back from the Chinese code
// page.
QString exportedText(TWZPrintGrid& printer, const ReportDataset& data, const QList<GridPrintColumn>& columns) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("grid.txt"));
    printer.ExportToText(file, data, columns);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    return fromGbk(f.readAll());
}

}  // namespace

TEST(GridPrinter, WideGridPrintsOverSpanPagesWithContinuedFooters) {
    TWZPrintGrid printer;
    printer.PageTitle1 = QStringLiteral("商品清单");
    printer.RowsPerPage = 25;
    ASSERT_TRUE(printer.BuildReport(goods(60), wideColumns()));
    EXPECT_TRUE(printer.PageSetupLandscape());
    EXPECT_EQ(printer.SpanPageCount(), 2);
    EXPECT_EQ(printer.PageCount(), 6);
    const PreparedReport report = printer.AllPages();
    ASSERT_EQ(report.pages.size(), 6);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    QString error;
    ASSERT_TRUE(writePdf(report, pdf, &error)) << error.toStdString();
    const QStringList pages = qvtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 6) << "pdftotext missing or failed";
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int inSpan = i % 3 + 1;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("第%1页").arg(inSpan)));
        EXPECT_EQ(pages[i].contains(QStringLiteral("(续页)")), i >= 3);
    }
    // Span page 1 holds the code and name, span page 2 the quantities, over
    // the same rows.
    EXPECT_TRUE(pages[0].contains(QStringLiteral("G1")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("螺丝25"))) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(QStringLiteral("数量")));
    EXPECT_TRUE(pages[3].contains(QStringLiteral("数量")));
    EXPECT_TRUE(pages[5].contains(QStringLiteral("120")));
    // Nothing to print: no report.
    EXPECT_FALSE(printer.BuildReport(goods(0), wideColumns()));
    EXPECT_FALSE(printer.BuildReport(goods(3), {{QStringLiteral("Missing"), QStringLiteral("x"), 50}}));
}

TEST(GridPrinter, PreviewTakesThePagesOneByOne) {
    TWZPrintGrid printer;
    printer.RowsPerPage = 25;
    ASSERT_TRUE(printer.BuildReport(goods(60), wideColumns()));
    TfrmNetScapePreview preview;
    preview.resize(1000, 700);
    preview.show();
    preview.generate(QStringLiteral("商品清单"), printer.PageSetupOf(),
                     [&](PreparedPage& page, int& percent) { return printer.NextPage(page, percent); });
    for (int i = 0; i < 50 && preview.state() != TfrmNetScapePreview::State::Finished; ++i)
        QApplication::processEvents();
    EXPECT_EQ(preview.state(), TfrmNetScapePreview::State::Finished);
    EXPECT_EQ(preview.PageCount(), 6);
    EXPECT_EQ(preview.StatusText(), QStringLiteral(" 预览处理完成"));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("商品清单 - 共 6 页"));
    preview.ShowPage(4);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    QDir().mkpath(dir);
    preview.grab().save(dir + QStringLiteral("/grid_printer_preview.png"));
}

#include <QPrinter>
#include <QTimer>

#include "components/report/grid_printer_window.h"
#include "foundation/messages.h"

TEST(GridPrinter, ColumnsLayoutChoosesColumnsAndABadWidthFailsTheBuild) {
    TWZPrintGrid printer;
    printer.ColumnsLayout = {QStringLiteral("Qty,50"), QStringLiteral("Code,"), QStringLiteral("Nope,40"),
                             QStringLiteral("Name,70")};
    ASSERT_TRUE(printer.BuildReport(goods(3), wideColumns()));
    QStringList placed;
    for (const PlacedCell& c : printer.Layout().spans[0].cells) placed << QString::number(c.column);
    EXPECT_EQ(placed, QStringList({"0", "3"}));  // Qty and Name; the others are not valid

    auto recorder = std::make_shared<qv::MessageRecorder>();
    qv::setMessages(recorder);
    printer.ColumnsLayout = {QStringLiteral("Qty,abc")};
    printer.RowsPerPage = 7;
    EXPECT_EQ(TGridPrintRun::Preview(printer, goods(3), wideColumns()), nullptr);
    EXPECT_EQ(recorder->lastText(), QStringLiteral("建立报表时，发生错误！"));
    EXPECT_EQ(recorder->shown().last().caption, QStringLiteral("错误"));
    EXPECT_FALSE(TGridPrintRun::Printing());
    EXPECT_EQ(printer.RowsPerPage, 7);
    qv::setMessages(nullptr);
}

TEST(GridPrinter, APrintUnderWayIsNotEnteredAgain) {
    TWZPrintGrid printer;
    printer.RowsPerPage = 25;
    QTemporaryDir dir;
    QPrinter target(QPrinter::HighResolution);
    target.setOutputFormat(QPrinter::PdfFormat);
    target.setOutputFileName(dir.filePath(QStringLiteral("print.pdf")));
    bool nested = true;
    QTimer::singleShot(0, [&] {
        QPrinter other;
        nested = TGridPrintRun::Print(printer, goods(3), wideColumns(), other);
    });
    ASSERT_TRUE(TGridPrintRun::Print(printer, goods(60), wideColumns(), target));
    EXPECT_FALSE(nested);
    EXPECT_FALSE(TGridPrintRun::Printing());
    EXPECT_EQ(qvtest::pdfPages(dir.filePath(QStringLiteral("print.pdf"))).size(), 6);
}

#include "components/report/library_functions.h"

TEST(GridPrinter, TextExportDrawsTheTableInBoxCharacters) {
    TWZPrintGrid printer;
    printer.RowsPerPage = 2;
    printer.ExportTxtColsPerRow = 20;
    printer.PageTitle1 = QStringLiteral("商品");
    printer.GridFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页'")};
    const QString text = exportedText(printer, goods(2),
                                      {{QStringLiteral("Code"), QStringLiteral("编号"), 42},
                                       {QStringLiteral("Name"), QStringLiteral("名称"), 56},
                                       {QStringLiteral("Qty"), QStringLiteral("数量"), 42, true, HAlign::Right}});
    // Box characters take two bytes, as the marks they replace: the rows
    // keep their columns in the Chinese code page.
    // A column whose room is odd gets one more, so that its rules are box
    // characters alone; the title stays centred over the wider page.
    EXPECT_EQ(text, QStringLiteral("         商品\r\n"
                                   "┌───┬────┬──┐\r\n"
                                   "│编号  │ 名称   │数量│\r\n"
                                   "├───┼────┼──┤\r\n"
                                   "│G1    │螺丝1   │   2│\r\n"
                                   "├───┼────┼──┤\r\n"
                                   "│G2    │螺丝2   │   4│\r\n"
                                   "└───┴────┴──┘\r\n"
                                   "第 1 页\r\n"
                                   " \r\n \r\n"))
        << text.toStdString();
    // A blank file name writes nothing.
    printer.ExportToText(QStringLiteral("  "), goods(2), wideColumns());
}

// Totals and page sums are expression cells, one character wider in the text
// page than their column. Where a column's width in characters rounds up
// against the page's columns (45 pixels here), the next cell began over the
// sum's last digit. Every text the preview prints on a page is on that page
// of the text file, and each sum stands whole between its frames.
TEST(GridPrinter, TextExportKeepsEveryDigitOfTotalsAndPageSums) {
    ReportDataset ds(QStringLiteral("Stock"), {QStringLiteral("Code"), QStringLiteral("Qty"), QStringLiteral("Amt")});
    const int qty[] = {1007, 2007, 3007, 4007, 1, 2};
    for (int i = 0; i < 6; ++i) ds.addRow({QStringLiteral("G%1").arg(i + 1), qty[i], qty[i] * 2});
    const QList<GridPrintColumn> columns = {{QStringLiteral("Code"), QStringLiteral("编号"), 42},
                                            {QStringLiteral("Qty"), QStringLiteral("数量"), 45, true, HAlign::Right},
                                            {QStringLiteral("Amt"), QStringLiteral("金额"), 56, true, HAlign::Right}};
    auto setUp = [](TWZPrintGrid& p) {
        p.RowsPerPage = 2;
        p.SumOnEachPage = true;
        p.GridFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页'")};
        p.SumPageColumn = {QStringLiteral("Code,'小计'"), QStringLiteral("Qty,SUM(Qty)"), QStringLiteral("Amt,SUM(Amt)")};
        p.SumTotalColumn = {QStringLiteral("Code,'合计'"), QStringLiteral("Qty,SUM(Qty)"), QStringLiteral("Amt,SUM(Amt)")};
    };
    TWZPrintGrid preview;
    setUp(preview);
    ASSERT_TRUE(preview.BuildReport(ds, columns));
    const PreparedReport r = preview.AllPages();

    TWZPrintGrid printer;
    setUp(printer);
    const QString text = exportedText(printer, ds, columns);
    const QStringList pages = text.split(QStringLiteral(" \r\n \r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3) << text.toStdString();
    ASSERT_EQ(r.pages.size(), 3);
    for (const QString& sum : {QStringLiteral("3014"), QStringLiteral("6028"), QStringLiteral("7014"),
                               QStringLiteral("14028"), QStringLiteral("10031"), QStringLiteral("20062")})
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("│ *%1│").arg(sum)))) << sum.toStdString() << "\n"
                                                                                     << text.toStdString();
    for (int i = 0; i < r.pages.size(); ++i)
        for (const PreparedElement& e : r.pages[i].elements) {
            if (e.kind != PreparedElement::Kind::Text || e.text.trimmed().isEmpty()) continue;
            EXPECT_TRUE(pages[i].contains(e.text.trimmed())) << "page " << i + 1 << ": " << e.text.toStdString() << "\n"
                                                             << pages[i].toStdString();
        }
}

namespace {

// The width of a text line as the text page counts it: bytes of the Chinese
// code page, two for a Chinese or box-drawing character.
int pageWidth(const QString& line) { return int(gbkBytes(line).size()); }

}  // namespace

// Every cell of the text export keeps its column's width, whatever it holds:
// titles, data (Chinese names cut by whole characters), page sums and
// totals, a blank sum, a total over two columns, a total too long for its
// column cut like a data cell. Every line of the table is then as wide as
// its frame, for column widths that round either way against the page's
// columns, with the sums on each page or only the totals under the rows;
// without grid lines the rules above and below titles and sums are alike.
TEST(GridPrinter, TextExportLinesAreAsWideAsTheTableFrame) {
    ReportDataset ds(QStringLiteral("Stock"),
                     {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Amt")});
    const QStringList names = {QStringLiteral("螺丝"), QStringLiteral("六角螺栓M8加长型"), QStringLiteral("A型垫片"),
                               QStringLiteral("弹簧"), QStringLiteral("铆钉")};
    for (int i = 0; i < names.size(); ++i)
        ds.addRow({QStringLiteral("G%1").arg(i + 1), names[i], 1007 * (i + 1), 123456789.25 * (i + 1)});
    for (int name : {50, 57, 63})
        for (int last : {40, 42, 45, 48, 56, 61, 75})
            for (bool pageSums : {true, false})
                for (bool gridLines : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "name " << name << ", last " << last << ", page sums "
                                                    << pageSums << ", grid lines " << gridLines);
                    const QList<GridPrintColumn> columns = {
                        {QStringLiteral("Code"), QStringLiteral("编号"), 42},
                        {QStringLiteral("Name"), QStringLiteral("商品名称"), name},
                        {QStringLiteral("Qty"), QStringLiteral("数量"), 45, true, HAlign::Right},
                        {QStringLiteral("Amt"), QStringLiteral("金额"), last, true, HAlign::Right}};
                    TWZPrintGrid printer;
                    printer.RowsPerPage = 2;
                    printer.SumOnEachPage = pageSums;
                    printer.PrintGridLine = gridLines;
                    printer.PageTitle1 = QStringLiteral("库存");
                    printer.GridFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页'")};
                    // Page sums leave the last column blank; the totals'
                    // first two cells are one.
                    printer.SumPageColumn = {QStringLiteral("Code,'小计'"), QStringLiteral("Name,'本页'"),
                                             QStringLiteral("Qty,SUM(Qty)")};
                    printer.SumTotalColumn = {QStringLiteral("Code,'合计'"), QStringLiteral("Name,'合计'"),
                                              QStringLiteral("Qty,SUM(Qty)"), QStringLiteral("Amt,SUM(Amt)")};
                    const QString text = exportedText(printer, ds, columns);
                    const QStringList pages = text.split(QStringLiteral(" \r\n \r\n"), Qt::SkipEmptyParts);
                    ASSERT_EQ(pages.size(), 3) << text.toStdString();
                    // The table's lines begin with a frame: a corner, a
                    // crossing or a bar, or a rule without grid lines.
                    const QString frameStarts = gridLines ? QStringLiteral("┌├└│") : QStringLiteral("─-");
                    for (const QString& page : pages) {
                        int frame = -1, tableLines = 0;
                        for (const QString& line : page.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                            if (!frameStarts.contains(line.left(1))) continue;
                            if (frame < 0) frame = pageWidth(line);
                            ++tableLines;
                            EXPECT_EQ(pageWidth(line), frame) << line.toStdString() << "\n" << text.toStdString();
                        }
                        EXPECT_GE(tableLines, gridLines ? 7 : 2) << text.toStdString();
                    }
                }
}

namespace {

// Display columns of a line: two for a Chinese or box-drawing character.
int displayWidth(const QString& line) {
    int width = 0;
    for (QChar c : line) width += c.unicode() < 0x80 ? 1 : 2;
    return width;
}

// A line of the table's rules: rule and corner characters, and "-" where
// one was left.
bool isRule(const QString& line) {
    static const QString rules = QStringLiteral("─┌┐└┘├┤┬┴┼");
    bool box = false;
    for (QChar c : line) {
        if (c == QLatin1Char('-') || c == QLatin1Char(' ')) continue;
        if (!rules.contains(c)) return false;
        box = true;
    }
    return box;
}

bool isNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9,]*(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// What a printed page shows whole and the text must too: numbers, dates,
// times and codes (texts such as names are cut to their column).
bool isWhole(const QString& text) {
    static const QRegularExpression other(
        QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2})?|[0-9]{2}:[0-9]{2}:[0-9]{2}|"
                       "[A-Z]+[0-9]+)$"));
    return isNumber(text) || other.match(text).hasMatch();
}

// The grid of narrow columns: codes, right-aligned quantities and amounts
// whose totals outgrow what their columns hold in the text page, the day,
// time and bill of each row.
ReportDataset stock(const QList<double>& amounts) {
    ReportDataset ds(QStringLiteral("Stock"),
                     {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Amt"),
                      QStringLiteral("Dates"), QStringLiteral("Time"), QStringLiteral("BillNo")});
    for (int i = 0; i < amounts.size(); ++i)
        ds.addRow({QStringLiteral("G00%1").arg(i + 1), QStringLiteral("六角螺栓M%1").arg(i + 6), 1007 + 1000 * i,
                   amounts[i], QDate(2027, 1, 5).addMonths(i * 3), QStringLiteral("%1:05:30").arg(8 + i, 2, 10, QLatin1Char('0')),
                   QStringLiteral("XS2701050000%1").arg(i + 1)});
    return ds;
}

}  // namespace

// Columns of 50, 60, 38 and 60 pixels, both number columns right-aligned,
// totals on both: the page prints 12345.67, 10028 and 49382.68 whole, so
// the text does (the quantities' column two wider, one for 10028 and one to
// keep its rules even); every rule is box characters.
TEST(GridPrinter, TextExportWidensANarrowColumnForItsNumbers) {
    TWZPrintGrid printer;
    printer.GridFootExpr.clear();
    printer.SumTotalColumn = {QStringLiteral("Code,'合计'"), QStringLiteral("Qty,SUM(Qty)"),
                              QStringLiteral("Amt,SUM(Amt)")};
    const QString text =
        exportedText(printer, stock({12345.67, 12345.67, 12345.67, 12345.67}),
                     {{QStringLiteral("Code"), QStringLiteral("编号"), 50},
                      {QStringLiteral("Name"), QStringLiteral("名称"), 60},
                      {QStringLiteral("Qty"), QStringLiteral("数量"), 38, true, HAlign::Right},
                      {QStringLiteral("Amt"), QStringLiteral("金额"), 60, true, HAlign::Right}});
    EXPECT_EQ(text, QStringLiteral("┌───┬────┬───┬────┐\r\n"
                                   "│编号  │ 名称   │数量  │ 金额   │\r\n"
                                   "├───┼────┼───┼────┤\r\n"
                                   "│G001  │六角螺栓│  1007│12345.67│\r\n"
                                   "├───┼────┼───┼────┤\r\n"
                                   "│G002  │六角螺栓│  2007│12345.67│\r\n"
                                   "├───┼────┼───┼────┤\r\n"
                                   "│G003  │六角螺栓│  3007│12345.67│\r\n"
                                   "├───┼────┼───┼────┤\r\n"
                                   "│G004  │六角螺栓│  4007│12345.67│\r\n"
                                   "├───┼────┼───┼────┤\r\n"
                                   "│合计  │        │ 10028│49382.68│\r\n"
                                   "└───┴────┴───┴────┘\r\n"
                                   " \r\n \r\n"))
        << text.toStdString();
}

// Text exports over column widths of 30 to 90 pixels, numbers, dates, times
// and codes aligned right, left and centred, with grid lines and without,
// page sums and totals: every number, date, time and code the printed page
// shows stands whole on the same page of the text, every line of the table
// is as wide as its frame (a page sum over two columns too, under the
// crossing of the rows above it), and the rules hold box characters alone.
TEST(GridPrinter, TextExportShowsEveryNumberOfThePrintedPageWhole) {
    const ReportDataset ds = stock({12345.67, -1234.5, 987654.32, 0.05, 12345.67});
    for (int qty : {30, 38, 45, 60, 90})
        for (int amt : {30, 47, 60, 75, 90})
            for (HAlign align : {HAlign::Right, HAlign::Left, HAlign::Center})
                for (bool gridLines : {true, false}) {
                    SCOPED_TRACE(testing::Message() << "qty " << qty << ", amount " << amt << ", align "
                                                    << int(align) << ", grid lines " << gridLines);
                    // The day, the time and the bill as narrow as the
                    // quantities and the amounts, on their alignment.
                    const QList<GridPrintColumn> columns = {
                        {QStringLiteral("Code"), QStringLiteral("编号"), 30},
                        {QStringLiteral("Name"), QStringLiteral("名称"), 45, true, HAlign::Center},
                        {QStringLiteral("Qty"), QStringLiteral("数量"), qty, true, align},
                        {QStringLiteral("Amt"), QStringLiteral("金额"), amt, true, align},
                        {QStringLiteral("Dates"), QStringLiteral("日期"), qty, true, align},
                        {QStringLiteral("Time"), QStringLiteral("时间"), amt, true, align},
                        {QStringLiteral("BillNo"), QStringLiteral("单号"), qty, true, align}};
                    auto setUp = [&](TWZPrintGrid& p) {
                        p.RowsPerPage = 2;
                        p.SumOnEachPage = true;
                        p.PrintGridLine = gridLines;
                        p.PageTitle1 = QStringLiteral("库存");
                        p.GridFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页'")};
                        // The sums' and the totals' first two cells are one.
                        p.SumPageColumn = {QStringLiteral("Code,'小计'"), QStringLiteral("Name,'小计'"),
                                           QStringLiteral("Qty,SUM(Qty)"), QStringLiteral("Amt,SUM(Amt)")};
                        p.SumTotalColumn = {QStringLiteral("Code,'合计'"), QStringLiteral("Name,'合计'"),
                                            QStringLiteral("Qty,SUM(Qty)"), QStringLiteral("Amt,SUM(Amt)")};
                    };
                    TWZPrintGrid preview;
                    setUp(preview);
                    ASSERT_TRUE(preview.BuildReport(ds, columns));
                    const PreparedReport printed = preview.AllPages();
                    TWZPrintGrid printer;
                    setUp(printer);
                    const QString text = exportedText(printer, ds, columns);
                    const QStringList pages = text.split(QStringLiteral(" \r\n \r\n"), Qt::SkipEmptyParts);
                    ASSERT_EQ(pages.size(), printed.pages.size()) << text.toStdString();
                    int numbers = 0, others = 0;
                    for (int i = 0; i < pages.size(); ++i) {
                        for (const PreparedElement& e : printed.pages[i].elements) {
                            const QString shown = e.text.trimmed();
                            if (e.kind != PreparedElement::Kind::Text || !isWhole(shown)) continue;
                            ++(isNumber(shown) ? numbers : others);
                            const QRegularExpression whole(QStringLiteral("(^|[│ ])%1([│ \r]|$)")
                                                               .arg(QRegularExpression::escape(shown)),
                                                           QRegularExpression::MultilineOption);
                            EXPECT_TRUE(pages[i].contains(whole)) << "page " << i + 1 << ": " << shown.toStdString()
                                                                  << "\n" << pages[i].toStdString();
                        }
                        // The table's lines begin with a frame: a corner, a
                        // crossing or a bar, or a rule without grid lines.
                        const QString frameStarts = gridLines ? QStringLiteral("┌├└│") : QStringLiteral("─-");
                        int frame = -1;
                        for (const QString& line : pages[i].split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
                            if (isRule(line)) EXPECT_FALSE(line.contains(QLatin1Char('-'))) << line.toStdString();
                            if (!frameStarts.contains(line.left(1))) continue;
                            if (frame < 0) frame = displayWidth(line);
                            EXPECT_EQ(displayWidth(line), frame) << line.toStdString() << "\n"
                                                                 << pages[i].toStdString();
                        }
                    }
                    // Quantities and amounts of five rows, page sums on
                    // three pages, totals; codes, days, times and bills of
                    // five rows.
                    EXPECT_EQ(numbers, 18);
                    EXPECT_EQ(others, 20);
                }
}
