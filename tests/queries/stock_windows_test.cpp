// The stock ledger and the period stock summary windows through the main
// window: conditions, pickers, clearing, drill-downs and the cost repair.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "documents/bill_base_window.h"
#include "golden_csv.h"
#include "masterdata/picker_base_dialog.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/stock/ledger_drill.h"
#include "queries/stock/stock_ledger_window.h"
#include "queries/stock/stock_total_window.h"
#include "stock_fixture.h"

using namespace qv;

namespace {

// Drives the stock ledger and the period summary as a user would, over the fixture's sample stock.
// SetUp adds categories and a real receipt, then opens the main window on 31 March 2024. The
// ledger tests check how goods and warehouse are picked, typed, refused and cleared, what a row
// opens and what the cost repair writes. The summary tests check its filters and its reading in
// steps, then pass goods, warehouse and dates on to the ledger window. The edits keep a visible
// text and a held code side by side, and many checks turn on which of the two counts.
class StockWindowsTest : public qvtest::StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        ledgerSample();
        // Puts G1 and G3 into one category and leaves G2 out, so the category cases of the summary
        // can be told from those without a category.
        db().execute("UPDATE Goods SET SortCode = '01' WHERE Id IN ('G1', 'G3')");
        // Gives the ledger's receipt a document that can be opened. The line below holds 5 x 6 =
        // 30, the same 5 for 30 that the repair test works with.
        db().execute("INSERT INTO GoodsIn (BillNo, Dates, Supplier, Operator) VALUES ('JH24030500001', '2024-03-05', "
                     "'', 'admin')");
        db().execute("INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                     "('JH24030500001', 1, 'G1', 'W1', 5, 6, 30)");
        // The day sets the default period: both windows come up with 1 to 31 March 2024, as the
        // tests below check.
        openMainOn(QDate(2024, 3, 31));
        // Messages are answered with Ok unless a test says otherwise, so a refusal does not leave
        // a test waiting for a user.
        msgs().setFallback(Messages::Button::Ok);
    }

    // Clicks a picker button and confirms its first row.
    void pickFirst(QToolButton* button) {
        // Confirms at once without choosing, which takes the row the picker stands on when it
        // opens.
        driver.onNextModal([](QWidget* w) { qobject_cast<TFrmFindCode*>(w)->BtConfirm->click(); });
        button->click();
        // A fatal check inside a helper only leaves the helper. The calling test goes on, and its
        // own checks on text and code fail next.
        ASSERT_TRUE(driver.ran());
    }
    qvtest::ModalDriver driver;
};

// Ties each bill prefix to the window its document opens in, without opening any window.
TEST_F(StockWindowsTest, LedgerDrillOpensTheFourteenKindsOnly) {
    struct Case {
        const char* billNo;
        const char* window;
    };
    for (const Case& c : {Case{"PD1", "TFrmBillCheck"}, Case{"TJ1", "TFrmBillChgPrice"}, Case{"JH1", "TFrmBillIn"},
                          Case{"JT1", "TFrmBillInT"}, Case{"DB1", "TFrmBillMove"}, Case{"QJ1", "TFrmBillOtherIn"},
                          Case{"QC1", "TFrmBillOtherOut"}, Case{"XS1", "TFrmBillOut"}, Case{"XT1", "TFrmBillOutT"},
                          Case{"LC1", "TFrmBillMatOut"}, Case{"LR1", "TFrmBillMatIn"}, Case{"CR1", "TFrmBillProdIn"},
                          Case{"JC1", "TFrmBillBorrOut"}, Case{"JR1", "TFrmBillBorrIn"}}) {
        const BillKind* k = ledgerDrillKind(QString::fromLatin1(c.billNo));
        // Fatal on purpose, since the next line reads through the pointer.
        ASSERT_NE(k, nullptr) << c.billNo;
        EXPECT_EQ(k->windowClass, QString::fromLatin1(c.window));
    }
    // Other prefixes, an empty number and the text of the opening balance give null, so a caller
    // has to test the result before using it.
    for (const char* none : {"ZC1", "XD1", "", "期初结存"}) EXPECT_EQ(ledgerDrillKind(QString::fromUtf8(none)), nullptr);
}

