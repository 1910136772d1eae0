#pragma once

#include <QString>

#include "documents/bill_kinds.h"

namespace qv {

// The documents a stock-ledger row opens by the first two letters of its
// bill number: stock count, cost adjustment, purchase receipt and return,
// transfer, other receipt and issue, sales issue and return, material issue
// and return, production receipt, lent out and borrowed in. Other rows
// (title, opening and closing rows, assembly bills) open nothing: null.
const BillKind* ledgerDrillKind(const QString& billNo);

}  // namespace qv
