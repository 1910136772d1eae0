/*
 * Builds a condition row on the query window itself and manages the rows that such a window writes
 * into TmpGetDlt. The row is laid out as dates, added fields, the two buttons, added widgets and a
 * stretch, and fieldsEnd_ marks where the next field goes. A window using the working table fills
 * it under fillOwner() and then calls showOwnRows(); closing it deletes those rows.
 */
#include "queries/query_box_window.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "foundation/session.h"
#include "funds/account_journal.h"
#include "queries/cond_box_ui.h"
#include "queries/conditions/date_cond_dialog.h"

namespace qv {

TQryBoxWindow::TQryBoxWindow(QWidget* parent, const QString& fromLabel) : TQryCondWindow(parent) {
    // The object's address keeps the owner names of windows open at the same time apart.
    owner_ = QStringLiteral("fill-%1").arg(reinterpret_cast<quintptr>(this));
    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DateFrom = dateEdit(GroupBox1, "DateFrom");
    DateTo = dateEdit(GroupBox1, "DateTo");
    BtClear = boxButton(GroupBox1, "BtClear", QStringLiteral("清理数据"));
    BitBtn1 = boxButton(GroupBox1, "BitBtn1", QStringLiteral("查询确定"));
    row_ = new QHBoxLayout(GroupBox1);
    row_->addWidget(new QLabel(fromLabel, GroupBox1));
    row_->addWidget(DateFrom);
    row_->addWidget(new QLabel(QStringLiteral("到"), GroupBox1));
    row_->addWidget(DateTo);
    // The two labels and two dates make this 4. A labelled field then takes places 4 and 5 and
    // moves it to 6, still in front of BtClear.
    fieldsEnd_ = row_->count();
    row_->addWidget(BtClear);
    row_->addWidget(BitBtn1);
    row_->addStretch(1);
    if (auto* main = qobject_cast<QVBoxLayout*>(layout())) main->insertWidget(1, GroupBox1);
    hideToolButton(BtFind);
    setDateRange(DateFrom, DateTo);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BtFindClick(); });
    connect(BtClear, &QPushButton::clicked, this, [this] { BtClearDataClick(); });
}

void TQryBoxWindow::addBoxField(const QString& label, QWidget* field) {
    if (!label.isEmpty()) row_->insertWidget(fieldsEnd_++, new QLabel(label, GroupBox1));
    row_->insertWidget(fieldsEnd_++, field);
}

// The last item is the stretch, so inserting at count - 1 puts the widget after the buttons but
// keeps it on the left.
void TQryBoxWindow::addBoxTail(QWidget* widget) { row_->insertWidget(row_->count() - 1, widget); }

void TQryBoxWindow::InitForm() {
    TQryCondWindow::InitForm();
    // The window shows wide enough for its condition row: a row squeezed
    // into it would cut its dates short. In the main window the frame
    // around it grows alike.
    const int missing = minimumSizeHint().width() - width();
    if (missing <= 0) return;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->resize(frame->width() + missing, frame->height());
    else
        resize(width() + missing, height());
}

void TQryBoxWindow::resetDatesToMonth() { showBusinessMonth(DateFrom, DateTo); }

void TQryBoxWindow::resetDatesToYear() {
    const QDate day = session().workDay();
    DateFrom->setDate(QDate(day.year(), 1, 1));
    DateTo->setDate(day);
}

// showCondition() ends in runOwn(), so calling this from a runOwn() override would make it call
// itself again. OwnStatement stays as it was.
bool TQryBoxWindow::showOwnRows(const QString& dateCaption, const QString& condCaption) {
    usesWorkTable_ = true;
    QueryStatement own;
    own.select = QStringLiteral("SELECT Dates, OriginalNo, Brief, GetSum, PaySum, Balance, FundBillNo FROM TmpGetDlt");
    own.order = QStringLiteral(" ORDER BY rowid");
    Condition mine;
    mine.addClause(QStringLiteral("Owner = %1").arg(mine.bind(owner_)));
    return showCondition(own, mine, dateCaption, condCaption);
}

void TQryBoxWindow::clearOwnRows() {
    guardedAction([&] { clearAccountJournal(db(), owner_); });
}

bool TQryBoxWindow::FormClose() {
    // An address can be used again once this window is gone, so rows left behind could turn up
    // under a later window's owner name.
    if (usesWorkTable_) clearOwnRows();
    return TQryCondWindow::FormClose();
}

}  // namespace qv
