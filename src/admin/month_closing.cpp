#include "admin/month_closing.h"

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"
#include "foundation/version_stamp.h"

namespace qv {

namespace {

// Amounts the closing sums or carries are fixed-point values of four
// decimals; an empty sum counts as 0.
double money(const QVariant& v) { return qv::money(v.toDouble()); }

void report(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

Params monthParams(const YearMonth& ym) {
    return {{QStringLiteral("from"), dateText(ym.first())}, {QStringLiteral("to"), dateText(ym.next())}};
}

// A month's rows are a range on the Dates text, so the date indexes serve
// and a stored time of day never moves a row out of its month.
#define QV_IN_MONTH(COLUMN) " " COLUMN " >= :from AND " COLUMN " < :to"

// The sum of a line column over the month's documents of one kind.
#define QV_LINE_SUM(EXPR, LINES, MASTER)                                                       \
    "SELECT " EXPR " FROM " LINES " d JOIN " MASTER " m ON m.BillNo = d.BillNo WHERE" QV_IN_MONTH("m.Dates")

}  // namespace

const QStringList& MonthClosing::closedTables() {
    static const QStringList tables = {
        QStringLiteral("GoodsIn"),      QStringLiteral("GoodsInT"),      QStringLiteral("GoodsOut"),
        QStringLiteral("GoodsOutT"),    QStringLiteral("GoodsOtherIn"),  QStringLiteral("GoodsOtherOut"),
        QStringLiteral("GoodsCheck"),   QStringLiteral("GoodsMove"),     QStringLiteral("GoodsPay"),
        QStringLiteral("GoodsGet"),     QStringLiteral("GoodsFare"),     QStringLiteral("GoodsIncome"),
        QStringLiteral("GoodsBank"),    QStringLiteral("SalaTable"),     QStringLiteral("GoodsOutcome"),
        QStringLiteral("GoodsMatIn"),   QStringLiteral("GoodsMatOut"),   QStringLiteral("GoodsProdIn"),
        QStringLiteral("GoodsBorrIn"),  QStringLiteral("GoodsBorrOut"),
    };
    return tables;
}

const QStringList& MonthClosing::reopenedTables() {
    static const QStringList tables = {
        QStringLiteral("GoodsIn"),      QStringLiteral("GoodsInT"),      QStringLiteral("GoodsOut"),
        QStringLiteral("GoodsOutT"),    QStringLiteral("GoodsOtherIn"),  QStringLiteral("GoodsOtherOut"),
        QStringLiteral("GoodsCheck"),   QStringLiteral("GoodsMove"),     QStringLiteral("GoodsPay"),
        QStringLiteral("GoodsGet"),     QStringLiteral("GoodsFare"),     QStringLiteral("GoodsIncome"),
        QStringLiteral("GoodsBank"),    QStringLiteral("GoodsInOrder"),  QStringLiteral("GoodsOutOrder"),
        QStringLiteral("SalaTable"),    QStringLiteral("GoodsOutcome"),  QStringLiteral("GoodsMatOut"),
        QStringLiteral("GoodsMatIn"),   QStringLiteral("GoodsProdIn"),   QStringLiteral("GoodsBorrIn"),
        QStringLiteral("GoodsBorrOut"),
    };
    return tables;
}

const QStringList& MonthClosing::monthTables() {
    static const QStringList tables = {QStringLiteral("Monstat"),    QStringLiteral("MonSale"),
                                       QStringLiteral("MonAccount"), QStringLiteral("MonBalance"),
                                       QStringLiteral("MonAcctStat"), QStringLiteral("MonGainStat")};
    return tables;
}

std::optional<YearMonth> MonthClosing::lastClosed() {
    const Row r = db_.row(QStringLiteral("SELECT Years, Months FROM Monstat ORDER BY Years DESC, Months DESC LIMIT 1"));
    if (r.isEmpty()) return std::nullopt;
    return YearMonth{r.value(QStringLiteral("Years")).toInt(), r.value(QStringLiteral("Months")).toInt()};
}

YearMonth MonthClosing::offered(const QDate& booksStart) {
    if (const auto last = lastClosed()) {
        if (last->month == 12) return {last->year + 1, 1};
        return {last->year, last->month + 1};
    }
    return {booksStart.year(), booksStart.month()};
}

void MonthClosing::mark(const QStringList& tables, const YearMonth& ym, bool closed) {
    Params p = monthParams(ym);
    p.insert(QStringLiteral("c"), closed ? 1 : 0);
    p.insert(QStringLiteral("marked"), closed ? 1 : 0);
    const QString stampColumn = QString::fromLatin1(kVerStampColumn);
    // A row marked already stays as it is. The others keep their stamp's
    // own part: a red reversal listed before the close still goes ahead.
    // Table names come from the fixed lists above.
    for (const QString& table : tables) {
        Params row = p;
        QString stamp;
        if (db_.hasColumn(table, stampColumn)) {
            stamp = QStringLiteral(", %1 = %2").arg(stampColumn, monthMarkedStampSql(QStringLiteral(":mark")));
            row.insert(QStringLiteral("mark"), closed ? 1 : 0);
        }
        db_.execute(QStringLiteral("UPDATE %1 SET Confirms = :c%2 WHERE" QV_IN_MONTH("Dates") " AND Confirms IS NOT :marked")
                        .arg(table, stamp),
                    row);
    }
}

double MonthClosing::sum(const QString& sql, const YearMonth& ym) { return money(db_.scalar(sql, monthParams(ym))); }

Row MonthClosing::monthTotals(const YearMonth& ym, const QDate& workDate, const Progress& progress) {
    const Params month = monthParams(ym);
    auto twoSums = [&](const QString& sql) {
        const Row r = db_.row(sql, month);
        return std::pair<double, double>{money(r.value(QStringLiteral("a"))), money(r.value(QStringLiteral("b")))};
    };

    const double inSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailGsIn", "GoodsIn")), ym);
    const double inTSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailGsInT", "GoodsInT")), ym);
    const auto [outSum, outCost] =
        twoSums(QStringLiteral(QV_LINE_SUM("SUM(d.Sums) AS a, SUM(d.CostSum) AS b", "DetailGsO", "GoodsOut")));
    const auto [outTSum, outTCost] =
        twoSums(QStringLiteral(QV_LINE_SUM("SUM(d.Sums) AS a, SUM(d.CostSum) AS b", "DetailGsOutT", "GoodsOutT")));
    const double otherOutSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailOtherOut", "GoodsOtherOut")), ym);
    const double otherInSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailOtherIn", "GoodsOtherIn")), ym);
    const double costSum = money(outCost - outTCost);
    const double graspSum = money((outSum - outTSum) - costSum);
    report(progress, 30);

    const double getSum = sum(QStringLiteral("SELECT SUM(PaySum) FROM GoodsGet WHERE" QV_IN_MONTH("Dates")
                                             " AND PayType IN ('应收款', '预收款', '退货')"),
                              ym);
    const double paySum = sum(QStringLiteral("SELECT SUM(PaySum) FROM GoodsPay WHERE" QV_IN_MONTH("Dates")
                                             " AND PayType IN ('应付款', '预付款', '退货')"),
                              ym);
    const double fareSum = sum(QStringLiteral("SELECT SUM(FareSum) FROM GoodsFare WHERE" QV_IN_MONTH("Dates")), ym);
    const double otherSum = sum(QStringLiteral("SELECT SUM(FareSum) FROM GoodsIncome WHERE" QV_IN_MONTH("Dates")), ym);
    const double otherOutCome =
        sum(QStringLiteral("SELECT SUM(FareSum) FROM GoodsOutcome WHERE" QV_IN_MONTH("Dates")), ym);
    const double chgCostSum = sum(QStringLiteral("SELECT SUM(InCostSum - OutCostSum) FROM GsInOutDlt WHERE" QV_IN_MONTH(
                                      "Dates") " AND OpType = '成本调价'"),
                                  ym);
    const double moveCostSum = sum(QStringLiteral("SELECT SUM(InCostSum - OutCostSum) FROM GsInOutDlt WHERE" QV_IN_MONTH(
                                       "Dates") " AND OpType IN ('调拨出仓', '调拨入仓')"),
                                   ym);
    const double checkSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailGsC", "GoodsCheck")), ym);

    // The stock value at the month's end: today's value less what came in
    // after the month, plus what went out after it.
    const double present = money(db_.scalar(QStringLiteral("SELECT SUM(CostSum) FROM GoodsStock")));
    const Row later = db_.row(QStringLiteral("SELECT SUM(InCostSum) AS a, SUM(OutCostSum) AS b FROM GsInOutDlt "
                                             "WHERE Dates >= :to"),
                              {{QStringLiteral("to"), dateText(ym.next())}});
    const double laterIn = money(later.value(QStringLiteral("a")));
    const double laterOut = money(later.value(QStringLiteral("b")));
    const double stockSum = money(present - laterIn + laterOut);

    const double matOutSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailMatOut", "GoodsMatOut")), ym);
    const double matInSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailMatIn", "GoodsMatIn")), ym);
    const double prodInSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailProdIn", "GoodsProdIn")), ym);
    const double borrInSum = sum(QStringLiteral("SELECT SUM(Sums) FROM QueryBorrIn WHERE" QV_IN_MONTH("Dates")), ym);
    const double borrOutSum = sum(QStringLiteral("SELECT SUM(Sums) FROM QueryBorrOut WHERE" QV_IN_MONTH("Dates")), ym);
    report(progress, 40);

    return Row{
        {QStringLiteral("years"), ym.year},
        {QStringLiteral("months"), ym.month},
        {QStringLiteral("dates"), dateText(workDate)},
        {QStringLiteral("InSum"), inSum},
        {QStringLiteral("InTSum"), inTSum},
        {QStringLiteral("OutSum"), outSum},
        {QStringLiteral("OutTSum"), outTSum},
        {QStringLiteral("OtherOutSum"), otherOutSum},
        {QStringLiteral("OtherInSum"), otherInSum},
        {QStringLiteral("GraspSum"), graspSum},
        {QStringLiteral("GetSum"), getSum},
        {QStringLiteral("PaySum"), paySum},
        {QStringLiteral("OtherSum"), otherSum},
        {QStringLiteral("FareSum"), fareSum},
        {QStringLiteral("CostSum"), costSum},
        {QStringLiteral("ChgCostSum"), chgCostSum},
        {QStringLiteral("OtherOutCome"), otherOutCome},
        {QStringLiteral("CheckSum"), checkSum},
        {QStringLiteral("StockSum"), stockSum},
        {QStringLiteral("MoveCostSum"), moveCostSum},
        {QStringLiteral("MatInSum"), matInSum},
        {QStringLiteral("MatOutSum"), matOutSum},
        {QStringLiteral("ProdInSum"), prodInSum},
        {QStringLiteral("BorrInSum"), borrInSum},
        {QStringLiteral("BorrOutSum"), borrOutSum},
    };
}

QString MonthClosing::debtQuery(Partner partner, const QString& partnerCondition) {
    const bool client = partner == Partner::Client;
    const QString only = partnerCondition.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(partnerCondition);
    return QStringLiteral(
               "SELECT %1 AS Partner, "
               "       money(SUM(IFNULL(Firstowe, 0) + IFNULL(TotalSum, 0) - IFNULL(PaySum, 0))) AS Notpay "
               "  FROM %2 "
               " WHERE IFNULL(%1, '') <> '' AND (IFNULL(Firstowe, 0) <> 0 OR Dates < :to)%3 "
               " GROUP BY %1 COLLATE NOCASE")
        .arg(client ? QLatin1String("Client") : QLatin1String("Supplier"),
             client ? QLatin1String("QueryGetAcct") : QLatin1String("QueryPayAcct"), only);
}

void MonthClosing::writeSnapshots(const YearMonth& ym) {
    const Params key{{QStringLiteral("y"), ym.year}, {QStringLiteral("m"), ym.month}};

    // Each account's balance at the month's last day, as the account
    // balance query computes it.
    Params balance = key;
    const QString lastDay = dateText(ym.next().addDays(-1));
    balance.insert(QStringLiteral("StartDate"), lastDay);
    balance.insert(QStringLiteral("EndDate"), lastDay);
    db_.execute(QStringLiteral("INSERT INTO MonBalance (Years, Months, AccountNo, LastSum) "
                               "SELECT :y, :m, AccountNo, money(LastSum) FROM (") +
                    savedQuery(QStringLiteral("StkGetPayTotal")) + QStringLiteral(")"),
                balance);

    // Each partner's debt at the month's end. A partner whose debt is
    // settled keeps a row of 0, so the carry into a new year sets his
    // opening debt to 0.
    Params debt = key;
    debt.insert(QStringLiteral("to"), dateText(ym.next()));
    db_.execute(QStringLiteral("INSERT INTO MonAccount (years, months, Client, Notpay) SELECT :y, :m, Partner, Notpay FROM (") +
                    debtQuery(Partner::Client) + QStringLiteral(")"),
                debt);
    db_.execute(QStringLiteral("INSERT INTO MonAccount (years, months, Supplier, Notpay) SELECT :y, :m, Partner, Notpay FROM (") +
                    debtQuery(Partner::Supplier) + QStringLiteral(")"),
                debt);
}

bool MonthClosing::close(const YearMonth& ym, const Progress& progress) {
    Session& s = session();
    report(progress, 0);
    try {
        Transaction t(db_);
        mark(closedTables(), ym, true);
        report(progress, 20);

        const Row totals = monthTotals(ym, s.workDay(), progress);
        QStringList columns;
        QStringList values;
        for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
            columns << it.key();
            values << QLatin1Char(':') + it.key();
        }
        db_.execute(QStringLiteral("INSERT INTO Monstat (%1) VALUES (%2)")
                        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                    totals);

        // One aggregate row, also for a month without sales (then its sums
        // are empty).
        Params sale = monthParams(ym);
        sale.insert(QStringLiteral("y"), ym.year);
        sale.insert(QStringLiteral("m"), ym.month);
        sale.insert(QStringLiteral("d"), dateText(s.workDay()));
        db_.execute(QStringLiteral(
                        "INSERT INTO MonSale (years, months, dates, Quantity, OutSum, BackQty, BackSum, NetQty, "
                        "                     NetSum, CostSum, GainSum) "
                        "SELECT :y, :m, :d, stockQty(SUM(Quantity)), money(SUM(Sums)), stockQty(SUM(BackQty)), "
                        "       money(SUM(BackSum)), stockQty(SUM(Quantity) - SUM(BackQty)), money(SUM(Sums) - SUM(BackSum)), "
                        "       money(SUM(CostSum - BCostSum)), "
                        "       money(SUM(Sums) - SUM(BackSum) - SUM(CostSum) + SUM(BCostSum)) "
                        "  FROM QueryOutGain WHERE" QV_IN_MONTH("Dates")),
                    sale);
        writeSnapshots(ym);
        report(progress, 100);
        t.commit();
    } catch (const DbError&) {
        ShowInfoMsg(QStringLiteral("月结不成功!"));
        return false;
    }
    ShowInfoMsg(QStringLiteral("月结成功!"));
    refreshMonthState(db_);
    return true;
}

bool MonthClosing::undo(const YearMonth& ym, const Progress& progress) {
    report(progress, 0);
    try {
        Transaction t(db_);
        mark(reopenedTables(), ym, false);
        report(progress, 40);
        const Params key{{QStringLiteral("y"), ym.year}, {QStringLiteral("m"), ym.month}};
        for (const QString& table : monthTables())
            db_.execute(QStringLiteral("DELETE FROM %1 WHERE Years = :y AND Months = :m").arg(table), key);
        report(progress, 100);
        t.commit();
    } catch (const DbError&) {
        ShowInfoMsg(QStringLiteral("反月结不成功!"));
        return false;
    }
    ShowInfoMsg(QStringLiteral("反月结成功!"));
    refreshMonthState(db_);
    return true;
}

}  // namespace qv
