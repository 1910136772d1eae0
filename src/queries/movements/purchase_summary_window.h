#pragma once

#include "queries/movements/summary_window.h"

namespace qv {

// The purchase summaries: per supplier, goods, clerk or department of the
// receipt lines, and purchases beside returns per goods or supplier. Each
// drills into a purchase detail (the two purchases-and-returns windows also
// into the return detail) on the row's key.

// "供应商进货汇总": "查看明细" into the supplier purchase detail.
class TFrmINSupplier : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmINSupplier(QWidget* parent = nullptr);
};

// "商品进货汇总": "查看明细" into the goods purchase detail.
class TFrmINGoods : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmINGoods(QWidget* parent = nullptr);
};

// "业务员进货汇总": "查看明细" into the clerk purchase detail.
class TFrmINOperationer : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmINOperationer(QWidget* parent = nullptr);
};

// "部门进货汇总": "查看明细" into the goods purchase detail of the department.
class TFrmINDept : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmINDept(QWidget* parent = nullptr);
};

// "商品进货退货统计": "进货明细" and "退货明细" per goods.
class TFrmBuyBackGoods : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmBuyBackGoods(QWidget* parent = nullptr);
};

// "供应商进货退货统计": "进货明细" and "退货明细" per supplier.
class TFrmBuyBackSupplier : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmBuyBackSupplier(QWidget* parent = nullptr);
};

}  // namespace qv
