/*
 * Builds the grid of labels and editors that the condition dialogs share, and puts the date range
 * above their own fields. The add functions append at the current end of the grid, so the order of
 * calls is the order on screen, and the date row comes first because the base constructor runs
 * before a derived one adds anything. The two free functions at the end find the date pickers by
 * object name, so the names given in the constructor must stay in step with them.
 */
#include "queries/conditions/date_cond_dialog.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "components/controls/wz_date_edit_widget.h"
#include "foundation/session.h"
#include "masterdata/picker_button_ui.h"
#include "queries/conditions/code_edit_widget.h"
#include "shell/query_base.h"

namespace qv {

QDateEdit* dateEdit(QWidget* parent, const char* name, const QDate& date) {
    auto* e = new TWZDateEdit(date, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

TFrmBaseFieldCond::TFrmBaseFieldCond(QWidget* parent) : TFrmBaseCond(parent) {
    fields_ = new QGridLayout(Panel1);
    fields_->setContentsMargins(10, 8, 10, 8);
    fields_->setHorizontalSpacing(6);
    fields_->setVerticalSpacing(4);
}

TFrmBaseDateCond::TFrmBaseDateCond(QWidget* parent) : TFrmBaseFieldCond(parent) {
    const QDate work = session().workDay();
    // On a business date of the 15th the range opens as the 1st to the 15th of that month.
    DateFrom = dateEdit(Panel1, "DateFrom", QDate(work.year(), work.month(), 1));
    DateTo = dateEdit(Panel1, "DateTo", work);
    // A row takes a single editor, so both pickers and the word between them are wrapped in one
    // widget. Its zero margins keep it in line with the editors of the other rows.
    auto* range = new QWidget(Panel1);
    auto* h = new QHBoxLayout(range);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(DateFrom, 1);
    h->addWidget(new QLabel(QStringLiteral("到"), range));
    h->addWidget(DateTo, 1);
    addRow(QStringLiteral("日期从："), range);
    setDateRange(DateFrom, DateTo);
}

// Overwrites the dates the constructor took from the session, so a derived constructor can call it
// at any point after the base is built.
void TFrmBaseDateCond::useComputerDate() {
    const QDate today = QDate::currentDate();
    DateFrom->setDate(QDate(today.year(), today.month(), 1));
    DateTo->setDate(today);
}

QDate TFrmBaseDateCond::from() const { return DateFrom->date(); }
QDate TFrmBaseDateCond::to() const { return DateTo->date(); }
QString TFrmBaseDateCond::dateCaption() const { return dateRangeCaption(from(), to()); }

QLabel* TFrmBaseFieldCond::addRow(const QString& label, QWidget* editor) {
    // A new QGridLayout already reports one row, so the first editor lands in row 1 and row 0
    // stays empty.
    const int row = fields_->rowCount();
    auto* l = new QLabel(label, Panel1);
    l->setBuddy(editor);
    fields_->addWidget(l, row, 0, Qt::AlignRight);
    fields_->addWidget(editor, row, 1);
    return l;
}

QLabel* TFrmBaseFieldCond::addPickerRow(const QString& label, TCodeEdit* edit, QToolButton* button) {
    return addRow(label, pickerBox(Panel1, edit, button));
}

// The button comes back unconnected; the caller has to connect its click.
std::pair<TCodeEdit*, QToolButton*> TFrmBaseFieldCond::addCodePickerRow(const QString& label, const char* editName,
                                                                        const char* buttonName) {
    TCodeEdit* edit = fieldCodeEdit(editName);
    QToolButton* button = pickerButton(Panel1, QString::fromLatin1(buttonName));
    addPickerRow(label, edit, button);
    return {edit, button};
}

void TFrmBaseFieldCond::addWideRow(QWidget* editor) { fields_->addWidget(editor, fields_->rowCount(), 1); }

QLineEdit* TFrmBaseFieldCond::fieldEdit(const char* name) {
    auto* e = new QLineEdit(Panel1);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

TCodeEdit* TFrmBaseFieldCond::fieldCodeEdit(const char* name) {
    auto* e = new TCodeEdit(Panel1);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QDate conditionDateFrom(const QWidget* dialog) {
    // The search is recursive, so it finds the picker although it sits inside the range widget,
    // and QDateTimeEdit, the base of QDateEdit, matches either class.
    const auto* e = dialog ? dialog->findChild<QDateTimeEdit*>(QStringLiteral("DateFrom")) : nullptr;
    return e ? e->date() : QDate();
}

QDate conditionDateTo(const QWidget* dialog) {
    const auto* e = dialog ? dialog->findChild<QDateTimeEdit*>(QStringLiteral("DateTo")) : nullptr;
    return e ? e->date() : QDate();
}

}  // namespace qv
