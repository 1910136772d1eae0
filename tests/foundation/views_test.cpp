// Saved queries (views and parameterised queries) and the stock check on a
// small set of documents.
#include <QDate>
#include <gtest/gtest.h>

#include "foundation/database.h"
#include "foundation/saved_queries.h"
#include "foundation/stock_check.h"
#include "support/fixture.h"

using namespace qv;

// Loads one small, hand-balanced month of trading and checks that the saved queries and the stock
// check return the figures worked out from it. SetUp inserts the rows before each test. Plain
// views are then read with SELECT statements through db(), parameterised queries go through
// runSavedQuery, and the last test calls checkStock. The same trades are stored several times
// over, as bills, ledger rows, stock rows and account rows, and the expected numbers depend on
// these agreeing. Some tests change rows halfway, so the order of steps inside them matters.
class ViewsTest : public qvtest::AcctSetFixture {
protected:
    // The amounts are balanced by hand across tables, so changing one quantity means changing its
    // ledger row, its stock row and the expectations. For G1 in W1, 10 + 100 - 10 - 50 + 5 gives
    // the stored 55, and cost 20 + 200 - 20 - 100 + 10 gives 110. For G2 in W1, 10 - 4 leaves 6 at
    // cost 34 - 13.6 = 20.4. The statements run one at a time in list order.
    void SetUp() override {
        AcctSetFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the inserts would still run on a fixture that failed to start.
        if (HasFatalFailure()) return;
        // December 2026 of a small shop: opening stock of 10 G1 in W1, a
        // purchase, its partial return, a sale, its partial return, a transfer,
        // a receipt and a payment. Some codes are stored in another letter
        // case than the master row's.
        for (const char* sql : {
                 "INSERT INTO Storage (Id, Name) VALUES ('W1', '一号库'), ('W2', '二号库')",
                 "INSERT INTO Goods (Id, Name, Unit, Model, Standard, SortCode, Supplier) VALUES "
                 "('G1', '螺丝', '个', 'M6', '20mm', '0101', 'S1'), ('G2', '螺母', '个', 'M6', '', '0102', NULL)",
                 "INSERT INTO Client (Id, Name, IsClient, IsSupplier, firstOwe, FirstDate, SortCode) VALUES "
                 "('C1', '华东商贸', 1, 0, 100, '2026-01-01', '01'), ('S1', '原料供应', 0, 1, 0, NULL, '02')",
                 "INSERT INTO Supplier (Id, Name, FirstOwe, FirstDate) VALUES ('S1', '原料供应', 50, '2026-01-01')",
                 "INSERT INTO Operationer (Id, Name) VALUES ('E1', '张三')",
                 "INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) VALUES ('G1', 'W1', 10, 2, 20)",
                 // Purchase receipt (partly returned) and its return.
                 "INSERT INTO GoodsIn (BillNo, Dates, Supplier, Operationer, TotalSum, isRk) VALUES "
                 "('JH26120100001', '2026-12-01', 's1', 'E1', 234, 1)",
                 "INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, TaxSums, "
                 "BackQty, BackSum) VALUES ('JH26120100001', 1, 'g1', 'W1', 100, 2, 200, 29, 10, 20), "
                 "('JH26120100001', 2, 'G2', 'W1', 10, 3.4, 34, 0, 0, 0)",
                 "INSERT INTO GoodsInT (BillNo, Dates, Supplier, Operationer, TotalSum) VALUES "
                 "('JT26120200001', '2026-12-02', 'S1', 'E1', 20)",
                 "INSERT INTO DetailGsInT (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                 "('JT26120200001', 1, 'G1', 'W1', 10, 2, 20)",
                 // Sale (partly returned) and its return.
                 "INSERT INTO GoodsOut (BillNo, Dates, Client, Operationer, TotalSum, limitday) VALUES "
                 "('XS26120500001', '2026-12-05', 'C1', 'E1', 150, 10)",
                 "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums, CostPrice, "
                 "CostSum, BackQty, BackSum, BCostSum) VALUES ('XS26120500001', 1, 'G1', 'W1', 50, 3, 150, 2, 100, 5, 15, 10)",
                 "INSERT INTO GoodsOutT (BillNo, Dates, Client, Operationer, TotalSum, BillOutNo) VALUES "
                 "('XT26120600001', '2026-12-06', 'C1', 'E1', 15, 'XS26120500001')",
                 "INSERT INTO DetailGsOutT (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                 "('XT26120600001', 1, 'G1', 'W1', 5, 3, 15)",
                 // Transfer of 4 G2 from W1 to W2.
                 "INSERT INTO GoodsMove (BillNo, Dates, Clerk) VALUES ('DB26120700001', '2026-12-07', 'E1')",
                 "INSERT INTO DetailGsM (BillNo, ItemIndex, GoodsId, StorageNo1, StorageNo2, Quantity, CostSum) "
                 "VALUES ('DB26120700001', 1, 'G2', 'W1', 'W2', 4, 13.6)",
                 // The stock ledger of those lines (the sale carries a time of day).
                 "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, InCostSum, "
                 "OutQty, OutCostSum, Client) VALUES "
                 "('2026-12-01', 'JH26120100001', 1, '进货入仓', 'G1', 'W1', 100, 200, 0, 0, 's1'), "
                 "('2026-12-01', 'JH26120100001', 2, '进货入仓', 'G2', 'W1', 10, 34, 0, 0, 's1'), "
                 "('2026-12-02', 'JT26120200001', 1, '进货退货', 'G1', 'W1', 0, 0, 10, 20, 'S1'), "
                 "('2026-12-05 10:30:00', 'XS26120500001', 1, '销售出仓', 'G1', 'w1', 0, 0, 50, 100, 'C1'), "
                 "('2026-12-06', 'XT26120600001', 1, '销售退货', 'G1', 'W1', 5, 10, 0, 0, 'C1'), "
                 "('2026-12-07', 'DB26120700001', 1, '调拨出仓', 'G2', 'W1', 0, 0, 4, 13.6, NULL), "
                 "('2026-12-07', 'DB26120700001', 1, '调拨入仓', 'G2', 'W2', 4, 13.6, 0, 0, NULL)",
                 "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) VALUES "
                 "('G1', 'W1', 55, 2, 110), ('G2', 'W1', 6, 3.4, 20.4), ('G2', 'W2', 4, 3.4, 13.6)",
                 // Money: a receipt on the sale, a payment settling the purchase.
                 "INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES ('现金', 851, 1000)",
                 "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PaySum, PayType, AccountNo) VALUES "
                 "('SK261210001', '2026-12-10', 'C1', 60, '应收款', '现金')",
                 "INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) VALUES ('SK261210001', 'XS26120500001', 60)",
                 "INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PaySum, PayType, AccountNo) VALUES "
                 "('FK261211001', '2026-12-11', 'S1', 214, '应付款', '现金')",
                 "INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay) VALUES ('FK261211001', 'JH26120100001', 214)",
                 "INSERT INTO FundGetPayDlt (Dates, AccountNo, FundBillNo, GetSum, PaySum) VALUES "
                 "('2026-12-10', '现金', 'SK261210001', 60, 0), ('2026-12-11', '现金', 'FK261211001', 0, 214)",
                 "INSERT INTO DltAccount (AccountId, Sums, Dates) VALUES ('现金', 5, '2026-12-12')",
             })
            db().execute(QString::fromUtf8(sql));
    }

