/*
 * Fills a test accounting set with a small set of figures around March 2024 and gives tests short
 * ways to write rows, count them and check stock. The row helpers build on one another: document,
 * line, fund and ledger shape a row and pass it to insert, which turns it into SQL on the
 * fixture's database. Seeding writes stock and ledger rows independently, then derives the opening
 * stock that reconciles them, so that step has to come after both. The figures depend on one
 * another, so changing one amount usually means adjusting a balance or total elsewhere. A separate
 * helper runs the test program a second time as a child process that is given a set file, and ends
 * that child when the helper is destroyed.
 */
#include "admin_fixture.h"

#include <QCoreApplication>

#include "foundation/session.h"
#include "foundation/stock_check.h"

using qv::Row;

namespace qvtest {

// The work date is assigned before the base set-up, so it is already in place while that runs. The
// books' start date is written to the session afterwards, so it replaces whatever the base set-up
// left there.
void AdminFixture::SetUp() {
    workDate_ = QDate(2024, 3, 20);
    AcctSetFixture::SetUp();
    qv::session().BooksStartDate = QDateTime(QDate(2024, 1, 5), QTime(0, 0));
}

// Each key serves as both column name and placeholder name, so the row itself can be bound as the
// parameters: BillNo and Dates give "(BillNo,Dates) VALUES (:BillNo,:Dates)". The row needs at
// least one entry, since an empty column list is not valid SQL. Table and column names go into the
// text unescaped; only values are bound.
void AdminFixture::insert(const QString& table, const Row& row) {
    QStringList names;
    QStringList holders;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names << it.key();
        holders << QLatin1Char(':') + it.key();
    }
    db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, names.join(QLatin1Char(',')), holders.join(QLatin1Char(','))),
                 row);
}

// Pass the condition without the WHERE keyword; an empty one counts the whole table.
int AdminFixture::count(const QString& table, const QString& where, const qv::Params& params) {
    return db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1%2").arg(table, where.isEmpty() ? QString() : " WHERE " + where),
                params)
        .toInt();
}

// A result that does not convert to a number reads as 0, so a SUM over no rows looks the same as a
// true zero.
double AdminFixture::number(const QString& sql, const qv::Params& params) { return db().scalar(sql, params).toDouble(); }

::testing::AssertionResult AdminFixture::stockHolds() {
    // On failure every mismatch is listed on its own line, so one run shows all the goods that are
    // off.
    const auto mismatches = qv::checkStock(db());
    if (mismatches.isEmpty()) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    for (const auto& m : mismatches) r << m.describe().toStdString() << "\n";
    return r;
}

// The number and date go in after the extra columns are copied, so they win over entries of the
// same name. The date is stored as the text given, with or without a time.
void AdminFixture::document(const QString& master, const QString& billNo, const QString& date, const Row& extra) {
    Row r = extra;
    r.insert(QStringLiteral("BillNo"), billNo);
    r.insert(QStringLiteral("Dates"), date);
    insert(master, r);
}

// Nothing here looks for the header or adds to its total; a caller who wants the two to agree must
// pass matching sums.
void AdminFixture::line(const QString& lines, const QString& billNo, double sums, const Row& extra) {
    Row r = extra;
    r.insert(QStringLiteral("BillNo"), billNo);
    r.insert(QStringLiteral("Sums"), sums);
    insert(lines, r);
}

// Differs from document only in the key column, which is FundBillNo in these tables.
void AdminFixture::fund(const QString& master, const QString& billNo, const QString& date, const Row& extra) {
    Row r = extra;
    r.insert(QStringLiteral("FundBillNo"), billNo);
    r.insert(QStringLiteral("Dates"), date);
    insert(master, r);
}

