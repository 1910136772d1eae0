#pragma once

#include <QString>

// The line columns the stock documents' logic reads and writes, spelt once
// for every kind. A source file takes them with `using namespace
// qv::line_fields;`; headers never do, so a file with names of its own
// keeps them.
namespace qv::line_fields {

inline const QString kGoodsId = QStringLiteral("GoodsId");
inline const QString kStorageNo = QStringLiteral("StorageNo");
inline const QString kQuantity = QStringLiteral("Quantity");
inline const QString kPrice = QStringLiteral("Price");
inline const QString kSums = QStringLiteral("Sums");
inline const QString kCostPrice = QStringLiteral("CostPrice");
inline const QString kCostSum = QStringLiteral("CostSum");
inline const QString kQtyUnit = QStringLiteral("QtyUnit");
inline const QString kQtyRate = QStringLiteral("QtyRate");

}  // namespace qv::line_fields
