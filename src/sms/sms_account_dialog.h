#pragma once

#include <QHash>

#include "foundation/database.h"
#include "shell/root_window.h"

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qv {

// "帐户登记": the SMS gateway account of the account set (the first NtAcct
// row; a new one when the table is empty). "电话:" and "传真:" both edit the
// fax column. Saving writes the row and closes; cancelling or Escape drops
// what was typed.
class TFrmNtAcct : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmNtAcct(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;  // "基本信息"
    QGroupBox* GroupBox2;  // "帐户信息"
    QLineEdit* EditCorpName;
    QLineEdit* EditLinker;
    QLineEdit* EditTel;  // "电话:", on Fax
    QLineEdit* EditFax;
    QLineEdit* EditAddr;
    QLineEdit* EditPostCode;
    QLineEdit* EditEmail;
    QLineEdit* EditHandTel;
    QLineEdit* EditCorpCode;
    QLineEdit* EditUserName;
    QLineEdit* EditPassword;
    QLineEdit* EditExtendNo;
    QPushButton* BtSaveExit;
    QPushButton* BtCancelExit;

    void BtSaveExitClick();
    void BtCancelExitClick() { reject(); }

protected:
    void InitForm() override;

private:
    QHash<QString, QLineEdit*> edits_;
};

}  // namespace qv
