/*
 * Lists the employees on top of the shared list window, adding a quick search, an import entry and
 * the switch for proposed codes. A search turns the typed text into a condition, keeps it in
 * FindCondition and applies it to the list. The switch travels in a circle: it is read from the
 * session when the form is set up, written back before a new employee is added, and stored in the
 * database when the window closes.
 */
#include "masterdata/employee_list_window.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "masterdata/employee_edit_dialog.h"
#include "masterdata/employee_record.h"
#include "masterdata/partner_import_ui.h"
#include "masterdata/partner_list.h"
#include "foundation/closing_steps.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

TFrmOperationerData::TFrmOperationerData(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmOperationerData"));
    setWindowTitle(QStringLiteral("员工资料"));
    ReportFile = QStringLiteral("OperationerData.rmf");
    HelpFile = QStringLiteral("ygzl.htm");

    auto* bar = new QHBoxLayout(Panel1);
    bar->setContentsMargins(6, 2, 6, 2);
    LbFind = new QLabel(QStringLiteral("员工编码/姓名:"), Panel1);
    EditFind = new QLineEdit(Panel1);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    SbtFind = new QToolButton(Panel1);
    SbtFind->setObjectName(QStringLiteral("SbtFind"));
    SbtFind->setText(QStringLiteral("查询"));
    bar->addWidget(LbFind);
    bar->addWidget(EditFind);
    bar->addWidget(SbtFind);
    bar->addStretch(1);

    Excel2 = PopupMenu2->addAction(QStringLiteral("从Excel导入"));
    Excel2->setObjectName(QStringLiteral("Excel2"));

    connect(SbtFind, &QToolButton::clicked, this, &TFrmOperationerData::SbtFindClick);
    connect(EditFind, &QLineEdit::returnPressed, this, &TFrmOperationerData::SbtFindClick);
    connect(EditFind, &QLineEdit::textChanged, this, &TFrmOperationerData::EditFindChange);
    connect(Excel2, &QAction::triggered, this, &TFrmOperationerData::Excel2Click);
}

void TFrmOperationerData::InitForm() {
    TMDIBaseData::InitForm();
    ChkAdd->setChecked(session().AutoCodeEmployee);
    Excel2->setEnabled(hasImportWizard());
}

QString TFrmOperationerData::DataStatement() { return QStringLiteral("SELECT * FROM Operationer ORDER BY Id"); }

// EmployeeEditor::recordAppended reads the switch from the session, so the tick is put there
// before the dialog exists. The dialog then works on this window's own data set, not on a copy.
TFrmBaseDataEdit* TFrmOperationerData::CreateEditDialog(int editMode) {
    // An edit on an empty list starts a new employee in the dialog.
    if (editMode == 1) session().AutoCodeEmployee = ChkAdd->isChecked();
    auto* dlg = new TFrmOperationerDataEdit(this);
    dlg->setDataSet(&ADOqData());
    return dlg;
}

bool TFrmOperationerData::CanDeleteRecord() { return canDeleteCode(CodeKind::Operationer); }

void TFrmOperationerData::SbtFindClick() {
    if (!list().checkRight(QStringLiteral("Rbrow"))) return;
    // Kept before it is applied, so FindCondition holds the new search even when the statement
    // fails.
    FindCondition = employeeFindCondition(EditFind->text());
    try {
        list().applyFind(FindCondition);
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    // Runs after a failed search too, since the error has been shown and not passed on.
    RefreshCount();
}

// Forgets the last search without querying again; the rows shown stay until the next search.
void TFrmOperationerData::EditFindChange() { FindCondition = Condition(); }

void TFrmOperationerData::Excel2Click() {
    if (runImportWizard(this, DBGrid1, QStringLiteral("Share"), QStringLiteral("Operationer"))) RefreshCount();
}

void TFrmOperationerData::closeEvent(QCloseEvent* event) {
    TMDIBaseData::closeEvent(event);
    // The base may refuse to close. The window then stays open and its switch is not stored yet.
    if (!event->isAccepted()) return;
    closingStep([this] { saveAutoCodeSwitch(db(), AutoCodeSwitch::Employee, ChkAdd->isChecked()); });
}

}  // namespace qv
