// Stored quantities are kept by the quantity rule (stockQty, 6 decimals):
// every kind of stock document that moves binary fractions leaves no
// residue in a stock row, a ledger row or a line; selling exactly what is
// on hand (0.3 after 5.2 less 4.9) is accepted when the line is entered and
// at its save, and leaves 0; and no message shows a quantity in exponent
// form or with more decimals than the set's quantity setting.
#include <QRegularExpression>

#include "documents/assembly_bill.h"
#include "documents/bill_audit.h"
#include "documents/bill_checks.h"
#include "documents/bill_reversal.h"
#include "documents/cost_line.h"
#include "documents/line_stock_checks.h"
#include "documents/opening_stock.h"
#include "documents/order_bill.h"
#include "documents/single_stock_bill.h"
#include "documents/stock_count.h"
#include "documents/stock_transfer.h"
#include "foundation/common.h"
#include "return_fixture.h"

using qv::Row;
using K = qv::DocumentQueryKind;

namespace {

// 0.1 + 0.2 as binary fractions: 0.30000000000000004.
const double kPointThree = 0.1 + 0.2;

class StockQuantityRuleTest : public qvtest::ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        auto& s = qv::session();
        s.QuantityDecimals = 3;
        s.AllowNegativeStock = false;
        s.PostOnAudit = false;
        s.WorkMonthOpen = true;
        s.WorkDate = QDateTime(QDate(2026, 12, 10), QTime(9, 0));
        db().execute("INSERT INTO Supplier (Id, Name) VALUES ('S01', '供应商一')");
    }

    // Every stored quantity that the quantity rule would change, as
    // "table.column=value"; empty when there is none.
    std::string residues() {
        static const QStringList kColumns{"Quantity", "Quantity1", "Quantity2", "BackQty",  "BeQuantity", "InQty",
                                          "OutQty",   "FirstQty",  "OrdInQty",  "OrdOutQty", "QtyUnit"};
        QStringList found;
        for (const Row& t : db().rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'")) {
            const QString table = t.value("name").toString();
            for (const QString& c : db().columns(table)) {
                if (!kColumns.contains(c, Qt::CaseInsensitive)) continue;
                for (const Row& r : db().rows(QStringLiteral("SELECT \"%1\" AS v FROM \"%2\"").arg(c, table))) {
                    const double v = r.value("v").toDouble();
                    if (v != qv::stockQty(v)) found << QStringLiteral("%1.%2=%3").arg(table, c).arg(v, 0, 'g', 17);
                }
            }
        }
        return found.join(", ").toStdString();
    }
    // Messages shown so far that hold a number in exponent form.
    QStringList exponents() {
        static const QRegularExpression exponent(QStringLiteral("\\d[eE][-+]?\\d"));
        QStringList out;
        for (const QString& t : msgs().texts())
            if (exponent.match(t).hasMatch()) out << t;
        return out;
    }
    std::string shown() { return msgs().texts().join("|").toStdString(); }

    // --- one helper for each kind the table below moves stock with -----------
    // The header's date and clerk, and the bill's warehouses (`out` alone
    // for a bill of one warehouse).
    template <typename Header>
    static void fill(Header& h, const QString& out, const QString& in = {}) {
        h.date = QDate(2026, 12, 10);
        h.clerkCode = "E01";
        h.clerkName = QStringLiteral("张三");
        if constexpr (requires { h.outCode; }) {
            h.outCode = h.outName = out;
            h.inCode = h.inName = in;
        } else {
            h.storageCode = h.storageName = out;
        }
    }
    // Saves a new bill of these lines; its number, or "" when refused.
    template <typename Bill>
    static QString saved(Bill& bill, QList<Row> lines) {
        Row master{{"BillNo", qv::kNewBillNo}};
        return bill.SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines) ? bill.CurrentBillNo() : QString();
    }
    static QString typed(double qty) { return QString::number(qty, 'g', 17); }

    static const qv::SingleStockKind& single(const QString& prefix) {
        for (const qv::SingleStockKind& k : qv::singleStockKinds())
            if (k.prefix == prefix) return k;
        throw std::invalid_argument("no such kind");
    }
    QString addSingle(const QString& prefix, const QString& goods, double qty) {
        qv::SingleStockBill bill(db(), single(prefix));
        fill(bill.header, "CK1");
        bill.header.type = bill.kind().types.value(0);
        bill.AskCostPrice = [](const QString&, const QString&) { return std::optional<double>(2.0); };
        Row l{{"GoodsId", goods}, {"GoodsName", goods}, {"StorageNo", "CK1"}, {"Price", 2.0}};
        EXPECT_TRUE(bill.QuantitySetText(l, "Quantity", typed(qty)));
        return saved(bill, {l});
    }
    QString addProduct(const QString& goods, double qty) {
        qv::ProductionReceipt bill(db());
        fill(bill.header, "CK1");
        Row l{{"GoodsId", goods}, {"GoodsName", goods}, {"StorageNo", "CK1"}, {"Price", 2.0}};
        EXPECT_TRUE(bill.QuantitySetText(l, "Quantity", typed(qty)));
        return saved(bill, {l});
    }
    QString addMove(const QString& goods, double qty) {
        qv::StockTransfer bill(db());
        fill(bill.header, "CK1", "CK2");
        Row l{{"GoodsId", goods}, {"GoodsName", goods}, {"Price", 2.0}};
        EXPECT_TRUE(qv::costLineSetText(l, "Quantity", typed(qty)));
        return saved(bill, {l});
    }
    QString addCount(const QString& goods, double counted) {
        qv::StockCount bill(db());
        fill(bill.header, "CK1");
        Row l;
        bill.FillLine(l, db().row("SELECT * FROM Goods WHERE Id = :g", {{"g", goods}}));
        EXPECT_TRUE(qv::StockCount::Quantity2SetText(l, typed(counted)));
        return saved(bill, {l});
    }
    // `part` goes out of CK1, `product` comes into CK2.
    QString addAssembly(const QString& part, double used, const QString& product, double made) {
        qv::AssemblyBill bill(db());
        fill(bill.header, "CK1", "CK2");
        const auto line = [&](const QString& goods, const QString& storage, double qty) {
            Row l{{"GoodsId", goods}, {"GoodsName", goods}};
            bill.FillPrice(l, storage, storage);
            EXPECT_TRUE(qv::AssemblyBill::QuantitySetText(l, "Quantity", typed(qty)));
            return l;
        };
        bill.components = {line(part, "CK1", used)};
        return saved(bill, {line(product, "CK2", made)});
    }
    bool addOpening(const QString& goods, double qty) {
        qv::OpeningStockEntry entry(db());
        entry.storageCode = "CK1";
        Row l{{"GoodsId", goods}, {"StorageNo", "CK1"}, {"Price", 2.0}};
        EXPECT_TRUE(qv::OpeningStockEntry::QuantitySetText(l, "Quantity", typed(qty)));
        QList<Row> lines{l};
        msgs().answerYes();
        return entry.Check(lines) && entry.Write(lines);
    }
    QString addOrder(qv::OrderBill::Side side, const QString& goods, double qty) {
        qv::OrderBill bill(db(), side);
        bill.header.date = QDate(2026, 12, 10);
        bill.header.partnerCode = side == qv::OrderBill::Side::Sales ? "C01" : "S01";
        bill.header.partnerName = QStringLiteral("伙伴");
        bill.header.clerkCode = "E01";
        bill.header.clerkName = QStringLiteral("张三");
        bill.header.storageCode = "CK1";
        QList<Row> lines{{{"GoodsId", goods}, {"StorageNo", "CK1"}, {"Quantity", qty}, {"Price", 2.0}, {"Sums", 2 * qty}}};
        Row master{{"BillNo", qv::kNewBillNo}};
        if (!bill.Save(qv::BillState::Add, qv::kNewBillNo, master, lines)) return {};
        return bill.CurrentBillNo();
    }
    // A sales issue saved while stock moves at audit, then audited.
    bool auditedIssue(const QString& goods, double qty) {
        qv::session().PostOnAudit = true;
        const QString no = addOut({outLine(goods, "CK1", qty, 3)});
        const bool audited = !no.isEmpty() && qv::BillAudit(db(), K::SalesIssue).audit(no);
        qv::session().PostOnAudit = false;
        return audited;
    }
    // What the order still has to deliver, as the bill that calls it up gets it.
    QList<Row> orderLeft(qv::OrderBill::Side side, const QString& no) {
        return qv::OrderBill(db(), side).forBill(no).lines;
    }
};

