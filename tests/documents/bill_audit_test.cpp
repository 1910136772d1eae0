// Audit and un-audit of stored documents, with the posting at audit.
#include <QRandomGenerator>
#include <map>

#include "doc_fixture.h"
#include "documents/bill_audit.h"
#include "documents/bill_reversal.h"
#include "documents/stock_posting.h"
#include "foundation/session.h"

using namespace qv;
using K = DocumentQueryKind;

namespace {

// Runs audits, un-audits and red reversals of stored documents against a test database and checks
// what they leave behind. A test sets the session switches, opens stock, saves a document, calls
// BillAudit or BillReversal, then compares the stock rows, the ledger GsInOutDlt, the document's
// marks and the message shown. The order matters: an un-audit or reversal has stock to take back
// only if the document was posted before. The session is shared state, and its posting moment,
// negative-stock switch and work month decide whether a call posts, refuses or only sets a mark.
// The reversal tests reuse this fixture with a fixed work date.
class BillAuditTest : public qvtest::DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // With this on, an audit moves stock and writes the ledger; with it off, an audit or
        // un-audit only changes the mark. Tests of the other posting moment switch it themselves.
        session().PostOnAudit = true;
        session().PriceDecimals = 2;
        session().AmountDecimals = 2;
        session().QuantityDecimals = 2;
        // While this is false, a posting audit and a reversal are both refused with the
        // closed-month message, so the other tests need it true.
        session().WorkMonthOpen = true;
        // The 8 serves as G1's unit cost where a warehouse has no row for it: an issue of 3 from
        // such a warehouse costs 24.
        addGoods(QStringLiteral("G1"), 8);
        addGoods(QStringLiteral("G2"), 5);
    }
    // Opening stock that the ledger check accepts.
    void opening(const QString& goods, const QString& storage, double qty, double price) {
        setStock(goods, storage, qty, price, qty * price);
        // FirstStock gets the same figures as the stock row. With setStock alone, the warehouse
        // would hold a quantity that neither an opening nor a ledger row explains, and
        // stockHolds() relies on that balance.
        db().execute(QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) VALUES (:g, :s, "
                                    ":q, :p, :c)"),
                     {{"g", goods}, {"s", storage}, {"q", qty}, {"p", price}, {"c", qty * price}});
    }
    // Gives quantity, cost sum and cost price as one text, for example "15/140/9.33". The price is
    // cut to two decimals, so an exact price has to be read from the row itself. A missing row
    // reads as zeros, which is why tests for absence use stock(...).isEmpty() or count().
    QString stockText(const QString& goods, const QString& storage) {
        const Row r = stock(goods, storage);
        return QStringLiteral("%1/%2/%3")
            .arg(r.value("Quantity").toDouble())
            .arg(r.value("CostSum").toDouble())
            .arg(r.value("CostPrice").toDouble(), 0, 'f', 2);
    }
    // Column and table names cannot be bound as SQL parameters, so they are put into the text; the
    // column must therefore be a plain name from the test. The bill number is bound.
    QVariant masterValue(int kind, const QString& billNo, const QString& column) {
        return db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = :b").arg(column, documentQueryKind(kind).masterTable),
                           {{"b", billNo}});
    }
};

TEST_F(BillAuditTest, AVatReceiptPostsItsCostAndTheUnauditTakesItBack) {
    opening("G1", "CK1", 5, 8);
    document(K::PurchaseReceipt, "JH1",
             {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 10}, {"Price", 11.7}, {"Sums", 117},
               {"CostPrice", 10}, {"CostSum", 100}}},
             {{"Dates", "2026-12-03"}});
    BillAudit a(db(), K::PurchaseReceipt);
    ASSERT_TRUE(a.audit("JH1"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("审核成功!"));
    // The receipt posts its CostSum of 100, not its Sums of 117: 5 at 8 is 40, plus 100 gives 140,
    // and 140 / 15 rounds to 9.33.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("15/140/9.33"));
    // The ledger row carries the document's own date, not the session's work day.
    EXPECT_EQ(db().scalar("SELECT Dates FROM GsInOutDlt WHERE BillNo = 'JH1'").toString(), QStringLiteral("2026-12-03"));
    EXPECT_EQ(masterValue(K::PurchaseReceipt, "JH1", "CheckStr").toString(), QStringLiteral("已审核"));
    // isRk says that the document's stock has been posted. The audit sets it together with the
    // mark, and the un-audit relies on it to know that there is something to take back.
    EXPECT_EQ(masterValue(K::PurchaseReceipt, "JH1", "isRk").toInt(), 1);
    EXPECT_TRUE(stockHolds());

    ASSERT_TRUE(a.unaudit("JH1"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("反审核成功!"));
    // Taking back 10 pieces and the posted cost of 100 leaves 5 and 40, so the cost price returns
    // to 8.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("5/40/8.00"));
    EXPECT_EQ(count("GsInOutDlt", "BillNo = 'JH1'"), 0);
    // isRk has to fall back to 0, or a later audit would take the stock as already posted and
    // write no ledger row.
    EXPECT_EQ(masterValue(K::PurchaseReceipt, "JH1", "isRk").toInt(), 0);
    EXPECT_TRUE(stockHolds());
}

// Lines of one goods move the same stock row back one after the other; a
// stock row gone since the audit is created again by what the ledger held.
TEST_F(BillAuditTest, TheUnauditTakesBackEveryLineAlsoIntoARowGoneSinceTheAudit) {
    opening("G1", "CK1", 10, 8);
    opening("G2", "CK2", 4, 5);
    // G1 stands on the first and third line with G2 between them, so the same stock row is changed
    // twice within one document.
    document(K::SalesIssue, "XS1",
             {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 3}, {"Price", 12}, {"Sums", 36}},
              {{"GoodsId", "G2"}, {"StorageNo", "CK2"}, {"Quantity", 4}, {"Price", 9}, {"Sums", 36}},
              {{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 2}, {"Price", 12}, {"Sums", 24}}});
    BillAudit a(db(), K::SalesIssue);
    ASSERT_TRUE(a.audit("XS1"));
    // The two G1 lines take 3 and 2 out of 10 at a cost of 8, which leaves 5 pieces worth 40.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("5/40/8.00"));
    EXPECT_EQ(stockText("G2", "CK2"), QStringLiteral("0/0/5.00"));
    // The row holds 0 pieces by now but still carries the cost price 5. With it gone, the un-audit
    // has to rebuild quantity and cost from what the audit recorded.
    db().execute("DELETE FROM GoodsStock WHERE GoodsId = 'G2' AND StorageNo = 'CK2'");

    ASSERT_TRUE(a.unaudit("XS1"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("反审核成功!"));
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10/80/8.00"));
    // The four pieces come back at the cost they left with, 4 * 5 = 20, and not at the line's sale
    // amount of 36.
    EXPECT_EQ(stockText("G2", "CK2"), QStringLiteral("4/20/5.00"));
    // stockText() shows one row, so the count is what proves that the row was created once and not
    // twice.
    EXPECT_EQ(count("GoodsStock", "GoodsId = 'G2' AND StorageNo = 'CK2'"), 1);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = 'XS1'"), 0);
}

