/*
 * Extends the date condition dialog with a clerk and two account fields, each with a picker
 * button. The clerk is shown by name with its code held behind it, while an account field holds
 * the account code itself as plain text. On confirmation makeCondition passes the dates and the
 * field values to bankCondition, which leaves out the fields that are empty.
 */
#include "queries/conditions/bank_cond_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <tuple>

#include "documents/code_picker_ui.h"
#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_code_list_dialog.h"
#include "queries/conditions/bank_condition.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"

namespace qv {

TFrmBankCond::TFrmBankCond(QWidget* parent) : TFrmBaseDateCond(parent) {
    setObjectName(QStringLiteral("FrmBankCond"));
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
    // One call creates the edit and its button; both members must be set before the connections
    // below use them.
    std::tie(EditOperationer, SpeedButton1) =
        addCodePickerRow(QStringLiteral("经办人："), "EditOperationer", "SpeedButton1");
    EditAccountNo1 = new QLineEdit(Panel1);
    EditAccountNo1->setObjectName(QStringLiteral("EditAccountNo1"));
    SpeedButton2 = pickerButton(Panel1, QStringLiteral("SpeedButton2"));
    addRow(QStringLiteral("转出帐号："), pickerBox(Panel1, EditAccountNo1, SpeedButton2));
    EditAccountNo2 = new QLineEdit(Panel1);
    EditAccountNo2->setObjectName(QStringLiteral("EditAccountNo2"));
    SpeedButton3 = pickerButton(Panel1, QStringLiteral("SpeedButton3"));
    addRow(QStringLiteral("转入帐号："), pickerBox(Panel1, EditAccountNo2, SpeedButton3));
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmBankCond::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmBankCond::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrmBankCond::SpeedButton3Click);
}

// Both account buttons go through this virtual method, so a subclass can supply an account without
// the picker dialog. An empty result means no change.
QString TFrmBankCond::pickAccount(const QString& typed) { return runCodePicker<TFrmFindAccount>(this, typed).code; }

void TFrmBankCond::SpeedButton1Click() {
    const CondPick p = pickOperationer(this);
    // A cancelled pick or a record without a code leaves the earlier clerk in place.
    if (p.chosen && !p.code.isEmpty()) EditOperationer->setPicked(p.name, p.code);
    EditOperationer->setFocus();
}

void TFrmBankCond::SpeedButton2Click() {
    const QString code = pickAccount(EditAccountNo1->text());
    // The typed account survives when the picker returns no code.
    if (!code.isEmpty()) EditAccountNo1->setText(code);
    EditAccountNo1->setFocus();
}

void TFrmBankCond::SpeedButton3Click() {
    const QString code = pickAccount(EditAccountNo2->text());
    if (!code.isEmpty()) EditAccountNo2->setText(code);
    EditAccountNo2->setFocus();
}

// The accounts are trimmed first, so a field holding just spaces adds no clause. The method has no
// check that could refuse, hence the constant true.
bool TFrmBankCond::makeCondition(Condition& cond) {
    cond = bankCondition(from(), to(), EditOperationer->value(), EditAccountNo1->text().trimmed(),
                         EditAccountNo2->text().trimmed());
    return true;
}

}  // namespace qv
