#pragma once

#include "queries/movements/bill_detail_window.h"

class QRadioButton;

namespace qv {

// "商品组拆查询": the lines of assembly and disassembly documents, either
// those that entered stock ("查进仓", QueryCombIn) or those that left it
// ("查出仓", QueryCombOut). A radio button runs the window's condition again
// against the other view without asking; "查看单据(&L)" opens the row's
// document, both its line sets, read-only.
class TFrmCombGoods : public TQryBillDetail {
    Q_OBJECT
public:
    explicit TFrmCombGoods(QWidget* parent = nullptr);

    QRadioButton* Rb1;  // "查进仓"
    QRadioButton* Rb2;  // "查出仓"

    // The radio select with the present condition.
    bool Rb1Click();
    // The menu's opening lists the lines that entered stock: "查进仓" is
    // checked without running anything.
    void checkReceipts();

private:
    void takeRadioStatement();
};

}  // namespace qv
