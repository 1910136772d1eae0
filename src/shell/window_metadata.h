#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/database.h"
#include "foundation/dataset_model.h"

namespace qv {

// One column of a grid layout (a row of TableStructure).
struct ColumnDef {
    qint64 id = 0;        // Id
    QString code;         // ColumnsCode: the field the column shows
    QString title;        // ColumnsName: the grid title
    QString printTitle;   // ColumnsNameb: the title in printed queries
    int width = 0;        // ColumnsLength, pixels
    int order = 0;        // TableOrder, 1 = leftmost
    QString type;         // ColumnsType (the find dialog's)
    bool isKey = false;   // IsKey
    bool visible = false; // IsVisible
    bool offered = false; // isshow: the layout editor lists the column
};

// A grid layout a window uses (a row of ModuleTable).
struct LayoutRef {
    QString tableCode;
    bool isMaster = false;
};

// One column as a grid shows it: the field, and the title and width found
// for it in the layout.
struct GridColumn {
    QString field;
    QString title;
    int width = 0;
};

// Captions and grid layouts of windows, kept as data in the account set:
// SystemModule names a window (ModuleCode = the window's module id, the one
// CheckRight takes), ModuleTable lists its layouts, TableStructure holds the
// columns of each layout.
//
// Typical use in a window's initialisation:
//   WindowMetadata meta(db());
//   if (auto c = meta.caption(ModuleCode); !c.isEmpty()) setWindowTitle(c);
//   const QString layout = meta.layoutCode(ModuleCode);
//   model->setColumns(WindowMetadata::modelColumns(meta.gridColumns(layout)));
//
// Cost-price columns are left out of every list here for a session whose
// user may not see cost prices (Session::CostColumnsHidden), whatever the
// stored flags say, so another user's login on a shared set never shows
// them.
class WindowMetadata {
public:
    explicit WindowMetadata(Database& database) : db_(database) {}

    // ModuleName of the window; empty when there is no row (the window then
    // keeps its own caption).
    QString caption(const QString& moduleCode);
    // Whether SystemModule has a row for the window.
    bool hasModule(const QString& moduleCode);

    // The window's layouts in stored order.
    QList<LayoutRef> layouts(const QString& moduleCode);
    // The first layout of the window: the only one of a list or query
    // window. Empty when the window has none.
    QString layoutCode(const QString& moduleCode);
    // A document window's header layout (IsMaster set) and line layout
    // (IsMaster clear); empty when missing.
    QString masterLayoutCode(const QString& moduleCode);
    QString lineLayoutCode(const QString& moduleCode);
    // The layout the layout editor opens for a window: the first one whose
    // IsMaster is not set (its line grid for a document window). A row whose
    // IsMaster is empty does not count.
    QString editorLayoutCode(const QString& moduleCode);

    // The field of the layout's key column (first row with IsKey), empty
    // when none.
    QString keyColumn(const QString& tableCode);

    // Every column of the layout, by TableOrder (ties in stored order).
    QList<ColumnDef> columns(const QString& tableCode);
    // The columns the grid shows, by TableOrder. `offeredOnly` also requires
    // isshow (the document windows' rule).
    QList<ColumnDef> visibleColumns(const QString& tableCode, bool offeredOnly = false);

    // The grid columns of a layout: one per visible row in order, each with
    // the title and width of its row.
    QList<GridColumn> gridColumns(const QString& tableCode, bool offeredOnly = false);

    // Grid columns as a DataSetModel takes them.
    static QList<DataSetModel::Column> modelColumns(const QList<GridColumn>& columns);

    // Finds the row of a grid column's field among `rows` (in TableOrder):
    // the row whose code equals the field (letter case ignored); when no
    // code equals it, the first whose code begins with it. -1 when none.
    static int locateColumn(const QList<ColumnDef>& rows, const QString& field);

    // Query windows sum these columns in their footer (the field name
    // exactly, letter case included).
    static bool sumsInFooter(const QString& field);

    // True when the session hides this column of this layout.
    static bool hiddenForSession(const QString& tableCode, const QString& columnCode);

private:
    QList<ColumnDef> load(const QString& where, const Params& params);
    Database& db_;
};

}  // namespace qv
