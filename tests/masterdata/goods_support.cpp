/*
 * Plants rows straight into the test database and reads them back for checks, without going
 * through the application's windows. The named helpers fill fixed tables, while the generic pair
 * works from the schema: one inserts a value into a given column of a table, the other finds each
 * table and column that holds a value. Values are bound, but table and column names are spliced
 * into the SQL, so they must come from the test itself.
 */
#include "goods_support.h"

namespace goodstest {

using qv::Params;
using qv::Row;

qint64 GoodsFixture::addGoods(const QString& id, const QString& name, const Params& more) {
    QStringList cols{QStringLiteral("Id"), QStringLiteral("Name")};
    QStringList marks{QStringLiteral(":Id"), QStringLiteral(":Name")};
    Params p{{QStringLiteral("Id"), id}, {QStringLiteral("Name"), name}};
    // Each key serves as both column name and placeholder, so {"InPrice", 10} adds InPrice and
    // :InPrice. `more` must not repeat Id or Name, which are already in the list.
    for (auto it = more.cbegin(); it != more.cend(); ++it) {
        cols << it.key();
        marks << QLatin1Char(':') + it.key();
        p.insert(it.key(), it.value());
    }
    db().execute(QStringLiteral("INSERT INTO Goods (%1) VALUES (%2)").arg(cols.join(", "), marks.join(", ")), p);
    return db().scalar(QStringLiteral("SELECT AutoId FROM Goods WHERE Id = :id"), {{"id", id}}).toLongLong();
}

void GoodsFixture::addStorage(const QString& id, const QString& name) {
    db().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES (:id, :name)"), {{"id", id}, {"name", name}});
}

void GoodsFixture::addCategory(const QString& key, const QString& name, const QString& parent) {
    db().execute(QStringLiteral("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES (:k, :n, :p)"),
                 {{"k", key}, {"n", name}, {"p", parent}});
}

void GoodsFixture::addPartner(const QString& id, const QString& name) {
    // Both flags are set, so the partner counts as supplier and as client.
    db().execute(QStringLiteral("INSERT INTO Client (Id, Name, IsSupplier, IsClient) VALUES (:id, :name, 1, 1)"),
                 {{"id", id}, {"name", name}});
}

void GoodsFixture::addStock(const QString& goodsId, const QString& storageNo, double quantity) {
    db().execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity) VALUES (:g, :s, :q)"),
                 {{"g", goodsId}, {"s", storageNo}, {"q", quantity}});
}

void GoodsFixture::plant(const QString& table, const QString& column, const QString& value) {
    QStringList cols{column};
    QStringList marks{QStringLiteral(":v")};
    Params p{{"v", value}};
    for (const Row& c : db().rows(QStringLiteral("SELECT name, \"notnull\" AS nn FROM pragma_table_info(:t)"), {{"t", table}})) {
        const QString name = c.value("name").toString();
        // Nullable columns are left out of the insert, and the target column is already in the
        // list; its name is compared without regard to case, as SQLite does.
        if (name.compare(column, Qt::CaseInsensitive) == 0 || c.value("nn").toInt() == 0) continue;
        const QString key = QStringLiteral("f%1").arg(cols.size());
        cols << name;
        marks << QLatin1Char(':') + key;
        // The counter runs on across calls, giving F1, F2 and so on, so that two planted rows do
        // not collide in a required column that is also unique.
        p.insert(key, QStringLiteral("F%1").arg(++filler_));
    }
    db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(", "), marks.join(", ")), p);
}

QStringList GoodsFixture::holders(const QString& value) {
    QStringList out;
    // The name filter leaves out SQLite's own tables, such as sqlite_sequence.
    for (const Row& t : db().rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"))) {
        const QString table = t.value("name").toString();
        for (const QString& c : db().columns(table))
            if (db().exists(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :v").arg(table, c), {{"v", value}}))
                out << table + QLatin1Char('.') + c;
    }
    // Sorted so that expectations do not depend on the order in which tables and columns were
    // found.
    out.sort();
    return out;
}

QStringList GoodsFixture::codes(const QString& sql, const Params& params, const QString& column) {
    QStringList out;
    for (const Row& r : db().rows(sql, params)) out << r.value(column).toString();
    return out;
}

}  // namespace goodstest