TEST_F(BillAuditTest, ACountMovesAtCostAndThatAmountBecomesTheLinesAmount) {
    opening("G1", "CK1", 8, 9.5);
    // The line's price of 10 differs from the stock's cost price of 9.5 on purpose: it shows which
    // of the two the count uses.
    document(K::StockCount, "PD1",
             {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 2}, {"Price", 10}, {"Sums", 20}},
              {{"GoodsId", "G2"}, {"StorageNo", "CK1"}, {"Quantity", 0}, {"Price", 10}, {"Sums", 0}}});
    BillAudit a(db(), K::StockCount);
    ASSERT_TRUE(a.audit("PD1"));
    // 8 pieces at 9.5 are 76; the 2 counted in addition come in at 9.5 too, worth 19, so the sum
    // is 95 and the cost price stays.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10/95/9.50"));
    // The audit overwrites the line's stored amount: the 20 it was saved with becomes the 19 that
    // was moved. The ledger's InSum below follows the same figure.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Sums FROM DetailGsC WHERE BillNo = 'PD1' AND GoodsId = 'G1'").toDouble(), 19);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT InCostSum FROM GsInOutDlt WHERE BillNo = 'PD1'").toDouble(), 19);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT InSum FROM GsInOutDlt WHERE BillNo = 'PD1'").toDouble(), 19);
    EXPECT_EQ(count("GsInOutDlt", "BillNo = 'PD1'"), 1);  // the line of nothing is skipped
    EXPECT_TRUE(stockHolds());
    ASSERT_TRUE(a.unaudit("PD1"));
    // The un-audit takes back the 19 that was posted. Taking the 20 first saved would leave 75
    // instead of 76.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("8/76/9.50"));
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillAuditTest, EveryKindPostsAndTakesBackWithTheStockCheckHolding) {
    opening("G1", "CK1", 10, 6);
    opening("G1", "CK2", 4, 7);
    struct Case {
        int kind;
        QString no;
        Row line;
        QString afterAudit;  // G1 in CK1
    };
    const Row one{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 2}, {"Price", 9}, {"Sums", 18}};
    // The line's price of 9 and the stock cost of 6 tell the valuations apart. A purchase return
    // takes out the line amount, 60 - 18 = 42, and a production receipt brings it in, 60 + 18 =
    // 78. The other kinds move 2 pieces at cost, so the sum becomes 48 or 72.
    const QList<Case> cases{
        {K::PurchaseReturn, "JT1", one, "8/42/5.25"},
        {K::SalesIssue, "XS1", one, "8/48/6.00"},
        {K::SalesReturn, "XT1", one, "12/72/6.00"},
        {K::OtherReceipt, "QJ1", one, "12/72/6.00"},
        {K::OtherIssue, "QC1", one, "8/48/6.00"},
        {K::MaterialIssue, "LC1", one, "8/48/6.00"},
        {K::MaterialReturn, "LR1", one, "12/72/6.00"},
        {K::ProductionReceipt, "CR1", one, "12/78/6.50"},
        {K::BorrowedIn, "JR1", one, "12/72/6.00"},
        {K::LentOut, "JC1", one, "8/48/6.00"},
        {K::Transfer, "DB1",
         {{"GoodsId", "G1"}, {"StorageNo1", "CK1"}, {"StorageNo2", "CK2"}, {"Quantity", 2}, {"Price", 9}, {"Sums", 18}},
         "8/48/6.00"},
    };
    // The cases share one stock. Each starts from 10/60 in CK1 and 4/28 in CK2 only because the
    // un-audit of the case before it restored both.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no.toStdString());
        document(c.kind, c.no, {c.line});
        BillAudit a(db(), c.kind);
        ASSERT_TRUE(a.audit(c.no));
        EXPECT_EQ(stockText("G1", "CK1"), c.afterAudit);
        EXPECT_TRUE(stockHolds());
        ASSERT_TRUE(a.unaudit(c.no));
        // section() keeps quantity and cost sum and drops the price, so "10/60/6.00" is compared
        // as "10/60".
        EXPECT_EQ(stockText("G1", "CK1").section('/', 0, 1), QStringLiteral("10/60"));
        EXPECT_EQ(stockText("G1", "CK2").section('/', 0, 1), QStringLiteral("4/28"));
        // Without a condition this counts the whole ledger, so a row left by an earlier case would
        // show up here as well.
        EXPECT_EQ(count("GsInOutDlt"), 0);
        EXPECT_TRUE(stockHolds());
    }
}

TEST_F(BillAuditTest, ASalesIssueWithoutStockCreatesTheRowAndWritesTheCostBack) {
    // Needed because the warehouse has no G1 at all: with negative stock forbidden, the same audit
    // is refused as 3 short.
    session().AllowNegativeStock = true;
    document(K::SalesIssue, "XS1", {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 3}, {"Price", 9}, {"Sums", 27}}},
             {{"Client", "K1"}});
    ASSERT_TRUE(BillAudit(db(), K::SalesIssue).audit("XS1"));
    // With no stock row to take a cost from, the goods' own 8 is used: -3 pieces at 8 are -24, and
    // the price stays positive.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("-3/-24/8.00"));
    // The audit writes the cost it used back to the line, which was saved without one. The query
    // needs no condition as this document's single line is the only one in the table.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT CostSum FROM DetailGsO").toDouble(), 24);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT CostPrice FROM DetailGsO").toDouble(), 8);
    const Row led = db().row("SELECT OutQty, OutCostSum, OutSum, Client, Dates FROM GsInOutDlt");
    EXPECT_DOUBLE_EQ(led.value("OutQty").toDouble(), 3);
    // OutSum holds the sale amount, 3 * 9 = 27, while the cost of 24 is kept apart from it.
    EXPECT_DOUBLE_EQ(led.value("OutSum").toDouble(), 27);
    EXPECT_EQ(led.value("Client").toString(), QStringLiteral("K1"));
    // The document was saved here without a date of its own, and the ledger row then carries the
    // session's work day.
    EXPECT_EQ(led.value("Dates").toString(), session().workDay().toString("yyyy-MM-dd"));
    EXPECT_TRUE(stockHolds());
}

// Runs audit and un-audit over combinations of posting moment, audit mark and isRk. Stock moves at
// an audit only when posting at audit is on and isRk is still 0; the mark alone decides whether
// the action is accepted.
TEST_F(BillAuditTest, TheStateTableForBothPostingMoments) {
    struct Case {
        bool postOnAudit;
        bool audit;  // else un-audit
        QString mark;
        int isRk;
        QString message;
        QString markAfter;
        int isRkAfter;
        int ledgerRows;
    };
    // Only the first case writes a ledger row. The second is already posted, so its audit sets the
    // mark alone. An empty mark counts as not audited: it can be audited, and an un-audit of it is
    // refused and leaves it empty. An un-audit with posting at audit off leaves isRk at 1.
    const QList<Case> cases{
        {true, true, "未审核", 0, "审核成功!", "已审核", 1, 1},
        {true, true, "未审核", 1, "审核成功!", "已审核", 1, 0},
        {false, true, "", 0, "审核成功!", "已审核", 0, 0},
        {true, true, "已审核", 1, "此单据已经审核,不能再审!", "已审核", 1, 0},
        {true, false, "已审核", 0, "反审核成功!", "未审核", 0, 0},
        {false, false, "已审核", 1, "反审核成功!", "未审核", 1, 0},
        {true, false, "", 0, "此单据未审核,不能反审!", "", 0, 0},
        {false, false, "未审核", 0, "此单据未审核,不能反审!", "未审核", 0, 0},
    };
    opening("G1", "CK1", 10, 8);
    int n = 0;
    for (const Case& c : cases) {
        // Documents of earlier cases stay in the tables, so every case needs a number of its own;
        // the ledger count below is also taken by that number.
        const QString no = QStringLiteral("XS%1").arg(++n);
        SCOPED_TRACE(no.toStdString());
        session().PostOnAudit = c.postOnAudit;
        document(K::SalesIssue, no,
                 {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 1}, {"Price", 9}, {"Sums", 9}}},
                 {{"CheckStr", c.mark}, {"isRk", c.isRk}});
        msgs().clear();
        BillAudit a(db(), K::SalesIssue);
        // The return value is dropped here; the message, the marks and the ledger count tell
        // whether the action ran.
        c.audit ? a.audit(no) : a.unaudit(no);
        EXPECT_EQ(msgs().lastText(), c.message);
        EXPECT_EQ(masterValue(K::SalesIssue, no, "CheckStr").toString(), c.markAfter);
        EXPECT_EQ(masterValue(K::SalesIssue, no, "isRk").toInt(), c.isRkAfter);
        EXPECT_EQ(count("GsInOutDlt", "BillNo = :b", {{"b", no}}), c.ledgerRows);
        // In this table the two refusals are the messages that begin with these characters, and
        // they are shown under the caption "Error". The success messages begin differently.
        if (c.message.startsWith(QStringLiteral("此单据"))) EXPECT_EQ(msgs().shown().last().caption, QStringLiteral("Error"));
    }
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillAuditTest, AFailingThirdLineLeavesNothing) {
    // The second line takes G2 from a warehouse without it.
    session().AllowNegativeStock = true;
    opening("G1", "CK1", 10, 6);
    // The third line's quantity of 0 makes the posting fail after two good lines. A stock count
    // skips such a line, but a sales issue does not, so the whole audit has to be undone.
    document(K::SalesIssue, "XS1",
             {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 1}, {"Price", 9}, {"Sums", 9}},
              {{"GoodsId", "G2"}, {"StorageNo", "CK1"}, {"Quantity", 1}, {"Price", 9}, {"Sums", 9}},
              {{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 0}, {"Price", 9}, {"Sums", 0}}});
    EXPECT_FALSE(BillAudit(db(), K::SalesIssue).audit("XS1"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("存盘失败！"));
    // The first line alone would have left 9 pieces worth 54; the full 10/60 shows that its move
    // was rolled back.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10/60/6.00"));
    // Posting the second line would create a G2 row at -1, so even a row at 0 would be a trace of
    // the failed audit.
    EXPECT_TRUE(stock("G2", "CK1").isEmpty());
    EXPECT_EQ(count("GsInOutDlt"), 0);
    // The cost write-back to the line belongs to the same unit of work as the stock move and must
    // vanish with it.
    EXPECT_TRUE(db().scalar("SELECT CostSum FROM DetailGsO WHERE GoodsId = 'G2'").toDouble() == 0);
    EXPECT_EQ(masterValue(K::SalesIssue, "XS1", "CheckStr").toString(), QStringLiteral("未审核"));
}

