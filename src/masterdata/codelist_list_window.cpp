#include "masterdata/codelist_list_window.h"

#include <QCheckBox>
#include <QLabel>

#include "masterdata/codelist_item_dialog.h"

namespace qv {

TFrmCodeListData::TFrmCodeListData(CodeListKind kind, QWidget* parent)
    : TMDIBaseData(parent), facts_(codeListFacts(kind)) {
    setObjectName(facts_.moduleId);
    setWindowTitle(facts_.listCaption);
    HelpFile = QStringLiteral("other.htm");
    // The currency list shows the switch, though nothing reads it.
    ChkAdd->setVisible(kind == CodeListKind::MoneySort);
}

void TFrmCodeListData::InitForm() {
    TMDIBaseData::InitForm();
    // Payment types and currencies show no count until a record is added.
    if (!facts_.countLabel) Lbreco->setText(QStringLiteral("记录数:"));
}

QString TFrmCodeListData::DataStatement() { return facts_.listSql; }

TFrmBaseDataEdit* TFrmCodeListData::CreateEditDialog(int editMode) {
    if (editMode == 2 && ADOqData().isEmpty()) return nullptr;
    TFrmCodeListDataEdit* dlg = newCodeListDialog(facts_.kind, this);
    dlg->setDataSet(&ADOqData());
    return dlg;
}

}  // namespace qv