TEST_F(StockWindowsTest, LedgerFromItsOwnConditions) {
    // The command opens the window without a dialog. Its data set stays closed until the query
    // button is used, and only the dates are filled in beforehand.
    main_->menuAction("NQryStockDlt")->trigger();
    TFrmStockDlt* w = window<TFrmStockDlt>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(w->DateTo->date(), QDate(2024, 3, 31));
    EXPECT_FALSE(w->ADOQueryBill.isActive());

    msgs().clear();
    // The goods is required. Without it the query stops with this message instead of listing every
    // goods.
    w->BitBtn1->click();
    EXPECT_EQ(msgs().texts(), QStringList{"请选择商品!"});

    // A pick shows the name in the edit and keeps the code in its hint: 螺丝 with G1. The query
    // works with the code.
    pickFirst(w->SpeedButton2);
    EXPECT_EQ(w->EditGoods->text(), QStringLiteral("螺丝"));
    EXPECT_EQ(w->EditGoods->Hint(), QStringLiteral("G1"));
    pickFirst(w->SpeedButton3);
    EXPECT_EQ(w->EditStorage->Hint(), QStringLiteral("W1"));
    w->BitBtn1->click();
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "ledger_g1_w1.csv"));
    // The first three header lines are skipped, because only the date line and the condition line
    // depend on this query.
    EXPECT_EQ(w->printHeaderLines().mid(3), (QStringList{"日期: 从2024-03-01 到 2024-03-31", "商品:螺丝 仓库:一号仓"}));
    EXPECT_TRUE(w->DBGridEh1->footerText(0).isEmpty());
    // The ledger's grid has no footer row at all.
    const QWidget* footer = w->DBGridEh1->findChild<QWidget*>(QStringLiteral("FooterRow"));
    ASSERT_NE(footer, nullptr);
    // Asks whether the footer would be visible if the window were shown, so the result does not
    // depend on the window being on screen.
    EXPECT_FALSE(footer->isVisibleTo(w));

    // A title, opening or closing row opens nothing; the receipt opens read-only.
    selectRow(w, 0);
    EXPECT_FALSE(w->BtLookClick());
    // Row 2 is the receipt. It follows the title in row 0 and the opening balance in row 1.
    selectRow(w, 2);
    ASSERT_TRUE(w->BtLookClick());
    auto* receipt = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillIn"));
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->EditNo->text(), QStringLiteral("JH24030500001"));
    // A disabled edit button shows that the document was opened for reading only.
    EXPECT_FALSE(receipt->BtEdit->isEnabled());

    // Clearing empties texts and rows and keeps the picked codes.
    w->BtClear->click();
    EXPECT_TRUE(w->EditGoods->text().isEmpty());
    EXPECT_EQ(w->EditGoods->Hint(), QStringLiteral("G1"));
    EXPECT_EQ(w->EditStorage->Hint(), QStringLiteral("W1"));
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 0);
}

