// What returns took back stays on the lines of the bills they name and adds
// up: the totals of the stored returns, whatever order they are saved,
// edited, deleted and reversed in, and whatever a re-save of the bill holds.
// What receipts and payments wrote into a bill's master survives its re-save
// too. Prices at 4 decimals, amounts at 2; figures worked by hand.
#include <cmath>
#include <functional>

#include "documents/bill_audit.h"
#include "documents/bill_reversal.h"
#include "documents/document_query_kinds.h"
#include "return_fixture.h"

using qv::Row;
using Kind = qvtest::ReturnFixture::Kind;
using K = qv::DocumentQueryKind;

namespace {

struct Marks {
    double qty = 0, sum = 0, cost = 0;
    bool operator==(const Marks& o) const {
        return std::abs(qty - o.qty) < 1e-9 && std::abs(sum - o.sum) < 1e-9 && std::abs(cost - o.cost) < 1e-9;
    }
};
void PrintTo(const Marks& m, std::ostream* os) { *os << m.qty << "/" << m.sum << "/" << m.cost; }

class ReturnMarksTest : public qvtest::ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        qv::session().WorkMonthOpen = true;
    }

    // A sales issue of 10 at 20 (200, out at cost 8: 80) from CK1 and a
    // purchase receipt of 10 at 12 (120) into CK2, of goods of their own.
    struct Sources {
        QString goods, issue, receipt;
    };
    Sources sources(const QString& goods) {
        addGoods(goods, 0, 2);
        opening(goods, "CK1", 20, 160);
        Sources s{goods, addOut({outLine(goods, "CK1", 10, 20)}), addIn({inLine(goods, "CK2", 10, 12)})};
        EXPECT_FALSE(s.issue.isEmpty() || s.receipt.isEmpty()) << msgs().texts().join("|").toStdString();
        EXPECT_TRUE(stockHolds());
        return s;
    }

    // A return of `qty` of the goods (sales at 20, purchase at 15) naming
    // `source`; its number.
    QString back(Kind k, const QString& source, const QString& goods, double qty) {
        const QString no = addBack(k, {backLine(k, goods, k == Kind::Sales ? "CK1" : "CK2", qty, k == Kind::Sales ? 20 : 15)},
                                   backHeader(k, source));
        EXPECT_FALSE(no.isEmpty()) << msgs().texts().join("|").toStdString();
        EXPECT_TRUE(stockHolds());
        return no;
    }
    // The stored return edited as its window edits it: the quantity typed
    // over and the line priced again; `source` the bill it names then.
    void editQty(Kind k, const QString& no, double qty, const QString& source) {
        QList<Row> lines = storedBack(k, no);
        lines[0]["Quantity"] = qty;
        qv::LinePricing(db(), k == Kind::Purchase ? qv::LinePricingProfile::purchaseReturn()
                                                  : qv::LinePricingProfile::salesReturn())
            .recompute(lines[0], "Quantity");
        EXPECT_TRUE(editBack(k, no, lines, backHeader(k, source))) << msgs().texts().join("|").toStdString();
        EXPECT_TRUE(stockHolds());
    }
    void remove(Kind k, const QString& no) {
        EXPECT_TRUE(deleteBack(k, no)) << msgs().texts().join("|").toStdString();
        EXPECT_TRUE(stockHolds());
    }
    void reverse(Kind k, const QString& no) {
        EXPECT_FALSE(qv::BillReversal(db(), k == Kind::Sales ? K::SalesReturn : K::PurchaseReturn).reverse(no).isEmpty())
            << msgs().texts().join("|").toStdString();
        EXPECT_TRUE(stockHolds());
    }

    Marks marksOf(const QString& table, const QString& billNo, int item = 1) {
        const Row r = db().row(QStringLiteral("SELECT BackQty, BackSum, BCostSum AS BCostSum FROM %1 WHERE BillNo = :b AND "
                                              "ItemIndex = :i")
                                   .arg(table),
                               {{"b", billNo}, {"i", item}});
        return {r.value("BackQty").toDouble(), r.value("BackSum").toDouble(), r.value("BCostSum").toDouble()};
    }
    QList<Row> storedLines(const QString& table, const QString& no) {
        return db().rows(QStringLiteral("SELECT * FROM %1 WHERE BillNo = :b ORDER BY ItemIndex").arg(table), {{"b", no}});
    }
    Row figures(const QString& sql, const qv::Params& p) { return db().row(sql, p); }
    double num(const Row& r, const char* f) { return r.value(f).toDouble(); }
};

