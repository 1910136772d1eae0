/*
 * Runs the search queries straight against stored documents, without a dialog, and checks which
 * are found, in what order and with which names and amounts. Tests write master rows and lines
 * through doc(), start from the period in december(), add conditions and compare the numbers
 * returned. FindBillQuery takes a master and a detail table, and the master decides how partner
 * and clerk are treated. FindFundBillQuery takes one money table; its condition is built first and
 * then handed to rows(). The limit to a user's own documents comes from the session and not from
 * the input.
 */
#include "bill_window_fixture.h"
#include "documents/find_bill.h"

using qv::FindBillInput;
using qv::FindBillQuery;
using qv::FindFundBillQuery;
using qv::Row;

namespace {

class FindBillTest : public qvtest::BillWindowFixture {
protected:
    // A stored document: its master row and its lines (goods, amount).
    void doc(const QString& master, const QString& detail, const Row& fields,
             const QList<std::pair<QString, double>>& lines) {
        QStringList cols, marks;
        qv::Params p;
        // Each key serves as both column and placeholder, so BillNo gives the column BillNo and
        // the mark :BillNo. The keys must therefore be real columns of the master table.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            cols << it.key();
            marks << ":" + it.key();
            p.insert(it.key(), it.value());
        }
        db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(master, cols.join(","), marks.join(",")), p);
        // Lines are numbered from 1 in the order given. An empty list writes the master row alone,
        // which is how a document without lines is made.
        int item = 0;
        for (const auto& [goods, sums] : lines)
            db().execute(QStringLiteral("INSERT INTO %1 (BillNo, ItemIndex, GoodsId, Quantity, Sums) VALUES (:b, :i, :g, 1, :s)")
                             .arg(detail),
                         {{"b", fields.value("BillNo")}, {"i", ++item}, {"g", goods}, {"s", sums}});
    }

    // Keeps the order of the rows, so a comparison with a list checks the sorting as well.
    static QStringList numbers(const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows) out << r.value("BillNo").toString();
        return out;
    }

    // Both end days belong to the period. The fields left empty set no condition.
    FindBillInput december() const {
        FindBillInput in;
        in.from = {2026, 12, 1};
        in.to = {2026, 12, 14};
        return in;
    }

    // The first two receipts differ in supplier, clerk, department, remark and operator, so one
    // condition can tell them apart. G2 is on both and G1 only on the first, there on two lines.
    // The other three must stay out of the December list, each for its own reason.
    void purchases() {
        doc("GoodsIn", "DetailGsIn",
            {{"BillNo", "JH26120200001"}, {"Dates", "2026-12-02"}, {"Supplier", "S01"}, {"Operationer", "E01"},
             {"Department", "D1"}, {"OriginalNo", "FP-7"}, {"Remark", QStringLiteral("急件 100%")}, {"Operator", "admin"}},
            {{"G1", 10}, {"G2", 5}, {"G1", 2.5}});
        doc("GoodsIn", "DetailGsIn",
            {{"BillNo", "JH26120500001"}, {"Dates", "2026-12-05"}, {"Supplier", "S02"}, {"Operationer", "E02"},
             {"Department", "D2"}, {"Remark", QStringLiteral("普通")}, {"Operator", "op1"}},
            {{"G2", 3}});
        // Without lines: never listed.
        doc("GoodsIn", "DetailGsIn", {{"BillNo", "JH26121000001"}, {"Dates", "2026-12-10"}, {"Supplier", "S01"}}, {});
        // The day after the range, and the day before it.
        doc("GoodsIn", "DetailGsIn", {{"BillNo", "JH26121500001"}, {"Dates", "2026-12-15"}, {"Supplier", "S01"}}, {{"G1", 1}});
        // Stored with a time one minute before the period starts. It also serves the one-day
        // search of 30 November, where a date compared as plain text with its time attached could
        // be missed.
        doc("GoodsIn", "DetailGsIn", {{"BillNo", "JH26113000001"}, {"Dates", "2026-11-30 23:59:00"}, {"Supplier", "S01"}},
            {{"G1", 1}});
    }
};

