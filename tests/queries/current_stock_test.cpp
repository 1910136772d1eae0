// The stock condition dialog, the current stock window with its valuation,
// category tree, delete of empty rows and drill into the ledger.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "components/controls/number_edit_widget.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/stock_cond_dialog.h"
#include "queries/conditions/stock_condition.h"
#include "queries/stock/current_stock.h"
#include "queries/stock/current_stock_window.h"
#include "queries/stock/price_type_dialog.h"
#include "queries/stock/stock_ledger_window.h"
#include "queries/stock/stock_totals_window.h"
#include "stock_fixture.h"

using namespace qv;

namespace {

// Checks the builder that turns stock filters into SQL text, and the windows that list, value,
// delete and drill into the resulting rows. The condition test runs without a database, feeding
// inputs partly built by cmp and comparing clause, bound values and caption. The other tests share
// a fixture that seeds three goods and opens the main window. They reach the screens through menu
// actions and button clicks, then read back grid rows, messages or stored stock. Since a modal
// dialog blocks its caller, its handler has to be queued on the driver before the click that opens
// it.
QuantityComparison cmp(const char* sign, const char* value) {
    QuantityComparison q;
    q.signText = QString::fromUtf8(sign);
    // indexOf gives -1 for a sign that is not in the list, which is how a hand-typed sign is
    // represented.
    q.signIndex = stockQuantitySigns().indexOf(q.signText);
    q.valueText = QString::fromUtf8(value);
    bool ok = false;
    const double v = q.valueText.toDouble(&ok);
    // Text that does not parse as a number leaves value as the struct initialised it, while
    // valueText keeps what was typed.
    if (ok) q.value = v;
    return q;
}

class CurrentStockTest : public qvtest::StockFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first: the updates below expect goods G1 to G3 to exist
        // already.
        StockFixture::SetUp();
        // G1: 3 in W1 at cost 7.20 with six prices; G2: 0 in W2 but 1.50 in
        // the books; G3: nothing at all in W1.
        db().execute("UPDATE Goods SET InPrice = 2.5, BatchPrice = 3.333, SinglePrice = 4, SalePrice1 = 5.006, "
                     "SalePrice2 = 6, SortCode = '000101', Positions = 'A-1', Barcode = '690001' WHERE Id = 'G1'");
        db().execute("UPDATE Goods SET SortCode = '00010101', Brand = '好牌' WHERE Id = 'G2'");
        db().execute("UPDATE Goods SET SortCode = '0002' WHERE Id = 'G3'");
        // Each key extends its parent's key, so 0001 > 000101 > 00010101 forms one branch and 0002
        // a second one under 00. G1 and G2 carry codes beginning with 0001, G3 does not; the
        // category test relies on this split.
        db().execute("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES ('0001', '五金', '00'), "
                     "('000101', '紧固件', '0001'), ('00010101', '螺丝类', '000101'), ('0002', '杂项', '00')");
        // The 7.2 is the amount for all three pieces, so the unit cost is 7.2 / 3 = 2.4. The stock
        // row has to exist before the next statement can set its last purchase price.
        opening("G1", "W1", 3, 7.2);
        db().execute("UPDATE GoodsStock SET LastInPrice = 2.6 WHERE GoodsId = 'G1'");
        db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) VALUES "
                     "('G2', 'W2', 0, 0, 1.5), ('G3', 'W1', 0, 0, 0)");
        // The date matters to the ledger drill, which is expected to start on the first day of
        // this month.
        openMainOn(QDate(2024, 3, 31));
        // Questions without a scripted answer are answered with OK, so a delete test that scripts
        // nothing has confirmed the deletion.
        msgs().setFallback(Messages::Button::Ok);
    }

    // Opens the window from the menu with the dialog confirmed empty.
    TFrmStock* openStock() {
        // Queued before the trigger, because the condition dialog opens and closes inside that
        // call.
        driver.onNextModal([](QWidget* w) { qobject_cast<TFrmStockCond*>(w)->BtConfirm->click(); });
        main_->menuAction("NQryStockQuick")->trigger();
        // The cast yields null if no such window is open, so callers assert on the result before
        // using it.
        return qobject_cast<TFrmStock*>(main_->findMdiChild("TFrmStock"));
    }
    // Finds the first row for a goods code, or -1 if it is not listed. Tests look rows up again
    // after a reload instead of keeping an index.
    static int rowOf(TMDIBaseQuery* w, const QString& goods) {
        for (int r = 0; r < w->ADOQueryBill.recordCount(); ++r)
            if (w->ADOQueryBill.valueAt(r, "GoodsId").toString() == goods) return r;
        return -1;
    }
    qvtest::ModalDriver driver;
};

