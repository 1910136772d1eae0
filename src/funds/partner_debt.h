#pragma once

#include <QDate>
#include <QString>

#include "foundation/condition.h"
#include "foundation/database.h"

namespace qv {

// What clients owe (receivables) and what is owed to suppliers (payables),
// from the partner's opening debt and the movements of the partner's
// account view: TotalSum raises the debt, PaySum lowers it.
struct PartnerDebtSide {
    enum Kind { Clients, Suppliers };
    Kind kind;
    QString partnerTable;   // Client / Supplier
    QString partnerColumn;  // Client / Supplier
    QString totalsView;     // QueryGetAcct / QueryPayAcct
    QString movementView;   // QueryGetAcctDlt / QueryPayAcctDlt
    QString billsView;      // QueryGetNot / QueryPayNot
    // A movement's effect on the running balance of a statement: clients
    // + GetSum - PaySum, suppliers - GetSum + PaySum.
    int sign;

    static const PartnerDebtSide& of(Kind kind);
};

// The rows of the receivables or payables window: one row per partner
// with the code (in the partner column), Name, Tel, Addr, Sortcode,
// lastnotpay (opening debt plus the movements before the period), TotalSum
// and Bepay (the movements of the period, whole days), Thisnotpay
// (lastnotpay + TotalSum - Bepay). The period is bound by the condition of
// partnerDebtPeriod, which also leaves out the partners whose four figures
// are all 0 (at 4 decimals); further conditions may name the partner
// column, Name or Sortcode.
QString partnerDebtSelect(const PartnerDebtSide& side);
Condition partnerDebtPeriod(const QDate& from, const QDate& to);

// The debt of one partner at the start and end of a period, as the
// receivables and payables windows compute it; both 0 for no partner.
struct PartnerDebt {
    double opening = 0;
    double closing = 0;
};
PartnerDebt partnerDebt(Database& db, const PartnerDebtSide& side, const QString& code, const QDate& from,
                        const QDate& to);

// The statement of one partner over a period in the working table
// TmpGetDlt under `owner`: the opening row (the from-date, Balance = the
// opening debt), the partner's movements in the period ordered by date and
// brief, each with the running balance (side.sign), and the closing row
// (the to-date, Balance = the closing debt). One transaction; a failure
// rolls back, keeps the owner's previous rows, shows "统计失败,请重新统计！"
// and returns false.
bool RunStatement(Database& db, const PartnerDebtSide& side, const QString& owner, const QString& code,
                  const QDate& from, const QDate& to);

// The rows of the outstanding bills windows: one row per sales (clients)
// or purchase (suppliers) bill with lines and per opening debt, with
// BillNo, Dates (sales: the due date), BillDate, Name, the partner column,
// Sortcode, TotalSum, BackSum (what was returned against the bill), PaySum
// (what receipts or payments applied to it plus its discount DecSum) and
// NotPaySum = TotalSum - BackSum - PaySum, missing amounts as 0: what is
// still due on a bill, which the open-bill dialogs offer too. The condition of outstandingBillsCondition binds
// the dates (whole days) and leaves out the rows without a total; further
// conditions may name the partner column, Name or Sortcode.
enum class OutstandingFilter { All, Owed, Settled };
QString outstandingBillsSelect(const PartnerDebtSide& side);
// `Owed`: NotPaySum above 0, `Settled`: NotPaySum 0 (both at 4 decimals;
// an overpaid bill only under `All`).
Condition outstandingBillsCondition(const QDate& from, const QDate& to, OutstandingFilter filter);

}  // namespace qv
