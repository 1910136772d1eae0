// The grid printer's bands: totals and page sums under the columns, blank
// rows padding the last page, groups with their titles and sums, master
// records, grouping titles over the column titles, the page count of the
// pre-run and panels copied into the grid header.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "components/report/grid_printer.h"
#include "components/report/grid_printer_window.h"
#include "components/report/report_preview_window.h"
#include "foundation/messages.h"

using namespace qv::report;

namespace {

// Ten rows of goods in two categories: G1..G10, quantity n, category A for
// the first four, B for the rest.
ReportDataset stock(int rows = 10) {
    // Sums the tests rely on: quantities 1 to 4 give 10, 5 to 10 give 45, all ten give 55. The
    // rows are already in category order, so each category is one unbroken run.
    ReportDataset ds(QStringLiteral("Stock"),
                     {QStringLiteral("Code"), QStringLiteral("Cat"), QStringLiteral("Qty"), QStringLiteral("Amt")});
    for (int i = 1; i <= rows; ++i)
        ds.addRow({QStringLiteral("G%1").arg(i), i <= 4 ? QStringLiteral("A") : QStringLiteral("B"), i, i * 1.5});
    return ds;
}

// The columns fit side by side on one page, so the page counts in these tests depend on the rows
// alone.
QList<GridPrintColumn> narrow() {
    return {{QStringLiteral("Code"), QStringLiteral("编号"), 80},
            {QStringLiteral("Cat"), QStringLiteral("类别"), 60},
            {QStringLiteral("Qty"), QStringLiteral("数量"), 60, true, HAlign::Right},
            {QStringLiteral("Amt"), QStringLiteral("金额"), 80, true, HAlign::Right}};
}

// Returns the first element with exactly this text, or null. The pointer refers into the page, so
// the page has to outlive it. Where a text occurs more than once, the order of the elements
// decides which one is found. Tests that use the result directly need the text to be there.
const PreparedElement* find(const PreparedPage& page, const QString& text) {
    for (const PreparedElement& e : page.elements)
        if (e.text == text) return &e;
    return nullptr;
}

int count(const PreparedPage& page, const QString& text) {
    int n = 0;
    for (const PreparedElement& e : page.elements) n += e.text == text;
    return n;
}

}  // namespace

