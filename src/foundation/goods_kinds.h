#pragma once

#include <QString>

namespace qv {

// Goods kinds (Goods.GsProp): stock goods move stock, services never do.
inline const QString kGoodsKindStock = QStringLiteral("库存商品");
inline const QString kGoodsKindService = QStringLiteral("服务/劳务");

}  // namespace qv
