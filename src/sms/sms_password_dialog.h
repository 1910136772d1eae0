#pragma once

#include "shell/root_window.h"

class QLineEdit;
class QPushButton;

namespace qv {

// "更改密码": changes the gateway account's password at the gateway and,
// when the gateway confirms, in the account set.
class TFrmSmsChgPass : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSmsChgPass(QWidget* parent = nullptr);

    QLineEdit* EditOld;
    QLineEdit* EditNew;
    QLineEdit* EditNew1;
    QPushButton* BtSave;
    QPushButton* BtClose;

    void BtSaveClick();
    void BtCloseClick() { reject(); }

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
};

}  // namespace qv
