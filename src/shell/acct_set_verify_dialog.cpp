/*
 * Checks a user name and password against the super users of one account set, over a connection
 * opened in the constructor and closed in done. The caller must read both the dialog result and
 * verified().
 */
#include "shell/acct_set_verify_dialog.h"

#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>

#include "foundation/data_modules.h"
#include "shell/login.h"

namespace qv {

TFrmAcctLogin::TFrmAcctLogin(const QString& acctDataPath, QWidget* parent) : TFrmUserPassword(parent) {
    openAccountSet(db_, inUse_, acctDataPath);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAcctLogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmAcctLogin::reject);
}

void TFrmAcctLogin::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("用户验证"));
}

bool TFrmAcctLogin::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && source != this) {
        focusNextPrevChild(true);
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmAcctLogin::BitBtn1Click() {
    // Cleared first so that an earlier success cannot linger. The dialog is accepted even when the
    // check fails or no user is chosen; only verified_ tells the difference.
    verified_ = false;
    if (!chosenUser().isEmpty()) verified_ = LoginCheck(db_).verifySuperUser(chosenUser(), EditPassword->text());
    accept();
}

void TFrmAcctLogin::done(int result) {
    // The set's file must be free before it can be deleted.
    db_.close();
    inUse_.release();
    TFrmBaseD::done(result);
}

}  // namespace qv
