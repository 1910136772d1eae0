#include "queries/statistics/position_statement.h"

#include "foundation/common.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"
#include "funds/partner_debt.h"
#include "queries/conditions/condition_clauses.h"

namespace qv {

namespace {

Fixed4 unitsOf(const QVariant& v) { return Fixed4::fromUnits(v.isNull() ? 0 : v.toLongLong()); }

Fixed4 unitsSum(Database& db, const QString& expression, const QString& from, const Condition& where) {
    return unitsOf(db.scalar(QStringLiteral("SELECT SUM(%1) FROM %2").arg(Fixed4::unitsSql(expression), from) +
                                 where.whereClause(),
                             where.params));
}

// In and Out cost of the ledger rows under `where`.
std::pair<Fixed4, Fixed4> ledgerCost(Database& db, const Condition& where) {
    const Row r = db.row(QStringLiteral("SELECT SUM(%1) AS I, SUM(%2) AS O FROM GsInOutDlt")
                                 .arg(Fixed4::unitsSql(QStringLiteral("InCostSum")),
                                      Fixed4::unitsSql(QStringLiteral("OutCostSum"))) +
                             where.whereClause(),
                         where.params);
    return {unitsOf(r.value(QStringLiteral("I"))), unitsOf(r.value(QStringLiteral("O")))};
}

// The ledger rows of lent-out and borrowed-in bills, red reversals
// included (they keep their source's operation), added to `where`.
Condition loanRows(Condition where) {
    where.addClause(QStringLiteral("OpType IN (%1, %2)")
                        .arg(where.bind(QStringLiteral("借货出仓")), where.bind(QStringLiteral("借货入仓"))));
    return where;
}

// Goods on loan moved by the rows under `where`: what left stock less what
// came into it, whichever column a row (or its reversal) stands in.
Fixed4 onLoanMoved(Database& db, const Condition& where) {
    const auto [in, out] = ledgerCost(db, loanRows(where));
    return out - in;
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

QList<StatementLine> positionStatementLines(Database& db, const QDate& from, const QDate& to, bool blankRows) {
    QList<StatementLine> lines;

    // Both goods lines are costs, kept from a user who may not see them.
    if (!session().CostColumnsHidden) {
        // Stock: the present value less what came in and plus what went out
        // after the end day gives the end; the period's movements taken back
        // from it give the start.
        const Fixed4 present = unitsSum(db, QStringLiteral("CostSum"), QStringLiteral("GoodsStock"), Condition{});
        Condition later;
        later.addClause(QStringLiteral("Dates >= %1").arg(later.bind(dateText(to.addDays(1)))));
        const auto [laterIn, laterOut] = ledgerCost(db, later);
        const Fixed4 end = present - laterIn + laterOut;
        const Condition period = periodDays(from, to);
        const auto [periodIn, periodOut] = ledgerCost(db, period);
        lines << line(stockValueCaption(), end - periodIn + periodOut, end);

        // Goods on loan, worked back over the same ledger rows as the stock,
        // so that what a lending or a borrowing takes from one line the other
        // line gains on every day.
        const Fixed4 loanEnd = onLoanMoved(db, Condition{}) - onLoanMoved(db, later);
        lines << line(goodsOnLoanCaption(), loanEnd - onLoanMoved(db, period), loanEnd);
        if (blankRows) lines << StatementLine::blank();
    }

    const QList<Row> accounts =
        runSavedQuery(db, QStringLiteral("StkGetPayTotal"),
                      {{QStringLiteral("StartDate"), from}, {QStringLiteral("EndDate"), to}});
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

QList<StatementLine> BuildPositionStatement(Database& db, const QDate& from, const QDate& to, bool blankRows) {
    const QList<StatementLine> lines = positionStatementLines(db, from, to, blankRows);
    writeStatementLines(db, lines);
    return lines;
}

}  // namespace qv