TEST_F(BillAuditTest, RightsAreSilentLinksAndClosedMonthsRefuse) {
    document(K::SalesIssue, "XS1", {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 1}, {"Sums", 9}}});
    refuseRight("FrmBillOut", "RCheck");
    EXPECT_FALSE(BillAudit(db(), K::SalesIssue).audit("XS1"));
    // A missing audit right shows no message at all, unlike the refusals below. The caller learns
    // of it from the return value alone.
    EXPECT_TRUE(msgs().shown().isEmpty());
    // Gives the right back. Otherwise the cases below would fail silently on the right and never
    // reach the checks they are about.
    db().execute("DELETE FROM UserModule");

    struct Case {
        Row marks;
        bool audit;
        QString message;
    };
    // ChongNo links a document with its reversal, and isRed tells the two apart: with isRed the
    // message names a reversal, without it a document already reversed. Confirms closes a single
    // document against un-audit, whatever its date.
    const QList<Case> cases{
        {{{"isRed", 1}, {"ChongNo", "XS9"}}, true, "此单是红冲单,不能审核!"},
        {{{"ChongNo", "XS9"}}, true, "此单已经红冲过了,不能审核!"},
        {{{"isRed", 1}, {"ChongNo", "XS9"}, {"CheckStr", "已审核"}}, false, "此单是红冲单,不能反审!"},
        {{{"ChongNo", "XS9"}, {"CheckStr", "已审核"}}, false, "此单已经红冲过了,不能反审!"},
        {{{"Confirms", 1}, {"CheckStr", "已审核"}, {"isRk", 1}}, false, "单据已经月结,不能修改!"},
    };
    // Starting at 10 gives XS11 to XS15, which meet neither XS1 above nor XS9, the number used in
    // the links.
    int n = 10;
    for (const Case& c : cases) {
        const QString no = QStringLiteral("XS%1").arg(++n);
        document(K::SalesIssue, no, {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 1}, {"Sums", 9}}}, c.marks);
        msgs().clear();
        BillAudit a(db(), K::SalesIssue);
        EXPECT_FALSE(c.audit ? a.audit(no) : a.unaudit(no)) << no.toStdString();
        EXPECT_EQ(msgs().lastText(), c.message);
    }
    // Posting in a closed business month.
    session().WorkMonthOpen = false;
    msgs().clear();
    // XS1 can be used again because its first refusal left it un-audited. Now the closed work
    // month stops it.
    EXPECT_FALSE(BillAudit(db(), K::SalesIssue).audit("XS1"));
    // Only the end of the message is compared; what stands before it is left open.
    EXPECT_TRUE(msgs().lastText().endsWith(QStringLiteral("已经月结,不能再录入数据!")));
    EXPECT_EQ(count("GsInOutDlt"), 0);
}

TEST_F(BillAuditTest, APostingAuditOfAClosedMonthsDocumentIsRefused) {
    opening("G1", "CK1", 10, 6);
    // Closes November 2026, so a posting into XS1's date is refused. XS2 lies in December and is
    // refused by its own Confirms mark instead, which covers both ways a document can be closed.
    db().execute("INSERT INTO Monstat (Years, Months) VALUES (2026, 11)");
    const Row line{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 2}, {"Price", 9}, {"Sums", 18}};
    document(K::SalesIssue, "XS1", {line}, {{"Dates", "2026-11-20"}});
    document(K::SalesIssue, "XS2", {line}, {{"Dates", "2026-12-02"}, {"Confirms", 1}});
    for (const QString no : {QStringLiteral("XS1"), QStringLiteral("XS2")}) {
        SCOPED_TRACE(no.toStdString());
        msgs().clear();
        EXPECT_FALSE(BillAudit(db(), K::SalesIssue).audit(no));
        // Comparing the whole list proves that one message was shown and no second one followed
        // it.
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("单据已经月结,不能修改!")});
        EXPECT_EQ(masterValue(K::SalesIssue, no, "CheckStr").toString(), QStringLiteral("未审核"));
    }
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10/60/6.00"));
    // Nothing to post (its stock moved at save): only the mark is set.
    document(K::SalesIssue, "XS3", {line}, {{"Dates", "2026-11-21"}, {"isRk", 1}});
    // The date lies in the closed month, yet the audit runs: with isRk at 1 no stock or ledger row
    // would change, so the month does not matter.
    EXPECT_TRUE(BillAudit(db(), K::SalesIssue).audit("XS3"));
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());
}

// Adds what the reversal tests need: a fixed work date and number format, a clean-up between table
// cases, and a ready posted assembly. Deriving from the audit fixture gives it the same goods,
// opening stock and text helpers.
class BillReversalTest : public BillAuditTest {
protected:
    void SetUp() override {
        BillAuditTest::SetUp();
        // New reversal documents are numbered by the work date. Fixing it at 2024-03-05 with
        // format 0 makes the first sales reversal XS24030500001.
        session().WorkDate = QDateTime(QDate(2024, 3, 5), QTime(9, 0));
        session().BillNoFormat = 0;
    }
    // Reads a master field as text, so that a number compares as "1" and a link that was not set
    // comes back empty.
    QString master(int kind, const QString& no, const QString& column) {
        return masterValue(kind, no, column).toString();
    }
    // No stock, no ledger and no documents of `kind` or of the other issue
    // that sells from it: each case of a table starts from nothing.
    void startAfresh(int kind) {
        // Stock, opening stock and ledger have to go together: clearing only one of them would
        // leave quantities that the stock check cannot explain.
        for (const char* t : {"GoodsStock", "FirstStock", "GsInOutDlt"})
            db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The other issue is cleared as well, because the table cases save it under the same
        // number OUT1 each time. If the kind is the other issue itself, the second delete finds
        // nothing.
        for (int k : {kind, int(K::OtherIssue)}) {
            const DocumentQueryKind& dk = documentQueryKind(k);
            db().execute(QStringLiteral("DELETE FROM %1").arg(dk.masterTable));
            db().execute(QStringLiteral("DELETE FROM %1").arg(dk.lineTable));
        }
    }
    // Assembly ZC1 as its save posted it: 10 G1 held at 8 in CK1, two G1
    // components out (16), one G2 product in (16).
    void postedAssembly() {
        opening("G1", "CK1", 10, 8);
        // The assembly's rows are inserted directly, so the stock has to be moved by hand through
        // the stock class.
        TQVExportStock stock(db());
        insertRow("GoodsComb", {{"BillNo", "ZC1"}, {"Dates", "2024-03-01"}, {"TotalInSum", 16}, {"TotalOutSum", 16}});
        insertRow("DetailComb1", {{"BillNo", "ZC1"}, {"ItemIndex", 1}, {"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 2}, {"Sums", 16}, {"CostSum", 16}});
        insertRow("DetailComb2", {{"BillNo", "ZC1"}, {"ItemIndex", 1}, {"GoodsId", "G2"}, {"StorageNo", "CK1"}, {"Quantity", 1}, {"Sums", 16}, {"CostSum", 16}});
        // Each move is followed by a ledger row with the same quantity and cost; one without the
        // other would break the stock check. Afterwards CK1 holds 8 G1 worth 64 and one G2 worth
        // 16.
        stock.MoveStockWithCost(TQVExportStock::Out, "G1", "CK1", 2, 16);
        stock.WriteStockLedger(TQVExportStock::Out, QDate(2024, 3, 1), "ZC1", "组拆出仓", "G1", "CK1", 2, 8, 16, "", 1, 16, "", "");
        stock.MoveStockWithCost(TQVExportStock::In, "G2", "CK1", 1, 16);
        stock.WriteStockLedger(TQVExportStock::In, QDate(2024, 3, 1), "ZC1", "组拆入仓", "G2", "CK1", 1, 16, 16, "", 1, 16, "", "");
    }
};

TEST_F(BillReversalTest, NumbersFollowTheBusinessDateInEveryFormat) {
    struct Case {
        int format;
        QStringList stored;
        QString next;
    };
    // The last five digits count up and the six before them hold the date. Format 0 uses year,
    // month and day, format 1 year and month, format 2 the year, format 3 none; unused places are
    // zeros. A number of the day before does not count: after XS24030500009 comes ...00010,
    // although XS24030400077 has the higher counter.
    const QList<Case> cases{
        {0, {}, "XS24030500001"},
        {0, {"XS24030500009", "XS24030400077"}, "XS24030500010"},
        {1, {}, "XS24030000001"},
        {1, {"XS24030000041"}, "XS24030000042"},
        {2, {}, "XS24000000001"},
        {3, {}, "XS00000000001"},
        {3, {"XS00000000119"}, "XS00000000120"},
    };
    for (const Case& c : cases) {
        db().execute("DELETE FROM GoodsOut");
        for (const QString& no : c.stored) insertRow("GoodsOut", {{"BillNo", no}, {"Dates", "2024-01-10"}});
        session().BillNoFormat = c.format;
        // The January date inside the number passed in and the January dates of the stored rows do
        // not appear in any result; only the session's work date does.
        EXPECT_EQ(BillReversal(db(), K::SalesIssue).nextNumber("XS24011000003"), c.next) << c.format;
    }
}

TEST_F(BillReversalTest, ASalesIssueFromAnOrderComesBackIntoStockAndOffTheOrder) {
    opening("G1", "CK1", 10, 8);
    // The order line starts with 5 of its 10 pieces counted as delivered, which is this issue's
    // quantity. The audit leaves that figure alone and the reversal takes the 5 off again.
    insertRow("DetailOutOrder", {{"BillNo", "XD1"}, {"ItemIndex", 1}, {"GoodsId", "G1"}, {"Quantity", 10}, {"BeQuantity", 5}});
    document(K::SalesIssue, "XS24011000003",
             {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 5}, {"Price", 12}, {"Sums", 60}, {"OrderNo", "XD1"}}},
             {{"Dates", "2024-01-10"}, {"TotalSum", 60}, {"Client", "K1"}, {"Operator", "甲"}});
    // Without this audit the document would not be posted, and its reversal would move no stock.
    ASSERT_TRUE(BillAudit(db(), K::SalesIssue).audit("XS24011000003"));
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("5/40/8.00"));

