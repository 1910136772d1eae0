/*
 * Base window for statements of a period: the user sets two dates, a derived class computes the
 * lines, and the grid shows them from TmpMonstat. InitForm() and the query button both end in
 * build(), which calls buildLines() and then reads the table back through runStatement(). The
 * drill-down, by button or double click, goes to the derived class's BtLookClick().
 */
#include "queries/statistics/statement_window.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "queries/conditions/date_cond_dialog.h"
#include "components/controls/please_wait_window.h"

namespace qv {

TQryStatementWindow::TQryStatementWindow(const QString& lookText, QWidget* parent) : TQryCondWindow(parent) {
    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    QFont bold = GroupBox1->font();
    bold.setBold(true);
    GroupBox1->setFont(bold);
    auto* h = new QHBoxLayout(GroupBox1);
    DateFrom = dateEdit(GroupBox1, "DateFrom");
    DateTo = dateEdit(GroupBox1, "DateTo");
    h->addWidget(new QLabel(QStringLiteral("日期从："), GroupBox1));
    h->addWidget(DateFrom);
    h->addWidget(new QLabel(QStringLiteral("到"), GroupBox1));
    h->addWidget(DateTo);
    BitBtn1 = new QPushButton(QStringLiteral("查询"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);
    LbCaption->hide();
    Panel1->layout()->addWidget(GroupBox1);
    Panel1->layout()->addWidget(BitBtn1);
    if (auto* box = qobject_cast<QBoxLayout*>(Panel1->layout())) box->addStretch(1);

    hideToolButton(BtFind);
    setDateRange(DateFrom, DateTo);
    BtLook = addToolButton("BtLook", lookText, QStringLiteral("双击查看明细帐"));
    DBGridEh1->view()->setToolTip(QStringLiteral("双击查看明细帐"));
    bindFormKeys(DateFrom);
    bindFormKeys(DateTo);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BtFindClick(); });
    connect(BtLook, &QToolButton::clicked, this, [this] { BtLookClick(); });
    connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] { BtLookClick(); });
}

QDate TQryStatementWindow::from() const { return DateFrom->date(); }
QDate TQryStatementWindow::to() const { return DateTo->date(); }

void TQryStatementWindow::InitForm() {
    TQryCondWindow::InitForm();
    const QDate work = session().workDay();
    // On the business date 2024-03-15 the range is 2024-03-01 to 2024-03-15.
    DateFrom->setDate(QDate(work.year(), work.month(), 1));
    DateTo->setDate(work);
    build(false);
}

bool TQryStatementWindow::BtFindClick() {
    // A false here ends the query before build(), so TmpMonstat and the grid keep their lines.
    if (!TMDIBaseQuery::BtFindClick()) return false;
    return build(true);
}

// Clicks and keys are not lost: they stay queued until the normal event loop runs again, so the
// user can't start a second build in the middle of this one.
void TQryStatementWindow::keepPainting() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

bool TQryStatementWindow::build(bool asked) {
    PleaseWait wait;
    const QDate f = from(), t = to();
    DateCaption = dateRangeCaption(f, t);
    try {
        // The returned list is not used here: the grid reads TmpMonstat, so an override must have
        // written its lines there. Only DbError is caught; wait is released on every way out, as
        // it is a local object.
        buildLines(f, t, asked);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
    // The dates have already gone into the lines, and the select brings its own ORDER BY. The
    // order and conditions are therefore emptied, or they would be applied to a table that holds
    // only captions and amounts.
    SelectText = statementLinesSelect();
    OrderText.clear();
    FixedWhere.clear();
    Where = Condition{};
    return runStatement();
}

QString TQryStatementWindow::currentItem() const { return currentValue(QStringLiteral("ItemName")).toString(); }

}  // namespace qv
