#pragma once

#include "masterdata/goods_price_rows_dialog.h"

namespace qv {

// "个别调价": the five reference prices of one goods. The prices are read
// again whenever the dialog becomes active.
class TFrmChangeSingle : public TFrmPriceRows {
    Q_OBJECT
public:
    explicit TFrmChangeSingle(const QString& goodsCode, QWidget* parent = nullptr);

    QString GoodsCode;

    // Writes the five prices and closes; an empty or unreadable price is
    // refused and the dialog stays open.
    void BitBtn1Click();
    // Shows the stored prices.
    void readPrices();

protected:
    bool event(QEvent* e) override;
};

}  // namespace qv