TEST(StockCondition, ClausesAndCaption) {
    struct Case {
        const char* name;
        StockConditionInput in;
        const char* where;
        QVariantList values;
        const char* caption;
    };
    StockConditionInput nothing;
    StockConditionInput brand;
    brand.brand = "好牌";
    StockConditionInput range;
    range.qty1 = cmp("大于等于", "10");
    range.qty2 = cmp("小于等于", "100");
    StockConditionInput second;
    second.qty1 = cmp("大于等于", "5");
    second.qty2 = cmp("不等于", "7");
    StockConditionInput typedSign;
    // A sign outside the list produces no clause and no bound value, yet the caption still shows
    // what was typed.
    typedSign.qty1 = cmp("约等于", "3");
    StockConditionInput category;
    // The pair holds the text first and the picked code second. With no code picked, the category
    // pattern is expected to be a bare "%", so the typed name appears in the caption without
    // narrowing by name.
    category.goods = {"五金", ""};
    category.goodsBy = StockConditionInput::GoodsBy::Category;
    StockConditionInput codeTyped;
    // The underscore is a LIKE wildcard, so it must be escaped in the pattern, giving %G\_1%. The
    // barcode is compared with "=", so that value stays unescaped.
    codeTyped.goods = {"G_1", ""};
    StockConditionInput storageSupplier;
    storageSupplier.storage = {"一号仓", "W1"};
    storageSupplier.supplier = {"宏达", ""};
    storageSupplier.model = "M6";
    // Parameter numbers run on across clauses, and a value used twice is bound once: in the last
    // case :qc2 serves both storage number and name, and :qc3 both supplier columns. Captions are
    // compared to the exact space, and a brand adds nothing to them.
    const QList<Case> cases{
        {"nothing", nothing, "", {}, ""},
        {"brand", brand, "(Brand LIKE :qc1 ESCAPE '\\')", {"%好牌%"}, ""},
        {"range", range, "(Quantity >= :qc1) AND (Quantity <= :qc2)", {10.0, 100.0},
         "  库存数量:大于等于10    库存数量:小于等于100  "},
        {"second", second, "(Quantity >= :qc1) AND (Quantity <> :qc2)", {5.0, 7.0},
         "  库存数量:大于等于5    库存数量:不等于7  "},
        {"typed sign", typedSign, "", {}, "  库存数量:约等于3  "},
        {"category typed", category, "(Sortcode LIKE :qc1 ESCAPE '\\')", {"%"}, "  商品:五金  "},
        {"code typed", codeTyped, "(GoodsId LIKE :qc1 ESCAPE '\\' OR Barcode = :qc2)", {"%G\\_1%", "G_1"},
         "  商品:G_1  "},
        {"storage and supplier", storageSupplier,
         "(StorageNo = :qc1 OR StorageNo = :qc2 OR StorageName = :qc2) AND (Supplier = :qc3 OR SupplierName = :qc3) "
         "AND (Model LIKE :qc4 ESCAPE '\\')",
         {"W1", "一号仓", "宏达", "%M6%"}, "  仓库:一号仓    供应商:宏达  型号:M6"},
    };
    for (const Case& c : cases) {
        const Condition cond = stockCondition(c.in);
        EXPECT_EQ(cond.whereText, QString::fromUtf8(c.where)) << c.name;
        QVariantList values;
        // Values are fetched by name from qc1 upwards, so a gap or a wrong start in the numbering
        // yields an invalid value and fails the comparison.
        for (int i = 1; i <= cond.params.size(); ++i) values << cond.params.value(QStringLiteral("qc%1").arg(i));
        EXPECT_EQ(values, c.values) << c.name;
        EXPECT_EQ(cond.caption, QString::fromUtf8(c.caption)) << c.name;
    }
}

