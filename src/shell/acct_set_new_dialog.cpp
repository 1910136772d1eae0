/*
 * Collects the code, name, company details and start date of a new account set and hands them to
 * AccountSets::create. Enter walks through the fields, and the OK button gathers them into one
 * NewAcctSet. The outcome of the creation decides whether the dialog closes or stays open with the
 * entries kept.
 */
#include "shell/acct_set_new_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "components/controls/wz_date_edit_widget.h"
#include "shell/ok_cancel_row_ui.h"

namespace qv {

// The AccountSets object is held by reference and must outlive the dialog; the two paths are
// copied.
TFrmNewAccount::TFrmNewAccount(AccountSets& sets, const QString& root, const QString& templateFile, QWidget* parent)
    : TFrmBaseD(parent), sets_(sets), root_(root), template_(templateFile) {
    auto* layout = new QVBoxLayout(this);
    auto edit = [this](const char* name, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        e->setMinimumWidth(260);
        bindFormKeys(e);
        return e;
    };

    auto* setBox = new QGroupBox(QStringLiteral("新建帐套"), this);
    auto* setForm = new QFormLayout(setBox);
    EditCode = edit("EditCode", 30);
    EditAccount = edit("EditAccount", 60);
    setForm->addRow(QStringLiteral("帐套编码:"), EditCode);
    setForm->addRow(QStringLiteral("帐套名称:"), EditAccount);
    layout->addWidget(setBox);

    auto* parBox = new QGroupBox(QStringLiteral("帐套参数"), this);
    auto* parForm = new QFormLayout(parBox);
    EditCorp = edit("EditCorp", 100);
    // This is real text, not a placeholder: left unedited, it is passed on as the company name.
    EditCorp->setText(QStringLiteral("XX商贸有限公司"));
    EditTel = edit("EditTel", 50);
    EditAddr = edit("EditAddr", 100);
    DTPDate = new TWZDateEdit(this);
    DTPDate->setObjectName(QStringLiteral("DTPDate"));
    bindFormKeys(DTPDate);
    parForm->addRow(QStringLiteral("公司名称:"), EditCorp);
    parForm->addRow(QStringLiteral("公司电话:"), EditTel);
    parForm->addRow(QStringLiteral("公司地址:"), EditAddr);
    parForm->addRow(QStringLiteral("建帐日期:"), DTPDate);
    layout->addWidget(parBox);

    std::tie(BitBtn1, BitBtn2) = addOkCancelRow(layout, this);
    // The layout fixes the dialog at its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmNewAccount::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmNewAccount::reject);
}

void TFrmNewAccount::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("新建帐套"));
    DTPDate->setDate(QDate::currentDate());
    EditCode->setFocus();
}

bool TFrmNewAccount::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // Enter in a field moves the focus on as Tab does and counts as handled; only Enter from the
    // dialog itself goes on to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && source != this) {
        focusNextPrevChild(true);
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmNewAccount::BitBtn1Click() {
    // Typing in the date field must be settled before its date is read below; a refusal leaves the
    // dialog open and creates nothing.
    if (!settleDateFields(this)) return;
    // The values are matched by position to the members of NewAcctSet. The first five are all
    // strings, so a changed order would still compile and put them in the wrong fields.
    const NewAcctSet input{EditCode->text(), EditAccount->text(), EditCorp->text(),
                           EditTel->text(),  EditAddr->text(),    DTPDate->date()};
    switch (sets_.create(input, template_, root_)) {
    case AccountSets::Outcome::Created:
        accept();
        break;
    case AccountSets::Outcome::Refused:
        EditCode->setFocus();
        break;
    // create has already shown the failure, so the dialog just stays open for another try.
    case AccountSets::Outcome::Failed:
        break;
    }
}

}  // namespace qv