// Each case sets its conditions on the same period and names the documents expected, newest first.
// The number box also searches the ticket number, and case does not matter: fp- finds FP-7.
TEST_F(FindBillTest, EachConditionFindsExactlyItsDocuments) {
    purchases();
    FindBillQuery q(db(), "GoodsIn", "DetailGsIn");
    const QString d1 = "JH26120200001", d2 = "JH26120500001";

    struct Case {
        const char* what;
        std::function<void(FindBillInput&)> set;
        QStringList expected;
    };
    // The empty results matter as much as the hits. A typed _ would match any number if it reached
    // LIKE as a wildcard, and 张三 typed without picking is compared with clerk codes, not names. A
    // partner's name, in contrast, may be typed in part.
    const QList<Case> cases{
        {"nothing but the dates (newest first)", [](FindBillInput&) {}, {d2, d1}},
        {"number contains", [](FindBillInput& i) { i.billNo = "0200"; }, {d1}},
        {"ticket number contains", [](FindBillInput& i) { i.billNo = "fp-"; }, {d1}},
        {"a wildcard typed is a plain character", [](FindBillInput& i) { i.billNo = "_"; }, {}},
        {"goods typed as its code", [](FindBillInput& i) { i.goodsText = "G1"; }, {d1}},
        {"goods picked", [](FindBillInput& i) { i.goodsText = QStringLiteral("螺母"); i.goodsCode = "G2"; }, {d2, d1}},
        {"partner picked", [](FindBillInput& i) { i.partnerText = QStringLiteral("华南机电"); i.partnerCode = "S02"; }, {d2}},
        {"part of a partner's name", [](FindBillInput& i) { i.partnerText = QStringLiteral("华东"); }, {d1}},
        {"part shared by both names", [](FindBillInput& i) { i.partnerText = QStringLiteral("华"); }, {d2, d1}},
        {"clerk picked", [](FindBillInput& i) { i.clerkText = QStringLiteral("张三"); i.clerkCode = "E01"; }, {d1}},
        {"clerk code typed", [](FindBillInput& i) { i.clerkText = "e02"; }, {d2}},
        {"clerk name typed, never picked", [](FindBillInput& i) { i.clerkText = QStringLiteral("张三"); }, {}},
        {"department code", [](FindBillInput& i) { i.department = "D1"; }, {d1}},
        {"department name matches no code", [](FindBillInput& i) { i.department = QStringLiteral("一部"); }, {}},
        {"remark contains, % literally", [](FindBillInput& i) { i.remark = "100%"; }, {d1}},
        {"remark contains", [](FindBillInput& i) { i.remark = QStringLiteral("普"); }, {d2}},
        {"conditions together", [](FindBillInput& i) { i.goodsText = "G2"; i.remark = QStringLiteral("急"); }, {d1}},
        {"one day", [](FindBillInput& i) { i.to = {2026, 12, 2}; }, {d1}},
        {"the day with a time stored", [](FindBillInput& i) { i.from = i.to = {2026, 11, 30}; }, {"JH26113000001"}},
    };
    for (const Case& c : cases) {
        // Built afresh for each case, so no condition carries over to the next.
        FindBillInput in = december();
        c.set(in);
        EXPECT_EQ(numbers(q.rows(in)), c.expected) << c.what;
    }
}

TEST_F(FindBillTest, TheListCarriesNamesAndTheAmountOfTheMatchingLines) {
    purchases();
    FindBillQuery q(db(), "GoodsIn", "DetailGsIn");
    FindBillInput in = december();
    in.billNo = "0200";
    // value(0) gives an empty row when nothing is found, so a failing search shows up in the
    // checks below instead of reading past the end.
    Row r = q.rows(in).value(0);
    EXPECT_EQ(r.value("Dates").toString(), "2026-12-02");
    EXPECT_EQ(r.value("OriginalNo").toString(), "FP-7");
    EXPECT_EQ(r.value("ClientName").toString(), QStringLiteral("华东五金"));
    EXPECT_EQ(r.value("ClerkName").toString(), QStringLiteral("张三"));
    EXPECT_EQ(r.value("Department").toString(), "D1");
    EXPECT_EQ(r.value("Operator").toString(), "admin");
    // All lines of the receipt: 10 + 5 + 2.5.
    EXPECT_DOUBLE_EQ(r.value("TotalSum").toDouble(), 17.5);
    // With a goods condition the amount is that goods' lines only.
    in.goodsText = "G1";
    // The two G1 lines only, 10 + 2.5; the 5 of G2 is left out although the receipt itself is the
    // same.
    EXPECT_DOUBLE_EQ(q.rows(in).value(0).value("TotalSum").toDouble(), 12.5);
}

