#include "queries/stock/stock_distribution.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <algorithm>
#include <cstring>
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
            throw sqliteFailure(QStringLiteral("执行失败"), sql_, sqlite3_db_handle(st_));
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

// Compares two codes as their NOCASE collation does: byte by byte with
// ASCII letters folded to small ones, a code before the longer codes it
// begins.
int compareCodes(const QByteArray& a, const QByteArray& b) {
    // Mostly a stock row of the goods before.
    if (a.size() == b.size() && std::memcmp(a.constData(), b.constData(), size_t(a.size())) == 0) return 0;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A warehouse name as the columns compare it: its ASCII letters in small
// letters, as SQLite's lower() and the NOCASE collation fold them.
QByteArray nameKey(const QString& name) { return name.toUtf8().toLower(); }

// One line as the walk hands it over: valid during the call only. The
// goods' fields are empty for a stock code without its goods (one since
// deleted).
struct LineView {
    QString goodsId, goodsName, model, standard, unit;
    const QList<double>& qty;
    const QList<double>& sum;
    double totalQty;
    double totalSum;
};

// Reads the stock rows the condition selects (over QueryStock's columns) in
// code order and hands over one line per goods code.
template <class OnLine>
void walkLines(Database& db, const QStringList& columns, const Condition& cond, OnLine&& onLine) {
    // A stock row meets its column by its warehouse's name, letters compared
    // without regard to case (the statement reads the names so folded).
    QHash<QByteArray, int> columnOf;
    for (int i = 0; i < columns.size(); ++i) columnOf.insert(nameKey(columns[i]), i);

    // The condition may look at any column of QueryStock: it picks the stock
    // rows by their Id. The goods' own fields are read once per goods (all
    // of them when nothing narrows the stock rows), beside the four columns
    // of each stock row read from the base tables.
    const QString picked =
        cond.isEmpty() ? QString() : QStringLiteral(" s.Id IN (SELECT Id FROM QueryStock") + cond.whereClause() + ')';
    // Both statements run side by side in code order.
    StatementCursor g(db,
                      QStringLiteral("SELECT g.Id, g.Name, g.Model, g.Standard, g.Unit FROM Goods g") +
                          (picked.isEmpty() ? QString()
                                            : QStringLiteral(" WHERE EXISTS (SELECT 1 FROM GoodsStock s "
                                                             "WHERE s.GoodsId = g.Id AND") +
                                                  picked + ')') +
                          QStringLiteral(" ORDER BY g.Id"),
                      cond.params);
    bool goodsLeft = g.next();
    StatementCursor s(db,
                      QStringLiteral("SELECT s.GoodsId, lower(w.Name), s.Quantity, s.CostSum FROM GoodsStock s "
                                     "LEFT JOIN Storage w ON w.Id = s.StorageNo") +
                          (picked.isEmpty() ? QString() : QStringLiteral(" WHERE") + picked) +
                          QStringLiteral(" ORDER BY s.GoodsId"),
                      cond.params);
    QByteArray code;
    bool open = false;
    QList<double> qty(columns.size(), 0.0);
    QList<double> sum(columns.size(), 0.0);
    // The totals in extended precision, as they run over many rows.
    long double totalQty = 0;
    long double totalSum = 0;
    const auto close = [&] {
        if (!open) return;
        // The goods before this code have no stock rows here.
        while (goodsLeft && compareCodes(g.bytes(0), code) < 0) goodsLeft = g.next();
        const bool found = goodsLeft && compareCodes(g.bytes(0), code) == 0;
        // The line shows the stock rows' own spelling of the code, as the
        // stock view does.
        onLine(LineView{QString::fromUtf8(code), found ? g.text(1) : QString(), found ? g.text(2) : QString(),
                        found ? g.text(3) : QString(), found ? g.text(4) : QString(), qty, sum,
                        static_cast<double>(totalQty), static_cast<double>(totalSum)});
        qty.fill(0.0);
        sum.fill(0.0);
        totalQty = 0;
        totalSum = 0;
    };
    while (s.next()) {
        const QByteArray id = s.bytes(0);
        if (!open || compareCodes(id, code) != 0) {
            close();
            // Kept beyond the step; its buffer serves every code.
            code.resize(id.size());
            std::memcpy(code.data(), id.constData(), size_t(id.size()));
            open = true;
        }
        const double quantity = s.number(2);
        const double cost = s.number(3);
        totalQty += quantity;
        totalSum += cost;
        const auto it = columnOf.constFind(s.bytes(1));
        if (it != columnOf.constEnd()) {
            qty[*it] += quantity;
            sum[*it] += cost;
        }
    }
    close();
}

}  // namespace

QStringList StockDistribution::columnsOf(Database& db) {
    QStringList names;
    QSet<QByteArray> keys;
    for (const Row& r : db.rows(QStringLiteral("SELECT Name FROM Storage ORDER BY Id"))) {
        const QString name = r.value("Name").toString();
        // Two warehouses of one name, letter case aside, share their
        // columns under the first one's spelling.
        if (!keys.contains(nameKey(name))) {
            keys.insert(nameKey(name));
            names << name;
        }
    }
    return names;
}

QString StockDistribution::qtyField(int column) { return QStringLiteral("Storage%1Qty").arg(column + 1); }

QString StockDistribution::sumField(int column) { return QStringLiteral("Storage%1Sum").arg(column + 1); }

StockDistribution StockDistribution::build(Database& db, const QStringList& columns, const Condition& cond) {
    StockDistribution d;
    d.columns = columns;
    walkLines(db, columns, cond, [&](const LineView& l) {
        d.lines.append(Line{l.goodsId, l.goodsName, l.model, l.standard, l.unit, l.qty, l.sum, l.totalQty, l.totalSum});
    });
    return d;
}

void StockDistribution::defineTable(TWZCustomMemTable& t, const QStringList& columns) {
    t.close();
    t.FieldDefs().clear();
    for (int i = 0; i < kGoodsFields.size(); ++i) t.AddFieldDef(kGoodsFields[i], ftString, kGoodsSizes[i]);
    for (int i = 0; i < columns.size(); ++i) {
        t.AddFieldDef(qtyField(i), ftFloat);
        t.AddFieldDef(sumField(i), ftFloat);
    }
    t.AddFieldDef(QStringLiteral("hjQty"), ftFloat);
    t.AddFieldDef(QStringLiteral("hjSum"), ftFloat);
    t.CreateTable();
    t.open();
}

void StockDistribution::buildTable(Database& db, TWZCustomMemTable& t, const QStringList& columns,
                                   const Condition& cond) {
    // The records are made as the stock rows are read, each value once.
    QList<QVariantList> records;
    const qsizetype width = kGoodsFields.size() + 2 * columns.size() + 2;
    walkLines(db, columns, cond, [&](const LineView& l) {
        QVariantList values;
        values.reserve(width);
        values << l.goodsId << l.goodsName << l.model << l.standard << l.unit;
        for (int i = 0; i < columns.size(); ++i) values << l.qty.at(i) << l.sum.at(i);
        values << l.totalQty << l.totalSum;
        records.append(std::move(values));
    });
    DataSet::ControlsDisabler quiet(t);
    t.EmptyTable();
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