// Writes the movement only and leaves GoodsStock alone. A change of cost without goods has both
// quantities 0 and just one cost filled.
void AdminFixture::ledger(const QString& date, const QString& opType, const QString& goods, const QString& storage,
                          double inQty, double inCost, double outQty, double outCost) {
    insert(QStringLiteral("GsInOutDlt"), {{QStringLiteral("Dates"), date},
                                          {QStringLiteral("OpType"), opType},
                                          {QStringLiteral("GoodsId"), goods},
                                          {QStringLiteral("StorageNo"), storage},
                                          {QStringLiteral("InQty"), inQty},
                                          {QStringLiteral("InCostSum"), inCost},
                                          {QStringLiteral("OutQty"), outQty},
                                          {QStringLiteral("OutCostSum"), outCost}});
}

// Opening is stock now less the net of all ledger rows, per goods and storage. For G1 in W1 the
// seeded ledger nets 3+5+1-1 = 8 pieces and 1164.5 in cost, so stock of 20 and 500 gives an
// opening of 12 and -664.5. IFNULL covers stock that never moved, whose opening is then the whole
// stock. A ledger pair without a GoodsStock row gets no opening. Call it once, after the last
// stock and ledger row.
void AdminFixture::balanceOpeningStock() {
    db().execute(QStringLiteral(
        "INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) "
        "SELECT s.GoodsId, s.StorageNo, s.Quantity - IFNULL(l.q, 0), 0, s.CostSum - IFNULL(l.c, 0) FROM GoodsStock s "
        "LEFT JOIN (SELECT GoodsId, StorageNo, SUM(InQty - OutQty) AS q, SUM(InCostSum - OutCostSum) AS c "
        "           FROM GsInOutDlt GROUP BY GoodsId, StorageNo) l "
        "  ON l.GoodsId = s.GoodsId AND l.StorageNo = s.StorageNo"));
}

// Pairs each header table with its line table. The list is built on the first call and lives until
// the program ends, so the returned reference stays valid.
const QList<AdminFixture::Kind>& AdminFixture::lineKinds() {
    static const QList<Kind> kinds = {
        {QStringLiteral("GoodsIn"), QStringLiteral("DetailGsIn")},
        {QStringLiteral("GoodsInT"), QStringLiteral("DetailGsInT")},
        {QStringLiteral("GoodsOut"), QStringLiteral("DetailGsO")},
        {QStringLiteral("GoodsOutT"), QStringLiteral("DetailGsOutT")},
        {QStringLiteral("GoodsOtherIn"), QStringLiteral("DetailOtherIn")},
        {QStringLiteral("GoodsOtherOut"), QStringLiteral("DetailOtherOut")},
        {QStringLiteral("GoodsCheck"), QStringLiteral("DetailGsC")},
        {QStringLiteral("GoodsMove"), QStringLiteral("DetailGsM")},
        {QStringLiteral("GoodsMatIn"), QStringLiteral("DetailMatIn")},
        {QStringLiteral("GoodsMatOut"), QStringLiteral("DetailMatOut")},
        {QStringLiteral("GoodsProdIn"), QStringLiteral("DetailProdIn")},
        {QStringLiteral("GoodsBorrIn"), QStringLiteral("DetailBorrIn")},
        {QStringLiteral("GoodsBorrOut"), QStringLiteral("DetailBorrOut")},
    };
    return kinds;
}

