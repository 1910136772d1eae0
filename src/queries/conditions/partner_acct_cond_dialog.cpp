/*
 * Collects the filter for the client and the supplier account books in one shared dialog, whose
 * `clients` flag selects the labels, the partner picker and the column to match. A picker button
 * passes through takePick into its edit, and makeCondition reads the edits and hands them to
 * partnerAcctCondition. The warehouse row is built hidden, and a caller that needs it calls
 * showStorage(true).
 */
#include "queries/conditions/partner_acct_cond_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <tuple>

#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/partner_acct_condition.h"

namespace qv {

namespace {

// A picker's choice into its edit (name shown, code kept); the focus back.
void takePick(TCodeEdit* edit, const std::function<CondPick(QWidget*)>& pick, QWidget* owner) {
    // A cancelled pick, or one without a code, leaves the edit as it was; the focus returns either
    // way.
    const CondPick p = pick(owner);
    if (p.chosen && !p.code.isEmpty()) edit->setPicked(p.name, p.code);
    edit->setFocus();
}

}  // namespace

TFrmPartnerAcctCond::TFrmPartnerAcctCond(QWidget* parent, bool clients) : TFrmBaseDateCond(parent), clients_(clients) {
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
    std::tie(EditPartner, SpeedButton1) = addCodePickerRow(
        clients ? QStringLiteral("客  户：") : QStringLiteral("供应商："),
        clients ? "EditClient" : "EditSupplier", "SpeedButton1");
    std::tie(EditOperationer, SpeedButton3) =
        addCodePickerRow(QStringLiteral("经办人："), "EditOperationer", "SpeedButton3");
    EditBillNo = new QLineEdit(Panel1);
    EditBillNo->setObjectName(QStringLiteral("EditBillNo"));
    addRow(QStringLiteral("单  号："), EditBillNo);
    EditStorage = new TCodeEdit(Panel1);
    EditStorage->setObjectName(QStringLiteral("EditStorage"));
    Sbtn4 = pickerButton(Panel1, QStringLiteral("Sbtn4"));
    storageBox_ = pickerBox(Panel1, EditStorage, Sbtn4);
    // isVisibleTo(this) tells whether the row is shown within the dialog even before the dialog is
    // on screen, when isVisible() would still be false.
    EditStorage->setTypedLookup(TypedRecord::Storage, false, [this] { return storageBox_->isVisibleTo(this); });
    storageLabel_ = addRow(QStringLiteral("仓  库："), storageBox_);
    // Needs the label, the box and EditStorage, so it comes after all three are set.
    showStorage(false);
    if (clients)
        pickPartner = [](QWidget* o) { return pickClient(o); };
    else
        pickPartner = [](QWidget* o) { return pickSupplier(o); };
    pickClerk = [](QWidget* o) { return pickOperationer(o); };
    pickStore = [](QWidget* o) { return pickStorage(o); };
    // The lambdas read the picker members at the click, so a picker replaced after construction is
    // the one that runs.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { takePick(EditPartner, pickPartner, this); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { takePick(EditOperationer, pickClerk, this); });
    connect(Sbtn4, &QToolButton::clicked, this, [this] { takePick(EditStorage, pickStore, this); });
}

void TFrmPartnerAcctCond::showStorage(bool shown) {
    storageLabel_->setVisible(shown);
    storageBox_->setVisible(shown);
    // makeCondition reads EditStorage whether the row is shown or not; text left in a hidden row
    // would go on filtering unseen.
    if (!shown) EditStorage->clear();
}

bool TFrmPartnerAcctCond::makeCondition(Condition& cond) {
    // On a refusal `cond` stays untouched, and the edits are read only after they are settled.
    if (!settleTypedEdits(this)) return false;
    cond = partnerAcctCondition(from(), to(), EditBillNo->text().trimmed(),
                                clients_ ? QStringLiteral("Client") : QStringLiteral("Supplier"),
                                clients_ ? QStringLiteral("客户:") : QStringLiteral("供应商:"), EditPartner->value(),
                                EditOperationer->value(), EditStorage->value());
    return true;
}

TFrmClientAcctCond::TFrmClientAcctCond(QWidget* parent) : TFrmPartnerAcctCond(parent, true) {
    setObjectName(QStringLiteral("FrmClientAcctCond"));
}

TFrmSupplierAcctCond::TFrmSupplierAcctCond(QWidget* parent) : TFrmPartnerAcctCond(parent, false) {
    setObjectName(QStringLiteral("FrmSupplierAcctCond"));
}

}  // namespace qv