    msgs().clear();
    const QString no = BillReversal(db(), K::SalesIssue).reverse("XS24011000003");
    ASSERT_EQ(no, QStringLiteral("XS24030500001"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("红冲成功!"));
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10/80/8.00"));
    EXPECT_DOUBLE_EQ(db().scalar("SELECT BeQuantity FROM DetailOutOrder").toDouble(), 0);
    const Row led = db().row("SELECT * FROM GsInOutDlt WHERE BillNo = :b", {{"b", no}});
    // The reversal is booked on the same side as the original with the sign turned, not as a
    // receipt: -5 pieces, cost -40, sale -60. The unit price of 8 stays positive.
    EXPECT_DOUBLE_EQ(led.value("OutQty").toDouble(), -5);
    EXPECT_DOUBLE_EQ(led.value("OutPrice").toDouble(), 8);
    EXPECT_DOUBLE_EQ(led.value("OutCostSum").toDouble(), -40);
    EXPECT_DOUBLE_EQ(led.value("OutSum").toDouble(), -60);
    // The stock comes back on the work date, 2024-03-05, while the copied document below keeps its
    // date of 2024-01-10.
    EXPECT_EQ(led.value("Dates").toString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(led.value("OpType").toString(), QStringLiteral("销售出仓"));
    EXPECT_TRUE(led.value("Brief").toString().startsWith(QStringLiteral("红冲:销货【")));

    // The two documents point at each other; the copy keeps date and operator.
    EXPECT_EQ(master(K::SalesIssue, "XS24011000003", "ChongNo"), no);
    EXPECT_EQ(master(K::SalesIssue, no, "ChongNo"), QStringLiteral("XS24011000003"));
    EXPECT_EQ(master(K::SalesIssue, no, "isRed"), QStringLiteral("1"));
    EXPECT_EQ(master(K::SalesIssue, no, "Dates"), QStringLiteral("2024-01-10"));
    EXPECT_EQ(master(K::SalesIssue, no, "Operator"), QStringLiteral("甲"));
    EXPECT_DOUBLE_EQ(masterValue(K::SalesIssue, no, "TotalSum").toDouble(), -60);
    const Row line = db().row("SELECT * FROM DetailGsO WHERE BillNo = :b", {{"b", no}});
    EXPECT_DOUBLE_EQ(line.value("Quantity").toDouble(), -5);
    EXPECT_DOUBLE_EQ(line.value("Sums").toDouble(), -60);
    // The cost of 40 was written to the original line at its audit, and the copy carries it with
    // the sign turned. Quantity and amounts change sign; the price of 12 does not.
    EXPECT_DOUBLE_EQ(line.value("CostSum").toDouble(), -40);
    EXPECT_DOUBLE_EQ(line.value("Price").toDouble(), 12);
    EXPECT_TRUE(stockHolds());

    // Neither may be reversed, audited or un-audited again.
    for (const QString& n : {QStringLiteral("XS24011000003"), no}) {
        msgs().clear();
        EXPECT_TRUE(BillReversal(db(), K::SalesIssue).reverse(n).isEmpty());
        EXPECT_EQ(msgs().lastText(), QStringLiteral("此单已经红冲过了,不能再冲!"));
    }
    // The original still bears its audit mark, but the link to the reversal stops the un-audit.
    // Running it would bring the same 5 pieces back twice.
    EXPECT_FALSE(BillAudit(db(), K::SalesIssue).unaudit("XS24011000003"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此单已经红冲过了,不能反审!"));
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillReversalTest, TakingBackToAnEmptyRowSetsTheHalfSumCostPrices) {
    // A receipt into a warehouse that held nothing, and a transfer into one:
    // taken back, each row comes to nothing and takes the unrounded half-sum
    // of the row's cost price and the line's price (the in-warehouse: the
    // line's cost price). G2 left CK1 from nothing: its way back empties that
    // row too, at the line's price.
    session().AllowNegativeStock = true;
    for (const bool reversal : {false, true}) {
        SCOPED_TRACE(reversal ? "reversal" : "un-audit");
        // Both rounds use the same bill numbers, so the documents of the first round have to be
        // removed along with its stock and ledger.
        for (const char* t : {"GoodsStock", "FirstStock", "GsInOutDlt", "GoodsIn", "DetailGsIn", "GoodsMove", "DetailGsM"})
            db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        opening("G1", "CK1", 10, 6);
        // Opens G2 with 0 pieces but a cost price of 5. The transfer then takes CK1 to -3, which
        // is why negative stock has to be allowed here.
        opening("G2", "CK1", 0, 5);
        document(K::PurchaseReceipt, "JH1",
                 {{{"GoodsId", "G1"}, {"StorageNo", "CK3"}, {"Quantity", 10}, {"Price", 11.7}, {"Sums", 117},
                   {"CostPrice", 10}, {"CostSum", 100}}});
        document(K::Transfer, "DB1",
                 {{{"GoodsId", "G1"}, {"StorageNo1", "CK1"}, {"StorageNo2", "CK2"}, {"Quantity", 10}, {"Price", 9},
                   {"Sums", 90}},
                  {{"GoodsId", "G2"}, {"StorageNo1", "CK1"}, {"StorageNo2", "CK2"}, {"Quantity", 3}, {"Price", 9},
                   {"Sums", 27}}});
        // The audits bring 10 G1 into CK3 and 10 G1 and 3 G2 into CK2. Both warehouses held
        // nothing, so taking the documents back brings their rows to exactly 0.
        ASSERT_TRUE(BillAudit(db(), K::PurchaseReceipt).audit("JH1"));
        ASSERT_TRUE(BillAudit(db(), K::Transfer).audit("DB1"));
        if (reversal) {
            ASSERT_FALSE(BillReversal(db(), K::PurchaseReceipt).reverse("JH1").isEmpty());
            ASSERT_FALSE(BillReversal(db(), K::Transfer).reverse("DB1").isEmpty());
        } else {
            ASSERT_TRUE(BillAudit(db(), K::PurchaseReceipt).unaudit("JH1"));
            ASSERT_TRUE(BillAudit(db(), K::Transfer).unaudit("DB1"));
        }
        struct Row_ {
            const char* goods;
            const char* storage;
            double price;
        };
        // The halves come to 10.85, 7.5, 7 and 7. The divisor 2.0 matters where both prices are
        // written as whole numbers: (6 + 9) / 2 would be an integer division and give 7 instead of
        // 7.5.
        for (const Row_& r : {Row_{"G1", "CK3", (11.7 + 10) / 2}, Row_{"G1", "CK2", (6 + 9) / 2.0},
                              Row_{"G2", "CK2", (5 + 9) / 2.0}, Row_{"G2", "CK1", (9 + 5) / 2.0}}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(r.goods, r.storage).toStdString());
            EXPECT_EQ(stockText(r.goods, r.storage).section('/', 0, 1), QStringLiteral("0/0"));
            // The price is read from the row, since stockText() would round it to two decimals and
            // hide whether the half-sum was stored unrounded.
            EXPECT_DOUBLE_EQ(stock(r.goods, r.storage).value("CostPrice").toDouble(), r.price);
        }
        // CK1 was emptied of G1 by the transfer but fills up again, so it gets its normal cost
        // price of 60 / 10 and no half-sum.
        EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10/60/6.00"));
        EXPECT_TRUE(stockHolds());
    }
}

TEST_F(BillReversalTest, ANeverPostedDocumentIsReversedWithoutAStockChange) {
    opening("G1", "CK1", 10, 8);
    document(K::PurchaseReceipt, "JH1", {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 3}, {"Sums", 30}, {"CostSum", 30}}});
    // JH1 was saved but not audited, so its stock was not posted. The reversal still creates its
    // document, yet it must not take out 3 pieces that never came in.
    const QString no = BillReversal(db(), K::PurchaseReceipt).reverse("JH1");
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10/80/8.00"));
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillReversalTest, AnAssemblyTakesTheProductOutAndTheComponentsBack) {
    postedAssembly();
    ASSERT_TRUE(stockHolds());

    const QString no = BillReversal(db(), K::Assembly).reverse("ZC1");
    ASSERT_FALSE(no.isEmpty());
    // The two components return with their cost of 16, which takes G1 from 8/64 back to 10/80.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10/80/8.00"));
    EXPECT_EQ(stockText("G2", "CK1").section('/', 0, 1), QStringLiteral("0/0"));
    // The reversal document has a copy of the component line but no product line, and its total
    // stays at plus 16, unlike a sales issue's reversal, which turns the total to minus.
    EXPECT_EQ(count("DetailComb1", "BillNo = :b", {{"b", no}}), 1);
    EXPECT_EQ(count("DetailComb2", "BillNo = :b", {{"b", no}}), 0);
    EXPECT_DOUBLE_EQ(masterValue(K::Assembly, no, "TotalInSum").toDouble(), 16);
    EXPECT_TRUE(stockHolds());
}

TEST_F(BillReversalTest, RefusalsAndAFailureWriteNothing) {
    opening("G1", "CK1", 10, 8);
    document(K::StockCount, "PD1", {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 1}, {"Sums", 8}}});
    // A stock count has no reversal at all, so it is turned down whether or not it was posted.
    EXPECT_TRUE(BillReversal(db(), K::StockCount).reverse("PD1").isEmpty());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此种单不能红冲!"));

    document(K::SalesIssue, "XS1", {{{"GoodsId", "G1"}, {"StorageNo", "CK1"}, {"Quantity", 1}, {"Price", 9}, {"Sums", 9}}});
    ASSERT_TRUE(BillAudit(db(), K::SalesIssue).audit("XS1"));
    // A reversal asks for the delete right, not the audit right, and reports a missing one with a
    // message.
    refuseRight("FrmBillOut", "RDelete");
    msgs().clear();
    EXPECT_TRUE(BillReversal(db(), K::SalesIssue).reverse("XS1").isEmpty());
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有删除权限!"});
    db().execute("DELETE FROM UserModule");

    const int masters = count("GoodsOut");
    // The trigger makes the ledger insert fail inside the reversal. New document, link and stock
    // move must then all be undone, which the next checks compare with the state after the audit.
    db().execute("CREATE TEMP TRIGGER fail_red BEFORE INSERT ON main.GsInOutDlt BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_TRUE(BillReversal(db(), K::SalesIssue).reverse("XS1").isEmpty());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("存盘失败！"));
    EXPECT_EQ(count("GoodsOut"), masters);
    EXPECT_TRUE(master(K::SalesIssue, "XS1", "ChongNo").isEmpty());
    // The audit took 1 of 10 pieces at cost 8, leaving 9 worth 72. Had the reversal's stock move
    // survived, it would read 10/80.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("9/72/8.00"));
    db().execute("DROP TRIGGER fail_red");
    EXPECT_TRUE(stockHolds());

    session().WorkMonthOpen = false;
    msgs().clear();
    EXPECT_TRUE(BillReversal(db(), K::SalesIssue).reverse("XS1").isEmpty());
    EXPECT_TRUE(msgs().lastText().endsWith(QStringLiteral("已经月结,不能再录入数据!")));
}