TEST_F(StockQuantityRuleTest, QuantitiesShowAtTheQuantityDecimalsNeverInExponentForm) {
    const struct {
        int decimals;
        double value;
        const char* text;
    } cases[] = {
        {2, 0.2999999999999998, "0.3"},     {6, 0.30000000000000004, "0.3"},    {6, 1.66533453693773e-16, "0"},
        {6, -4.2e-17, "0"},                 {6, 0.000001, "0.000001"},          {3, 36.379999999999995, "36.38"},
        {0, 399.7, "400"},                  {6, 123456.1234564, "123456.123456"}, {2, 1e12, "1000000000000"},
        {4, -0.30000000000000004, "-0.3"},
    };
    for (const auto& c : cases) {
        qv::session().QuantityDecimals = c.decimals;
        EXPECT_EQ(qv::quantityText(c.value).toStdString(), c.text) << c.decimals << " " << c.value;
    }
    // The shortage text of every stock check goes through it.
    qv::session().QuantityDecimals = 3;
    EXPECT_EQ(qv::shortageText("G1", QStringLiteral(" 库存数量不足!"), 0.2999999999999998, 0.10000000000000009, "CK1"),
              QStringLiteral("G1 库存数量不足!\n仓库:CK1,库存为:0.3,少了0.1"));
}

