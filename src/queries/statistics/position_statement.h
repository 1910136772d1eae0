#pragma once

#include <functional>

#include <QDate>
#include <QList>
#include <QString>

#include "foundation/database.h"
#include "queries/statistics/statement_lines.h"

namespace qv {

// The financial position statement of a period: each line with its amount
// at the start of the start day (ItemSum) and at the end of the end day
// (TotalSum), in four-decimal fixed point:
//   "【库存商品总值】"  stock at cost, worked back from the present stock
//                      rows through the ledger rows dated after each day;
//   "【借出商品】"      goods on loan at cost: what lent-out bills took out
//                      of stock less what borrowed-in bills brought in (the
//                      returns of either way included, as their bills move
//                      stock). A lending leaves the stock and a borrowing
//                      enters it without changing what the business owns,
//                      so the line carries the difference: an asset when
//                      positive, goods owed back (a liability) when
//                      negative;
//   "【现金银行余额】"  every cash and bank account together, then one line
//                      per account under its code;
//   "【期末欠收款】"    what clients owe: the sums of the receivables
//                      window's rows over the period;
//   "【期末欠付款】"    what is owed to suppliers, as the payables window.
// With blank rows, an empty line follows the goods lines and the
// receivables line (the statement asked for with "查询").
// The two goods lines are cost figures: a session that hides cost columns
// (its user may not see cost prices) gets neither, nor the blank line after
// them.
// The stock ledger is read in short steps; `betweenSteps` (when given) is
// called between two of them.
QList<StatementLine> positionStatementLines(Database& db, const QDate& from, const QDate& to, bool blankRows,
                                            const std::function<void()>& betweenSteps = {});

// Builds the statement into TmpMonstat (rows replaced in one transaction)
// and returns its lines. Throws DbError; TmpMonstat then keeps what it held.
QList<StatementLine> BuildPositionStatement(Database& db, const QDate& from, const QDate& to, bool blankRows,
                                            const std::function<void()>& betweenSteps = {});

// The line captions a drill-down tells apart.
QString stockValueCaption();   // "【库存商品总值】"
QString goodsOnLoanCaption();  // "【借出商品】"
QString cashTotalCaption();    // "【现金银行余额】"
QString receivablesCaption();  // "【期末欠收款】"
QString payablesCaption();     // "【期末欠付款】"

}  // namespace qv