// Every kind that brought goods into a warehouse takes them out again when
// reversed: with negative stock forbidden, only as far as the warehouse
// still holds them. G1 comes into CK2 by the document; `sold` of it leaves
// CK2 by an audited other issue before the reversal.
TEST_F(BillReversalTest, WithNegativeStockForbiddenAReversalMayNotTakeAWarehouseBelowZero) {
    const Row into{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", 10}, {"Price", 6},
                   {"Sums", 60},      {"CostPrice", 6},     {"CostSum", 60}};
    const Row half{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", 5}, {"Price", 6},
                   {"Sums", 30},      {"CostPrice", 6},     {"CostSum", 30}};
    const Row moved{{"GoodsId", "G1"}, {"StorageNo1", "CK1"}, {"StorageNo2", "CK2"}, {"Quantity", 10}, {"Price", 6},
                    {"Sums", 60}};
    // What the reversal has to take out is compared with what is left: 10 came in and 7 were sold,
    // so 3 are there and 7 are missing.
    const QString short7 = QStringLiteral("G1 库存数量不足,不能红冲!\n仓库:CK2,库存为:3,少了7");
    struct Case {
        const char* what;
        int kind;
        QList<Row> lines;
        double sold;
        bool allowNegative;
        QString refusal;   // empty: the reversal runs
        double stockAfter; // G1 in CK2 afterwards
        double held = 0;   // G1 in CK2 before the document
    };
    // Lines of one goods and warehouse are added up before the test. Stock held earlier counts
    // too: 2 + 10 - 7 leaves 5, so taking out 10 is 5 short, while 5 + 10 - 3 leaves 12 and the
    // reversal ends at 2.
    const QList<Case> cases{
        {"production receipt, 7 of 10 sold", K::ProductionReceipt, {into}, 7, false, short7, 3},
        {"production receipt, all 10 still there", K::ProductionReceipt, {into}, 0, false, {}, 0},
        {"production receipt, negative stock allowed", K::ProductionReceipt, {into}, 7, true, {}, -7},
        {"purchase receipt, 7 of 10 sold", K::PurchaseReceipt, {into}, 7, false, short7, 3},
        {"purchase receipt, exactly what is left", K::PurchaseReceipt, {half, half}, 0, false, {}, 0},
        // Each line alone would leave 2; together they take 10 of 8.
        {"purchase receipt, two lines of one goods", K::PurchaseReceipt, {half, half}, 2, false,
         QStringLiteral("G1 库存数量不足,不能红冲!\n仓库:CK2,库存为:8,少了2"), 8},
        {"purchase receipt, negative stock allowed", K::PurchaseReceipt, {into}, 7, true, {}, -7},
        {"transfer's destination, 7 of 10 sold", K::Transfer, {moved}, 7, false, short7, 3},
        {"transfer, nothing sold", K::Transfer, {moved}, 0, false, {}, 0},
        {"transfer, negative stock allowed", K::Transfer, {moved}, 7, true, {}, -7},
        {"sales return", K::SalesReturn, {into}, 7, false, short7, 3},
        {"other receipt", K::OtherReceipt, {into}, 7, false, short7, 3},
        {"material return", K::MaterialReturn, {into}, 7, false, short7, 3},
        {"borrowed in", K::BorrowedIn, {into}, 7, false, short7, 3},
        // The warehouse held 5 before: 15, 3 sold, 10 go out again.
        {"borrowed in, the warehouse holding more", K::BorrowedIn, {into}, 3, false, {}, 2, 5},
        {"production receipt, the warehouse holding too little more", K::ProductionReceipt, {into}, 7, false,
         QStringLiteral("G1 库存数量不足,不能红冲!\n仓库:CK2,库存为:5,少了5"), 5, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh(c.kind);
        // The source document and the issue after it are posted with negative stock forbidden; the
        // case's own setting comes just before the reversal.
        session().AllowNegativeStock = false;
        opening("G1", "CK1", 10, 6);
        if (c.held > 0) opening("G1", "CK2", c.held, 6);
        document(c.kind, "SRC1", c.lines);
        ASSERT_TRUE(BillAudit(db(), c.kind).audit("SRC1"));
        if (c.sold > 0) {
            document(K::OtherIssue, "OUT1",
                     {{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", c.sold}, {"Price", 9}, {"Sums", 9 * c.sold}}});
            ASSERT_TRUE(BillAudit(db(), K::OtherIssue).audit("OUT1"));
        }
        ASSERT_TRUE(stockHolds());
        session().AllowNegativeStock = c.allowNegative;

        const DocumentQueryKind& dk = documentQueryKind(c.kind);
        // Collects the stock rows, the number of ledger, master and line rows, and the link on the
        // source document. Taken before and after the call, two equal texts mean that a refusal
        // changed none of these.
        const auto snapshot = [&] {
            QStringList out;
            for (const Row& r : db().rows("SELECT GoodsId, StorageNo, Quantity, CostPrice, CostSum FROM GoodsStock "
                                          "ORDER BY GoodsId, StorageNo"))
                out << QStringList{r.value("GoodsId").toString(), r.value("StorageNo").toString(),
                                   r.value("Quantity").toString(), r.value("CostPrice").toString(),
                                   r.value("CostSum").toString()}
                           .join(',');
            out << QString::number(count("GsInOutDlt")) << QString::number(count(dk.masterTable))
                << QString::number(count(dk.lineTable)) << master(c.kind, "SRC1", "ChongNo");
            return out.join(' ');
        };
        const QString before = snapshot();
        msgs().clear();
        const QString no = BillReversal(db(), c.kind).reverse("SRC1");
        if (c.refusal.isEmpty()) {
            ASSERT_FALSE(no.isEmpty()) << msgs().texts().join(' ').toStdString();
            EXPECT_EQ(msgs().lastText(), QStringLiteral("红冲成功!"));
            EXPECT_EQ(master(c.kind, "SRC1", "ChongNo"), no);
        } else {
            EXPECT_TRUE(no.isEmpty());
            EXPECT_EQ(msgs().texts(), QStringList{c.refusal});
            // The shortage is shown with the error icon, and the comparison above makes it the
            // only message.
            EXPECT_EQ(msgs().shown().last().icon, qv::Messages::Icon::Error);
            EXPECT_EQ(snapshot(), before);
        }
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), c.stockAfter);
        // A transfer's reversal brings the goods back to where they came from.
        if (c.kind == K::Transfer) EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), c.refusal.isEmpty() ? 10 : 0);
        EXPECT_TRUE(stockHolds());
    }
    session().AllowNegativeStock = false;
}

