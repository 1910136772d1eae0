#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"
#include "shell/grid_layout.h"

namespace qv {

// One column of a stock document's line grid as its layout gives it.
struct BillGridColumn {
    QString field;
    QString title;
    int width = 0;
    bool button = false;        // an ellipsis button opening the goods or warehouse picker
    bool readOnly = false;      // never typed into
    bool quantityMenu = false;  // the Quantity column: its popup shows the stock
};

// The line grid when the window is set up: a column per layout row of the
// line table with IsVisible, in TableOrder, each with its row's title and
// width; buttons on GoodsId, GoodsName, StorageNo and StorageName (exact
// names); TaxSums, Model, Unit, Standard, BackQty and BeQuantity read only.
// `offeredOnly`: only the rows with isshow as well.
QList<BillGridColumn> billGridColumnsAtSetUp(Database& db, const QString& detailTable, bool offeredOnly = false);

// The line grid laid out again after the layout editor ("表格控制"): rows
// with IsVisible and isshow; buttons on the same four fields without regard
// to case; TaxSums, Unit, Unit1, QtyRate, BackQty, Barcode, BeQuantity, BjNo,
// StorageNo, StorageNo1 and StorageNo2 read only; and the amount Sums read
// only except in the purchase receipt and the sales issue, where it may be
// typed.
QList<BillGridColumn> billGridColumnsRebuilt(Database& db, const QString& detailTable, const QString& moduleCode);

// "表格保存": the grid's present order and widths into the line table's
// layout (right "RFace" on the window's module). True when written.
bool saveBillGridLayout(Database& db, const QString& moduleCode, const QString& detailTable,
                        const QList<GridColumnState>& present);

}  // namespace qv