// Typed texts are resolved to codes when the query runs. Each case ends either with the ledger of
// G1 in W1 or with one message and no rows.
TEST_F(StockWindowsTest, LedgerTakesATypedGoodsAndWarehouseOrRefusesThemWithTheirText) {
    main_->menuAction("NQryStockDlt")->trigger();
    TFrmStockDlt* w = window<TFrmStockDlt>();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* goods;
        const char* storage;
        const char* refusal;  // empty: the ledger of G1 in W1 is shown
    };
    const Case cases[] = {
        {"G1", "W1", ""},
        {"ｇ１ ", "　ｗ１", ""},  // full width, blanks, lower case: the picker's codes
        {"螺丝", "一号仓", ""},    // the one goods and warehouse of that name
        {"G9", "W1", "没有编码或名称为\"G9\"的商品!"},
        {"G1", "W9", "没有编码或名称为\"W9\"的仓库!"},
        {"G1", "号仓", "有多个仓库与\"号仓\"相符,请用按钮选择!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods + std::string(" ") + c.storage);
        // Clearing alone would keep the codes of the previous case, so the held codes are emptied
        // first. BtClearClick then removes the old rows; otherwise a refused query could still
        // show those of the case before.
        w->EditGoods->setPicked(QString(), QString());
        w->EditStorage->setPicked(QString(), QString());
        w->BtClearClick();
        w->EditGoods->setText(QString::fromUtf8(c.goods));
        w->EditStorage->setText(QString::fromUtf8(c.storage));
        msgs().clear();
        w->BitBtn1->click();
        // The first character decides: an empty refusal means that the case has to succeed.
        if (*c.refusal) {
            EXPECT_EQ(msgs().texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(w->ADOQueryBill.recordCount(), 0);
            continue;
        }
        EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('\n').toStdString();
        // The edit must hold the code as the goods table writes it, even where the typed text was
        // full width or lower case.
        EXPECT_EQ(w->EditGoods->Hint(), QStringLiteral("G1"));
        EXPECT_EQ(w->EditStorage->Hint(), QStringLiteral("W1"));
        EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "ledger_g1_w1.csv"));
    }
    // A pick typed over keeps the typed text's goods, as a pick would.
    pickFirst(w->SpeedButton2);
    // G1 is still held from the pick, but the new text names G3, and the text has to win. The
    // warehouse is left empty, which the query accepts without a message.
    w->EditGoods->setText(QStringLiteral("垫片"));
    w->EditStorage->clear();
    msgs().clear();
    w->BitBtn1->click();
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('\n').toStdString();
    EXPECT_EQ(w->EditGoods->Hint(), QStringLiteral("G3"));
}

TEST_F(StockWindowsTest, RepairButtonRepairsAndShowsTheLedgerAgain) {
    main_->menuAction("NQryStockDlt")->trigger();
    TFrmStockDlt* w = window<TFrmStockDlt>();
    ASSERT_NE(w, nullptr);
    w->EditGoods->setPicked("螺丝", "G1");
    w->EditStorage->setPicked("一号仓", "W1");
    msgs().clear();
    // The repair takes goods and warehouse from the edits and then fills the ledger itself, so no
    // query click is needed before the rows are read.
    ASSERT_TRUE(w->SbtXfCostClick());
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('\n').toStdString();
    // 10 for 50 and 5 for 30: 5.33 a piece; the issue of 8 costs 42.64.
    ASSERT_EQ(w->ADOQueryBill.recordCount(), 5);
    // The cost price is rounded before it is used: 80 / 15 gives 5.33, and 8 x 5.33 = 42.64. What
    // remains is 80 - 42.64 = 37.36 for 7 pieces.
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(3, "OutSum").toDouble(), 42.64);
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(3, "StkSum").toDouble(), 37.36);
    EXPECT_TRUE(stockHolds());
}

// A goods new to a warehouse, its cost price given in the cost-price
// dialog and nothing moved yet: the repair keeps the row as it stands.
TEST_F(StockWindowsTest, RepairKeepsTheStockRowOfAPairWithoutMoves) {
    // The price 7.25 stands in this row and nowhere in a movement, so a repair that rebuilt the
    // row from movements alone would lose it.
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, CostPrice, Quantity, CostSum) "
                 "VALUES ('G2', 'W2', 7.25, 0, 0)");
    main_->menuAction("NQryStockDlt")->trigger();
    TFrmStockDlt* w = window<TFrmStockDlt>();
    ASSERT_NE(w, nullptr);
    w->EditGoods->setPicked("螺母", "G2");
    w->EditStorage->setPicked("二号仓", "W2");
    msgs().clear();
    ASSERT_TRUE(w->SbtXfCostClick());
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('\n').toStdString();
    // Read back from the database, because the check concerns the stored row and not what the
    // window shows.
    const Row row = stock("G2", "W2");
    EXPECT_DOUBLE_EQ(row.value("CostPrice").toDouble(), 7.25);
    EXPECT_EQ(row.value("Quantity").toDouble(), 0);
    EXPECT_EQ(row.value("CostSum").toDouble(), 0);
}

