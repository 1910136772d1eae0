/*
 * Collects the dates, the clerk and the item of a voucher line query and hands them to
 * fareCondition. The clerk edit shows a name and holds the code behind it, while the item edit is
 * plain text that is itself the code. The income dialog reuses the whole form and changes the
 * picker, the wording and the starting dates.
 */
#include "queries/conditions/fare_cond_dialog.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <tuple>

#include "documents/code_picker_ui.h"
#include "masterdata/picker_button_ui.h"
#include "masterdata/picker_code_list_dialog.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/fare_condition.h"

namespace qv {

TFrmFareCondDlt::TFrmFareCondDlt(QWidget* parent) : TFrmBaseDateCond(parent) {
    setObjectName(QStringLiteral("FrmFareCondDlt"));
    itemCaption_ = QStringLiteral("  费用类型：");
    std::tie(EditOperationer, SpeedButton1) =
        addCodePickerRow(QStringLiteral("经办人："), "EditOperationer", "SpeedButton1");
    EditFare = new QLineEdit(Panel1);
    EditFare->setObjectName(QStringLiteral("EditFare"));
    SpeedButton2 = pickerButton(Panel1, QStringLiteral("SpeedButton2"));
    // The label gets an object name so that the derived constructor can find it and change its
    // text.
    addRow(QStringLiteral("费用类型："), pickerBox(Panel1, EditFare, SpeedButton2))->setObjectName(QStringLiteral("Label4"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmFareCondDlt::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmFareCondDlt::SpeedButton2Click);
}

QString TFrmFareCondDlt::pickItem(const QString& typed) { return runCodePicker<TFrmFindFare>(this, typed).code; }

void TFrmFareCondDlt::SpeedButton1Click() {
    const CondPick p = pickOperationer(this);
    if (p.chosen && !p.code.isEmpty()) EditOperationer->setPicked(p.name, p.code);
    EditOperationer->setFocus();
}

void TFrmFareCondDlt::SpeedButton2Click() {
    // The text already typed is passed to the picker. An empty code means nothing was chosen, and
    // the typed item then stays.
    const QString code = pickItem(EditFare->text());
    if (!code.isEmpty()) EditFare->setText(code);
    EditFare->setFocus();
}

// No field is required here, so it returns true even with the clerk and item empty; blanks around
// the item are dropped before it is compared.
bool TFrmFareCondDlt::makeCondition(Condition& cond) {
    cond = fareCondition(from(), to(), EditOperationer->value(), EditFare->text().trimmed(), itemCaption_);
    return true;
}

// The base constructor has already built the rows with the expense wording and the business dates,
// so the steps here must follow it and replace both.
TFrmInComeCondDlt::TFrmInComeCondDlt(QWidget* parent) : TFrmFareCondDlt(parent) {
    setObjectName(QStringLiteral("FrmInComeCondDlt"));
    itemCaption_ = QStringLiteral("  收入类型：");
    if (auto* label = findChild<QLabel*>(QStringLiteral("Label4"))) label->setText(QStringLiteral("收入类型："));
    useComputerDate();
}

QString TFrmInComeCondDlt::pickItem(const QString& typed) {
    return runCodePicker<TFrmFindOtherType>(this, typed).code;
}

}  // namespace qv
