// The start-up alert's three lists, its adjustment lines, printing texts and
// sorting; the blank stock-count sheet as a PDF.
#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "components/report/report_engine.h"
#include "components/report/report_fixture.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/template_file.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "queries/alert/main_alert_window.h"
#include "queries/alert/stock_alert.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/radio_group_widget.h"
#include "queries/stock/count_sheet.h"
#include "queries/stock/print_goods_dialog.h"
#include "stock_fixture.h"

using namespace qv;

namespace {

// Runs the stock alert's queries and its window against four hand-made stock rows, then prints the
// count sheet from the same rows. The list tests build SQL through alertStatement() and
// alertCondition() and compare rows directly, while the window tests reach the lists through the
// menu, the list buttons and the find button. All expected figures follow from the rows that
// SetUp() writes, so changing one quantity, limit or price there shifts results in several tests.
// The count sheet tests follow stock data through report preparation into a PDF and compare the
// text read back from it.
class StockAlertTest : public qvtest::StockFixture {
protected:
    // The base SetUp() has to run first, because the UPDATE needs the goods it inserts.
    void SetUp() override {
        StockFixture::SetUp();
        // G1: -2 in W1 with lower limit 0 and upper 0 (short by 2);
        // G2: 5 in W1, limits 8..4 (short by 3, over by 1), cost 3.00 over
        // a last price of 2.00 (50% exactly); G3: 30 in W2, cost 4.00 over
        // 2.50 (60%), no limits; G1 in W2: cost 1 with no last price.
        db().execute("UPDATE Goods SET MinQuantity = 8, MaxQuantity = 4, Positions = 'B-2' WHERE Id = 'G2'");
        // These rows go straight into GoodsStock instead of through opening(), which copies
        // LastInPrice from Goods. G3 has 1 there, but its 60% deviation needs 2.5 here.
        db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum, LastInPrice) VALUES "
                     "('G1', 'W1', -2, 6, -12, 6), ('G2', 'W1', 5, 3, 15, 2), ('G3', 'W2', 30, 4, 120, 2.5), "
                     "('G1', 'W2', 1, 1, 1, 0)");
        openMainOn(QDate(2024, 3, 31));
        msgs().setFallback(Messages::Button::Ok);
    }

    // Joins the list's SELECT with the condition's WHERE and bound parameters, as no window is
    // involved. The fixed ORDER BY lets the tests compare whole lists.
    QList<Row> rowsOf(AlertKind kind, const AlertConditions& c = {}) {
        const QueryStatement s = alertStatement(kind);
        const Condition w = alertCondition(kind, c);
        return db().rows(s.select + w.whereClause() + QStringLiteral(" ORDER BY GoodsId, StorageName"), w.params);
    }
    // Gives each row as goods, warehouse name and OverQty, such as "G1/一号仓/2".
    static QStringList keys(const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << r.value("GoodsId").toString() + "/" + r.value("StorageName").toString() + "/" +
                       QString::number(r.value("OverQty").toDouble());
        return out;
    }
    qvtest::ModalDriver driver;
};

TEST_F(StockAlertTest, ShortageAndOverstockLists) {
    // Below the lower limit: a negative quantity with limit 0 is short by its size.
    EXPECT_EQ(keys(rowsOf(AlertKind::Shortage)), (QStringList{"G1/一号仓/2", "G2/一号仓/3"}));
    // With shortageItem 1 the quantity is compared with shortageQty instead of the goods' lower
    // limit. The bound is strict, so G2 with exactly 5 is left out. OverQty is still limit minus
    // quantity, hence 0 - 1 = -1 for G1 in W2.
    AlertConditions below;
    below.shortageItem = 1;
    below.shortageQty = 5;
    EXPECT_EQ(keys(rowsOf(AlertKind::Shortage, below)), (QStringList{"G1/一号仓/2", "G1/二号仓/-1"}));
    // An upper limit of 0 lists any positive quantity.
    EXPECT_EQ(keys(rowsOf(AlertKind::Overstock)), (QStringList{"G1/二号仓/1", "G2/一号仓/1", "G3/二号仓/30"}));
    AlertConditions goods;
    goods.goodsText = "螺";  // a name containing the text, or the picked code
    goods.goodsCode = "G3";
    // The warehouse narrows what the goods text and code selected together: G2 matches by name,
    // but its only row is in W1.
    goods.storageText = "W2";
    EXPECT_EQ(keys(rowsOf(AlertKind::Overstock, goods)), (QStringList{"G1/二号仓/1", "G3/二号仓/30"}));
}

