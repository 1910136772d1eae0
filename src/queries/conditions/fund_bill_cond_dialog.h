#pragma once

#include <functional>

#include "queries/conditions/date_cond_dialog.h"
#include "queries/conditions/cond_pickers_ui.h"

class QLineEdit;
class QToolButton;

namespace qv {

class TCodeEdit;

// The condition dialogs of the fund document query: the dates, a partner or
// clerk taken from its picker (the picked code is kept until the text is
// edited) and, for receipts and payments, the exact fund bill number. They
// build no readable caption.
class TFrmFundBillCondBase : public TFrmBaseDateCond {
    Q_OBJECT
public:
    TCodeEdit* EditWho;                     // EditClient / EditSupplier / EditOperationer
    QToolButton* SpeedButton1;
    QLineEdit* EditFundBillNo = nullptr;    // receipts and payments only

    void SpeedButton1Click();
    // The picker of EditWho; tests replace it.
    std::function<CondPick(QWidget* owner)> pick;

protected:
    TFrmFundBillCondBase(QWidget* parent, const char* name, const QString& whoLabel, const char* whoEdit,
                         const QString& column, const QString& billNoLabel);
    bool makeCondition(Condition& cond) override;

private:
    QString column_;
};

// Receipts: "客  户：" and "收款单号：".
class TFrmGetCondDlt1 : public TFrmFundBillCondBase {
    Q_OBJECT
public:
    explicit TFrmGetCondDlt1(QWidget* parent = nullptr);
};

// Payments: "供应商：" and "付款单号：".
class TFrmPayCondDlt1 : public TFrmFundBillCondBase {
    Q_OBJECT
public:
    explicit TFrmPayCondDlt1(QWidget* parent = nullptr);
};

// Expense vouchers: "经办人：".
class TFrmFareCondDlt1 : public TFrmFundBillCondBase {
    Q_OBJECT
public:
    explicit TFrmFareCondDlt1(QWidget* parent = nullptr);
};

// Other-income and other-expense vouchers: "经办人："; the dates follow the
// computer's clock, not the business date.
class TFrmInComeCondDlt1 : public TFrmFundBillCondBase {
    Q_OBJECT
public:
    explicit TFrmInComeCondDlt1(QWidget* parent = nullptr);
};

}  // namespace qv
