/*
 * One base form serves the four fund document dialogs, which differ in label, column, bill number
 * row and picker. The base constructor builds the rows and connects the button, then each derived
 * constructor sets pick. A click fills EditWho through pick, and makeCondition passes its text and
 * held code on with the column name.
 */
#include "queries/conditions/fund_bill_cond_dialog.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <tuple>

#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/fund_bill_condition.h"

namespace qv {

TFrmFundBillCondBase::TFrmFundBillCondBase(QWidget* parent, const char* name, const QString& whoLabel,
                                           const char* whoEdit, const QString& column, const QString& billNoLabel)
    : TFrmBaseDateCond(parent), column_(column) {
    setObjectName(QString::fromLatin1(name));
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
    std::tie(EditWho, SpeedButton1) = addCodePickerRow(whoLabel, whoEdit, "SpeedButton1");
    // An empty label leaves the row out and EditFundBillNo null, which makeCondition has to test
    // before reading it.
    if (!billNoLabel.isEmpty()) {
        EditFundBillNo = new QLineEdit(Panel1);
        EditFundBillNo->setObjectName(QStringLiteral("EditFundBillNo"));
        addRow(billNoLabel, EditFundBillNo);
    }
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmFundBillCondBase::SpeedButton1Click);
}

void TFrmFundBillCondBase::SpeedButton1Click() {
    // A derived class must have set pick before the first click, since calling an empty
    // std::function throws.
    const CondPick p = pick(this);
    if (p.chosen && !p.code.isEmpty()) EditWho->setPicked(p.name, p.code);
    EditWho->setFocus();
}

// The number is compared for equality, so blanks around it are trimmed; one made of blanks only
// becomes empty and adds no clause.
bool TFrmFundBillCondBase::makeCondition(Condition& cond) {
    cond = fundBillCondition(from(), to(), column_, EditWho->value(),
                             EditFundBillNo ? EditFundBillNo->text().trimmed() : QString());
    return true;
}

TFrmGetCondDlt1::TFrmGetCondDlt1(QWidget* parent)
    : TFrmFundBillCondBase(parent, "FrmGetCondDlt1", QStringLiteral("客  户："), "EditClient",
                           QStringLiteral("Client"), QStringLiteral("收款单号：")) {
    pick = [](QWidget* owner) { return pickClient(owner); };
}

TFrmPayCondDlt1::TFrmPayCondDlt1(QWidget* parent)
    : TFrmFundBillCondBase(parent, "FrmPayCondDlt1", QStringLiteral("供应商："), "EditSupplier",
                           QStringLiteral("Supplier"), QStringLiteral("付款单号：")) {
    // The lambda lets the default for the typed text apply; pickSupplier itself takes two
    // parameters and would not fit pick.
    pick = [](QWidget* owner) { return pickSupplier(owner); };
}

TFrmFareCondDlt1::TFrmFareCondDlt1(QWidget* parent)
    : TFrmFundBillCondBase(parent, "FrmFareCondDlt1", QStringLiteral("经办人："), "EditOperationer",
                           QStringLiteral("Clerk"), QString()) {
    pick = [](QWidget* owner) { return pickOperationer(owner); };
}

TFrmInComeCondDlt1::TFrmInComeCondDlt1(QWidget* parent)
    : TFrmFundBillCondBase(parent, "FrmInComeCondDlt1", QStringLiteral("经办人："), "EditOperationer",
                           QStringLiteral("Clerk"), QString()) {
    pick = [](QWidget* owner) { return pickOperationer(owner); };
    // Has to come after the base constructor, which sets the range from the business date.
    useComputerDate();
}

}  // namespace qv
