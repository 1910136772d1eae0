/*
 * Turns the stored descriptions of modules and their tables into captions, layout codes and grid
 * columns. ModuleTable links a module to its layouts, and TableStructure describes the columns of
 * each. Column data flows from load() through columns() and visibleColumns() to gridColumns(), and
 * modelColumns() converts the result for the data model. The session's cost setting is applied in
 * load(), so all the later steps inherit it. Nothing is cached here, so each call reads the
 * database again.
 */
#include "shell/window_metadata.h"

#include "shell/grid_layout.h"
#include "foundation/session.h"

namespace qv {

namespace {

// Ends in an open WHERE: load() must append a condition, then the sort order.
const QString kColumns = QStringLiteral(
    "SELECT Id, ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder, ColumnsType, IsKey, IsVisible, "
    "isshow FROM TableStructure WHERE ");

// Accepts flags stored as text or as numbers. NULL and unknown texts count as false, and a number
// other than 0 counts as true.
bool flag(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QStringLiteral("true") || s == QStringLiteral("1") || s == QStringLiteral("-1");
    }
    return v.toInt() != 0;
}

}  // namespace

// An unknown module and one with a blank name both give an empty text; hasModule tells them apart.
QString WindowMetadata::caption(const QString& moduleCode) {
    const QVariant v = db_.scalar(QStringLiteral("SELECT ModuleName FROM SystemModule WHERE ModuleCode = :m"),
                                  {{QStringLiteral("m"), moduleCode}});
    return v.isValid() ? v.toString() : QString();
}

bool WindowMetadata::hasModule(const QString& moduleCode) {
    return db_.exists(QStringLiteral("SELECT 1 FROM SystemModule WHERE ModuleCode = :m"),
                      {{QStringLiteral("m"), moduleCode}});
}

// The rowid order matters: layoutCode, masterLayoutCode and lineLayoutCode each take the first
// match in this list.
QList<LayoutRef> WindowMetadata::layouts(const QString& moduleCode) {
    QList<LayoutRef> out;
    const auto rows = db_.rows(
        QStringLiteral("SELECT TableCode, IsMaster FROM ModuleTable WHERE ModuleCode = :m ORDER BY rowid"),
        {{QStringLiteral("m"), moduleCode}});
    for (const Row& r : rows)
        out.append({r.value(QStringLiteral("TableCode")).toString(), flag(r.value(QStringLiteral("IsMaster")))});
    return out;
}

QString WindowMetadata::layoutCode(const QString& moduleCode) {
    const auto all = layouts(moduleCode);
    return all.isEmpty() ? QString() : all.first().tableCode;
}

QString WindowMetadata::masterLayoutCode(const QString& moduleCode) {
    for (const LayoutRef& l : layouts(moduleCode))
        if (l.isMaster) return l.tableCode;
    return {};
}

// A NULL IsMaster reads as 0 and so counts as a line layout here, while editorLayoutCode passes
// over the same row.
QString WindowMetadata::lineLayoutCode(const QString& moduleCode) {
    for (const LayoutRef& l : layouts(moduleCode))
        if (!l.isMaster) return l.tableCode;
    return {};
}

QString WindowMetadata::editorLayoutCode(const QString& moduleCode) {
    // A NULL IsMaster fails the comparison, as the editor has always found it.
    const QVariant v = db_.scalar(
        QStringLiteral("SELECT TableCode FROM ModuleTable WHERE ModuleCode = :m AND IsMaster <> 1 ORDER BY rowid"),
        {{QStringLiteral("m"), moduleCode}});
    return v.isValid() ? v.toString() : QString();
}

// If several columns are marked as key, the one with the lowest TableOrder comes first, then the
// lowest Id.
QString WindowMetadata::keyColumn(const QString& tableCode) {
    const QVariant v = db_.scalar(QStringLiteral("SELECT ColumnsCode FROM TableStructure WHERE TableCode = :t AND "
                                                 "IsKey = 1 ORDER BY TableOrder, Id"),
                                  {{QStringLiteral("t"), tableCode}});
    return v.isValid() ? v.toString() : QString();
}

