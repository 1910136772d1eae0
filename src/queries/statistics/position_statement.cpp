#include "queries/statistics/position_statement.h"

#include "foundation/common.h"
#include "foundation/session.h"
#include "funds/partner_debt.h"
#include "queries/conditions/condition_clauses.h"
#include "queries/stepped_sums.h"

#include <algorithm>

namespace qv {

namespace {

Fixed4 unitsOf(const QVariant& v) { return Fixed4::fromUnits(v.isNull() ? 0 : v.toLongLong()); }

Fixed4 unitsSum(Database& db, const QString& expression, const QString& from, const Condition& where) {
    return unitsOf(db.scalar(QStringLiteral("SELECT SUM(%1) FROM %2").arg(Fixed4::unitsSql(expression), from) +
                                 where.whereClause(),
                             where.params));
}

// What the statement reads from the stock ledger, in one walk over every
// row: the In and Out cost of the rows after the end day and of those in
// the period, and what the rows of lent-out and borrowed-in bills moved out
// of stock and into it, before the period and in it, whichever column a row
// (or its red reversal, which keeps its source's operation) stands in. Every
// row lies before the period (a date before its first day, or none), in
// it, or after it (on or after the day after its end); with the start after
// the end the period holds nothing and what lies before the day after the
// end counts as before.
struct LedgerCost {
    Fixed4 afterIn, afterOut, periodIn, periodOut;
    Fixed4 loanBefore, loanInPeriod;  // out less in
};
LedgerCost ledgerCost(Database& db, const QDate& from, const QDate& to, const std::function<void()>& betweenSteps) {
    SteppedSumsSpec spec;
    spec.table = QStringLiteral("GsInOutDlt");
    spec.withNull = true;
    spec.values = {QStringLiteral("InCostSum"), QStringLiteral("OutCostSum")};
    // Each row's place, told by a whole number: 4 after the period, 2 in
    // it, 0 before it (or undated), plus 1 for a loan row. With the start
    // after the end every row from the day after the end on is after it.
    Condition& c = spec.where;
    spec.key = QStringLiteral("(CASE WHEN Dates >= %1 THEN 4 WHEN Dates >= %2 THEN 2 ELSE 0 END) + "
                                  "(CASE WHEN OpType IN (%3, %4) THEN 1 ELSE 0 END)")
                   .arg(c.bind(dateText(to.addDays(1))), c.bind(dateText(from)), c.bind(QStringLiteral("借货出仓")),
                        c.bind(QStringLiteral("借货入仓")));
    const auto sums = steppedSums(db, std::move(spec), betweenSteps);
    const auto of = [&](int place) { return sums.value(QString::number(place), SteppedSums::Sums(2)); };
    LedgerCost l;
    l.afterIn = of(4)[0] + of(5)[0];
    l.afterOut = of(4)[1] + of(5)[1];
    l.periodIn = of(2)[0] + of(3)[0];
    l.periodOut = of(2)[1] + of(3)[1];
    l.loanBefore = of(1)[1] - of(1)[0];
    l.loanInPeriod = of(3)[1] - of(3)[0];
    return l;
}

// Every cash and bank account with its balance before the start day and at
// the end of the end day: its opening amount and the fund ledger's rows
// before each, the ledger summed in short steps over its date index (Dates
// begin with the day, so "before the start day" and "up to the end day" are
// plain comparisons of the text).
struct AccountBalance {
    QString account;
    Fixed4 first, last;
};
QList<AccountBalance> accountBalances(Database& db, const QDate& from, const QDate& to,
                                      const std::function<void()>& betweenSteps) {
    SteppedSumsSpec spec;
    spec.table = QStringLiteral("FundGetPayDlt");
    spec.key = QStringLiteral("AccountNo");
    // With the start after the end, the balance at the start reads further.
    const QString startDay = dateText(from), dayAfterEnd = dateText(to.addDays(1));
    spec.to = std::max(startDay, dayAfterEnd);
    const QString start = spec.where.bind(startDay), afterEnd = spec.where.bind(dayAfterEnd);
    spec.values = {QStringLiteral("CASE WHEN Dates < %1 THEN GetSum - PaySum END").arg(start),
                   QStringLiteral("CASE WHEN Dates < %1 THEN GetSum - PaySum END").arg(afterEnd)};
    const auto sums = steppedSums(db, std::move(spec), betweenSteps);
    QList<AccountBalance> out;
    for (const Row& a : db.rows(QStringLiteral("SELECT Id, FirstSum FROM AccountSet ORDER BY Id"))) {
        const QString id = a.value(QStringLiteral("Id")).toString();
        const Fixed4 opening = Fixed4::fromVariant(a.value(QStringLiteral("FirstSum")));
        const SteppedSums::Sums s = sums.value(SteppedSums::foldedKey(id), SteppedSums::Sums(2));
        out.append({id, opening + s[0], opening + s[1]});
    }
    return out;
}

// What the partners of one side owed before the start day and at the end of
// the end day: the sums of the receivables or payables window's rows.
std::pair<Fixed4, Fixed4> debts(Database& db, PartnerDebtSide::Kind kind, const QDate& from, const QDate& to) {
    const Condition period = partnerDebtPeriod(from, to);
    const Row r = db.row(QStringLiteral("SELECT SUM(%1) AS S, SUM(%2) AS E FROM (%3)")
                             .arg(Fixed4::unitsSql(QStringLiteral("lastnotpay")),
                                  Fixed4::unitsSql(QStringLiteral("Thisnotpay")),
                                  partnerDebtSelect(PartnerDebtSide::of(kind)) + period.whereClause()),
                         period.params);
    return {unitsOf(r.value(QStringLiteral("S"))), unitsOf(r.value(QStringLiteral("E")))};
}

StatementLine line(const QString& caption, Fixed4 start, Fixed4 end) { return {caption, start, end}; }

}  // namespace

QString stockValueCaption() { return QStringLiteral("【库存商品总值】"); }
QString goodsOnLoanCaption() { return QStringLiteral("【借出商品】"); }
QString cashTotalCaption() { return QStringLiteral("【现金银行余额】"); }
QString receivablesCaption() { return QStringLiteral("【期末欠收款】"); }
QString payablesCaption() { return QStringLiteral("【期末欠付款】"); }

QList<StatementLine> positionStatementLines(Database& db, const QDate& from, const QDate& to, bool blankRows,
                                            const std::function<void()>& betweenSteps) {
    QList<StatementLine> lines;

    // Both goods lines are costs, kept from a user who may not see them.
    if (!session().CostColumnsHidden) {
        // Stock: the present value less what came in and plus what went out
        // after the end day gives the end; the period's movements taken back
        // from it give the start.
        const Fixed4 present = unitsSum(db, QStringLiteral("CostSum"), QStringLiteral("GoodsStock"), Condition{});
        const LedgerCost ledger = ledgerCost(db, from, to, betweenSteps);
        const Fixed4 end = present - ledger.afterIn + ledger.afterOut;
        lines << line(stockValueCaption(), end - ledger.periodIn + ledger.periodOut, end);

        // Goods on loan, worked over the same ledger rows as the stock, so
        // that what a lending or a borrowing takes from one line the other
        // line gains on every day.
        lines << line(goodsOnLoanCaption(), ledger.loanBefore, ledger.loanBefore + ledger.loanInPeriod);
        if (blankRows) lines << StatementLine::blank();
    }

    const QList<AccountBalance> accounts = accountBalances(db, from, to, betweenSteps);
    Fixed4 first, last;
    for (const AccountBalance& a : accounts) {
        first += a.first;
        last += a.last;
    }
    lines << line(cashTotalCaption(), first, last);
    for (const AccountBalance& a : accounts) lines << line(a.account, a.first, a.last);

    const auto [getStart, getEnd] = debts(db, PartnerDebtSide::Clients, from, to);
    lines << line(receivablesCaption(), getStart, getEnd);
    if (blankRows) lines << StatementLine::blank();
    const auto [payStart, payEnd] = debts(db, PartnerDebtSide::Suppliers, from, to);
    lines << line(payablesCaption(), payStart, payEnd);
    return lines;
}

QList<StatementLine> BuildPositionStatement(Database& db, const QDate& from, const QDate& to, bool blankRows,
                                            const std::function<void()>& betweenSteps) {
    const QList<StatementLine> lines = positionStatementLines(db, from, to, blankRows, betweenSteps);
    writeStatementLines(db, lines);
    return lines;
}

}  // namespace qv
