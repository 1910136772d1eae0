#include "queries/stock/stock_distribution.h"

#include <QByteArray>
#include <QHash>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <sqlite3.h>

#include "components/memtable/mem_table.h"

namespace qv {

namespace {

const QStringList kGoodsFields{QStringLiteral("GoodsId"), QStringLiteral("GoodsName"), QStringLiteral("Model"),
                               QStringLiteral("Standard"), QStringLiteral("Unit")};
const int kGoodsSizes[] = {30, 100, 30, 30, 10};

// The rows of a statement run through the SQLite driver, read straight from
// its SQLite statement: a cross table of every goods reads hundreds of
// thousands of stock rows, and the driver would turn each of their values
// into a QVariant (texts into UTF-16 strings) that is looked at once.
class StatementCursor {
public:
    StatementCursor(Database& db, const QString& sql, const Params& params) : sql_(sql), q_(db.exec(sql, params)) {
        const QVariant h = q_.result() ? q_.result()->handle() : QVariant();
        if (q_.driver() && q_.driver()->dbmsType() == QSqlDriver::SQLite && h.isValid() &&
            qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
            st_ = *static_cast<sqlite3_stmt* const*>(h.constData());
        if (!st_) throw DbError(QStringLiteral("执行失败"), sql, QStringLiteral("not an SQLite statement"));
    }

    // Moves to the next row; false after the last.
    bool next() {
        if (first_) {
            // The driver stepped onto the first row while running the
            // statement (or found none and reset it, which must not be
            // stepped again); that row is still the statement's own.
            first_ = false;
            return q_.next();
        }
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE)
            throw DbError(QStringLiteral("执行失败"), sql_, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(st_))));
        return false;
    }
    // A text column as its UTF-8 bytes (NULL: empty), valid until the next
    // step.
    QByteArray bytes(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return p ? QByteArray::fromRawData(p, sqlite3_column_bytes(st_, c)) : QByteArray();
    }
    QString text(int c) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, c));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, c)) : QString();
    }
    // A number column (NULL: 0).
    double number(int c) const { return sqlite3_column_double(st_, c); }

private:
    QString sql_;
    QSqlQuery q_;
    sqlite3_stmt* st_ = nullptr;
    bool first_ = true;
};

