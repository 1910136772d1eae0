#include "shell/login_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shell/data_modules.h"
#include "shell/login.h"

namespace qv {

TFrmLogin::TFrmLogin(Database& database, QWidget* parent) : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    auto* banner = new QLabel(QStringLiteral("Quorvant仓库管理系统"), this);
    banner->setObjectName(QStringLiteral("Banner"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setMinimumHeight(48);
    banner->setStyleSheet(QStringLiteral("background-color: rgb(220,232,251); color: rgb(0,0,128); font-weight: bold;"));
    layout->addWidget(banner);

    auto* form = new QFormLayout;
    CmbId = new QComboBox(this);
    CmbId->setObjectName(QStringLiteral("CmbId"));
    CmbId->setEditable(false);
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
    connect(CmbId, &QComboBox::currentIndexChanged, this, &TFrmLogin::CmbIdChange);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmLogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmLogin::BitBtn2Click);
}

void TFrmLogin::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("用户登陆"));
}

void TFrmLogin::showEvent(QShowEvent* event) {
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

void TFrmLogin::CmbIdChange() {
    if (CmbId->currentIndex() < 0) return;
    const QString name = LoginCheck(db_).userName(CmbId->currentText());
    if (!name.isNull()) EditName->setText(name);
}

bool TFrmLogin::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (source == EditPassword) {
            BitBtn1->setFocus();
            return true;
        }
        if (source == CmbId || source == EditName) {
            focusNextPrevChild(true);
            return true;
        }
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmLogin::BitBtn1Click() {
    if (CmbId->currentIndex() < 0 || CmbId->currentText().isEmpty()) return;
    const QString code = LoginCheck(db_).login(CmbId->currentText(), EditPassword->text());
    if (code.isEmpty()) {
        EditPassword->setFocus();
        return;
    }
    result_ = code;
    accept();
}

void TFrmLogin::BitBtn2Click() {
    result_.clear();
    reject();
}

QString ShowLogin() {
    TFrmLogin dlg(db());
    dlg.exec();
    return dlg.loginResult();
}

}  // namespace qv
