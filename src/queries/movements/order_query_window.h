#pragma once

#include "queries/movements/bill_detail_window.h"

class QRadioButton;

namespace qv {

// An order query: the order lines of the condition, filtered line by line
// by the radio buttons on the caption panel, Rb1 "全部", Rb2 "未完成"
// (Quantity > BeQuantity; checked at opening) and Rb3 "已完成"
// (Quantity <= BeQuantity), by date, bill and line. A radio click reads
// the lines of the present condition again. "查看单据" and a double click
// show the order in the order window's own list (LocateBillInWindow), read
// only. The menu opener lists the open lines by date and checks "未完成".
class TQryOrderLines : public TQryBillDetail {
    Q_OBJECT
public:
    TQryOrderLines(const char* module, const char* openerId, const QString& dialogClass, const QString& orderWindow,
                   QWidget* parent = nullptr);

    QRadioButton* Rb1;
    QRadioButton* Rb2;
    QRadioButton* Rb3;

    bool Rb1Click();
    // What the menu opener's open lines stand for.
    void checkOpenLines();

protected:
    bool runOwn() override;
};

// "销售订单查询": sales order lines, shown in the sales order window.
class TFrmOutOrder : public TQryOrderLines {
    Q_OBJECT
public:
    explicit TFrmOutOrder(QWidget* parent = nullptr);
};

// "进货订单查询": purchase order lines, shown in the purchase order window.
class TFrmINOrder : public TQryOrderLines {
    Q_OBJECT
public:
    explicit TFrmINOrder(QWidget* parent = nullptr);
};

}  // namespace qv