TEST_F(ReturnMarksTest, SequencesOverOneLineLeaveTheTotalsOfTheStoredReturns) {
    using Steps = std::function<void(Kind, const QString& source, const QString& goods)>;
    struct Case {
        const char* what;
        Steps steps;
        Marks sales, purchase;  // on the source line, by hand
        bool named;             // whether returns still name the source
    };
    const Case cases[] = {
        // 2 then 1: sales 40 + 20 at cost 16 + 8; purchase 30 + 15.
        {"two returns",
         [this](Kind k, const QString& s, const QString& g) {
             back(k, s, g, 2);
             back(k, s, g, 1);
         },
         {3, 60, 24}, {3, 45, 45}, true},
        // The first edited to 3 (60 at its saved cost price 8: 24; purchase
        // 45), the second deleted.
        {"return, edit the return, delete the other",
         [this](Kind k, const QString& s, const QString& g) {
             const QString a = back(k, s, g, 2);
             const QString b = back(k, s, g, 1);
             editQty(k, a, 3, s);
             remove(k, b);
         },
         {3, 60, 24}, {3, 45, 45}, true},
        // The reversal takes back quantity, amount and cost alike.
        {"return then reversal",
         [this](Kind k, const QString& s, const QString& g) { reverse(k, back(k, s, g, 2)); },
         {0, 0, 0}, {0, 0, 0}, true},
        {"return without a source bill",
         [this](Kind k, const QString&, const QString& g) { back(k, QString(), g, 2); },
         {0, 0, 0}, {0, 0, 0}, false},
        // Edited to name no bill: the mark leaves the bill it named.
        {"return edited to name no bill",
         [this](Kind k, const QString& s, const QString& g) { editQty(k, back(k, s, g, 2), 2, QString()); },
         {0, 0, 0}, {0, 0, 0}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sources src = sources(QStringLiteral("K%1").arg(++n));
        c.steps(Kind::Sales, src.issue, src.goods);
        c.steps(Kind::Purchase, src.receipt, src.goods);
        EXPECT_EQ(marksOf("DetailGsO", src.issue), c.sales);
        EXPECT_EQ(marksOf("DetailGsIn", src.receipt), c.purchase);
        const qv::Params goods{{"g", src.goods}};

        // Gross profit reads the marks: 200 sold at cost 80, less what came
        // back. Where every return names the bill it agrees with the ledger.
        const Row gain = figures("SELECT SUM(Quantity - BackQty) AS q, SUM(Sums - BackSum) AS s, "
                                 "SUM(CostSum - BCostSum) AS c, SUM(Sums - BackSum - CostSum + BCostSum) AS g "
                                 "FROM QueryOutGain WHERE GoodsId = :g",
                                 goods);
        EXPECT_DOUBLE_EQ(num(gain, "q"), 10 - c.sales.qty);
        EXPECT_DOUBLE_EQ(num(gain, "s"), 200 - c.sales.sum);
        EXPECT_DOUBLE_EQ(num(gain, "c"), 80 - c.sales.cost);
        EXPECT_DOUBLE_EQ(num(gain, "g"), 120 - c.sales.sum + c.sales.cost);
        const Row ledger = figures("SELECT SUM(OutSum) AS s, SUM(OutCostSum) AS c FROM GsInOutDlt "
                                   "WHERE GoodsId = :g AND StorageNo = 'CK1' AND OpType IN ('销售出仓', '销售退货')",
                                   goods);
        if (c.named) {
            EXPECT_DOUBLE_EQ(num(ledger, "s"), num(gain, "s"));
            EXPECT_DOUBLE_EQ(num(ledger, "c"), num(gain, "c"));
        }

        // The supplier's purchase summary reads the marks; the purchase and
        // return statistics reads the returns themselves: they agree while
        // the returns name the receipt.
        const Row summary = figures("SELECT SUM(BackQty) AS q, SUM(BackSum) AS s FROM QueryInDlt WHERE GoodsId = :g", goods);
        const Row stats = figures("SELECT SUM(BackQty) AS q, SUM(BackSum) AS s FROM QueryBuyBack WHERE GoodsId = :g", goods);
        EXPECT_DOUBLE_EQ(num(summary, "q"), c.purchase.qty);
        EXPECT_DOUBLE_EQ(num(summary, "s"), c.purchase.sum);
        EXPECT_DOUBLE_EQ(num(stats, "q"), c.named ? c.purchase.qty : 2);
        EXPECT_DOUBLE_EQ(num(stats, "s"), c.named ? c.purchase.sum : 30);
    }
}

// A return naming a bill takes back at most what the bill's line holds less
// what the other returns naming it took: up to that it is accepted, one
// more is refused with the line and what is left, and nothing is written.
TEST_F(ReturnMarksTest, AReturnTakesBackNoMoreThanItsBillLeftToReturn) {
    // The purchase returns leave at 15 what came in at 12: the warehouse's
    // cost may fall below 0 on the way.
    qv::session().NoCostPriceHint = true;
    using Accepted = std::function<QString(Kind, const Sources&)>;  // a return the refused step edits, or ""
    using Refused = std::function<bool(Kind, const Sources&, const QString& no)>;
    // A new return of these quantities of the goods, naming the bill.
    const auto newReturn = [this](const QList<double>& qtys) -> Refused {
        return [this, qtys](Kind k, const Sources& s, const QString&) {
            QList<Row> lines;
            for (double q : qtys) lines << backLine(k, s.goods, k == Kind::Sales ? "CK1" : "CK2", q, 20);
            return !addBack(k, lines, backHeader(k, k == Kind::Sales ? s.issue : s.receipt)).isEmpty();
        };
    };
    const auto billOf = [](Kind k, const Sources& s) { return k == Kind::Sales ? s.issue : s.receipt; };
    struct Case {
        const char* what;
        Accepted accepted;
        Refused refused;
        int line;
        const char* returnable;
        double marked;  // BackQty on the bill's line afterwards
    };
    const Case cases[] = {
        {"the whole bill in one return, then one more", [&](Kind k, const Sources& s) {
             back(k, billOf(k, s), s.goods, 10);
             return QString();
         },
         newReturn({1}), 1, "0", 10},
        {"two returns up to the bill, then a third", [&](Kind k, const Sources& s) {
             back(k, billOf(k, s), s.goods, 6);
             back(k, billOf(k, s), s.goods, 4);
             return QString();
         },
         newReturn({1}), 1, "0", 10},
        {"one return beyond the bill", [](Kind, const Sources&) { return QString(); }, newReturn({11}), 1, "10", 0},
        // The edited return's own stored quantity is not held against it.
        {"a return saved again", [&](Kind k, const Sources& s) {
             const QString a = back(k, billOf(k, s), s.goods, 6);
             back(k, billOf(k, s), s.goods, 3);
             editQty(k, a, 6, billOf(k, s));
             editQty(k, a, 7, billOf(k, s));
             return a;
         },
         [&](Kind k, const Sources& s, const QString& no) {
             QList<Row> lines = storedBack(k, no);
             lines[0]["Quantity"] = 8.0;
             return editBack(k, no, lines, backHeader(k, billOf(k, s)));
         },
         1, "7", 10},
        // Lines of one goods count together; the second goes beyond.
        {"two lines of one goods", [&](Kind k, const Sources& s) {
             back(k, billOf(k, s), s.goods, 4);
             return QString();
         },
         newReturn({3, 4}), 2, "3", 4},
        {"a deleted return gives its quantity back", [&](Kind k, const Sources& s) {
             remove(k, back(k, billOf(k, s), s.goods, 10));
             back(k, billOf(k, s), s.goods, 10);
             return QString();
         },
         newReturn({1}), 1, "0", 10},
        {"a reversed return gives its quantity back", [&](Kind k, const Sources& s) {
             reverse(k, back(k, billOf(k, s), s.goods, 10));
             back(k, billOf(k, s), s.goods, 10);
             return QString();
         },
         newReturn({1}), 1, "0", 10},
        // 10 - (1.1 + 5.2) is 3.6999999999999993 in binary fractions.
        {"binary fractions", [&](Kind k, const Sources& s) {
             back(k, billOf(k, s), s.goods, 1.1);
             back(k, billOf(k, s), s.goods, 5.2);
             back(k, billOf(k, s), s.goods, 3.7);
             return QString();
         },
         newReturn({0.01}), 1, "0", 10},
        {"a reversed bill", [&](Kind k, const Sources& s) {
             EXPECT_FALSE(qv::BillReversal(db(), k == Kind::Sales ? K::SalesIssue : K::PurchaseReceipt)
                              .reverse(billOf(k, s))
                              .isEmpty());
             return QString();
         },
         newReturn({1}), 1, "0", 0},
    };
    const QStringList tables{"GoodsOutT", "DetailGsOutT", "GoodsInT", "DetailGsInT", "DetailGsO",
                             "DetailGsIn", "GsInOutDlt",  "GoodsStock"};
    const auto written = [&] {
        QList<QList<Row>> all;
        for (const QString& t : tables) all << db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t));
        return all;
    };
    int n = 0;
    for (const Case& c : cases) {
        for (Kind k : {Kind::Sales, Kind::Purchase}) {
            SCOPED_TRACE(std::string(c.what) + (k == Kind::Sales ? " (sales)" : " (purchase)"));
            const Sources src = sources(QStringLiteral("K%1").arg(++n));
            const QString edited = c.accepted(k, src);
            msgs().clear();
            const auto before = written();
            EXPECT_FALSE(c.refused(k, src, edited));
            EXPECT_EQ(msgs().texts(), QStringList{src.goods + QStringLiteral(" 退货数量超过可退数量!\n第%1行,可退数量为:")
                                                                  .arg(c.line) +
                                                  QString::fromLatin1(c.returnable)});
            EXPECT_TRUE(written() == before) << "nothing written";
            EXPECT_EQ(marksOf(k == Kind::Sales ? "DetailGsO" : "DetailGsIn", billOf(k, src)).qty, c.marked);
            EXPECT_TRUE(stockHolds());
        }
    }

    // Not limited: a return naming no bill, one naming a bill this set does
    // not hold (an earlier year's), and a goods the bill does not carry.
    qv::session().AllowNegativeStock = true;
    const Sources src = sources("K99");
    for (Kind k : {Kind::Sales, Kind::Purchase}) {
        for (const QString& named : {QString(), QStringLiteral("XS2501010001")}) back(k, named, src.goods, 12);
        back(k, k == Kind::Sales ? src.issue : src.receipt, "G2", 12);
    }
}

