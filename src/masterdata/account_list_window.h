#pragma once

#include "shell/mdi_base_data_window.h"

class QLabel;

namespace qv {

// "现金银行设置": the opening amounts of the cash and bank accounts. An
// account used by fund documents or with month-end balances cannot be
// deleted; one with month-end balances cannot be changed either. Deleting
// removes the account's running balance with it.
class TFrmAccountData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmAccountData(QWidget* parent = nullptr);

    QLabel* LbTitle;

protected:
    QString DataStatement() override;
    TFrmBaseDataEdit* CreateEditDialog(int editMode) override;
    bool CanDeleteRecord() override;
    void BeforeDeleteRecord(Database& db) override;
};

}  // namespace qv
