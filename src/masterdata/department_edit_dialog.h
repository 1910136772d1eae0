#pragma once

#include "masterdata/codelist_edit_dialog.h"
#include "masterdata/department_record.h"

class QLineEdit;

namespace qv {

// "部门": adds a department, or changes the remark of one (a department's
// code is its name and stays as saved).
class TFrmDepartmentDataEdit : public TFrmRecordEdit {
    Q_OBJECT
public:
    explicit TFrmDepartmentDataEdit(QWidget* parent = nullptr);

    QLineEdit* EditRemarks;

protected:
    // Adding: the code edit is writable and focused; editing: read-only, the
    // focus on the remark.
    void recordShown() override;

private:
    DepartmentEditor core_;
};

}  // namespace qv
