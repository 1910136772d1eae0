// The stock distribution cross table: the spread of each goods' stock over
// the warehouses, its goods condition, and the window with its two-level
// titles, its query button and its ledger drill-down.
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "components/memtable/mem_table.h"
#include "foundation/data_modules.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/goods_selector_ui.h"
#include "queries/conditions/radio_group_widget.h"
#include "queries/conditions/stock_fb_cond_dialog.h"
#include "queries/stock/stock_distribution.h"
#include "queries/stock/stock_distribution_window.h"
#include "queries/stock/stock_ledger_window.h"
#include "shell/footer_sums_grid_widget.h"
#include "shell/main_window.h"
#include "stock_fixture.h"

using namespace qv;

namespace {

class StockDistributionTest : public qvtest::StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        db().execute("INSERT INTO Storage (Id, Name) VALUES ('W3', '三号仓')");
        db().execute("UPDATE Goods SET SortCode = '01' WHERE Id = 'G1'");
        db().execute("UPDATE Goods SET SortCode = '0201' WHERE Id = 'G2'");
        // G1 in the first and third warehouses (the third after a March issue).
        opening("G1", "W1", 2, 20);
        opening("G1", "W3", 4, 44);
        ledger("2024-03-10", "XS24031000001", 1, "销售出仓", "G1", "W3", 0, 0, 1, 11);
        // G2 in the second warehouse and in one that is gone.
        opening("G2", "W2", 1, 10);
        opening("G2", "W9", 4, 40);
        // G3 without a category, none left.
        opening("G3", "W1", 0, 0);
    }

    // "goods: qty/sum per warehouse; total" of each line.
    static QStringList lines(const StockDistribution& d) {
        QStringList out;
        for (const StockDistribution::Line& l : d.lines) {
            QStringList cells;
            for (int i = 0; i < d.columns.size(); ++i) cells << QStringLiteral("%1/%2").arg(l.qty[i]).arg(l.sum[i]);
            out << l.goodsId + ": " + cells.join(' ') + QStringLiteral("; %1/%2").arg(l.totalQty).arg(l.totalSum);
        }
        return out;
    }
    StockDistribution build(const Condition& c = {}) {
        return StockDistribution::build(db(), StockDistribution::columnsOf(db()), c);
    }
};

TEST_F(StockDistributionTest, StockSpreadsOverTheWarehousesWithTotals) {
    const StockDistribution d = build();
    EXPECT_EQ(d.columns, (QStringList{"一号仓", "二号仓", "三号仓"}));
    // A warehouse without stock shows 0; a stock row of a warehouse that is
    // gone counts in the totals alone; a goods with nothing left is listed.
    EXPECT_EQ(lines(d), (QStringList{"G1: 2/20 0/0 3/33; 5/53", "G2: 0/0 1/10 0/0; 5/50", "G3: 0/0 0/0 0/0; 0/0"}));
    const StockDistribution::Line& g1 = d.lines.first();
    EXPECT_EQ(g1.goodsName, QStringLiteral("螺丝"));
    EXPECT_EQ(g1.model, "M6");
    EXPECT_EQ(g1.standard, "20mm");

    // A warehouse renamed after the columns were read: its stock moves to
    // the totals alone.
    const QStringList columns = StockDistribution::columnsOf(db());
    db().execute("UPDATE Storage SET Name = '二号库' WHERE Id = 'W2'");
    EXPECT_EQ(lines(StockDistribution::build(db(), columns, {})).at(1), "G2: 0/0 0/0 0/0; 5/50");
    // Two warehouses of one name share one pair of columns.
    db().execute("UPDATE Storage SET Name = '一号仓' WHERE Id = 'W3'");
    const StockDistribution shared = build();
    EXPECT_EQ(shared.columns, (QStringList{"一号仓", "二号库"}));
    EXPECT_EQ(lines(shared).first(), "G1: 5/53 0/0; 5/53");
}