// The limit holds inside the save too: a return of the same bill saved
// meanwhile (here while the cost price was asked) refuses this one.
TEST_F(ReturnMarksTest, AReturnSavedMeanwhileCountsInsideTheSave) {
    const Sources src = sources("K1");
    db().execute("INSERT INTO Storage (Id, Name) VALUES ('CK3', 'CK3')");
    auto bill = make(Kind::Sales);
    prepare(*bill, backHeader(Kind::Sales, src.issue));
    QString meanwhile;
    bill->AskCostPrice = [&](const QString&, const QString&) {
        meanwhile = back(Kind::Sales, src.issue, "K1", 10);
        return std::optional<double>(8);
    };
    Row master{{"BillNo", qv::kNewBillNo}};
    QList<Row> lines{backLine(Kind::Sales, "K1", "CK3", 1, 20)};
    msgs().clear();
    EXPECT_FALSE(bill->SaveBill(qv::BillState::Add, qv::kNewBillNo, master, lines));
    ASSERT_FALSE(meanwhile.isEmpty());
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("K1 退货数量超过可退数量!\n第1行,可退数量为:0"),
                                           QStringLiteral("存盘失败！")}));
    EXPECT_EQ(count("GoodsOutT"), 1);
    EXPECT_EQ(marksOf("DetailGsO", src.issue).qty, 10);
    EXPECT_TRUE(stockHolds());
}

