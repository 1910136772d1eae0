#pragma once

#include "shell/acct_set.h"
#include "shell/root_window.h"

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace qv {

// Creating an account set ("新建帐套"): code, name and the company's
// parameters; the set is made from the template beside the program.
class TFrmNewAccount : public TFrmBaseD {
    Q_OBJECT
public:
    TFrmNewAccount(AccountSets& sets, const QString& root, const QString& templateFile, QWidget* parent = nullptr);

    QLineEdit* EditCode;
    QLineEdit* EditAccount;
    QLineEdit* EditCorp;
    QLineEdit* EditTel;
    QLineEdit* EditAddr;
    QDateEdit* DTPDate;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    AccountSets& sets_;
    QString root_;
    QString template_;
};

}  // namespace qv
