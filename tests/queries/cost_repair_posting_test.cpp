// The cost repair walks the ledger the way posting moved the stock: after
// documents posted through their own stores, the repair finds nothing to
// change, also where the cost sums fall on a half.
#include <gtest/gtest.h>

#include "documents/assembly_bill.h"
#include "documents/line_pricing.h"
#include "documents/purchase_receipt.h"
#include "documents/return_bill.h"
#include "documents/single_stock_bill.h"
#include "foundation/common.h"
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
        db().execute("INSERT INTO Client (Id, Name, IsClient) VALUES ('C01', '客户一', 1)");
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
    // A return naming no bill, of `partner`.
    void saveReturn(ReturnBill& bill, const QString& partner, const QString& partnerName,
                    const LinePricingProfile& profile, const QString& goods, double qty, double price) {
        bill.header = header<ReturnBillHeader>();
        bill.header.partnerCode = partner;
        bill.header.partnerName = partnerName;
        bill.header.invoiceType = QStringLiteral("发票");
        bill.CurrentStorageNo = "W1";
        save(bill, line(goods, qty, price, profile));
    }
    void purchaseReturn(const QString& goods, double qty, double price) {
        PurchaseReturn bill(db());
        saveReturn(bill, "S01", QStringLiteral("供应商一"), LinePricingProfile::purchaseReturn(), goods, qty, price);
    }

    // Assembles `made` of `product` into W1 for `amount` from `used` of
    // `part` taken out of W1 at its cost.
    void assemble(const QString& product, double made, double amount, const QString& part, double used) {
        AssemblyBill bill(db());
        AssemblyHeader h;
        h.date = QDate(2024, 3, 10);
        h.outCode = h.outName = h.inCode = h.inName = "W1";
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        const auto line = [&](const QString& goods, double qty, std::optional<double> price) {
            Row l{{"GoodsId", goods}, {"GoodsName", goods}};
            bill.FillPrice(l, "W1", "W1");
            if (price) EXPECT_TRUE(AssemblyBill::QuantitySetText(l, "Price", QString::number(*price, 'g', 15)));
            EXPECT_TRUE(AssemblyBill::QuantitySetText(l, "Quantity", QString::number(qty, 'g', 15)));
            return l;
        };
        bill.header = h;
        bill.components = {line(part, used, std::nullopt)};
        QList<Row> lines{line(product, made, amount / made)};
        Row master{{"BillNo", kNewBillNo}};
        ASSERT_TRUE(bill.SaveBill(BillState::Add, kNewBillNo, master, lines)) << msgs().texts().join("|").toStdString();
    }
    // A sales return naming no bill: the goods come back at the present cost.
    void salesReturn(const QString& goods, double qty, double price) {
        SalesReturn bill(db());
        saveReturn(bill, "C01", QStringLiteral("客户一"), LinePricingProfile::salesReturn(), goods, qty, price);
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

// An assembly brings 1 of G3 in for 0.30, a receipt 5 more for 1.71: 6 for
// 2.01, and the receipt's posting keeps the price 0.335 (rounded to four
// decimals). The repair of the whole set gives the row the price S / Q,
// 2.01 / 6 unrounded, one binary digit below 0.335; a sales return of 3
// at the present cost then comes back at RoundTo(2, 3 x 2.01 / 6) = 1.00,
// the cost a walk by the rules gives (at the rounded price it was 1.01).
TEST_F(CostRepairPostingTest, AReturnAfterTheRepairComesBackAtTheWalksCostPrice) {
    opening("G2", "W1", 10, 3);
    assemble("G3", 1, 0.3, "G2", 1);
    receipt("G3", 5, 0.342);
    const Row posted = stock("G3", "W1");
    ASSERT_EQ(posted.value("Quantity").toDouble(), 6);
    ASSERT_EQ(posted.value("CostSum").toDouble(), 2.01);
    ASSERT_EQ(posted.value("CostPrice").toDouble(), RoundTo(4, 2.01 / 6));
    ASSERT_NE(RoundTo(4, 2.01 / 6), 2.01 / 6);

    QList<CostRepair::StockPair> pairs;
    for (const Row& r : db().rows("SELECT GoodsId, StorageNo FROM GoodsStock ORDER BY Id"))
        pairs.append({r.value("GoodsId").toString(), r.value("StorageNo").toString()});
    {
        Transaction t(db());
        CostRepair(db()).repair(pairs);
        t.commit();
    }
    EXPECT_EQ(stock("G3", "W1").value("CostPrice").toDouble(), 2.01 / 6);
    EXPECT_TRUE(stockHolds());

    salesReturn("G3", 3, 0.5);
    const double modelCost = RoundTo(2, 3 * (2.01 / 6));
    EXPECT_EQ(modelCost, 1.0);
    EXPECT_EQ(db().scalar("SELECT CostSum FROM DetailGsOutT WHERE GoodsId = 'G3'").toDouble(), modelCost);
    EXPECT_EQ(stock("G3", "W1").value("CostSum").toDouble(), 3.01);
    EXPECT_TRUE(stockHolds());
}

// A stock row no ledger row moves keeps its values through every repair:
// the price given in the cost-price dialog for a goods new to a warehouse
// (the issue that asked for it then refused for stock), and the price a
// row kept when its only document was deleted. The next issue from that
// warehouse is costed at the given price.
TEST_F(CostRepairPostingTest, AStockRowWithoutLedgerRowsKeepsItsCostPrice) {
    // G2 is new to W1: the dialog gives 7.25, the issue of 3 finds no stock.
    const SingleStockKind* otherIssue = nullptr;
    for (const SingleStockKind& k : singleStockKinds())
        if (k.prefix == QStringLiteral("QC")) otherIssue = &k;
    ASSERT_TRUE(otherIssue);
    {
        SingleStockBill bill(db(), *otherIssue);
        bill.header = header<SingleStockHeader>();
        bill.AskCostPrice = [](const QString&, const QString&) { return std::optional<double>(7.25); };
        Row l{{"GoodsId", "G2"}, {"StorageNo", "W1"}, {"Price", 3.0}};
        ASSERT_TRUE(bill.QuantitySetText(l, "Quantity", "3"));
        QList<Row> lines{l};
        Row master{{"BillNo", kNewBillNo}};
        EXPECT_FALSE(bill.SaveBill(BillState::Add, kNewBillNo, master, lines));
    }
    ASSERT_DOUBLE_EQ(stock("G2", "W1").value("CostPrice").toDouble(), 7.25);
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM GsInOutDlt WHERE GoodsId = 'G2'").toInt(), 0);

    // G3 received into W1 at 2.5, then the receipt deleted: the row is empty.
    receipt("G3", 4, 2.5);
    {
        PurchaseReceipt bill(db());
        const QString no = db().scalar("SELECT BillNo FROM GoodsIn").toString();
        msgs().answer(Messages::Button::Ok);
        ASSERT_TRUE(bill.DeleteBill(no, bill.StoredMaster(no))) << msgs().texts().join("|").toStdString();
    }
    // A last purchase price elsewhere that the row does not hold.
    db().execute("UPDATE Goods SET LastInPrice = 9.99");
    db().execute("UPDATE GoodsStock SET LastInPrice = 8.88");
    const Row emptied = stock("G3", "W1");
    ASSERT_EQ(emptied.value("Quantity").toDouble(), 0);
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM GsInOutDlt WHERE GoodsId = 'G3'").toInt(), 0);
    const double emptiedPrice = emptied.value("CostPrice").toDouble();
    ASSERT_NE(emptiedPrice, 8.88);

    // A pair the ledger moves, so the whole set has something to repair.
    opening("G1", "W1", 9, 17.82);
    issue("G1", 1);

    const auto kept = [&](const char* when) {
        SCOPED_TRACE(when);
        const Row g2 = stock("G2", "W1");
        EXPECT_DOUBLE_EQ(g2.value("CostPrice").toDouble(), 7.25);
        EXPECT_EQ(g2.value("Quantity").toDouble(), 0);
        EXPECT_EQ(g2.value("CostSum").toDouble(), 0);
        const Row g3 = stock("G3", "W1");
        EXPECT_DOUBLE_EQ(g3.value("CostPrice").toDouble(), emptiedPrice);
        EXPECT_EQ(g3.value("Quantity").toDouble(), 0);
        EXPECT_EQ(g3.value("CostSum").toDouble(), emptied.value("CostSum").toDouble());
        EXPECT_TRUE(stockHolds());
    };
    {
        Transaction t(db());
        CostRepair repair(db());
        repair.repair("G2", "W1");
        repair.repair("G3", "W1");
        t.commit();
    }
    kept("each pair");
    {
        QList<CostRepair::StockPair> pairs;
        for (const Row& r : db().rows("SELECT GoodsId, StorageNo FROM GoodsStock ORDER BY Id"))
            pairs.append({r.value("GoodsId").toString(), r.value("StorageNo").toString()});
        ASSERT_EQ(pairs.size(), 3);
        Transaction t(db());
        CostRepair(db()).repair(pairs);
        t.commit();
    }
    kept("the whole set");
    EXPECT_DOUBLE_EQ(stock("G1", "W1").value("CostPrice").toDouble(), 1.98);

    // The next issue of G2 from W1 is costed at the price given.
    session().AllowNegativeStock = true;
    issue("G2", 2);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT CostPrice FROM DetailOtherOut WHERE GoodsId = 'G2'").toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT CostSum FROM DetailOtherOut WHERE GoodsId = 'G2'").toDouble(), 14.5);
}

}  // namespace
