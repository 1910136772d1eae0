#pragma once

#include <QString>

#include "shell/root_window.h"

class QLineEdit;
class QPushButton;

namespace qv {

class TNumberEdit;

// "余额调整": sets a cash or bank account's balance to the typed value; the
// difference is recorded and written to the account's ledger. It closes
// after a save; a refusal or a failure keeps it open with what was typed.
class TFrmQryAccountEdit : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmQryAccountEdit(QWidget* parent = nullptr);

    QLineEdit* EditAccount;    // "帐户名称："
    TNumberEdit* EditBalance;  // "帐户余额："
    TNumberEdit* EditNew;      // "调整后余额："
    QPushButton* BtSave;
    QPushButton* BtCancel;

    // The account and its balance as the list shows them.
    void setAccount(const QString& account, double balance);
    bool BtSaveClick();

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
};

}  // namespace qv
