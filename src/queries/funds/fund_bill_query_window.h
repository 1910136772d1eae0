#pragma once

#include "queries/kind_query_window.h"

namespace qv {

// "资金单据": the fund documents of one kind at a time (receipts, payments,
// the three vouchers, bank transfers) with the rows of the selected one;
// read-only, it opens no document. Shown modally.
class TFrmQryFundBill : public TFrmBaseKindQuery {
    Q_OBJECT
public:
    explicit TFrmQryFundBill(Database& database, QWidget* parent = nullptr);

protected:
    void InitForm() override;
    void applyKind(int kind) override;
    KindMasterStatement masterStatement(const Condition& c) const override;
    QString lineStatement() const override;
    QString conditionDialogClass() const override;
};

}  // namespace qv
