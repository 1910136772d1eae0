#pragma once

#include "queries/movements/stock_detail_window.h"
#include "queries/movements/summary_window.h"

namespace qv {

// The production receipt and material issue and return queries, all asked
// through TFrmProdInCond. Their query button takes no condition caption
// (the print then shows the dates alone); only some menu openers copy it.

// A detail window: one row per document line, opening the row's document.
class TQryProdDetail : public TQryStockDetail {
    Q_OBJECT
public:
    TQryProdDetail(const char* module, const char* view, const QString& queryButtonOrder, const char* document,
                   bool locates, QWidget* parent);
};

// "领料出库明细" over QueryMatOut.
class TFrmMatOutGoods : public TQryProdDetail {
    Q_OBJECT
public:
    explicit TFrmMatOutGoods(QWidget* parent = nullptr);
};

// "退料入库明细" over QueryMatIn.
class TFrmMatInGoods : public TQryProdDetail {
    Q_OBJECT
public:
    explicit TFrmMatInGoods(QWidget* parent = nullptr);
};

// "部门领料明细" over QueryMatOut: its rows are located in the material
// issue window's list.
class TFrmMatOutDept : public TQryProdDetail {
    Q_OBJECT
public:
    explicit TFrmMatOutDept(QWidget* parent = nullptr);
};

// "产品生产入库明细" over QueryProdIn.
class TFrmProdInGoods : public TQryProdDetail {
    Q_OBJECT
public:
    explicit TFrmProdInGoods(QWidget* parent = nullptr);
};

// "部门生产入库明细" over QueryProdIn: its rows are located in the
// production receipt window's list.
class TFrmProdInDept : public TQryProdDetail {
    Q_OBJECT
public:
    explicit TFrmProdInDept(QWidget* parent = nullptr);
};

// A summary window: its rows open a detail window on the row's goods or
// department, with the summary's dates and conditions, ordered by date; the
// detail keeps its own condition caption.
class TQryProdSummary : public TQrySummary {
    Q_OBJECT
public:
    TQryProdSummary(const char* module, const QString& look1Text, QWidget* parent);

protected:
    // The drill into `target` (registered class, module) on `key`, over `view`.
    static QueryDrill detailDrill(const char* target, const char* module, const char* key, const char* view);
};

// "领料出库汇总": issues and returns per goods, net quantity and amount.
class TFrmMatOutGoodsZ : public TQryProdSummary {
    Q_OBJECT
public:
    explicit TFrmMatOutGoodsZ(QWidget* parent = nullptr);
};

// "部门领料汇总": issues and returns per department.
class TFrmMatOutDeptZ : public TQryProdSummary {
    Q_OBJECT
public:
    explicit TFrmMatOutDeptZ(QWidget* parent = nullptr);
};

// "产品生产入库汇总": production receipts per goods.
class TFrmProdInGoodsZ : public TQryProdSummary {
    Q_OBJECT
public:
    explicit TFrmProdInGoodsZ(QWidget* parent = nullptr);
};

// "部门生产入库汇总": production receipts per department.
class TFrmProdInDeptZ : public TQryProdSummary {
    Q_OBJECT
public:
    explicit TFrmProdInDeptZ(QWidget* parent = nullptr);
};

}  // namespace qv
