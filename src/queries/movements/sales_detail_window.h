#pragma once

#include "documents/sales_history_link.h"
#include "queries/movements/bill_detail_window.h"

namespace qv {

// The sales detail windows: one grid row per sales issue line (goods,
// client and clerk detail) or per sales return line (TFrmOutBack), asked
// again through the sales condition dialog, drilling into the document.

// "商品销售明细". Also the sales history of the sales issue window.
class TFrmOutGoodsDlt : public TQryBillDetail {
    Q_OBJECT
public:
    explicit TFrmOutGoodsDlt(QWidget* parent = nullptr);

    // The sales history of one goods: after the browse right on
    // "FrmOutGoodsDlt", the window opened (or brought up) through the main
    // window lists the goods' issue lines over all dates, newest first, for
    // the client when one is given (by held code or name), with the range
    // from the books start date to the business date in its label and
    // "客户:…  配件:…  " as its printed condition.
    static bool OpenSalesHistory(const SalesHistoryRequest& request);
};

// "客户销售明细".
class TFrmOutClientDlt : public TQryBillDetail {
    Q_OBJECT
public:
    explicit TFrmOutClientDlt(QWidget* parent = nullptr);
};

// "业务员销售明细", opened by the clerk sales statistics.
class TFrmOutOperationerDlt : public TQryBillDetail {
    Q_OBJECT
public:
    explicit TFrmOutOperationerDlt(QWidget* parent = nullptr);
};

// "销售退货明细": the sales return lines, drilling into the sales return.
class TFrmOutBack : public TQryBillDetail {
    Q_OBJECT
public:
    explicit TFrmOutBack(QWidget* parent = nullptr);
};

}  // namespace qv
