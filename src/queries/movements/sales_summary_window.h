#pragma once

#include "queries/movements/summary_window.h"

namespace qv {

// The sales summaries: per goods, client or department of the issue lines,
// and sales beside returns per goods or client. Each drills into the sales
// detail (and the two sales-and-returns windows into the return detail) on
// the row's key.

// "商品销售汇总": "查看明细" into the goods sales detail.
class TFrmOutGoods : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmOutGoods(QWidget* parent = nullptr);
};

// "客户销售汇总": "查看明细" into the client sales detail.
class TFrmOutClient : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmOutClient(QWidget* parent = nullptr);
};

// "部门销售汇总": "查看明细" into the goods sales detail of the department.
class TFrmOutDept : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmOutDept(QWidget* parent = nullptr);
};

// "商品销售退货统计": "销售明细" and "退货明细" per goods.
class TFrmSaleBackGoods : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmSaleBackGoods(QWidget* parent = nullptr);
};

// "客户销售退货统计": "销售明细" and "退货明细" per client.
class TFrmSaleBackClient : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmSaleBackClient(QWidget* parent = nullptr);
};

}  // namespace qv
