// The transfer, stock-count, cost-adjustment, other receipt and issue and
// borrowing queries: their conditions on fixture rows, their windows through
// the menu and the query button, and where their rows lead.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "documents/bill_base_window.h"
#include "foundation/common.h"
#include "golden_csv.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/goods_selector_ui.h"
#include "queries/conditions/radio_group_widget.h"
#include "queries/conditions/stock_doc_cond_dialog.h"
#include "queries/conditions/stock_doc_condition.h"
#include "queries/movements/stock_detail_window.h"
#include "query_fixture.h"
#include "stock_doc_rows.h"
#include "shell/footer_sums_grid_widget.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

// Checks the stock document queries at two levels over one set of bills. The condition tests turn
// a StockDocInput into a Condition and read the matching lines straight from a view, with no
// window involved. The window tests derive from this fixture, open the main window over the same
// rows and drive the real dialogs, arming a modal handler before the command that raises each
// dialog. They then check captions, order and footers, and follow rows into documents or from the
// borrowing summary into its detail. The expected lists rest on the dates, types and codes
// inserted here, so changing a row can shift several tests.
class StockQueriesTest : public qvtest::QueryFixture {
protected:
    // The base SetUp has to run first, because the rows go into the database that db() hands out
    // afterwards. Each bill number repeats its bill's date: DB24030200001 is dated 2024-03-02,
    // which is why the expected lists can call it DB02.
    void SetUp() override {
        QueryFixture::SetUp();
        Database& d = db();
        // Transfers.
        d.execute("INSERT INTO GoodsMove (BillNo, Dates, OriginalNo, Clerk) VALUES "
                  "('DB24030200001', '2024-03-02', '', 'E01'), ('DB24030500001', '2024-03-05', 'YS-9', 'E02'), "
                  "('DB24031600001', '2024-03-16', '', 'E01')");
        d.execute("INSERT INTO DetailGsM (BillNo, ItemIndex, GoodsId, StorageNo1, StorageNo2, Quantity, Price, Sums) VALUES "
                  "('DB24030200001', 1, 'G001', 'W01', 'W02', 2, 100, 200), "
                  "('DB24030200001', 2, 'G003', 'W02', 'W01', 5, 3, 15), "
                  "('DB24030500001', 1, 'G002', 'W01', 'W02', 1, 50, 50), "
                  "('DB24031600001', 1, 'G001', 'W01', 'W02', 1, 100, 100)");
        // A stock count and a cost adjustment.
        d.execute("INSERT INTO GoodsCheck (BillNo, Dates, Clerk) VALUES ('PD24030300001', '2024-03-03', 'E01')");
        // Quantity is the counted figure less the book figure, Quantity2 - Quantity1: 8 - 10 = -2
        // and 21 - 20 = 1. Sums follows with its sign, -2 x 100 = -200. The columns have to agree,
        // as the view is read as it stands.
        d.execute("INSERT INTO DetailGsC (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Quantity1, Quantity2, Price, "
                  "Sums) VALUES ('PD24030300001', 1, 'G001', 'W01', -2, 10, 8, 100, -200), "
                  "('PD24030300001', 2, 'G003', 'W02', 1, 20, 21, 3, 3)");
        d.execute("INSERT INTO GoodsChgPrice (BillNo, Dates, Clerk) VALUES ('TJ24030400001', '2024-03-04', 'E02')");
        // Sums holds the change in value and not the new value: (55 - 50) x 3 = 15.
        d.execute("INSERT INTO DetailChgPrice (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price1, Price, Sums) "
                  "VALUES ('TJ24030400001', 1, 'G002', 'W02', 3, 50, 55, 15)");
        // Other issues and receipts.
        d.execute("INSERT INTO GoodsOtherOut (BillNo, Dates, TypeOut, Department, Clerk, OriginalNo) VALUES "
                  "('QC24030600001', '2024-03-06', '报损', '销售一部', 'E01', 'PS-1'), "
                  "('QC24030700001', '2024-03-07', '自定', '销售二部', 'E02', '')");
        // The second bill has two lines, so a condition met by its master row alone, such as type
        // or clerk, must bring back both QC07/1 and QC07/2.
        d.execute("INSERT INTO DetailOtherOut (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                  "('QC24030600001', 1, 'G001', 'W01', 1, 100, 100), ('QC24030700001', 1, 'G003', 'W02', 2, 3, 6), "
                  "('QC24030700001', 2, 'G005', 'W02', 1, 8, 8)");
        d.execute("INSERT INTO GoodsOtherIn (BillNo, Dates, TypeIn, Department, Clerk) VALUES "
                  "('QJ24030600001', '2024-03-06', '报溢', '生产部', 'E01')");
        d.execute("INSERT INTO DetailOtherIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                  "('QJ24030600001', 1, 'G002', 'W01', 1, 50, 50)");
        // Borrowing.
        d.execute("INSERT INTO GoodsBorrIn (BillNo, Dates, TypeIn, Department) VALUES "
                  "('JR24030800001', '2024-03-08', '借入', '东方贸易公司')");
        d.execute("INSERT INTO DetailBorrIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                  "('JR24030800001', 1, 'G001', 'W01', 3, 90, 270)");
        // Both bills carry the prefix JC but differ in type and in counterparty. A filter on the
        // number JC finds the two of them, while the type 借出 or the text 东方 finds only the first.
        d.execute("INSERT INTO GoodsBorrOut (BillNo, Dates, TypeOut, Department) VALUES "
                  "('JC24030900001', '2024-03-09', '借出', '东方商行'), ('JC24031000001', '2024-03-10', '借入还出', '西城公司')");
        d.execute("INSERT INTO DetailBorrOut (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                  "('JC24030900001', 1, 'G001', 'W01', 1, 90, 90), ('JC24031000001', 1, 'G003', 'W02', 4, 3, 12)");
    }

    // Gives each caller its own input by value. With nothing further filled in, it selects by the
    // date range alone, so a test changes just the field it is about.
    StockDocInput march() const { return qvtest::marchInput(); }
    QStringList rows(const char* view, const Condition& c) { return qvtest::docLines(db(), view, c); }
};

// --- conditions --------------------------------------------------------------------

TEST_F(StockQueriesTest, EmptyDialogsGiveTheDateRange) {
    EXPECT_EQ(rows("QueryMove", moveCondition(march())), (QStringList{"DB02/1", "DB02/2", "DB05/1"}));
    EXPECT_EQ(rows("QueryCheck", stockDocCondition(march())), (QStringList{"PD03/1", "PD03/2"}));
    EXPECT_EQ(rows("QueryChgPrice", stockDocCondition(march())), QStringList{"TJ04/1"});
    // The flag chooses the direction: true builds the condition for issues, false the one for
    // receipts. It has to fit the view named beside it.
    EXPECT_EQ(rows("QueryOtherOut", otherStockCondition(march(), true)),
              (QStringList{"QC06/1", "QC07/1", "QC07/2"}));
    EXPECT_EQ(rows("QueryOtherIn", otherStockCondition(march(), false)), QStringList{"QJ06/1"});
    // Lines from the two borrowing tables arrive in one list by date: the 8th, 9th and 10th.
    // Sorted by number, the JC bills would stand before JR08.
    EXPECT_EQ(rows("QueryBorrInOut", borrowCondition(march())), (QStringList{"JR08/1", "JC09/1", "JC10/1"}));
    // A date range is no condition in the caption's sense; the caption stays empty until some
    // other field is filled.
    for (const Condition& c : {moveCondition(march()), stockDocCondition(march()), otherStockCondition(march(), true),
                               borrowCondition(march())})
        EXPECT_TRUE(c.caption.isEmpty());
}

// Runs a table of single conditions against the views. Where possible, a case is chosen so that a
// looser or stricter match would give another list: 销售 must find nothing although 销售一部 contains
// it, while 东方 must find both counterparties that contain it.
TEST_F(StockQueriesTest, FieldsSelectTheirRows) {
    // The make function receives an input holding only the date range, fills in the fields under
    // test and returns the finished condition. It may change the input freely, since each case
    // gets its own.
    struct Case {
        const char* name;
        const char* view;
        std::function<Condition(StockDocInput&)> make;
        QStringList expected;
    };
    // These wrappers give the builders one common shape, with the direction flag of the issue
    // query already set. The table's lambdas capture them by reference, so they have to outlive
    // the table.
    const auto move = [](StockDocInput& in) { return moveCondition(in); };
    const auto stock = [](StockDocInput& in) { return stockDocCondition(in); };
    const auto out = [](StockDocInput& in) { return otherStockCondition(in, true); };
    const auto borrow = [](StockDocInput& in) { return borrowCondition(in); };
    const QList<Case> cases{
        // A code typed under "按编码": codes containing it and equal bar codes.
        {"goods code typed", "QueryMove", [&](auto& in) { in.goods = {"002", ""}; return move(in); }, {"DB05/1"}},
        {"bar code typed", "QueryMove", [&](auto& in) { in.goods = {"6902003", ""}; return move(in); }, {"DB02/2"}},
        {"goods name", "QueryMove",
         [&](auto& in) {
             // The goods text is read according to goodsBy: the same edit that matched codes and
             // bar codes above is now compared with the goods name. 平板 leads to G002, whose only
             // transfer line is DB05/1.
             in.goods = {"平板", ""};
             in.goodsBy = GoodsChoice::Name;
             return move(in);
         },
         {"DB05/1"}},
        // A goods held, then "按类别": its code as the category prefix.
        {"held goods as category", "QueryMove",
         [&](auto& in) {
             // The pair is the shown text and the held code. Here the code 01 decides and not the
             // text G001: G001 and G002 fall under the category, while the G003 line DB02/2 drops
             // out.
             in.goods = {"G001", "01"};
             in.goodsBy = GoodsChoice::Category;
             return move(in);
         },
         {"DB02/1", "DB05/1"}},
        {"bill or original number", "QueryMove", [&](auto& in) { in.billNo = "YS-"; return move(in); }, {"DB05/1"}},
        {"both transfer warehouses", "QueryMove",
         [&](auto& in) {
             // Both warehouses must fit the same line in their own roles. DB02/2 also touches W01
             // and W02, but in the opposite direction, so it is left out.
             in.storageOut = {"一号仓", "W01"};
             in.storageIn = {"二号仓", "W02"};
             return move(in);
         },
         {"DB02/1", "DB05/1"}},
        // Typed into a transfer warehouse: the name only.
        {"transfer warehouse code typed", "QueryMove", [&](auto& in) { in.storageOut = {"W02", ""}; return move(in); }, {}},
        {"transfer warehouse name typed", "QueryMove",
         [&](auto& in) { in.storageOut = {"二号仓", ""}; return move(in); }, {"DB02/2"}},
        // The single warehouse: code or name typed.
        {"warehouse code typed", "QueryCheck", [&](auto& in) { in.storage = {"w02", ""}; return stock(in); }, {"PD03/2"}},
        {"warehouse name typed", "QueryCheck", [&](auto& in) { in.storage = {"一号仓", ""}; return stock(in); },
         {"PD03/1"}},
        {"model", "QueryCheck", [&](auto& in) { in.model = "B-"; return stock(in); }, {"PD03/2"}},
        // A type outside the list goes in unchanged and matches exactly.
        {"typed type", "QueryOtherOut", [&](auto& in) { in.type = QStringLiteral("自定"); return out(in); },
         {"QC07/1", "QC07/2"}},
        {"part of a type", "QueryOtherOut", [&](auto& in) { in.type = QStringLiteral("报"); return out(in); }, {}},
        {"department exact", "QueryOtherOut", [&](auto& in) { in.department = QStringLiteral("销售一部"); return out(in); },
         {"QC06/1"}},
        {"department partly", "QueryOtherOut", [&](auto& in) { in.department = QStringLiteral("销售"); return out(in); },
         {}},
        // A clerk picked (E01) then overtyped with another name: typed code,
        // picked code or typed name.
        {"clerk overtyped", "QueryOtherOut",
         [&](auto& in) {
             // The text and the held code disagree on purpose. E01 brings in QC06/1, whereas the
             // QC07 lines belong to E02 and can only come in through the typed name. A match on
             // the code alone would lose them.
             in.clerk = {QStringLiteral("李四"), "E01"};
             return out(in);
         },
         {"QC06/1", "QC07/1", "QC07/2"}},
        {"clerk code typed", "QueryOtherOut", [&](auto& in) { in.clerk = {"E02", ""}; return out(in); },
         {"QC07/1", "QC07/2"}},
        {"counterparty contained", "QueryBorrInOut",
         [&](auto& in) { in.counterParty = QStringLiteral("东方"); return borrow(in); }, {"JR08/1", "JC09/1"}},
        {"borrowing type exact", "QueryBorrInOut", [&](auto& in) { in.type = QStringLiteral("借出"); return borrow(in); },
         {"JC09/1"}},
        {"borrowing bill number only", "QueryBorrInOut", [&](auto& in) { in.billNo = "JC"; return borrow(in); },
         {"JC09/1", "JC10/1"}},
        // Typed % and _ match themselves.
        {"percent typed", "QueryBorrInOut", [&](auto& in) { in.counterParty = "%"; return borrow(in); }, {}},
    };
    // The input is built anew on every pass, so a field set by one case cannot narrow the next.
    // The trace puts the case name into a failure message, as the loop would otherwise not show
    // which entry failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StockDocInput in = march();
        EXPECT_EQ(rows(c.view, c.make(in)), c.expected);
    }
}

// Compares the captions character by character, blanks included. The same input is filled further
// from step to step, so each builder is also shown to leave out fields that are not part of its
// own caption.
TEST_F(StockQueriesTest, CaptionsToTheLetter) {
    StockDocInput in = march();
    in.billNo = "D";
    in.goods = {"G001", "G001"};
    in.storageOut = {"一号仓", "W01"};
    in.storageIn = {"二号仓", "W02"};
    // The model narrows the rows but is not named in the captions: it is set here and none of the
    // expected texts contains it.
    in.model = "M";
    EXPECT_EQ(moveCondition(in).caption, QStringLiteral("单号:D  商品:G001  调出仓:一号仓  调入仓:二号仓"));
    // The two transfer warehouses are still set. The caption for counts and cost adjustments must
    // take only this single warehouse and pass over them.
    in.storage = {"一号仓", "W01"};
    EXPECT_EQ(stockDocCondition(in).caption, QStringLiteral("单号:D  商品:G001  仓库:一号仓"));
    in.type = QStringLiteral("报损");
    in.department = QStringLiteral("销售一部");
    in.clerk = {QStringLiteral("张三"), "E01"};
    // The spacing is uneven and has to stay so: three blanks after the number, one after the goods
    // and after the warehouse, none between type and department, two before the clerk. The
    // direction flag only swaps 出库类型 for 入库类型.
    EXPECT_EQ(otherStockCondition(in, true).caption,
              QStringLiteral("单号:D   商品:G001 仓库:一号仓 出库类型:报损部门:销售一部  经办人:张三"));
    EXPECT_EQ(otherStockCondition(in, false).caption,
              QStringLiteral("单号:D   商品:G001 仓库:一号仓 入库类型:报损部门:销售一部  经办人:张三"));
    // By now number, goods, type and counterparty are all filled, and the borrowing caption must
    // still come out empty.
    in.counterParty = "x";
    EXPECT_TRUE(borrowCondition(in).caption.isEmpty());
}

// Covers what the edits do with a held code when the choice or the text changes. This matters
// because the code, and not only the visible text, goes into the condition.
TEST_F(StockQueriesTest, GoodsSelectorEmptiesOnCodeOrNameAndKeepsForCategory) {
    TFrmStockCondDlt dlg;
    dlg.EditGoods->setPicked("G001", "G001");
    // Button 2 stands for the category and button 1 for the name. Switching to the category must
    // leave the picked code G001 in place, whereas switching to the name below has to empty both
    // text and code.
    dlg.Goods->Rg->button(2)->click();
    EXPECT_EQ(dlg.Goods->choice(), GoodsChoice::Category);
    EXPECT_EQ(dlg.EditGoods->value().code, "G001");
    dlg.Goods->Rg->button(1)->click();
    EXPECT_TRUE(dlg.EditGoods->text().isEmpty());
    EXPECT_TRUE(dlg.EditGoods->Hint().isEmpty());
    // Typing drops a held code; the clerk edit of the other dialogs keeps it.
    dlg.EditStorage->setPicked(QStringLiteral("一号仓"), "W01");
    // Real key events are sent here, because the rule concerns a user's typing and a text set by
    // code need not behave the same.
    QTest::keyClicks(dlg.EditStorage, "x");
    EXPECT_TRUE(dlg.EditStorage->Hint().isEmpty());
    TFrmOtherOutCondDlt other;
    other.EditClerk->setPicked(QStringLiteral("张三"), "E01");
    // Replaces the name while E01 stays held. This is how the input in the "clerk overtyped" case
    // comes about: the text 李四 together with the code of 张三.
    other.EditClerk->clear();
    other.EditClerk->insert(QStringLiteral("李四"));
    EXPECT_EQ(other.EditClerk->value().code, "E01");
    EXPECT_TRUE(other.EditType->currentText().isEmpty());
    // The list offers six entries, yet the edit starts blank, so an untouched dialog adds no type
    // condition.
    EXPECT_EQ(other.EditType->count(), 6);
}

// --- windows -----------------------------------------------------------------------

class StockQueryWindowsTest : public StockQueriesTest {
protected:
    // The bills are written before the main window opens, so every window opened from it finds
    // them in the database.
    void SetUp() override {
        StockQueriesTest::SetUp();
        openMain();
    }

    // Holds the handler for the next modal dialog. It must be armed before the action that opens
    // the dialog, since a modal dialog keeps the calling code waiting until it is closed.
    qvtest::ModalDriver driver;

    // Runs a menu command and confirms its dialog after `fill`.
    void runMenu(const char* id, std::function<void(TFrmBaseDateCond&)> fill = {}) {
        driver.onNextModal([fill](QWidget* w) {
            // A dialog of another kind is left alone and not confirmed. The start date is set
            // before fill runs, so a test may still override it; the end date is not touched here
            // and stays as the dialog offers it.
            auto* dlg = qobject_cast<TFrmBaseDateCond*>(w);
            if (!dlg) return;
            dlg->DateFrom->setDate(QDate(2024, 3, 1));
            if (fill) fill(*dlg);
            dlg->BtConfirm->click();
        });
        main_->menuAction(QString::fromLatin1(id))->trigger();
    }
    // The query button, the dialog confirmed after `fill`.
    void requery(TMDIBaseQuery* w, std::function<void(TFrmBaseDateCond&)> fill = {}) {
        // Works like the menu route, but starts from a window that is already open. The handler
        // captures fill by value, so it owns the function when the dialog appears.
        driver.onNextModal([fill](QWidget* d) {
            auto* dlg = qobject_cast<TFrmBaseDateCond*>(d);
            if (!dlg) return;
            dlg->DateFrom->setDate(QDate(2024, 3, 1));
            if (fill) fill(*dlg);
            dlg->BtConfirm->click();
        });
        w->BtFind->click();
    }

    // Gives full bill numbers with the line, such as QC24030700001/1, unlike the shortened labels
    // of the condition tests.
    static QStringList billColumn(const TMDIBaseQuery* w) { return qvtest::billLines(*w); }
};

// Runs each menu command with nothing but the start date filled in and compares the whole result
// with a stored table. Windows are looked up by class name, so the table needs no compile-time
// type per window.
TEST_F(StockQueryWindowsTest, EachWindowFromItsMenuHoldsItsGoldenRows) {
    struct Case {
        const char* item;
        const char* windowClass;
        const char* csv;
    };
    const Case cases[] = {
        {"NQryMoveGoods", "TFrmMoveGoods", "stock_move.csv"},
        {"N36", "TFrmCheckGoods", "stock_check.csv"},
        {"NQryChgPriceGoods", "TFrmChgPriceGoods", "stock_chgprice.csv"},
        {"NQryOtherOutGoods", "TFrmOtherOutGoods", "stock_other_out.csv"},
        {"NQryOtherInGoods", "TFrmOtherInGoods", "stock_other_in.csv"},
        {"NQryBorrInOut", "TFrmBorrInOutDlt", "borrow_detail.csv"},
        {"NQryBorrInOutZ", "TFrmBorrInOutZ", "borrow_summary.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        runMenu(c.item);
        auto* w = qobject_cast<TMDIBaseQuery*>(main_->findMdiChild(QString::fromLatin1(c.windowClass)));
        ASSERT_TRUE(w);
        // The 15 March comes from the dialog's own default, as runMenu sets only the start. It
        // keeps the transfer of the 16th out of the range.
        EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));
        EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, QString::fromLatin1(c.csv)));
    }
}

