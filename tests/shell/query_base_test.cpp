// The query window base: layout, footer sums, condition and find, sorting,
// export, calculator, activity-log rows.
#include <QApplication>
#include <QFile>
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSet>
#include <QTimer>
#include <sqlite3.h>
#include <unistd.h>
#include <cstdio>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "components/export/export_open_ui.h"
#include "components/report/report_fixture.h"
#include "components/report/design_canvas_widget.h"
#include "components/report/report_designer_window.h"
#include "components/report/report_renderer_ui.h"
#include "components/controls/modal_driver.h"
#include "shell/layout_editor_dialog.h"
#include "foundation/data_modules.h"
#include "shell/footer_sums.h"
#include "shell/mdi_base.h"
#include "shell/query_base.h"
#include "shell/query_base_window.h"
#include "foundation/session.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// A query window over table QTest, as a query window would be written.
class QueryWindow : public TMDIBaseQuery {
public:
    // The module code becomes the object name, which is what picks the window's row in
    // SystemModule and its layout through ModuleTable. The statement is kept in two halves so that
    // a condition can go between them, hence the space that opens OrderText.
    explicit QueryWindow(const QString& module) {
        setObjectName(module);
        SelectText = QStringLiteral("SELECT BillNo, Dates, Client, Quantity, Price, Sums, BackQty FROM QTest");
        OrderText = QStringLiteral(" ORDER BY BillNo");
    }

    // The condition dialog the find shows: a condition on OK, none on cancel.
    std::function<std::optional<Condition>()> dialog;
    // Handed to openWith together with the dialog's condition. It is caption text and restricts no
    // rows.
    QString dialogDateCaption;
    // The answer to the file choice of an export. Left empty, it counts as a cancelled choice and
    // nothing is written.
    QString exportName;

    // The base goes first: it checks the browse right and clears the old condition. On its refusal
    // the dialog is not asked, so the old condition survives. A cancelled dialog still returns
    // true, with the condition cleared and no statement run.
    bool BtFindClick() override {
        if (!TMDIBaseQuery::BtFindClick()) return false;
        if (dialog)
            if (auto c = dialog()) openWith(*c, dialogDateCaption);
        return true;
    }

protected:
    QString exportFileName() override { return exportName; }
};

// The code is bound as a parameter and the clause holds just the placeholder that bind returns.
// The caption is kept beside the clause, so "C1" gives a bound value C1 and the caption line
// "客户:C1".
Condition clientIs(const QString& code) {
    Condition c;
    c.addClause(QStringLiteral("Client = %1").arg(c.bind(code)));
    c.addCaption(QStringLiteral("客户:") + code);
    return c;
}

// This is a caption, not a filter: rows are chosen by the Condition alone. A test that passes
// Condition{} with it reads the whole table, and a January caption further down still shows a row
// dated 2026-12-05.
const QString kDecember = QStringLiteral("日期: 从2026-12-01 到 2026-12-31");

// Gives each test its own QTest table with three rows, two query modules and a layout for the
// first of them. The windows under test read all of these through db(), so they have to be gone
// before the base fixture is torn down.
class QueryBaseTest : public qvtest::AcctSetFixture {
protected:
    // QTest holds `rows` rows of one December day, row i with the bill
    // number XS<billOf(i)> and the amount amountOf(i) (SQL over i).
    void fillRows(int rows, const QString& billOf, const QString& amountOf) {
        // The three rows from SetUp go first, so that a test can expect exactly `rows` records.
        db().execute(QStringLiteral("DELETE FROM QTest"));
        // n counts i from 1 to rows, and the two SQL expressions are spliced in and evaluated per
        // row. With billOf "i / 2" the division is an integer one: i = 1 gives XS000000, i = 2 and
        // i = 3 both give XS000001. Quantity is 1 in each row, so its footer equals the number of
        // rows read. The %06d of printf also looks like a place marker to arg(), and it survives
        // because the three arguments fill the lowest numbers, %1 to %3.
        db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                    "INSERT INTO QTest SELECT printf('XS%06d', %2), '2026-12-01', 'C1', 1, 1, %3, NULL "
                                    "FROM n")
                         .arg(rows)
                         .arg(billOf, amountOf));
    }

    void SetUp() override {
        AcctSetFixture::SetUp();
        auto& d = db();
        // There is no key, so bill numbers may repeat. The inserts give their values by position
        // and depend on this column order.
        d.execute(QStringLiteral("CREATE TABLE QTest (BillNo TEXT, Dates TEXT, Client TEXT, Quantity REAL, "
                                 "Price REAL, Sums REAL, BackQty REAL)"));
        // The footers expected below come from these rows. All three give 2.5 + 4 + 0.1 = 6.6
        // pieces and 25 + 4.4 + 0.2 = 29.6 in amounts; client C1 alone gives 2.6 and 25.2. The
        // NULL in BackQty has no part in them, as that column is hidden.
        d.execute(QStringLiteral("INSERT INTO QTest VALUES "
                                 "('JH001', '2026-12-01', 'C1', 2.5, 10, 25, 1), "
                                 "('JH002', '2026-12-05', 'C2', 4, 1.1, 4.4, NULL), "
                                 "('JH003', '2026-12-10', 'C1', 0.1, 2, 0.2, 2)"));
        d.execute(QStringLiteral("INSERT INTO SystemModule (ModuleCode, ModuleName) VALUES "
                                 "('FrmQTest', '测试查询'), ('FrmQTest2', '第二查询')"));
        // QTest2 gets no columns here. A test that needs columns in the second window lays them
        // out itself before opening it.
        d.execute(QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode) VALUES "
                                 "('FrmQTest', 'QTest'), ('FrmQTest2', 'QTest2')"));
        // The numbers are width, position and visibility. BackQty is selected by the statement but
        // hidden, so the grid and its footer have six columns, not seven.
        layout(QStringLiteral("QTest"), {{"BillNo", "单号", 90, 1, 1},
                                         {"Dates", "日期", 80, 2, 1},
                                         {"Client", "客户", 70, 3, 1},
                                         {"Quantity", "数量", 60, 4, 1},
                                         {"Price", "单价", 60, 5, 1},
                                         {"Sums", "金额", 75, 6, 1},
                                         {"BackQty", "退货数量", 60, 7, 0}});
        // The company name is the first heading line of a print.
        session().ReportTitleText = QStringLiteral("测试公司");
    }

    // Windows a test left open are closed and really deleted while their database still exists;
    // the base fixture's TearDown has to stay last. The calculator program and the file opener
    // outlive a window, so they are put back for the next test.
    void TearDown() override {
        // topLevelWidgets() returns a list of its own, so closing windows does not disturb the
        // loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TMDIBaseQuery*>(w)) w->close();
        flushDeletes();
        setCalculatorProgram(QString());
        setExportedFileOpener({});
        AcctSetFixture::TearDown();
    }

    // One row of TableStructure. The texts are UTF-8 literals, order counts from 1, and visible is
    // 1 or 0.
    struct Col {
        const char* code;
        const char* name;
        int width;
        int order;
        int visible;
    };
    // Rows are added and none are removed, so call this once for a table code, before the window
    // that uses it is opened.
    void layout(const QString& table, const QList<Col>& cols) {
        for (const Col& c : cols)
            db().execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, "
                                        "ColumnsLength, TableOrder, IsVisible) VALUES (:t, :c, :n, :w, :o, :v)"),
                         {{QStringLiteral("t"), table},
                          {QStringLiteral("c"), QString::fromUtf8(c.code)},
                          {QStringLiteral("n"), QString::fromUtf8(c.name)},
                          {QStringLiteral("w"), c.width},
                          {QStringLiteral("o"), c.order},
                          {QStringLiteral("v"), c.visible}});
    }

    // A closed window deletes itself, so the caller gets a QPointer that turns null then instead
    // of a dangling pointer. The window is really shown because the tests click in it and ask
    // whether its parts are visible.
    QPointer<QueryWindow> open(const QString& module = QStringLiteral("FrmQTest")) {
        auto* w = new QueryWindow(module);
        w->resize(700, 400);
        w->show();
        return w;
    }

    // processEvents() called from a test does not carry out a deleteLater(), which waits for
    // control to return to an event loop. Sending the DeferredDelete events by hand makes the
    // deletion happen now.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // One text per grid column, empty where nothing is summed, so a sum under the wrong column
    // shows up as a difference in the list.
    static QStringList footerTexts(const TMDIBaseQuery& w) {
        QStringList out;
        for (int i = 0; i < w.DBGridEh1->columnCount(); ++i) out << w.DBGridEh1->footerText(i);
        return out;
    }
    static QStringList titles(const TMDIBaseQuery& w) {
        QStringList out;
        for (int i = 0; i < w.DBGridEh1->columnCount(); ++i) out << w.DBGridEh1->columnTitle(i);
        return out;
    }
    // The field's texts in the order the data set holds its rows, so the result shows sorting as
    // well as the choice of rows. NULL comes out as an empty text.
    static QStringList column(const TMDIBaseQuery& w, const char* field) {
        QStringList out;
        for (int r = 0; r < w.ADOQueryBill.recordCount(); ++r)
            out << w.ADOQueryBill.valueAt(r, QString::fromLatin1(field)).toString();
        return out;
    }
    // Clicks the middle of the title, since near the edges a press would start a column resize.
    // The position is the one in the viewport, so it also holds for moved or scrolled columns.
    static void clickTitle(TMDIBaseQuery& w, int column) {
        QHeaderView* h = w.DBGridEh1->view()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
    }
};

}  // namespace

