// Stock cost sums are money kept with 4 decimals: a moving-average cost
// price that lies on a half comes out as worked by hand, whichever way the
// stock moved before it (saved and deleted, audited and un-audited, audited
// and reversed).
#include "documents/bill_audit.h"
#include "documents/bill_reversal.h"
#include "documents/single_stock_bill.h"
#include "foundation/common.h"
#include "return_fixture.h"

using qv::Row;
using K = qv::DocumentQueryKind;

namespace {

class StockCostSumTest : public qvtest::ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        auto& s = qv::session();
        s.PriceDecimals = 4;
        s.AmountDecimals = 2;
        s.WorkMonthOpen = true;
        s.WorkDate = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
        db().execute("INSERT INTO Storage (Id, Name) VALUES ('W1', 'W1')");
    }

    // Stock at the start at a cost price of its own (the sum need not divide).
    void openingAt(const QString& goods, double qty, double price, double sum) {
        setStock(goods, "W1", qty, price, sum);
        db().execute("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) VALUES (:g, 'W1', :q, :p, :c)",
                     {{"g", goods}, {"q", qty}, {"p", price}, {"c", sum}});
    }

    // How the document that is taken back again leaves the stock.
    enum class Undo { Delete, Unaudit, Reversal };

    static const qv::SingleStockKind& otherIssue() {
        for (const qv::SingleStockKind& k : qv::singleStockKinds())
            if (k.prefix == QStringLiteral("QC")) return k;
        throw std::invalid_argument("no other issue");
    }

    // An other issue of `qty` from W1, saved (and, when stock moves at
    // audit, audited); its number.
    QString issue(const QString& goods, double qty) {
        qv::SingleStockBill bill(db(), otherIssue());
        bill.header.date = QDate(2026, 12, 10);
        bill.header.type = QStringLiteral("报损");
        bill.header.storageCode = "W1";
        bill.header.storageName = "W1";
        bill.header.clerkCode = "E01";
        bill.header.clerkName = QStringLiteral("张三");
        Row l{{"GoodsId", goods}, {"GoodsName", QStringLiteral("商品") + goods}, {"StorageNo", "W1"}, {"Price", 3.0}};
        EXPECT_TRUE(bill.QuantitySetText(l, "Quantity", QString::number(qty)));
        QList<Row> lines{l};
        Row master{{"BillNo", qv::kNewBillNo}};
        if (!bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        return audited(K::OtherIssue, bill.CurrentBillNo());
    }
    QString receipt(const QString& goods, double qty, double price) {
        qv::PurchaseReceiptHeader h = inHeader();
        h.storageCode = h.storageName = "W1";
        return audited(K::PurchaseReceipt, addIn({inLine(goods, "W1", qty, price)}, h));
    }
    QString purchaseReturn(const QString& goods, double qty, double price) {
        qv::ReturnBillHeader h = backHeader(Kind::Purchase);
        h.storageCode = h.storageName = "W1";
        const Row l = backLine(Kind::Purchase, goods, "W1", qty, price);
        return audited(K::PurchaseReturn, addBack(Kind::Purchase, {l}, h));
    }
    QString audited(int kind, const QString& no) {
        if (!no.isEmpty() && qv::session().PostOnAudit) EXPECT_TRUE(qv::BillAudit(db(), kind).audit(no));
        return no;
    }
    bool takeBackIssue(Undo how, const QString& no) {
        switch (how) {
        case Undo::Delete: {
            qv::SingleStockBill bill(db(), otherIssue());
            return bill.DeleteBill(no, bill.StoredMaster(no));
        }
        case Undo::Unaudit: return qv::BillAudit(db(), K::OtherIssue).unaudit(no);
        case Undo::Reversal: return !qv::BillReversal(db(), K::OtherIssue).reverse(no).isEmpty();
        }
        return false;
    }

    // Every stored cost that carries more than 4 decimals, as
    // "table.column=value"; empty when there is none.
    std::string residues() {
        QStringList found;
        const auto scan = [&](const QString& table, const QStringList& columns) {
            for (const Row& r : db().rows(QStringLiteral("SELECT %1 FROM %2").arg(columns.join(','), table)))
                for (const QString& c : columns) {
                    const double v = r.value(c).toDouble();
                    if (v != qv::RoundTo(4, v))
                        found << QStringLiteral("%1.%2=%3").arg(table, c).arg(v, 0, 'g', 17);
                }
        };
        scan("GoodsStock", {"CostSum"});
        scan("GsInOutDlt", {"InCostSum", "OutCostSum"});
        for (const char* t : {"DetailOtherOut", "DetailGsIn", "DetailGsInT"}) scan(QString::fromLatin1(t), {"CostSum"});
        return found.join(QStringLiteral(", ")).toStdString();
    }
};