TEST_F(StockAlertTest, CostDeviationList) {
    // The percentage is given in whole points while DecRate is a fraction of the last price: G2
    // has (3 - 2) / 2 = 0.5 and G3 has (4 - 2.5) / 2.5 = 0.6.
    auto rates = [&](double percent) {
        AlertConditions c;
        c.percent = percent;
        QStringList out;
        for (const Row& r : rowsOf(AlertKind::CostDeviation, c))
            out << r.value("GoodsId").toString() + ":" + QString::number(r.value("DecRate").toDouble());
        return out;
    };
    EXPECT_EQ(rates(50), QStringList{"G3:0.6"});  // exactly 50% is not listed
    EXPECT_EQ(rates(49), (QStringList{"G2:0.5", "G3:0.6"}));
    // Without a last price the rate is 0: listed only below 0%.
    EXPECT_EQ(rates(-1), (QStringList{"G1:0", "G1:0", "G2:0.5", "G3:0.6"}));
}

TEST_F(StockAlertTest, AdjustmentLinesFromTheCurrentRow) {
    // The expected 12.35 depends on two price decimals, so they are set before the lines are
    // built.
    session().PriceDecimals = 2;
    session().AmountDecimals = 2;
    DataSet rows;
    rows.setFieldDefs({{"GoodsId", QMetaType::QString}, {"GoodsName", QMetaType::QString},
                       {"StockQty", QMetaType::Double}, {"CostPrice", QMetaType::Double},
                       {"LastInprice", QMetaType::Double}});
    rows.open();
    for (int i = 1; i <= 3; ++i) {
        rows.append();
        rows.setValue("GoodsId", QStringLiteral("G%1").arg(i));
        rows.setValue("StockQty", 3);
        rows.setValue("CostPrice", 12.3456);
        rows.setValue("LastInprice", 10.5);
        rows.post();
    }
    // The cursor still stands on the last posted record, so the single line is G3's. The rows have
    // no warehouse field; StorageNo comes from the argument. Price1 is the cost 12.3456 rounded to
    // 12.35, Price is the last price, and Sums is 3 * 10.5 = 31.5.
    const QList<Row> lines = costAdjustmentLines(rows, 2, "W1");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].value("GoodsId").toString(), QStringLiteral("G3"));
    EXPECT_EQ(lines[0].value("StorageNo").toString(), QStringLiteral("W1"));
    EXPECT_DOUBLE_EQ(lines[0].value("Price1").toDouble(), 12.35);
    EXPECT_DOUBLE_EQ(lines[0].value("Price").toDouble(), 10.5);
    EXPECT_DOUBLE_EQ(lines[0].value("Sums").toDouble(), 31.5);
    EXPECT_DOUBLE_EQ(lines[0].value("Quantity").toDouble(), 3);
}

TEST_F(StockAlertTest, WindowFromTheMenu) {
    main_->menuAction("NStockAlert")->trigger();
    auto* w = qobject_cast<TFrmMainAlert*>(main_->findMdiChild("TFrmMainAlert"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LbCap->text(), QStringLiteral("库存缺货报警"));
    EXPECT_EQ(w->TableCode, QStringLiteral("QryStkAlert2"));
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 2);
    const int over = w->DBGridEh1->columnOfField("OverQty");
    // The footer adds both shortages, 2 for G1 and 3 for G2.
    EXPECT_EQ(w->DBGridEh1->footerText(over).toDouble(), 5);
    EXPECT_EQ(w->DBGridEh1->footerText(0), QStringLiteral("合计:"));
    EXPECT_EQ(w->printHeaderLines().mid(1), (QStringList{"库存缺货报警", "", ""}));
    EXPECT_EQ(w->BtInterface->text(), QStringLiteral("界面(&I)"));
    EXPECT_EQ(w->N2->text(), QStringLiteral("界面保存"));

    // Three clicks on a title: ascending, descending, ascending.
    const int qty = w->DBGridEh1->columnOfField("StockQty");
    QStringList firsts;
    for (int i = 0; i < 3; ++i) {
        w->DBGridEh1TitleClick(qty);
        firsts << w->ADOQueryBill.valueAt(0, "GoodsId").toString();
    }
    EXPECT_EQ(firsts, (QStringList{"G1", "G2", "G1"}));

    // Switching to the cost list changes the caption and the condition group but leaves the query
    // closed until the find button is clicked.
    w->SbtStock3->click();
    EXPECT_EQ(w->LbCap->text(), QStringLiteral("库存成本偏差报警"));
    EXPECT_FALSE(w->ADOQueryBill.isActive());
    EXPECT_TRUE(w->GRB2->isVisibleTo(w));
    EXPECT_FALSE(w->GRB1->isVisibleTo(w));
    w->SbtFind->click();
    // Only G3 at 60% is listed; G2 at exactly 50% stays out.
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 1);
    msgs().clear();
    // No warehouse has been entered, so the price adjustment is refused with a message.
    w->BtChgPriceClick();
    EXPECT_EQ(msgs().texts(), QStringList{"没有仓库,不能进入调价单!"});

    // Unlike the cost list, the overstock list has its rows at once, without the find button.
    w->SbtStock1->click();
    EXPECT_EQ(w->TableCode, QStringLiteral("QryStkAlert1"));
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 3);
}

