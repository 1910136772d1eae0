/*
 * Builds the sales ranking from QueryOutGain in two steps. rankingTotals first reads the net sales
 * and gross profit of the condition's rows, then rankingStatement uses them as divisors for the
 * shares of each key. The totals are bound into the caller's condition, so the statement has to be
 * run with that same condition.
 */
#include "queries/movements/sales_ranking.h"

#include "foundation/staged_read.h"

namespace qv {

RankingKind rankingKind(RankingBy by) {
    switch (by) {
    case RankingBy::Goods:
        return {QStringLiteral("FrmOutGoodsList"), QStringLiteral("GoodsId, GoodsName, Unit, Standard, Model"),
                QStringLiteral("GoodsId")};
    case RankingBy::Client:
        return {QStringLiteral("FrmOutClientList"), QStringLiteral("Client, ClientName"), QStringLiteral("ClientName")};
    case RankingBy::Operationer:
        return {QStringLiteral("FrmOutOperationerList"), QStringLiteral("Operationer, OperationerName"),
                QStringLiteral("OperationerName")};
    }
    return {};
}

RankingTotals rankingTotals(Database& db, const Condition& cond) {
    // Staged in short steps like the ranking itself: a total over the whole
    // sales detail never holds the account set against another's save.
    const QList<Row> rows = stagedRows(db,
                                       QStringLiteral("SELECT SUM(Sums - BackSum) AS sums, "
                                                      "SUM(Sums - BackSum - CostSum + BCostSum) AS GainSum FROM QueryOutGain"),
                                       cond.whereClause(), QString(), cond.params);
    // No row, or a sum that is null because nothing matched, ends up as 0 in both totals.
    const Row r = rows.isEmpty() ? Row() : rows.first();
    return {r.value(QStringLiteral("sums")).toDouble(), r.value(QStringLiteral("GainSum")).toDouble()};
}

QueryStatement rankingStatement(RankingBy by, const RankingTotals& totals, Condition& cond) {
    const RankingKind k = rankingKind(by);
    QString rates;
    // Gross profit is tested here because it is a divisor. Net sales is one too, so a caller must
    // rule out a net total of 0 beforehand, as buildRanking does. With a net total of 3000, a key
    // with net sales of 1000 gets round(0.33333, 4) * 100 = 33.33 as SumRate.
    if (totals.gain != 0) {
        cond.params.insert(QStringLiteral("rknet"), totals.net);
        cond.params.insert(QStringLiteral("rkgain"), totals.gain);
        rates = QStringLiteral("round(SUM(Sums - BackSum) / :rknet, 4) * 100 AS SumRate, "
                               "SUM(Sums - BackSum - CostSum + BCostSum) AS GainSum, "
                               "round(SUM(Sums - BackSum - CostSum + BCostSum) / :rkgain, 4) * 100 AS GainRate");
    } else {
        // Returns the same column names as the other branch, so readers of the result need no
        // special case.
        rates = QStringLiteral("0.0 AS SumRate, SUM(Sums - BackSum - CostSum + BCostSum) AS GainSum, 0.0 AS GainRate");
    }
    // The select lists the key columns without aggregates, so all of them are grouped, but the
    // order uses the first alone: GoodsId for goods, Client for clients.
    const QString first = k.keys.section(QLatin1Char(','), 0, 0).trimmed();
    return {QStringLiteral("SELECT %1, SUM(Quantity - BackQty) AS Quantity, SUM(Sums - BackSum) AS Sums, %2 "
                           "FROM QueryOutGain")
                .arg(k.keys, rates),
            QStringLiteral(" GROUP BY %1 ORDER BY %2").arg(k.keys, first)};
}

}  // namespace qv