// Amounts at 2 decimals, prices at 4; a cost price of 2.04875 is 2.0488
// (halves away from zero), and the issue of 200 that follows takes
// 200 x 2.0488 = 409.76. A residue left in the cost sum (16.389999999999997
// for 16.39) rounds it down to 2.0487 and the issue to 409.74.
//
// Reproduction: 9.5 held at 2.05 (19.47). Issue 1 takes 2.05 (8.5, 17.42);
// issue 1.5 takes 1.5 x 2.05 = 3.075, 3.08 (7, 14.34); taking the first
// back brings 2.05 in again: 8 for 16.39 at 16.39 / 8 = 2.04875, 2.0488.
// Issue 200: 409.76; the row -192 for 16.39 - 409.76 = -393.37.
//
// A receipt after a delete: 9.5 held at 2.05 (19.47). Issues of 1 (2.05),
// 1.5 (3.08) and 2 (4.10) leave 5 for 10.24; taking the last back leaves 7
// for 14.34 at 2.0486. A purchase receipt of 1 at 2.05 makes 8 for 16.39:
// 2.04875, 2.0488; the issue of 200 as above.
//
// A purchase return after a delete: 9 held at 1.98 (17.82). Issues of 1
// (1.98) and 0.5 (0.99) leave 7.5 for 14.85; taking the first back leaves
// 8.5 for 16.83 at 1.98. Returning 0.5 at 2.00 gives back 1.00: 8 for 15.83
// at 15.83 / 8 = 1.97875, 1.9788. The issue of 200 takes 395.76; the row
// -192 for 15.83 - 395.76 = -379.93.
TEST_F(StockCostSumTest, CostPricesOnAHalfComeOutAsWorkedByHand) {
    enum class Op { Issue, Receipt, Return, TakeBack };
    struct Step {
        Op op;
        double qty = 0, price = 0;
        int target = 0;  // TakeBack: the step whose issue goes
    };
    struct Case {
        const char* shape;
        const char* goods;
        double openingQty, openingPrice, openingSum;
        QList<Step> steps;
        double costPrice;  // before the last issue
        double lastCost;   // the last issue's CostSum
        double stockSum;   // the stock row's CostSum at the end
    };
    const QList<Case> cases{
        {"issue after a delete",
         "G3",
         9.5,
         2.05,
         19.47,
         {{Op::Issue, 1}, {Op::Issue, 1.5}, {Op::TakeBack, 0, 0, 0}},
         2.0488,
         409.76,
         -393.37},
        {"receipt after a delete",
         "G4",
         9.5,
         2.05,
         19.47,
         {{Op::Issue, 1}, {Op::Issue, 1.5}, {Op::Issue, 2}, {Op::TakeBack, 0, 0, 2}, {Op::Receipt, 1, 2.05}},
         2.0488,
         409.76,
         -393.37},
        {"purchase return after a delete",
         "G5",
         9,
         1.98,
         17.82,
         {{Op::Issue, 1}, {Op::Issue, 0.5}, {Op::TakeBack, 0, 0, 0}, {Op::Return, 0.5, 2}},
         1.9788,
         395.76,
         -379.93},
    };
    for (const Undo how : {Undo::Delete, Undo::Unaudit, Undo::Reversal}) {
        qv::session().PostOnAudit = how != Undo::Delete;
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, taken back by %2")
                             .arg(QLatin1String(c.shape))
                             .arg(how == Undo::Delete ? "delete" : how == Undo::Unaudit ? "un-audit" : "reversal")
                             .toStdString());
            qv::session().AllowNegativeStock = false;
            addGoods(c.goods);
            openingAt(c.goods, c.openingQty, c.openingPrice, c.openingSum);
            QStringList numbers;
            for (const Step& s : c.steps) {
                QString no;
                switch (s.op) {
                case Op::Issue: no = issue(c.goods, s.qty); break;
                case Op::Receipt: no = receipt(c.goods, s.qty, s.price); break;
                case Op::Return: no = purchaseReturn(c.goods, s.qty, s.price); break;
                case Op::TakeBack: no = takeBackIssue(how, numbers.value(s.target)) ? "-" : ""; break;
                }
                ASSERT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
                EXPECT_EQ(residues(), "") << "after step " << numbers.size();
                numbers << no;
            }
            EXPECT_DOUBLE_EQ(stock(c.goods, "W1").value("CostPrice").toDouble(), c.costPrice);

            qv::session().AllowNegativeStock = true;
            const QString last = issue(c.goods, 200);
            ASSERT_FALSE(last.isEmpty()) << msgs().texts().join("|").toStdString();
            const Row line = db().row("SELECT CostSum, CostPrice FROM DetailOtherOut WHERE BillNo = :b", {{"b", last}});
            EXPECT_DOUBLE_EQ(line.value("CostSum").toDouble(), c.lastCost);
            EXPECT_DOUBLE_EQ(line.value("CostPrice").toDouble(), c.costPrice);
            const Row s = stock(c.goods, "W1");
            EXPECT_DOUBLE_EQ(s.value("Quantity").toDouble(), -192);
            EXPECT_EQ(s.value("CostSum").toDouble(), c.stockSum);
            EXPECT_EQ(residues(), "");
            EXPECT_TRUE(stockHolds());
        }
        for (const char* t : {"GoodsStock", "FirstStock", "GsInOutDlt"})
            db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().execute("DELETE FROM Goods WHERE Id IN ('G3', 'G4', 'G5')");
    }
}

}  // namespace
