/*
 * Builds the account registration form, fills it from the first NtAcct row and writes it back on
 * saving. The hash edits_ ties column names to edits and carries the values both ways: InitForm
 * copies the loaded row into the edits, and BtSaveExitClick collects their texts for
 * SmsAccount::save. EditTel stays outside the hash because it mirrors EditFax. The constructor
 * must have filled edits_ before either method runs.
 */
#include "sms/sms_account_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "sms/sms_account.h"

namespace qv {

namespace {

// Adds a caption and its edit as one logical column, which takes two grid columns: col 0 uses grid
// columns 0 and 1, col 1 uses 2 and 3. A span of 3 stretches the edit over grid columns 1 to 3,
// the full width beside its caption. A maxLength of 0 keeps Qt's own limit. The grid already
// belongs to a group box, which becomes the parent and owner of both widgets.
QLineEdit* addEdit(QGridLayout* grid, int row, int col, const QString& caption, const QString& name, int maxLength,
                   int span = 1) {
    auto* label = new QLabel(caption);
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    label->setBuddy(edit);
    grid->addWidget(label, row, col * 2);
    grid->addWidget(edit, row, col * 2 + 1, 1, span);
    return edit;
}

}  // namespace

TFrmNtAcct::TFrmNtAcct(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmNtAcct"));
    setWindowTitle(QStringLiteral("帐户登记"));
    auto* outer = new QVBoxLayout(this);

    GroupBox1 = new QGroupBox(QStringLiteral("基本信息"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QGridLayout(GroupBox1);
    EditCorpName = addEdit(g1, 0, 0, QStringLiteral("单位名称:"), QStringLiteral("EditCorpName"), 50, 3);
    EditLinker = addEdit(g1, 1, 0, QStringLiteral("联系人:"), QStringLiteral("EditLinker"), 0);
    EditTel = addEdit(g1, 1, 1, QStringLiteral("电话:"), QStringLiteral("EditTel"), 0);
    EditFax = addEdit(g1, 2, 0, QStringLiteral("传真:"), QStringLiteral("EditFax"), 0);
    EditHandTel = addEdit(g1, 2, 1, QStringLiteral("手机:"), QStringLiteral("EditHandTel"), 0);
    EditAddr = addEdit(g1, 3, 0, QStringLiteral("地址:"), QStringLiteral("EditAddr"), 0, 3);
    EditPostCode = addEdit(g1, 4, 0, QStringLiteral("邮编:"), QStringLiteral("EditPostCode"), 0);
    EditEmail = addEdit(g1, 4, 1, QStringLiteral("Email:"), QStringLiteral("EditEmail"), 0);
    outer->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("帐户信息"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QGridLayout(GroupBox2);
    EditCorpCode = addEdit(g2, 0, 0, QStringLiteral("企业代号"), QStringLiteral("EditCorpCode"), 0);
    EditUserName = addEdit(g2, 0, 1, QStringLiteral("用户名:"), QStringLiteral("EditUserName"), 50);
    EditPassword = addEdit(g2, 1, 0, QStringLiteral("密码:"), QStringLiteral("EditPassword"), 50);
    maskAsPassword(EditPassword);
    EditExtendNo = addEdit(g2, 1, 1, QStringLiteral("扩展号:"), QStringLiteral("EditExtendNo"), 50);
    outer->addWidget(GroupBox2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtSaveExit = new QPushButton(QStringLiteral("保存退出(&S)"), this);
    BtSaveExit->setObjectName(QStringLiteral("BtSaveExit"));
    BtSaveExit->setToolTip(QStringLiteral("保存操作并退出"));
    BtCancelExit = new QPushButton(QStringLiteral("取消退出(&E)"), this);
    BtCancelExit->setObjectName(QStringLiteral("BtCancelExit"));
    BtCancelExit->setToolTip(QStringLiteral("取消操作并退出"));
    // Without this, Enter pressed in an edit could click one of the buttons and close the dialog.
    for (QPushButton* b : {BtSaveExit, BtCancelExit}) b->setAutoDefault(false);
    buttons->addWidget(BtSaveExit);
    buttons->addWidget(BtCancelExit);
    outer->addLayout(buttons);

    // The keys must match SmsAccount::columns(): save() writes empty text for a column it finds no
    // key for. A new column therefore needs an entry both there and here.
    edits_ = {{QStringLiteral("CorpName"), EditCorpName}, {QStringLiteral("Linker"), EditLinker},
              {QStringLiteral("Fax"), EditFax},           {QStringLiteral("Addr"), EditAddr},
              {QStringLiteral("PostCode"), EditPostCode}, {QStringLiteral("Email"), EditEmail},
              {QStringLiteral("HandTel"), EditHandTel},   {QStringLiteral("CorpCode"), EditCorpCode},
              {QStringLiteral("UserName"), EditUserName}, {QStringLiteral("Password"), EditPassword},
              {QStringLiteral("ExtendNo"), EditExtendNo}};
    for (QLineEdit* e : edits_) bindFormKeys(e);
    // Bound separately because the loop over edits_ does not reach it.
    bindFormKeys(EditTel);

    // Both edits show the one fax column.
    connect(EditTel, &QLineEdit::textEdited, EditFax, &QLineEdit::setText);
    // textEdited fires for typing but not for setText, so the two connections cannot call each
    // other in a loop.
    connect(EditFax, &QLineEdit::textEdited, EditTel, &QLineEdit::setText);
    connect(BtSaveExit, &QPushButton::clicked, this, &TFrmNtAcct::BtSaveExitClick);
    connect(BtCancelExit, &QPushButton::clicked, this, &TFrmNtAcct::BtCancelExitClick);
}

void TFrmNtAcct::InitForm() {
    TFrmBaseD::InitForm();
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(220, 232, 251));
    setPalette(p);
    setAutoFillBackground(true);
    try {
        const Row r = SmsAccount(db()).load();
        for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) it.value()->setText(r.value(it.key()).toString());
        // Filled by hand after the loop, since setText on EditFax does not trigger the mirroring
        // connection.
        EditTel->setText(EditFax->text());
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
    EditCorpName->setFocus();
}

// The dialog closes after a successful save. On a DbError it shows the message and stays open, so
// the typed texts are kept for another try.
void TFrmNtAcct::BtSaveExitClick() {
    Row values;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) values.insert(it.key(), it.value()->text());
    try {
        SmsAccount(db()).save(values);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return;
    }
    accept();
}

}  // namespace qv
