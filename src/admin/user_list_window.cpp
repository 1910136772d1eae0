/*
 * Provides the user list window and the dialog that adds or changes one user. The window shows
 * SystemUser through a dataset and a read-only model, and its buttons act on the dataset's current
 * row. Adding and changing go through the dialog, which hands its input to UserAdmin and reports
 * the saved code back; the list is then queried again. Granting rights opens the rights editor for
 * the chosen user, except for one whose duty is super user.
 */
#include "admin/user_list_window.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/admin_form_parts_ui.h"
#include "admin/rights_editor_window.h"
#include "admin/user_admin.h"
#include "foundation/dataset_model.h"
#include "foundation/messages.h"
#include "foundation/password_hash.h"
#include "foundation/sql_dataset.h"

namespace qv {

namespace {
// What the password box shows in edit mode instead of the stored value.
const QString kPlaceholder = QStringLiteral("********");

// Only the Window role is changed, so controls that draw their background with another role, such
// as the line edits, keep their own colour.
void paint(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}
}  // namespace

// An empty originalCode means a new user; otherwise the dialog edits that user, and the code is
// kept to find the row even after another one is typed.
TFrmUseradd::TFrmUseradd(Database& database, const QString& originalCode, QWidget* parent)
    : QDialog(parent), db_(database), originalCode_(originalCode) {
    setWindowTitle(originalCode.isEmpty() ? QStringLiteral("用户新增") : QStringLiteral("用户修改"));
    paint(this, QColor(255, 242, 222));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    EditCode = edit("EditCode");
    Editname = edit("Editname");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems({UserAdmin::operatorDuty(), QStringLiteral("管理员"), UserAdmin::superDuty()});
    // Filling an empty combo box selects its first entry. Clearing index and text makes the duty
    // start blank, so a new user is not silently given the operator duty and a save without a duty
    // is refused.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    Editpassword = edit("Editpassword");
    EditPassword1 = edit("EditPassword1");
    for (QLineEdit* e : {Editpassword, EditPassword1}) TFrmBaseD::maskAsPassword(e);
    form->addRow(QStringLiteral("用户代码："), EditCode);
    form->addRow(QStringLiteral("用户名称："), Editname);
    form->addRow(QStringLiteral("职 务："), ComboBox1);
    form->addRow(QStringLiteral("密 码："), Editpassword);
    form->addRow(QStringLiteral("密码确认："), EditPassword1);
    layout->addLayout(form);
    const auto buttons = addButtonRow(this, layout,
                                      {{QStringLiteral("BitBtn1"), QStringLiteral("确定")},
                                       {QStringLiteral("BitBtn2"), QStringLiteral("取消")}});
    BitBtn1 = buttons.at(0);
    BitBtn2 = buttons.at(1);
    QObject* enter = enterMovesFocus(this);
    for (QWidget* w : {static_cast<QWidget*>(EditCode), static_cast<QWidget*>(Editname),
                       static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(Editpassword),
                       static_cast<QWidget*>(EditPassword1)})
        w->installEventFilter(enter);
    // The confirmation box carries two filters: the shared one for the Enter key and the dialog
    // itself, which watches for the loss of focus.
    EditPassword1->installEventFilter(this);
    // textEdited fires for typing but not for setText, so filling in the placeholder below leaves
    // passwordTouched_ false. textChanged would mark the password as retyped at once, and the
    // asterisks would be saved as the new password.
    connect(Editpassword, &QLineEdit::textEdited, this, [this] { passwordTouched_ = true; });
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmUseradd::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmUseradd::BitBtn2Click);

    if (originalCode_.isEmpty()) {
        EditCode->setFocus();
    } else if (const auto u = UserAdmin(db_).user(originalCode_)) {
        EditCode->setText(u->code);
        Editname->setText(u->name);
        ComboBox1->setEditText(u->duty);
        Editpassword->setText(kPlaceholder);
        // A super user's duty cannot be changed here, nor can the code of the "Admin" user, whose
        // code UserAdmin::save keeps in any case.
        ComboBox1->setEnabled(u->duty != UserAdmin::superDuty());
        EditCode->setEnabled(!UserAdmin::isAdminCode(u->code));
    }
}

bool TFrmUseradd::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed and then passed on, so the box still handles its own loss of
    // focus.
    if (watched == EditPassword1 && event->type() == QEvent::FocusOut) EditPassword1Exit();
    return QDialog::eventFilter(watched, event);
}

// Gives early notice of a mismatch without holding the focus; save repeats the check. Only the
// fields passwordsAgree reads are filled in. For an existing user with an untouched password box,
// the confirmation is compared with the stored password, not with the "********" on display.
void TFrmUseradd::EditPassword1Exit() {
    UserAdmin::Input in;
    in.password = Editpassword->text();
    in.confirm = EditPassword1->text();
    in.keepPassword = !originalCode_.isEmpty() && !passwordTouched_;
    if (!UserAdmin(db_).passwordsAgree(in, originalCode_)) ShowInfoMsg(QStringLiteral("用户密码不一致，请重新输入"));
}