// The condition is joined into the SQL text, so it must be fixed text with its values in params.
// The table code must be bound as "t", because the cost column test below takes it from there.
QList<ColumnDef> WindowMetadata::load(const QString& where, const Params& params) {
    QList<ColumnDef> out;
    const QString table = params.value(QStringLiteral("t")).toString();
    const bool hideCost = session().CostColumnsHidden;
    for (const Row& r : db_.rows(kColumns + where + QStringLiteral(" ORDER BY TableOrder, Id"), params)) {
        ColumnDef c;
        c.id = r.value(QStringLiteral("Id")).toLongLong();
        c.code = r.value(QStringLiteral("ColumnsCode")).toString();
        c.title = r.value(QStringLiteral("ColumnsName")).toString();
        c.printTitle = r.value(QStringLiteral("ColumnsNameb")).toString();
        c.width = r.value(QStringLiteral("ColumnsLength")).toInt();
        c.order = r.value(QStringLiteral("TableOrder")).toInt();
        c.type = r.value(QStringLiteral("ColumnsType")).toString();
        c.isKey = flag(r.value(QStringLiteral("IsKey")));
        c.visible = flag(r.value(QStringLiteral("IsVisible")));
        c.offered = flag(r.value(QStringLiteral("isshow")));
        // Cost columns stay in the list with both flags off, so callers of columns() still see
        // them while visibleColumns() drops them.
        if (hideCost && LayoutRules::isCostColumn(table, c.code)) {
            c.visible = false;
            c.offered = false;
        }
        out.append(c);
    }
    return out;
}

QList<ColumnDef> WindowMetadata::columns(const QString& tableCode) {
    return load(QStringLiteral("TableCode = :t"), {{QStringLiteral("t"), tableCode}});
}

QList<ColumnDef> WindowMetadata::visibleColumns(const QString& tableCode, bool offeredOnly) {
    QList<ColumnDef> out;
    for (const ColumnDef& c : columns(tableCode))
        if (c.visible && (!offeredOnly || c.offered)) out.append(c);
    return out;
}

// Title and width come from the first row whose code matches, ignoring case. If "Qty" and "qty"
// are both visible, two grid columns result, both with the first one's title and width.
QList<GridColumn> WindowMetadata::gridColumns(const QString& tableCode, bool offeredOnly) {
    const QList<ColumnDef> rows = visibleColumns(tableCode, offeredOnly);
    QList<GridColumn> out;
    for (const ColumnDef& c : rows) {
        GridColumn g;
        g.field = c.code;
        // Cannot be -1, since the code searched for comes from the same list.
        const int r = locateColumn(rows, c.code);
        g.title = rows.at(r).title;
        g.width = rows.at(r).width;
        out.append(g);
    }
    return out;
}

QList<DataSetModel::Column> WindowMetadata::modelColumns(const QList<GridColumn>& columns) {
    QList<DataSetModel::Column> out;
    for (const GridColumn& g : columns) out.append({g.field, g.title, g.width});
    return out;
}

// Exact matches are tried over the whole list before prefixes. With "SumsTax" at 0 and "Sums" at
// 1, looking for "sums" gives 1; a single mixed pass would stop at 0. "Qua" finds "Quantity" only
// in the second pass.
int WindowMetadata::locateColumn(const QList<ColumnDef>& rows, const QString& field) {
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).code.compare(field, Qt::CaseInsensitive) == 0) return i;
    // Every code starts with an empty text, so without this the prefix pass would return the first
    // row.
    if (field.isEmpty()) return -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).code.startsWith(field, Qt::CaseInsensitive)) return i;
    return -1;
}

// Case matters, which is why "sums" and "Sums" are both listed; "SUMS" would get no total.
bool WindowMetadata::sumsInFooter(const QString& field) {
    static const QStringList fields{QStringLiteral("Quantity"), QStringLiteral("BeQuantity"), QStringLiteral("sums"),
                                    QStringLiteral("Sums"),     QStringLiteral("TaxSums"),    QStringLiteral("BackSum"),
                                    QStringLiteral("BackQty")};
    return fields.contains(field, Qt::CaseSensitive);
}

// Applies the same test as load(), for a single column whose definition has not been loaded.
bool WindowMetadata::hiddenForSession(const QString& tableCode, const QString& columnCode) {
    return session().CostColumnsHidden && LayoutRules::isCostColumn(tableCode, columnCode);
}

}  // namespace qv
