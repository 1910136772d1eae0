#pragma once

#include "queries/movements/sales_ranking.h"
#include "queries/query_cond_base_window.h"

namespace qv {

// The sales rankings ("商品销售排行榜", "客户销售排行榜", "业务员销售排行榜"):
// shown modally, a new window for every opening. They build their ranking
// when shown and after each re-query; a period whose net sales add up to 0
// shows an empty grid. "图形" charts the ranking's quantity, amount or
// profit.
class TQrySalesRanking : public TQryCondWindow {
    Q_OBJECT
public:
    TQrySalesRanking(RankingBy by, const QString& chartText, QWidget* parent = nullptr);

    QToolButton* BtChart;
    RankingTotals Totals;

    // Reads the totals and the ranking of the present condition.
    bool buildRanking();
    bool BtChartClick();

protected:
    void InitForm() override;
    bool runOwn() override { return buildRanking(); }

private:
    RankingBy by_;
};

class TFrmOutGoodsList : public TQrySalesRanking {
    Q_OBJECT
public:
    explicit TFrmOutGoodsList(QWidget* parent = nullptr);
};

class TFrmOutClientList : public TQrySalesRanking {
    Q_OBJECT
public:
    explicit TFrmOutClientList(QWidget* parent = nullptr);
};

class TFrmOutOperationerList : public TQrySalesRanking {
    Q_OBJECT
public:
    explicit TFrmOutOperationerList(QWidget* parent = nullptr);
};

}  // namespace qv
