/*
 * Lists the opening amounts from FirstAccount and supplies the base list window with its query,
 * edit dialog, delete check and the extra delete in AccountSet.
 */
#include "masterdata/account_list_window.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>

#include "masterdata/account_edit_dialog.h"
#include "foundation/code_cascade.h"

namespace qv {

TFrmAccountData::TFrmAccountData(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmAccountData"));
    setWindowTitle(QStringLiteral("现金银行设置"));
    HelpFile = QStringLiteral("other.htm");
    ChkAdd->hide();
    LbTitle = new QLabel(QStringLiteral("期初现金银行"), Panel2);
    LbTitle->setObjectName(QStringLiteral("LbTitle"));
    if (auto* top = qobject_cast<QBoxLayout*>(Panel2->layout())) top->insertWidget(0, LbTitle);
}

QString TFrmAccountData::DataStatement() { return QStringLiteral("SELECT * FROM FirstAccount ORDER BY Id"); }

// Mode 2 yields no dialog when the account may not be changed or the list is empty; other modes
// skip both tests. The dialog works on the list's own dataset.
TFrmBaseDataEdit* TFrmAccountData::CreateEditDialog(int editMode) {
    if (editMode == 2) {
        if (!CanEditAccount(list().database(), currentCode())) return nullptr;
        if (ADOqData().isEmpty()) return nullptr;
    }
    auto* dlg = new TFrmAccountDataEdit(this);
    dlg->setDataSet(&ADOqData());
    return dlg;
}

bool TFrmAccountData::CanDeleteRecord() { return canDeleteCode(CodeKind::Account); }

// Uses the database handed in, so this delete belongs to whatever transaction the caller has open
// on it.
void TFrmAccountData::BeforeDeleteRecord(Database& database) {
    database.execute(QStringLiteral("DELETE FROM AccountSet WHERE Id = :id"), {{QStringLiteral("id"), currentCode()}});
}

}  // namespace qv
