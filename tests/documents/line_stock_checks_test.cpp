/*
 * Checks the stock texts for a document line: the notice on leaving its quantity and the captions
 * of the order popups. The tests put rows into the database, pass hand-built lines to the
 * functions and compare the exact text. The session's settings affect the outcome, so a changed
 * setting holds for the calls that follow it.
 */
#include "doc_fixture.h"
#include "documents/line_stock_checks.h"
#include "documents/stock_posting.h"
#include "foundation/session.h"

using qv::BillState;
using qv::Row;

namespace {

class LineStockChecksTest : public qvtest::DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        qv::session().QuantityDecimals = 2;
        addGoods("G1");
        addGoods("SV", 0, 0, QStringLiteral("服务/劳务"));
    }

    // Returns an empty text when there is no notice, and then leaves *asError as it was; a caller
    // reading the flag must also check the text.
    QString notice(BillState state, const Row& line, const QString& header = "CK1", bool* asError = nullptr) {
        const auto n = qv::quantityLeftNotice(db(), {"DetailGsO"}, state, "XS1", line, header);
        if (n && asError) *asError = n->asError;
        return n ? n->text : QString();
    }
};

TEST_F(LineStockChecksTest, LeavingTheQuantityTellsTheHeaderWarehousesStock) {
    setStock("G1", "CK1", 3, 2, 6);
    db().execute("INSERT INTO DetailGsO (Id, BillNo, GoodsId, StorageNo, Quantity) VALUES (7, 'XS1', 'G1', 'CK1', 5)");
    const auto line = [](double qty, const QVariant& id = {}, const QString& storage = "CK1") {
        return Row{{"Id", id}, {"GoodsId", "G1"}, {"StorageNo", storage}, {"Quantity", qty}};
    };
    // Stock is 3 and the stored XS1 took 5. Adding 5 is therefore short by 2, while editing XS1
    // has 3 + 5 = 8 to draw on: 8 passes and 9 is short by 1, though the text still names the 3 in
    // stock.
    struct Case {
        const char* what;
        BillState state;
        Row line;
        QString text;
    } cases[] = {
        {"covered", BillState::Add, line(3), ""},
        {"short by 2", BillState::Add, line(5), "G1 库存数量不足!\r库存为:3,少了2"},
        {"the line's own warehouse does not matter", BillState::Add, line(5, {}, "CK2"),
         "G1 库存数量不足!\r库存为:3,少了2"},
        {"edit: the stored 5 count back", BillState::Edit, line(8, 7), ""},
        {"edit: short by 1", BillState::Edit, line(9, 7), "G1 库存数量不足!\r库存为:3,少了1"},
        // What the stored document took counts back by goods and warehouse,
        // whatever Id the line on screen carries: a save on another
        // workstation gives the stored lines new ones.
        {"edit: a line whose Id a later save replaced", BillState::Edit, line(8, 99), ""},
        {"edit: a new line of the goods", BillState::Edit, line(8), ""},
        {"edit: a new line short by 1", BillState::Edit, line(9), "G1 库存数量不足!\r库存为:3,少了1"},
        {"browse", BillState::Browse, line(9), ""},
        {"no goods", BillState::Add, Row{{"Quantity", 9.0}}, ""},
        {"a service is checked too", BillState::Add, Row{{"GoodsId", "SV"}, {"Quantity", 1.0}}, "SV 没有库存数量!"},
    };
    for (const auto& c : cases) EXPECT_EQ(notice(c.state, c.line), c.text) << c.what;

    bool asError = false;
    EXPECT_EQ(notice(BillState::Add, line(1), "CK2", &asError), "G1 没有库存数量!");
    EXPECT_TRUE(asError);
    // XS1 took nothing from CK2, so nothing counts back and the 1 is short in full.
    EXPECT_EQ(notice(BillState::Edit, line(1), "CK2"), "G1 库存数量不足!\r库存为:0,少了1");
    qv::session().AllowNegativeStock = true;
    EXPECT_EQ(notice(BillState::Add, line(1), "CK2", &asError), "G1 库存数量为零!");
    // The flag was still true from the call above, so false proves that this notice wrote it.
    EXPECT_FALSE(asError) << "with negative stock allowed the text is information";
}

TEST_F(LineStockChecksTest, OrderPopupsSumOrTakeTheFirstWarehouse) {
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, OrdInQty, OrdOutQty) VALUES "
                 "('G1', 'CK2', 4, 1, 2), ('G1', 'CK1', 3.456, 5, 6)");
    const Row l{{"GoodsId", "G1"}};
    // Both warehouses added up: 4 + 3.456 = 7.456, shown as 7.46, with 1 + 5 = 6 ordered in and 2
    // + 6 = 8 ordered out.
    const auto sum = qv::orderStockCaptions(db(), l, true);
    ASSERT_TRUE(sum.has_value());
    EXPECT_EQ(sum->stock, QStringLiteral("库存数量:7.46"));
    EXPECT_EQ(sum->orderedIn, QStringLiteral("进货订购数量:6"));
    EXPECT_EQ(sum->orderedOut, QStringLiteral("销售订出数量:8"));
    // CK2 was inserted first, so taking CK1 shows that the warehouse code decides and not the
    // insertion order.
    const auto first = qv::orderStockCaptions(db(), l, false);
    EXPECT_EQ(first->stock, QStringLiteral("库存数量:3.46")) << "CK1 comes first";
    EXPECT_EQ(first->orderedIn, QStringLiteral("进货订购数量:5"));
    // Goods without stock rows give zeros; only a line without goods gives no captions at all.
    const auto none = qv::orderStockCaptions(db(), Row{{"GoodsId", "SV"}}, true);
    EXPECT_EQ(none->stock, QStringLiteral("库存数量:0"));
    EXPECT_EQ(none->orderedOut, QStringLiteral("销售订出数量:0"));
    EXPECT_FALSE(qv::orderStockCaptions(db(), Row{}, false).has_value());
}

}  // namespace
