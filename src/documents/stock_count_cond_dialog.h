#pragma once

#include <QString>

#include "documents/store_goods_cond_dialog.h"

class QLineEdit;

namespace qv {

// The conditions of the stock count's goods loader ("选择条件"): the
// warehouse (required, chosen with its picker), and optionally a goods
// category with its sub-categories, a goods code, part of a goods name and
// a least stock quantity. After OK the caller reads condition() (over the
// stock view QueryStock) and StorageCode, the picked warehouse's code,
// which is empty when the warehouse was typed instead of picked.
class TFrmStockCheckCond : public TFrmStoreGoodsCond {
    Q_OBJECT
public:
    explicit TFrmStockCheckCond(QWidget* parent = nullptr);

    QLineEdit* EditCode;
    QLineEdit* EditName;
    QLineEdit* EditQty;

    QString StorageCode;

protected:
    bool makeCondition(Condition& cond) override;
};

}  // namespace qv
