/*
 * Holds the rows of one stored layout in memory while the user edits them. The constructor fixes
 * the field types, open() loads the offered rows and remembers the database, and apply() writes
 * the pending changes back through that same connection, so open() has to come first. Cost columns
 * are kept from the list by a filter on the loaded rows, not by the query.
 */
#include "shell/layout_editor.h"

#include "foundation/session.h"
#include "shell/window_metadata.h"

namespace qv {

LayoutEditorData::LayoutEditorData() {
    FieldDef id;
    id.name = QStringLiteral("Id");
    id.type = QMetaType::LongLong;
    id.autoInc = true;
    FieldDef name;
    name.name = QStringLiteral("ColumnsName");
    name.type = QMetaType::QString;
    name.displayLabel = QStringLiteral("列名");
    FieldDef visible;
    visible.name = QStringLiteral("IsVisible");
    visible.type = QMetaType::Bool;
    visible.displayLabel = QStringLiteral("选定否");
    FieldDef width;
    width.name = QStringLiteral("ColumnsLength");
    width.type = QMetaType::Int;
    width.displayLabel = QStringLiteral("列宽 ");
    FieldDef order;
    order.name = QStringLiteral("TableOrder");
    order.type = QMetaType::Int;
    order.displayLabel = QStringLiteral("列序");
    FieldDef table;
    table.name = QStringLiteral("TableCode");
    table.type = QMetaType::QString;
    // The two codes are loaded because the filter in open() reads them; being read-only, they
    // can't be moved to another layout or column by an edit.
    table.readOnly = true;
    FieldDef code;
    code.name = QStringLiteral("ColumnsCode");
    code.type = QMetaType::QString;
    code.readOnly = true;
    rows_.declareFields({id, name, visible, width, order, table, code});
}

QString LayoutEditorData::layoutOfModule(Database& db, const QString& moduleCode) {
    return WindowMetadata(db).editorLayoutCode(moduleCode);
}

void LayoutEditorData::open(Database& db, const QString& tableCode) {
    // Only the address is kept, so the database object must outlive the last apply().
    db_ = &db;
    tableCode_ = tableCode;
    // A filter from an earlier open() would otherwise stay in force even when the session no
    // longer hides cost columns.
    rows_.clearFilter();
    rows_.open(db,
               QStringLiteral("SELECT Id, ColumnsName, IsVisible, ColumnsLength, TableOrder, TableCode, ColumnsCode "
                              "FROM TableStructure WHERE TableCode = :t AND isshow = 1 ORDER BY TableOrder, Id"),
               {{QStringLiteral("t"), tableCode}});
    rows_.setUpdateTable(QStringLiteral("TableStructure"), {QStringLiteral("Id")});
    if (session().CostColumnsHidden) {
        rows_.setFilter([](const RecordRef& r) {
            return !WindowMetadata::hiddenForSession(r.value(QStringLiteral("TableCode")).toString(),
                                                     r.value(QStringLiteral("ColumnsCode")).toString());
        });
    }
    // Comes after the filter, so that the current row is one the user can see.
    rows_.first();
}

void LayoutEditorData::apply() {
    // Without an earlier open() there is no connection and nothing to write.
    if (!db_) return;
    Transaction t(*db_);
    rows_.applyUpdates(*db_);
    t.commit();
}

}  // namespace qv
