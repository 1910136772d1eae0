#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/database.h"

namespace qv {

// A grid column as the user left it: its field and present width, listed
// in the grid's present order.
struct GridColumnState {
    QString field;
    int width = 0;
};

// The stored layouts rewritten at login, so that a column the user may not
// see is neither shown nor offered in the layout editor.
class LayoutRules {
public:
    // Price and amount columns of the document and movement layouts.
    static const QStringList& costDocumentTables();
    static const QStringList& costDocumentColumns();
    // Cost columns of the stock layouts.
    static const QStringList& costStockTables();
    static const QStringList& costStockColumns();
    // True for a cost column of one of the layouts above (letter case
    // ignored).
    static bool isCostColumn(const QString& tableCode, const QString& columnCode);

    // Shows (granted) or hides every cost column: IsVisible and isshow.
    static void applyCostRule(Database& db, bool granted);
    // Second-unit columns: Unit1 and QtyUnit shown and offered (or neither)
    // everywhere; UnitRate offered or not everywhere except in the goods
    // layout, which keeps its own setting.
    static void applySecondUnitRule(Database& db, bool useAuxUnit);
};

// Saving a grid's present layout ("表格保存").
class GridLayoutStore {
public:
    // Needs the right "RFace" on the window's module; a refusal shows
    // CheckRight's message and writes nothing. Returns true when written.
    static bool save(Database& db, const QString& moduleCode, const QString& tableCode,
                     const QList<GridColumnState>& present);

    // Writes the layout without a rights check: each column's row gets the
    // present width and the order 1, 2, 3 ... of its place. Rows of columns
    // the grid does not show keep their order and width. All rows are
    // written in one transaction.
    static void write(Database& db, const QString& tableCode, const QList<GridColumnState>& present);
};

}  // namespace qv
