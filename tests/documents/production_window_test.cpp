/*
 * Drives the production receipt window the way a user would: it fills the warehouse field, writes
 * line cells through the lines model and clicks the save and delete buttons. The results are then
 * read back from the stock row, the ledger and the stored bills. SetUp fixes the session's
 * decimals and gives message boxes a default Ok answer, so the expected roundings hold and a click
 * can't wait for input.
 */
#include <QLineEdit>
#include <QPushButton>

#include "bill_window_fixture.h"
#include "documents/production_receipt_window.h"
#include "documents/bill_base_grid_ui.h"
#include "masterdata/lookup_edit_widget.h"
#include "foundation/session.h"

using qv::TFrmBillProdIn;

namespace {

class ProductionWindowTest : public qvtest::BillWindowFixture {
protected:
    void SetUp() override {
        BillWindowFixture::SetUp();
        auto& s = qv::session();
        s.AmountDecimals = 2;
        s.PriceDecimals = 2;
        s.QuantityDecimals = 2;
        msgs().setFallback(qv::Messages::Button::Ok);
        w_ = new TFrmBillProdIn;
        w_->show();
    }
    void TearDown() override {
        // The window goes first, while the base fixture it was opened under is still standing.
        delete w_;
        BillWindowFixture::TearDown();
    }

    // Writes a cell by field name under the edit role, so the model reacts as it does to typing:
    // entering GoodsId fills Price, and Price or Quantity updates Sums. Returns false when the
    // model rejects the value.
    bool type(int row, const QString& field, const QString& text) {
        auto* m = w_->linesModel();
        return m->setData(m->index(row, m->columnOfField(field)), text, Qt::EditRole);
    }

    TFrmBillProdIn* w_ = nullptr;
};

TEST_F(ProductionWindowTest, ProductsComeInAtTheStatedCostAndGoBackOnDelete) {
    ASSERT_EQ(w_->EditState, qv::DocState::Add);
    setStock("G1", "CK1", 10, 2.5, 25);
    w_->EditStorage->setText("CK1");
    w_->EditStorage->setHint("CK1");
    w_->EditStorage->lookupText();
    w_->CurrentStorageNo = "CK1";
    w_->lineEntry().appendLine();
    ASSERT_TRUE(type(0, "GoodsId", "G1"));
    // The default cost is the warehouse's cost price.
    EXPECT_DOUBLE_EQ(w_->logic().lines().valueAt(0, "Price").toDouble(), 2.5);
    ASSERT_TRUE(type(0, "Quantity", "4"));
    ASSERT_TRUE(type(0, "Price", "3"));
    EXPECT_DOUBLE_EQ(w_->logic().lines().valueAt(0, "Sums").toDouble(), 12.0);

    w_->BtSave->click();
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().shown().value(0).text.toStdString();
    const QString no = w_->logic().EditNo;
    ASSERT_TRUE(no.startsWith("CR")) << no.toStdString();
    EXPECT_EQ(stockQty("G1", "CK1"), 14.0);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 37.0);
    // 25 + 4 x 3 = 37 over 14 units is 2.6428..., kept at the two price decimals.
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("CostPrice").toDouble(), 2.64);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b AND OpType = :t", {{"b", no}, {"t", QStringLiteral("产品入仓")}}), 1);

    w_->BtDelete->click();
    EXPECT_EQ(count("GoodsProdIn"), 0);
    EXPECT_EQ(stockQty("G1", "CK1"), 10.0);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 25.0);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), 0);
}

TEST_F(ProductionWindowTest, AReceiptWithoutLinesIsRefused) {
    w_->BtSave->click();
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown()[0].text, QStringLiteral("请输入业务明细数据,否则不能保存!"));
    EXPECT_EQ(w_->EditState, qv::DocState::Add);
}

}  // namespace