TEST(FooterRules, OnlyTheSevenFieldNamesAreSummedWithTheirExactCase) {
    struct Case {
        const char* field;
        bool summed;
    };
    // The match is exact: "Sums" and "sums" are both names in the list, while "SUMS" is not, and a
    // trailing blank is enough to miss.
    const Case cases[] = {{"Quantity", true}, {"BeQuantity", true}, {"sums", true},     {"Sums", true},
                          {"TaxSums", true},  {"BackSum", true},    {"BackQty", true},  {"SUMS", false},
                          {"quantity", false}, {"Taxsums", false},  {"Price", false},   {"Sums ", false}};
    // The first column shows a caption whatever its name, so BillNo takes that place and the cases
    // start at index 1. That is why the loop reads cases[i - 1].
    QStringList fields{QStringLiteral("BillNo")};
    for (const Case& c : cases) fields << QString::fromLatin1(c.field);
    const QList<FooterCell> footer = queryFooterCells(fields);
    ASSERT_EQ(footer.size(), fields.size());
    for (int i = 1; i < fields.size(); ++i) {
        EXPECT_EQ(footer[i].kind == FooterKind::Sum, cases[i - 1].summed) << cases[i - 1].field;
        if (cases[i - 1].summed) EXPECT_EQ(footer[i].field, fields[i]);
    }

    // The first column shows "合计:" even where it would be summed.
    const QList<FooterCell> cells = queryFooterCells({"Quantity", "BillNo", "Sums"});
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0], (FooterCell{FooterKind::Text, QString(), QStringLiteral("合计:")}));
    EXPECT_EQ(cells[1].kind, FooterKind::None);
    EXPECT_EQ(cells[2], (FooterCell{FooterKind::Sum, QStringLiteral("Sums"), QString()}));
    // Without columns there is no cell at all, not even the caption.
    EXPECT_TRUE(queryFooterCells({}).isEmpty());
}

TEST_F(QueryBaseTest, TheLayoutGivesCaptionColumnsAndSumsUnderTheNamedColumns) {
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("测试查询"));
    EXPECT_EQ(w->TableCode, QStringLiteral("QTest"));
    EXPECT_EQ(titles(*w), (QStringList{"单号", "日期", "客户", "数量", "单价", "金额"}));
    EXPECT_EQ(w->DBGridEh1->view()->columnWidth(0), 90);
    // Before a statement has run, the summed columns are blank rather than 0.
    EXPECT_EQ(footerTexts(*w), (QStringList{"合计:", "", "", "", "", ""}));

    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    EXPECT_EQ(w->LbCaption->text(), kDecember);
    // Quantities are shown without trailing zeros (6.6) and amounts with two decimals (29.60).
    // Price is a number too, but its name is not summed.
    EXPECT_EQ(footerTexts(*w), (QStringList{"合计:", "", "", "6.6", "", "29.60"}));
    // An exact comparison: the total has to be the double nearest to 6.6, with no rounding error
    // left over from adding 0.1.
    EXPECT_EQ(w->DBSumList1->sum(QStringLiteral("Quantity")), 6.6);

    // A narrower condition changes the sums with the rows.
    ASSERT_TRUE(w->openWith(clientIs(QStringLiteral("C1")), kDecember));
    // The rows are now JH001 and JH003: 2.5 + 0.1 = 2.6 and 25 + 0.2 = 25.20.
    EXPECT_EQ(footerTexts(*w), (QStringList{"合计:", "", "", "2.6", "", "25.20"}));
}

TEST_F(QueryBaseTest, TheFooterStaysUnderItsColumnsWhenTheyAreResizedMovedAndScrolled) {
    auto w = open();
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    QTableView* view = w->DBGridEh1->view();
    QHeaderView* titlesRow = view->horizontalHeader();
    QHeaderView* footer = w->DBGridEh1->footerHeader();
    // Compares titles and footer by logical column: width, place in the viewport, and place within
    // the window. The last one is needed because two headers can agree on their own coordinates
    // and still start at different points of the window.
    auto aligned = [&] {
        for (int c = 0; c < titlesRow->count(); ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(footer->sectionSize(c), titlesRow->sectionSize(c));
            EXPECT_EQ(footer->sectionViewportPosition(c), titlesRow->sectionViewportPosition(c));
            EXPECT_EQ(footer->mapTo(w, QPoint(footer->sectionViewportPosition(c), 0)).x(),
                      titlesRow->mapTo(w, QPoint(titlesRow->sectionViewportPosition(c), 0)).x());
        }
    };
    aligned();
    view->setColumnWidth(3, 300);
    // moveSection counts in visual positions. The logical index of the amounts stays 5, which is
    // why the next check asks the footer for 5 at its new place.
    titlesRow->moveSection(5, 0);  // the amounts first
    aligned();
    // One pixel inside the footer section, so that the point belongs to this column and not to the
    // border with its neighbour.
    EXPECT_EQ(footer->logicalIndexAt(footer->sectionViewportPosition(5) + 1), 5);
    view->horizontalScrollBar()->setValue(120);
    aligned();
}