TEST(GridPrinterBands, TotalsMergeSameExpressionsAndMarkersAlign) {
    TWZPrintGrid printer;
    // No foot line, so the texts counted below come from the table alone.
    printer.GridFootExpr.clear();
    // Each entry is "column,expression", and the expression may start with an alignment marker
    // such as <<. The line under Amt sums Qty on purpose: two neighbours with the same expression
    // are what gets merged.
    printer.SumTotalColumn = {QStringLiteral("Code,<<'合计'"), QStringLiteral("Qty,SUM(Qty)"),
                              QStringLiteral("Amt,SUM(Qty)")};
    ASSERT_TRUE(printer.BuildReport(stock(), narrow()));
    const PreparedReport r = printer.AllPages();
    ASSERT_EQ(r.pages.size(), 1);
    const PreparedPage& page = r.pages[0];
    const PreparedElement* label = find(page, QStringLiteral("合计"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->hAlign, HAlign::Left);
    // The same expression under Qty and Amt: one cell over both columns.
    ASSERT_EQ(count(page, QStringLiteral("55")), 1);
    const PreparedElement* sum = find(page, QStringLiteral("55"));
    // The column titles show where the columns lie on the page, so the merged cell can be checked
    // without knowing how the widths were scaled.
    const PreparedElement* qtyTitle = find(page, QStringLiteral("数量"));
    const PreparedElement* amtTitle = find(page, QStringLiteral("金额"));
    EXPECT_NEAR(sum->rect.left(), qtyTitle->rect.left(), 1e-6);
    EXPECT_NEAR(sum->rect.right(), amtTitle->rect.right(), 0.3);
    EXPECT_EQ(sum->hAlign, HAlign::Right);
    // The column without a line gets a blank cell of its own.
    EXPECT_EQ(count(page, QStringLiteral(" ")), 1);
    EXPECT_GT(sum->rect.top(), find(page, QStringLiteral("G10"))->rect.top());
}

TEST(GridPrinterBands, PagesOfFixedRowsWithPageSumsAndPaddingRows) {
    TWZPrintGrid printer;
    // Ten rows at four per page give pages of 4, 4 and 2 rows.
    printer.RowsPerPage = 4;
    printer.SumOnEachPage = true;
    printer.SumPageColumn = {QStringLiteral("Code,'小计'"), QStringLiteral("Qty,SUM(Qty)")};
    printer.GridFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页'")};
    ASSERT_TRUE(printer.BuildReport(stock(), narrow()));
    const PreparedReport r = printer.AllPages();
    ASSERT_EQ(r.pages.size(), 3);
    // The page sums start again on each page. They are told apart from quantities by the page: the
    // row with quantity 10 is on the third page, so a 10 on the first can only be the sum.
    EXPECT_TRUE(find(r.pages[0], QStringLiteral("10")));  // 1+2+3+4
    EXPECT_TRUE(find(r.pages[1], QStringLiteral("26")));  // 5+6+7+8
    EXPECT_TRUE(find(r.pages[2], QStringLiteral("19")));  // 9+10
    // The last page is filled up to four rows with blank ones.
    int blankRows = 0;
    for (const PreparedElement& e : r.pages[2].elements)
        if (e.text == QStringLiteral(" ") && e.label == PreparedElement::Label::Text) ++blankRows;
    EXPECT_EQ(blankRows, 2 * 4);  // two rows of four cells
    // The grid foot line follows the page's rows on every page, at one place.
    for (int i = 0; i < 3; ++i) {
        const PreparedElement* foot = find(r.pages[i], QStringLiteral("第 %1 页").arg(i + 1));
        ASSERT_NE(foot, nullptr) << i;
        // The first two pages are full. The third has just two rows of its own and reaches the
        // same height through its blank rows, so equal positions also confirm the padding.
        EXPECT_NEAR(foot->rect.top(), find(r.pages[0], QStringLiteral("第 1 页"))->rect.top(), 1e-6);
    }

    // Without a full page before it, the last page gets no blank rows; when
    // totals follow, a full last page leaves its page sum out.
    TWZPrintGrid two;
    // Ten rows at five per page fill both pages exactly, so no padding is involved.
    two.RowsPerPage = 5;
    two.SumOnEachPage = true;
    two.SumPageColumn = {QStringLiteral("Qty,SUM(Qty)")};
    two.SumTotalColumn = {QStringLiteral("Qty,'总'+SUM(Qty)")};
    ASSERT_TRUE(two.BuildReport(stock(), narrow()));
    const PreparedReport t = two.AllPages();
    ASSERT_EQ(t.pages.size(), 2);
    EXPECT_TRUE(find(t.pages[0], QStringLiteral("15")));
    // 6 + 7 + 8 + 9 + 10 = 40 would be the page sum here. It is dropped because the total follows
    // on the same page.
    EXPECT_FALSE(find(t.pages[1], QStringLiteral("40")));
    EXPECT_TRUE(find(t.pages[1], QStringLiteral("总55")));
    // Building and printing leave the caller's setting as it was.
    EXPECT_EQ(two.RowsPerPage, 5);
}

TEST(GridPrinterBands, GroupsPrintTitlesAndSums) {
    TWZPrintGrid printer;
    printer.GroupExpr = QStringLiteral("Cat");
    printer.GroupTitleExpr = QStringLiteral("'类别: '+Cat");
    // SumOnEachPage is not set here; the page sum columns are what closes each group.
    printer.SumPageColumn = {QStringLiteral("Qty,SUM(Qty)")};
    // COUNT() gives 10, the rows of both groups together and not the 4 or 6 of one, so this line
    // sums up over the groups.
    printer.GroupSumExpr = {QStringLiteral("'共 '+COUNT()+' 行'")};
    ASSERT_TRUE(printer.BuildReport(stock(), narrow()));
    const PreparedReport r = printer.AllPages();
    ASSERT_EQ(r.pages.size(), 1);
    const PreparedPage& page = r.pages[0];
    const PreparedElement* a = find(page, QStringLiteral("类别: A"));
    const PreparedElement* b = find(page, QStringLiteral("类别: B"));
    ASSERT_TRUE(a && b);
    // Column titles go with each group; the group sums close each group.
    EXPECT_EQ(count(page, QStringLiteral("编号")), 2);
    // 10 is also the quantity of G10 in group B. The first match is the sum of group A because
    // that is printed earlier, and the order checks below would fail if the other one were found.
    const PreparedElement* sumA = find(page, QStringLiteral("10"));
    const PreparedElement* sumB = find(page, QStringLiteral("45"));
    ASSERT_TRUE(sumA && sumB);
    // The checks follow the page downwards: last row of A, sum of A, title of B, first row of B.
    EXPECT_LT(find(page, QStringLiteral("G4"))->rect.top(), sumA->rect.top());
    EXPECT_LT(sumA->rect.top(), b->rect.top());
    EXPECT_LT(b->rect.top(), find(page, QStringLiteral("G5"))->rect.top());
    EXPECT_TRUE(find(page, QStringLiteral("共 10 行")));
}

TEST(GridPrinterBands, MasterRecordsEachStartAPageWithTheirRows) {
    TWZPrintGrid printer;
    ReportDataset cats(QStringLiteral("Cats"), {QStringLiteral("Cat"), QStringLiteral("Name")},
                       {{QStringLiteral("A"), QStringLiteral("五金")}, {QStringLiteral("B"), QStringLiteral("电料")}});
    printer.MasterDataSet = cats;
    // The two fields link the datasets: a master record takes the stock rows whose Cat equals its
    // own.
    printer.MasterField = QStringLiteral("Cat");
    printer.DetailField = QStringLiteral("Cat");
    // The qualified name reads from the current master record, so the header line changes with
    // each master.
    printer.GridHeadExpr = {QStringLiteral("'类别: '+Cats.Name")};
    printer.SumTotalColumn = {QStringLiteral("Qty,SUM(Qty)")};
    ASSERT_TRUE(printer.BuildReport(stock(), narrow()));
    const PreparedReport r = printer.AllPages();
    ASSERT_EQ(r.pages.size(), 2);
    EXPECT_TRUE(find(r.pages[0], QStringLiteral("类别: 五金")));
    EXPECT_TRUE(find(r.pages[0], QStringLiteral("G4")));
    EXPECT_FALSE(find(r.pages[0], QStringLiteral("G5")));
    // The total covers the rows of one master, not the whole report: 10 for A here and 45 for B on
    // the next page, never 55.
    EXPECT_TRUE(find(r.pages[0], QStringLiteral("10")));
    EXPECT_TRUE(find(r.pages[1], QStringLiteral("类别: 电料")));
    EXPECT_TRUE(find(r.pages[1], QStringLiteral("45")));
    // On one page when each master need not start its own: each master's
    // header, rows and total in turn.
    printer.MasterForceNewPage = false;
    // The changed setting takes effect with a new BuildReport, and the same printer can be built
    // again.
    ASSERT_TRUE(printer.BuildReport(stock(), narrow()));
    const PreparedReport one = printer.AllPages();
    ASSERT_EQ(one.pages.size(), 1);
    const PreparedPage& page = one.pages[0];
    const double g4 = find(page, QStringLiteral("G4"))->rect.top();
    // G10 has quantity 10 as well, but it comes after the second header. The check that this
    // element lies above that header makes sure it is the sum of the first master.
    const double sum1 = find(page, QStringLiteral("10"))->rect.top();
    const double head2 = find(page, QStringLiteral("类别: 电料"))->rect.top();
    const double g5 = find(page, QStringLiteral("G5"))->rect.top();
    EXPECT_LT(find(page, QStringLiteral("类别: 五金"))->rect.top(), g4);
    EXPECT_LT(g4, sum1);
    EXPECT_LT(sum1, head2);
    EXPECT_LT(head2, g5);
    EXPECT_LT(g5, find(page, QStringLiteral("45"))->rect.top());
    // The column titles are repeated for the second master although both are on one page.
    EXPECT_EQ(count(page, QStringLiteral("编号")), 2);
}

TEST(GridPrinterBands, TitleGroupsDrawOneUpperCellOverTheirColumns) {
    TWZPrintGrid printer;
    // The field names match without regard to case, so amt joins the group of Qty under one
    // caption.
    printer.TitleGroup = {QStringLiteral("Qty,库存"), QStringLiteral("amt,库存")};
    ASSERT_TRUE(printer.BuildReport(stock(), narrow()));
    const PreparedReport r = printer.AllPages();
    const PreparedPage& page = r.pages[0];
    // Exactly one element: the caption is not repeated over the second column.
    ASSERT_EQ(count(page, QStringLiteral("库存")), 1);
    const PreparedElement* group = find(page, QStringLiteral("库存"));
    const PreparedElement* qty = find(page, QStringLiteral("数量"));
    const PreparedElement* amt = find(page, QStringLiteral("金额"));
    const PreparedElement* code = find(page, QStringLiteral("编号"));
    EXPECT_NEAR(group->rect.left(), qty->rect.left(), 1e-6);
    EXPECT_NEAR(group->rect.right(), amt->rect.right(), 0.3);
    // The titles of grouped columns move down into the lower row, below the shared caption.
    EXPECT_GT(qty->rect.top(), group->rect.top());
    // A column without a group: its title fills both rows.
    EXPECT_NEAR(code->rect.top(), group->rect.top(), 1e-6);
    EXPECT_NEAR(code->rect.bottom(), qty->rect.bottom(), 0.3);
}

TEST(GridPrinterBands, PageCountComesFromThePreRunOnlyWhenNamed) {
    TWZPrintGrid printer;
    printer.RowsPerPage = 3;
    printer.GridFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页 共 '+PAGECOUNT+' 页'")};
    ASSERT_TRUE(printer.BuildReport(stock(), narrow()));
    // BuildReport looks through the expressions and asks for two passes because the foot line
    // names PAGECOUNT.
    EXPECT_TRUE(printer.TwoPassReport);
    // The total number of pages is known only once the pages have been laid out. PreRun does that
    // after BuildReport and before the pages are made; ten rows at three per page give the 4
    // printed below.
    printer.PreRun();
    EXPECT_TRUE(find(printer.AllPages().pages[3], QStringLiteral("第 4 页 共 4 页")));

    // Names both counts. The longer name comes first and must not hide the PAGECOUNT after it.
    printer.GridFootExpr = {QStringLiteral("'共 '+SPANPAGECOUNT+' 拼页, '+PAGECOUNT")};
    printer.ColumnsLayout.clear();
    ASSERT_TRUE(printer.BuildReport(stock(), narrow()));
    EXPECT_TRUE(printer.TwoPassReport);
    printer.GridFootExpr = {QStringLiteral("'共 '+SPANPAGECOUNT+' 拼页'")};
    ASSERT_TRUE(printer.BuildReport(stock(), narrow()));
    // SPANPAGECOUNT alone needs no pre-run. The flag was true after the build before, so each
    // BuildReport decides it afresh.
    EXPECT_FALSE(printer.TwoPassReport);
}

TEST(GridPrinterBands, PreviewHoldsThePrinterUntilClosed) {
    // The recorder collects messages in place of the usual output, so the test can check at the
    // end that none was shown. The test keeps its own pointer to read them.
    auto recorder = std::make_shared<qv::MessageRecorder>();
    qv::setMessages(recorder);
    TWZPrintGrid printer;
    printer.RowsPerPage = 3;
    printer.GridFootExpr = {QStringLiteral("'第 '+PAGENUM+' 页 共 '+PAGECOUNT+' 页'")};
    TfrmNetScapePreview* preview = TGridPrintRun::Preview(printer, stock(), narrow());
    ASSERT_NE(preview, nullptr);
    // Printing belongs to the whole program and not to one printer, which is why the second
    // printer below is turned away while this preview is open.
    EXPECT_TRUE(TGridPrintRun::Printing());
    // A second run while the preview is open does nothing.
    TWZPrintGrid other;
    EXPECT_EQ(TGridPrintRun::Preview(other, stock(), narrow()), nullptr);
    // The preview does its work from the event loop, so the test has to keep that running. The
    // limit of 50 rounds makes a preview that does not finish fail the checks below instead of
    // hanging the test.
    for (int i = 0; i < 50 && preview->state() != TfrmNetScapePreview::State::Finished; ++i)
        QApplication::processEvents();
    // Ten rows at three per page, counted by the preview itself; pages are numbered from 1, so
    // Page(4) is the last.
    ASSERT_EQ(preview->PageCount(), 4);
    EXPECT_TRUE(preview->Page(4).texts().contains(QStringLiteral("第 4 页 共 4 页")));
    // Only the pages shown are made: none is kept by the preview.
    EXPECT_TRUE(preview->report().pages.isEmpty());
    // A QPointer turns null when its object is destroyed, so it can be asked safely after the
    // window is gone.
    QPointer<TfrmNetScapePreview> watch = preview;
    preview->close();
    // Deferred deletes are sent explicitly because processEvents does not deliver them here; they
    // wait for control to return to an event loop.
    for (int i = 0; i < 10 && watch; ++i) QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch);
    // Closing the preview gives the printer free again, so a next run can start.
    EXPECT_FALSE(TGridPrintRun::Printing());
    EXPECT_EQ(printer.RowsPerPage, 3);
    EXPECT_TRUE(recorder->shown().isEmpty());
    // Takes the recorder out again, so later tests do not write into it.
    qv::setMessages(nullptr);
}