TEST_F(CurrentStockTest, DialogRadiosAndRefusedQuantity) {
    TFrmStockCond d;
    d.EditGoods->setPicked("G1", "G1");
    d.Radio2->click();  // by category: the edit stays
    EXPECT_EQ(d.EditGoods->text(), QStringLiteral("G1"));
    d.Radio3->click();  // by name: the edit starts afresh
    EXPECT_TRUE(d.EditGoods->text().isEmpty());
    EXPECT_TRUE(d.EditGoods->Hint().isEmpty());
    // Typing drops a picked supplier code.
    d.EditSupplier->setPicked("宏达", "S1");
    d.EditSupplier->setText("宏");
    // Hint holds the picked code. If it survived typing, the filter would still use S1 while the
    // edit showed other text.
    EXPECT_TRUE(d.EditSupplier->Hint().isEmpty());

    d.CmbSign->setCurrentIndex(0);
    d.EditQty->setText("1x");
    msgs().clear();
    // The dialog is clicked without being executed, so its result starts as rejected and only a
    // successful confirm would change it.
    d.BtConfirm->click();
    EXPECT_EQ(msgs().texts(), QStringList{"'1x'不是有效的数值"});
    EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST_F(CurrentStockTest, ValuationKinds) {
    TFrmStock* w = openStock();
    ASSERT_NE(w, nullptr);
    // All three stock rows are listed, including those with zero quantity.
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 3);
    EXPECT_TRUE(w->LbCaption->text().isEmpty());
    struct Case {
        int kind;
        double price, sum;
    };
    // Kind 0 is the stored cost; the others multiply a price by the quantity of 3 and round the
    // amount to two decimals, leaving the price unrounded. Kind 3 gives 3 x 3.333 = 9.999, shown
    // as 10.00; kind 5 gives 3 x 5.006 = 15.018, shown as 15.02.
    for (const Case& c : {Case{0, 2.4, 7.2}, Case{1, 2.5, 7.5}, Case{2, 2.6, 7.8}, Case{3, 3.333, 10.0},
                          Case{4, 4, 12}, Case{5, 5.006, 15.02}, Case{6, 6, 18}}) {
        // Capturing c by reference is sound because the handler runs during the click below,
        // within the same loop pass.
        driver.onNextModal([&](QWidget* d) {
            auto* p = qobject_cast<TFrmPriceType*>(d);
            p->Rb.at(c.kind)->setChecked(true);
            p->BitBtn1->click();
        });
        w->BtPrice->click();
        EXPECT_EQ(w->PriceKind, c.kind);
        const int r = rowOf(w, "G1");
        ASSERT_GE(r, 0);
        EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(r, "CostPrice").toDouble(), c.price) << c.kind;
        EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(r, "CostSum").toDouble(), c.sum) << c.kind;
        // The footer sums the valued amounts (G2 shows 1.50 only at cost).
        const double footer = c.sum + (c.kind == 0 ? 1.5 : 0);
        // At cost the footer is 7.2 + 1.5 = 8.7. Under any other kind G2 contributes 0 x price =
        // 0, leaving G1's amount alone.
        EXPECT_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnOfField("CostSum")).toDouble(), footer) << c.kind;
    }
    // The price dialog opens on the kind chosen last.
    driver.onNextModal([](QWidget* d) {
        EXPECT_TRUE(qobject_cast<TFrmPriceType*>(d)->Rb.at(6)->isChecked());
        qobject_cast<TFrmPriceType*>(d)->BitBtn1->click();
    });
    w->BtPrice->click();
}

TEST_F(CurrentStockTest, CategoryTreeAndClick) {
    TFrmStock* w = openStock();
    ASSERT_NE(w, nullptr);
    QTreeWidgetItem* root = w->Tvtemp->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("全部"));
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* hardware = root->child(0);
    EXPECT_EQ(hardware->text(0), QStringLiteral("五金"));
    ASSERT_EQ(hardware->childCount(), 1);
    ASSERT_EQ(hardware->child(0)->childCount(), 1);
    EXPECT_EQ(hardware->child(0)->child(0)->text(0), QStringLiteral("螺丝类"));

    // Under a valuation, a category lists at cost: G1 and G2 lie under 0001.
    driver.onNextModal([](QWidget* d) {
        auto* p = qobject_cast<TFrmPriceType*>(d);
        p->Rb.at(1)->setChecked(true);
        p->BitBtn1->click();
    });
    w->BtPrice->click();
    // Selecting an item in code does not emit a click, so the handler is called explicitly
    // afterwards.
    w->Tvtemp->setCurrentItem(hardware);
    ASSERT_TRUE(w->TvtempClick());
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 2);
    // The amount is the cost of 7.2, not 3 x 2.5 = 7.5, even though PriceKind still holds the
    // chosen valuation.
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(rowOf(w, "G1"), "CostSum").toDouble(), 7.2);
    EXPECT_EQ(w->PriceKind, 1);
    // The root keeps the condition.
    w->Tvtemp->setCurrentItem(root);
    ASSERT_TRUE(w->TvtempClick());
    // Still two rows rather than three: clicking the root does not bring G3 back.
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 2);
}

