#pragma once

#include "queries/movements/bill_detail_window.h"
#include "queries/movements/summary_window.h"

namespace qv {

// The detail windows of the stock documents without a partner: one row per
// document line of a saved query, asked again through their condition
// dialog, opening the row's document ("查看单据(&L)", double click).
class TQryStockDetail : public TQryBillDetail {
    Q_OBJECT
public:
    // `sumCounted`: Quantity1 and Quantity2 columns get footer sums too.
    TQryStockDetail(const char* module, const char* dialog, const char* view, const QString& queryButtonOrder,
                    const char* document, bool sumCounted, QWidget* parent);

protected:
    void InitForm() override;

private:
    bool sumCounted_;
};

// "商品调拨查询" over QueryMove.
class TFrmMoveGoods : public TQryStockDetail {
    Q_OBJECT
public:
    explicit TFrmMoveGoods(QWidget* parent = nullptr);
};

// "盘点盈亏查询" over QueryCheck.
class TFrmCheckGoods : public TQryStockDetail {
    Q_OBJECT
public:
    explicit TFrmCheckGoods(QWidget* parent = nullptr);
};

// "成本调价查询" over QueryChgPrice.
class TFrmChgPriceGoods : public TQryStockDetail {
    Q_OBJECT
public:
    explicit TFrmChgPriceGoods(QWidget* parent = nullptr);
};

// "其他出库查询" / "其他入库查询": their query button keeps the order of the
// menu and takes no condition caption, so the print then shows the dates
// alone.
class TFrmOtherStockGoods : public TQryStockDetail {
    Q_OBJECT
public:
    TFrmOtherStockGoods(bool issue, QWidget* parent);
};

class TFrmOtherOutGoods : public TFrmOtherStockGoods {
    Q_OBJECT
public:
    explicit TFrmOtherOutGoods(QWidget* parent = nullptr) : TFrmOtherStockGoods(true, parent) {}
};

class TFrmOtherInGoods : public TFrmOtherStockGoods {
    Q_OBJECT
public:
    explicit TFrmOtherInGoods(QWidget* parent = nullptr) : TFrmOtherStockGoods(false, parent) {}
};

// "借货出入库明细": the rows of goods borrowed in and lent out; a row opens
// the borrowed-in document ("JR…") or the lent-out one ("JC…"), the prefix
// compared with regard to case; any other row opens nothing.
class TFrmBorrInOutDlt : public TQryBillDetail {
    Q_OBJECT
public:
    explicit TFrmBorrInOutDlt(QWidget* parent = nullptr);

    // The document window of a bill number (empty: none).
    static QString documentWindowOf(const QString& billNo);

protected:
    QString documentWindowFor(const QString& billNo) const override { return documentWindowOf(billNo); }
};

// "借货出入库汇总": per goods the quantities and amounts borrowed in and lent
// out; "查看明细(&L)" opens the detail on the row's goods.
class TFrmBorrInOutZ : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmBorrInOutZ(QWidget* parent = nullptr);
};

}  // namespace qv
