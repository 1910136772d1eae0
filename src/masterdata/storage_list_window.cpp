/*
 * Shows the warehouse list and opens the edit dialog for its rows. The automatic code switch
 * travels from the account set to the checkbox, then through the session to the dialog's editor,
 * and is stored again on closing.
 */
#include "masterdata/storage_list_window.h"

#include <QCheckBox>
#include <QCloseEvent>

#include "masterdata/partner_list.h"
#include "masterdata/storage_edit_dialog.h"
#include "foundation/closing_steps.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

TFrmStorageData::TFrmStorageData(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmStorageData"));
    setWindowTitle(QStringLiteral("仓库资料"));
    ReportFile = QStringLiteral("StorageData.rmf");
    HelpFile = QStringLiteral("ckzl.htm");
}

void TFrmStorageData::InitForm() {
    TMDIBaseData::InitForm();
    ChkAdd->setChecked(session().AutoCodeStorage);
}

QString TFrmStorageData::DataStatement() { return QStringLiteral("SELECT * FROM Storage ORDER BY Id"); }

TFrmBaseDataEdit* TFrmStorageData::CreateEditDialog(int editMode) {
    // Mode 2 works on an existing row, so an empty list gives no dialog and callers must expect
    // null.
    if (editMode == 2 && ADOqData().isEmpty()) return nullptr;
    // The session must hold the switch before a record is added, because
    // StorageEditor::recordAppended reads it there.
    if (editMode == 1) session().AutoCodeStorage = ChkAdd->isChecked();
    auto* dlg = new TFrmStorageDataEdit(this);
    dlg->setDataSet(&ADOqData());
    return dlg;
}

bool TFrmStorageData::CanDeleteRecord() { return canDeleteCode(CodeKind::Storage); }

void TFrmStorageData::closeEvent(QCloseEvent* event) {
    TMDIBaseData::closeEvent(event);
    // The base class may refuse to close; the window then stays open and nothing is stored.
    if (!event->isAccepted()) return;
    closingStep([this] { saveAutoCodeSwitch(db(), AutoCodeSwitch::Storage, ChkAdd->isChecked()); });
}

}  // namespace qv