TEST_F(StockDistributionTest, StockRowsMeetTheirGoodsByCodeWithoutRegardToCase) {
    // G1's code written in small letters on one stock row, and a warehouse's
    // on another; a stock code whose goods is gone; a goods with no stock
    // row at all.
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum) VALUES ('g1', 'W2', 7, 70)");
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum) VALUES ('G2', 'w3', 2, 22)");
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum) VALUES ('G25', 'W1', 1, 5)");
    db().execute("INSERT INTO Goods (Id, Name) VALUES ('G4', 'none')");
    const StockDistribution d = build();
    EXPECT_EQ(lines(d), (QStringList{"G1: 2/20 7/70 3/33; 12/123", "G2: 0/0 1/10 2/22; 7/72",
                                     "G25: 1/5 0/0 0/0; 1/5", "G3: 0/0 0/0 0/0; 0/0"}));
    EXPECT_EQ(d.lines[0].goodsName, QStringLiteral("螺丝"));
    EXPECT_EQ(d.lines[1].goodsName, QStringLiteral("螺母"));
    EXPECT_TRUE(d.lines[2].goodsName.isEmpty());
    EXPECT_EQ(d.lines[3].goodsName, QStringLiteral("垫片"));
    // A condition over a stock row's own column picks those rows alone.
    Condition inFirst;
    inFirst.addClause(QStringLiteral("StorageName = %1").arg(inFirst.bind(QStringLiteral("一号仓"))));
    EXPECT_EQ(lines(build(inFirst)), (QStringList{"G1: 2/20 0/0 0/0; 2/20", "G25: 1/5 0/0 0/0; 1/5",
                                                  "G3: 0/0 0/0 0/0; 0/0"}));

    // The memory table takes the lines field by field, in the window's order.
    TWzMemTable t;
    StockDistribution::defineTable(t, d.columns);
    StockDistribution::buildTable(db(), t, d.columns, {});
    EXPECT_EQ(t.fieldNames(), (QStringList{"GoodsId", "GoodsName", "Model", "Standard", "Unit", "Storage1Qty",
                                           "Storage1Sum", "Storage2Qty", "Storage2Sum", "Storage3Qty", "Storage3Sum",
                                           "hjQty", "hjSum"}));
    ASSERT_EQ(t.recordCount(), 4);
    EXPECT_EQ(t.recNo(), 1);
    QStringList first;
    for (int f = 0; f < t.fieldCount(); ++f) first << t.valueAt(0, f).toString();
    EXPECT_EQ(first.join('|'), QStringLiteral("G1|螺丝|M6|20mm|个|2|20|7|70|3|33|12|123"));
    // A second fill replaces the records.
    StockDistribution::buildTable(db(), t, d.columns, inFirst);
    EXPECT_EQ(t.recordCount(), 3);
}

