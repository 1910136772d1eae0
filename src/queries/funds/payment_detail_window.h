#pragma once

#include "queries/query_cond_base_window.h"

namespace qv {

// "收款明细" / "付款明细": the rows of the receipts or payments with the
// bills they settle, under the condition of their dialog; shown modally.
// Opened from the menu the label shows the dates; after a search of its
// own it shows nothing and the print carries the condition instead.
class TFrmPaymentDetail : public TQryCondWindow {
    Q_OBJECT
protected:
    TFrmPaymentDetail(QWidget* parent, bool receipts);
    void InitForm() override;
    QString dialogDateCaption(const QWidget* dialog) const override { return {}; }
};

class TFrmGetDlt : public TFrmPaymentDetail {
    Q_OBJECT
public:
    explicit TFrmGetDlt(QWidget* parent = nullptr);
};

class TFrmPayDlt : public TFrmPaymentDetail {
    Q_OBJECT
public:
    explicit TFrmPayDlt(QWidget* parent = nullptr);
};

}  // namespace qv