TEST_F(StockWindowsTest, SummaryFromTheMenuHidesGoodsWithoutQuantity) {
    main_->menuAction("NQryStockTotal")->trigger();
    TFrmStockTotal* w = window<TFrmStockTotal>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(w->DateTo->date(), QDate(2024, 3, 31));
    EXPECT_FALSE(w->ChkSelect->isChecked());
    // The menu command loads the rows directly. Goods without quantity are hidden on this first
    // reading although the box is unticked, which is why the click on the query button below lists
    // more.
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "stock_total_menu.csv"));
    const int firstSum = w->DBGridEh1->columnOfField("FirstSum");
    EXPECT_EQ(w->DBGridEh1->footerText(firstSum), QStringLiteral("75.00"));
    EXPECT_TRUE(w->DBGridEh1->footerText(w->DBGridEh1->columnOfField("GoodsName")).isEmpty());
    EXPECT_EQ(w->DBGridEh1->columnTitle(firstSum), QStringLiteral("期初|金额"));

    // The query with the box unticked lists every goods.
    w->BitBtn1->click();
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 3);
}

// The summary reads the ledger in steps from the event loop: the window
// stands without rows and says it is reading until the last step, then
// shows the rows and their footers.
TEST_F(StockWindowsTest, SummaryReadsTheLedgerInStepsWhileTheWindowSaysItIsReading) {
    main_->menuAction("NQryStockTotal")->trigger();
    TFrmStockTotal* w = window<TFrmStockTotal>();
    ASSERT_NE(w, nullptr);
    // The smallest steps are set, so that the reading is still under way when the click returns
    // and the state in between can be seen.
    w->ADOQueryBill.setStepSizes(1, 1);
    w->BitBtn1->click();
    // Fatal, because the loop below ends only with readingFinished. If the reading were already
    // over, the signal would have passed and the test would wait for ever.
    ASSERT_TRUE(w->ADOQueryBill.isReading());
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 0);
    EXPECT_TRUE(w->LbReading->isVisible());
    EXPECT_TRUE(w->LbReading->text().startsWith(QStringLiteral("正在读取数据... 已读取 ")));
    QEventLoop loop;
    // Connected before the event loop runs. The steps are driven by that loop, so the signal
    // cannot come before the connection is made.
    QObject::connect(&w->ADOQueryBill, &SqlDataSet::readingFinished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_FALSE(w->LbReading->isVisible());
    ASSERT_EQ(w->ADOQueryBill.recordCount(), 3);
    double firstSum = 0;
    for (int r = 0; r < 3; ++r) firstSum += w->ADOQueryBill.valueAt(r, "FirstSum").toDouble();
    // Makes sure that the footer comparison is not met by an empty total on both sides.
    EXPECT_GT(firstSum, 0);
    EXPECT_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnOfField("FirstSum")), QString::number(firstSum, 'f', 2));
}