    // A NULL converts to 0 here, so an expectation of 0 does not tell an empty value from a true
    // zero. Column names must be plain Latin text.
    static double num(const Row& r, const char* column) { return r.value(QLatin1String(column)).toDouble(); }
};

TEST_F(ViewsTest, DocumentLinesCarryTheirNames) {
    // The bill stores the supplier as 's1' and the line stores the goods as 'g1', so finding the
    // row with capital codes shows that the match ignores case.
    const QList<Row> in = db().rows("SELECT * FROM QueryInDlt WHERE Supplier = 'S1' AND GoodsId = 'G1'");
    ASSERT_EQ(in.size(), 1);
    const Row& r = in.first();
    EXPECT_EQ(r.value("SupplierName").toString(), "原料供应");
    EXPECT_EQ(r.value("OperationerName").toString(), "张三");
    EXPECT_EQ(r.value("GoodsName").toString(), "螺丝");
    EXPECT_EQ(r.value("StorageName").toString(), "一号库");
    EXPECT_EQ(r.value("Model").toString(), "M6");
    EXPECT_EQ(r.value("SortCode").toString(), "0101");
    // The line amount less its tax: Sums 200 - TaxSums 29 = 171.
    EXPECT_DOUBLE_EQ(num(r, "SingleSums"), 171);
    // This is the total of the whole bill repeated on the line, 200 + 34 for its two lines, so
    // adding it up over lines would count it more than once.
    EXPECT_DOUBLE_EQ(num(r, "TotalSum"), 234);
    EXPECT_DOUBLE_EQ(num(r, "BackQty"), 10);
    EXPECT_EQ(r.value("IsSelect").toInt(), 0);

    const Row move = db().row("SELECT * FROM QueryMove");
    // A transfer line refers to the warehouse table twice, so each side needs its own name: W1 is
    // where the goods leave and W2 where they arrive.
    EXPECT_EQ(move.value("StorageName1").toString(), "一号库");
    EXPECT_EQ(move.value("StorageName2").toString(), "二号库");
    EXPECT_EQ(move.value("ClerkName").toString(), "张三");

    // Purchases with their returns, for one supplier typed in any case.
    const Row bb = db().row("SELECT SUM(InQty) AS InQty, SUM(InSum) AS InSum, SUM(BackQty) AS BackQty, "
                            "SUM(BackSum) AS BackSum, COUNT(*) AS N FROM QueryBuyBack WHERE Supplier = 's1' AND GoodsId = 'g1'");
    // One row comes from the purchase line and one from the return line.
    EXPECT_EQ(bb.value("N").toInt(), 2);
    EXPECT_DOUBLE_EQ(num(bb, "InQty"), 100);
    EXPECT_DOUBLE_EQ(num(bb, "InSum"), 200);
    // The return is on record twice, as BackQty on the purchase line and as a return bill of its
    // own. The sum must count it once, giving 10 and not 20.
    EXPECT_DOUBLE_EQ(num(bb, "BackQty"), 10);
    EXPECT_DOUBLE_EQ(num(bb, "BackSum"), 20);
    const Row sb = db().row("SELECT SUM(OutQty) AS OutQty, SUM(BackQty) AS BackQty FROM QuerySaleBack WHERE Client = 'c1'");
    // The same rule on the sales side: 50 issued and 5 returned, although the sale line also
    // carries BackQty 5.
    EXPECT_DOUBLE_EQ(num(sb, "OutQty"), 50);
    EXPECT_DOUBLE_EQ(num(sb, "BackQty"), 5);

    // Gross profit: issued less returned, less issue cost plus the returned
    // cost the return stored on the line.
    const Row gain = db().row("SELECT SUM(Sums - BackSum - CostSum + BCostSum) AS GainSum, SUM(BCostSum) AS B FROM QueryOutGain");
    EXPECT_DOUBLE_EQ(num(gain, "B"), 10);
    // Traced on the only sale line: 150 - 15 - 100 + 10 = 45. Leaving out the returned cost would
    // give 35.
    EXPECT_DOUBLE_EQ(num(gain, "GainSum"), 45);
    const Row day = db().row("SELECT * FROM QueryDateStat");
    EXPECT_EQ(day.value("cyear").toInt(), 2026);
    EXPECT_EQ(day.value("cmonth").toInt(), 12);
    // The day comes from the sale of 5 December, the one sales bill in the data.
    EXPECT_EQ(day.value("cDay").toInt(), 5);

    // Stock and ledger rows with names.
    const Row st = db().row("SELECT * FROM QueryStock WHERE GoodsId = 'g1' AND StorageNo = 'w1'");
    EXPECT_EQ(st.value("GoodsName").toString(), "螺丝");
    EXPECT_EQ(st.value("SupplierName").toString(), "原料供应");
    EXPECT_EQ(st.value("StorageName").toString(), "一号库");
    EXPECT_DOUBLE_EQ(num(st, "Quantity"), 55);
    // Purchase, purchase return, sale and sale return make four. The sale row stores its warehouse
    // as 'w1', and the view must not lose a ledger row over the case of a code.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM QueryInOutDlt WHERE GoodsId = 'G1' AND GoodsName = '螺丝'").toInt(), 4);
    // Only G1 names a supplier; G2 has NULL there and so does not count.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM QueryGoods WHERE SupplierName = '原料供应'").toInt(), 1);
}

