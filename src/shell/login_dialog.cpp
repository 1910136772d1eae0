/*
 * Runs the user login as a modal dialog. Confirm hands the chosen user and typed password to
 * LoginCheck; success keeps the code in result_ and closes the dialog, failure leaves it open for
 * another try.
 */
#include "shell/login_dialog.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/data_modules.h"
#include "shell/login.h"

namespace qv {

TFrmLogin::TFrmLogin(Database& database, QWidget* parent) : TFrmUserPassword(parent), db_(database) {
    auto* banner = new QLabel(QStringLiteral("Quorvant仓库管理系统"), this);
    banner->setObjectName(QStringLiteral("Banner"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(48);
    banner->setStyleSheet(QStringLiteral("background-color: rgb(220,232,251); color: rgb(0,0,128); font-weight: bold;"));
    mainLayout_->insertWidget(0, banner);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmLogin::BitBtn2Click);
}

void TFrmLogin::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("用户登陆"));
}

bool TFrmLogin::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter in the password only moves the focus to the confirm button, so no login is tried
        // yet. Returning true keeps the key from the base handler.
        if (source == EditPassword) {
            BitBtn1->setFocus();
            return true;
        }
        if (source == CmbId || source == EditName) {
            focusNextPrevChild(true);
            return true;
        }
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmLogin::BitBtn1Click() {
    if (chosenUser().isEmpty()) return;
    const QString code = LoginCheck(db_).login(chosenUser(), EditPassword->text());
    // login has already shown its message, so only the focus goes back to the password.
    if (code.isEmpty()) {
        EditPassword->setFocus();
        return;
    }
    result_ = code;
    accept();
}

void TFrmLogin::BitBtn2Click() {
    result_.clear();
    reject();
}

QString ShowLogin() {
    TFrmLogin dlg(db());
    // The return value of exec is not needed: result_ is filled only on a successful confirm, so
    // closing the dialog otherwise yields an empty text.
    dlg.exec();
    return dlg.loginResult();
}

}  // namespace qv
