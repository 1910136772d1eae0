#include "shell/acct_set_verify_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shell/login.h"

namespace qv {

TFrmAcctLogin::TFrmAcctLogin(const QString& acctDataPath, QWidget* parent) : TFrmBaseD(parent) {
    db_.open(QDir(acctDataPath).filePath(QStringLiteral("ZevodAvuzod.mdb")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CmbId = new QComboBox(this);
    CmbId->setObjectName(QStringLiteral("CmbId"));
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setReadOnly(true);
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户编码："), CmbId);
    form->addRow(QStringLiteral("用户名称："), EditName);
    form->addRow(QStringLiteral("用户密码:"), EditPassword);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget* w : {static_cast<QWidget*>(CmbId), static_cast<QWidget*>(EditName),
                       static_cast<QWidget*>(EditPassword)})
        bindFormKeys(w);
    connect(CmbId, &QComboBox::currentIndexChanged, this, &TFrmAcctLogin::CmbIdChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAcctLogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmAcctLogin::reject);
}

void TFrmAcctLogin::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("用户验证"));
}

void TFrmAcctLogin::showEvent(QShowEvent* event) {
    const bool first = !isInitialised();
    TFrmBaseD::showEvent(event);
    if (!first || event->spontaneous()) return;
    {
        // No user is chosen until the user picks one.
        const QSignalBlocker quiet(CmbId);
        CmbId->clear();
        CmbId->addItems(LoginCheck(db_).userCodes());
        CmbId->setCurrentIndex(-1);
    }
    EditName->clear();
    CmbId->setFocus();
}

void TFrmAcctLogin::CmbIdChange() {
    if (CmbId->currentIndex() < 0) return;
    const QString name = LoginCheck(db_).userName(CmbId->currentText());
    if (!name.isNull()) EditName->setText(name);
}

bool TFrmAcctLogin::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && source != this) {
        focusNextPrevChild(true);
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmAcctLogin::BitBtn1Click() {
    verified_ = false;
    if (CmbId->currentIndex() >= 0 && !CmbId->currentText().isEmpty())
        verified_ = LoginCheck(db_).verifySuperUser(CmbId->currentText(), EditPassword->text());
    accept();
}

void TFrmAcctLogin::done(int result) {
    // The set's file must be free before it can be deleted.
    db_.close();
    TFrmBaseD::done(result);
}

}  // namespace qv
