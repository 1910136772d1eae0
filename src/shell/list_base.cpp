/*
 * Carries the data side of a list window, from metadata and rights to queries, deletion and
 * printing. A window first calls loadCaption, which sets ModuleCode, then loadLayout, which
 * derives TableCode from it, and then open; find, delete and print build on those values. open()
 * and applyFind() share the dataset and the find state, which in turn decides whether the row
 * limit applies to the count and the printout. ListEditTarget lets an edit dialog work on the same
 * dataset and restores the typed values when a write fails.
 */
#include "shell/list_base.h"

#include <exception>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

namespace {

// Each arrow is a single QChar, so cutting one character off a title removes it whole.
const QChar kUp(0x25B2);    // ▲
const QChar kDown(0x25BC);  // ▼

// Identifiers can't be bound as parameters, so they are quoted instead. An inner quote is doubled:
// a"b becomes "a""b".
QString quotedName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

}  // namespace

// ---------------------------------------------------------------------------
// ListEditTarget

void ListEditTarget::append() { data_.append(); }

void ListEditTarget::edit() { data_.edit(); }

void ListEditTarget::post(Database& database) {
    if (!data_.isEditing()) return;
    // Read before post(), which ends the insert state; the recovery below depends on knowing which
    // kind of edit it was.
    const bool inserting = data_.state() == DataSet::Insert;
    QVariantList typed;
    // Copied now because cancelUpdates() below throws the posted values away.
    for (int f = 0; f < data_.fieldCount(); ++f) typed << data_.value(f);
    data_.post();  // a refused post leaves the record in edit
    const RecordId posted = data_.bookmark();
    try {
        data_.applyUpdates(database);
    } catch (...) {
        // Nothing was written: the list returns to what the database holds
        // and the record becomes pending again with what the user typed.
        data_.cancelUpdates();
        // Cancelling removes a new record altogether, so a fresh one is appended. A changed record
        // still exists and is found again by its bookmark.
        if (inserting) {
            data_.append();
        } else {
            data_.gotoBookmark(posted);
            data_.edit();
        }
        for (int f = 0; f < data_.fieldCount(); ++f) {
            const FieldDef& d = data_.fieldDef(f);
            // These fields are not the user's input; a new record gets its autonumber from the
            // database.
            if (d.readOnly || d.calculated || d.autoInc) continue;
            try {
                // A value the field refuses is skipped, so that one bad field doesn't cost the
                // user the rest.
                data_.setValue(f, typed.value(f));
            } catch (const DataSetError&) {
            }
        }
        // The caller still gets the original error, so its surrounding transaction doesn't go on
        // to commit.
        throw;
    }
}

void ListEditTarget::cancel() {
    if (data_.isEditing()) data_.cancel();
}

bool ListEditTarget::move(Move where) {
    if (data_.isEmpty()) return false;
    const int before = data_.currentRow();
    switch (where) {
    case Move::First:
        data_.first();
        break;
    case Move::Prior:
        data_.prior();
        break;
    case Move::Next:
        data_.next();
        break;
    case Move::Last:
        data_.last();
        break;
    }
    // Tells whether the cursor really moved: Next on the last row leaves it in place and returns
    // false.
    return data_.currentRow() != before;
}

// ---------------------------------------------------------------------------
// ListBase

ListBase::ListBase(Database& db) : db_(db) {}

void ListBase::loadCaption(const QString& moduleCode, bool* found) {
    WindowMetadata meta(db_);
    ModuleCode = moduleCode;
    ModuleName = meta.caption(moduleCode);
    // An empty caption alone can't tell a missing module row from a row without a caption, hence
    // the separate lookup.
    if (found) *found = meta.hasModule(moduleCode);
    session().CurrentModuleName = ModuleName;
}

bool ListBase::loadLayout() {
    WindowMetadata meta(db_);
    TableCode = meta.layoutCode(ModuleCode);
    // KeyColumn and Columns keep their earlier values in this case, so the caller must heed the
    // result.
    if (TableCode.isEmpty()) return false;
    KeyColumn = meta.keyColumn(TableCode);
    Columns = meta.gridColumns(TableCode);
    return true;
}