// March 2024, the month the tests close, holds one document of every kind
// with small figures; 1 April and February hold documents that must stay
// out of March's figures and marks.
void AdminFixture::seedQuarter() {
    const QString S = QStringLiteral("Supplier"), C = QStringLiteral("Client");
    const QString T = QStringLiteral("TotalSum"), P = QStringLiteral("PaySum"), K = QStringLiteral("PayType");
    const QString F = QStringLiteral("FareSum");

    insert(QStringLiteral("Client"), {{QStringLiteral("Id"), "C1"}, {QStringLiteral("Name"), "甲"}, {"firstOwe", 100}});
    insert(QStringLiteral("Client"), {{QStringLiteral("Id"), "C2"}, {QStringLiteral("Name"), "乙"}, {"firstOwe", 0}});
    // Leaves firstOwe out, so this client takes the column's default, unlike C2 with its explicit
    // 0.
    insert(QStringLiteral("Client"), {{QStringLiteral("Id"), "C3"}, {QStringLiteral("Name"), "丙"}});
    insert(QStringLiteral("Supplier"), {{QStringLiteral("Id"), "S1"}, {QStringLiteral("Name"), "供"}, {"FirstOwe", 40}});
    // Balances agree with the FundGetPayDlt rows seeded at the end: A1 is 1000 + 200 - 50 = 1150,
    // A2 is 0 + 30 - 10 + 5 = 25.
    insert(QStringLiteral("AccountSet"), {{QStringLiteral("Id"), "A1"}, {"FirstSum", 1000}, {"BalanceSum", 1150}});
    insert(QStringLiteral("AccountSet"), {{QStringLiteral("Id"), "A2"}, {"FirstSum", 0}, {"BalanceSum", 25}});

    // March: the documents whose figures the closing sums.
    document("GoodsIn", "JH-M", "2024-03-05", {{S, "S1"}, {T, 150.5}});
    // The two lines add up to the header's 150.5.
    line("DetailGsIn", "JH-M", 100);
    line("DetailGsIn", "JH-M", 50.5);
    // Late on the last day: an upper bound compared as the plain text "2024-03-31" would miss this
    // document.
    document("GoodsInT", "JT-M", "2024-03-31 23:59:00", {{S, "S1"}, {T, 20}});
    line("DetailGsInT", "JT-M", 20);
    document("GoodsOut", "XS-M", "2024-03-10", {{C, "C1"}, {T, 500}});
    // Cost is 3 x 60 = 180, and the one piece in BackQty carries 60 of it in BCostSum. With the
    // next line's 200 the sums reach the header's 500.
    line("DetailGsO", "XS-M", 300,
         {{"Quantity", 3}, {"CostPrice", 60}, {"CostSum", 180}, {"BackQty", 1}, {"BackSum", 30}, {"BCostSum", 60}});
    line("DetailGsO", "XS-M", 200, {{"Quantity", 2}, {"CostPrice", 55}, {"CostSum", 110}});
    document("GoodsOutT", "XT-M", "2024-03-12", {{C, "C1"}, {T, 30}});
    line("DetailGsOutT", "XT-M", 30, {{"CostSum", 18}});
    // Every amount is different, so a figure taken from the wrong table shows up; the stock check
    // is negative to keep the sign in play.
    const QList<std::pair<Kind, double>> others = {
        {{"GoodsOtherOut", "DetailOtherOut"}, 40}, {{"GoodsOtherIn", "DetailOtherIn"}, 60},
        {{"GoodsCheck", "DetailGsC"}, -12.5},      {{"GoodsMove", "DetailGsM"}, 70},
        {{"GoodsMatIn", "DetailMatIn"}, 9},        {{"GoodsMatOut", "DetailMatOut"}, 33},
        {{"GoodsProdIn", "DetailProdIn"}, 120},    {{"GoodsBorrIn", "DetailBorrIn"}, 44},
        {{"GoodsBorrOut", "DetailBorrOut"}, 22},
    };
    for (const auto& [kind, sums] : others) {
        document(kind.master, kind.master + "-M", "2024-03-15");
        line(kind.lines, kind.master + "-M", sums, {{"CostSum", sums}});
    }

    // Payments of every type; the transfer of an advance does not count.
    fund("GoodsPay", "FK1", "2024-03-02", {{S, "S1"}, {P, 100}, {K, "应付款"}});
    fund("GoodsPay", "FK2", "2024-03-03", {{S, "S1"}, {P, 50}, {K, "预付款"}});
    fund("GoodsPay", "FK3", "2024-03-04", {{S, "S1"}, {P, 10}, {K, "退货"}});
    // The transfers here and in SK5 are larger than any other payment in their table this month,
    // so counting one by mistake shifts the total plainly.
    fund("GoodsPay", "FK4", "2024-03-05", {{S, "S1"}, {P, 999}, {K, "预付转应付"}});
    fund("GoodsGet", "SK1", "2024-03-02", {{C, "C1"}, {P, 200}, {K, "应收款"}});
    fund("GoodsGet", "SK2", "2024-03-03", {{C, "C2"}, {P, 50}, {K, "应收款"}});
    fund("GoodsGet", "SK3", "2024-03-04", {{C, "C1"}, {P, 30}, {K, "预收款"}});
    fund("GoodsGet", "SK4", "2024-03-05", {{C, "C1"}, {P, 5}, {K, "退货"}});
    fund("GoodsGet", "SK5", "2024-03-06", {{C, "C1"}, {P, 500}, {K, "预收转应收"}});
    fund("GoodsFare", "FY-M", "2024-03-07", {{F, 25}});
    fund("GoodsIncome", "QS-M", "2024-03-07", {{F, 15}});
    fund("GoodsOutcome", "QZ-M", "2024-03-07", {{F, 8}});
    // No FundGetPayDlt row goes with this document, so its 1000 is not part of either account's
    // balance.
    fund("GoodsBank", "YH-M", "2024-03-08", {{"AccountNo1", "A1"}, {"AccountNo2", "A2"}, {"Sums", 1000}});
    insert("SalaTable", {{"cTableId", "GZ-M"}, {"Dates", "2024-03-25"}});

    // March documents the closing never marks.
    for (const QString& t : {"GoodsInOrder", "GoodsOutOrder", "GoodsChgPrice", "GoodsComb"})
        document(t, t + "-M", "2024-03-09");
    document("GoodsMix", "GoodsMix-M", "2024-03-09");

    // 1 April and February: outside March.
    for (const Kind& kind : lineKinds()) {
        // The prefix "GoodsIn" takes in GoodsIn and GoodsInT, "GoodsOut" takes in GoodsOut and
        // GoodsOutT; GoodsOtherIn and GoodsOtherOut match neither and get no party or total. The
        // date is the first day past March, to catch a range that ends one day late.
        document(kind.master, kind.master + "-A", "2024-04-01",
                 kind.master.startsWith("GoodsIn") ? Row{{S, "S1"}, {T, 1000}}
                 : kind.master.startsWith("GoodsOut") ? Row{{C, "C1"}, {T, 1000}}
                                                      : Row{});
        line(kind.lines, kind.master + "-A", 1000, {{"Quantity", 1}, {"CostSum", 1000}});
    }
    fund("GoodsPay", "FK-A", "2024-04-01", {{S, "S1"}, {P, 1000}, {K, "应付款"}});
    fund("GoodsGet", "SK-A", "2024-04-01", {{C, "C1"}, {P, 1000}, {K, "应收款"}});
    for (const QString& t : {"GoodsFare", "GoodsIncome", "GoodsOutcome"}) fund(t, t + "-A", "2024-04-01", {{F, 1000}});
    fund("GoodsBank", "YH-A", "2024-04-01", {{"Sums", 1000}});
    insert("SalaTable", {{"cTableId", "GZ-A"}, {"Dates", "2024-04-01"}});
    document("GoodsOut", "XS-F", "2024-02-20", {{C, "C2"}, {T, 50}});
    line("DetailGsO", "XS-F", 50, {{"Quantity", 1}, {"CostSum", 20}});
    document("GoodsIn", "JH-F", "2024-02-10", {{S, "S1"}, {T, 999}});
    line("DetailGsIn", "JH-F", 999);

    // Stock now, and the ledger: March rows (one late on its last day),
    // February and after March.
    insert("GoodsStock", {{"GoodsId", "G1"}, {"StorageNo", "W1"}, {"Quantity", 20}, {"CostSum", 500}});
    insert("GoodsStock", {{"GoodsId", "G2"}, {"StorageNo", "W1"}, {"Quantity", 10}, {"CostSum", 250.25}});
    insert("GoodsStock", {{"GoodsId", "G2"}, {"StorageNo", "W2"}, {"Quantity", 1}, {"CostSum", 71}});
    ledger("2024-02-10", "进货入仓", "G1", "W1", 3, 999, 0, 0);
    ledger("2024-03-05", "进货入仓", "G1", "W1", 5, 150.5, 0, 0);
    // A rise in cost is booked as cost in, here 5, and the fall on the next row as cost out, 2;
    // neither moves any pieces.
    ledger("2024-03-08", "成本调价", "G1", "W1", 0, 5, 0, 0);
    ledger("2024-03-09", "成本调价", "G2", "W1", 0, 0, 0, 2);
    // The piece leaves W1 at 70 and enters W2 at 71, so the move cancels in quantity but leaves 1
    // in cost.
    ledger("2024-03-18", "调拨出仓", "G2", "W1", 0, 0, 1, 70);
    ledger("2024-03-18", "调拨入仓", "G2", "W2", 1, 71, 0, 0);
    ledger("2024-03-31 18:30:00", "销售出库", "G1", "W1", 0, 0, 1, 30);
    ledger("2024-04-01", "进货入仓", "G1", "W1", 1, 40, 0, 0);
    ledger("2024-05-02", "销售出库", "G2", "W1", 0, 0, 1, 15);
    balanceOpeningStock();

    // Money on the accounts: before, in and after March.
    insert("FundGetPayDlt", {{"AccountNo", "A1"}, {"Dates", "2024-03-10"}, {"GetSum", 200}, {"PaySum", 0}});
    // Falls after March, so A1 stood at 1150 + 50 = 1200 when the month ended.
    insert("FundGetPayDlt", {{"AccountNo", "A1"}, {"Dates", "2024-04-02"}, {"GetSum", 0}, {"PaySum", 50}});
    insert("FundGetPayDlt", {{"AccountNo", "A2"}, {"Dates", "2024-02-01"}, {"GetSum", 30}, {"PaySum", 10}});
    // A balance adjustment: its record and its ledger row, as the program writes them.
    insert("DltAccount", {{"AccountId", "A2"}, {"Dates", "2024-03-31"}, {"Sums", 5}});
    insert("FundGetPayDlt", {{"AccountNo", "A2"}, {"Dates", "2024-03-31"}, {"GetSum", 5}, {"PaySum", 0}});
}

