// The cost repair walks the ledger the way posting moved the stock: after
// documents posted through their own stores, the repair finds nothing to
// change, also where the cost sums fall on a half.
#include <gtest/gtest.h>

#include "documents/line_pricing.h"
#include "documents/purchase_receipt.h"
#include "documents/return_bill.h"
#include "documents/single_stock_bill.h"
#include "foundation/session.h"
#include "queries/stock/cost_repair.h"
#include "stock_fixture.h"

using namespace qv;

namespace {

class CostRepairPostingTest : public qvtest::StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        session().PriceDecimals = 4;
        session().AmountDecimals = 2;
        db().execute("INSERT INTO Client (Id, Name, IsSupplier) VALUES ('S01', '供应商一', 1)");
        db().execute("INSERT INTO Operationer (Id, Name) VALUES ('E01', '张三')");
    }

    template <typename Header>
    Header header() {
        Header h;
        h.date = QDate(2024, 3, 10);
        h.storageCode = "W1";
        h.storageName = QStringLiteral("一号仓");
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        return h;
    }
    Row line(const QString& goods, double qty, double price, const LinePricingProfile& profile) {
        Row l{{"GoodsId", goods}, {"StorageNo", "W1"}, {"Quantity", qty}, {"Price", price},
              {"Rebate", 0.0},    {"TaxRate", 0.0},   {"CostPrice", 0.0}};
        LinePricing(db(), profile).recompute(l, "Quantity");
        return l;
    }
    template <typename Bill>
    void save(Bill& bill, const Row& l) {
        QList<Row> lines{l};
        Row master{{"BillNo", kNewBillNo}};
        ASSERT_TRUE(bill.SaveBill(BillState::Add, kNewBillNo, master, lines)) << msgs().texts().join("|").toStdString();
    }
    void issue(const QString& goods, double qty) {
        const SingleStockKind* kind = nullptr;
        for (const SingleStockKind& k : singleStockKinds())
            if (k.prefix == QStringLiteral("QC")) kind = &k;
        ASSERT_TRUE(kind);
        SingleStockBill bill(db(), *kind);
        bill.header = header<SingleStockHeader>();
        Row l{{"GoodsId", goods}, {"StorageNo", "W1"}, {"Price", 3.0}};
        ASSERT_TRUE(bill.QuantitySetText(l, "Quantity", QString::number(qty)));
        save(bill, l);
    }
    void receipt(const QString& goods, double qty, double price) {
        PurchaseReceipt bill(db());
        bill.header = header<PurchaseReceiptHeader>();
        bill.header.supplierCode = "S01";
        bill.header.supplierName = QStringLiteral("供应商一");
        bill.header.invoiceType = QStringLiteral("发票");
        save(bill, line(goods, qty, price, LinePricingProfile::purchaseReceipt()));
    }
    void purchaseReturn(const QString& goods, double qty, double price) {
        PurchaseReturn bill(db());
        bill.header = header<ReturnBillHeader>();
        bill.header.partnerCode = "S01";
        bill.header.partnerName = QStringLiteral("供应商一");
        bill.header.invoiceType = QStringLiteral("发票");
        bill.CurrentStorageNo = "W1";
        save(bill, line(goods, qty, price, LinePricingProfile::purchaseReturn()));
    }

    // The costs the repair may write, one line per row, as text.
    std::string costs() {
        QStringList out;
        const auto take = [&](const QString& sql) {
            for (const Row& r : db().rows(sql)) {
                QStringList values;
                for (auto it = r.cbegin(); it != r.cend(); ++it)
                    values << it.key() + '=' + QString::number(it.value().toDouble(), 'g', 17);
                out << values.join(' ');
            }
        };
        take("SELECT Id, InQty, Inprice, InCostSum, OutQty, OutPrice, OutCostSum FROM GsInOutDlt ORDER BY Id");
        take("SELECT Quantity, CostSum FROM GoodsStock ORDER BY Id");
        for (const char* t : {"DetailOtherOut", "DetailGsIn", "DetailGsInT"})
            take(QStringLiteral("SELECT Id, CostPrice, CostSum FROM %1 ORDER BY Id").arg(QLatin1String(t)));
        return out.join('\n').toStdString();
    }
};

// 9 held at 1.98 (17.82). Issues of 1 (1.98) and 0.5 (0.99) leave 7.5 for
// 14.85; a receipt of 1 at 1.98 makes 8.5 for 16.83 at 1.98; returning 0.5
// at 2.00 gives back 1.00: 8 for 15.83 at 1.97875, 1.9788. The issue of 200
// takes 395.76, and the row holds -192 for -379.93. Walking with a residue
// in its sum (15.829999999999998) the repair would price the issue at
// 1.9787 (395.74).
TEST_F(CostRepairPostingTest, TheRepairFindsNothingToChangeAfterPosting) {
    opening("G3", "W1", 9, 17.82);
    issue("G3", 1);
    issue("G3", 0.5);
    receipt("G3", 1, 1.98);
    purchaseReturn("G3", 0.5, 2);
    session().AllowNegativeStock = true;
    issue("G3", 200);
    ASSERT_DOUBLE_EQ(stock("G3", "W1").value("CostSum").toDouble(), -379.93);
    ASSERT_DOUBLE_EQ(db().scalar("SELECT MAX(CostSum) FROM DetailOtherOut").toDouble(), 395.76);
    ASSERT_TRUE(stockHolds());

    const std::string posted = costs();
    Transaction t(db());
    CostRepair(db()).repair("G3", "W1");
    EXPECT_EQ(costs(), posted);
    EXPECT_TRUE(stockHolds());
}

}  // namespace
