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

namespace qv {

namespace {
// A number box whose lowest value shows empty: "not given".
QSpinBox* numberBox(QWidget* parent, const char* name, int low, int high) {
    auto* b = new QSpinBox(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setRange(low - 1, high);
    b->setSpecialValueText(QStringLiteral(" "));
    b->setGroupSeparatorShown(false);
    return b;
}
std::optional<int> given(const QSpinBox* b) {
    if (b->value() == b->minimum()) return std::nullopt;
    return b->value();
}
}  // namespace

TQryMonthView::TQryMonthView(MonthTable table, QWidget* parent) : TMDIBaseQuery(parent), kind_(monthViewKind(table)) {
    setObjectName(kind_.module);
    BtFind->hide();
    LbCaption->hide();
    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* h = new QHBoxLayout(GroupBox1);
    EditYear = numberBox(GroupBox1, "EditYear", 1900, 3000);
    EditMonth = numberBox(GroupBox1, "EditMonth", 1, 12);
    BitBtn1 = new QPushButton(QStringLiteral("查询"), GroupBox1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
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

std::optional<int> TQryMonthView::year() const { return given(EditYear); }
std::optional<int> TQryMonthView::month() const { return given(EditMonth); }

void TQryMonthView::InitForm() {
    TMDIBaseQuery::InitForm();
    const QDate work = session().workDay();
    EditYear->setValue(work.year());
    EditMonth->setValue(work.month());
    CondCaption = monthCaption(year(), month());
    SelectText = kind_.statement.select;
    OrderText = kind_.statement.order;
    runStatement();
    EditYear->setFocus();
}

bool TQryMonthView::BtFindClick() {
    if (!TMDIBaseQuery::BtFindClick()) return false;
    Where = monthCondition(year(), month());
    CondCaption = monthCaption(year(), month());
    return runStatement();
}

QList<FooterCell> TQryMonthView::footerCells() const {
    if (!kind_.footers) return TMDIBaseQuery::footerCells();
    QList<FooterCell> cells;
    for (const GridColumn& c : Columns)
        cells << (kind_.unsummed.contains(c.field) ? FooterCell{} : FooterCell{FooterKind::Sum, c.field, {}});
    return cells;
}

bool TQryMonthView::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (source == EditYear || source == EditMonth)) {
        focusNextChild();
        return true;
    }
    return TMDIBaseQuery::FormKeyDown(source, event);
}

}  // namespace qv
