#pragma once

#include "shell/root_window.h"

class QLineEdit;
class QPushButton;

namespace qv {

// "输入库存成本价": asked by a document's save when a goods has no stock row in
// a line's warehouse. The caller writes the goods and the warehouse (each as
// code "/" name) into the two display edits, shows it modally and reads
// Confirmed and CostPrice. Only a price above zero (at 6 decimals) is
// accepted; the title bar's close button is the way out without one.
class TFrmInputCostPrice : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmInputCostPrice(QWidget* parent = nullptr);

    QLineEdit* EditGoods;
    QLineEdit* EditStorage;
    QLineEdit* EditPrice;
    QPushButton* BtOk;

    // True only after a price above zero was accepted.
    bool Confirmed = false;
    // The accepted price; meaningful only when Confirmed.
    double CostPrice = 0;

    void BtOkClick();

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
};

}  // namespace qv