// Each kind moves quantities whose binary sums hold a residue (5.2 - 4.9,
// 0.1 + 0.2, lines of 0.1 + 0.2): the stock row holds exactly what is left,
// and no stock row, ledger row, line, opening row or order line holds a
// residue. A kind that takes goods out then takes the 0.3 left, which the
// save accepts and which leaves exactly nothing.
TEST_F(StockQuantityRuleTest, EveryKindOfStockDocumentStoresQuantitiesByTheRule) {
    using Side = qv::OrderBill::Side;
    struct Case {
        const char* kind;
        double opening;  // in CK1, 0: none
        std::function<bool(const QString& goods)> moves;
        double left;  // in CK1 afterwards
        // Takes the 0.3 left out of CK1 by the same kind (none for receipts).
        std::function<bool(const QString& goods)> rest = {};
    };
    const QList<Case> cases{
        {"purchase receipts of 0.1 and 0.2", 0,
         [&](const QString& g) {
             return !addIn({inLine(g, "CK1", 0.1, 2)}).isEmpty() && !addIn({inLine(g, "CK1", 0.2, 2)}).isEmpty();
         },
         0.3},
        {"a purchase receipt line of 0.1 + 0.2", 0, [&](const QString& g) { return !addIn({inLine(g, "CK1", kPointThree, 2)}).isEmpty(); },
         0.3},
        {"a purchase return of 4.9", 5.2,
         [&](const QString& g) { return !addBack(Kind::Purchase, {backLine(Kind::Purchase, g, "CK1", 4.9, 2)}).isEmpty(); },
         0.3,
         [&](const QString& g) { return !addBack(Kind::Purchase, {backLine(Kind::Purchase, g, "CK1", 0.3, 2)}).isEmpty(); }},
        {"a sales issue of 4.9", 5.2, [&](const QString& g) { return !addOut({outLine(g, "CK1", 4.9, 3)}).isEmpty(); }, 0.3,
         [&](const QString& g) { return !addOut({outLine(g, "CK1", 0.3, 3)}).isEmpty(); }},
        {"a sales return of 0.2", 0.1,
         [&](const QString& g) { return !addBack(Kind::Sales, {backLine(Kind::Sales, g, "CK1", 0.2, 3)}).isEmpty(); },
         0.3},
        {"other receipts of 0.1 and 0.2", 0,
         [&](const QString& g) { return !addSingle("QJ", g, 0.1).isEmpty() && !addSingle("QJ", g, 0.2).isEmpty(); }, 0.3},
        {"an other issue of 4.9", 5.2, [&](const QString& g) { return !addSingle("QC", g, 4.9).isEmpty(); }, 0.3,
         [&](const QString& g) { return !addSingle("QC", g, 0.3).isEmpty(); }},
        {"a material issue of 4.9", 5.2, [&](const QString& g) { return !addSingle("LC", g, 4.9).isEmpty(); }, 0.3,
         [&](const QString& g) { return !addSingle("LC", g, 0.3).isEmpty(); }},
        {"a material return of 0.2", 0.1, [&](const QString& g) { return !addSingle("LR", g, 0.2).isEmpty(); }, 0.3},
        {"goods borrowed in, 0.2", 0.1, [&](const QString& g) { return !addSingle("JR", g, 0.2).isEmpty(); }, 0.3},
        {"goods lent out, 4.9", 5.2, [&](const QString& g) { return !addSingle("JC", g, 4.9).isEmpty(); }, 0.3,
         [&](const QString& g) { return !addSingle("JC", g, 0.3).isEmpty(); }},
        {"production receipts of 0.1 and 0.2", 0,
         [&](const QString& g) { return !addProduct(g, 0.1).isEmpty() && !addProduct(g, 0.2).isEmpty(); }, 0.3},
        {"a transfer of 4.9 to a warehouse holding 0.1", 5.2,
         [&](const QString& g) {
             opening(g, "CK2", 0.1, 0.2);
             return !addMove(g, 4.9).isEmpty() && stockQty(g, "CK2") == 5;
         },
         0.3, [&](const QString& g) { return !addMove(g, 0.3).isEmpty() && stockQty(g, "CK2") == 5.3; }},
        {"a count of 0.3", 5.2, [&](const QString& g) { return !addCount(g, 0.3).isEmpty(); }, 0.3},
        {"an assembly using 4.9", 5.2,
         [&](const QString& g) {
             addGoods(g + "P", 0, 2);
             opening(g + "P", "CK2", 0.1, 0.2);
             return !addAssembly(g, 4.9, g + "P", 0.2).isEmpty() && stockQty(g + "P", "CK2") == 0.3;
         },
         0.3, [&](const QString& g) { return !addAssembly(g, 0.3, g + "P", 0.1).isEmpty(); }},
        {"an opening of 0.2 over a receipt of 0.1", 0,
         [&](const QString& g) { return !addIn({inLine(g, "CK1", 0.1, 2)}).isEmpty() && addOpening(g, 0.2); }, 0.3},
        {"a sales order of 5.2 met by issues of 4.9 and 0.3", 5.5,
         [&](const QString& g) {
             const QString order = addOrder(Side::Sales, g, 5.2);
             if (order.isEmpty() || addOut({outLine(g, "CK1", 4.9, 3, 0, 0, order)}).isEmpty()) return false;
             const QList<Row> left = orderLeft(Side::Sales, order);
             if (left.size() != 1 || qv::rowNumber(left.first(), "Quantity") != 0.3) return false;
             return !addOut({outLine(g, "CK1", 0.3, 3, 0, 0, order)}).isEmpty() && orderLeft(Side::Sales, order).isEmpty();
         },
         0.3},
        {"a purchase order of 0.3 met by receipts of 0.1 and 0.2", 0,
         [&](const QString& g) {
             const QString order = addOrder(Side::Purchase, g, 0.3);
             return !order.isEmpty() && !addIn({inLine(g, "CK1", 0.1, 2, 0, 0, order)}).isEmpty() &&
                    !addIn({inLine(g, "CK1", 0.2, 2, 0, 0, order)}).isEmpty() && orderLeft(Side::Purchase, order).isEmpty();
         },
         0.3},
        {"a sales issue of 4.9 audited", 5.2, [&](const QString& g) { return auditedIssue(g, 4.9); }, 0.3,
         [&](const QString& g) { return auditedIssue(g, 0.3); }},
        {"an issue of 4.9 reversed, then issued again", 5.2,
         [&](const QString& g) {
             const QString no = addSingle("QC", g, 4.9);
             return !no.isEmpty() && !qv::BillReversal(db(), K::OtherIssue).reverse(no).isEmpty() &&
                    stockQty(g, "CK1") == 5.2 && !addSingle("QC", g, 4.9).isEmpty();
         },
         0.3},
        {"37.48 less a transfer of 1.1, a material issue of 2.2 and a lending of 0.001", 37.48,
         [&](const QString& g) {
             return !addMove(g, 1.1).isEmpty() && stockQty(g, "CK1") == 36.38 && !addSingle("LC", g, 2.2).isEmpty() &&
                    stockQty(g, "CK1") == 34.18 && !addSingle("JC", g, 0.001).isEmpty();
         },
         34.179},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString goods = QStringLiteral("Q%1").arg(++n);
        addGoods(goods, 0, 2);
        if (c.opening != 0) opening(goods, "CK1", c.opening, 2 * c.opening);
        ASSERT_TRUE(c.moves(goods)) << shown();
        EXPECT_EQ(stockQty(goods, "CK1"), c.left);
        if (c.rest) {
            ASSERT_TRUE(c.rest(goods)) << shown();
            EXPECT_EQ(stockQty(goods, "CK1"), 0);
            EXPECT_EQ(stockCost(goods, "CK1"), 0);
        }
        EXPECT_EQ(residues(), "");
        EXPECT_TRUE(stockHolds());
    }
    EXPECT_EQ(exponents(), QStringList());
}