// With OwnBillsOnly set, the operator stored on the document is compared with the user logged in.
// The first receipt was stored by admin and the second by op1.
TEST_F(FindBillTest, OperatorsFindOnlyTheirOwnDocuments) {
    purchases();
    FindBillQuery q(db(), "GoodsIn", "DetailGsIn");
    qv::session().OwnBillsOnly = true;
    loginAs("op1");
    EXPECT_EQ(numbers(q.rows(december())), QStringList{"JH26120500001"});
    FindBillInput in = december();
    in.goodsText = "G1";
    // G1 is only on admin's receipt in this period, so a goods condition must narrow op1's own
    // documents and not open up others.
    EXPECT_TRUE(q.rows(in).isEmpty());
    loginAs("admin", QStringLiteral("超级用户"));
    // The option is still on, but a 超级用户 also sees the receipt op1 stored.
    EXPECT_EQ(q.rows(december()).size(), 2);
}

// The master table changes what the same input means: sales look for the partner among the
// clients, other stock-ins have no partner, and cost adjustments have no clerk name to show.
TEST_F(FindBillTest, SalesOtherKindsAndCostAdjustments) {
    doc("GoodsOut", "DetailGsO", {{"BillNo", "XS26120300001"}, {"Dates", "2026-12-03"}, {"Client", "C01"}, {"Operationer", "E02"}},
        {{"G1", 8}});
    doc("GoodsOut", "DetailGsO", {{"BillNo", "LS26120300001"}, {"Dates", "2026-12-03"}, {"Client", "C01"}}, {{"G1", 8}});
    FindBillQuery sales(db(), "GoodsOut", "DetailGsO");
    EXPECT_EQ(sales.group(), qv::FindBillGroup::Sales);
    QList<Row> rows = sales.rows(december());
    EXPECT_EQ(numbers(rows), QStringList{"XS26120300001"});  // numbers beginning with L are left out
    EXPECT_EQ(rows[0].value("ClientName").toString(), QStringLiteral("东方商场"));
    FindBillInput in = december();
    in.partnerText = QStringLiteral("东方");
    EXPECT_EQ(sales.rows(in).size(), 1);
    in.partnerText = QStringLiteral("华东");
    // 华东 is part of a supplier's name, and suppliers are not searched for a sale.
    EXPECT_TRUE(sales.rows(in).isEmpty());

    // These documents keep their clerk in Clerk, where purchases and sales use Operationer.
    doc("GoodsOtherIn", "DetailOtherIn", {{"BillNo", "QJ26120400001"}, {"Dates", "2026-12-04"}, {"Clerk", "E01"}}, {{"G2", 4}});
    doc("GoodsOtherIn", "DetailOtherIn", {{"BillNo", "QJ26120400002"}, {"Dates", "2026-12-04"}, {"Clerk", "E02"}}, {{"G2", 4}});
    FindBillQuery other(db(), "GoodsOtherIn", "DetailOtherIn");
    in = december();
    in.partnerText = QStringLiteral("没有这个");  // no partner on these documents: ignored
    EXPECT_EQ(other.rows(in).size(), 2);
    in.clerkText = QStringLiteral("张三");
    in.clerkCode = "E01";
    rows = other.rows(in);
    // The unknown partner text is still in the input here and still ignored; the clerk alone
    // decides.
    EXPECT_EQ(numbers(rows), QStringList{"QJ26120400001"});
    EXPECT_EQ(rows[0].value("ClerkName").toString(), QStringLiteral("张三"));
    EXPECT_TRUE(rows[0].value("ClientName").toString().isEmpty());

    doc("GoodsChgPrice", "DetailChgPrice", {{"BillNo", "TJ26120600001"}, {"Dates", "2026-12-06"}, {"Clerk", "E01"}},
        {{"G1", 0}});
    FindBillQuery adjust(db(), "GoodsChgPrice", "DetailChgPrice");
    rows = adjust.rows(december());
    ASSERT_EQ(rows.size(), 1);
    // E01 is stored on the adjustment, yet the list leaves the name empty.
    EXPECT_TRUE(rows[0].value("ClerkName").toString().isEmpty());
    in = december();
    in.clerkText = "E02";
    // The clerk condition works all the same: E02 does not fit the stored E01, so nothing is
    // found.
    EXPECT_TRUE(adjust.rows(in).isEmpty());
}