TEST_F(QueryBaseTest, ALayoutWithoutSummedNamesShowsOnlyTheCaption) {
    // Points the module at another layout before its window is opened. The names there differ from
    // summed ones in case alone.
    db().execute(QStringLiteral("UPDATE ModuleTable SET TableCode = 'QTestUpper' WHERE ModuleCode = 'FrmQTest'"));
    layout(QStringLiteral("QTestUpper"), {{"BillNo", "单号", 90, 1, 1}, {"SUMS", "金额", 70, 2, 1},
                                          {"quantity", "数量", 60, 3, 1}});
    auto w = open();
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    EXPECT_EQ(footerTexts(*w), (QStringList{"合计:", "", ""}));

    // A layout without visible columns: no columns, no caption.
    db().execute(QStringLiteral("UPDATE ModuleTable SET TableCode = 'Nothing' WHERE ModuleCode = 'FrmQTest2'"));
    auto empty = open(QStringLiteral("FrmQTest2"));
    ASSERT_TRUE(empty->openWith(Condition{}, kDecember));
    // The grid, its model and its footer keep counts of their own; all three have to agree on
    // zero.
    EXPECT_EQ(empty->DBGridEh1->columnCount(), 0);
    EXPECT_EQ(empty->DBGridEh1->view()->model()->columnCount(), 0);
    EXPECT_EQ(empty->DBGridEh1->footerHeader()->count(), 0);
}

TEST_F(QueryBaseTest, TheFindClearsTheConditionAndItsCaptionBeforeTheDialog) {
    auto w = open();
    ASSERT_TRUE(w->openWith(clientIs(QStringLiteral("C1")), kDecember));
    EXPECT_EQ(w->CondCaption, QStringLiteral("客户:C1"));
    EXPECT_EQ(column(*w, "BillNo"), (QStringList{"JH001", "JH003"}));

    // Cancelled dialog: the rows and the date caption stay, the condition
    // and its caption are gone, and so is the print's condition line.
    w->dialog = [] { return std::nullopt; };
    // The click goes through the button to the overridden BtFindClick, so the base part and the
    // dialog run in their real order.
    QTest::mouseClick(w->BtFind, Qt::LeftButton);
    EXPECT_EQ(w->WhereText(), QString());
    EXPECT_TRUE(w->Where.params.isEmpty());
    EXPECT_EQ(w->CondCaption, QString());
    EXPECT_EQ(w->DateCaption, kDecember);
    EXPECT_EQ(w->LbCaption->text(), kDecember);
    // Clearing the condition runs no statement. The rows of C1 stay until a later openWith
    // replaces them.
    EXPECT_EQ(column(*w, "BillNo"), (QStringList{"JH001", "JH003"}));
    // Five lines: company, module name, an empty line, the date caption and the condition caption.
    // The last is kept as an empty line when there is no condition.
    EXPECT_EQ(w->printHeaderLines(), (QStringList{"测试公司", "测试查询", "", kDecember, ""}));

    // Confirmed dialog: its condition, its caption, new rows.
    const QString early = QStringLiteral("日期: 从2026-12-01 到 2026-12-05");
    // Another client and another date caption than before, so old values left standing would be
    // noticed.
    w->dialog = [] { return clientIs(QStringLiteral("C2")); };
    w->dialogDateCaption = early;
    QTest::mouseClick(w->BtFind, Qt::LeftButton);
    EXPECT_EQ(w->CondCaption, QStringLiteral("客户:C2"));
    EXPECT_EQ(w->LbCaption->text(), early);
    EXPECT_EQ(column(*w, "BillNo"), (QStringList{"JH002"}));
    EXPECT_EQ(w->printHeaderLines(), (QStringList{"测试公司", "测试查询", "", early, "客户:C2"}));
    EXPECT_TRUE(msgs().shown().isEmpty());

    // Without the browse right the find stops at the refusal.
    loginAs(QStringLiteral("clerk"));
    // The refusal comes before anything is cleared, so the condition on C2 and its caption are
    // still there after the click.
    refuseRight(QStringLiteral("FrmQTest"), QStringLiteral("RBrow"));
    QTest::mouseClick(w->BtFind, Qt::LeftButton);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有查询权限!")});
    EXPECT_EQ(w->CondCaption, QStringLiteral("客户:C2"));
    EXPECT_FALSE(w->WhereText().isEmpty());
}

TEST_F(QueryBaseTest, ClickingTitlesSortsTheRowsAndMovesTheMark) {
    auto w = open();
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));

    // Column 3 is Quantity. The first click sorts ascending and marks the title; the second
    // reverses both.
    clickTitle(*w, 3);
    EXPECT_EQ(column(*w, "Quantity"), (QStringList{"0.1", "2.5", "4"}));
    EXPECT_EQ(w->DBGridEh1->columnTitle(3), QStringLiteral("数量▲"));
    EXPECT_EQ(w->SortField, QStringLiteral("Quantity"));
    clickTitle(*w, 3);
    EXPECT_EQ(column(*w, "Quantity"), (QStringList{"4", "2.5", "0.1"}));
    EXPECT_EQ(w->DBGridEh1->columnTitle(3), QStringLiteral("数量▼"));

    // Running the statement again keeps the order the titles show.
    ASSERT_TRUE(w->runStatement());
    EXPECT_EQ(column(*w, "Quantity"), (QStringList{"4", "2.5", "0.1"}));

    // The third click goes back to ascending: the clicks alternate between two orders, and none of
    // them returns to the statement's own order.
    clickTitle(*w, 3);
    EXPECT_EQ(w->DBGridEh1->columnTitle(3), QStringLiteral("数量▲"));
    EXPECT_EQ(column(*w, "Quantity"), (QStringList{"0.1", "2.5", "4"}));

    // Another column: the mark moves there.
    clickTitle(*w, 2);
    // The mark on the quantity title is taken off in the same click, so one column at most carries
    // it.
    EXPECT_EQ(titles(*w), (QStringList{"单号", "日期", "客户▲", "数量", "单价", "金额"}));
    EXPECT_EQ(column(*w, "Client"), (QStringList{"C1", "C1", "C2"}));
    // Sorting moves rows, not sums.
    EXPECT_EQ(footerTexts(*w), (QStringList{"合计:", "", "", "6.6", "", "29.60"}));

    // No rows: a click does nothing.
    ASSERT_TRUE(w->openWith(clientIs(QStringLiteral("nobody")), kDecember));
    // SortField keeps Client from the click before: an empty result neither marks a title nor
    // changes the chosen order.
    clickTitle(*w, 0);
    EXPECT_EQ(w->DBGridEh1->columnTitle(0), QStringLiteral("单号"));
    EXPECT_EQ(w->SortField, QStringLiteral("Client"));
}

