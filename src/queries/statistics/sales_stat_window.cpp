/*
 * Two sales statistics windows that run ready-made statements in a grid and open a chart dialog
 * over their rows. TQrySalesStat serves both the daily and the monthly totals: its constructor
 * flag picks the statement, the period columns and the chart's label column, and showStat()
 * supplies the condition. TFrmMonGsSale takes no condition and reads its rows in InitForm(); its
 * chart runs a second statement for the current goods into ADOQuery1. Both windows lend a data set
 * to a modal chart by pointer, so it has to stay open until exec() returns.
 */
#include "queries/statistics/sales_stat_window.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QToolButton>

#include "foundation/data_modules.h"
#include "foundation/failure_box.h"
#include "queries/statistics/sales_stat.h"
#include "queries/statistics/stat_chart_dialog.h"

namespace qv {

namespace {

// Sum footers on every column but those named (compared exactly).
QList<FooterCell> sumsBut(const QList<GridColumn>& columns, const QStringList& plain) {
    QList<FooterCell> cells;
    for (const GridColumn& c : columns)
        cells << (plain.contains(c.field) ? FooterCell{} : FooterCell{FooterKind::Sum, c.field, {}});
    // The footer caption takes the first cell only when that column isn't summed. With cYear,
    // cMonth, cDay and Sums, the caption stands under cYear, the next two stay empty and Sums gets
    // its total.
    if (!cells.isEmpty() && cells.first().kind == FooterKind::None) {
        cells.first().kind = FooterKind::Text;
        cells.first().text = footerSumCaption();
    }
    return cells;
}

}  // namespace

TQrySalesStat::TQrySalesStat(bool daily, QWidget* parent) : TQryCondWindow(parent), daily_(daily) {
    setObjectName(daily ? QStringLiteral("FrmMonsaleStat") : QStringLiteral("FrmYearsaleStat"));
    // sumsBut() compares these names with regard to case, so they must be spelled as the columns
    // are: "cYear" in place of "cyear" would put a sum under the years.
    periods_ = daily ? QStringList{QStringLiteral("cYear"), QStringLiteral("cMonth"), QStringLiteral("cDay")}
                     : QStringList{QStringLiteral("cyear"), QStringLiteral("cmonth")};
    label_ = daily ? QStringLiteral("cDay") : QStringLiteral("cMonth");
    OwnStatement = daily ? dailySalesStatement() : monthlySalesStatement();
    hideToolButton(BtFind);
    BtChart = addToolButton("BtChart", QStringLiteral(" 图形(&C)"), QString());
    addCostGainRateField(ADOQueryBill);
    MoneyFields = salesStatMoneyFields();
    // The margin is worked out from these, shown or not.
    KeptFields << QStringLiteral("GainSum") << QStringLiteral("CostSum");
    connect(BtChart, &QToolButton::clicked, this, [this] { BtChartClick(); });
}

QList<FooterCell> TQrySalesStat::footerCells() const { return sumsBut(Columns, periods_); }

bool TQrySalesStat::showStat(const Condition& cond) {
    return showCondition(OwnStatement, cond, cond.caption, cond.caption);
}

bool TQrySalesStat::BtChartClick() {
    TFrmGoodsStatChart chart(this);
    chart.Data = &ADOQueryBill;
    // The monthly label "cMonth" still finds the column "cmonth", because the chart looks its
    // columns up without regard to case.
    chart.LabelField = label_;
    chart.setItems(QStringLiteral("Sums"), QStringLiteral("NetSum"), QStringLiteral("GainSum"));
    // The dialog's constructor has already entered two items for quantity and amount. The three
    // put in their place must follow the order of setItems(), since the choice is passed on as an
    // index: entry 1 charts NetSum.
    chart.CmbItem->clear();
    chart.CmbItem->addItems({QStringLiteral("销售金额"), QStringLiteral("净销售金额"), QStringLiteral("毛利金额")});
    chart.exec();
    return true;
}

TFrmMonGsSale::TFrmMonGsSale(QWidget* parent) : TQryCondWindow(parent) {
    setObjectName(QStringLiteral("FrmMonGsSale"));
    OwnStatement = monthGoodsSalesStatement();
    MoneyFields = monthGoodsMoneyFields();
    hideToolButton(BtFind);
    LbCaption->hide();
    BtChart = addToolButton("BtChart", QStringLiteral(" 图形(&C)"), QString());
    ADOQuery1.setReadOnly(true);
    connect(BtChart, &QToolButton::clicked, this, [this] { BtChartClick(); });
}

QList<FooterCell> TFrmMonGsSale::footerCells() const {
    return sumsBut(Columns, {QStringLiteral("GoodsId"), QStringLiteral("GoodsName"), QStringLiteral("Model"),
                             QStringLiteral("Standard"), QStringLiteral("Unit")});
}

void TFrmMonGsSale::InitForm() {
    TQryCondWindow::InitForm();
    showCondition(OwnStatement, Condition{}, QString(), QString());
}

bool TFrmMonGsSale::BtChartClick() {
    // An empty list charts an empty goods code: an empty chart.
    const QString goods = currentValue(QStringLiteral("GoodsId")).toString();
    Condition cond;
    // The call fills cond, so it must come before cond's where clause and parameters are read
    // below.
    const QueryStatement s = goodsMonthChartStatement(cond, goods, QDate::currentDate().year());
    if (!guardedAction([&] {
            ADOQuery1.openStatement(db(), s.select, cond.whereClause(), s.order, cond.params);
            ADOQuery1.readAll();
        }))
        return false;
    TFrmGoodsStatChart chart(this);
    chart.Data = &ADOQuery1;
    chart.LabelField = QStringLiteral("cMonth");
    // These two columns match the order of the dialog's own entries, quantity then amount, so
    // CmbItem is left as it is.
    chart.setItems(QStringLiteral("OutQty"), QStringLiteral("OutSum"));
    chart.exec();
    return true;
}

}  // namespace qv