// Equal as the codes' NOCASE collation compares them: ASCII letters without
// regard to case, every other byte as it is.
bool sameCode(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x + 32);
        if (y >= 'A' && y <= 'Z') y = char(y + 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

QStringList StockDistribution::columnsOf(Database& db) {
    QStringList names;
    for (const Row& r : db.rows(QStringLiteral("SELECT Name FROM Storage ORDER BY Id"))) {
        const QString name = r.value("Name").toString();
        // Two warehouses of one name share their columns.
        if (!names.contains(name)) names << name;
    }
    return names;
}

StockDistribution StockDistribution::build(Database& db, const QStringList& columns, const Condition& cond) {
    StockDistribution d;
    d.columns = columns;
    QHash<QByteArray, int> columnOf;
    for (int i = 0; i < columns.size(); ++i) columnOf.insert(columns[i].toUtf8(), i);

    // The condition is written over QueryStock's columns and may look at
    // any of them: it picks the stock rows by their Id. The goods' own
    // fields are read once per goods, beside the four columns of each
    // stock row read from the base tables.
    const QString picked =
        cond.isEmpty() ? QString() : QStringLiteral(" s.Id IN (SELECT Id FROM QueryStock") + cond.whereClause() + ')';
    QList<Line> goods;
    {
        StatementCursor g(db,
                          QStringLiteral("SELECT g.Id, g.Name, g.Model, g.Standard, g.Unit FROM Goods g "
                                         "WHERE EXISTS (SELECT 1 FROM GoodsStock s WHERE s.GoodsId = g.Id") +
                              (picked.isEmpty() ? QString() : QStringLiteral(" AND") + picked) +
                              QStringLiteral(") ORDER BY g.Id"),
                          cond.params);
        while (g.next()) goods.append(Line{g.text(0), g.text(1), g.text(2), g.text(3), g.text(4), {}, {}, 0, 0});
    }
    StatementCursor s(db,
                      QStringLiteral("SELECT s.GoodsId, w.Name, s.Quantity, s.CostSum FROM GoodsStock s "
                                     "LEFT JOIN Storage w ON w.Id = s.StorageNo") +
                          (picked.isEmpty() ? QString() : QStringLiteral(" WHERE") + picked) +
                          QStringLiteral(" ORDER BY s.GoodsId"),
                      cond.params);
    d.lines.reserve(goods.size());
    int nextGoods = 0;
    QByteArray goodsId;
    // Sums in extended precision, as they run over many rows.
    long double qty = 0;
    long double sum = 0;
    Line* line = nullptr;
    const auto close = [&] {
        if (!line) return;
        line->totalQty = static_cast<double>(qty);
        line->totalSum = static_cast<double>(sum);
    };
    while (s.next()) {
        const QByteArray id = s.bytes(0);
        if (!line || !sameCode(id, goodsId)) {
            close();
            goodsId = QByteArray(id.constData(), id.size());
            // Both lists run in code order and every goods read has stock
            // rows: a stock code without its goods (one since deleted) is
            // listed under its code alone.
            Line next;
            if (nextGoods < goods.size() && sameCode(goods[nextGoods].goodsId.toUtf8(), goodsId))
                next = std::move(goods[nextGoods++]);
            // The line carries the stock rows' own spelling of the code, as
            // the stock view shows it.
            next.goodsId = QString::fromUtf8(goodsId);
            next.qty = QList<double>(columns.size(), 0.0);
            next.sum = QList<double>(columns.size(), 0.0);
            d.lines.append(std::move(next));
            line = &d.lines.last();
            qty = 0;
            sum = 0;
        }
        const double quantity = s.number(2);
        const double cost = s.number(3);
        qty += quantity;
        sum += cost;
        const auto it = columnOf.constFind(s.bytes(1));
        if (it != columnOf.constEnd()) {
            line->qty[*it] += quantity;
            line->sum[*it] += cost;
        }
    }
    close();
    return d;
}

void StockDistribution::defineTable(TWZCustomMemTable& t, const QStringList& columns) {
    t.close();
    t.FieldDefs().clear();
    for (int i = 0; i < kGoodsFields.size(); ++i) t.AddFieldDef(kGoodsFields[i], ftString, kGoodsSizes[i]);
    for (const QString& name : columns) {
        t.AddFieldDef(name + QStringLiteral("Qty"), ftFloat);
        t.AddFieldDef(name + QStringLiteral("Sum"), ftFloat);
    }
    t.AddFieldDef(QStringLiteral("hjQty"), ftFloat);
    t.AddFieldDef(QStringLiteral("hjSum"), ftFloat);
    t.CreateTable();
    t.open();
}

void StockDistribution::fillTable(TWZCustomMemTable& t) const {
    DataSet::ControlsDisabler quiet(t);
    t.EmptyTable();
    QList<QVariantList> records;
    records.reserve(lines.size());
    for (const Line& l : lines) {
        QVariantList values;
        values.reserve(kGoodsFields.size() + 2 * columns.size() + 2);
        values << l.goodsId << l.goodsName << l.model << l.standard << l.unit;
        for (int i = 0; i < columns.size(); ++i) values << l.qty.value(i) << l.sum.value(i);
        values << l.totalQty << l.totalSum;
        records.append(std::move(values));
    }
    t.AppendRecords(std::move(records));
    if (!t.isEmpty()) t.first();
}

Condition stockDistributionCondition(const CodeText& goods, bool byCategory) {
    Condition c;
    if (goods.isEmpty()) return c;
    if (byCategory) {
        addCategory(c, QStringLiteral("Sortcode"), goods.code);
        return c;
    }
    const QString text = c.bind(goods.text);
    QStringList parts;
    if (!goods.code.isEmpty()) parts << QStringLiteral("GoodsId = %1").arg(c.bind(goods.code));
    parts << QStringLiteral("GoodsId = %1").arg(text);
    parts << QStringLiteral("GoodsName LIKE %1 ESCAPE '\\'").arg(c.bind(likeContains(goods.text)));
    c.addClause(parts.join(QStringLiteral(" OR ")));
    return c;
}

}  // namespace qv
