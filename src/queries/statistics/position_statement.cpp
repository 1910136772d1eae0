#include "queries/statistics/position_statement.h"

#include "foundation/common.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"
#include "foundation/staged_read.h"
#include "funds/partner_debt.h"
#include "queries/conditions/condition_clauses.h"

#include <algorithm>

namespace qv {

namespace {

Fixed4 unitsOf(const QVariant& v) { return Fixed4::fromUnits(v.isNull() ? 0 : v.toLongLong()); }

Fixed4 unitsSum(Database& db, const QString& expression, const QString& from, const Condition& where) {
    return unitsOf(db.scalar(QStringLiteral("SELECT SUM(%1) FROM %2").arg(Fixed4::unitsSql(expression), from) +
                                 where.whereClause(),
                             where.params));
}

// The ledger rows under `where` in one walk: their In and Out cost, and what
// the rows of lent-out and borrowed-in bills among them moved out of stock
// less what they moved into it, whichever column a row (or its red
// reversal, which keeps its source's operation) stands in.
struct LedgerCost {
    Fixed4 in, out, onLoan;
};
LedgerCost ledgerCost(Database& db, Condition where, bool withCost, const std::function<void()>& betweenSteps) {
    const QString in = Fixed4::unitsSql(QStringLiteral("InCostSum"));
    const QString out = Fixed4::unitsSql(QStringLiteral("OutCostSum"));
    const QString loan = QStringLiteral("OpType IN (%1, %2)")
                             .arg(where.bind(QStringLiteral("借货出仓")), where.bind(QStringLiteral("借货入仓")));
    // Without the costs only the loan rows are wanted; with them every row
    // is read and the loan rows are told apart by a CASE.
    QString sql;
    if (withCost) {
        sql = QStringLiteral("SELECT SUM(%1) AS I, SUM(%2) AS O, SUM(CASE WHEN %3 THEN %2 - %1 END) AS L FROM GsInOutDlt")
                  .arg(in, out, loan);
    } else {
        sql = QStringLiteral("SELECT 0 AS I, 0 AS O, SUM(%2 - %1) AS L FROM GsInOutDlt").arg(in, out);
        where.addClause(loan);
    }
    // Read in short steps: the whole history never holds the account set
    // against another workstation's save for long.
    const QList<Row> rows = stagedRows(db, sql, where.whereClause(), QString(), where.params, betweenSteps);
    const Row r = rows.value(0);
    return {unitsOf(r.value(QStringLiteral("I"))), unitsOf(r.value(QStringLiteral("O"))),
            unitsOf(r.value(QStringLiteral("L")))};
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
        Condition later;
        later.addClause(QStringLiteral("Dates >= %1").arg(later.bind(dateText(to.addDays(1)))));
        const LedgerCost afterEnd = ledgerCost(db, later, true, betweenSteps);
        const Fixed4 end = present - afterEnd.in + afterEnd.out;
        const LedgerCost inPeriod = ledgerCost(db, periodDays(from, to), true, betweenSteps);
        lines << line(stockValueCaption(), end - inPeriod.in + inPeriod.out, end);

        // Goods on loan, worked over the same ledger rows as the stock, so
        // that what a lending or a borrowing takes from one line the other
        // line gains on every day. Every row lies before the period (a
        // date before its first day, or none), in it, or after it (on or
        // after the day after its end); with the start after the end the
        // period holds nothing and what lies before the day after the end
        // counts as before. So each row is read once, in one of the three
        // walks.
        Condition before;
        const QString beforeEnd = std::min(dateText(from), dateText(to.addDays(1)));
        before.addClause(QStringLiteral("Dates < %1 OR Dates IS NULL").arg(before.bind(beforeEnd)));
        const Fixed4 loanStart = ledgerCost(db, before, false, betweenSteps).onLoan;
        lines << line(goodsOnLoanCaption(), loanStart, loanStart + inPeriod.onLoan);
        if (blankRows) lines << StatementLine::blank();
    }

    // The accounts' balances read the fund ledger's whole history up to the
    // end day: its rows are copied in short steps too.
    const QList<Row> accounts = stagedTableRows(
        db, QStringLiteral("FundGetPayDlt"),
        QStringLiteral("substr(Dates, 1, 10) < :StartDate OR substr(Dates, 1, 10) <= :EndDate"),
        savedQuery(QStringLiteral("StkGetPayTotal")),
        {{QStringLiteral("StartDate"), dateText(from)}, {QStringLiteral("EndDate"), dateText(to)}}, betweenSteps);
    Fixed4 first, last;
    for (const Row& a : accounts) {
        first += Fixed4::fromVariant(a.value(QStringLiteral("FirstSum")));
        last += Fixed4::fromVariant(a.value(QStringLiteral("LastSum")));
    }
    lines << line(cashTotalCaption(), first, last);
    for (const Row& a : accounts)
        lines << line(a.value(QStringLiteral("AccountNo")).toString(), Fixed4::fromVariant(a.value(QStringLiteral("FirstSum"))),
                      Fixed4::fromVariant(a.value(QStringLiteral("LastSum"))));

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
