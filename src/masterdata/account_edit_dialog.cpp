/*
 * Sets up the dialog for one account's name and opening amount, binding its two edits to Id and
 * BalanceSum.
 */
#include "masterdata/account_edit_dialog.h"

#include <QGroupBox>
#include <QLineEdit>

#include "foundation/data_modules.h"

namespace qv {

// The base receives a reference to core_ before core_ is constructed, so the base constructor may
// keep it but not use it.
TFrmAccountDataEdit::TFrmAccountDataEdit(QWidget* parent)
    : TFrmRecordEdit(core_, QStringLiteral("FirstAccount"), parent), core_(db()) {
    setObjectName(QStringLiteral("FrmAccountDataEdit"));
    setWindowTitle(QStringLiteral("期初现金银行"));
    // The form leaves no room for the record navigator.
    DBNavigator1->hide();
    EditBalance = newNumberEdit(GroupBox1, 4);
    EditBalance->setObjectName(QStringLiteral("EditBalance"));
    addRow(QStringLiteral("帐户名称:"), EditCode);
    addRow(QStringLiteral("金额:"), EditBalance);
    bindText(EditCode, QStringLiteral("Id"));
    bindNumber(EditBalance, QStringLiteral("BalanceSum"), 4);
}

}  // namespace qv