TEST(TitleSorting, StepsFollowTheMarkAtTheEndOfTheTitle) {
    // Passed by reference and updated by the steps. It carries the last sorted field from one call
    // to the next, which is how the third call can report Qty as the previous field.
    QString sortField;
    // The trailing blank of the title is dropped before the mark is added: "数量 " becomes "数量▲".
    TitleSortStep s = titleSortStep(sortField, QStringLiteral("Qty"), QStringLiteral("数量 "));
    EXPECT_EQ(s.sortText, QStringLiteral("Qty ASC"));
    EXPECT_EQ(s.title, QStringLiteral("数量▲"));
    EXPECT_EQ(s.previousField, QString());
    s = titleSortStep(sortField, QStringLiteral("Qty"), s.title);
    EXPECT_EQ(s.sortText, QStringLiteral("Qty DESC"));
    EXPECT_EQ(s.title, QStringLiteral("数量▼"));
    // The direction comes from the mark at the end of the title given: ▲ leads to DESC, while ▼ or
    // no mark leads to ASC. Here a new field arrives with ▼ and so starts ascending.
    s = titleSortStep(sortField, QStringLiteral("Name"), QStringLiteral("名称▼"));
    EXPECT_EQ(s.previousField, QStringLiteral("Qty"));
    EXPECT_EQ(s.sortText, QStringLiteral("Name ASC"));
    EXPECT_EQ(s.title, QStringLiteral("名称▲"));
    EXPECT_EQ(stripSortMark(QStringLiteral("数量▼ ")), QStringLiteral("数量"));
}

// A query of many rows: the first rows show at once, the rest come in steps
// while the event loop turns (the window paints and can be scrolled), the
// footers sum the rows read, and the window says it is reading until the
// last step. Meanwhile no statement stays open: another connection saves
// and the log folds back whole.
TEST_F(QueryBaseTest, ALongQueryShowsItsFirstRowsAndReadsTheRestWhileTheWindowPaints) {
    constexpr int kRows = 20000;
    // Bill numbers come in pairs, so the statement's order has ties, and a step may end between
    // two equal ones. Reading on from the last bill number alone would lose or repeat a row there.
    // The amounts 1 to 20000 are all different and identify the rows at the end.
    fillRows(kRows, QStringLiteral("i / 2"), QStringLiteral("i"));
    auto w = open();
    // Small steps, so that openWith returns long before the last row.
    w->ADOQueryBill.setStepSizes(200, 20);
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    ASSERT_TRUE(w->ADOQueryBill.isReading());
    const int first = w->ADOQueryBill.recordCount();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, kRows);
    EXPECT_EQ(w->DBGridEh1->view()->model()->rowCount(), first);
    EXPECT_TRUE(w->LbReading->isVisible());
    EXPECT_TRUE(w->LbReading->text().contains(QString::number(first)));
    // Quantity is 1 in each row, so the footer has to equal the rows read so far, not the whole
    // table.
    EXPECT_EQ(w->DBSumList1->sum(QStringLiteral("Quantity")), double(first));

    // Left open after its first step: nothing holds the set.
    {
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(db().fileName()).constData(), &other), SQLITE_OK);
        // No waiting: if a statement of the window still held a lock, the calls below would fail
        // at once with SQLITE_BUSY instead of succeeding after a pause.
        sqlite3_busy_timeout(other, 0);
        // XS000000 belongs to i = 1 alone. The change touches Client, which the sums and counts
        // below do not use.
        EXPECT_EQ(sqlite3_exec(other, "UPDATE QTest SET Client = 'C2' WHERE BillNo = 'XS000000'", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        // -1 is also what SQLite reports when there is no write-ahead log, so the 0 expected below
        // cannot come from an untouched variable or from another journal mode.
        int log = -1, folded = -1;
        // A truncating checkpoint needs all readers to be off the log. On success the log is cut
        // to nothing and its size is reported as 0 frames; an open statement in the window would
        // make it fail.
        EXPECT_EQ(sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &folded), SQLITE_OK);
        EXPECT_EQ(log, 0);
        sqlite3_close(other);
    }

    // The event loop turns between the steps: a timer of 10 ms keeps firing.
    QElapsedTimer clock;
    clock.start();
    // The longest gap between two ticks stands for the longest time the window could not react.
    qint64 last = 0, longest = 0;
    int turns = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
        ++turns;
    });
    tick.start(10);
    int stepsSeen = 0;
    QObject::connect(&w->ADOQueryBill, &SqlDataSet::stepRead, [&] { ++stepsSeen; });
    QEventLoop loop;
    // Connected in time even though openWith has already returned: further steps need the event
    // loop to turn, and nothing turns it before exec().
    QObject::connect(&w->ADOQueryBill, &SqlDataSet::readingFinished, &loop, &QEventLoop::quit);
    loop.exec();
    // Adds the stretch from the last tick to the end, otherwise a long final step would go
    // unmeasured.
    longest = std::max(longest, clock.elapsed() - last);
    EXPECT_GT(stepsSeen, 1);
    EXPECT_GT(turns, 0);
    EXPECT_LE(longest, 500);

    EXPECT_FALSE(w->ADOQueryBill.isReading());
    EXPECT_FALSE(w->LbReading->isVisible());
    EXPECT_EQ(w->ADOQueryBill.recordCount(), kRows);
    EXPECT_EQ(w->DBGridEh1->view()->model()->rowCount(), kRows);
    EXPECT_EQ(w->DBSumList1->sum(QStringLiteral("Quantity")), double(kRows));
    // The amounts are 1 to 20000, so the total is 20000 * 20001 / 2 = 200010000.
    EXPECT_EQ(w->DBSumList1->sum(QStringLiteral("Sums")), double(kRows) * (kRows + 1) / 2);
    // Every row once, in the statement's order.
    QSet<QString> seen;
    for (int r = 0; r < kRows; ++r) seen.insert(w->ADOQueryBill.valueAt(r, QStringLiteral("Sums")).toString());
    // The record count is already known to be 20000. As many different amounts then leave no room
    // for a lost row or one read twice.
    EXPECT_EQ(seen.size(), kRows);
}