// An assembly's products leave stock again on its reversal, the components
// coming back: with negative stock forbidden, a product sold since refuses
// it; the components, brought back, are never tested.
TEST_F(BillReversalTest, AnAssemblyWhoseProductWasSoldIsNotReversedWithoutNegativeStock) {
    postedAssembly();
    // Sells the single G2 the assembly produced, so CK1 holds 0 when the reversal wants 1 back.
    document(K::OtherIssue, "QC1", {{{"GoodsId", "G2"}, {"StorageNo", "CK1"}, {"Quantity", 1}, {"Price", 20}, {"Sums", 20}}});
    ASSERT_TRUE(BillAudit(db(), K::OtherIssue).audit("QC1"));
    ASSERT_TRUE(stockHolds());

    msgs().clear();
    EXPECT_TRUE(BillReversal(db(), K::Assembly).reverse("ZC1").isEmpty());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G2 库存数量不足,不能红冲!\n仓库:CK1,库存为:0,少了1")});
    EXPECT_EQ(count("GoodsComb"), 1);
    // The refusal comes before the components move: G1 stays at the 8/64 that the assembly left.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("8/64/8.00"));

    session().AllowNegativeStock = true;
    ASSERT_FALSE(BillReversal(db(), K::Assembly).reverse("ZC1").isEmpty());
    // Once negative stock is allowed, the whole reversal runs: the components are back at 10/80
    // and the product goes to -1.
    EXPECT_EQ(stockText("G1", "CK1"), QStringLiteral("10/80/8.00"));
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), -1);
    EXPECT_TRUE(stockHolds());
    session().AllowNegativeStock = false;
}

// A service holds no stock to fall short of: with negative stock forbidden,
// taking back a receipt of one that has been sold since (un-audit or red
// reversal) runs, as its delete would.
TEST_F(BillReversalTest, AServiceSoldSinceNeverRefusesTheTakeBack) {
    // The category given here is what marks S1 as a service. Its stock row is still moved like
    // that of other goods, but the take-back leaves it out of the shortage test.
    addGoods("S1", 0, 0, QStringLiteral("服务/劳务"));
    const Row service{{"GoodsId", "S1"}, {"StorageNo", "CK2"}, {"Quantity", 2}, {"Price", 9}, {"Sums", 18}};
    const Row goods{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", 4}, {"Price", 6}, {"Sums", 24}};
    session().AllowNegativeStock = false;
    document(K::PurchaseReceipt, "SRC1", {service, goods});
    ASSERT_TRUE(BillAudit(db(), K::PurchaseReceipt).audit("SRC1"));
    // The sales issue posts the service too, leaving none of it.
    document(K::SalesIssue, "OUT1", {{{"GoodsId", "S1"}, {"StorageNo", "CK2"}, {"Quantity", 2}, {"Price", 12}, {"Sums", 24}}});
    ASSERT_TRUE(BillAudit(db(), K::SalesIssue).audit("OUT1"));
    ASSERT_DOUBLE_EQ(stockQty("S1", "CK2"), 0);

    msgs().clear();
    ASSERT_TRUE(BillAudit(db(), K::PurchaseReceipt).unaudit("SRC1")) << msgs().texts().join(' ').toStdString();
    // The service goes from 0 to -2 although negative stock is forbidden, while G1 on the same
    // document goes from 4 to exactly 0.
    EXPECT_DOUBLE_EQ(stockQty("S1", "CK2"), -2);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 0);
    // Posts the receipt again, which brings the service back to 0 and G1 to 4, so the reversal
    // meets the same starting point as the un-audit did.
    ASSERT_TRUE(BillAudit(db(), K::PurchaseReceipt).audit("SRC1"));

    const QString no = BillReversal(db(), K::PurchaseReceipt).reverse("SRC1");
    EXPECT_FALSE(no.isEmpty()) << msgs().texts().join(' ').toStdString();
    EXPECT_DOUBLE_EQ(stockQty("S1", "CK2"), -2);
    EXPECT_TRUE(stockHolds());
}

