/*
 * Collects the filter for receipt details or payment details, the `receipts` flag choosing the
 * wording, the partner picker and, through paymentDetailCondition, the column. The two derived
 * dialogs only fix that flag and their object name.
 */
#include "queries/conditions/payment_cond_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <tuple>

#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/payment_condition.h"

namespace qv {

TFrmPaymentCondBase::TFrmPaymentCondBase(QWidget* parent, bool receipts)
    : TFrmBaseDateCond(parent), receipts_(receipts) {
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
    std::tie(EditPartner, SpeedButton1) = addCodePickerRow(
        receipts ? QStringLiteral("客  户：") : QStringLiteral("供应商："),
        receipts ? "EditClient" : "EditSupplier", "SpeedButton1");
    EditBillNo = new QLineEdit(Panel1);
    EditBillNo->setObjectName(QStringLiteral("EditBillNo"));
    addRow(receipts ? QStringLiteral("销售单号：") : QStringLiteral("进货单号："), EditBillNo);
    EditFundBillNo = new QLineEdit(Panel1);
    EditFundBillNo->setObjectName(QStringLiteral("EditFundBillNo"));
    addRow(receipts ? QStringLiteral("收款单号：") : QStringLiteral("付款单号："), EditFundBillNo);
    // Only the default picker is set here. SpeedButton1Click calls whatever `pick` holds at that
    // moment, so it can be replaced after construction but must not be left empty: calling an
    // empty std::function throws.
    if (receipts)
        pick = [](QWidget* o) { return pickClient(o); };
    else
        pick = [](QWidget* o) { return pickSupplier(o); };
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmPaymentCondBase::SpeedButton1Click);
}

void TFrmPaymentCondBase::SpeedButton1Click() {
    const CondPick p = pick(this);
    // Without a choice or a code the partner already entered is kept.
    if (p.chosen && !p.code.isEmpty()) EditPartner->setPicked(p.name, p.code);
    EditPartner->setFocus();
}

// Nothing is refused here. Typed partner text goes on as it stands, since paymentDetailCondition
// compares it with the name as well as the code; numbers made only of spaces are trimmed to empty
// and add no clause.
bool TFrmPaymentCondBase::makeCondition(Condition& cond) {
    cond = paymentDetailCondition(receipts_, from(), to(), EditPartner->value(), EditBillNo->text().trimmed(),
                                  EditFundBillNo->text().trimmed());
    return true;
}

TFrmGetCondDlt::TFrmGetCondDlt(QWidget* parent) : TFrmPaymentCondBase(parent, true) {
    setObjectName(QStringLiteral("FrmGetCondDlt"));
}

TFrmPayCondDlt::TFrmPayCondDlt(QWidget* parent) : TFrmPaymentCondBase(parent, false) {
    setObjectName(QStringLiteral("FrmPayCondDlt"));
}

}  // namespace qv
