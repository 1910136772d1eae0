/*
 * Gives query condition dialogs their common frame: a heading, a panel for the subclass's editors
 * and the confirm and cancel buttons. A confirm settles the date fields, checks the date range and
 * lets makeCondition build the condition, in that order, and a refusal at any step keeps the
 * dialog open. ask runs the dialog and returns the stored condition.
 */
#include "shell/base_cond_dialog.h"

#include <QDateTimeEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/controls/wz_date_edit_widget.h"

namespace qv {

TFrmBaseCond::TFrmBaseCond(QWidget* parent) : TFrmBaseD(parent) {
    setWindowTitle(QStringLiteral("查询条件"));
    resize(384, 279);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("请输入查询条件(空格为所有):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setBold(true);
    f.setPixelSize(13);
    Label1->setFont(f);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(lp);
    layout->addWidget(Label1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    layout->addWidget(Panel1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtConfirm = new QPushButton(QStringLiteral("确定"), this);
    BtConfirm->setObjectName(QStringLiteral("BtConfirm"));
    BtConfirm->setDefault(true);
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->setAutoDefault(false);
    buttons->addWidget(BtConfirm);
    buttons->addWidget(BtCancel);
    layout->addLayout(buttons);

    connect(BtConfirm, &QPushButton::clicked, this, &TFrmBaseCond::BtConfirmClick);
    connect(BtCancel, &QPushButton::clicked, this, &TFrmBaseCond::BtCancelClick);
}

void TFrmBaseCond::InitForm() {
    TFrmBaseD::InitForm();
    const QColor background(255, 242, 222);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    setPalette(p);
    Panel1->setAutoFillBackground(true);
    // The panel gets the same palette, so it shows the dialog's background colour.
    Panel1->setPalette(p);
}

// A cancel returns nothing but leaves cond_ alone, so condition() still gives the last confirmed
// one.
std::optional<Condition> TFrmBaseCond::ask() {
    if (exec() != QDialog::Accepted) return std::nullopt;
    return cond_;
}

void TFrmBaseCond::setDateRange(QDateTimeEdit* from, QDateTimeEdit* to) {
    rangeFrom_ = from;
    rangeTo_ = to;
}

void TFrmBaseCond::BtConfirmClick() {
    // A click may reach the confirm before the date field it took the focus
    // from has told of a date half typed, and Enter in another editor after.
    if (!settleDateFields(this) || !acceptDateRange(rangeFrom_, rangeTo_)) return;
    // Built in a local, so a refusal by makeCondition leaves the stored condition untouched even
    // if it was partly filled.
    Condition c;
    if (!makeCondition(c)) return;
    cond_ = c;
    accept();
}

void TFrmBaseCond::BtCancelClick() { reject(); }

bool TFrmBaseCond::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // The base class has the first say; a key it handles goes no further.
    if (TFrmBaseD::FormKeyDown(source, event)) return true;
    // Enter on the dialog itself moves on like Tab; in an editor it reaches
    // the default button "确定".
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && source == this &&
        focusWidget() == this) {
        focusNextPrevChild(true);
        return true;
    }
    return false;
}

bool acceptDateRange(QDateTimeEdit* from, QDateTimeEdit* to) {
    if (!settleDateFields({from, to})) return false;
    // A missing end means there is no range to check. A start of 10 May with an end of 1 May
    // fails, and the focus returns to the start date.
    if (!from || !to || checkDateRange(from->date(), to->date())) return true;
    from->setFocus(Qt::OtherFocusReason);
    return false;
}

}  // namespace qv