// The warehouse W1 is chosen once and stays in force for every case in the table; only goods,
// category and the zero option vary.
TEST_F(StockWindowsTest, SummaryConditionsFilterTheRows) {
    main_->menuAction("NQryStockTotal")->trigger();
    TFrmStockTotal* w = window<TFrmStockTotal>();
    ASSERT_NE(w, nullptr);
    w->EditStorage->setPicked("一号仓", "W1");
    w->BitBtn1->click();
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "stock_total_w1.csv"));
    EXPECT_EQ(w->CondCaption, QStringLiteral(" 仓库:一号仓"));

    struct Case {
        const char* name;
        std::function<void()> set;
        QStringList goods;
    };
    // In W1 the zero option leaves G1 and G2, and category 01 holds G1 and G3. Both together leave
    // only G1, so G3 is the goods without quantity here.
    const QList<Case> cases{
        {"zero option", [&] { w->ChkSelect->setChecked(true); }, {"G1", "G2"}},
        // A name typed without a pick finds the goods by its name.
        {"goods by name and not zero",
         [&] {
             w->EditGoods->setText("螺丝");
             w->ChkSelect->setChecked(true);
         },
         {"G1"}},
        {"category with the zero option",
         [&] {
             w->Radio2->click();
             w->EditGoods->setPicked("电子", "01");
             w->ChkSelect->setChecked(true);
         },
         {"G1"}},
        {"category without the zero option",
         [&] {
             w->Radio2->click();
             w->EditGoods->setPicked("电子", "01");
         },
         {"G1", "G3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the choice and the box back before each case. The goods edit is not emptied here,
        // so the case that enters no goods has to come first.
        w->Radio1->click();
        w->ChkSelect->setChecked(false);
        c.set();
        w->BitBtn1->click();
        QStringList got;
        for (int r = 0; r < w->ADOQueryBill.recordCount(); ++r) got << w->ADOQueryBill.valueAt(r, "GoodsId").toString();
        EXPECT_EQ(got, c.goods);
    }

    // Clearing keeps the warehouse code: a typed warehouse still means W1.
    w->BtClear->click();
    EXPECT_TRUE(w->EditStorage->text().isEmpty());
    EXPECT_EQ(w->EditStorage->Hint(), QStringLiteral("W1"));
    // Clearing closes the data set and leaves the dates alone. The closed state matters below:
    // after a refusal it shows that no query was run.
    EXPECT_FALSE(w->ADOQueryBill.isActive());
    EXPECT_EQ(w->DateFrom->date(), QDate(2024, 3, 1));
    // A typed text that names no warehouse is refused with its text, not
    // taken for the code held from before.
    w->EditStorage->setText("x");
    msgs().clear();
    w->BitBtn1->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("没有编码或名称为\"x\"的仓库!")});
    EXPECT_FALSE(w->ADOQueryBill.isActive());
    // The code is accepted in lower case and gives the same rows as the picked W1 at the start.
    w->EditStorage->setText("w1");
    w->BitBtn1->click();
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "stock_total_w1.csv"));
}

TEST_F(StockWindowsTest, SummaryOpensTheLedgerWithItsPresentDates) {
    main_->menuAction("NQryStockTotal")->trigger();
    TFrmStockTotal* w = window<TFrmStockTotal>();
    ASSERT_NE(w, nullptr);
    w->EditStorage->setPicked("一号仓", "W1");
    w->BitBtn1->click();
    // The date is changed after the query and the summary is not read again. The ledger must take
    // the 6th from the edit, not the 1st for which the rows were read.
    w->DateFrom->setDate(QDate(2024, 3, 6));
    selectRow(w, 0);
    ASSERT_TRUE(w->BtLookClick());
    TFrmStockDlt* ledger = window<TFrmStockDlt>();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->DateFrom->date(), QDate(2024, 3, 6));
    EXPECT_EQ(ledger->EditGoods->Hint(), QStringLiteral("G1"));
    EXPECT_EQ(ledger->EditStorage->Hint(), QStringLiteral("W1"));
    EXPECT_EQ(ledger->CondCaption, QStringLiteral("商品:螺丝 仓库:一号仓"));
    EXPECT_EQ(ledger->DateCaption, QStringLiteral("日期: 从2024-03-06 到 2024-03-31"));
    // Opening on the 6th in W1: 7 for 36; no movement after it in March.
    ASSERT_EQ(ledger->ADOQueryBill.recordCount(), 3);
    // The 7 pieces are 10 and 5 received less 8 issued. Their sum of 36 is the one before a
    // repair; the repair test arrives at 37.36 for the same pieces.
    EXPECT_DOUBLE_EQ(ledger->ADOQueryBill.valueAt(1, "StkQty").toDouble(), 7);
    EXPECT_DOUBLE_EQ(ledger->ADOQueryBill.valueAt(1, "StkSum").toDouble(), 36);

    // The right is checked at each opening. A ledger window that is already open does not let the
    // second drill through.
    refuseRight("FrmStockDlt", "RBrow");
    msgs().clear();
    EXPECT_FALSE(w->BtLookClick());
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
}

}  // namespace