TEST_F(ViewsTest, PartnerDebtsStatementsAndOpenBills) {
    // Client: opening 100, sale 150, return 15, receipt 60.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(Firstowe + TotalSum - PaySum) FROM QueryGetAcct WHERE Client = 'c1'").toDouble(), 175);
    // Firstowe is left out of this sum, and the strict date limit drops the return of the 6th and
    // the receipt of the 10th, so only the sale of 150 remains.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(TotalSum - PaySum) FROM QueryGetAcct WHERE Client = 'C1' AND Dates < '2026-12-06'").toDouble(), 150);
    // Supplier: opening 50, purchase 234, return 20, payment 214.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT SUM(Firstowe + TotalSum - PaySum) FROM QueryPayAcct WHERE Supplier = 'S1'").toDouble(), 50);

    // Statement lines run to the same debt: client + GetSum - PaySum,
    // supplier - GetSum + PaySum.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT 100 + SUM(GetSum - PaySum) FROM QueryGetAcctDlt WHERE Client = 'C1'").toDouble(), 175);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT 50 + SUM(PaySum - GetSum) FROM QueryPayAcctDlt WHERE Supplier = 'S1'").toDouble(), 50);
    // The brief joins a fixed prefix to the PayType stored on the receipt.
    EXPECT_EQ(db().scalar("SELECT Brief FROM QueryGetAcctDlt WHERE FundBillNo = 'SK261210001'").toString(), "收款:应收款");

    // Open bills: the sale is partly paid (due 10 days after), the client's
    // opening debt is open; the purchase is settled, the supplier's opening
    // debt is open.
    const QList<Row> getNot = db().rows("SELECT * FROM QueryGetNot WHERE Client = 'c1' ORDER BY BillNo");
    // The size check must be fatal, because the lines below index both rows.
    ASSERT_EQ(getNot.size(), 2);
    // Latin letters sort before Chinese characters, so the sale comes ahead of the opening debt
    // row.
    EXPECT_EQ(getNot[0].value("BillNo").toString(), "XS26120500001");
    // Dates holds the due date here, not the bill date: 5 December plus the bill's limitday of 10.
    EXPECT_EQ(getNot[0].value("Dates").toString(), "2026-12-15");
    EXPECT_EQ(getNot[0].value("Name").toString(), "华东商贸");
    EXPECT_DOUBLE_EQ(num(getNot[0], "TotalSum"), 150);
    EXPECT_DOUBLE_EQ(num(getNot[0], "BackSum"), 15);
    // What is left on the sale is 150 - 15 - 60 = 75. With the opening 100 it makes 175, the same
    // debt that the account view gives above.
    EXPECT_DOUBLE_EQ(num(getNot[0], "PaySum"), 60);
    EXPECT_EQ(getNot[1].value("BillNo").toString(), "期初欠收");
    EXPECT_DOUBLE_EQ(num(getNot[1], "TotalSum"), 100);
    // Settled bills are listed too: the purchase with nothing left to pay.
    const QString stillDue = "SELECT * FROM QueryPayNot WHERE round(TotalSum - BackSum - PaySum, 4) <> 0";
    // The two rows are the settled purchase and the supplier's opening debt.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM QueryPayNot").toInt(), 2);
    // The purchase drops out because 234 - 20 - 214 = 0. Rounding to four places keeps a tiny
    // floating-point remainder from passing as an open debt.
    const QList<Row> payNot = db().rows(stillDue);
    ASSERT_EQ(payNot.size(), 1);
    EXPECT_EQ(payNot[0].value("BillNo").toString(), "期初欠付");
    EXPECT_DOUBLE_EQ(num(payNot[0], "TotalSum"), 50);
    // Paying the opening debt closes it.
    db().execute("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PaySum) VALUES ('FK261212001', '2026-12-12', 'S1', 50)");
    // The detail row refers to the opening debt by the label the view uses as its bill number.
    // That label is the same for any supplier, so the GoodsPay header inserted just before is what
    // says whose debt is paid.
    db().execute("INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay) VALUES ('FK261212001', '期初欠付', 50)");
    EXPECT_TRUE(db().rows(stillDue).isEmpty());
}

