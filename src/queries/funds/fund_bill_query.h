#pragma once

#include <QList>
#include <QString>

#include "foundation/condition.h"
#include "queries/kind_query.h"

namespace qv {

// The fund document kinds the fund document query lists, in the order of
// its kind list (the index is the kind): the list text, the window caption,
// the layout codes of the two grids, the condition dialog and the
// statements. The masters of receipts and payments join their allocation
// rows, so an advance (which stores none) is not listed and ThisPay is the
// sum of the rows.
struct FundBillQueryKind {
    enum Index { Receipt = 0, Payment, Expense, OtherIncome, OtherExpense, BankTransfer };
    int index;
    QString name;           // "销售收款单"
    QString caption;        // "单据查询--销售收款单"
    QString masterLayout;   // MastTableCode
    QString lineLayout;     // DltTableCode; empty: the lower grid keeps its layout
    QString condDialog;     // class of the condition dialog
    QString masterSelect;   // up to the condition
    QString masterGroupBy;  // after the condition
    QString lineSelect;     // the rows of :FundBillNo; empty: none

    // The masters under a condition.
    KindMasterStatement masterStatement(const Condition& c) const { return {masterSelect, c.whereClause(), masterGroupBy}; }
};

const QList<FundBillQueryKind>& fundBillQueryKinds();
const FundBillQueryKind& fundBillQueryKind(int index);

}  // namespace qv
