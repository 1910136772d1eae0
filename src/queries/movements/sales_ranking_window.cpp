/*
 * Runs the sales rankings as condition windows. Showing the window and asking again both end in
 * buildRanking, which reads the totals, closes the old result and runs the ranking statement built
 * from those totals. The chart button then draws from that same open query, so it charts what the
 * grid holds. The derived windows differ in ranking kind and button text.
 */
#include "queries/movements/sales_ranking_window.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "queries/statistics/stat_chart_dialog.h"

namespace qv {

TQrySalesRanking::TQrySalesRanking(RankingBy by, const QString& chartText, QWidget* parent)
    : TQryCondWindow(parent), by_(by) {
    setObjectName(rankingKind(by).module);
    ConditionDialogClass = QStringLiteral("TFrmOutCondDlt");
    FooterSumFields << QStringLiteral("GainSum") << QStringLiteral("CostSum");
    BtChart = addToolButton("BtChart", chartText, QString());
    connect(BtChart, &QToolButton::clicked, this, [this] { BtChartClick(); });
}

void TQrySalesRanking::InitForm() {
    TQryCondWindow::InitForm();
    buildRanking();
    LbCaption->setText(DateCaption);
}

bool TQrySalesRanking::buildRanking() {
    try {
        // The totals are read before the old result is closed, so a database error leaves the
        // previous ranking in the grid.
        Totals = rankingTotals(db(), Where);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return false;
    }
    // Closed before the test below, otherwise a period with no net sales would go on showing the
    // rows of the last one.
    ADOQueryBill.close();
    // Nothing sold net: an empty grid, no message.
    if (Totals.net == 0) return true;
    // rankingStatement adds the totals as parameters, so it is given a copy.
    Condition cond = Where;
    const QueryStatement s = rankingStatement(by_, Totals, cond);
    SelectText = s.select;
    OrderText = s.order;
    const Condition kept = Where;
    // The extended condition stands in for Where during this run only. Putting the old one back
    // keeps the ranking's parameters out of the next totals query and out of anything else that
    // reads Where.
    Where = cond;
    const bool ok = runStatement();
    Where = kept;
    return ok;
}

bool TQrySalesRanking::BtChartClick() {
    TFrmGoodsStatChart chart(this);
    chart.Data = &ADOQueryBill;
    chart.LabelField = rankingKind(by_).labelField;
    chart.setItems(QStringLiteral("Quantity"), QStringLiteral("Sums"), QStringLiteral("GainSum"));
    // The captions follow the order of the fields given to setItems: quantity, amount, profit.
    // Changing one order without the other would label the wrong series.
    chart.CmbItem->clear();
    chart.CmbItem->addItems({QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("毛利")});
    chart.exec();
    return true;
}

TFrmOutGoodsList::TFrmOutGoodsList(QWidget* parent)
    : TQrySalesRanking(RankingBy::Goods, QStringLiteral("图形(&C)"), parent) {}

TFrmOutClientList::TFrmOutClientList(QWidget* parent)
    : TQrySalesRanking(RankingBy::Client, QStringLiteral(" 图形(&C)"), parent) {}

TFrmOutOperationerList::TFrmOutOperationerList(QWidget* parent)
    : TQrySalesRanking(RankingBy::Operationer, QStringLiteral(" 图形(&C)"), parent) {}

}  // namespace qv