TEST_F(ViewsTest, ParameterisedStockQueries) {
    // One goods in one warehouse, a one-day period whose sale carries a time.
    const Params day{{"@StartDate", QDate(2026, 12, 5)}, {"@EndDate", QDate(2026, 12, 5)},
                     {"@StoragePara", "w1"}, {"@GoodsPara", "g1"}};
    // Parameter names are given with a leading @ here and without one in the later calls; both
    // forms must be accepted. The codes are in lower case on purpose.
    const QList<Row> s1 = runSavedQuery(db(), "QueryStock1", day);
    ASSERT_EQ(s1.size(), 1);
    // Opening quantity is everything before the start date: 10 + 100 - 10 = 100. The sale on the
    // start date itself belongs to the period.
    EXPECT_DOUBLE_EQ(num(s1[0], "FirstQty"), 100);
    EXPECT_DOUBLE_EQ(num(s1[0], "FirstSum"), 200);
    // The sale is stamped 10:30 on the end date. If the end date were taken as midnight, the sale
    // would be missed and this would stay at 100.
    EXPECT_DOUBLE_EQ(num(s1[0], "StkQty"), 50);
    EXPECT_DOUBLE_EQ(num(s1[0], "StkSum"), 100);

    // All warehouses: G2 keeps its 10 through the transfer.
    const QList<Row> s2 = runSavedQuery(db(), "querystock2",
                                        {{"StartDate", "2026-12-07"}, {"EndDate", "2026-12-31"}, {"GoodsPara", "G2"}});
    // With no warehouse parameter, both warehouses are added into one row. The query name is
    // passed in lower case, so its lookup must ignore case too.
    ASSERT_EQ(s2.size(), 1);
    EXPECT_DOUBLE_EQ(num(s2[0], "FirstQty"), 10);
    // The transfer takes 4 out of W1 and puts 4 into W2, so 10 - 4 + 4 = 10 and the cost stays at
    // 34.
    EXPECT_DOUBLE_EQ(num(s2[0], "StkQty"), 10);
    EXPECT_DOUBLE_EQ(num(s2[0], "StkSum"), 34);

    // Period summary per goods.
    const QList<Row> total = runSavedQuery(db(), "StkStockTotal", {{"StartDate", "2026-12-05"}, {"EndDate", "2026-12-31"}});
    ASSERT_EQ(total.size(), 2);
    struct Expect {
        const char* goods;
        // The initialisers below follow this field order. In each row, opening plus in less out
        // must equal the closing figure, as in 100 + 5 - 50 = 55 for G1.
        double firstQty, firstSum, inQty, inSum, outQty, outSum, stkQty, stkSum;
    } expected[] = {{"G1", 100, 200, 5, 10, 50, 100, 55, 110}, {"G2", 10, 34, 4, 13.6, 4, 13.6, 10, 34}};
    // Rows are compared by position, so the query has to return G1 before G2.
    for (int i = 0; i < 2; ++i) {
        const Row& r = total[i];
        const Expect& e = expected[i];
        EXPECT_EQ(r.value("GoodsId").toString(), QLatin1String(e.goods));
        EXPECT_DOUBLE_EQ(num(r, "FirstQty"), e.firstQty) << e.goods;
        EXPECT_DOUBLE_EQ(num(r, "FirstSum"), e.firstSum) << e.goods;
        EXPECT_DOUBLE_EQ(num(r, "InQty"), e.inQty) << e.goods;
        // Cost sums get a small tolerance because 13.6 has no exact binary form and may pick up an
        // error when added and subtracted.
        EXPECT_NEAR(num(r, "InSum"), e.inSum, 1e-9) << e.goods;
        // The transfer counts as 4 in and 4 out for G2, even though the total over the warehouses
        // does not change.
        EXPECT_DOUBLE_EQ(num(r, "OutQty"), e.outQty) << e.goods;
        EXPECT_NEAR(num(r, "OutSum"), e.outSum, 1e-9) << e.goods;
        EXPECT_DOUBLE_EQ(num(r, "StkQty"), e.stkQty) << e.goods;
        EXPECT_NEAR(num(r, "StkSum"), e.stkSum, 1e-9) << e.goods;
    }
    EXPECT_EQ(total[0].value("GoodsName").toString(), "螺丝");

    const QList<Row> w2 = runSavedQuery(db(), "StkStockTotal1",
                                        {{"StartDate", "2026-12-01"}, {"EndDate", "2026-12-31"}, {"StoragePara", "W2"}});
    // Only G2 ever reached W2, by the transfer, so it opens at 0 and closes at 4.
    ASSERT_EQ(w2.size(), 1);
    EXPECT_EQ(w2[0].value("StorageName").toString(), "二号库");
    EXPECT_DOUBLE_EQ(num(w2[0], "FirstQty"), 0);
    EXPECT_DOUBLE_EQ(num(w2[0], "StkQty"), 4);

    // Stock at the end of November: the present stock less December.
    const QList<Row> nov = runSavedQuery(db(), "StkPrdStock", {{"cYear", 2026}, {"cMonth", 11}});
    // One row for each stock row: G1 in W1, G2 in W1 and G2 in W2. Pairs whose result is zero are
    // still listed.
    ASSERT_EQ(nov.size(), 3);
    EXPECT_EQ(nov[0].value("GoodsId").toString(), "G1");
    // December moved G1 by 100 - 10 - 50 + 5 = 45, and 55 - 45 = 10. The cost goes the same way:
    // 110 - 90 = 20.
    EXPECT_DOUBLE_EQ(num(nov[0], "StkQty"), 10);
    EXPECT_DOUBLE_EQ(num(nov[0], "StkSum"), 20);
    // G2 first arrived in December, so taking that month's movements away leaves nothing: 6 - (10
    // - 4) = 0.
    EXPECT_NEAR(num(nov[1], "StkQty"), 0, 1e-9);
    EXPECT_NEAR(num(nov[2], "StkSum"), 0, 1e-9);
    // It does not read the opening stock, which the clearing empties first.
    db().execute("DELETE FROM FirstStock");
    // No movement is dated after December, so the result is the present stock of 55. An opening
    // figure read from FirstStock would now be missing.
    EXPECT_DOUBLE_EQ(num(runSavedQuery(db(), "StkPrdStock", {{"cYear", 2026}, {"cMonth", 12}})[0], "StkQty"), 55);
}

