#pragma once

#include "foundation/condition.h"
#include "shell/mdi_base_data_window.h"

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qv {

// "员工资料": the employees, with a quick search by code or name and the
// spreadsheet import. Its "新增时编码自动增加" is kept in the account set
// when the window closes.
class TFrmOperationerData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmOperationerData(QWidget* parent = nullptr);

    QLabel* LbFind;
    QLineEdit* EditFind;
    QToolButton* SbtFind;
    QAction* Excel2;

    // The condition of the last quick search (empty after the text changed).
    Condition FindCondition;

    void SbtFindClick();
    void EditFindChange();
    void Excel2Click();

protected:
    void InitForm() override;
    QString DataStatement() override;
    TFrmBaseDataEdit* CreateEditDialog(int editMode) override;
    bool CanDeleteRecord() override;
    void closeEvent(QCloseEvent* event) override;
};

}  // namespace qv
