/*
 * Turns the visible column definitions of a detail table into grid columns, and passes a layout on
 * to be saved. There are two builders, one for set-up and one for a rebuilt grid; each hands
 * layOut its own rule for buttons and read-only columns, and the two rules differ.
 */
#include "documents/bill_window_logic_layout.h"

#include <QStringList>
#include <functional>

#include "shell/window_metadata.h"

namespace qv {

namespace {

// The caller chooses the case rule: a code goodsid gets no button at set-up but gets one in the
// rebuilt grid.
bool pickerField(const QString& code, Qt::CaseSensitivity cs) {
    for (const char* f : {"GoodsId", "GoodsName", "StorageNo", "StorageName"})
        if (code.compare(QLatin1String(f), cs) == 0) return true;
    return false;
}

QList<BillGridColumn> layOut(const QList<ColumnDef>& rows, const std::function<void(const ColumnDef&, BillGridColumn&)>& rule) {
    QList<BillGridColumn> out;
    for (const ColumnDef& row : rows) {
        BillGridColumn c;
        c.field = row.code;
        // Title, width and the rule's input come from the row located by code, not from the loop's
        // row, while the field name stays the loop row's. The index is used directly, relying on
        // the code being found in the list it came from.
        const int r = WindowMetadata::locateColumn(rows, row.code);
        const ColumnDef& found = rows.at(r);
        c.title = found.title;
        c.width = found.width;
        rule(found, c);
        // Set after the rule has run, so a rule cannot change it; the match is case-sensitive.
        c.quantityMenu = c.field == QLatin1String("Quantity");
        out.append(c);
    }
    return out;
}

}  // namespace

QList<BillGridColumn> billGridColumnsAtSetUp(Database& db, const QString& detailTable, bool offeredOnly) {
    // Unlike the rebuilt grid, this set locks Model but leaves StorageNo, Barcode and Sums open to
    // typing.
    static const QStringList readOnly{QStringLiteral("TaxSums"), QStringLiteral("Model"),   QStringLiteral("Unit"),
                                      QStringLiteral("Standard"), QStringLiteral("BackQty"), QStringLiteral("BeQuantity")};
    return layOut(WindowMetadata(db).visibleColumns(detailTable, offeredOnly), [](const ColumnDef& row, BillGridColumn& c) {
        c.button = pickerField(row.code, Qt::CaseSensitive);
        c.readOnly = readOnly.contains(row.code, Qt::CaseInsensitive);
    });
}

QList<BillGridColumn> billGridColumnsRebuilt(Database& db, const QString& detailTable, const QString& moduleCode) {
    // StorageNo is locked here yet still gets a picker button from the rule below.
    static const QStringList readOnly{QStringLiteral("TaxSums"),   QStringLiteral("Unit"),       QStringLiteral("Unit1"),
                                      QStringLiteral("QtyRate"),   QStringLiteral("BackQty"),    QStringLiteral("Barcode"),
                                      QStringLiteral("BeQuantity"), QStringLiteral("BjNo"),      QStringLiteral("StorageNo"),
                                      QStringLiteral("StorageNo1"), QStringLiteral("StorageNo2")};
    // Sums can be typed only in these two modules: frmbillin matches and leaves it open, and any
    // other code locks it.
    const bool amountTyped = moduleCode.compare(QStringLiteral("FrmBillOut"), Qt::CaseInsensitive) == 0 ||
                             moduleCode.compare(QStringLiteral("FrmBillIn"), Qt::CaseInsensitive) == 0;
    return layOut(WindowMetadata(db).visibleColumns(detailTable, true), [&](const ColumnDef& row, BillGridColumn& c) {
        c.button = pickerField(row.code, Qt::CaseInsensitive);
        c.readOnly = readOnly.contains(row.code, Qt::CaseInsensitive) ||
                     (!amountTyped && row.code == QLatin1String("Sums"));
    });
}

bool saveBillGridLayout(Database& db, const QString& moduleCode, const QString& detailTable,
                        const QList<GridColumnState>& present) {
    return GridLayoutStore::save(db, moduleCode, detailTable, present);
}

}  // namespace qv
