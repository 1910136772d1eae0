#pragma once

#include "masterdata/codelist_edit_dialog.h"
#include "masterdata/employee_record.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace qv {

// "员工资料": adds or changes one employee.
class TFrmOperationerDataEdit : public TFrmRecordEdit {
    Q_OBJECT
public:
    explicit TFrmOperationerDataEdit(QWidget* parent = nullptr);

    QLineEdit* EditName;
    QComboBox* EditSax;
    QLineEdit* EditYearMonth;
    QLineEdit* EditCardId;
    QComboBox* DBComboBox1;
    QLineEdit* EditTel;
    QLineEdit* EditHtel;
    QDateEdit* DBDateTimeEditEh1;
    QDateEdit* DBDateTimeEditEh2;
    QLineEdit* EditDepartment;
    QToolButton* SpeedButton2;
    QLineEdit* EditPosi;
    QLineEdit* EditAddr;
    QCheckBox* DBCheckBox1;
    QCheckBox* ChkCopy;

    EmployeeEditor& core() { return core_; }

    // The department picker with the department edit's text; a chosen
    // department goes into the edit and the record.
    void SpeedButton2Click();

protected:
    void beforeStore() override;

private:
    EmployeeEditor core_;
};

}  // namespace qv