TEST_F(StockDistributionTest, GoodsConditionSelectsItsGoods) {
    struct Case {
        const char* name;
        CodeText goods;
        bool byCategory;
        QStringList expected;
    };
    const QList<Case> cases{
        {"nothing", {}, false, {"G1", "G2", "G3"}},
        {"picked goods", {QStringLiteral("螺母"), "G2"}, false, {"G2"}},
        {"whole code typed", {"g1", ""}, false, {"G1"}},
        {"part of a code typed", {"G", ""}, false, {}},
        {"name contained", {QStringLiteral("螺"), ""}, false, {"G1", "G2"}},
        {"percent matches itself", {"%", ""}, false, {}},
        {"category picked", {QStringLiteral("五金"), "02"}, true, {"G2"}},
        // A category typed without a pick: every goods that has one.
        {"category typed", {QStringLiteral("五金"), ""}, true, {"G1", "G2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Condition cond = stockDistributionCondition(c.goods, c.byCategory);
        EXPECT_TRUE(cond.caption.isEmpty());
        QStringList ids;
        for (const StockDistribution::Line& l : build(cond).lines) ids << l.goodsId;
        EXPECT_EQ(ids, c.expected);
    }
}

class StockDistributionWindowTest : public StockDistributionTest {
protected:
    void SetUp() override {
        StockDistributionTest::SetUp();
        openMainOn(QDate(2024, 3, 31));
    }

    qvtest::ModalDriver driver;

    TFrmStockfb* window() { return qobject_cast<TFrmStockfb*>(main_->findMdiChild("TFrmStockfb")); }
    // The menu item, its dialog confirmed after `fill` (or cancelled).
    void runMenu(std::function<void(TFrmStockfbCond&)> fill, bool confirm = true) {
        driver.onNextModal([fill, confirm](QWidget* w) {
            auto* d = qobject_cast<TFrmStockfbCond*>(w);
            if (!d) return;
            if (fill) fill(*d);
            (confirm ? d->BtConfirm : d->BtCancel)->click();
        });
        main_->menuAction("NQryStockfb")->trigger();
    }
    QStringList goods() {
        QStringList out;
        TFrmStockfb* w = window();
        for (int r = 0; r < w->TblMain.recordCount(); ++r) out << w->TblMain.valueAt(r, "GoodsId").toString();
        return out;
    }
};

TEST_F(StockDistributionWindowTest, MenuBuildsTheCrossTableUnderTwoLevelTitles) {
    runMenu([](TFrmStockfbCond& d) {
        d.Goods->Rg->button(1)->click();
        d.EditGoods->setText(QStringLiteral("五"));  // typed: every categorised goods
    });
    TFrmStockfb* w = window();
    ASSERT_TRUE(w);
    EXPECT_EQ(goods(), (QStringList{"G1", "G2"}));
    EXPECT_TRUE(w->CondCaption.isEmpty());
    EXPECT_TRUE(w->LbCaption->text().isEmpty());

    QStringList titles;
    QStringList summed;
    const QList<FooterCell> footer = w->DBGridEh1->footerCells();
    for (int c = 0; c < w->Columns.size(); ++c) {
        titles << w->Columns[c].title;
        if (footer.value(c).kind == FooterKind::Sum) summed << footer[c].field;
    }
    EXPECT_EQ(titles, (QStringList{"商品信息|编码", "商品信息|名称", "商品信息|型号", "商品信息|规格", "商品信息|单位",
                                   "一号仓|数量", "一号仓|金额", "二号仓|数量", "二号仓|金额", "三号仓|数量",
                                   "三号仓|金额", "合计|数量", "合计|金额"}));
    EXPECT_EQ(summed, (QStringList{"Storage1Qty", "Storage1Sum", "Storage2Qty", "Storage2Sum", "Storage3Qty",
                                   "Storage3Sum", "hjQty", "hjSum"}));
    EXPECT_DOUBLE_EQ(w->TblMain.valueAt(0, "Storage3Sum").toDouble(), 33);
    EXPECT_DOUBLE_EQ(w->TblMain.valueAt(1, "Storage1Qty").toDouble(), 0);
    EXPECT_DOUBLE_EQ(w->DBSumList1->sum("hjSum"), 103);

    // A title click does not reorder.
    w->DBGridEh1TitleClick(1);
    EXPECT_EQ(goods(), (QStringList{"G1", "G2"}));

    // Cancelled from the menu: nothing changes.
    runMenu({}, false);
    EXPECT_EQ(goods(), (QStringList{"G1", "G2"}));
    // The query button confirmed on one goods, then cancelled: every goods.
    driver.onNextModal([](QWidget* d) {
        auto* dlg = qobject_cast<TFrmStockfbCond*>(d);
        dlg->EditGoods->setPicked(QStringLiteral("垫片"), "G3");
        dlg->BtConfirm->click();
    });
    w->BtFind->click();
    EXPECT_EQ(goods(), QStringList{"G3"});
    driver.onNextModal([](QWidget* d) { qobject_cast<TFrmStockfbCond*>(d)->BtCancel->click(); });
    w->BtFind->click();
    EXPECT_EQ(goods(), (QStringList{"G1", "G2", "G3"}));
}

TEST_F(StockDistributionWindowTest, RowOpensTheLedgerOverAllWarehouses) {
    // The ledger was used on the first warehouse before.
    main_->menuAction("NQryStockDlt")->trigger();
    auto* ledger = qobject_cast<TFrmStockDlt*>(main_->findMdiChild("TFrmStockDlt"));
    ASSERT_TRUE(ledger);
    ledger->EditStorage->setPicked(QStringLiteral("一号仓"), "W1");

    runMenu({});
    TFrmStockfb* w = window();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->BtLook->text(), QStringLiteral("查看明细(&L)"));
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(0, 0));
    ASSERT_EQ(w->BtLookClick(), ledger);
    EXPECT_EQ(ledger->DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(ledger->DateTo->date(), QDate(2024, 3, 31));
    EXPECT_EQ(ledger->EditGoods->Hint(), "G1");
    EXPECT_EQ(ledger->EditStorage->text(), QStringLiteral("一号仓"));
    // The issue from the third warehouse is among its rows.
    QStringList bills;
    for (int r = 0; r < ledger->ADOQueryBill.recordCount(); ++r) bills << ledger->ADOQueryBill.valueAt(r, "BillNo").toString();
    EXPECT_TRUE(bills.contains("XS24031000001")) << bills.join('|').toStdString();

    refuseRight("FrmStockDlt", "RBrow");
    msgs().clear();
    EXPECT_EQ(w->BtLookClick(), nullptr);
    EXPECT_FALSE(msgs().texts().isEmpty());
}

}  // namespace