TEST_F(ViewsTest, AccountBalancesAndQueryErrors) {
    const QList<Row> one = runSavedQuery(db(), "StkGetPayTotal1",
                                         {{"StartDate", "2026-12-11"}, {"EndDate", "2026-12-31"}, {"AccountPara", "现金"}});
    ASSERT_EQ(one.size(), 1);
    // The first sum of 1000 plus the receipt of 60 on the 10th, which falls before the start date.
    EXPECT_DOUBLE_EQ(num(one[0], "firstSum"), 1060);
    // The correction of 5 on record in DltAccount has no ledger row here:
    // only the ledger moves a balance.
    EXPECT_DOUBLE_EQ(num(one[0], "lastSum"), 846);
    // An unknown account still gives its one row.
    const QList<Row> none = runSavedQuery(db(), "StkGetPayTotal1",
                                          {{"StartDate", "2026-12-11"}, {"EndDate", "2026-12-31"}, {"AccountPara", "无"}});
    ASSERT_EQ(none.size(), 1);
    // Callers can rely on having a row to read, with zero for an account that does not exist.
    EXPECT_DOUBLE_EQ(num(none[0], "lastSum"), 0);

    // The period ends on the 10th, so the payment of 214 on the 11th stays out and the balance
    // closes at 1000 + 60 = 1060.
    const QList<Row> all = runSavedQuery(db(), "StkGetPayTotal", {{"StartDate", "2026-12-01"}, {"EndDate", "2026-12-10"}});
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].value("AccountNo").toString(), "现金");
    EXPECT_DOUBLE_EQ(num(all[0], "FirstSum"), 1000);
    EXPECT_DOUBLE_EQ(num(all[0], "LastSum"), 1060);
    // The running balance agrees with the ledger up to the last day.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT BalanceSum FROM StkGetPayTotal3 WHERE Id = '现金'").toDouble(), 851);

    // Values are bound, never spliced: a quote is just a character.
    EXPECT_EQ(runSavedQuery(db(), "QueryStock2", {{"StartDate", "2026-12-01"}, {"EndDate", "2026-12-31"},
                                                  {"GoodsPara", "G1' OR '1'='1"}})[0]
                  .value("StkQty")
                  .toDouble(),
              0);
    // An unknown query name raises an error instead of returning an empty result.
    EXPECT_THROW(runSavedQuery(db(), "NoSuchQuery", {}), DbError);
    // GoodsPara is missing. A parameter left unset must be an error, as otherwise the result could
    // pass for zero stock.
    EXPECT_THROW(runSavedQuery(db(), "QueryStock2", {{"StartDate", "2026-12-01"}, {"EndDate", "2026-12-31"}}), DbError);
    // The reverse case: a parameter that the query does not have is refused too, so a misspelt
    // name cannot go unnoticed.
    EXPECT_THROW(runSavedQuery(db(), "StkGetPayTotal", {{"StartDate", "2026-12-01"}, {"EndDate", "2026-12-31"},
                                                        {"GoodsPara", "G1"}}),
                 DbError);
    // Goes through the whole list, so a newly added query is covered without a change here. Each
    // text must be found by its name in capitals and must contain each listed parameter as a :name
    // placeholder.
    for (const QString& name : savedQueryNames()) {
        EXPECT_FALSE(savedQuery(name.toUpper()).isEmpty()) << name.toStdString();
        for (const QString& p : savedQueryParams(name))
            EXPECT_TRUE(savedQuery(name).contains(QLatin1Char(':') + p)) << name.toStdString();
    }
}

