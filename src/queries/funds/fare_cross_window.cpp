/*
 * Shows expense sums in a memory table and opens the detail lines of the current item. InitForm
 * reads the column list once and lays out table and grid from it; each run then goes through
 * buildCross, which passes the same list to FareCrossTable::build and refills the rows. The two
 * windows at the end differ only in grouping, name and title.
 */
#include "queries/funds/fare_cross_window.h"

#include <QLabel>
#include <QTableView>
#include <QToolButton>

#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "shell/base_cond_dialog.h"
#include "shell/command_registry.h"
#include "queries/funds/voucher_detail_window.h"

namespace qv {

namespace {

// Field names of our own, so no code or name can clash with another column.
const QString kItem = QStringLiteral("FareType");
const QString kOther = QStringLiteral("Other");
const QString kTotal = QStringLiteral("Total");
// Column i is stored as "C" plus its position, so the first is C0 and the third C2; the code or
// name itself appears only as the grid title.
QString cellField(int i) { return QStringLiteral("C%1").arg(i); }

}  // namespace

TQryFareCross::TQryFareCross(FareCrossTable::By by, QWidget* parent) : TQryCondWindow(parent), by_(by) {
    ConditionDialogClass = QStringLiteral("TFrmFareCondDlt");
    TblMain.setObjectName(QStringLiteral("TblMain"));
    BtLook = addToolButton("BtLook", QStringLiteral("查看明细"), QStringLiteral("查看明细"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QAbstractItemView::doubleClicked, this, [this] { BtLookClick(); });
}

void TQryFareCross::InitForm() {
    TQryCondWindow::InitForm();
    // These columns stay fixed while the window is open: sums of a department or employee name
    // added later go to Other. If this read fails, the list stays empty and the table has just
    // item, Other and Total.
    guardedAction([&] { columns_ = FareCrossTable::columnsOf(db(), by_); });
    TblMain.close();
    TblMain.FieldDefs().clear();
    TblMain.AddFieldDef(kItem, ftString, 30);
    for (int i = 0; i < columns_.size(); ++i) TblMain.AddFieldDef(cellField(i), ftFloat);
    TblMain.AddFieldDef(kOther, ftFloat);
    TblMain.AddFieldDef(kTotal, ftFloat);
    TblMain.CreateTable();
    TblMain.open();
    // The grid shows the memory table, titled by code or name.
    QList<GridColumn> columns{{kItem, QStringLiteral("费用类型"), 90}};
    QStringList summed;
    const auto add = [&](const QString& field, const QString& title) {
        columns.append({field, title, 80});
        summed << field;
    };
    for (int i = 0; i < columns_.size(); ++i) add(cellField(i), columns_[i]);
    add(kOther, QStringLiteral("其他"));
    add(kTotal, QStringLiteral("合计"));
    showOwnRows(TblMain, columns, summed);
}

bool TQryFareCross::buildCross() {
    FareCrossTable t;
    // The result is built in a local table first, so a failed read returns before EmptyTable and
    // the earlier rows remain.
    if (!guardedAction([&] { t = FareCrossTable::build(db(), by_, columns_, Where); })) return false;
    TblMain.EmptyTable();
    for (const FareCrossTable::Line& l : t.lines) {
        TblMain.append();
        TblMain.setValue(kItem, l.item);
        // cells follows the order of columns_, so cells[i], field Ci and the i-th title all belong
        // to one column.
        for (int i = 0; i < l.cells.size(); ++i) TblMain.setValue(cellField(i), l.cells[i]);
        TblMain.setValue(kOther, l.other);
        TblMain.setValue(kTotal, l.total);
        TblMain.post();
    }
    DBSumList1->setDataSet(&TblMain);
    return true;
}

bool TQryFareCross::showCross(const Condition& cond, const QString& dateCaption, const QString& condCaption) {
    return showCondition(OwnStatement, cond, dateCaption, condCaption);
}

TFrmFareDlt* TQryFareCross::BtLookClick() {
    if (!TblMain.isActive() || TblMain.isEmpty()) return nullptr;
    int row = DBGridEh1->view()->currentIndex().row();
    // The view can have no current cell, which gives row -1, or one beyond the data. With 5
    // records, rows 0 to 4 are taken as they are and anything else falls back to the table's own
    // current row.
    if (row < 0 || row >= TblMain.recordCount()) row = TblMain.currentRow();
    const QString item = TblMain.valueAt(row, kItem).toString();
    // The item is passed beside the condition, not added to Where, so the cross table's own
    // condition stays as it was for the next run.
    return openFareDetail(Where, item, DateCaption, CondCaption + QStringLiteral(" 费用类型:") + item);
}

TFrmFareDept::TFrmFareDept(QWidget* parent) : TQryFareCross(FareCrossTable::By::Department, parent) {
    setObjectName(QStringLiteral("FrmFareDept"));
    setWindowTitle(QStringLiteral("部门费用统计"));
}

TFrmFareOpr::TFrmFareOpr(QWidget* parent) : TQryFareCross(FareCrossTable::By::Employee, parent) {
    setObjectName(QStringLiteral("FrmFareOpr"));
    setWindowTitle(QStringLiteral("员工费用统计"));
}

}  // namespace qv
