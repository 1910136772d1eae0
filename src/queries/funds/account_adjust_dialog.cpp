/*
 * Builds a small form that shows an account and its balance read-only and takes a new balance for
 * it. The caller fills it through setAccount before running it. Saving hands the shown and the
 * typed figure together to AdjustAccount, and a Saved result is what accepts the dialog; any other
 * outcome leaves it open.
 */
#include "queries/funds/account_adjust_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/controls/number_edit_widget.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "funds/account_journal.h"

namespace qv {

TFrmQryAccountEdit::TFrmQryAccountEdit(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmQryAccountEdit"));
    setWindowTitle(QStringLiteral("余额调整"));
    EditAccount = new QLineEdit(this);
    EditAccount->setObjectName(QStringLiteral("EditAccount"));
    EditAccount->setReadOnly(true);
    EditBalance = new TNumberEdit(this, 4);
    EditBalance->setObjectName(QStringLiteral("EditBalance"));
    EditBalance->setReadOnly(true);
    EditNew = new TNumberEdit(this, 4);
    EditNew->setObjectName(QStringLiteral("EditNew"));
    BtSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    BtSave->setObjectName(QStringLiteral("BtSave"));
    BtCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    // Enter would otherwise press an auto-default button of the dialog, while FormKeyDown uses
    // that key to move the focus.
    for (QPushButton* b : {BtSave, BtCancel}) b->setAutoDefault(false);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("帐户名称："), this), 0, 0);
    grid->addWidget(EditAccount, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("帐户余额："), this), 1, 0);
    grid->addWidget(EditBalance, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("调整后余额："), this), 2, 0);
    grid->addWidget(EditNew, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtSave);
    buttons->addWidget(BtCancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(buttons);
    connect(BtSave, &QPushButton::clicked, this, [this] { BtSaveClick(); });
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget* w : std::initializer_list<QWidget*>{EditAccount, EditBalance, EditNew}) bindFormKeys(w);
}

// The new balance starts out equal to the shown one, so the user edits the present figure instead
// of typing it from nothing.
void TFrmQryAccountEdit::setAccount(const QString& account, double balance) {
    EditAccount->setText(account);
    EditBalance->setValue(balance);
    EditNew->setValue(balance);
}

void TFrmQryAccountEdit::InitForm() {
    TFrmBaseD::InitForm();
    EditNew->setFocus();
}

bool TFrmQryAccountEdit::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

bool TFrmQryAccountEdit::BtSaveClick() {
    // An emptied new balance is a balance of 0.
    if (EditNew->isBlank()) EditNew->setText(QStringLiteral("0"));
    // The blank has to be replaced before this check, so that accept() sees "0" and not an empty
    // field. A refusal returns before anything reaches AdjustAccount.
    if (!EditNew->accept()) return false;
    // The old balance is taken from the form, not read again: with 100 shown and 80 typed,
    // AdjustAccount receives 100 and 80.
    const double shown = EditBalance->number().value_or(0);
    const double wanted = EditNew->number().value_or(0);
    if (AdjustAccount(db(), EditAccount->text(), shown, wanted) != AdjustResult::Saved) return false;
    accept();
    return true;
}

}  // namespace qv
