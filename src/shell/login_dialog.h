#pragma once

#include "shell/database.h"
#include "shell/root_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv {

// The user login of the open account set ("用户登陆").
class TFrmLogin : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmLogin(Database& database, QWidget* parent = nullptr);

    QComboBox* CmbId;
    QLineEdit* EditName;
    QLineEdit* EditPassword;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // The code accepted by this showing of the dialog; empty unless the
    // confirm button accepted a user.
    QString loginResult() const { return result_; }

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void InitForm() override;
    void showEvent(QShowEvent* event) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    void CmbIdChange();
    Database& db_;
    QString result_;
};

// Shows the login on the open account set; the accepted user code, or
// empty when the dialog was closed any other way.
QString ShowLogin();

}  // namespace qv
