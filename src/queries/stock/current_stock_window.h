#pragma once

#include "queries/query_cond_base_window.h"
#include "queries/stock/current_stock.h"

class QPushButton;
class QTreeWidget;

namespace qv {

// "实时库存查询(分仓)": the current stock per goods and warehouse, narrowed
// by the stock condition dialog or by a click in the goods category tree,
// valued at the price chosen under "价格方式(&J)"; empty stock rows can be
// deleted, and a row opens its goods stock ledger.
class TFrmStock : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TFrmStock(QWidget* parent = nullptr);

    QTreeWidget* Tvtemp;
    QPushButton* BtPrice;
    QToolButton* BtLook;
    QToolButton* BtDelete;

    int PriceKind = 0;

    // The condition dialog; on OK the rows at the present valuation.
    bool BtFindClick() override;
    // "价格方式": the rows again with the current condition at the chosen price.
    bool BtPriceClick();
    // A click on a category lists its stock at cost (the root keeps the
    // condition there is).
    bool TvtempClick();
    // Deletes the current row when its quantity and amount are 0.
    bool BtDeleteClick();
    // The ledger of the current row's goods and warehouse for the business month.
    bool BtLookClick();

protected:
    void InitForm() override;
    QString dialogDateCaption(const QWidget*) const override { return QString(); }

private:
    void buildTree();
    bool runPlain();
};

}  // namespace qv