// Rows read in steps under an order the user chose by a title click: each
// step's rows are added to the rows shown and to the footer's totals alone
// (no step sorts or counts every row again), the order is made once when
// the last rows have come, and the footers always total exactly the rows
// shown.
TEST_F(QueryBaseTest, StepsUnderAChosenOrderAddTheirRowsAloneAndSortOnceAtTheEnd) {
    constexpr int kRows = 6000;
    // Amounts with cents that binary doubles cannot hold exactly.
    fillRows(kRows, QStringLiteral("i"), QStringLiteral("((i * 7919) % 5000) + 0.1"));
    auto w = open();
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    // The order is chosen before the counted reading starts. The openWith further down keeps it,
    // and that is the case under test.
    w->DBGridEh1TitleClick(5);  // 金额, ascending
    ASSERT_EQ(w->ADOQueryBill.sortKeys().size(), 1);

    w->ADOQueryBill.setStepSizes(100, 5);
    int resets = 0, steps = 0;
    QObject::connect(&w->ADOQueryBill, &DataSet::reset, [&] { ++resets; });
    // Adds up the shown rows from scratch, with the same ColumnTotal and money format as the
    // footer. The texts can then be compared as they are, without a tolerance for the cents.
    auto shownTotal = [&] {
        ColumnTotal t;
        for (int r = 0; r < w->ADOQueryBill.recordCount(); ++r) t.add(w->ADOQueryBill.valueAt(r, QStringLiteral("Sums")));
        return totalText(t, TotalKind::Money);
    };
    // Collected instead of checked on the spot, so that one message at the end lists all footers
    // that were off.
    QStringList wrongFooters;
    QObject::connect(&w->ADOQueryBill, &SqlDataSet::stepRead, [&] {
        ++steps;
        if (footerTexts(*w).value(5) != shownTotal()) wrongFooters << footerTexts(*w).value(5);
    });
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    // Taken right after openWith, so that resets belonging to the start of a statement are left
    // out of the count.
    const int resetsAfterFirstStep = resets;
    QEventLoop loop;
    QObject::connect(&w->ADOQueryBill, &SqlDataSet::readingFinished, &loop, &QEventLoop::quit);
    // If the reading were already over, readingFinished would not come again and the loop would
    // wait for ever.
    if (w->ADOQueryBill.isReading()) loop.exec();

    EXPECT_GT(steps, 3);
    EXPECT_TRUE(wrongFooters.isEmpty()) << wrongFooters.join(QLatin1Char(' ')).toStdString();
    // One reset for the order made at the end, none for the steps between.
    EXPECT_EQ(resets - resetsAfterFirstStep, 1);
    ASSERT_EQ(w->ADOQueryBill.recordCount(), kRows);
    // Equal neighbours are allowed, because some of the amounts occur twice.
    for (int r = 1; r < kRows; ++r)
        ASSERT_LE(w->ADOQueryBill.valueAt(r - 1, QStringLiteral("Sums")).toDouble(),
                  w->ADOQueryBill.valueAt(r, QStringLiteral("Sums")).toDouble())
            << "row " << r;
    EXPECT_EQ(footerTexts(*w).value(5), shownTotal());
    EXPECT_EQ(w->DBSumList1->sum(QStringLiteral("Quantity")), double(kRows));
}

// Resident bytes of this process.
long long residentBytes() {
    // The second number in statm is the resident size in pages, hence the multiplication by the
    // page size. If the file cannot be opened or parsed, the result is 0.
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return (long long)resident * sysconf(_SC_PAGESIZE);
}

// A long detail read in steps and a grouped report staged in steps, both
// closed: their rows, the staged copies and the temporary pages behind
// them, and the pages read go back to the system. The process then holds
// about what it held before (of what the windows took, a tenth at most).
TEST_F(QueryBaseTest, AClosedQueryWindowGivesItsMemoryBack) {
    constexpr int kRows = 300000;
    fillRows(kRows, QStringLiteral("i"), QStringLiteral("i % 1000 + 0.25"));
    // Consecutive row ids spread over 5000 clients with 60 rows each. This fixes the 5000 rows of
    // the grouped report, and leaves C1 with 60 rows for the first round.
    db().execute(QStringLiteral("UPDATE QTest SET Client = 'C' || (rowid % 5000)"));
    // The signal is connected before the state is asked, and the loop is entered just while rows
    // are outstanding; a reading that finished inside openWith would otherwise hang the test.
    const auto readToTheEnd = [](QueryWindow& w) {
        QEventLoop loop;
        QObject::connect(&w.ADOQueryBill, &SqlDataSet::readingFinished, &loop, &QEventLoop::quit);
        if (w.ADOQueryBill.isReading()) loop.exec();
    };
    const auto openBoth = [&](const Condition& c) {
        // Both windows are opened first and the second one's statement is replaced afterwards.
        // That is early enough, since openWith is what runs it.
        QList<QPointer<QueryWindow>> out{open(), open(QStringLiteral("FrmQTest2"))};
        out[1]->SelectText = QStringLiteral("SELECT Client, COUNT(*) AS N, SUM(Sums) AS Sums FROM QTest");
        // The GROUP BY stands in OrderText because it has to follow the condition, which is placed
        // after SelectText.
        out[1]->OrderText = QStringLiteral(" GROUP BY Client ORDER BY Client");
        for (const QPointer<QueryWindow>& w : out) {
            EXPECT_TRUE(w->openWith(c, kDecember));
            readToTheEnd(*w);
            // Lets the window paint its rows, so that what painting takes is part of the measured
            // memory.
            QCoreApplication::processEvents();
        }
        return out;
    };
    // close() just asks for the deletion, and flushDeletes() carries it out. The null pointers
    // prove that the windows are gone; a window still alive would keep its rows and spoil the
    // measurement.
    const auto closeBoth = [&](const QList<QPointer<QueryWindow>>& windows) {
        for (const QPointer<QueryWindow>& w : windows) w->close();
        QCoreApplication::processEvents();
        flushDeletes();
        for (const QPointer<QueryWindow>& w : windows) EXPECT_TRUE(w.isNull());
    };
    // Once over a few rows: what any first window costs (fonts, layouts).
    closeBoth(openBoth(clientIs(QStringLiteral("C1"))));

    // Read after the first round, so that one-time costs are already in the base value and are not
    // taken for memory kept by the windows.
    const long long before = residentBytes();
    const QList<QPointer<QueryWindow>> windows = openBoth(Condition{});
    ASSERT_EQ(windows[0]->ADOQueryBill.recordCount(), kRows);
    ASSERT_EQ(windows[1]->ADOQueryBill.recordCount(), 5000);
    const long long opened = residentBytes();
    closeBoth(windows);
    const long long after = residentBytes();

    // Below 32 MiB the tenth allowed next would be lost in the ordinary noise of the allocator,
    // and the check would say nothing.
    ASSERT_GT(opened - before, 32LL << 20) << "the windows took too little to tell";
    EXPECT_LE(after - before, (opened - before) / 10)
        << "before " << before / 1e6 << " MB, open " << opened / 1e6 << " MB, after " << after / 1e6 << " MB";
    // The temporary database gave its pages back with the copies.
    EXPECT_LT(db().scalar(QStringLiteral("PRAGMA temp.page_count")).toLongLong(), 200);
}

TEST_F(QueryBaseTest, ClosingAWindowWhileItReadsStopsTheReading) {
    // Added to the three rows of SetUp, which makes 5003: enough that the small steps below leave
    // the reading unfinished.
    db().execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                "INSERT INTO QTest SELECT printf('XS%06d', i), '2026-12-02', 'C1', 1, 1, i, NULL FROM n"));
    auto w = open();
    w->ADOQueryBill.setStepSizes(100, 5);
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    ASSERT_TRUE(w->ADOQueryBill.isReading());
    w->close();
    QCoreApplication::processEvents();
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    // One more turn after the deletion: a step still queued for the deleted window would run here.
    QCoreApplication::processEvents();
}

TEST_F(QueryBaseTest, AFailingStatementIsShownAndTheRowsStay) {
    auto w = open();
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    // The statement fails because of the column, so the three rows on show are not replaced. The
    // user gets one message and the window stays open.
    w->SelectText = QStringLiteral("SELECT NoSuchColumn FROM QTest");
    EXPECT_FALSE(w->runStatement());
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown()[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 3);
    EXPECT_TRUE(w->isVisible());
}

