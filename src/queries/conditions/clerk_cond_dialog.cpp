/*
 * Asks for client, clerk and dates and turns them into the clerk sales condition. The picker
 * buttons store name and code in the edits, input() gathers the current values, and makeCondition
 * passes them on.
 */
#include "queries/conditions/clerk_cond_dialog.h"

#include <QDateEdit>
#include <QPushButton>
#include <QToolButton>
#include <tuple>

#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/cond_pickers_ui.h"

namespace qv {

TFrmOutCondOper::TFrmOutCondOper(QWidget* parent) : TFrmBaseDateCond(parent) {
    setObjectName(QStringLiteral("FrmOutCondOper"));
    resize(400, 220);
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
    std::tie(EditClient, SpeedButton1) =
        addCodePickerRow(QStringLiteral("客  户："), "EditClient", "SpeedButton1");
    std::tie(EditOperationer, SpeedButton3) =
        addCodePickerRow(QStringLiteral("业务员："), "EditOperationer", "SpeedButton3");

    // Links each widget to the one before it, so the focus goes from client and clerk to the dates
    // and then to the buttons.
    const QList<QWidget*> order{EditClient, EditOperationer, DateFrom, DateTo, BtConfirm, BtCancel};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order.at(i - 1), order.at(i));

    connect(SpeedButton1, &QToolButton::clicked, this, &TFrmOutCondOper::SpeedButton1Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFrmOutCondOper::SpeedButton3Click);
}

void TFrmOutCondOper::SpeedButton1Click() {
    // takeRecord ignores a cancelled pick, so the earlier client stays; `true` shows the name
    // instead of the code.
    takeRecord(EditClient, pickClient(this), true);
    EditClient->setFocus();
}

void TFrmOutCondOper::SpeedButton3Click() { takeRecord(EditOperationer, pickOperationer(this), true); }

// The values must follow the field order of ClerkSalesInput. Client and clerk have the same type,
// so swapping them would still compile.
ClerkSalesInput TFrmOutCondOper::input() const { return {from(), to(), EditClient->value(), EditOperationer->value()}; }

bool TFrmOutCondOper::makeCondition(Condition& cond) {
    cond = clerkSalesCondition(input());
    return true;
}

}  // namespace qv