TEST_F(ReturnMarksTest, AReSaveOfTheBillKeepsTheMarksAndMayNotGoBelowThem) {
    const Sources src = sources("K1");
    // The bill as its window loaded it, before the returns: no marks.
    const QList<Row> shownIssue = storedOut(src.issue);
    const QList<Row> shownReceipt = storedLines("DetailGsIn", src.receipt);
    back(Kind::Sales, src.issue, "K1", 2);
    back(Kind::Sales, src.issue, "K1", 1);
    back(Kind::Purchase, src.receipt, "K1", 3);

    ASSERT_TRUE(editOut(src.issue, shownIssue)) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(marksOf("DetailGsO", src.issue), (Marks{3, 60, 24}));
    EXPECT_DOUBLE_EQ(qv::rowValue(lastLines[0], "BackQty").toDouble(), 3) << "the saved rows show them too";
    ASSERT_TRUE(editIn(src.receipt, shownReceipt)) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(marksOf("DetailGsIn", src.receipt), (Marks{3, 45, 45}));
    EXPECT_TRUE(stockHolds());

    // Down to 2 of the 3 returned: refused, nothing written. 3 passes.
    struct Case {
        const char* what;
        std::function<bool(QList<Row>)> save;
        QString table, bill, message;
    };
    const Case cases[] = {
        {"sales issue", [&](QList<Row> l) { return editOut(src.issue, l); }, "DetailGsO", src.issue,
         QStringLiteral("K1已退货3,不能少于已退数量!")},
        {"purchase receipt", [&](QList<Row> l) { return editIn(src.receipt, l); }, "DetailGsIn", src.receipt,
         QStringLiteral("K1已退货3,不能少于已退数量!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<Row> stored = storedLines(c.table, c.bill);
        const QList<Row> ledgerBefore = db().rows("SELECT * FROM GsInOutDlt ORDER BY Id");
        for (double qty : {2.0, 3.0}) {
            msgs().clear();
            QList<Row> lines = stored;
            lines[0]["Quantity"] = qty;
            lines[0]["Sums"] = qty * 20;
            const bool saved = c.save(lines);
            if (qty == 2) {
                EXPECT_FALSE(saved);
                EXPECT_EQ(msgs().texts(), QStringList{c.message});
                EXPECT_EQ(storedLines(c.table, c.bill), stored);
                EXPECT_EQ(db().rows("SELECT * FROM GsInOutDlt ORDER BY Id"), ledgerBefore);
            } else {
                EXPECT_TRUE(saved) << msgs().texts().join("|").toStdString();
            }
            EXPECT_TRUE(stockHolds());
        }
    }

    // Dropping the goods altogether is refused the same way.
    msgs().clear();
    EXPECT_FALSE(editOut(src.issue, {outLine("G2", "CK1", 1, 20)}));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("K1已退货3,不能少于已退数量!")});
}