TEST(GridPrinterBands, PanelLinesAndPanelInTheGridHeader) {
    GridPanel panel;
    panel.height = 40;
    // Builds a text item; the height of 14 is the same for all, so Left and Top alone decide the
    // line and the column.
    auto text = [](int left, int top, const char* t) {
        PanelItem it;
        it.text = QString::fromUtf8(t);
        it.left = left;
        it.top = top;
        it.height = 14;
        return it;
    };
    // The items are out of order on purpose: lines and columns must follow Top and Left, not the
    // order of the list. At 10 units per column, Left 200 is column 20. Left 90 is column 9, but
    // the text before it already takes 11 bytes, so a single blank separates the two. Tops 20 and
    // 24 are close enough to share a line, as are 0 and 2.
    panel.items << text(200, 2, "日期: 2026-03-05") << text(0, 0, "仓库: 总仓") << text(0, 20, "制表: 张三")
                << text(90, 24, "审核: 李四");
    // One line per row of controls, each text at the column of its Left.
    // Column 0 is never beyond the line, so the first text comes after a
    // blank; the next one is padded to column 20 + 1 (bytes of the Chinese
    // code page).
    EXPECT_EQ(PanelToLines(panel, 0, 0, 10),
              QStringList({QStringLiteral(" 仓库: 总仓          日期: 2026-03-05"), QStringLiteral(" 制表: 张三 审核: 李四")}));
    // The range 10 to 30 takes the controls at Top 20 and 24 and leaves out those at 0 and 2. The
    // 0, 0 above sets no limit, and a range whose end lies before its start gives no lines.
    EXPECT_EQ(PanelToLines(panel, 10, 30, 10), QStringList({QStringLiteral(" 制表: 张三 审核: 李四")}));
    EXPECT_TRUE(PanelToLines(panel, 30, 10, 10).isEmpty());

    TWZPrintGrid printer;
    // Both kinds of header are set to show which one counts: with a panel present, the header
    // expressions are not printed.
    printer.GridHeadPanel = panel;
    printer.GridHeadExpr = {QStringLiteral("'不用的行'")};
    ASSERT_TRUE(printer.BuildReport(stock(3), narrow()));
    // Copies the page, since AllPages returns a temporary and find hands out pointers into the
    // page.
    const PreparedPage page = printer.AllPages().pages[0];
    EXPECT_TRUE(find(page, QStringLiteral("审核: 李四")));
    EXPECT_FALSE(find(page, QStringLiteral("不用的行")));
    EXPECT_LT(find(page, QStringLiteral("审核: 李四"))->rect.top(), find(page, QStringLiteral("编号"))->rect.top());
}

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

