/*
 * Collects the old password and the new one typed twice, and passes them to OwnPassword::change
 * for the logged-in user. The outcome decides what happens next: a change closes the dialog,
 * anything else leaves it open with the focus on the field to correct. The texts already typed are
 * not cleared here.
 */
#include "admin/change_password_dialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/admin_form_parts_ui.h"
#include "admin/own_password.h"
#include "foundation/session.h"

namespace qv {

TFrmChangePassword::TFrmChangePassword(Database& database, QWidget* parent) : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    QObject* enter = enterMovesFocus(this);
    // Builds the three fields alike: masked, named, and sharing one event filter for the Enter
    // key.
    const auto edit = [this, enter](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        maskAsPassword(e);
        e->installEventFilter(enter);
        return e;
    };
    EditOld = edit("EditOld");
    EditNew = edit("EditNew");
    EditNew1 = edit("EditNew1");
    form->addRow(QStringLiteral("旧密码:"), EditOld);
    form->addRow(QStringLiteral("新密码:"), EditNew);
    form->addRow(QStringLiteral("确认密码:"), EditNew1);
    layout->addLayout(form);
    const auto buttons = addButtonRow(this, layout,
                                      {{QStringLiteral("BtSave"), QStringLiteral("确定")},
                                       {QStringLiteral("BtClose"), QStringLiteral("取消")}});
    BtSave = buttons.at(0);
    BtClose = buttons.at(1);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field would
    // then also press one of them.
    BtSave->setAutoDefault(false);
    BtClose->setAutoDefault(false);
    connect(BtSave, &QPushButton::clicked, this, &TFrmChangePassword::BtSaveClick);
    connect(BtClose, &QPushButton::clicked, this, &TFrmChangePassword::reject);
}

void TFrmChangePassword::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("更改口令"));
    EditOld->setFocus();
}

void TFrmChangePassword::BtSaveClick() {
    switch (OwnPassword::change(db_, session().CurrentUserCode, EditOld->text(), EditNew->text(), EditNew1->text())) {
    case OwnPassword::Outcome::Mismatch:
        // The two new entries differ, so typing restarts at the first of them.
        EditNew->setFocus();
        break;
    case OwnPassword::Outcome::WrongOld:
        EditOld->setFocus();
        break;
    case OwnPassword::Outcome::Changed:
        accept();
        break;
    }
}

}  // namespace qv
