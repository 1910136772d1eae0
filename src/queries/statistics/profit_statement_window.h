#pragma once

#include "queries/statistics/statement_window.h"

namespace qv {

class TFrmMonGainDlt;

// "利润表": the income, expenses and profit of a period, line by line.
// "明细帐本(&L)" and a double click list the movements behind a line in
// the line detail window; the totals and the goods groups have none.
class TFrmMonGainStat1 : public TQryStatementWindow {
    Q_OBJECT
public:
    explicit TFrmMonGainStat1(QWidget* parent = nullptr);

    bool BtLookClick() override;
    // The detail window the last drill-down filled.
    TFrmMonGainDlt* detailWindow() const { return detail_; }

protected:
    QList<StatementLine> buildLines(const QDate& from, const QDate& to, bool asked) override;

private:
    TFrmMonGainDlt* detail_ = nullptr;
};

// The movements behind one line of the profit statement: date, bill,
// operation, the added and the deducted amount, with their totals.
// "查看单据(&L)" opens the bill of the current row read-only in its own
// window: the stock documents by their number, the vouchers by theirs.
class TFrmMonGainDlt : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TFrmMonGainDlt(QWidget* parent = nullptr);

    QToolButton* BtLook;

    bool BtLookClick();

protected:
    void InitForm() override;
};

}  // namespace qv