TEST(GridPrinterBands, PanelOfAWindowBecomesTextsAndBoxes) {
    // The panel is on the stack and owns the children created below, so they are deleted with it.
    // It is never shown.
    QWidget panel;
    panel.resize(400, 60);
    (new QLabel(QStringLiteral("仓库:"), &panel))->move(0, 0);
    auto* edit = new QLineEdit(QStringLiteral("总仓"), &panel);
    edit->setGeometry(50, 0, 80, 30);
    auto* check = new QCheckBox(QStringLiteral("含税"), &panel);
    // The state of a check box becomes a sign before its text: √ when checked, □ when not, so both
    // kinds are printed.
    check->setChecked(true);
    check->move(150, 0);
    (new QCheckBox(QStringLiteral("赠品"), &panel))->move(220, 0);
    auto* group = new QGroupBox(QStringLiteral("方式"), &panel);
    group->setGeometry(0, 30, 150, 30);
    (new QRadioButton(QStringLiteral("现金"), group))->setChecked(false);
    // A group box becomes a single text, its title followed by the caption of the checked button;
    // 现金 is left out because it is not checked.
    auto* bank = new QRadioButton(QStringLiteral("银行"), group);
    bank->setChecked(true);
    auto* time = new QTimeEdit(QTime(8, 5, 9), &panel);
    time->setGeometry(200, 30, 80, 24);
    auto* box = new QFrame(&panel);
    // A plain frame has no text and becomes the one shape. QLabel is a QFrame too, so labels must
    // be told apart from it and stay texts.
    box->setFrameShape(QFrame::Box);
    box->setGeometry(300, 30, 50, 20);
    (new QLabel(QStringLiteral("不显示"), &panel))->hide();

    // As the panel itself is not on screen, isVisible would be false for all its children. What
    // leaves out the last label is that it was hidden explicitly.
    const GridPanel g = PanelFromWidget(panel);
    QStringList texts;
    int shapes = 0;
    for (const PanelItem& it : g.items) {
        if (it.kind == PanelItem::Kind::Shape) ++shapes;
        else texts << it.text;
    }
    // The time prints with seconds and leading zeros, 08:05:09, whatever format the editor
    // displays.
    EXPECT_EQ(texts, QStringList({"仓库:", "总仓", "√ 含税", "□ 赠品", "方式 银行", "08:05:09"}));
    EXPECT_EQ(shapes, 1);
    // The height is that of the widget, not of the lowest control in it.
    EXPECT_EQ(g.height, 60);
}