TEST_F(ReturnMarksTest, ABillThatReturnsNameIsNeitherDeletedNorCopiedWithItsMarks) {
    const Sources src = sources("K1");
    const QString xt = back(Kind::Sales, src.issue, "K1", 2);
    const QString jt = back(Kind::Purchase, src.receipt, "K1", 1);

    // Deleting would give the number back to the next bill, which the
    // returns would then name.
    const int issues = count("GoodsOut");
    EXPECT_FALSE(deleteOut(src.issue));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此单已有退货单") + xt + QStringLiteral(",不能删除!"));
    EXPECT_FALSE(deleteIn(src.receipt));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此单已有退货单") + jt + QStringLiteral(",不能删除!"));
    EXPECT_EQ(count("GoodsOut"), issues);
    EXPECT_EQ(marksOf("DetailGsO", src.issue), (Marks{2, 40, 16}));
    EXPECT_TRUE(stockHolds());

    // A copy is a new bill that no return names.
    const QString copy = addOut(storedOut(src.issue));
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(marksOf("DetailGsO", copy), Marks{});
    EXPECT_TRUE(stockHolds());

    // Once the return is gone, so is the refusal.
    remove(Kind::Sales, xt);
    EXPECT_EQ(marksOf("DetailGsO", src.issue), Marks{});
    EXPECT_TRUE(deleteOut(src.issue)) << msgs().texts().join("|").toStdString();
    EXPECT_TRUE(stockHolds());
}

