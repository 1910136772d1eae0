/*
 * Fills a fresh account set with partners, a clerk and two accounts, and gives tests short ways to
 * add bills and read figures back. Bills are inserted straight into the tables, so they exist
 * without any payment or ledger row. The base SetUp has to run first, because the inserts here
 * work on the account set it prepares. The reading helpers each run one scalar query, and
 * moneyHolds turns the money check's findings into a test result.
 */
#include "fund_fixture.h"

#include "foundation/common.h"
#include "foundation/money_check.h"

namespace qvtest {

void FundFixture::SetUp() {
    AcctSetFixture::SetUp();
    // Suppliers get a row in Client as well as in Supplier under the same code; supplierBalance
    // reads the one in Supplier.
    for (const auto& [id, name] : {std::pair{"S01", "华东五金"}, std::pair{"S02", "华南机电"}}) {
        db().execute("INSERT INTO Client (Id, Name, IsSupplier) VALUES (:i, :n, 1)",
                     {{"i", id}, {"n", QString::fromUtf8(name)}});
        db().execute("INSERT INTO Supplier (Id, Name) VALUES (:i, :n)", {{"i", id}, {"n", QString::fromUtf8(name)}});
    }
    for (const auto& [id, name] : {std::pair{"C01", "东方商场"}, std::pair{"C02", "西湖超市"}})
        db().execute("INSERT INTO Client (Id, Name, IsClient) VALUES (:i, :n, 1)",
                     {{"i", id}, {"n", QString::fromUtf8(name)}});
    db().execute("INSERT INTO Operationer (Id, Name) VALUES ('E01', :n)", {{"n", QStringLiteral("张三")}});
    // The balance starts equal to the opening sum, since no ledger row exists yet that could
    // account for a difference.
    db().execute("INSERT INTO AccountSet (Id, BalanceSum, FirstSum) VALUES ('A', 1000, 1000), ('B', 500, 500)");
}

// With sums {400, 100}, back 50 and discount 10 this writes two lines, 50 returned on the first
// only, and a header DecSum of 10. An empty list writes a header without lines. The supplier's
// balance is left alone.
void FundFixture::purchaseBill(const QString& no, const QDate& date, const QString& supplier, const QList<double>& sums,
                               double back, double discount) {
    db().execute("INSERT INTO GoodsIn (BillNo, Dates, Supplier, DecSum) VALUES (:b, :d, :s, :c)",
                 {{"b", no}, {"d", qv::dateText(date)}, {"s", supplier}, {"c", discount}});
    for (int i = 0; i < sums.size(); ++i)
        db().execute("INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, Quantity, Sums, BackSum) "
                     "VALUES (:b, :i, 'G1', 1, :s, :k)",
                     {{"b", no}, {"i", i + 1}, {"s", sums[i]}, {"k", i == 0 ? back : 0.0}});
}

// Works like purchaseBill on the sales tables, with the credit days added to the header. The
// client's balance is not touched.
void FundFixture::salesBill(const QString& no, const QDate& date, const QString& client, const QList<double>& sums,
                            int limitDays, double back, double discount) {
    db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client, limitday, DecSum) VALUES (:b, :d, :c, :l, :k)",
                 {{"b", no}, {"d", qv::dateText(date)}, {"c", client}, {"l", limitDays}, {"k", discount}});
    for (int i = 0; i < sums.size(); ++i)
        db().execute("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, Quantity, Sums, BackSum) "
                     "VALUES (:b, :i, 'G1', 1, :s, :k)",
                     {{"b", no}, {"i", i + 1}, {"s", sums[i]}, {"k", i == 0 ? back : 0.0}});
}

// Table and condition are pasted into the statement and only params are bound, so values
// containing quotes belong in params. An empty condition counts the whole table.
int FundFixture::count(const QString& table, const QString& where, const qv::Params& params) {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1%2")
                            .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return db().scalar(sql, params).toInt();
}

// A NULL result reads as 0, so a zero from this helper does not prove that a figure was stored.
double FundFixture::value(const QString& sql, const qv::Params& params) { return db().scalar(sql, params).toDouble(); }

double FundFixture::accountBalance(const QString& account) {
    return value("SELECT BalanceSum FROM AccountSet WHERE Id = :a", {{"a", account}});
}

double FundFixture::supplierBalance(const QString& supplier) {
    return value("SELECT Balance FROM Supplier WHERE Id = :s", {{"s", supplier}});
}

double FundFixture::clientBalance(const QString& client) {
    return value("SELECT Balance FROM Client WHERE Id = :c", {{"c", client}});
}

double FundFixture::billDiscount(const QString& table, const QString& billNo) {
    return value(QStringLiteral("SELECT DecSum FROM %1 WHERE BillNo = :b").arg(table), {{"b", billNo}});
}

::testing::AssertionResult FundFixture::moneyHolds() {
    // Each mismatch is put on its own line of the failure, so one run shows everything that
    // disagrees.
    const auto mismatches = qv::checkMoney(db());
    if (mismatches.isEmpty()) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    for (const auto& m : mismatches) r << m.describe().toStdString() << "\n";
    return r;
}

}  // namespace qvtest
