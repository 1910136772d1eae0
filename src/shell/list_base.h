#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "shell/base_data_edit.h"
#include "foundation/condition.h"
#include "foundation/database.h"
#include "shell/window_metadata.h"
#include "foundation/sql_dataset.h"

namespace qv {

// The list's dataset seen as the record an edit dialog works on. A post
// writes the record at once (the dialog's save transaction around it); when
// writing fails, the list gets back what it held and the record is pending
// again with the values typed, so the user can correct it and save again.
class ListEditTarget : public EditTarget {
public:
    explicit ListEditTarget(SqlDataSet& data) : data_(data) {}
    SqlDataSet& dataSet() const { return data_; }

    void append() override;
    void edit() override;
    void post(Database& database) override;
    void cancel() override;
    bool move(Move where) override;

private:
    SqlDataSet& data_;
};

// The logic of a list window: its metadata, its data, find, delete, the
// print query and the activity-log rows. The window collects input and shows
// results; every statement runs here, with names from the window metadata
// checked against the schema and values bound.
class ListBase {
public:
    enum class DeleteResult {
        Refused,    // no right, or the list's rule refused (message shown)
        Cancelled,  // the user answered Cancel
        Deleted,    // committed; the list was read again
        Failed,     // rolled back, "删除出错！" shown; the list is as it was
    };

    explicit ListBase(Database& db);

    Database& database() const { return db_; }

    // --- metadata ----------------------------------------------------------
    QString ModuleCode;  // the window's name: module id of every right
    QString ModuleName;  // SystemModule caption; the activity-log name
    QString TableCode;   // the layout code; also the table find reads
    QString KeyColumn;   // ColumnsCode of the layout's key column
    QString IntoTime;    // opening time "yyyy-MM-dd HH:mm:ss"
    QList<GridColumn> Columns;  // the visible grid columns

    // Reads the caption of `moduleCode` into ModuleName (empty without a
    // SystemModule row; `found` tells which) and makes it the session's
    // current module name.
    void loadCaption(const QString& moduleCode, bool* found = nullptr);
    // Reads the layout: TableCode, KeyColumn and Columns. False when the
    // window has no ModuleTable row (nothing else is read then).
    bool loadLayout();
    // Reads the visible columns again (after the layout editor).
    void reloadColumns();

    // Activity-log rows with this window's module name.
    void logEnter();
    void logExit();

    // True when the user holds the right on this window's module; shows the
    // refusal when not and `showMessage` is set.
    bool checkRight(const QString& rightWord, bool showMessage = true) const;

    // --- data --------------------------------------------------------------
    SqlDataSet& data() { return data_; }
    // Opens the list with the window's own statement (a find's condition is
    // dropped). The dataset writes back to TableCode by its key fields (see
    // defaultKeyFields).
    void open(const QString& sql, const Params& params = {});
    // AutoId where the table has it, else the layout's key column, else Id.
    QStringList defaultKeyFields();
    void setKeyFields(const QStringList& keys) { keyFields_ = keys; }
    int recordCount() const { return data_.isActive() ? data_.recordCount() : 0; }
    // "记录数:" and the number of rows; while the list shows its own
    // statement stopped at PrintRowLimit rows with more in the table,
    // "(只显示前N条,共M条)" after it.
    QString countText() const;

    // --- find --------------------------------------------------------------
    // The condition of the last find (empty: every row); printing filters
    // by it too.
    Condition FindCondition;
    // Reads the list again as TableCode's rows that meet `cond`, ordered by
    // Id. Throws DbError (the list stays as it was) for a table code that
    // is not a table of the schema or a failing statement.
    void applyFind(const Condition& cond);
    bool findApplied() const { return findApplied_; }

    // --- delete ------------------------------------------------------------
    // Deletes the current record: the right "RDelete", the list's rule
    // `canDelete`, the question "是否删除此记录？" (caption "询问", OK and
    // Cancel), then in one transaction `beforeDelete` and the deletion. Any
    // failure in the transaction rolls back both and shows "删除出错！".
    // After a commit the list is read again and the record that followed
    // the deleted one (by Id, letter case ignored) becomes current.
    DeleteResult deleteCurrent(const std::function<bool()>& canDelete,
                               const std::function<void(Database&)>& beforeDelete);

    // --- print -------------------------------------------------------------
    // Rows the list's own statement (the table's rows) shows at most, and a
    // printed list holds, while the list shows it (0: all). A find lifts
    // the limit.
    int PrintRowLimit = 0;
    // The print query: the layout's visible columns under their print names,
    // the rows of the last find, ordered by Id. Throws DbError when the
    // table or every column is unknown to the schema.
    void printStatement(QString* sql, Params* params);
    void openPrintData(SqlDataSet& print);

    // --- sorting by a column title ------------------------------------------
    // The title after a click and the order to sort by: a title without "▲"
    // gets "▲" (ascending; a "▼" is replaced), one with "▲" gets "▼"
    // (descending).
    static QString clickedTitle(const QString& title, Qt::SortOrder* order);
    // The title with a trailing "▲" or "▼" removed.
    static QString plainTitle(const QString& title);

private:
    QString checkedTable() const;

    Database& db_;
    SqlDataSet data_;
    QStringList keyFields_;
    bool findApplied_ = false;
    bool enterLogged_ = false;
    bool exitLogged_ = false;
};

}  // namespace qv