TEST(GridPrinterBands, ColoursOfFixedTitleAndSumCellsAndTheLastPageFooter) {
    TWZPrintGrid printer;
    printer.FixedCols = 1;
    // Both colours are greys with three equal bytes, so the checks do not depend on the byte order
    // of red and blue.
    printer.FixedColor = 0xC0C0C0;
    printer.GridHeadBColor = 0x808080;
    printer.SumTotalColumn = {QStringLiteral("Qty,SUM(Qty)")};
    printer.SumBColor = TWZPrintGrid::clWhite;  // white: no background
    // Ten rows at six per page give two pages, so there is a last page to leave the footer out of
    // and one before it that keeps it.
    printer.RowsPerPage = 6;
    printer.PageFootExpr = {QStringLiteral("'页脚'")};
    printer.PrintLastPageFooter = false;
    ASSERT_TRUE(printer.BuildReport(stock(), narrow()));
    const PreparedReport r = printer.AllPages();
    ASSERT_EQ(r.pages.size(), 2);
    EXPECT_EQ(find(r.pages[0], QStringLiteral("G1"))->background, 0xC0C0C0);
    // The first "A" is the category of G1, right beside the fixed column. -1 means no background,
    // so the colour stops after the first column.
    EXPECT_EQ(find(r.pages[0], QStringLiteral("A"))->background, -1);
    // This title stands over the fixed column, yet it has the header colour: in the title row that
    // one wins over FixedColor.
    EXPECT_EQ(find(r.pages[0], QStringLiteral("编号"))->background, 0x808080);
    // The total comes after the last row, so it is looked up on the second page.
    EXPECT_EQ(find(r.pages[1], QStringLiteral("55"))->background, -1);
    EXPECT_TRUE(find(r.pages[0], QStringLiteral("页脚")));
    EXPECT_FALSE(find(r.pages[1], QStringLiteral("页脚")));
}
