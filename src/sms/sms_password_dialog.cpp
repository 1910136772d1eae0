/*
 * Builds a form with three masked fields and hands their texts to SmsPasswordChange, which makes
 * the checks and the change. Its result decides what the dialog does next: a save closes it only
 * on Answered, and otherwise it stays open with the typed texts kept. Enter moves through the
 * fields and does not press a button.
 */
#include "sms/sms_password_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "sms/sms_account.h"

namespace qv {

TFrmSmsChgPass::TFrmSmsChgPass(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSmsChgPass"));
    setWindowTitle(QStringLiteral("更改密码"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const auto addRow = [&](int row, const QString& caption, const QString& name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        maskAsPassword(edit);
        edit->setMaxLength(50);
        auto* label = new QLabel(caption, this);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        bindFormKeys(edit);
        return edit;
    };
    EditOld = addRow(0, QStringLiteral("旧密码:"), QStringLiteral("EditOld"));
    EditNew = addRow(1, QStringLiteral("新密码:"), QStringLiteral("EditNew"));
    EditNew1 = addRow(2, QStringLiteral("确认密码:"), QStringLiteral("EditNew1"));
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtSave = new QPushButton(QStringLiteral("确定"), this);
    BtSave->setObjectName(QStringLiteral("BtSave"));
    BtClose = new QPushButton(QStringLiteral("取消"), this);
    BtClose->setObjectName(QStringLiteral("BtClose"));
    // A button in a dialog is autoDefault unless told otherwise, and Enter in a field could then
    // press it. Enter is needed for moving on, see FormKeyDown.
    for (QPushButton* b : {BtSave, BtClose}) b->setAutoDefault(false);
    buttons->addWidget(BtSave);
    buttons->addWidget(BtClose);
    outer->addLayout(buttons);
    connect(BtSave, &QPushButton::clicked, this, &TFrmSmsChgPass::BtSaveClick);
    connect(BtClose, &QPushButton::clicked, this, &TFrmSmsChgPass::BtCloseClick);
}

void TFrmSmsChgPass::InitForm() {
    TFrmBaseD::InitForm();
    // Set after the base set-up, so this caption stands whatever the base does to the title.
    setWindowTitle(QStringLiteral("更改密码"));
    EditOld->setFocus();
}

bool TFrmSmsChgPass::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
    // True marks the key as used up; other keys and other widgets are left to the base.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (source == EditOld || source == EditNew || source == EditNew1)) {
        focusNextChild();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmSmsChgPass::BtSaveClick() {
    try {
        SmsPasswordChange change(db());
        switch (change.run(EditOld->text(), EditNew->text(), EditNew1->text())) {
        // A mismatch goes back to the first of the two new fields, since either of them may hold
        // the typing error.
        case SmsPasswordChange::Result::Mismatch: EditNew->setFocus(); return;
        case SmsPasswordChange::Result::WrongOld: EditOld->setFocus(); return;
        case SmsPasswordChange::Result::NoReply: return;
        case SmsPasswordChange::Result::Answered: accept(); return;
        }
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

}  // namespace qv
