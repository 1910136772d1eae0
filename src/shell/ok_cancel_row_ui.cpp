/*
 * Appends a row with the two answer buttons to a dialog's layout and returns them, confirm first;
 * it connects nothing, so the caller must wire up both.
 */
#include "shell/ok_cancel_row_ui.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace qv {

std::pair<QPushButton*, QPushButton*> addOkCancelRow(QBoxLayout* layout, QWidget* dialog) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), dialog);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    return {ok, cancel};
}

}  // namespace qv
