/*
 * Runs lists of document lines through qv::billLinesAccepted against a database the fixture has
 * stocked, and compares the verdict, the messages shown and the total. Most cases go through one
 * helper that clears the messages, makes the call and returns the texts joined, so an empty string
 * means the lines were accepted. The last test calls the function directly, because it needs its
 * own hook and switches session settings between calls.
 */
#include "doc_fixture.h"
#include "documents/bill_checks.h"
#include "foundation/session.h"

using qv::BillState;
using qv::Row;

namespace {

// The stock sufficiency of documents that take goods out: the whole
// document counts, and what an edited document's posted version took out
// comes back first.
class IssueStockCheckTest : public qvtest::DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        addGoods("G1", 2);
        addGoods("G2", 2);
        addGoods("SV", 0, 0, QStringLiteral("服务/劳务"));
        msgs().setFallback(qv::Messages::Button::Ok);
    }

    // Sums is always three times the quantity, so an expected total can be worked out from the
    // quantities alone.
    static Row out(const QString& goods, const QString& storage, double qty) {
        return {{"GoodsId", goods}, {"StorageNo", storage}, {"Quantity", qty}, {"Sums", qty * 3}};
    }

    // Checks the lines as an issue; the messages shown ("" when accepted).
    QString check(const QList<Row>& lines, BillState state = BillState::Add, bool storedPosted = true,
                  const QList<Row>& stored = {}, double* total = nullptr) {
        // Several checks run within one test, so texts left from an earlier call would otherwise
        // show up in this result.
        msgs().clear();
        qv::ReceiptSql sql(db());
        qv::TQVExportStock stock(db());
        qv::BillLineRules rules;
        rules.direction = qv::TQVExportStock::Out;
        const Row storedMaster{{"isRk", storedPosted}};
        const bool ok = qv::billLinesAccepted(sql, stock, rules, state, storedMaster, stored, lines, total);
        // Holds for every case: a refusal must show a message, and an acceptance must show none.
        EXPECT_EQ(ok, msgs().texts().isEmpty());
        return msgs().texts().join('|');
    }
};

TEST_F(IssueStockCheckTest, TheWholeDocumentCounts) {
    setStock("G1", "CK1", 10, 2, 20);
    setStock("G1", "CK2", 6, 2, 12);
    double total = 0;
    EXPECT_EQ(check({out("G1", "CK1", 6), out("G1", "CK2", 6), out("SV", "", 4)}, BillState::Add, true, {}, &total),
              "") << "another warehouse is another stock; a service needs none";
    // The service line counts towards the total though it needs no stock: (6 + 6 + 4) * 3 = 48.
    EXPECT_DOUBLE_EQ(total, 48.0);
    EXPECT_EQ(check({out("G1", "CK1", 10)}), "");
    // The two lines of 6 make 12 against 10, so 2 are short; "ck1" and "CK1" must count as one
    // warehouse for that.
    struct Case {
        const char* what;
        QList<Row> lines;
        QString message;
    } cases[] = {
        {"one line above the stock", {out("G1", "CK1", 12)}, "G1 库存数量不足!\n库存为:10,少了2"},
        {"two lines of 6 against 10", {out("G1", "CK1", 6), out("G1", "ck1", 6)}, "G1 库存数量不足!\n库存为:10,少了2"},
        {"no stock row", {out("G2", "CK1", 1)}, "G2 没有库存数量!"},
        {"zero quantity first", {out("G1", "CK1", 0)}, "G1数量为零,不能存盘!"},
        {"no warehouse", {out("G1", "", 1)}, "G1仓库编码为空,不能存盘!"},
    };
    for (const auto& c : cases) EXPECT_EQ(check(c.lines), c.message) << c.what;
}

TEST_F(IssueStockCheckTest, AnEditCountsWhatItsPostedVersionTookOut) {
    setStock("G1", "CK1", 3, 2, 6);
    const QList<Row> stored{out("G1", "CK1", 5)};
    // The 3 in stock plus the 5 the posted version took out just cover 8. With 9 one is short, yet
    // the message still names the 3 in stock.
    EXPECT_EQ(check({out("G1", "CK1", 8)}, BillState::Edit, true, stored), "");
    EXPECT_EQ(check({out("G1", "CK1", 9)}, BillState::Edit, true, stored), "G1 库存数量不足!\n库存为:3,少了1");
    EXPECT_EQ(check({out("G1", "CK1", 4)}, BillState::Edit, false, stored), "G1 库存数量不足!\n库存为:3,少了1")
        << "an unposted version took nothing out";
    EXPECT_EQ(check({out("G1", "CK2", 1)}, BillState::Edit, true, stored), "G1 库存数量不足!\n库存为:0,少了1")
        << "an edit without a stock row hears the shortage";
}

TEST_F(IssueStockCheckTest, NoStockCheckWhenAllowedOrPostedAtAudit) {
    qv::BillLineRules rules;
    rules.direction = qv::TQVExportStock::Out;
    int asked = 0;
    rules.beforeStock = [&](const Row&) {
        ++asked;
        return true;
    };
    qv::ReceiptSql sql(db());
    qv::TQVExportStock stock(db());
    const QList<Row> lines{out("G1", "CK1", 5), out("SV", "CK1", 1)};
    // G1 has no stock set here, so acceptance depends on this setting.
    qv::session().AllowNegativeStock = true;
    EXPECT_TRUE(qv::billLinesAccepted(sql, stock, rules, BillState::Add, {}, {}, lines, nullptr));
    EXPECT_EQ(asked, 1) << "the hook still runs for a line that moves stock";
    qv::session().AllowNegativeStock = false;
    qv::session().PostOnAudit = true;
    EXPECT_TRUE(qv::billLinesAccepted(sql, stock, rules, BillState::Add, {}, {}, lines, nullptr));
    // The count stays at 1 from the call before, so this run did not reach the hook.
    EXPECT_EQ(asked, 1) << "posting at audit asks nothing";
    qv::session().PostOnAudit = false;
    rules.beforeStock = [](const Row&) { return false; };
    EXPECT_FALSE(qv::billLinesAccepted(sql, stock, rules, BillState::Add, {}, {}, lines, nullptr));
}

}  // namespace