TEST_F(StockQueryWindowsTest, CountedQuantitiesAreSummedInTheFooter) {
    runMenu("N36");
    auto* w = window<TFrmCheckGoods>();
    ASSERT_TRUE(w);
    QStringList summed;
    // Collects the fields whose footer cell is a sum, so the checks below do not depend on the
    // position of the columns.
    for (const FooterCell& c : w->DBGridEh1->footerCells())
        if (c.kind == FooterKind::Sum) summed << c.field;
    EXPECT_TRUE(summed.contains("Quantity1"));
    EXPECT_TRUE(summed.contains("Quantity2"));
    // Book quantities 10 + 20 = 30 and counted quantities 8 + 21 = 29, over both lines of
    // PD24030300001.
    EXPECT_DOUBLE_EQ(w->DBSumList1->sum("Quantity1"), 30);
    EXPECT_DOUBLE_EQ(w->DBSumList1->sum("Quantity2"), 29);
}

TEST_F(StockQueryWindowsTest, MenuAndQueryButtonOrderAndCaption) {
    // The menu orders by date, bill and line; the transfer's query button by
    // date only (lines of one day keep the order the database gives).
    runMenu("NQryMoveGoods", [](TFrmBaseDateCond& d) {
        // The cast is unchecked, so a fill function must only be used with the command that opens
        // exactly this dialog.
        static_cast<TFrmMoveCondDlt&>(d).EditBillNo->setText("DB");
    });
    auto* move = window<TFrmMoveGoods>();
    ASSERT_TRUE(move);
    // The two blanks that separate conditions also follow the last one, so the comparison has to
    // keep them.
    EXPECT_EQ(move->CondCaption, QStringLiteral("单号:DB  "));
    EXPECT_TRUE(move->OrderText.contains("Itemindex"));
    requery(move);
    EXPECT_EQ(move->OrderText.trimmed(), "order by dates");
    // The three lines between 1 and 15 March; the different order must not change which rows are
    // found.
    EXPECT_EQ(move->ADOQueryBill.recordCount(), 3);

    // The other issue keeps date, bill and line on its query button, and
    // then prints no condition line.
    runMenu("NQryOtherOutGoods", [](TFrmBaseDateCond& d) {
        static_cast<TFrmOtherOutCondDlt&>(d).EditType->setEditText(QStringLiteral("自定"));
    });
    auto* out = window<TFrmOtherOutGoods>();
    ASSERT_TRUE(out);
    // The caption opens with a blank, because this builder puts one in front of the type even when
    // nothing precedes it.
    EXPECT_EQ(out->CondCaption, QStringLiteral(" 出库类型:自定"));
    EXPECT_EQ(out->printHeaderLines().last(), QStringLiteral(" 出库类型:自定"));
    // The same type is entered again so that the condition is certainly in force. The rows below
    // show that it still filters, although the caption is gone.
    requery(out, [](TFrmBaseDateCond& d) {
        static_cast<TFrmOtherOutCondDlt&>(d).EditType->setEditText(QStringLiteral("自定"));
    });
    EXPECT_EQ(billColumn(out), (QStringList{"QC24030700001/1", "QC24030700001/2"}));
    EXPECT_TRUE(out->CondCaption.isEmpty());
    EXPECT_TRUE(out->OrderText.contains("Itemindex"));
    EXPECT_FALSE(out->printHeaderLines().contains(QStringLiteral(" 出库类型:自定")));

    // Borrowing never carries a caption.
    runMenu("NQryBorrInOut", [](TFrmBaseDateCond& d) {
        static_cast<TFrmBorrInOutCondDlt&>(d).EditDept->setText(QStringLiteral("东方"));
    });
    auto* borrow = window<TFrmBorrInOutDlt>();
    ASSERT_TRUE(borrow);
    EXPECT_TRUE(borrow->CondCaption.isEmpty());
    // 东方 is part of the counterparty of JR24030800001 and JC24030900001; the bill of the 10th
    // belongs to 西城公司.
    EXPECT_EQ(borrow->ADOQueryBill.recordCount(), 2);
}