// A step that fails (here the table gone for a while; a lock held past the
// busy wait or a dropped folder alike) leaves rows that are not the whole
// result: the window says so instead of that it reads, and print, preview
// and export stop, telling why, rather than present those rows as whole.
// Once the table is back, the rows are read to their end and exported.
TEST_F(QueryBaseTest, AfterAFailedStepTheWindowSaysItsRowsAreNotWholeAndPrintAndExportStop) {
    constexpr int kRows = 5000;
    fillRows(kRows, QStringLiteral("i"), QStringLiteral("i"));
    QTemporaryDir dir;
    QStringList opened;
    // Records the file instead of starting a program for it. The list staying empty shows that
    // nothing was exported.
    setExportedFileOpener([&](const QString& f) { opened << f; });
    auto w = open();
    w->exportName = dir.filePath(QStringLiteral("查询.xlsx"));
    w->ADOQueryBill.setStepSizes(100, 5);
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    ASSERT_TRUE(w->ADOQueryBill.isReading());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db().fileName()).constData(), &other), SQLITE_OK);
    // The rename works from a second connection because no statement stays open between two steps.
    // The next step then finds no table and fails.
    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE QTest RENAME TO QTestAway", nullptr, nullptr, nullptr), SQLITE_OK);
    while (msgs().shown().isEmpty()) QCoreApplication::processEvents();
    // The number of rows before the failure. The label and the later refusals are measured against
    // it.
    const int read = w->ADOQueryBill.recordCount();
    EXPECT_LT(read, kRows);
    // The data set still counts as reading after the failure, as its rows have not come to their
    // end. isReading() therefore means "not complete", not "on its way", and just the label's text
    // tells the two apart.
    EXPECT_TRUE(w->ADOQueryBill.isReading());
    EXPECT_TRUE(w->LbReading->isVisible());
    EXPECT_EQ(w->LbReading->text(), QStringLiteral("读取数据中断: 只读取了 %1 行,数据不完整").arg(read));

    msgs().clear();
    // These commands need the whole result, so they try to read the rest first. With the table
    // away that fails again, and each of the four returns false with one message, which makes the
    // 4 counted below.
    EXPECT_FALSE(w->N7Click());
    EXPECT_FALSE(w->N4Click());
    EXPECT_FALSE(w->N1Click());
    EXPECT_FALSE(w->BtPrintClick());
    EXPECT_FALSE(w->PopupMenu2->isVisible());
    EXPECT_FALSE(QFile::exists(w->exportName));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(msgs().shown().size(), 4);
    for (const auto& m : msgs().shown())
        EXPECT_TRUE(m.text.endsWith(QStringLiteral("\n数据未读取完整,不能打印、预览或导出。"))) << m.text.toStdString();
    EXPECT_TRUE(w->LbReading->isVisible());
    EXPECT_EQ(w->ADOQueryBill.recordCount(), read);

    ASSERT_EQ(sqlite3_exec(other, "ALTER TABLE QTestAway RENAME TO QTest", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    msgs().clear();
    // The same call that was refused above. It now reads the remaining rows itself before it
    // writes the file, with no new openWith.
    EXPECT_TRUE(w->N7Click());
    EXPECT_TRUE(QFile::exists(w->exportName));
    EXPECT_TRUE(msgs().shown().isEmpty());
    EXPECT_FALSE(w->LbReading->isVisible());
    EXPECT_EQ(w->ADOQueryBill.recordCount(), kRows);
}

TEST_F(QueryBaseTest, ClearEmptiesTheCaptionLineAndTheRows) {
    auto w = open();
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    w->BtClearClick();
    // The label goes back to its bare prefix instead of becoming empty.
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期:"));
    // The data set is closed, not just emptied. The grid keeps its columns, so the footer still
    // has its caption and six cells.
    EXPECT_FALSE(w->ADOQueryBill.isActive());
    EXPECT_EQ(w->DBGridEh1->view()->model()->rowCount(), 0);
    EXPECT_EQ(footerTexts(*w), (QStringList{"合计:", "", "", "", "", ""}));
}

TEST_F(QueryBaseTest, PrintAndLayoutMenusOpenOnlyWithTheirRights) {
    loginAs(QStringLiteral("clerk"));
    refuseRight(QStringLiteral("FrmQTest"), QStringLiteral("RPrint"));
    refuseRight(QStringLiteral("FrmQTest"), QStringLiteral("RFace"));
    auto w = open();
    QTest::mouseClick(w->BtPrint, Qt::LeftButton);
    QTest::mouseClick(w->BtInterface, Qt::LeftButton);
    EXPECT_EQ(msgs().texts(), (QStringList{"对不起,你没有打印权限!", "对不起,你没有表格列权限!"}));
    EXPECT_FALSE(w->PopupMenu2->isVisible());
    EXPECT_FALSE(w->PopupMenu1->isVisible());

    // The rights are asked at the click, not when the window opens: the same window opens both
    // menus once another user has logged in.
    loginAs(QStringLiteral("admin"), QStringLiteral("超级用户"));
    msgs().clear();
    QTest::mouseClick(w->BtPrint, Qt::LeftButton);
    EXPECT_TRUE(w->PopupMenu2->isVisible());
    w->PopupMenu2->close();
    QTest::mouseClick(w->BtInterface, Qt::LeftButton);
    EXPECT_TRUE(w->PopupMenu1->isVisible());
    w->PopupMenu1->close();
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(QueryBaseTest, ExportWritesTheGridToASpreadsheetWithThePrintRight) {
    QTemporaryDir dir;
    QStringList opened;
    // Keeps the export from starting a spreadsheet program and notes which file would have been
    // opened.
    setExportedFileOpener([&](const QString& f) { opened << f; });
    auto w = open();
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    w->exportName = dir.filePath(QStringLiteral("查询.xlsx"));

    loginAs(QStringLiteral("clerk"));
    refuseRight(QStringLiteral("FrmQTest"), QStringLiteral("RPrint"));
    // The right is checked before the file is touched, so a refusal leaves no file behind.
    EXPECT_FALSE(w->N7Click());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有打印权限!")});
    EXPECT_FALSE(QFile::exists(w->exportName));

    loginAs(QStringLiteral("admin"), QStringLiteral("超级用户"));
    msgs().clear();
    EXPECT_TRUE(w->BtExcelClick());
    EXPECT_TRUE(QFile::exists(w->exportName));
    EXPECT_EQ(opened, QStringList{w->exportName});
    EXPECT_TRUE(msgs().shown().isEmpty());

    // Cancelling the file choice writes nothing.
    w->exportName.clear();
    EXPECT_FALSE(w->N7Click());
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(QueryBaseTest, TheCalculatorStartsWhenThereIsOneAndIsExplainedWhenNot) {
    // A program that does nothing and ends at once, so the start succeeds and no window is left
    // over.
    const QString trueProgram = QStandardPaths::findExecutable(QStringLiteral("true"));
    ASSERT_FALSE(trueProgram.isEmpty());
    setCalculatorProgram(trueProgram);
    EXPECT_TRUE(startCalculator());
    EXPECT_TRUE(msgs().shown().isEmpty());

    setCalculatorProgram(QStringLiteral("/no/such/folder/calculator"));
    auto w = open();
    w->CaculateClick();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("无法启动计算器程序:/no/such/folder/calculator")});

    // Nothing configured and none on the path.
    setCalculatorProgram(QString());
    // The machine running the test may have a calculator installed. A path made of one empty
    // folder hides it for the length of this one call.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir emptyDir;
    qputenv("PATH", emptyDir.path().toLocal8Bit());
    msgs().clear();
    EXPECT_FALSE(startCalculator());
    // Put back before the checks, because the path belongs to the whole process and later tests
    // search it too.
    qputenv("PATH", path);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("没有找到计算器程序,请先安装计算器。")});
}