void ListBase::reloadColumns() { Columns = WindowMetadata(db_).gridColumns(TableCode); }

void ListBase::logEnter() {
    IntoTime = nowText();
    writeLog(ModuleName, QStringLiteral("进入"));
    // Set after the write, so an entry that failed to be logged gets no matching exit row.
    enterLogged_ = true;
}

void ListBase::logExit() {
    // One "退出" row per opened window, however it is closed.
    if (!enterLogged_ || exitLogged_) return;
    // Set before the write, so a second close event can't add another row even if this write
    // throws.
    exitLogged_ = true;
    writeLog(ModuleName, QStringLiteral("退出"));
}

bool ListBase::checkRight(const QString& rightWord, bool showMessage) const {
    return CheckRight(db_, session().CurrentUserCode, ModuleCode, rightWord, showMessage);
}

QString ListBase::checkedTable() const {
    // Table names go into the SQL as text, so find, count and print take theirs from here, after
    // the schema has confirmed it.
    if (TableCode.isEmpty() || !db_.hasTable(TableCode))
        throw DbError(QStringLiteral("表不存在: ") + TableCode, {}, TableCode);
    return TableCode;
}

QStringList ListBase::defaultKeyFields() {
    if (TableCode.isEmpty() || !db_.hasTable(TableCode)) return {};
    if (db_.hasColumn(TableCode, QStringLiteral("AutoId"))) return {QStringLiteral("AutoId")};
    // The key column comes from the layout, which may name a column the table lacks; it is then
    // passed over in favour of Id.
    if (!KeyColumn.isEmpty() && db_.hasColumn(TableCode, KeyColumn)) return {KeyColumn};
    if (db_.hasColumn(TableCode, QStringLiteral("Id"))) return {QStringLiteral("Id")};
    return {};
}

void ListBase::open(const QString& sql, const Params& params) {
    data_.open(db_, sql, params);
    // The autonumber is the database's: never written, read back on insert.
    const int autoId = data_.fieldIndex(QStringLiteral("AutoId"));
    if (autoId >= 0) {
        data_.fieldDef(autoId).autoInc = true;
        data_.fieldDef(autoId).readOnly = true;
    }
    // Keys given through setKeyFields win over the derived ones.
    data_.setUpdateTable(TableCode, keyFields_.isEmpty() ? defaultKeyFields() : keyFields_);
    // The list shows its own statement again: printing follows it.
    FindCondition = Condition();
    findApplied_ = false;
}

QString ListBase::countText() const {
    const int shown = recordCount();
    QString text = QStringLiteral("记录数:") + QString::number(shown);
    // A list that stopped at its row limit says that more rows stand behind
    // the ones it shows, and how many.
    if (!findApplied_ && PrintRowLimit > 0 && shown >= PrintRowLimit) {
        try {
            const qint64 all =
                db_.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quotedName(checkedTable())).toLongLong();
            if (all > shown) text += QStringLiteral("(只显示前%1条,共%2条)").arg(shown).arg(all);
        } catch (const DbError&) {
            // The count alone, as the list shows it.
        }
    }
    return text;
}

void ListBase::applyFind(const Condition& cond) {
    const QString table = checkedTable();
    QString sql = QStringLiteral("SELECT * FROM ") + quotedName(table) + cond.whereClause();
    if (db_.hasColumn(table, QStringLiteral("Id"))) sql += QStringLiteral(" ORDER BY Id");
    open(sql, cond.params);
    // Must follow open(), which resets both the condition and the flag. If open() throws, the
    // earlier find state stays as it was.
    FindCondition = cond;
    findApplied_ = true;
}