// A warehouse typed without the picker: the alert lists and the count
// sheet take it as the picker would, or refuse it with its text.
TEST_F(StockAlertTest, ATypedWarehouseIsFoundOrRefused) {
    main_->menuAction("NStockAlert")->trigger();
    auto* w = qobject_cast<TFrmMainAlert*>(main_->findMdiChild("TFrmMainAlert"));
    ASSERT_NE(w, nullptr);
    w->SbtStock1->click();
    // Full-width characters and a trailing space must still resolve to the code W2, which the edit
    // then keeps in Hint().
    w->EditStorage->setText(QStringLiteral("ｗ２ "));
    msgs().clear();
    w->SbtFind->click();
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join('|').toStdString();
    EXPECT_EQ(w->EditStorage->Hint(), QStringLiteral("W2"));
    // Without this check the loop below would pass on an empty result.
    EXPECT_GT(w->ADOQueryBill.recordCount(), 0);
    for (int r = 0; r < w->ADOQueryBill.recordCount(); ++r)
        EXPECT_EQ(w->ADOQueryBill.valueAt(r, "StorageName").toString(), QStringLiteral("二号仓"));
    // Hint() held W2 from the previous search, so the refusal also shows that an old code does not
    // stand in for newly typed text.
    w->EditStorage->setText(QStringLiteral("W9"));
    w->SbtFind->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("没有编码或名称为\"W9\"的仓库!")});

    TFrmPrintGoods sheet;
    sheet.Edit1->setText(QStringLiteral("W9"));
    msgs().clear();
    // Preview and print each check the warehouse themselves, so the same message is expected
    // twice.
    EXPECT_FALSE(sheet.BtPreviewClick());
    EXPECT_FALSE(sheet.BtPrintClick());
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("没有编码或名称为\"W9\"的仓库!"),
                                           QStringLiteral("没有编码或名称为\"W9\"的仓库!")}));
}

TEST_F(StockAlertTest, CountSheetAsPdf) {
    report::ReportTemplate t;
    QString error;
    ASSERT_TRUE(report::loadTemplate(TFrmPrintGoods::templateFile(), &t, &error)) << error.toStdString();
    QTemporaryDir dir;
    // Takes a warehouse code, or an empty text for all warehouses, and returns the text of each
    // PDF page. The code is part of the file name, so the three calls write separate files.
    auto pdf = [&](const QString& storage) {
        const QString file = dir.filePath(storage + "sheet.pdf");
        EXPECT_TRUE(report::writePdf(report::prepareReport(t, countSheetData(db(), storage)), file));
        return qvtest::pdfPages(file);
    };
    const QStringList all = pdf("");
    ASSERT_EQ(all.size(), 1);
    for (const char* text : {"盘点空表", "商品编号", "商品名称\\规格", "单位", "货位", "盘点数量", "盘点人："})
        EXPECT_TRUE(all[0].contains(QString::fromUtf8(text))) << text;
    // Only what the sheet's bands hold: no page numbers.
    EXPECT_FALSE(all[0].contains(QStringLiteral("页"))) << all[0].toStdString();
    // One line per stock row, goods in code order, G1 in both warehouses.
    const QString body = all[0];
    // Different first and last positions prove that G1 is printed twice, and the next check puts
    // both lines before G2.
    EXPECT_LT(body.indexOf("G1螺丝"), body.lastIndexOf("G1螺丝"));
    EXPECT_LT(body.lastIndexOf("G1螺丝"), body.indexOf("G2螺母"));
    // The page text runs the columns together: code, name, unit and the position B-2 set in
    // SetUp().
    EXPECT_LT(body.indexOf("G2螺母个B-2"), body.indexOf("G3垫片"));

    const QStringList one = pdf("W2");
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one[0].contains("盘点仓库：W2"));
    EXPECT_FALSE(one[0].contains("G2螺母"));

    // countSheetData() is called directly here, so the dialog's refusal of W9 does not apply. A
    // sheet without stock rows still has one page with its title and warehouse.
    const QStringList none = pdf("W9");
    ASSERT_EQ(none.size(), 1);
    EXPECT_TRUE(none[0].contains("盘点空表"));
    EXPECT_TRUE(none[0].contains("盘点仓库：W9"));
}

}  // namespace