// A line may come with its second unit's quantity worked out elsewhere (a
// spreadsheet's import, a copied bill): it is stored by the rule like the
// first unit's, in a bill's lines and in an assembly's parts.
TEST_F(StockQuantityRuleTest, TheSecondUnitsQuantityIsStoredByTheRule) {
    addGoods("U1", 0, 2);
    addGoods("U2", 0, 2);
    opening("U1", "CK1", 5, 10);
    Row in = inLine("U1", "CK1", 0.3, 2);
    qv::setRowValue(in, "QtyUnit", kPointThree);
    ASSERT_FALSE(addIn({in}).isEmpty()) << shown();

    qv::AssemblyBill bill(db());
    fill(bill.header, "CK1", "CK2");
    Row part{{"GoodsId", "U1"}, {"GoodsName", "U1"}};
    bill.FillPrice(part, "CK1", "CK1");
    ASSERT_TRUE(qv::AssemblyBill::QuantitySetText(part, "Quantity", "0.3"));
    qv::setRowValue(part, "QtyUnit", kPointThree);
    Row product{{"GoodsId", "U2"}, {"GoodsName", "U2"}};
    bill.FillPrice(product, "CK2", "CK2");
    ASSERT_TRUE(qv::AssemblyBill::QuantitySetText(product, "Quantity", "1"));
    qv::setRowValue(product, "QtyUnit", kPointThree);
    bill.components = {part};
    ASSERT_FALSE(saved(bill, {product}).isEmpty()) << shown();

    EXPECT_EQ(db().scalar("SELECT QtyUnit FROM DetailGsIn").toDouble(), 0.3);
    EXPECT_EQ(db().scalar("SELECT QtyUnit FROM DetailComb1").toDouble(), 0.3);
    EXPECT_EQ(db().scalar("SELECT QtyUnit FROM DetailComb2").toDouble(), 0.3);
    EXPECT_EQ(residues(), "");
}