TEST_F(QueryBaseTest, TwoQueryWindowsLogAndPrintUnderTheirOwnNames) {
    layout(QStringLiteral("QTest2"), {{"BillNo", "单号", 90, 1, 1}});
    auto first = open(QStringLiteral("FrmQTest"));
    auto second = open(QStringLiteral("FrmQTest2"));
    EXPECT_EQ(first->printHeaderLines().value(1), QStringLiteral("测试查询"));
    EXPECT_EQ(second->printHeaderLines().value(1), QStringLiteral("第二查询"));
    // Hours, minutes and seconds are padded to two digits: 9:05:07 prints as 09:05:07.
    EXPECT_EQ(second->printFooterLine(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7))),
              QStringLiteral("操作员:admin  打印时间:2026-12-14 09:05:07"));
    first->close();
    second->close();
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());

    // The log names the module by its title from SystemModule, not by its code. LogId gives the
    // order of writing: both entries on opening, then both exits in the order of closing.
    QStringList rows;
    for (const Row& r : db().rows(QStringLiteral("SELECT UseCode, ModuleCode, Type FROM SystemLog ORDER BY LogId")))
        rows << r.value(QStringLiteral("UseCode")).toString() + QLatin1Char('/') +
                    r.value(QStringLiteral("ModuleCode")).toString() + QLatin1Char('/') +
                    r.value(QStringLiteral("Type")).toString();
    EXPECT_EQ(rows, (QStringList{"admin/测试查询/进入", "admin/第二查询/进入", "admin/测试查询/退出",
                                 "admin/第二查询/退出"}));
}

TEST_F(QueryBaseTest, TheGridPrintsWithItsHeadingsColumnsSumsAndFooterLine) {
    auto w = open();
    ASSERT_TRUE(w->openWith(clientIs(QStringLiteral("C1")), kDecember));
    const QDateTime at(QDate(2026, 12, 14), QTime(9, 5, 7));
    const QString footerLine = QStringLiteral("操作员:admin  打印时间:2026-12-14 09:05:07");

    const report::PreparedReport r = w->prepareGridReport(at);
    // One page is required before pages[0] is read; an assertion stops the test here instead of
    // letting it read past the list.
    ASSERT_EQ(r.pages.size(), 1);
    const QStringList texts = r.pages[0].texts();
    // The headings come first, in their order (the empty line prints nothing).
    EXPECT_EQ(texts.mid(0, 4), (QStringList{"测试公司", "测试查询", kDecember, "客户:C1"}));
    for (const QString& s : {"单号", "日期", "客户", "数量", "单价", "金额", "JH001", "JH003", "合计:", "2.6", "25.20"})
        EXPECT_TRUE(texts.contains(s)) << s.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("退货数量")));  // hidden in the layout
    EXPECT_FALSE(texts.contains(QStringLiteral("JH002")));
    EXPECT_EQ(texts.last(), footerLine);

    QTemporaryDir dir;
    // The second half follows the same report through a real PDF file and reads its text back, so
    // it also covers the writing and not just the prepared pages.
    const QString pdf = dir.filePath(QStringLiteral("query.pdf"));
    QString error;
    ASSERT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
    const QStringList pages = qvtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    for (const QString& s : {QStringLiteral("测试公司"), QStringLiteral("测试查询"), kDecember, QStringLiteral("客户:C1"),
                             QStringLiteral("合计:"), QStringLiteral("25.2"), footerLine})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();
}

TEST_F(QueryBaseTest, EveryPageOfALongPrintCarriesTheHeadingsAndTheFooterLine) {
    // XS000 to XS089 under client C9, which no row of SetUp uses. The condition on C9 then yields
    // exactly these 90.
    for (int i = 0; i < 90; ++i)
        db().execute(QStringLiteral("INSERT INTO QTest VALUES (:b, '2026-12-20', 'C9', 1, 1, 1, NULL)"),
                     {{QStringLiteral("b"), QStringLiteral("XS%1").arg(i, 3, 10, QLatin1Char('0'))}});
    auto w = open();
    ASSERT_TRUE(w->openWith(clientIs(QStringLiteral("C9")), kDecember));
    const report::PreparedReport r = w->prepareGridReport(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)));
    // With a single page the loop below would prove nothing about repeated headings.
    ASSERT_GE(r.pages.size(), 2);
    int rows = 0;
    for (const auto& page : r.pages) {
        const QStringList texts = page.texts();
        EXPECT_EQ(texts.mid(0, 4), (QStringList{"测试公司", "测试查询", kDecember, "客户:C9"}));
        EXPECT_TRUE(texts.contains(QStringLiteral("单号")));
        EXPECT_EQ(texts.last(), QStringLiteral("操作员:admin  打印时间:2026-12-14 09:05:07"));
        // Counted over all pages: a row lost or printed twice at a page break would change the 90.
        for (const QString& t : texts) rows += t.startsWith(QStringLiteral("XS")) ? 1 : 0;
    }
    EXPECT_EQ(rows, 90);
    EXPECT_TRUE(r.pages.last().texts().contains(QStringLiteral("合计:")));
    // The footer of Quantity: 90 rows with 1 each.
    EXPECT_TRUE(r.pages.last().texts().contains(QStringLiteral("90")));
}