TEST_F(ReturnMarksTest, ABillIsReversedOnlyOnceItsReturnsAreAndItsReversalKeepsNoMarks) {
    const Sources src = sources("K1");
    const QString xt = back(Kind::Sales, src.issue, "K1", 2);
    const QString jt = back(Kind::Purchase, src.receipt, "K1", 1);
    // Reversed whole while the returns stand, the bills would bring the
    // returned goods and their money back a second time.
    struct Case {
        int kind;
        QString bill, back, master;
    } cases[] = {{K::SalesIssue, src.issue, xt, "GoodsOut"}, {K::PurchaseReceipt, src.receipt, jt, "GoodsIn"}};
    const double stock = db().scalar("SELECT SUM(Quantity) FROM GoodsStock WHERE GoodsId = 'K1'").toDouble();
    for (const Case& c : cases) {
        const int bills = count(c.master);
        EXPECT_TRUE(qv::BillReversal(db(), c.kind).reverse(c.bill).isEmpty());
        EXPECT_EQ(msgs().lastText(), QStringLiteral("此单已有退货单") + c.back + QStringLiteral(",不能红冲!"));
        EXPECT_EQ(count(c.master), bills);
    }
    EXPECT_EQ(db().scalar("SELECT SUM(Quantity) FROM GoodsStock WHERE GoodsId = 'K1'").toDouble(), stock);
    EXPECT_TRUE(stockHolds());

    // The returns reversed first, the bills are reversed; a reversal is a
    // bill no return names.
    reverse(Kind::Sales, xt);
    reverse(Kind::Purchase, jt);
    const QString red = qv::BillReversal(db(), K::SalesIssue).reverse(src.issue);
    ASSERT_FALSE(red.isEmpty()) << msgs().texts().join("|").toStdString();
    EXPECT_FALSE(qv::BillReversal(db(), K::PurchaseReceipt).reverse(src.receipt).isEmpty())
        << msgs().texts().join("|").toStdString();
    EXPECT_EQ(marksOf("DetailGsO", red), Marks{});
    EXPECT_EQ(marksOf("DetailGsO", src.issue), Marks{});
    // Back to the opening stock of 20: nothing came back twice.
    EXPECT_EQ(db().scalar("SELECT SUM(Quantity) FROM GoodsStock WHERE GoodsId = 'K1'").toDouble(), 20.0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(ReturnMarksTest, AnAuditedReturnShowsItsCostOnTheBill) {
    // Stock moving at audit: the return's cost is known once it is
    // audited (at the warehouse's cost 8 then), and the bill shows it.
    qv::session().PostOnAudit = true;
    const Sources other = sources("K2");
    const QString xt = back(Kind::Sales, other.issue, "K2", 1);
    EXPECT_EQ(marksOf("DetailGsO", other.issue), (Marks{1, 20, 0}));
    ASSERT_TRUE(qv::BillAudit(db(), K::SalesReturn).audit(xt)) << msgs().texts().join("|").toStdString();
    EXPECT_EQ(marksOf("DetailGsO", other.issue), (Marks{1, 20, 8}));
    EXPECT_TRUE(stockHolds());
}

TEST_F(ReturnMarksTest, WhatReceiptsWroteIntoTheBillSurvivesItsReSave) {
    const Sources src = sources("K1");
    struct Case {
        const char* what;
        std::function<bool(const Row& shown)> save;
        QString table, bill;
    };
    const Case cases[] = {
        {"sales issue",
         [&](const Row& shown) {
             qv::SalesIssue bill(db());
             SalesIssueFixture::prepare(bill, outHeader());
             Row m = shown;
             QList<Row> lines = storedOut(src.issue);
             return bill.SaveBill(qv::BillState::Edit, src.issue, m, lines);
         },
         "GoodsOut", src.issue},
        {"purchase receipt",
         [&](const Row& shown) {
             qv::PurchaseReceipt bill(db());
             bill.header = inHeader();
             Row m = shown;
             QList<Row> lines = storedLines("DetailGsIn", src.receipt);
             return bill.SaveBill(qv::BillState::Edit, src.receipt, m, lines);
         },
         "GoodsIn", src.receipt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString sql = QStringLiteral("SELECT DecSum, PaySum, FundBillNo FROM %1 WHERE BillNo = :b").arg(c.table);
        const Row shown = db().row(QStringLiteral("SELECT * FROM %1 WHERE BillNo = :b").arg(c.table), {{"b", c.bill}});
        // A receipt (payment) granted a discount on the bill meanwhile.
        db().execute(QStringLiteral("UPDATE %1 SET DecSum = 5, PaySum = 20, FundBillNo = 'SK1' WHERE BillNo = :b").arg(c.table),
                     {{"b", c.bill}});
        ASSERT_TRUE(c.save(shown)) << msgs().texts().join("|").toStdString();
        const Row after = db().row(sql, {{"b", c.bill}});
        EXPECT_DOUBLE_EQ(num(after, "DecSum"), 5);
        EXPECT_DOUBLE_EQ(num(after, "PaySum"), 20);
        EXPECT_EQ(after.value("FundBillNo").toString(), "SK1");
        EXPECT_TRUE(stockHolds());
    }
}

}  // namespace
