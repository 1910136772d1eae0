/*
 * Seeds goods, warehouses, stock and stored documents for the tests by writing rows straight into
 * the tables, then reads them back for checks. Values are bound as named parameters, while table
 * and column names are spliced into the SQL text. The document writer goes through the generic row
 * insert and leaves the stock tables alone, so a test that needs stock sets it up separately. The
 * readers query the database on each call and so see what the code under test has just written.
 */
#include "doc_fixture.h"

#include "documents/document_query_kinds.h"
#include "foundation/stock_check.h"

namespace qvtest {

void DocFixture::SetUp() {
    AcctSetFixture::SetUp();
    for (const QString& s : {QStringLiteral("CK1"), QStringLiteral("CK2")})
        db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (:i, :i)"), {{QStringLiteral("i"), s}});
}

void DocFixture::addGoods(const QString& id, double lastInPrice, double inPrice, const QString& kind) {
    db().execute(QStringLiteral("INSERT INTO Goods (Id, Name, LastInPrice, InPrice, GsProp) VALUES (:i, :n, :l, :p, :k)"),
                 {{QStringLiteral("i"), id},
                  {QStringLiteral("n"), QStringLiteral("商品") + id},
                  {QStringLiteral("l"), lastInPrice},
                  {QStringLiteral("p"), inPrice},
                  {QStringLiteral("k"), kind}});
}

// Writes the stock row alone, with no FirstStock row beside it as opening() adds. The cost sum is
// stored as given, not checked against quantity times price.
void DocFixture::setStock(const QString& goods, const QString& storage, double qty, double costPrice,
                          double costSum) {
    db().execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum) "
                                "VALUES (:g, :s, :q, :p, :c)"),
                 {{QStringLiteral("g"), goods},
                  {QStringLiteral("s"), storage},
                  {QStringLiteral("q"), qty},
                  {QStringLiteral("p"), costPrice},
                  {QStringLiteral("c"), costSum}});
}

void DocFixture::opening(const QString& goods, const QString& storage, double qty, double sum) {
    // A sum of 1000 over 500 pieces gives a price of 2. Zero quantity gives price 0 instead of a
    // division by zero, and the sum is still stored.
    const double price = qty != 0 ? sum / qty : 0;
    setStock(goods, storage, qty, price, sum);
    db().execute(QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) "
                                "VALUES (:g, :s, :q, :p, :c)"),
                 {{QStringLiteral("g"), goods},
                  {QStringLiteral("s"), storage},
                  {QStringLiteral("q"), qty},
                  {QStringLiteral("p"), price},
                  {QStringLiteral("c"), sum}});
}

qv::Row DocFixture::stock(const QString& goods, const QString& storage) {
    return db().row(QStringLiteral("SELECT * FROM GoodsStock WHERE GoodsId = :g AND StorageNo = :s"),
                    {{QStringLiteral("g"), goods}, {QStringLiteral("s"), storage}});
}

// A missing stock row reads as 0, just like a row that holds 0; use stock() to tell them apart.
double DocFixture::stockQty(const QString& goods, const QString& storage) {
    return stock(goods, storage).value(QStringLiteral("Quantity")).toDouble();
}

double DocFixture::stockCost(const QString& goods, const QString& storage) {
    return stock(goods, storage).value(QStringLiteral("CostSum")).toDouble();
}

int DocFixture::count(const QString& table, const QString& where, const qv::Params& params) {
    // The condition comes without the WHERE keyword; an empty one counts the whole table.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1%2")
                            .arg(table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return db().scalar(sql, params).toInt();
}

void DocFixture::insertRow(const QString& table, const qv::Row& row) {
    QStringList holders;
    // Placeholders follow the order of keys(), so each column meets its own value: BillNo, Dates
    // becomes :BillNo,:Dates.
    for (const QString& c : row.keys()) holders << QLatin1Char(':') + c;
    db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, row.keys().join(QLatin1Char(',')), holders.join(QLatin1Char(','))),
                 row);
}

void DocFixture::document(int kind, const QString& billNo, const QList<qv::Row>& lines, const qv::Row& extra) {
    const qv::DocumentQueryKind& k = qv::documentQueryKind(kind);
    qv::Row m{{QStringLiteral("BillNo"), billNo},
              {QStringLiteral("Dates"), QStringLiteral("2026-12-01")},
              {QStringLiteral("CheckStr"), QStringLiteral("未审核")},
              {QStringLiteral("isRk"), 0}};
    // Applied last, so extra replaces a default of the same name.
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) m.insert(it.key(), it.value());
    insertRow(k.masterTable, m);
    int item = 1;
    // Each line is a copy, so the caller's list stays unnumbered; a BillNo or ItemIndex already in
    // it is overwritten.
    for (qv::Row l : lines) {
        l.insert(QStringLiteral("BillNo"), billNo);
        l.insert(QStringLiteral("ItemIndex"), item++);
        insertRow(k.lineTable, l);
    }
}

::testing::AssertionResult DocFixture::stockHolds() {
    const auto mismatches = qv::checkStock(db());
    if (mismatches.isEmpty()) return ::testing::AssertionSuccess();
    auto r = ::testing::AssertionFailure();
    for (const auto& m : mismatches) r << m.describe().toStdString() << "\n";
    return r;
}

}  // namespace qvtest