TEST_F(CurrentStockTest, DeleteOnlyEmptyRows) {
    TFrmStock* w = openStock();
    ASSERT_NE(w, nullptr);
    selectRow(w, rowOf(w, "G1"));
    msgs().clear();
    EXPECT_FALSE(w->BtDeleteClick());
    EXPECT_EQ(msgs().texts(), QStringList{"库存数量或金额不为零,不能删除!"});

    // G2 shows 0 under a valuation, but its stored amount is 1.50: asked,
    // nothing deleted.
    driver.onNextModal([](QWidget* d) {
        auto* p = qobject_cast<TFrmPriceType*>(d);
        p->Rb.at(1)->setChecked(true);
        p->BitBtn1->click();
    });
    w->BtPrice->click();
    selectRow(w, rowOf(w, "G2"));
    msgs().clear();
    // The question is answered with the fallback OK, so the false result comes from the stored
    // amount and not from a refusal by the user.
    EXPECT_FALSE(w->BtDeleteClick());
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown().first().text, QStringLiteral("是否删除此记录？"));
    EXPECT_EQ(msgs().shown().first().caption, QStringLiteral("询问"));
    EXPECT_FALSE(stock("G2", "W2").isEmpty());

    // G3 is empty in the books: Cancel keeps it, OK deletes it.
    selectRow(w, rowOf(w, "G3"));
    // This answer covers one question only; the second attempt below falls back to OK.
    msgs().answer(Messages::Button::Cancel);
    EXPECT_FALSE(w->BtDeleteClick());
    EXPECT_FALSE(stock("G3", "W1").isEmpty());
    selectRow(w, rowOf(w, "G3"));
    EXPECT_TRUE(w->BtDeleteClick());
    EXPECT_TRUE(stock("G3", "W1").isEmpty());
    // The row must vanish from the open list as well as from the table.
    EXPECT_EQ(rowOf(w, "G3"), -1);
}