// Starts this same test program again, filtered to a single test, and hands it the set file
// through the environment. The constructor returns once the child prints its marker; ready_ keeps
// its earlier value if the child ends or stays silent first, so callers should check it.
SetHolder::SetHolder(const QString& file, Mark mark) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child's environment is replaced as a whole, so the additions are made to a copy of the
    // current one.
    env.insert(kFileEnv, file);
    if (mark != Mark::None) env.insert(kMarkEnv, mark == Mark::Job ? QStringLiteral("job") : QStringLiteral("inuse"));
    proc_.setProcessEnvironment(env);
    proc_.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=AcctFileHolder.HoldsTheSetUntilItsInputCloses")});
    // The ten seconds apply to each wait for output, not to the whole start. Output is collected
    // across reads because the marker may arrive in pieces.
    while (proc_.waitForReadyRead(10000)) {
        out_ += proc_.readAllStandardOutput();
        if (out_.contains("QV-HOLDING")) {
            ready_ = true;
            break;
        }
    }
}

SetHolder::~SetHolder() {
    // Closing the channel gives the child end of input, its cue to finish. It has ten seconds
    // before being killed, and the last wait lets a killed process be collected before proc_ is
    // destroyed.
    proc_.closeWriteChannel();
    if (!proc_.waitForFinished(10000)) proc_.kill();
    proc_.waitForFinished(5000);
}

}  // namespace qvtest
