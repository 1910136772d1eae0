/*
 * Sets up the picker base for employees, with two search modes and two more results. SearchColumn
 * picks both the matching rule and the sort field, so Edit1Change and Cbx1Change stay in agreement
 * through it.
 */
#include "masterdata/picker_employee_dialog.h"

#include <QLineEdit>

namespace qv {

TFrmFindOperationer::TFrmFindOperationer(QWidget* parent) : TFrmFindCode(parent) {
    setObjectName(QStringLiteral("FrmFindOperationer"));
    TableCode = QStringLiteral("FindOperationer");
    // Used when the layout stored under TableCode has no shown rows or cannot be read.
    setFormColumns({{QStringLiteral("Id"), QStringLiteral("编码"), 0},
                    {QStringLiteral("Name"), QStringLiteral("姓名"), 0},
                    {QStringLiteral("Department"), QStringLiteral("部门"), 0},
                    {QStringLiteral("Type"), QStringLiteral("类型"), 0}});
    setSearchModes({QStringLiteral("按编码名称查"), QStringLiteral("按部门查")});
    setAddDialog(QStringLiteral("FrmOperationerData"), QStringLiteral("TFrmOperationerDataEdit"));
    setLayoutRightModule(QStringLiteral("FrmOperationerData"));
}

void TFrmFindOperationer::InitForm() {
    TFrmFindCode::InitForm();
    setWindowTitle(QStringLiteral("选择员工"));
    openList(employeeListQuery());
    // Set after the list is open, so the text change it causes filters real rows; an empty
    // FindCode leaves them all listed.
    Edit1->setText(FindCode);
}

void TFrmFindOperationer::Edit1Change() { filterList(employeeSearchRule(SearchColumn), Edit1->text()); }

void TFrmFindOperationer::Cbx1Change(int index) {
    // The mode holds while the picker is open only.
    SearchColumn = index == 1 ? 1 : 0;
    if (ADOQuery1->isActive()) ADOQuery1->setSort(employeeSortField(SearchColumn));
}

bool TFrmFindOperationer::takeCurrentRow() {
    // The base call must come first: it makes the chosen row the current record, from which the
    // two fields below are read. Htel is not among the form's columns, so the statement has to
    // supply it.
    if (!TFrmFindCode::takeCurrentRow()) return false;
    FindDepartment = ADOQuery1->value(QStringLiteral("Department")).toString();
    FindTel = ADOQuery1->value(QStringLiteral("Htel")).toString();
    return true;
}

}  // namespace qv
