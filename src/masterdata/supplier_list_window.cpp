/*
 * Runs the supplier list window: a find bar over the grid, an Excel import entry in the popup
 * menu, and overrides that give the base window its query, edit dialog and delete check. A search
 * turns the typed text and the chosen category key into FindCondition, applies it to the list and
 * refreshes the count. Choosing a category fills the edit and searches at once, while a later
 * change of the text drops both the key and the condition.
 */
#include "masterdata/supplier_list_window.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include "shell/find_data_dialog.h"
#include "masterdata/partner_import_ui.h"
#include "masterdata/supplier_edit_dialog.h"
#include "masterdata/supplier_record.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

TFrmSupplierData::TFrmSupplierData(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmSupplierData"));
    setWindowTitle(QStringLiteral("供应商资料"));
    ReportFile = QStringLiteral("SupplierData.rmf");
    HelpFile = QStringLiteral("gyszl.htm");

    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(6, 2, 6, 2);
    LbFind = new QLabel(QStringLiteral("供应商编码/名称/类别:"), Panel1);
    EditFind = new QLineEdit(Panel1);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    SbtSort = new QToolButton(Panel1);
    SbtSort->setObjectName(QStringLiteral("SbtSort"));
    SbtSort->setText(QStringLiteral("..."));
    SbtSort->setToolTip(QStringLiteral("选择类别"));
    SbtFind = new QToolButton(Panel1);
    SbtFind->setObjectName(QStringLiteral("SbtFind"));
    SbtFind->setText(QStringLiteral("查询"));
    bar->addWidget(LbFind);
    bar->addWidget(EditFind);
    bar->addWidget(SbtSort);
    bar->addWidget(SbtFind);
    bar->addStretch(1);

    Excel2 = PopupMenu2->addAction(QStringLiteral("从Excel导入"));
    Excel2->setObjectName(QStringLiteral("Excel2"));

    connect(SbtFind, &QToolButton::clicked, this, &TFrmSupplierData::SbtFindClick);
    connect(SbtSort, &QToolButton::clicked, this, &TFrmSupplierData::SbtSortClick);
    connect(EditFind, &QLineEdit::returnPressed, this, &TFrmSupplierData::SbtFindClick);
    connect(EditFind, &QLineEdit::textChanged, this, &TFrmSupplierData::EditFindChange);
    connect(Excel2, &QAction::triggered, this, &TFrmSupplierData::Excel2Click);
}

void TFrmSupplierData::InitForm() {
    TMDIBaseData::InitForm();
    // The switch lasts while the window is open.
    ChkAdd->setChecked(false);
    Excel2->setEnabled(hasImportWizard());
}

QString TFrmSupplierData::DataStatement() { return QStringLiteral("SELECT * FROM Supplier ORDER BY Id"); }

TFrmBaseDataEdit* TFrmSupplierData::CreateEditDialog(int editMode) {
    auto* dlg = new TFrmSupplierDataEdit(this);
    dlg->setDataSet(&ADOqData());
    // The switch is read once, when the dialog is made; toggling ChkAdd afterwards does not reach
    // this dialog.
    dlg->core().AutoCode = ChkAdd->isChecked();
    // After a month was closed the opening debt stays as it is.
    if (editMode == 2 && session().HasClosedMonths) dlg->EditFirstOwe->setEnabled(false);
    return dlg;
}

bool TFrmSupplierData::CanDeleteRecord() { return canDeleteCode(CodeKind::Supplier); }

void TFrmSupplierData::SbtFindClick() {
    // Without the browse right the method leaves before FindCondition is touched, so the previous
    // search stays in force.
    if (!list().checkRight(QStringLiteral("Rbrow"))) return;
    FindCondition = supplierFindCondition(EditFind->text(), FindSortKey);
    try {
        list().applyFind(FindCondition);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    RefreshCount();
}

void TFrmSupplierData::SbtSortClick() {
    const std::optional<PickedCategory> picked = pickCategory(QStringLiteral("Supplier"), this);
    // A cancelled choice keeps the text, the key and the listed rows as they were.
    if (!picked) return;
    {
        // The name is put in by code, not typed, so EditFindChange must not react to it. The key
        // is stored after the text, because a change of text clears it.
        const QSignalBlocker quiet(EditFind);
        EditFind->setText(picked->name);
    }
    FindSortKey = picked->key;
    SbtFindClick();
}

// The key belongs to the exact name shown, so changing even one character ends the category
// search. The rows on screen stay until the next find.
void TFrmSupplierData::EditFindChange() {
    FindCondition = Condition();
    FindSortKey.clear();
}

void TFrmSupplierData::Excel2Click() {
    if (runImportWizard(this, DBGrid1, QStringLiteral("Share"), QStringLiteral("Supplier"))) RefreshCount();
}

}  // namespace qv