// Audit posts a document's lines and un-audit takes them back: with negative
// stock forbidden, neither may take a warehouse below 0. An un-audit's
// document brought G1 into CK2 and `sold` of it left CK2 by an audited other
// issue since; an audit's document takes G1 out of CK2, which holds `held`.
TEST_F(BillReversalTest, WithNegativeStockForbiddenAuditAndUnauditMayNotTakeAWarehouseBelowZero) {
    addGoods("S1", 0, 0, QStringLiteral("服务/劳务"));
    const Row into{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", 10}, {"Price", 6},
                   {"Sums", 60},      {"CostPrice", 6},     {"CostSum", 60}};
    const Row half{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", 5}, {"Price", 6},
                   {"Sums", 30},      {"CostPrice", 6},     {"CostSum", 30}};
    const Row movedIn{{"GoodsId", "G1"}, {"StorageNo1", "CK1"}, {"StorageNo2", "CK2"}, {"Quantity", 10},
                      {"Price", 6},      {"Sums", 60}};
    const Row out{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", 10}, {"Price", 9}, {"Sums", 90}};
    const Row out3{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", 3}, {"Price", 9}, {"Sums", 27}};
    const Row movedOut{{"GoodsId", "G1"}, {"StorageNo1", "CK2"}, {"StorageNo2", "CK1"}, {"Quantity", 10},
                       {"Price", 6},      {"Sums", 60}};
    const Row service{{"GoodsId", "S1"}, {"StorageNo", "CK2"}, {"Quantity", 2}, {"Price", 9}, {"Sums", 18}};
    const Row countDown{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", -5}, {"Price", 6}, {"Sums", -30}};
    const Row countUp{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", 2}, {"Price", 6}, {"Sums", 12}};
    // The message differs from a reversal's only in the action it names; the figures are built
    // alike, 10 needed and 3 there, so 7 short.
    const QString unaudit7 = QStringLiteral("G1 库存数量不足,不能反审核!\n仓库:CK2,库存为:3,少了7");
    const QString audit6 = QStringLiteral("G1 库存数量不足,不能审核!\n仓库:CK2,库存为:4,少了6");
    struct Case {
        const char* what;
        bool audit;  // else un-audit
        int kind;
        QList<Row> lines;
        double sold;  // un-audit: G1 out of CK2 since the document's audit
        double held;  // G1 in CK2 before the document
        bool allowNegative;
        QString refusal;    // empty: the action runs
        double stockAfter;  // G1 in CK2 afterwards
        // Only the two cases whose stock moved at save set this to false; the others use the
        // default.
        bool postOnAudit = true;
    };
    // The test looks at the net change per goods and warehouse. Two issue lines of 3 need 6 and
    // fail on 5, while a count of +2 and -5 needs only 3 of the 4 there and ends at 1. An un-audit
    // may use earlier stock as well: 7 + 10 - 7 leaves the 10 it takes back.
    const QList<Case> cases{
        {"un-audit, production receipt, 7 of 10 sold", false, K::ProductionReceipt, {into}, 7, 0, false, unaudit7, 3},
        {"un-audit, production receipt, all there", false, K::ProductionReceipt, {into}, 0, 0, false, {}, 0},
        {"un-audit, production receipt, negative allowed", false, K::ProductionReceipt, {into}, 7, 0, true, {}, -7},
        {"un-audit, purchase receipt, 7 of 10 sold", false, K::PurchaseReceipt, {into}, 7, 0, false, unaudit7, 3},
        // Each line alone would leave 3; together they take 10 of 8.
        {"un-audit, purchase receipt, two lines of one goods", false, K::PurchaseReceipt, {half, half}, 2, 0, false,
         QStringLiteral("G1 库存数量不足,不能反审核!\n仓库:CK2,库存为:8,少了2"), 8},
        {"un-audit, purchase receipt, the warehouse holding more", false, K::PurchaseReceipt, {into}, 7, 7, false, {}, 0},
        {"un-audit, purchase receipt, negative allowed", false, K::PurchaseReceipt, {into}, 7, 0, true, {}, -7},
        {"un-audit, transfer's destination, 7 of 10 sold", false, K::Transfer, {movedIn}, 7, 0, false, unaudit7, 3},
        {"un-audit, transfer, nothing sold", false, K::Transfer, {movedIn}, 0, 0, false, {}, 0},
        {"un-audit, transfer, negative allowed", false, K::Transfer, {movedIn}, 7, 0, true, {}, -7},
        {"un-audit, other receipt, 7 of 10 sold", false, K::OtherReceipt, {into}, 7, 0, false, unaudit7, 3},
        // Stock posted at save: un-audit takes nothing back.
        {"un-audit, stock posted at save", false, K::ProductionReceipt, {into}, 7, 0, false, {}, 3, false},

        {"audit, sales issue of 10 from 4", true, K::SalesIssue, {out}, 0, 4, false, audit6, 4},
        {"audit, sales issue, from a warehouse without the goods", true, K::SalesIssue, {out}, 0, 0, false,
         QStringLiteral("G1 库存数量不足,不能审核!\n仓库:CK2,库存为:0,少了10"), 0},
        // Each line alone would pass; together they take 6 of 5.
        {"audit, sales issue, two lines of one goods", true, K::SalesIssue, {out3, out3}, 0, 5, false,
         QStringLiteral("G1 库存数量不足,不能审核!\n仓库:CK2,库存为:5,少了1"), 5},
        {"audit, sales issue, exactly what is there", true, K::SalesIssue, {out}, 0, 10, false, {}, 0},
        {"audit, sales issue, negative allowed", true, K::SalesIssue, {out}, 0, 4, true, {}, -6},
        {"audit, transfer's source, 10 from 4", true, K::Transfer, {movedOut}, 0, 4, false, audit6, 4},
        {"audit, transfer, enough", true, K::Transfer, {movedOut}, 0, 12, false, {}, 2},
        {"audit, transfer, negative allowed", true, K::Transfer, {movedOut}, 0, 4, true, {}, -6},
        {"audit, other issue, 10 from 4", true, K::OtherIssue, {out}, 0, 4, false, audit6, 4},
        {"audit, other issue, enough", true, K::OtherIssue, {out}, 0, 10, false, {}, 0},
        {"audit, other issue, negative allowed", true, K::OtherIssue, {out}, 0, 4, true, {}, -6},
        {"audit, purchase return, 10 from 4", true, K::PurchaseReturn, {out}, 0, 4, false, audit6, 4},
        {"audit, count taking 5 of 4", true, K::StockCount, {countDown}, 0, 4, false,
         QStringLiteral("G1 库存数量不足,不能审核!\n仓库:CK2,库存为:4,少了1"), 4},
        // What one line brings in another may take out.
        {"audit, count, lines netting 3 of 4", true, K::StockCount, {countUp, countDown}, 0, 4, false, {}, 1},
        // As at save: the sales issue leaves services out of its check, the
        // other issue tests them like any goods.
        {"audit, sales issue of a service", true, K::SalesIssue, {service}, 0, 0, false, {}, 0},
        {"audit, other issue of a service", true, K::OtherIssue, {service}, 0, 0, false,
         QStringLiteral("S1 库存数量不足,不能审核!\n仓库:CK2,库存为:0,少了2"), 0},
        // Stock posted at save (the document was): audit only sets the mark.
        {"audit, stock posted at save", true, K::SalesIssue, {out}, 0, 4, false, {}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAfresh(c.kind);
        session().AllowNegativeStock = false;
        session().PostOnAudit = true;
        opening("G1", "CK1", 10, 6);
        if (c.held > 0) opening("G1", "CK2", c.held, 6);
        // An audit case saves its document without auditing it, since the audit is the action
        // under test. An un-audit case first needs an audited and posted document, plus the issue
        // that sold part of it.
        if (c.audit) {
            // Saved while stock posted at save, the document is posted.
            document(c.kind, "SRC1", c.lines, {{"isRk", c.postOnAudit ? 0 : 1}});
        } else {
            document(c.kind, "SRC1", c.lines);
            ASSERT_TRUE(BillAudit(db(), c.kind).audit("SRC1"));
            if (c.sold > 0) {
                document(K::OtherIssue, "OUT1",
                         {{{"GoodsId", "G1"}, {"StorageNo", "CK2"}, {"Quantity", c.sold}, {"Price", 9},
                           {"Sums", 9 * c.sold}}});
                ASSERT_TRUE(BillAudit(db(), K::OtherIssue).audit("OUT1"));
            }
        }
        ASSERT_TRUE(stockHolds());
        session().AllowNegativeStock = c.allowNegative;
        // Set only after the preparation, which needs posting at audit. An un-audit case with
        // false here thus has a posted document, but the un-audit may not touch its stock: 10 - 7
        // = 3 stays.
        session().PostOnAudit = c.postOnAudit;

        const DocumentQueryKind& dk = documentQueryKind(c.kind);
        // Takes in every column of the stock query, the ledger and the kind's lines, not just row
        // counts, together with both marks. A cost written back to a line by a refused audit would
        // therefore show up too.
        const auto snapshot = [&] {
            QStringList parts;
            for (const char* sql : {"SELECT GoodsId, StorageNo, Quantity, CostPrice, CostSum FROM GoodsStock "
                                    "ORDER BY GoodsId, StorageNo",
                                    "SELECT * FROM GsInOutDlt ORDER BY Id"})
                for (const Row& r : db().rows(QString::fromUtf8(sql)))
                    for (const QVariant& v : r) parts << v.toString();
            for (const Row& r : db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY Id").arg(dk.lineTable)))
                for (const QVariant& v : r) parts << v.toString();
            parts << master(c.kind, "SRC1", "CheckStr") << master(c.kind, "SRC1", "isRk");
            return parts.join(' ');
        };
        const QString before = snapshot();
        msgs().clear();
        BillAudit a(db(), c.kind);
        const bool done = c.audit ? a.audit("SRC1") : a.unaudit("SRC1");
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(done) << msgs().texts().join(' ').toStdString();
            // The list must hold exactly the success message, so a shortage warning shown along
            // the way would fail the case.
            EXPECT_EQ(msgs().texts(), QStringList{c.audit ? QStringLiteral("审核成功!") : QStringLiteral("反审核成功!")});
            EXPECT_EQ(master(c.kind, "SRC1", "CheckStr"), c.audit ? QStringLiteral("已审核") : QStringLiteral("未审核"));
        } else {
            EXPECT_FALSE(done);
            EXPECT_EQ(msgs().texts(), QStringList{c.refusal});
            EXPECT_EQ(msgs().shown().last().icon, qv::Messages::Icon::Error);
            EXPECT_EQ(snapshot(), before);
        }
        EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), c.stockAfter);
        // Nothing posted creates no stock row.
        if (!c.refusal.isEmpty() && c.held == 0 && c.audit) EXPECT_TRUE(stock("G1", "CK2").isEmpty());
        EXPECT_TRUE(stockHolds());
    }
}

// Random saves (posted at once when stock posts at save), audits, un-audits
// and reversals under both posting moments, with negative stock now allowed
// and now forbidden, keep the stock check and an in-test model of the
// quantities; with negative stock forbidden an action is refused exactly
// when the model says it would take a warehouse below 0.
TEST_F(BillReversalTest, RandomActionsKeepTheStockAndTheModel) {
    const QStringList goods{"G1", "G2"}, stores{"CK1", "CK2"};
    std::map<QString, double> model;  // "goods/store" -> quantity
    for (const QString& g : goods)
        for (const QString& w : stores) {
            // Opening all four pairs of goods and warehouse gives the model every key it will use,
            // so the later lookups by key cannot miss.
            opening(g, w, 10, 8);
            model[g + '/' + w] = 10;
        }
    // The three flags are independent. A document can be posted without being audited, when its
    // stock moved at save, or audited by the mark alone; linked shuts it off from further actions.
    struct Doc {
        int kind;
        QString no;
        QList<Row> lines;
        bool audited = false;
        bool posted = false;
        bool linked = false;  // reversed or a reversal
    };
    // +1 when the kind brings stock in.
    const std::map<int, int> sign{{K::PurchaseReceipt, 1}, {K::SalesIssue, -1}, {K::SalesReturn, 1},
                                  {K::OtherReceipt, 1},    {K::OtherIssue, -1}, {K::MaterialIssue, -1},
                                  {K::ProductionReceipt, 1}, {K::Transfer, 0}};
    // Books a document in the model. Direction 1 posts it and -1 takes it back; a sales issue of 3
    // gives -3 when posted and +3 when taken back.
    const auto apply = [&](const Doc& d, int direction) {
        for (const Row& l : d.lines) {
            const double q = l.value("Quantity").toDouble() * direction;
            const QString g = l.value("GoodsId").toString();
            if (d.kind == K::Transfer) {
                model[g + '/' + l.value("StorageNo1").toString()] -= q;
                model[g + '/' + l.value("StorageNo2").toString()] += q;
            } else {
                model[g + '/' + l.value("StorageNo").toString()] += sign.at(d.kind) * q;
            }
        }
    };
    // Whether moving `d` in `direction` would leave a warehouse it takes
    // goods out of below 0.
    const auto short_ = [&](const Doc& d, int direction) {
        const std::map<QString, double> before = model;
        apply(d, direction);
        bool below = false;
        for (const auto& [key, qty] : model)
            if (qty < before.at(key) && qty < -1e-9) below = true;
        model = before;
        return below;
    };
    // A fixed seed repeats the same sequence on each run, so a failing step number leads back to
    // the same action.
    QRandomGenerator rnd(20241214);
    QList<Doc> docs;
    int made = 0, refused = 0;
    for (int step = 0; step < 1000; ++step) {
        // About three of four steps post at audit, and about two of three forbid negative stock.
        // Both are drawn anew per step, so a document can be audited under one setting and
        // un-audited under the other.
        session().PostOnAudit = rnd.bounded(4) != 0;
        const bool forbidden = rnd.bounded(3) != 0;
        session().AllowNegativeStock = !forbidden;
        // Without a document there is nothing to act on, so the first step has to create one.
        const int action = docs.isEmpty() ? 0 : rnd.bounded(4);
        msgs().clear();
        if (action == 0) {
            Doc d;
            auto it = sign.begin();
            std::advance(it, rnd.bounded(int(sign.size())));
            d.kind = it->first;
            d.no = documentQueryKind(d.kind).prefix + QString::number(++made);
            for (int n = 1 + rnd.bounded(3); n > 0; --n) {
                const QString g = goods[rnd.bounded(2)];
                const double q = 1 + rnd.bounded(5);
                const double p = 5 + rnd.bounded(10);
                Row l{{"GoodsId", g}, {"Quantity", q}, {"Price", p}, {"Sums", q * p}, {"CostSum", q * p}};
                if (d.kind == K::Transfer) {
                    const int from = rnd.bounded(2);
                    l.insert("StorageNo1", stores[from]);
                    // Takes the other warehouse, as 1 - from turns 0 into 1 and 1 into 0; a
                    // transfer within one warehouse cannot arise.
                    l.insert("StorageNo2", stores[1 - from]);
                } else {
                    l.insert("StorageNo", stores[rnd.bounded(2)]);
                }
                d.lines << l;
            }
            document(d.kind, d.no, d.lines);
            // Saved while stock posts at save: posted at once.
            if (!session().PostOnAudit) {
                // Stands in for a save that posts at once: it posts line by line and then sets
                // isRk, without a shortage test. Such a save can take a warehouse below 0 even
                // when the step forbids it, and the model follows.
                BillAudit a(db(), d.kind);
                const Row m = a.storedMaster(d.no);
                for (Row l : a.storedLines(d.no)) a.postLine(m, l);
                db().execute(QStringLiteral("UPDATE %1 SET isRk = 1 WHERE BillNo = :b").arg(documentQueryKind(d.kind).masterTable),
                             {{"b", d.no}});
                d.posted = true;
                apply(d, 1);
            }
            docs << d;
        } else {
            // Must be a reference: the flags set below have to stay in the list for later steps.
            Doc& d = docs[rnd.bounded(docs.size())];
            if (action == 1) {
                // A document whose stock moved at save is not posted a second time. The shortage
                // is worked out before the call, while the model still shows the stock that the
                // audit will find.
                const bool posts = !d.posted && session().PostOnAudit;
                const bool stockShort = forbidden && posts && short_(d, 1);
                const bool done = BillAudit(db(), d.kind).audit(d.no);
                // Compares both ways: an audit that runs against the model fails the test just as
                // one refused without a reason does.
                ASSERT_EQ(done, !d.audited && !d.linked && !stockShort) << d.no.toStdString() << " step " << step;
                if (!d.audited && !d.linked && stockShort) ++refused;
                if (done) {
                    d.audited = true;
                    if (posts) {
                        d.posted = true;
                        apply(d, 1);
                    }
                }
            } else if (action == 2) {
                // Stock is taken back only when the document is posted and posting at audit is on.
                // Otherwise the un-audit removes the mark alone, posted stays true, and a later
                // audit will not move the stock again.
                const bool takesBack = d.posted && session().PostOnAudit;
                const bool stockShort = forbidden && takesBack && short_(d, -1);
                const bool done = BillAudit(db(), d.kind).unaudit(d.no);
                ASSERT_EQ(done, d.audited && !d.linked && !stockShort) << d.no.toStdString() << " step " << step;
                if (d.audited && !d.linked && stockShort) ++refused;
                if (done) {
                    d.audited = false;
                    if (takesBack) {
                        d.posted = false;
                        apply(d, -1);
                    }
                }
            } else {
                // Unlike an un-audit, a reversal ignores the posting moment and the audit mark;
                // being posted is enough for its stock to be taken back.
                const bool stockShort = forbidden && d.posted && short_(d, -1);
                const QString red = BillReversal(db(), d.kind).reverse(d.no);
                ASSERT_EQ(!red.isEmpty(), !d.linked && !stockShort) << d.no.toStdString() << " step " << step;
                if (!d.linked && stockShort) ++refused;
                if (!red.isEmpty()) {
                    // The original is closed to all further actions from here on. The reversal
                    // document itself is not added to the list, so it is not picked in a later
                    // step.
                    d.linked = true;
                    if (d.posted) apply(d, -1);
                }
            }
        }
        // Checked after each step, so a failure points to the action that caused it and not to
        // some earlier one.
        ASSERT_TRUE(stockHolds()) << "step " << step;
        for (const auto& [key, qty] : model)
            ASSERT_NEAR(stockQty(key.section('/', 0, 0), key.section('/', 1, 1)), qty, 1e-9) << key.toStdString() << " step " << step;
    }
    // The refusals were met, not only the runs.
    EXPECT_GT(refused, 0);
}

}  // namespace

// A set carries no statistics, and SQLite then weighs an index on the lines'
// goods or warehouse the same as the bill's: an un-audit once read every
// line of a warehouse for each row it took back. Every kind's lines are
// found by their bill and position.
TEST_F(BillAuditTest, TheUnauditFindsTheLinesItTakesBackByTheirBill) {
    // Goes through the kinds' own table, so a newly added kind is covered without a change here.
    // Assembly is passed over; it keeps its lines in two tables, DetailComb1 and DetailComb2.
    for (const DocumentQueryKind& k : documentQueryKinds()) {
        if (k.index == K::Assembly) continue;
        QStringList plan;
        // EXPLAIN QUERY PLAN reports how SQLite would run the statement without running it, so the
        // document X1 does not have to exist.
        for (const Row& r : db().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + BillAudit::takenBackRowsStatement(k),
                                      {{"b", "X1"}}))
            plan << r.value("detail").toString();
        // SQLite writes SEARCH for a lookup by index and SCAN for reading a whole table; l is the
        // lines' alias in the statement. A scan leaves this text empty, and the check below then
        // fails.
        const QString lines = plan.filter(QStringLiteral("SEARCH l ")).join(' ');
        EXPECT_TRUE(lines.contains(QStringLiteral("(BillNo=? AND ItemIndex=?)")))
            << k.name.toStdString() << ": " << plan.join(" | ").toStdString();
    }
}
