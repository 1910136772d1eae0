#pragma once

#include <QString>

#include "documents/store_goods_cond_dialog.h"

class QLineEdit;

namespace qv {

// The conditions of the stock count's goods loader ("选择条件"): the
// warehouse (required, chosen with its picker), and optionally a goods
// category with its sub-categories, a goods code, part of a goods name and
// a least stock quantity. After OK the caller reads condition() (over the
// stock view QueryStock), StorageCode and StorageName: the warehouse picked,
// or the one whose code or name was typed; both empty when the edit names
// no warehouse.
class TFrmStockCheckCond : public TFrmStoreGoodsCond {
    Q_OBJECT
public:
    explicit TFrmStockCheckCond(QWidget* parent = nullptr);

    QLineEdit* EditCode;
    QLineEdit* EditName;
    QLineEdit* EditQty;

    QString StorageCode;
    QString StorageName;

protected:
    bool makeCondition(Condition& cond) override;
};

}  // namespace qv