// 5.2 t less a sale of 4.9 leaves 0.3 t: a sale of 0.3 is accepted on
// leaving the quantity cell and at the save, and leaves exactly nothing.
// The same for 400 less 399.7, and for a set that still holds the residue
// of an older release in its stock row.
TEST_F(StockQuantityRuleTest, SellingExactlyTheStockOnHandIsAcceptedAndLeavesNothing) {
    const struct {
        const char* what;
        double opening, sold;
        std::optional<double> stored;  // the stock row as an older release left it
    } cases[] = {
        {"5.2 less 4.9", 5.2, 4.9, {}},
        {"400 less 399.7", 400, 399.7, {}},
        {"a stock row holding 0.2999999999999998", 5.2, 4.9, 0.2999999999999998},
        {"a stock row holding 0.3000000000000113", 400, 399.7, 0.3000000000000113},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        msgs().clear();
        const QString goods = QStringLiteral("G00%1").arg(++n);
        addGoods(goods, 0, 2);
        opening(goods, "CK1", c.opening, 2 * c.opening);
        ASSERT_FALSE(addOut({outLine(goods, "CK1", c.sold, 3)}).isEmpty()) << shown();
        if (c.stored)
            db().execute("UPDATE GoodsStock SET Quantity = :q WHERE GoodsId = :g", {{"q", *c.stored}, {"g", goods}});
        else
            EXPECT_EQ(stockQty(goods, "CK1"), 0.3);

        const Row line = outLine(goods, "CK1", 0.3, 3);
        EXPECT_FALSE(qv::quantityLeftNotice(db(), {"DetailGsO"}, qv::BillState::Add, {}, line, "CK1"))
            << "line entry";
        // One more thousandth is short by exactly that.
        const auto more = qv::quantityLeftNotice(db(), {"DetailGsO"}, qv::BillState::Add, {},
                                                 outLine(goods, "CK1", 0.301, 3), "CK1");
        ASSERT_TRUE(more);
        EXPECT_EQ(more->text, goods + QStringLiteral(" 库存数量不足!\r库存为:0.3,少了0.001"));
        EXPECT_TRUE(addOut({outLine(goods, "CK1", 0.301, 3)}).isEmpty());
        EXPECT_EQ(msgs().lastText(), goods + QStringLiteral(" 库存数量不足!\n库存为:0.3,少了0.001"));

        const QString no = addOut({line});
        ASSERT_FALSE(no.isEmpty()) << shown();
        EXPECT_EQ(stockQty(goods, "CK1"), 0);
        EXPECT_EQ(stockCost(goods, "CK1"), 0);
        // An edit of the sale that takes the same 0.3 is accepted too.
        EXPECT_FALSE(qv::quantityLeftNotice(db(), {"DetailGsO"}, qv::BillState::Edit, no, storedOut(no).first(), "CK1"));
        EXPECT_TRUE(editOut(no, storedOut(no))) << shown();
        EXPECT_EQ(stockQty(goods, "CK1"), 0);
        EXPECT_EQ(exponents(), QStringList());
    }
    EXPECT_EQ(residues(), "");
}

}  // namespace
