#pragma once

#include <QString>

#include "foundation/database.h"
#include "foundation/sql_dataset.h"

namespace qv {

// The rows the layout editor ("界面设置") edits: the columns of one layout
// that the editor offers (isshow), by TableOrder. The user changes titles,
// the shown flag, widths and order numbers in memory; apply() writes every
// changed row at once, cancel leaves the stored layout untouched.
class LayoutEditorData {
public:
    // The editor's fields: ColumnsName, IsVisible (a check box), ColumnsLength
    // and TableOrder, besides the row's Id.
    LayoutEditorData();

    // The layout of a window: its first layout whose IsMaster is not set
    // (the line grid of a document window). Empty when none.
    static QString layoutOfModule(Database& db, const QString& moduleCode);

    // Loads the rows of the layout (none for an unknown code). Cost columns
    // the session hides are not listed.
    void open(Database& db, const QString& tableCode);
    QString tableCode() const { return tableCode_; }

    SqlDataSet& dataSet() { return rows_; }

    // Writes the changed rows in one transaction. Throws DbError (nothing
    // written, the edits kept) when that fails.
    void apply();
    // Drops the edits not yet written.
    void close() { rows_.close(); }

private:
    SqlDataSet rows_;
    Database* db_ = nullptr;
    QString tableCode_;
};

}  // namespace qv
