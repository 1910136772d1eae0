#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "foundation/database.h"

namespace qv {

// The journal of one cash or bank account over a period, in the working
// table TmpGetDlt: an opening row (the from-date, Balance = the balance
// before the period), the period's ledger rows of the account ordered by
// date and then as they were written, each with the running balance, and,
// when asked, a closing row (the to-date, Balance = the balance at the end
// of the period as the ledger gives it, not the last running value).
//
// Rows belong to `owner`: a fill replaces only that owner's rows, so the
// journal and the partner statements of one connection never show each
// other's rows. Rows are read back in the order they were written.
//
// One transaction; a failure rolls it back, leaves the owner's previous
// rows, shows "统计失败,请重新统计！" and returns false.
bool FillAccountJournal(Database& db, const QString& owner, const QString& account, const QDate& from,
                        const QDate& to, bool withClosing);

// The owner's rows in the order they were written (Dates, OriginalNo,
// Brief, GetSum, PaySum, Balance, FundBillNo).
QString accountJournalStatement();
QList<Row> accountJournalRows(Database& db, const QString& owner);
// Empties the owner's rows (of the journal or of a partner statement: both
// fill TmpGetDlt).
void clearAccountJournal(Database& db, const QString& owner);

// The balance adjustment of an account: the balance set to `typedBalance`
// kept as money,
// the difference recorded in DltAccount (dated the business date) and as a
// "余额调整" ledger row ("【" + account + "】余额调整", the difference as
// money in, negative for a decrease, no number). The difference is taken
// from the balance read inside the transaction.
//   Refused: "帐户余额和调整后的余额不能相等!" when the new balance equals
//   the shown one; "'…'不是有效的数值" for a figure that does not fit.
//   Failure: rolled back, "存盘失败！".
enum class AdjustResult { Refused, Failed, Saved };
AdjustResult AdjustAccount(Database& db, const QString& account, double shownBalance, double typedBalance);

}  // namespace qv