TEST_F(CurrentStockTest, RowOpensItsLedger) {
    // An issue of one piece at 2.4 with nothing received, which takes the running quantity from 3
    // to 2.
    ledger("2024-03-10", "XS24031000001", 1, "销售出仓", "G1", "W1", 0, 0, 1, 2.4);
    TFrmStock* w = openStock();
    ASSERT_NE(w, nullptr);
    selectRow(w, rowOf(w, "G1"));
    ASSERT_TRUE(w->BtLookClick());
    auto* l = qobject_cast<TFrmStockDlt*>(main_->findMdiChild("TFrmStockDlt"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(l->EditGoods->Hint(), QStringLiteral("G1"));
    EXPECT_EQ(l->EditStorage->text(), QStringLiteral("一号仓"));
    EXPECT_EQ(l->CondCaption, QStringLiteral("商品:螺丝 仓库:一号仓"));
    // Title, opening 3, the March issue leaving 2, closing.
    ASSERT_EQ(l->ADOQueryBill.recordCount(), 4);
    EXPECT_DOUBLE_EQ(l->ADOQueryBill.valueAt(1, "StkQty").toDouble(), 3);
    EXPECT_DOUBLE_EQ(l->ADOQueryBill.valueAt(2, "StkQty").toDouble(), 2);
}

TEST_F(CurrentStockTest, TotalsPerGoodsRoundOncePerGoods) {
    // Wholesale 0.004 for one piece in each of two warehouses: 0.01 per
    // goods, 0 per stock row.
    db().execute("UPDATE Goods SET BatchPrice = 0.004 WHERE Id = 'G3'");
    // Only the W1 row exists at this point; the W2 row is added next with its own quantity of 1.
    db().execute("UPDATE GoodsStock SET Quantity = 1 WHERE GoodsId = 'G3'");
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) VALUES ('G3', 'W2', 1, 0, 0)");
    driver.onNextModal([](QWidget* w) { qobject_cast<TFrmStockCond*>(w)->BtConfirm->click(); });
    main_->menuAction("NQryStockZong")->trigger();
    auto* w = qobject_cast<TFrmStockZong*>(main_->findMdiChild("TFrmStockZong"));
    ASSERT_NE(w, nullptr);
    // Four stock rows give three totals, because G3's two warehouses merge into one.
    ASSERT_EQ(w->ADOQueryBill.recordCount(), 3);
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(0, "Sums").toDouble(), 7.2);  // at cost
    driver.onNextModal([](QWidget* d) {
        auto* p = qobject_cast<TFrmPriceType*>(d);
        p->Rb.at(3)->setChecked(true);
        p->BitBtn1->click();
    });
    w->BtPrice->click();
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(2, "Quantity").toDouble(), 2);
    // The sum is rounded after adding up: 2 x 0.004 = 0.008 becomes 0.01. Rounding each warehouse
    // first would give 0 + 0.
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(2, "Sums").toDouble(), 0.01);
    EXPECT_DOUBLE_EQ(w->ADOQueryBill.valueAt(0, "Sums").toDouble(), 10);  // 3 x 3.333

    // The totals window stays open beside this one. The drill further down reuses this same stock
    // window, which is why the pointer is read again after it.
    TFrmStock* stock = openStock();
    driver.onNextModal([](QWidget* d) {
        auto* p = qobject_cast<TFrmPriceType*>(d);
        p->Rb.at(3)->setChecked(true);
        p->BitBtn1->click();
    });
    stock->BtPrice->click();
    for (int r = 0; r < stock->ADOQueryBill.recordCount(); ++r)
        if (stock->ADOQueryBill.valueAt(r, "GoodsId").toString() == "G3")
            EXPECT_DOUBLE_EQ(stock->ADOQueryBill.valueAt(r, "CostSum").toDouble(), 0);

    // The drill lists the goods in every warehouse.
    selectRow(w, 2);
    ASSERT_TRUE(w->BtLookClick());
    EXPECT_EQ(stock->ADOQueryBill.recordCount(), 2);
    for (int r = 0; r < 2; ++r) EXPECT_EQ(stock->ADOQueryBill.valueAt(r, "GoodsId").toString(), QStringLiteral("G3"));
}

TEST_F(CurrentStockTest, TotalsPerWarehouse) {
    driver.onNextModal([](QWidget* w) {
        auto* c = qobject_cast<TFrmStockCang*>(w);
        // A failed ASSERT leaves only this handler, not the surrounding test.
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->ADOQueryBill.recordCount(), 2);
        EXPECT_EQ(c->ADOQueryBill.valueAt(0, "StorageNo").toString(), QStringLiteral("W1"));
        EXPECT_DOUBLE_EQ(c->ADOQueryBill.valueAt(0, "Sums").toDouble(), 7.2);
        // W2 holds just G2, whose quantity is 0, so its 1.5 shows that amounts count even without
        // pieces.
        EXPECT_DOUBLE_EQ(c->ADOQueryBill.valueAt(1, "Sums").toDouble(), 1.5);
        // The window is modal, so it must be closed here for the trigger to return.
        c->close();
    });
    main_->menuAction("N35")->trigger();
    // The expectations above live inside the handler; without this check the test would pass even
    // if the window never opened.
    EXPECT_TRUE(driver.ran());

    // With no stock at all the window must still open, with no rows and a footer that reads as
    // zero.
    db().execute("DELETE FROM GoodsStock");
    driver.onNextModal([](QWidget* w) {
        auto* c = qobject_cast<TFrmStockCang*>(w);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ADOQueryBill.recordCount(), 0);
        EXPECT_EQ(c->DBGridEh1->footerText(c->DBGridEh1->columnOfField("Sums")).toDouble(), 0);
        c->close();
    });
    main_->menuAction("N35")->trigger();
    EXPECT_TRUE(driver.ran());
}

}  // namespace