TEST_F(FindBillTest, KindsAndTheirDialogRules) {
    using G = qv::FindBillGroup;
    EXPECT_EQ(qv::findBillGroup("GoodsInOrder"), G::Purchase);
    EXPECT_EQ(qv::findBillGroup("GoodsInT"), G::Purchase);
    EXPECT_EQ(qv::findBillGroup("GoodsOutOrder"), G::Sales);
    EXPECT_EQ(qv::findBillGroup("GoodsChgPrice"), G::CostAdjust);
    EXPECT_EQ(qv::findBillGroup("GoodsBorrIn"), G::Other);
    EXPECT_TRUE(qv::findBillHidesPartner("GoodsProdIn"));
    EXPECT_FALSE(qv::findBillHidesPartner("GoodsBorrIn"));  // shown, without effect
    EXPECT_TRUE(qv::findBillAmountIsCost("GoodsBorrOut"));
    EXPECT_FALSE(qv::findBillAmountIsCost("GoodsIn"));
    // The table name is checked when the query is constructed, so a name that is not a known table
    // throws before any search is run.
    EXPECT_THROW(FindBillQuery(db(), "GoodsIn; DROP TABLE Goods", "DetailGsIn"), std::invalid_argument);
}

// The two returns, 退货 and 退货冲应收, must not be listed, while the row whose PayType is NULL must be.
// In SQL a plain "not equal" or NOT IN is not true for NULL and would drop that row too.
TEST_F(FindBillTest, MoneyDocuments) {
    db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PaySum, PayType, Remarks) VALUES "
                 "('SK26120100001', '2026-12-01', 'C01', 100, '收款', '首付'),"
                 "('SK26120200001', '2026-12-02', 'C01', 50, '退货', ''),"
                 "('SK26120300001', '2026-12-03', 'C01', 60, '退货冲应收', ''),"
                 "('SK26120400001', '2026-12-04', 'S01', 70, NULL, '')");
    FindFundBillQuery q(db(), "GoodsGet");
    EXPECT_EQ(q.partnerTitle(), QStringLiteral("客户"));
    EXPECT_EQ(q.partnerField(), "Client");
    // Searches the fixed period of 1 to 14 December by number, partner text and picked code, in
    // that order, and returns the numbers as listed.
    const auto found = [&](const QString& no, const QString& text, const QString& code) {
        QStringList out;
        for (const Row& r : q.rows(q.condition({2026, 12, 1}, {2026, 12, 14}, no, text, code)))
            out << r.value("FundBillNo").toString();
        return out;
    };
    EXPECT_EQ(found({}, {}, {}), (QStringList{"SK26120400001", "SK26120100001"}));  // returns never listed
    EXPECT_EQ(found("0100", {}, {}), QStringList{"SK26120100001"});
    // With a code given, the code decides and the name beside it is not compared.
    EXPECT_EQ(found({}, QStringLiteral("东方商场"), "C01"), QStringList{"SK26120100001"});
    EXPECT_EQ(found({}, "c0", {}), QStringList{"SK26120100001"});  // typed text: part of the code
    // Unlike the search for goods documents, part of a partner's name finds nothing here, as typed
    // text is compared with the code.
    EXPECT_TRUE(found({}, QStringLiteral("东方"), {}).isEmpty());
    const Row r = q.rows(q.condition({2026, 12, 1}, {2026, 12, 1}, {}, {}, {})).value(0);
    EXPECT_EQ(r.value("Name").toString(), QStringLiteral("东方商场"));
    EXPECT_DOUBLE_EQ(r.value("PaySum").toDouble(), 100);
    EXPECT_EQ(r.value("Remarks").toString(), QStringLiteral("首付"));

    db().execute("INSERT INTO GoodsBank (FundBillNo, Dates, Clerk, Sums) VALUES ('YH26120100001', '2026-12-01', 'E02', 9)");
    // Bank documents name a clerk instead of a client or supplier and keep the amount in Sums, so
    // a caller asks amountField() which field to read.
    FindFundBillQuery bank(db(), "GoodsBank");
    EXPECT_EQ(bank.amountField(), "Sums");
    const Row b = bank.rows(bank.condition({2026, 12, 1}, {2026, 12, 1}, {}, {}, {})).value(0);
    EXPECT_EQ(b.value("Name").toString(), QStringLiteral("李四"));
    EXPECT_DOUBLE_EQ(b.value("Sums").toDouble(), 9);
    EXPECT_EQ(FindFundBillQuery(db(), "GoodsFare").partnerTitle(), QStringLiteral("经办人"));
    EXPECT_EQ(FindFundBillQuery(db(), "GoodsPay").partnerTitle(), QStringLiteral("供应商"));
    // GoodsIn is a goods document's table and not a money table, so it is refused.
    EXPECT_THROW(FindFundBillQuery(db(), "GoodsIn"), std::invalid_argument);
}

}  // namespace
