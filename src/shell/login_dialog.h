#pragma once

#include "foundation/database.h"
#include "shell/user_password_dialog.h"

namespace qv {

// The user login of the open account set ("用户登陆").
class TFrmLogin : public TFrmUserPassword {
    Q_OBJECT
public:
    explicit TFrmLogin(Database& database, QWidget* parent = nullptr);

    // The code accepted by this showing of the dialog; empty unless the
    // confirm button accepted a user.
    QString loginResult() const { return result_; }

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    Database& userDatabase() override { return db_; }
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    Database& db_;
    QString result_;
};

// Shows the login on the open account set; the accepted user code, or
// empty when the dialog was closed any other way.
QString ShowLogin();

}  // namespace qv
