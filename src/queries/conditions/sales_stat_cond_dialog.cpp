/*
 * Collects the filters of the monthly and yearly sales statistics in one dialog class, the yearly
 * form being the same dialog built without a month box. The constructor creates the rows, InitForm
 * presets the period from the session's work day, and the picker handlers fill the code edits.
 * Goods may be a single article or a category, and the radio buttons say which meaning the goods
 * edit has. makeCondition settles typed text, takes a copy through input() and gives it to
 * salesStatCondition.
 */
#include "queries/conditions/sales_stat_cond_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <tuple>

#include "foundation/session.h"
#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"
#include "queries/statistics/number_box_ui.h"

namespace qv {

TFrmOutSaleDateCond::TFrmOutSaleDateCond(bool withMonth, QWidget* parent) : TFrmBaseFieldCond(parent) {
    setObjectName(QStringLiteral("FrmOutSaleDateCond"));
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));

    std::tie(EditClient, SpeedButton1) =
        addCodePickerRow(QStringLiteral("客  户："), "EditClient", "SpeedButton1");
    std::tie(EditGoods, SpeedButton2) =
        addCodePickerRow(QStringLiteral("商  品："), "EditGoods", "SpeedButton2");
    // Both buttons are created under the same parent because Qt makes sibling radio buttons
    // exclusive. Neither is checked here; InitForm does that.
    Radio1 = new QRadioButton(QStringLiteral("按商品编码"), Panel1);
    Radio1->setObjectName(QStringLiteral("Radio1"));
    Radio2 = new QRadioButton(QStringLiteral("按商品类别"), Panel1);
    Radio2->setObjectName(QStringLiteral("Radio2"));
    addRow(QString(), Radio1);
    addRow(QString(), Radio2);
    std::tie(EditOperationer, SpeedButton3) =
        addCodePickerRow(QStringLiteral("业务员："), "EditOperationer", "SpeedButton3");
    std::tie(EditStorage, SpeedButton4) =
        addCodePickerRow(QStringLiteral("仓  库："), "EditStorage", "SpeedButton4");
    EditModel = new QLineEdit(Panel1);
    EditModel->setObjectName(QStringLiteral("EditModel"));
    addRow(QStringLiteral("型  号："), EditModel);
    EditStd = new QLineEdit(Panel1);
    EditStd->setObjectName(QStringLiteral("EditStd"));
    addRow(QStringLiteral("规  格："), EditStd);
    EditYear = optionalNumberBox(Panel1, "EditYear", 1900, 3000);
    addRow(QStringLiteral("年  份:"), EditYear);
    // The pointer has no initializer in the class, so it is set to null before the test. InitForm
    // and input() rely on null to mean that there is no month.
    EditMonth = nullptr;
    if (withMonth) {
        EditMonth = optionalNumberBox(Panel1, "EditMonth", 1, 12);
        addRow(QStringLiteral("月  份:"), EditMonth);
    }

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmOutSaleDateCond::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFrmOutSaleDateCond::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrmOutSaleDateCond::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TFrmOutSaleDateCond::SpeedButton4Click);
    // Goods typed by code are searched as typed; a warehouse is one.
    EditGoods->setTypedLookup(TypedRecord::Goods, true, [this] { return !Radio2->isChecked(); });
    EditStorage->setTypedLookup(TypedRecord::Storage);
    // Both buttons share one handler. It hangs on clicked, which setChecked does not emit, so the
    // preset in InitForm does not empty the goods edit.
    connect(Radio1, &QRadioButton::clicked, this, &TFrmOutSaleDateCond::Radio1Click);
    connect(Radio2, &QRadioButton::clicked, this, &TFrmOutSaleDateCond::Radio1Click);
}

// Runs the base initialisation first and then sets this dialog's defaults. A work day of 15 March
// 2024 gives year 2024 and, where the box exists, month 3. Checking Radio1 also unchecks Radio2.
void TFrmOutSaleDateCond::InitForm() {
    TFrmBaseFieldCond::InitForm();
    const QDate work = session().workDay();
    EditYear->setValue(work.year());
    if (EditMonth) EditMonth->setValue(work.month());
    Radio1->setChecked(true);
}

void TFrmOutSaleDateCond::SpeedButton1Click() { takeRecord(EditClient, pickClient(this), true); }

// The third argument asks for a category, as in the sales dialog; the fourth is the flag that
// dialog sets for goods by name, and here it is fixed at true.
void TFrmOutSaleDateCond::SpeedButton2Click() { pickGoodsInto(EditGoods, this, !Radio1->isChecked(), true); }

void TFrmOutSaleDateCond::SpeedButton3Click() { takeRecord(EditOperationer, pickOperationer(this), true); }

void TFrmOutSaleDateCond::SpeedButton4Click() { takeRecord(EditStorage, pickStorage(this), true); }

// The held code is an article code under one button and a category key under the other, so a value
// kept across the switch would be read with the wrong meaning.
void TFrmOutSaleDateCond::Radio1Click() { EditGoods->setPicked(QString(), QString()); }

SalesStatInput TFrmOutSaleDateCond::input() const {
    SalesStatInput in;
    in.year = optionalNumber(EditYear);
    // Without a month box the month keeps the default of SalesStatInput.
    if (EditMonth) in.month = optionalNumber(EditMonth);
    in.client = EditClient->value();
    in.goods = EditGoods->value();
    // This flag tells salesStatCondition how to read the goods value copied just above, so the two
    // belong together.
    in.goodsByCategory = Radio2->isChecked();
    in.operationer = EditOperationer->value();
    in.storage = EditStorage->value();
    in.model = EditModel->text();
    in.standard = EditStd->text();
    return in;
}

// Settling comes first because input() reads the edits as they stand; a false result returns
// before cond is assigned.
bool TFrmOutSaleDateCond::makeCondition(Condition& cond) {
    if (!settleTypedEdits(this)) return false;
    cond = salesStatCondition(input());
    return true;
}

}  // namespace qv
