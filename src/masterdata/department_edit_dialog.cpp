/*
 * Builds the department form over the Id and Remarks fields, and lets recordShown() open or lock
 * the code edit by whether core_ holds a new record.
 */
#include "masterdata/department_edit_dialog.h"

#include <QGroupBox>
#include <QLineEdit>

#include "foundation/data_modules.h"

namespace qv {

TFrmDepartmentDataEdit::TFrmDepartmentDataEdit(QWidget* parent)
    : TFrmRecordEdit(core_, QStringLiteral("Department"), parent), core_(db()) {
    setObjectName(QStringLiteral("FrmDepartmentDataEdit"));
    setWindowTitle(QStringLiteral("部门"));
    // The form leaves no room for the record navigator.
    DBNavigator1->hide();
    EditRemarks = new QLineEdit(GroupBox1);
    EditRemarks->setObjectName(QStringLiteral("EditRemarks"));
    addRow(QStringLiteral("部门:"), EditCode);
    addRow(QStringLiteral("备注:"), EditRemarks);
    bindText(EditCode, QStringLiteral("Id"));
    bindText(EditRemarks, QStringLiteral("Remarks"));
}

void TFrmDepartmentDataEdit::recordShown() {
    const bool adding = core_.adding();
    // departmentRules() names no row-id column, so editing runs no duplicate test; this lock keeps
    // a stored code from being changed.
    EditCode->setReadOnly(!adding);
    if (adding)
        EditCode->setFocus();
    else
        EditRemarks->setFocus();
}

}  // namespace qv
