/*
 * Builds the user, name and password form and ties the name field to the user list. The list is
 * read from the database on first showing, not in the constructor, because userDatabase() is pure
 * virtual and cannot be called until the derived class is built. Derived dialogs read the choice
 * through chosenUser().
 */
#include "shell/user_password_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <tuple>

#include "shell/login.h"
#include "shell/ok_cancel_row_ui.h"

namespace qv {

TFrmUserPassword::TFrmUserPassword(QWidget* parent) : TFrmBaseD(parent) {
    mainLayout_ = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    CmbId = new QComboBox(this);
    CmbId->setObjectName(QStringLiteral("CmbId"));
    CmbId->setEditable(false);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setReadOnly(true);
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    maskAsPassword(EditPassword);
    form->addRow(QStringLiteral("用户编码："), CmbId);
    form->addRow(QStringLiteral("用户名称："), EditName);
    form->addRow(QStringLiteral("用户密码:"), EditPassword);
    mainLayout_->addLayout(form);

    std::tie(BitBtn1, BitBtn2) = addOkCancelRow(mainLayout_, this);
    // The dialog keeps to its layout's size hint, so the user cannot resize it and rows added to
    // mainLayout_ enlarge it.
    mainLayout_->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget* w : {static_cast<QWidget*>(CmbId), static_cast<QWidget*>(EditName),
                       static_cast<QWidget*>(EditPassword)})
        bindFormKeys(w);
    connect(CmbId, &QComboBox::currentIndexChanged, this, &TFrmUserPassword::CmbIdChange);
}

void TFrmUserPassword::showEvent(QShowEvent* event) {
    // Read before the base class handles the event, as that handling may change the state.
    const bool first = !isInitialised();
    TFrmBaseD::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore after minimising, and must
    // not reset the choice.
    if (!first || event->spontaneous()) return;
    {
        // No user is chosen until the user picks one.
        const QSignalBlocker quiet(CmbId);
        // Adding items to an empty combo box selects the first one. Unblocked, that would look up
        // and show a name nobody chose.
        CmbId->clear();
        CmbId->addItems(LoginCheck(userDatabase()).userCodes());
        CmbId->setCurrentIndex(-1);
    }
    EditName->clear();
    CmbId->setFocus();
}

QString TFrmUserPassword::chosenUser() const {
    return CmbId->currentIndex() >= 0 ? CmbId->currentText() : QString();
}

void TFrmUserPassword::CmbIdChange() {
    if (CmbId->currentIndex() < 0) return;
    const QString name = LoginCheck(userDatabase()).userName(CmbId->currentText());
    // A null name leaves the field as it is; an empty name that is not null blanks it.
    if (!name.isNull()) EditName->setText(name);
}

}  // namespace qv
