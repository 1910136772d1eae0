#pragma once

#include "queries/conditions/date_cond_dialog.h"

namespace qv {

class TCodeEdit;
class TGoodsSelector;

// The stock distribution's condition: goods by code ("按商品编码", the
// picker shows the name) or by category ("按商品类别", the tree in its
// ordinary mode). No dates, no caption.
class TFrmStockfbCond : public TFrmBaseFieldCond {
    Q_OBJECT
public:
    explicit TFrmStockfbCond(QWidget* parent = nullptr);

    TGoodsSelector* Goods;
    TCodeEdit* EditGoods;

protected:
    bool makeCondition(Condition& cond) override;
};

}  // namespace qv
