#pragma once

#include <QList>
#include <QString>

#include "foundation/condition.h"
#include "queries/kind_query.h"

namespace qv {

// The fund document kinds the fund document query lists, in the order of
// its kind list (the index is the kind): the list text, the window caption,
// the layout codes of the two grids, the condition dialog and the
// statements. The masters of receipts and payments must have allocation
// rows, so an advance (which stores none) is not listed, and ThisPay is the
// sum of the rows. Masters are listed by date, then number, one a row, so
// that years of them are read in short steps.
struct FundBillQueryKind {
    enum Index { Receipt = 0, Payment, Expense, OtherIncome, OtherExpense, BankTransfer };
    int index;
    QString name;           // "销售收款单"
    QString caption;        // "单据查询--销售收款单"
    QString masterLayout;   // MastTableCode
    QString lineLayout;     // DltTableCode; empty: the lower grid keeps its layout
    QString condDialog;     // class of the condition dialog
    QString masterSelect;   // up to the condition
    QString masterRequired;  // a clause joined to the condition; empty: none
    QString lineSelect;     // the rows of :FundBillNo; empty: none

    // The masters under a condition.
    KindMasterStatement masterStatement(const Condition& c) const;
};

const QList<FundBillQueryKind>& fundBillQueryKinds();
const FundBillQueryKind& fundBillQueryKind(int index);

}  // namespace qv