ListBase::DeleteResult ListBase::deleteCurrent(const std::function<bool()>& canDelete,
                                               const std::function<void(Database&)>& beforeDelete) {
    if (!checkRight(QStringLiteral("Rdelete"))) return DeleteResult::Refused;
    if (canDelete && !canDelete()) return DeleteResult::Refused;
    const Messages::Button answer = messages().show(QStringLiteral("是否删除此记录？"), QStringLiteral("询问"),
                                                    Messages::Icon::Question,
                                                    {Messages::Button::Ok, Messages::Button::Cancel},
                                                    Messages::Button::Ok);
    if (answer != Messages::Button::Ok) return DeleteResult::Cancelled;

    try {
        // The guard lives inside the try block, so it is already destroyed, and the work rolled
        // back, when the handler runs.
        Transaction t(db_);
        if (beforeDelete) beforeDelete(db_);
        if (data_.isActive() && !data_.isEmpty()) {
            // Takes the record out of the dataset only; applyUpdates() issues the deletion, inside
            // the same transaction as the hook.
            data_.remove();
            data_.applyUpdates(db_);
        }
        t.commit();
    } catch (const std::exception&) {
        // The transaction guard has rolled the hook's work and the deletion
        // back; the list shows again what the database holds.
        if (data_.isActive()) data_.cancelUpdates();
        ShowInfoMsg(QStringLiteral("删除出错！"));
        return DeleteResult::Failed;
    }

    if (data_.isActive()) {
        const bool hasId = data_.hasField(QStringLiteral("Id"));
        // After the removal the cursor stands on the following record. Its Id is taken before
        // refresh() reads the rows anew: with Ids 4, 5 and 7, deleting 5 makes 7 current again.
        const QVariant next = hasId && !data_.isEmpty() ? data_.value(QStringLiteral("Id")) : QVariant();
        data_.refresh();
        if (next.isValid() && !next.isNull())
            data_.locate(QStringLiteral("Id"), next, LocateOption::CaseInsensitive);
    }
    return DeleteResult::Deleted;
}

void ListBase::printStatement(QString* sql, Params* params) {
    const QString table = checkedTable();
    const QStringList tableColumns = db_.columns(table);
    QStringList parts;
    for (const ColumnDef& c : WindowMetadata(db_).visibleColumns(TableCode)) {
        // A layout may list columns that the table doesn't have; selecting one would make the
        // whole statement fail.
        if (!tableColumns.contains(c.code, Qt::CaseInsensitive)) continue;
        // The heading falls back from print title to grid title to column code, so no column is
        // printed without a name source.
        QString name = c.printTitle;
        if (name.isEmpty()) name = c.title;
        if (name.isEmpty()) name = c.code;
        parts << quotedName(c.code) + QStringLiteral(" AS ") + quotedName(name);
    }
    if (parts.isEmpty()) throw DbError(QStringLiteral("没有可打印的列"), {}, TableCode);

    QString text = QStringLiteral("SELECT ") + parts.join(QStringLiteral(",\n")) + QStringLiteral("\nFROM ") +
                   quotedName(table) + FindCondition.whereClause();
    if (tableColumns.contains(QStringLiteral("Id"), Qt::CaseInsensitive)) text += QStringLiteral(" ORDER BY Id");
    // Added after the ordering, so where the table has an Id the printout holds the rows with the
    // lowest Ids. A find prints every match.
    if (!findApplied_ && PrintRowLimit > 0) text += QStringLiteral(" LIMIT ") + QString::number(PrintRowLimit);
    *sql = text;
    *params = FindCondition.params;
}

void ListBase::openPrintData(SqlDataSet& print) {
    QString sql;
    Params params;
    printStatement(&sql, &params);
    // Fills a dataset of its own, so printing doesn't move the list's cursor or touch its pending
    // edits.
    print.open(db_, sql, params);
}

QString ListBase::plainTitle(const QString& title) {
    QString t = title.trimmed();
    if (t.endsWith(kUp) || t.endsWith(kDown)) t.chop(1);
    return t;
}

QString ListBase::clickedTitle(const QString& title, Qt::SortOrder* order) {
    const QString t = title.trimmed();
    // Repeated clicks alternate: "Qty" becomes "Qty▲" (ascending), then "Qty▼" (descending), then
    // "Qty▲" again.
    if (t.endsWith(kUp)) {
        if (order) *order = Qt::DescendingOrder;
        return t.left(t.size() - 1) + kDown;
    }
    if (order) *order = Qt::AscendingOrder;
    // plainTitle drops a "▼" first, so that arrows don't pile up.
    return plainTitle(t) + kUp;
}

}  // namespace qv
