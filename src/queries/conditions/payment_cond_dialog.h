#pragma once

#include <functional>

#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/date_cond_dialog.h"

class QLineEdit;
class QToolButton;

namespace qv {

class TCodeEdit;

// The condition dialogs of the receipt and payment details: the dates, the
// partner (picked or typed), the bill number and the receipt or payment
// number.
class TFrmPaymentCondBase : public TFrmBaseDateCond {
    Q_OBJECT
public:
    TCodeEdit* EditPartner;     // EditClient / EditSupplier
    QToolButton* SpeedButton1;
    QLineEdit* EditBillNo;
    QLineEdit* EditFundBillNo;

    void SpeedButton1Click();
    // The partner picker; tests replace it.
    std::function<CondPick(QWidget* owner)> pick;

protected:
    TFrmPaymentCondBase(QWidget* parent, bool receipts);
    bool makeCondition(Condition& cond) override;

private:
    bool receipts_;
};

// Receipts: "客  户：", "销售单号：", "收款单号：".
class TFrmGetCondDlt : public TFrmPaymentCondBase {
    Q_OBJECT
public:
    explicit TFrmGetCondDlt(QWidget* parent = nullptr);
};

// Payments: "供应商：", "进货单号：", "付款单号：".
class TFrmPayCondDlt : public TFrmPaymentCondBase {
    Q_OBJECT
public:
    explicit TFrmPayCondDlt(QWidget* parent = nullptr);
};

}  // namespace qv
