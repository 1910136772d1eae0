#pragma once

#include "queries/statistics/statement_window.h"

namespace qv {

// "资产负债表": the stock value, the goods on loan, the cash and bank
// balances (in total and per account), the receivables and the payables at
// the start and at the end of a period. "明细帐本" and a double click open
// the detail of a line on the dates now in the pickers: the period stock
// summary, the borrowing detail, the receivables or payables per partner,
// or the journal of an account.
class TFrmMonAcctStat1 : public TQryStatementWindow {
    Q_OBJECT
public:
    explicit TFrmMonAcctStat1(QWidget* parent = nullptr);

    // The window opened, or null (a blank line, the cash total, a refused
    // right or a window not available).
    QWidget* drillDown();
    bool BtLookClick() override { return drillDown() != nullptr; }

protected:
    QList<StatementLine> buildLines(const QDate& from, const QDate& to, bool asked) override;
};

}  // namespace qv
