#pragma once

#include "shell/mdi_base_data_window.h"

namespace qv {

// "仓库资料": the warehouses. Its "新增时编码自动增加" is kept in the
// account set when the window closes.
class TFrmStorageData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmStorageData(QWidget* parent = nullptr);

protected:
    void InitForm() override;
    QString DataStatement() override;
    TFrmBaseDataEdit* CreateEditDialog(int editMode) override;
    // Refused while any stock row names the warehouse.
    bool CanDeleteRecord() override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace qv
