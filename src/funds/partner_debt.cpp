/*
 * Turns the two partner sides, clients and suppliers, into SQL over their own tables and views, so
 * that one set of statements serves both. The select functions only return text; the named dates
 * in partnerDebtSelect are bound by partnerDebtPeriod, so that select cannot run without the
 * condition. RunStatement is the writer: within one transaction it clears the owner's journal
 * rows, takes the opening and closing debt from partnerDebt, and inserts the movements between
 * them. The period is cut by the same two date fragments throughout the debt figures and the
 * statement, which keeps their sums comparable.
 */
#include "funds/partner_debt.h"

#include "foundation/common.h"
#include "foundation/messages.h"
#include "funds/account_journal.h"

namespace qv {

namespace {

// Whole days: a stored date may carry a time of day, so the period runs
// from its first day up to, not including, the day after its last. The
// bare column keeps the date indexes usable.
const QString kBefore = QStringLiteral("Dates < :pdFrom");
const QString kInPeriod = QStringLiteral("Dates >= :pdFrom AND Dates < :pdAfter");

// Every partner with its four figures; :pdFrom and :pdAfter bound by the
// caller.
QString debtsOfPartners(const PartnerDebtSide& s) {
    // The movements are summed per partner before the joins, so a partner stays one row and
    // neither sum multiplies the other. The left joins keep partners without movements, whose
    // missing sums count as 0. Example: FirstOwe 100, earlier movements +50, TotalSum 30 and
    // PaySum 80 in the period give lastnotpay 150 and Thisnotpay 100.
    return QStringLiteral(
               "SELECT a.Id AS %2, a.Name, a.Tel, a.Addr, a.SortCode AS Sortcode, "
               "       IFNULL(a.FirstOwe, 0) + IFNULL(b.Lastnotpay, 0) AS lastnotpay, "
               "       IFNULL(c.TotalSum, 0) AS TotalSum, IFNULL(c.PaySum, 0) AS Bepay, "
               "       IFNULL(a.FirstOwe, 0) + IFNULL(b.Lastnotpay, 0) + IFNULL(c.TotalSum, 0) - IFNULL(c.PaySum, 0) "
               "           AS Thisnotpay "
               "  FROM %1 a "
               "  LEFT JOIN (SELECT %2 AS k, SUM(IFNULL(TotalSum, 0) - IFNULL(PaySum, 0)) AS Lastnotpay FROM %3 "
               "              WHERE %4 GROUP BY %2) b ON b.k = a.Id "
               "  LEFT JOIN (SELECT %2 AS k, SUM(IFNULL(TotalSum, 0)) AS TotalSum, SUM(IFNULL(PaySum, 0)) AS PaySum "
               "               FROM %3 WHERE %5 GROUP BY %2) c ON c.k = a.Id")
        .arg(s.partnerTable, s.partnerColumn, s.totalsView, kBefore, kInPeriod);
}

// Both ends are inclusive for the caller. A period from the 5th to the 5th binds the 5th and the
// 6th, so a movement at 14:30 on the 5th is counted and one dated the 6th is not.
Params period(const QDate& from, const QDate& to) {
    return {{QStringLiteral("pdFrom"), dateText(from)}, {QStringLiteral("pdAfter"), dateText(to.addDays(1))}};
}

}  // namespace

// The initialisers follow the field order of the struct, so a field added in the middle shifts the
// names after it. The objects are function statics, so callers may keep the reference. A kind
// other than Clients yields the supplier side.
const PartnerDebtSide& PartnerDebtSide::of(Kind kind) {
    static const PartnerDebtSide clients{Clients,
                                         QStringLiteral("Client"),
                                         QStringLiteral("Client"),
                                         QStringLiteral("QueryGetAcct"),
                                         QStringLiteral("QueryGetAcctDlt"),
                                         QStringLiteral("QueryGetNot"),
                                         1};
    static const PartnerDebtSide suppliers{Suppliers,
                                           QStringLiteral("Supplier"),
                                           QStringLiteral("Supplier"),
                                           QStringLiteral("QueryPayAcct"),
                                           QStringLiteral("QueryPayAcctDlt"),
                                           QStringLiteral("QueryPayNot"),
                                           -1};
    return kind == Clients ? clients : suppliers;
}

// The outer SELECT turns the computed aliases into ordinary columns, so a condition can name
// lastnotpay or Sortcode directly.
QString partnerDebtSelect(const PartnerDebtSide& side) {
    return QStringLiteral("SELECT * FROM (") + debtsOfPartners(side) + QStringLiteral(")");
}

// Rounding keeps a residue of summing doubles, such as 0.0000001, from listing a partner with
// nothing to show. A partner who was billed 50 and paid 50 in the period is still listed, because
// the test covers the movements as well as the balances.
Condition partnerDebtPeriod(const QDate& from, const QDate& to) {
    Condition c;
    c.addClause(QStringLiteral("round(lastnotpay, 4) <> 0 OR round(TotalSum, 4) <> 0 OR round(Bepay, 4) <> 0 OR "
                               "round(Thisnotpay, 4) <> 0"),
                period(from, to));
    return c;
}

PartnerDebt partnerDebt(Database& db, const PartnerDebtSide& side, const QString& code, const QDate& from,
                        const QDate& to) {
    Params p = period(from, to);
    p.insert(QStringLiteral("pdCode"), code);
    // The one partner's movements only, not every partner's sums, in one
    // pass.
    const Row r = db.row(
        QStringLiteral("SELECT IFNULL(a.FirstOwe, 0) AS FirstOwe, m.Earlier, m.Moved FROM %1 a, "
                       "       (SELECT SUM(CASE WHEN %4 THEN d END) AS Earlier, SUM(CASE WHEN %5 THEN d END) AS Moved "
                       "          FROM (SELECT Dates, IFNULL(TotalSum, 0) - IFNULL(PaySum, 0) AS d FROM %3 "
                       "                 WHERE %2 = :pdCode)) m "
                       " WHERE a.Id = :pdCode")
            .arg(side.partnerTable, side.partnerColumn, side.totalsView, kBefore, kInPeriod),
        p);
    // The inner sums have no GROUP BY, so they yield one row even without movements. An empty
    // result therefore means that the partner code itself was not found.
    if (r.isEmpty()) return {};
    PartnerDebt d;
    d.opening = r.value(QStringLiteral("FirstOwe")).toDouble() + r.value(QStringLiteral("Earlier")).toDouble();
    d.closing = d.opening + r.value(QStringLiteral("Moved")).toDouble();
    return d;
}

// PaySum already contains the discount, so DecSum is passed on for display and not subtracted
// again. Example: TotalSum 100, BackSum 10 and PaySum 60, of which 5 is DecSum, leave NotPaySum
// 30.
QString outstandingBillsSelect(const PartnerDebtSide& side) {
    return QStringLiteral(
               "SELECT * FROM (SELECT BillNo, Dates, Name, %2, Sortcode, IFNULL(TotalSum, 0) AS TotalSum, "
               "IFNULL(BackSum, 0) AS BackSum, IFNULL(PaySum, 0) AS PaySum, "
               "IFNULL(TotalSum, 0) - IFNULL(BackSum, 0) - IFNULL(PaySum, 0) AS NotPaySum, "
               "IFNULL(DecSum, 0) AS DecSum, BillDate FROM %1)")
        .arg(side.billsView, side.partnerColumn);
}

Condition outstandingBillsCondition(const QDate& from, const QDate& to, OutstandingFilter filter) {
    Condition c;
    // A bill without a total is never listed; settled and outstanding are
    // told at 4 decimals.
    c.addClause(QStringLiteral("Dates >= :obFrom AND Dates < :obAfter AND TotalSum <> 0"),
                {{QStringLiteral("obFrom"), dateText(from)}, {QStringLiteral("obAfter"), dateText(to.addDays(1))}});
    // A remainder of 0.00004 rounds to 0 and counts as settled, while an overpaid bill at -5
    // matches neither of the two filters.
    if (filter == OutstandingFilter::Owed) c.addClause(QStringLiteral("round(NotPaySum, 4) > 0"));
    if (filter == OutstandingFilter::Settled) c.addClause(QStringLiteral("round(NotPaySum, 4) = 0"));
    return c;
}

// The running balance starts from the opening debt and is a window sum counted row by row, with
// FundBillNo breaking ties, so two movements of the same day and brief get separate balances. With
// an opening debt of 100, GetSum 50 followed by PaySum 30 gives 150 and 120 for a client, but 50
// and 80 for a supplier, whose sign is -1.
bool RunStatement(Database& db, const PartnerDebtSide& side, const QString& owner, const QString& code,
                  const QDate& from, const QDate& to) {
    try {
        Transaction transaction(db);
        clearAccountJournal(db, owner);
        const PartnerDebt debt = partnerDebt(db, side, code, from, to);
        // Shared by the opening and the closing row, which carry only a date and a balance.
        const QString insertEnd = QStringLiteral("INSERT INTO TmpGetDlt (Owner, Dates, Balance) VALUES (:o, :d, :b)");
        db.execute(insertEnd, {{QStringLiteral("o"), owner},
                               {QStringLiteral("d"), dateText(from)},
                               {QStringLiteral("b"), debt.opening}});
        // The movements by date and brief, each with the opening debt plus
        // every movement up to it.
        db.execute(QStringLiteral(
                       "INSERT INTO TmpGetDlt (Owner, Dates, OriginalNo, Brief, GetSum, PaySum, Balance, FundBillNo) "
                       "SELECT :o, Dates, OriginalNo, Brief, GetSum, PaySum, "
                       "       :first + :sign * SUM(IFNULL(GetSum, 0) - IFNULL(PaySum, 0)) "
                       "           OVER (ORDER BY Dates, Brief, FundBillNo ROWS UNBOUNDED PRECEDING), FundBillNo "
                       "  FROM %1 WHERE %2 = :code AND %3 "
                       " ORDER BY Dates, Brief, FundBillNo")
                       .arg(side.movementView, side.partnerColumn, kInPeriod),
                   {{QStringLiteral("o"), owner},
                    {QStringLiteral("first"), debt.opening},
                    {QStringLiteral("sign"), side.sign},
                    {QStringLiteral("code"), code},
                    {QStringLiteral("pdFrom"), dateText(from)},
                    {QStringLiteral("pdAfter"), dateText(to.addDays(1))}});
        db.execute(insertEnd, {{QStringLiteral("o"), owner},
                               {QStringLiteral("d"), dateText(to)},
                               {QStringLiteral("b"), debt.closing}});
        transaction.commit();
    } catch (...) {
        // An exception from the steps above ends here before the commit, so the caller learns of
        // it only through the message and the false result.
        ShowInfoMsg(QStringLiteral("统计失败,请重新统计！"));
        return false;
    }
    return true;
}

}  // namespace qv