void TFrmUseradd::BitBtn1Click() {
    UserAdmin::Input in{EditCode->text(), Editname->text(), ComboBox1->currentText(), Editpassword->text(),
                        EditPassword1->text(), !originalCode_.isEmpty() && !passwordTouched_};
    const UserAdmin::Result r = UserAdmin(db_).save(in, originalCode_);
    if (r.saved) {
        // Trimmed in the same way as save stores it, so that the list can locate the new row: "
        // 007 " is found as "007".
        SavedUserCode = trimBlanks(in.code);
        accept();
        return;
    }
    // After a refusal the dialog stays open with its input. Focus::None, from a declined question,
    // moves nothing.
    if (r.focus == UserAdmin::Focus::Code) EditCode->setFocus();
    if (r.focus == UserAdmin::Focus::Password) Editpassword->setFocus();
}

void TFrmUseradd::BitBtn2Click() {
    // An empty SavedUserCode is how the list window learns that nothing was added.
    SavedUserCode.clear();
    reject();
}

TFrmRightSet::TFrmRightSet(Database& database, QWidget* parent) : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const auto tool = [this, bar](const char* name, const QString& text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        return b;
    };
    ToolButton1 = tool("ToolButton1", QStringLiteral("新增(&A)"));
    ToolButton2 = tool("ToolButton2", QStringLiteral(" 修改(&M)"));
    ToolButton3 = tool("ToolButton3", QStringLiteral("删除(&D)"));
    ToolButton4 = tool("ToolButton4", QStringLiteral("授权(&R)"));
    ToolButton5 = tool("ToolButton5", QStringLiteral("退出(&E)"));
    bar->addStretch(1);
    layout->addLayout(bar);
    ADOQueryUser = new SqlDataSet(this);
    model_ = new DataSetModel(ADOQueryUser, this);
    model_->setReadOnly(true);
    model_->setColumns({{QStringLiteral("UseCode"), QStringLiteral("用户编码"), 120},
                        {QStringLiteral("UseName"), QStringLiteral("用户名称"), 160},
                        {QStringLiteral("Duty"), QStringLiteral("职务"), 120}});
    DBGrid1 = addReadOnlyGrid(this, QStringLiteral("DBGrid1"), model_);
    layout->addWidget(DBGrid1);
    resize(460, 360);

    // The handlers start their dialogs through these two functions, which run them modally by
    // default. A replacement must return only when the dialog is finished, because the dialog is a
    // local object and its SavedUserCode is read right afterwards.
    runUserDialog = [](TFrmUseradd& dlg) { dlg.exec(); };
    runRightsEditor = [](QDialog& dlg) { dlg.exec(); };
    connect(ToolButton1, &QToolButton::clicked, this, &TFrmRightSet::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TFrmRightSet::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TFrmRightSet::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TFrmRightSet::ToolButton4Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TFrmRightSet::close);
    // The dataset's current row and the grid's selection follow each other. The row comparison in
    // the second connection ends the loop: selecting row 3 sets the model to 3, which selects row
    // 3 again and stops there. Row -1, meaning no current row, is ignored.
    connect(model_, &DataSetModel::currentRowChanged, this, [this](int row) {
        if (row >= 0) DBGrid1->selectRow(row);
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (i.isValid() && i.row() != model_->currentRow()) model_->setCurrentRow(i.row());
            });
}

// The child objects are destroyed after this body has run. Detaching the model first keeps the
// grid from using a model or dataset that is already gone.
TFrmRightSet::~TFrmRightSet() { DBGrid1->setModel(nullptr); }

void TFrmRightSet::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("权限设置"));
    // The constructor only builds the controls; the list stays empty until this first load.
    reload();
}

// Opens the query afresh, so the current row starts at the first user and moves only when
// locateCode is given. The grid row is then selected explicitly, unless the list is empty.
void TFrmRightSet::reload(const QString& locateCode) {
    ADOQueryUser->open(db_, QStringLiteral("SELECT UseCode, UseName, Duty FROM SystemUser ORDER BY UseCode"));
    ADOQueryUser->first();
    if (!locateCode.isEmpty())
        ADOQueryUser->locate(QStringLiteral("UseCode"), locateCode, LocateOption::CaseInsensitive);
    if (ADOQueryUser->currentRow() >= 0) DBGrid1->selectRow(ADOQueryUser->currentRow());
}

// Returns an empty string when the list has no rows, which the change, delete and rights handlers
// take as nothing to do.
QString TFrmRightSet::currentCode() const {
    return ADOQueryUser->isEmpty() ? QString() : ADOQueryUser->value(QStringLiteral("UseCode")).toString();
}

void TFrmRightSet::ToolButton1Click() {
    TFrmUseradd dlg(db_, QString(), this);
    runUserDialog(dlg);
    if (dlg.SavedUserCode.isEmpty()) return;
    reload(dlg.SavedUserCode);
}

void TFrmRightSet::ToolButton2Click() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    TFrmUseradd dlg(db_, code, this);
    runUserDialog(dlg);
    // Runs after a cancel as well, and without a code to locate, so the selection returns to the
    // first user.
    reload();
}

void TFrmRightSet::ToolButton3Click() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (UserAdmin(db_).remove(code)) reload();
}

void TFrmRightSet::ToolButton4Click() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    // The user is read again by code, since the row may have changed or vanished since the list
    // was loaded.
    const auto u = UserAdmin(db_).user(code);
    if (!u) return;
    if (u->duty == UserAdmin::superDuty()) {
        ShowInfoMsg(QStringLiteral("超级用户已经具有了所有的权限!"));
        return;
    }
    TFrmRightSetEdit editor(db_, this);
    // The editor's constructor takes no user, so these fields must be set before it is run.
    editor.SelUseCode = u->code;
    editor.SelUseName = u->name;
    editor.SelDuty = u->duty;
    runRightsEditor(editor);
}

}  // namespace qv
