/*
 * Asks for the business date and keeps the session in step with the date field. The confirm button
 * checks the date through BusinessDate::confirm and closes only when it is accepted. Every close
 * then runs through done, which stores the shown date once more. Both paths call settleDateFields
 * first, so an unfinished entry is never taken.
 */
#include "admin/business_date_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/business_date.h"
#include "components/controls/wz_date_edit_widget.h"
#include "foundation/data_modules.h"

namespace qv {

TFrmSysDate::TFrmSysDate(Database& database, QWidget* parent) : TFrmBaseD(parent), db_(database) {
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("请确认业务日期："), this);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    DTPDate = new TWZDateEdit(this);
    DTPDate->setObjectName(QStringLiteral("DTPDate"));
    DTPDate->setMinimumWidth(140);
    BitBtn1 = new QPushButton(QStringLiteral("确认"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Lets Enter press the button once FormKeyDown has moved the focus to it from the date field.
    BitBtn1->setAutoDefault(true);
    row->addWidget(DTPDate);
    row->addWidget(BitBtn1);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    bindFormKeys(DTPDate);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSysDate::BitBtn1Click);
}

void TFrmSysDate::InitForm() {
    TFrmBaseD::InitForm();
    setWindowTitle(QStringLiteral("业务日期"));
    DTPDate->setDate(QDate::currentDate());
    DTPDate->setFocus();
}

bool TFrmSysDate::FormKeyDown(QWidget* source, QKeyEvent* event) {
    switch (event->key()) {
    // Returning here keeps Escape from the base class's key handling.
    case Qt::Key_Escape:
        // No cancel: the date must be taken.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (source == DTPDate) {
            BitBtn1->setFocus();
            return true;
        }
        return false;
    default:
        return TFrmBaseD::FormKeyDown(source, event);
    }
}

void TFrmSysDate::BitBtn1Click() {
    if (!settleDateFields(this)) return;
    if (BusinessDate::confirm(db_, DTPDate->date())) accept();
}

// accept and reject both end in this virtual method, so the close box is covered as well.
// Returning before the base call leaves the dialog open.
void TFrmSysDate::done(int result) {
    // However it closes, the date taken is the one the field shows: a date
    // half typed keeps the dialog open, named, until it is finished.
    if (!settleDateFields(this)) return;
    BusinessDate::take(DTPDate->date());
    TFrmBaseD::done(result);
}

void ShowSysDate() {
    TFrmSysDate dlg(db());
    dlg.exec();
}

}  // namespace qv
