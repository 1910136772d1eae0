#pragma once

#include "queries/movements/bill_detail_window.h"

namespace qv {

// The purchase detail windows: one grid row per purchase receipt line
// (supplier, goods and clerk detail) or per purchase return line
// (TFrmINBack), asked again through the purchase condition dialog and
// opening the document of the current row read-only.

// "供应商进货明细": its own find lists by date only.
class TFrmINSupplierDlt : public TQryBillDetail {
    Q_OBJECT
public:
    explicit TFrmINSupplierDlt(QWidget* parent = nullptr);
};

// "商品进货明细".
class TFrmINGoodsDlt : public TQryBillDetail {
    Q_OBJECT
public:
    explicit TFrmINGoodsDlt(QWidget* parent = nullptr);
};

// "业务员进货明细".
class TFrmINOperationerDlt : public TQryBillDetail {
    Q_OBJECT
public:
    explicit TFrmINOperationerDlt(QWidget* parent = nullptr);
};

// "进货退货明细": the purchase return lines, opening the purchase return.
class TFrmINBack : public TQryBillDetail {
    Q_OBJECT
public:
    explicit TFrmINBack(QWidget* parent = nullptr);
};

// The statements of the purchase detail windows as their menu items run
// them: rows by date, bill and line.
QueryStatement purchaseDetailStatement();
QueryStatement purchaseReturnDetailStatement();

}  // namespace qv
