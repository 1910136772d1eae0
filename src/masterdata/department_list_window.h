#pragma once

#include "shell/mdi_base_data_window.h"

namespace qv {

// "部门资料": the departments. Any department may be deleted; documents
// keep the department's name as they were written.
class TFrmDepartmentData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmDepartmentData(QWidget* parent = nullptr);

protected:
    QString DataStatement() override;
    TFrmBaseDataEdit* CreateEditDialog(int editMode) override;
    bool CanDeleteRecord() override { return true; }
};

}  // namespace qv