// "报表设计" of a query window keeps what 保存 keeps for the rest of the
// window's life, and says so; the kept design follows the grid (a new
// condition, the time of printing). Left unsaved, nothing is kept.
TEST_F(QueryBaseTest, TheReportDesignSavedPrintsForTheWindowsLife) {
    auto w = open();
    ASSERT_TRUE(w->openWith(clientIs(QStringLiteral("C1")), kDecember));
    const QDateTime at(QDate(2026, 12, 14), QTime(9, 5, 7));
    qvtest::ModalDriver driver;
    // Gives the heading that reads `from` the words `to` in the open designer.
    const auto retitle = [](report::ReportDesignerWindow* d, const QString& from, const QString& to) {
        const report::ReportTemplate& t = d->reportTemplate();
        for (int b = 0; b < t.bands.size(); ++b)
            for (int i = 0; i < t.bands[b].items.size(); ++i)
                if (t.bands[b].items[i].text == from) {
                    d->canvas()->select(b, i);
                    auto* text = d->findChild<QLineEdit*>(QStringLiteral("EditText"));
                    text->setText(to);
                    emit text->editingFinished();
                    return true;
                }
        return false;
    };
    // Null when the dialog that came up is another one; the handlers assert on that first.
    const auto designer = [](QWidget* modal) { return qobject_cast<report::ReportDesignerWindow*>(modal); };
    const auto action = [](QWidget* d, const char* name) { d->findChild<QAction*>(QString::fromLatin1(name))->trigger(); };

    // Left without saving: asked, and the print stays as it was.
    driver.onNextModal([&](QWidget* modal) {
        auto* d = designer(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->windowTitle().contains(QStringLiteral("设计只保留到本查询窗口关闭")));
        EXPECT_TRUE(retitle(d, QStringLiteral("测试查询"), QStringLiteral("十二月进货")));
        // The answer is laid ready first: the question about leaving comes up inside the close
        // action.
        msgs().answerYes();
        action(d, "ActClose");
    });
    w->NSJ->trigger();
    // The checks inside the handler count just if it ran. Without this line a designer that did
    // not open would go unnoticed.
    ASSERT_TRUE(driver.ran());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("数据未存盘，是否退出？")});
    EXPECT_EQ(w->prepareGridReport(at).pages[0].texts().value(1), QStringLiteral("测试查询"));

    // Saved: 退出 asks nothing more, and the print carries the design.
    msgs().clear();
    driver.onNextModal([&](QWidget* modal) {
        auto* d = designer(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(retitle(d, QStringLiteral("测试查询"), QStringLiteral("十二月进货")));
        // Saving clears the modified state, and that is why the close action after it asks
        // nothing.
        action(d, "ActSave");
        EXPECT_FALSE(d->isModified());
        action(d, "ActClose");
        EXPECT_FALSE(d->isVisible());
    });
    w->NSJ->trigger();
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join("|").toStdString();
    QStringList texts = w->prepareGridReport(at).pages[0].texts();
    EXPECT_EQ(texts.mid(0, 4), (QStringList{"测试公司", QStringLiteral("十二月进货"), kDecember, "客户:C1"}));
    EXPECT_EQ(texts.last(), QStringLiteral("操作员:admin  打印时间:2026-12-14 09:05:07"));

    // Another condition: the design stays, the captions, rows and time of
    // printing follow.
    const QString january = QStringLiteral("日期: 从2027-01-01 到 2027-01-31");
    // Client, date caption and, one line on, the day of printing all change, while the title comes
    // from the saved design. This tells the fixed part of the design from the parts filled in at
    // each print.
    ASSERT_TRUE(w->openWith(clientIs(QStringLiteral("C2")), january));
    texts = w->prepareGridReport(at.addDays(1)).pages[0].texts();
    EXPECT_EQ(texts.mid(0, 4), (QStringList{"测试公司", QStringLiteral("十二月进货"), january, "客户:C2"}));
    EXPECT_TRUE(texts.contains("JH002"));
    EXPECT_FALSE(texts.contains("JH001"));
    EXPECT_EQ(texts.last(), QStringLiteral("操作员:admin  打印时间:2026-12-15 09:05:07"));

    // The designer opens on the kept design.
    driver.onNextModal([&](QWidget* modal) {
        auto* d = designer(modal);
        ASSERT_NE(d, nullptr);
        // Searches all bands, so the check does not depend on where the designer puts the title.
        bool kept = false;
        for (const report::ReportBand& b : d->reportTemplate().bands)
            for (const report::ReportItem& it : b.items) kept = kept || it.text == QStringLiteral("十二月进货");
        EXPECT_TRUE(kept);
        action(d, "ActClose");
    });
    w->NSJ->trigger();
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(msgs().texts().isEmpty());

    // Other columns than the design knew: they print as the grid shows
    // them, under the designed headings.
    w->DBGridEh1->view()->setColumnHidden(2, true);
    texts = w->prepareGridReport(at).pages[0].texts();
    EXPECT_EQ(texts.value(1), QStringLiteral("十二月进货"));
    EXPECT_TRUE(texts.contains(QStringLiteral("单号")));
    EXPECT_FALSE(texts.contains(QStringLiteral("客户")));
}

TEST_F(QueryBaseTest, LayoutSaveKeepsTheOrderAndWidthsTheUserLeft) {
    auto w = open();
    QHeaderView* h = w->DBGridEh1->view()->horizontalHeader();
    // Moves the amounts by visual position and leaves the logical order alone. Saving has to write
    // down the visual one.
    h->moveSection(5, 0);  // the amounts first
    w->DBGridEh1->view()->setColumnWidth(3, 150);

    loginAs(QStringLiteral("clerk"));
    refuseRight(QStringLiteral("FrmQTest"), QStringLiteral("RFace"));
    EXPECT_FALSE(w->N2Click());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有表格列权限!")});
    // The refused save has left the stored position of the amounts at 6, although the open grid
    // shows them first.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT TableOrder FROM TableStructure WHERE TableCode = 'QTest' AND ColumnsCode = 'Sums'")).toInt(), 6);

    loginAs(QStringLiteral("admin"), QStringLiteral("超级用户"));
    EXPECT_TRUE(w->N2Click());
    w->close();
    flushDeletes();
    auto again = open();
    // A new window builds its columns from the stored layout, so the order seen here comes from
    // the database and not from the old grid.
    EXPECT_EQ(titles(*again), (QStringList{"金额", "单号", "日期", "客户", "数量", "单价"}));
    // Quantity was column 3 when it was widened. With the amounts in front it is column 4, and its
    // width went with it.
    EXPECT_EQ(again->DBGridEh1->view()->columnWidth(4), 150);
    // The amounts are the first column now, so they carry the caption in place of a sum.
    EXPECT_EQ(footerTexts(*again), (QStringList{"合计:", "", "", "", "", ""}));
}

TEST_F(QueryBaseTest, LayoutControlRebuildsTheColumnsWithTheirSums) {
    auto w = open();
    ASSERT_TRUE(w->openWith(Condition{}, kDecember));
    qvtest::ModalDriver driver;
    // Registered beforehand, as N3Click does not return until the dialog is closed.
    driver.onNextModal([](QWidget* modal) {
        auto* editor = qobject_cast<TFrmSetInterfaceT*>(modal);
        // Another dialog is left untouched; the check of the titles below would then fail.
        if (!editor) return;
        QAbstractItemModel* m = editor->DBGridEh1->model();
        m->setData(m->index(0, 1), Qt::Unchecked, Qt::CheckStateRole);  // 单号 off
        // Confirms the dialog, and with that the changed layout is taken over by the open window.
        editor->BitBtn1->click();
    });
    EXPECT_TRUE(w->N3Click());
    EXPECT_TRUE(driver.ran());
    // No openWith was called after the change: the columns are rebuilt over the rows already read,
    // and the footers are filled from them.
    EXPECT_EQ(titles(*w), (QStringList{"日期", "客户", "数量", "单价", "金额"}));
    // The sums stay under their columns and "合计:" moves to the new first one.
    EXPECT_EQ(footerTexts(*w), (QStringList{"合计:", "", "6.6", "", "29.60"}));
}
