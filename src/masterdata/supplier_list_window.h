#pragma once

#include "foundation/condition.h"
#include "shell/mdi_base_data_window.h"

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qv {

// "供应商资料": the suppliers of the register Supplier, with a quick find
// by code, name or category and the spreadsheet import.
class TFrmSupplierData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmSupplierData(QWidget* parent = nullptr);

    QLabel* LbFind;
    QLineEdit* EditFind;
    QToolButton* SbtSort;
    QToolButton* SbtFind;
    QAction* Excel2;

    // The category chosen with SbtSort (the find edit shows its name).
    QString FindSortKey;
    Condition FindCondition;

    void SbtFindClick();
    // Chooses a category in the supplier tree and finds its suppliers.
    void SbtSortClick();
    void EditFindChange();
    void Excel2Click();

protected:
    void InitForm() override;
    QString DataStatement() override;
    TFrmBaseDataEdit* CreateEditDialog(int editMode) override;
    bool CanDeleteRecord() override;
};

}  // namespace qv
