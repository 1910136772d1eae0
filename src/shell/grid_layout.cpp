/*
 * Rewrites rows of TableStructure, the table that holds the column layouts of the grids.
 * LayoutRules sets flags in bulk by layout code and column code, from name lists that isCostColumn
 * also consults, so the stored flags and the in-memory test agree on what a cost column is.
 * GridLayoutStore goes the other way: it takes the columns of a live grid, finds the stored row of
 * each and writes width and place by Id. Every write to the table runs inside a Transaction, so a
 * failure part way leaves the earlier layout in place.
 */
#include "shell/grid_layout.h"

#include <QSet>

#include "foundation/data_modules.h"
#include "shell/window_metadata.h"

namespace qv {

namespace {

bool containsNoCase(const QStringList& list, const QString& value) {
    return list.contains(value, Qt::CaseInsensitive);
}

// ":p0, :p1, ..." for a list bound as values.
QString placeholders(const QString& prefix, const QStringList& values, Params& params) {
    QStringList names;
    for (int i = 0; i < values.size(); ++i) {
        // The SQL text carries the name with a colon and the map holds it without one: prefix "t"
        // with three values gives ":t0, :t1, :t2" and the keys t0, t1, t2. Lists that share one
        // Params need different prefixes, or the second would overwrite the values of the first.
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        params.insert(name, values.at(i));
    }
    return names.join(QStringLiteral(", "));
}

// The statement hits every pairing of the given tables and columns. That is why the document and
// stock groups go through separate calls: one merged call would also change CostPrice in
// DetailGsM, a pair that belongs to neither group.
void setCostFlags(Database& db, const QStringList& tables, const QStringList& columns, bool granted) {
    Params p{{QStringLiteral("flag"), granted ? 1 : 0}};
    // Both lists add to the same map as the flag. For the document group that makes 19 + 6 + 1 =
    // 26 bound values, for the stock group 4 + 3 + 1 = 8.
    const QString t = placeholders(QStringLiteral("t"), tables, p);
    const QString c = placeholders(QStringLiteral("c"), columns, p);
    db.execute(QStringLiteral("UPDATE TableStructure SET IsVisible = :flag, isshow = :flag "
                              "WHERE TableCode IN (%1) AND ColumnsCode IN (%2)")
                   .arg(t, c),
               p);
}

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// A name added here changes both what applyCostRule updates and what isCostColumn answers.
const QStringList& LayoutRules::costDocumentTables() {
    static const QStringList t{
        QStringLiteral("DetailGsM"),       QStringLiteral("DetailGsC"),      QStringLiteral("DetailOtherIn"),
        QStringLiteral("DetailOtherOut"),  QStringLiteral("DetailMatIn"),    QStringLiteral("DetailMatOut"),
        QStringLiteral("DetailProdIn"),    QStringLiteral("DetailBorrIn"),   QStringLiteral("DetailBorrOut"),
        QStringLiteral("QueryMoveGoods"),  QStringLiteral("QryCheckGoods"),  QStringLiteral("QryOtherIn"),
        QStringLiteral("QryOtherOut"),     QStringLiteral("QryMatInGoods"),  QStringLiteral("QryMatOutGoods"),
        QStringLiteral("QryMatOutGoodsZ"), QStringLiteral("QryProdInGoods"), QStringLiteral("QryBorrInOutDlt"),
        QStringLiteral("QryBorrInOutZ")};
    return t;
}

const QStringList& LayoutRules::costDocumentColumns() {
    static const QStringList c{QStringLiteral("Price"),   QStringLiteral("Sums"),     QStringLiteral("InPrice"),
                               QStringLiteral("InSum"),   QStringLiteral("OutPrice"), QStringLiteral("OutSum")};
    return c;
}

const QStringList& LayoutRules::costStockTables() {
    static const QStringList t{QStringLiteral("QryStock"), QStringLiteral("QryStockCang"),
                               QStringLiteral("QryStockTotal"), QStringLiteral("QryStockZong")};
    return t;
}

const QStringList& LayoutRules::costStockColumns() {
    static const QStringList c{QStringLiteral("CostPrice"), QStringLiteral("CostSum"), QStringLiteral("Sums")};
    return c;
}

bool LayoutRules::isCostColumn(const QString& tableCode, const QString& columnCode) {
    // Table and column must come from the same group. "qrystock" with "SUMS" is a cost column,
    // while "QryStock" with "Price" is not, because Price is listed for the documents only.
    return (containsNoCase(costDocumentTables(), tableCode) && containsNoCase(costDocumentColumns(), columnCode)) ||
           (containsNoCase(costStockTables(), tableCode) && containsNoCase(costStockColumns(), columnCode));
}

// One transaction spans both groups, so cost columns can't end up hidden in the documents but
// shown in the stock layouts.
void LayoutRules::applyCostRule(Database& db, bool granted) {
    Transaction t(db);
    setCostFlags(db, costDocumentTables(), costDocumentColumns(), granted);
    setCostFlags(db, costStockTables(), costStockColumns(), granted);
    t.commit();
}

void LayoutRules::applySecondUnitRule(Database& db, bool useAuxUnit) {
    const Params p{{QStringLiteral("flag"), useAuxUnit ? 1 : 0}};
    Transaction t(db);
    db.execute(QStringLiteral("UPDATE TableStructure SET isshow = :flag, IsVisible = :flag "
                              "WHERE ColumnsCode = 'Unit1' OR ColumnsCode = 'QtyUnit'"),
               p);
    // Only isshow changes here; the IsVisible value of UnitRate stays as stored.
    db.execute(QStringLiteral("UPDATE TableStructure SET isshow = :flag "
                              "WHERE ColumnsCode = 'UnitRate' AND TableCode <> 'Goods'"),
               p);
    t.commit();
}

bool GridLayoutStore::save(Database& db, const QString& moduleCode, const QString& tableCode,
                           const QList<GridColumnState>& present) {
    // The right is looked up by module code while the rows are found by table code, so the caller
    // must pass a pair that belongs together.
    if (!CheckRight(moduleCode, QStringLiteral("RFace"), true)) return false;
    write(db, tableCode, present);
    return true;
}

void GridLayoutStore::write(Database& db, const QString& tableCode, const QList<GridColumnState>& present) {
    WindowMetadata meta(db);
    // Every row of the layout, hidden ones included, so that a grid column
    // finds its own row even when another row shares a prefix with it.
    const QList<ColumnDef> rows = meta.columns(tableCode);
    Transaction t(db);
    QSet<qint64> written;
    for (int i = 0; i < present.size(); ++i) {
        const int r = WindowMetadata::locateColumn(rows, present.at(i).field);
        if (r < 0) continue;
        const qint64 id = rows.at(r).id;
        // Two grid columns of one field would write the row twice; the first
        // place counts, as in the grid the user sees.
        if (written.contains(id)) continue;
        written.insert(id);
        db.execute(QStringLiteral("UPDATE TableStructure SET ColumnsLength = :w, TableOrder = :o WHERE Id = :id"),
                   {{QStringLiteral("w"), present.at(i).width},
                    {QStringLiteral("o"), i + 1},
                    {QStringLiteral("id"), id}});
    }
    t.commit();
}

}  // namespace qv