TEST_F(StockQueryWindowsTest, EachRouteKeepsItsOrder) {
    // The menu orders by date, bill and line; the query button by date
    // alone, except the other receipt and issue (date, bill and line on
    // both); borrowing by date on both.
    struct Case {
        const char* item;
        const char* windowClass;
        const char* menuOrder;
        const char* buttonOrder;
    };
    const Case cases[] = {
        {"NQryMoveGoods", "TFrmMoveGoods", "order by dates,billno,itemindex", "order by dates"},
        {"N36", "TFrmCheckGoods", "order by dates,billno,itemindex", "order by dates"},
        {"NQryChgPriceGoods", "TFrmChgPriceGoods", "order by dates,billno,itemindex", "order by dates"},
        {"NQryOtherOutGoods", "TFrmOtherOutGoods", "order by dates,billno,itemindex", "order by dates,billno,itemindex"},
        {"NQryOtherInGoods", "TFrmOtherInGoods", "order by dates,billno,itemindex", "order by dates,billno,itemindex"},
        {"NQryBorrInOut", "TFrmBorrInOutDlt", "order by dates", "order by dates"},
    };
    // Reduces an ORDER BY text to its letters and commas, so "order by Dates, BillNo" and "ORDER
    // BY dates,billno" compare equal. Only the columns and their sequence count.
    const auto squeezed = [](const QString& order) { return order.simplified().remove(' ').toLower(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        runMenu(c.item);
        auto* w = qobject_cast<TMDIBaseQuery*>(main_->findMdiChild(QString::fromLatin1(c.windowClass)));
        ASSERT_TRUE(w);
        EXPECT_EQ(squeezed(w->OrderText), squeezed(QString::fromLatin1(c.menuOrder)));
        // The count is taken before the query button runs, as the same data set is filled again.
        // Equal conditions must give equally many rows on both routes.
        const int menuRows = w->ADOQueryBill.recordCount();
        requery(w);
        EXPECT_EQ(squeezed(w->OrderText), squeezed(QString::fromLatin1(c.buttonOrder)));
        EXPECT_EQ(w->ADOQueryBill.recordCount(), menuRows);
    }

    // The other receipt prints its condition line after the menu, and none
    // after the query button.
    const auto typed = [](TFrmBaseDateCond& d) {
        // Shared by both routes, so the only difference between the two printouts is the way the
        // query was started.
        static_cast<TFrmOtherInCondDlt&>(d).EditType->setEditText(QStringLiteral("报溢"));
    };
    runMenu("NQryOtherInGoods", typed);
    auto* in = window<TFrmOtherInGoods>();
    ASSERT_TRUE(in);
    EXPECT_EQ(in->printHeaderLines().last(), QStringLiteral(" 入库类型:报溢"));
    requery(in, typed);
    EXPECT_EQ(in->ADOQueryBill.recordCount(), 1);
    EXPECT_FALSE(in->printHeaderLines().contains(QStringLiteral(" 入库类型:报溢")));
}

TEST_F(StockQueryWindowsTest, RowsOpenTheirDocuments) {
    // Borrowing rows by the prefix, with regard to case.
    const QList<std::pair<QString, QString>> prefixes{{"JR24030800001", "TFrmBillBorrIn"},
                                                      {"JC24030900001", "TFrmBillBorrOut"},
                                                      {"jr24030800001", ""},
                                                      {"ZC24030800001", ""},
                                                      {"", ""}};
    // The prefix decides the document's window. Lower case, another prefix or an empty number
    // gives an empty name, meaning that there is no document to open.
    for (const auto& [no, window] : prefixes) EXPECT_EQ(TFrmBorrInOutDlt::documentWindowOf(no), window) << no.toStdString();

    // Each detail window's document, opened read-only in its own window:
    // the document's module and master table, the row's bill shown.
    struct Case {
        const char* item;
        const char* windowClass;
        const char* document;
        const char* module;
        const char* masterTable;
        const char* billNo;
    };
    // No row is selected by the test, so billNo names the bill on which the window stands after
    // loading: the earliest one. For borrowing that is the JR bill of the 8th, hence the
    // borrowed-in document.
    const Case cases[] = {
        {"NQryMoveGoods", "TFrmMoveGoods", "TFrmBillMove", "FrmBillMove", "GoodsMove", "DB24030200001"},
        {"N36", "TFrmCheckGoods", "TFrmBillCheck", "FrmBillCheck", "GoodsCheck", "PD24030300001"},
        {"NQryChgPriceGoods", "TFrmChgPriceGoods", "TFrmBillChgPrice", "FrmBillChgPrice", "GoodsChgPrice",
         "TJ24030400001"},
        {"NQryOtherOutGoods", "TFrmOtherOutGoods", "TFrmBillOtherOut", "FrmBillOtherOut", "GoodsOtherOut",
         "QC24030600001"},
        {"NQryOtherInGoods", "TFrmOtherInGoods", "TFrmBillOtherIn", "FrmBillOtherIn", "GoodsOtherIn", "QJ24030600001"},
        {"NQryBorrInOut", "TFrmBorrInOutDlt", "TFrmBillBorrIn", "FrmBillBorrIn", "GoodsBorrIn", "JR24030800001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        runMenu(c.item);
        auto* w = qobject_cast<TQryBillDetail*>(main_->findMdiChild(QString::fromLatin1(c.windowClass)));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->BtLook->text(), QStringLiteral("查看单据(&L)"));
        ASSERT_TRUE(w->BtLook->isEnabled());
        // The handler is called directly, as its return value tells whether a document was opened.
        // On failure the messages collected so far explain why.
        ASSERT_TRUE(w->BtLookClick()) << msgs().texts().join("|").toStdString();
        auto* doc = qobject_cast<TMDIBaseBill*>(main_->findMdiChild(QString::fromLatin1(c.document)));
        ASSERT_TRUE(doc);
        // The object name carries the module name and is compared without regard to case, while
        // the table and the bill number must match exactly.
        EXPECT_EQ(doc->objectName().compare(QString::fromLatin1(c.module), Qt::CaseInsensitive), 0)
            << doc->objectName().toStdString();
        EXPECT_EQ(doc->MasterTable(), QString::fromLatin1(c.masterTable));
        EXPECT_EQ(doc->EditNo->text(), QString::fromLatin1(c.billNo));
        EXPECT_EQ(doc->EditState, DocState::Browse);
    }
    // A lent-out row opens the lent-out window.
    runMenu("NQryBorrInOut", [](TFrmBaseDateCond& d) {
        // This part of a number fits JC24030900001 but not JC24031000001, so a single row is left
        // and no selection is needed.
        static_cast<TFrmBorrInOutCondDlt&>(d).EditBillNo->setText("JC240309");
    });
    ASSERT_TRUE(window<TFrmBorrInOutDlt>()->BtLookClick()) << msgs().texts().join("|").toStdString();
    auto* lent = qobject_cast<TMDIBaseBill*>(main_->findMdiChild(QStringLiteral("TFrmBillBorrOut")));
    ASSERT_TRUE(lent);
    EXPECT_EQ(lent->EditNo->text(), QStringLiteral("JC24030900001"));
    // The browse right of the document's module is checked.
    refuseRight("frmBillBorrOut", "RBrow");
    runMenu("NQryBorrInOut", [](TFrmBaseDateCond& d) {
        static_cast<TFrmBorrInOutCondDlt&>(d).EditBillNo->setText("JC240309");
    });
    // Earlier messages are dropped, so that any text found afterwards comes from the refused
    // opening.
    msgs().clear();
    EXPECT_FALSE(window<TFrmBorrInOutDlt>()->BtLookClick());
    EXPECT_FALSE(msgs().texts().isEmpty());
}

// Follows a summary row into the detail and checks that goods and dates go along.
TEST_F(StockQueryWindowsTest, SummaryDrillListsThatGoodsWithTheSameConditions) {
    runMenu("NQryBorrInOutZ", [](TFrmBaseDateCond& d) {
        // Ending on the 9th leaves out the G003 bill of the 10th. Only G001 remains, so the
        // summary has one row and the drill needs no selection.
        static_cast<TFrmBorrInOutCondDlt&>(d).DateTo->setDate(QDate(2024, 3, 9));
    });
    auto* z = window<TFrmBorrInOutZ>();
    ASSERT_TRUE(z);
    ASSERT_EQ(z->ADOQueryBill.recordCount(), 1);
    EXPECT_EQ(z->BtLook->text(), QStringLiteral("查看明细(&L)"));
    ASSERT_TRUE(z->DBGridEh1DblClick());
    auto* d = window<TFrmBorrInOutDlt>();
    ASSERT_TRUE(d);
    // Both G001 lines appear, the borrowed-in and the lent-out one, which the summary had combined
    // into its single row.
    EXPECT_EQ(billColumn(d), (QStringList{"JR24030800001/1", "JC24030900001/1"}));
    EXPECT_EQ(d->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-09"));
}

}  // namespace
