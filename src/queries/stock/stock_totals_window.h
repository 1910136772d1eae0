#pragma once

#include "queries/query_cond_base_window.h"
#include "queries/stock/current_stock.h"

class QPushButton;

namespace qv {

// "实时库存查询(总仓)": the stock of each goods over every warehouse, at
// cost or at the price chosen under "价格方式(&J)"; a row opens the stock
// of that goods in every warehouse.
class TFrmStockZong : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TFrmStockZong(QWidget* parent = nullptr);

    QPushButton* BtPrice;
    QToolButton* BtLook;
    int PriceKind = 0;

    bool BtPriceClick();
    bool BtLookClick();

protected:
    void InitForm() override;
    QString dialogDateCaption(const QWidget*) const override { return QString(); }
};

// "实时库存金额": the stock quantity and cost amount of each warehouse, read
// once when shown (modal).
class TFrmStockCang : public TMDIBaseQuery {
    Q_OBJECT
public:
    explicit TFrmStockCang(QWidget* parent = nullptr);

protected:
    void InitForm() override;
};

}  // namespace qv
