/*
 * Shows one month table in a query window with a year box, a month box and a query button above
 * it. The constructor takes the table's description and builds the boxes; InitForm() then sets the
 * statement texts and runs them without a condition. Each later find only replaces condition and
 * caption and runs the same texts again, so InitForm() has to come first.
 */
#include "queries/statistics/month_views_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "foundation/session.h"
#include "queries/statistics/number_box_ui.h"

namespace qv {

TQryMonthView::TQryMonthView(MonthTable table, QWidget* parent) : TMDIBaseQuery(parent), kind_(monthViewKind(table)) {
    setObjectName(kind_.module);
    MoneyFields = kind_.money;
    // The button in the group box below takes over the find, and it calls the same BtFindClick().
    hideToolButton(BtFind);
    LbCaption->hide();
    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* h = new QHBoxLayout(GroupBox1);
    EditYear = optionalNumberBox(GroupBox1, "EditYear", 1900, 3000);
    EditMonth = optionalNumberBox(GroupBox1, "EditMonth", 1, 12);
    BitBtn1 = new QPushButton(QStringLiteral("查询"), GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Keeps Enter in a dialog from pressing this button by itself; in the two boxes Enter moves
    // the focus instead.
    BitBtn1->setAutoDefault(false);
    h->addWidget(new QLabel(QStringLiteral("年份:"), GroupBox1));
    h->addWidget(EditYear);
    h->addWidget(new QLabel(QStringLiteral("月份:"), GroupBox1));
    h->addWidget(EditMonth);
    h->addWidget(BitBtn1);
    h->addStretch(1);
    Panel1->layout()->addWidget(GroupBox1);
    bindFormKeys(EditYear);
    bindFormKeys(EditMonth);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BtFindClick(); });
}

std::optional<int> TQryMonthView::year() const { return optionalNumber(EditYear); }
std::optional<int> TQryMonthView::month() const { return optionalNumber(EditMonth); }

void TQryMonthView::InitForm() {
    TMDIBaseQuery::InitForm();
    const QDate work = session().workDay();
    // The boxes are filled before monthCaption() reads them back through year() and month(). Where
    // is not set here, so the boxes' values do not limit the first run.
    EditYear->setValue(work.year());
    EditMonth->setValue(work.month());
    CondCaption = monthCaption(year(), month());
    SelectText = kind_.statement.select;
    OrderText = kind_.statement.order;
    runStatement();
    EditYear->setFocus();
}

bool TQryMonthView::BtFindClick() {
    // When the base class refuses the find, condition, caption and rows stay as they were.
    if (!TMDIBaseQuery::BtFindClick()) return false;
    // Builds the condition afresh, so emptying a box drops its clause from the previous find; with
    // both empty, every row is listed again.
    Where = monthCondition(year(), month());
    CondCaption = monthCaption(year(), month());
    return runStatement();
}

QList<FooterCell> TQryMonthView::footerCells() const {
    if (!kind_.footers) return TMDIBaseQuery::footerCells();
    QList<FooterCell> cells;
    // Gives one cell per column in the order of Columns; an unsummed column gets an empty cell so
    // that the sums after it stay under their own columns. The name comparison is case-sensitive:
    // "Years" is left blank, while "years" would be summed.
    for (const GridColumn& c : Columns)
        cells << (kind_.unsummed.contains(c.field) ? FooterCell{} : FooterCell{FooterKind::Sum, c.field, {}});
    return cells;
}

bool TQryMonthView::FormKeyDown(QWidget* source, QKeyEvent* event) {
    // Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter. Returning true
    // marks the key as handled, so the base class does not see it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (source == EditYear || source == EditMonth)) {
        focusNextChild();
        return true;
    }
    return TMDIBaseQuery::FormKeyDown(source, event);
}

}  // namespace qv
