/*
 * Lists the Department table in code order and creates the dialog for its rows. The dialog is
 * given the list's own dataset, not a copy.
 */
#include "masterdata/department_list_window.h"

#include <QCheckBox>

#include "masterdata/department_edit_dialog.h"

namespace qv {

TFrmDepartmentData::TFrmDepartmentData(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmDepartmentData"));
    setWindowTitle(QStringLiteral("部门资料"));
    ReportFile = QStringLiteral("DepartData.rmf");
    ChkAdd->hide();
}

QString TFrmDepartmentData::DataStatement() { return QStringLiteral("SELECT * FROM Department ORDER BY Id"); }

TFrmBaseDataEdit* TFrmDepartmentData::CreateEditDialog(int editMode) {
    // Mode 2 needs an existing row, so an empty list yields no dialog.
    if (editMode == 2 && ADOqData().isEmpty()) return nullptr;
    auto* dlg = new TFrmDepartmentDataEdit(this);
    dlg->setDataSet(&ADOqData());
    return dlg;
}

}  // namespace qv
