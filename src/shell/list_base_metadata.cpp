/*
 * Looks up a list window's caption, layout and columns with bound queries, and writes a changed
 * column order back. The lookups chain: windowTableCode turns a module code into the table code
 * that the key, column and save functions take.
 */
#include "shell/list_base_metadata.h"

namespace qv {

QString windowModuleName(Database& db, const QString& moduleCode, bool* found) {
    const Row r = db.row(QStringLiteral("SELECT ModuleName FROM SystemModule WHERE ModuleCode = :m"),
                         {{QStringLiteral("m"), moduleCode}});
    // A row whose ModuleName is empty returns the same text as a missing row; only `found` tells
    // the two apart.
    if (found) *found = !r.isEmpty();
    return r.value(QStringLiteral("ModuleName")).toString();
}

QString windowTableCode(Database& db, const QString& moduleCode) {
    // Ordering by rowid fixes which row counts as first; LIMIT 1 alone could return any matching
    // one.
    return db
        .scalar(QStringLiteral("SELECT TableCode FROM ModuleTable WHERE ModuleCode = :m ORDER BY rowid LIMIT 1"),
                {{QStringLiteral("m"), moduleCode}})
        .toString();
}

QString layoutKeyColumn(Database& db, const QString& tableCode) {
    return db
        .scalar(QStringLiteral("SELECT ColumnsCode FROM TableStructure WHERE TableCode = :t AND COALESCE(IsKey, 0) <> 0 "
                               "ORDER BY Id LIMIT 1"),
                {{QStringLiteral("t"), tableCode}})
        .toString();
}

QList<LayoutColumn> visibleLayoutColumns(Database& db, const QString& tableCode) {
    QList<LayoutColumn> out;
    // Id settles ties between rows with the same TableOrder, so the columns come out in the same
    // order on each read.
    const QList<Row> rows = db.rows(
        QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsNameb, ColumnsLength, TableOrder FROM TableStructure "
                       "WHERE TableCode = :t AND COALESCE(IsVisible, 0) <> 0 ORDER BY TableOrder, Id"),
        {{QStringLiteral("t"), tableCode}});
    for (const Row& r : rows) {
        LayoutColumn c;
        c.field = r.value(QStringLiteral("ColumnsCode")).toString();
        if (c.field.isEmpty()) continue;
        c.title = r.value(QStringLiteral("ColumnsName")).toString();
        c.printName = r.value(QStringLiteral("ColumnsNameb")).toString();
        const QVariant w = r.value(QStringLiteral("ColumnsLength"));
        // Only a NULL length falls back to 80; a stored 0 stays 0.
        c.width = w.isNull() ? 80 : w.toInt();
        c.order = r.value(QStringLiteral("TableOrder")).toInt();
        out << c;
    }
    return out;
}

void saveLayoutOrder(Database& db, const QString& tableCode, const QList<QPair<QString, int>>& fieldsAndWidths) {
    Transaction t(db);
    int order = 0;
    for (const auto& [field, width] : fieldsAndWidths) {
        // Counting up before use starts the numbering at 1, so three fields get 1, 2 and 3. A
        // hidden column may keep one of these numbers, which does not disturb visibleLayoutColumns
        // because it filters hidden rows out.
        ++order;
        db.execute(QStringLiteral("UPDATE TableStructure SET ColumnsLength = :w, TableOrder = :o "
                                  "WHERE TableCode = :t AND ColumnsCode = :c"),
                   {{QStringLiteral("w"), width},
                    {QStringLiteral("o"), order},
                    {QStringLiteral("t"), tableCode},
                    {QStringLiteral("c"), field}});
    }
    // Reached only after the last update, so an exception on the way skips the commit of a
    // half-renumbered layout.
    t.commit();
}

}  // namespace qv