TEST_F(ViewsTest, StockCheckFindsRowsThatDisagreeWithTheirHistory) {
    // The untouched data must agree first, or the mismatches below would prove nothing. It also
    // shows that the ledger's 'w1' row is counted with the stock row of 'W1'.
    EXPECT_TRUE(checkStock(db()).isEmpty());

    db().execute("UPDATE GoodsStock SET Quantity = 54 WHERE GoodsId = 'G1'");
    // Only the cost is changed and the quantity stays at 4, so this row is reported on cost alone:
    // 13 against 13.6.
    db().execute("UPDATE GoodsStock SET CostSum = 13 WHERE GoodsId = 'G2' AND StorageNo = 'W2'");
    // A ledger row for a pair that has no stock row.
    db().execute("INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, InQty, InCostSum) "
                 "VALUES ('2026-12-08', 'QJ26120800001', '其他入仓', 'G1', 'W2', 1, 2)");
    const QList<StockMismatch> bad = checkStock(db());
    // G2 in W1 was not touched and must not be listed. The three rows come ordered by goods and
    // then warehouse, which the positions below depend on.
    ASSERT_EQ(bad.size(), 3);
    EXPECT_EQ(bad[0].goodsId, "G1");
    EXPECT_EQ(bad[0].storageNo, "W1");
    EXPECT_DOUBLE_EQ(bad[0].quantity, 54);
    // Rebuilt from the opening stock and the ledger: 10 + 45 = 55, against the 54 just written.
    EXPECT_DOUBLE_EQ(bad[0].expectedQuantity, 55);
    EXPECT_EQ(bad[1].storageNo, "W2");
    // Zero stock rows marks a pair known only from the ledger, which a check that started from
    // GoodsStock alone would miss.
    EXPECT_EQ(bad[1].stockRows, 0);
    EXPECT_DOUBLE_EQ(bad[1].expectedCostSum, 2);
    EXPECT_EQ(bad[2].goodsId, "G2");
    EXPECT_DOUBLE_EQ(bad[2].costSum, 13);
    EXPECT_NEAR(bad[2].expectedCostSum, 13.6, 1e-9);
    EXPECT_FALSE(bad[0].describe().isEmpty());
}
