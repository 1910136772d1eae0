/*
 * Closes a month of the books and reopens it again. close works out the month's figures, then in
 * one transaction marks the month's documents and stores the figures in the month tables; undo
 * clears the marks and deletes those rows. Because the figures are read before the transaction, a
 * fingerprint of the month taken beforehand is compared inside it, and the work is repeated if a
 * save has changed the month. After several such turns the figures are read inside the transaction
 * instead. monthTotals, debtQuery and figures only read; mark and write need the caller's
 * transaction.
 */
#include "admin/month_closing.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/database_wait.h"
#include "foundation/messages.h"
#include "foundation/read_moment.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"
#include "foundation/set_in_use.h"
#include "foundation/sqlite_statement.h"
#include "foundation/version_stamp.h"

namespace qv {

namespace {

// Amounts the closing sums or carries are fixed-point values of four
// decimals; an empty sum counts as 0.
double money(const QVariant& v) { return qv::money(v.toDouble()); }

// An empty callback is allowed and means no progress is shown; close passes one on repeated turns.
void report(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

// The range is half open: for March it runs from 1 March up to, but not including, 1 April. The
// SQL built with QV_IN_MONTH needs both names bound.
Params monthParams(const YearMonth& ym) {
    return {{QStringLiteral("from"), dateText(ym.first())}, {QStringLiteral("to"), dateText(ym.next())}};
}

// How many partners one read of their debts takes when they are read in
// ranges (a set whose documents take longer than debtsAtOnceWithin).
constexpr int kPartnersAtOnce = 500;

// A month's rows are a range on the Dates text, so the date indexes serve
// and a stored time of day never moves a row out of its month.
#define QV_IN_MONTH(COLUMN) " " COLUMN " >= :from AND " COLUMN " < :to"

// The sum of a line column over the month's documents of one kind.
#define QV_LINE_SUM(EXPR, LINES, MASTER)                                                       \
    "SELECT " EXPR " FROM " LINES " d JOIN " MASTER " m ON m.BillNo = d.BillNo WHERE" QV_IN_MONTH("m.Dates")

}  // namespace

// The tables a close marks, and also those fingerprint hashes, in this order. Each name goes into
// SQL as it stands, and each table must have the columns Dates and Confirms. A document table
// added here is both locked and watched for changes during the close.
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

// The closed tables plus GoodsInOrder and GoodsOutOrder, so undo also clears the mark on orders
// dated in the month, which close does not set.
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

// undo deletes the month's rows from each of these by Years and Months. A table that stores
// figures per closed month belongs here, or its rows would outlive the reopening.
const QStringList& MonthClosing::monthTables() {
    static const QStringList tables = {QStringLiteral("Monstat"),    QStringLiteral("MonSale"),
                                       QStringLiteral("MonAccount"), QStringLiteral("MonBalance"),
                                       QStringLiteral("MonAcctStat"), QStringLiteral("MonGainStat")};
    return tables;
}

// Monstat gets one row for each close, so its newest row names the last closed month. Year sorts
// before month, which puts 2024/1 after 2023/12. Empty when no month has been closed.
std::optional<YearMonth> MonthClosing::lastClosed() {
    const Row r = db_.row(QStringLiteral("SELECT Years, Months FROM Monstat ORDER BY Years DESC, Months DESC LIMIT 1"));
    if (r.isEmpty()) return std::nullopt;
    return YearMonth{r.value(QStringLiteral("Years")).toInt(), r.value(QStringLiteral("Months")).toInt()};
}

YearMonth MonthClosing::offered(const QDate& booksStart) {
    if (const auto last = lastClosed()) {
        // December rolls over: after 2023/12 the month offered is 2024/1, after 2024/1 it is
        // 2024/2.
        if (last->month == 12) return {last->year + 1, 1};
        return {last->year, last->month + 1};
    }
    // With nothing closed yet, the first month to close is the one the books start in.
    return {booksStart.year(), booksStart.month()};
}

// Sets or clears Confirms on the month's rows of each table. It opens no transaction itself; close
// and undo call it inside theirs, so that marks and month rows change together.
void MonthClosing::mark(const QStringList& tables, const YearMonth& ym, bool closed) {
    Params p = monthParams(ym);
    p.insert(QStringLiteral("c"), closed ? 1 : 0);
    p.insert(QStringLiteral("marked"), closed ? 1 : 0);
    const QString stampColumn = QString::fromLatin1(kVerStampColumn);
    // A row marked already stays as it is. The others keep their stamp's
    // own part: a red reversal listed before the close still goes ahead.
    // Table names come from the fixed lists above.
    for (const QString& table : tables) {
        // A fresh copy for each table, because :mark is bound only where the table has the stamp
        // column and the statement therefore names it.
        Params row = p;
        QString stamp;
        if (db_.hasColumn(table, stampColumn)) {
            stamp = QStringLiteral(", %1 = %2").arg(stampColumn, monthMarkedStampSql(QStringLiteral(":mark")));
            row.insert(QStringLiteral("mark"), closed ? 1 : 0);
        }
        // IS NOT also matches rows whose Confirms is NULL: they are set to 1 on closing and to 0
        // on reopening. With <> the comparison would be NULL and such rows would be skipped.
        db_.execute(QStringLiteral("UPDATE %1 SET Confirms = :c%2 WHERE" QV_IN_MONTH("Dates") " AND Confirms IS NOT :marked")
                        .arg(table, stamp),
                    row);
    }
}

double MonthClosing::sum(const QString& sql, const YearMonth& ym) { return money(db_.scalar(sql, monthParams(ym))); }

// Reads every figure of the month's Monstat row. The keys of the returned row are the column names
// of that table, since write builds its INSERT from them; a new figure needs a column of the same
// name. It moves the progress to 30 and 40.
Row MonthClosing::monthTotals(const YearMonth& ym, const QDate& workDate, const Progress& progress) {
    const Params month = monthParams(ym);
    // For queries that name their two sums a and b, so that sales value and cost come from one
    // pass over the lines.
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
    // Returns are taken off both sides. With sales of 1000 at cost 600 and returns of 100 at cost
    // 60, the cost is 540 and GraspSum is 900 - 540 = 360. Each difference goes through money
    // again, which takes off the binary remainder that subtracting doubles can leave.
    const double costSum = money(outCost - outTCost);
    const double graspSum = money((outSum - outTSum) - costSum);
    report(progress, 30);

    // Only these three payment types count; receipts of any other type dated in the month stay out
    // of GetSum. PaySum below does the same with the types for suppliers.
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
    // Signed: an adjustment that raises the cost adds to the sum, one that lowers it takes away.
    const double chgCostSum = sum(QStringLiteral("SELECT SUM(InCostSum - OutCostSum) FROM GsInOutDlt WHERE" QV_IN_MONTH(
                                      "Dates") " AND OpType = '成本调价'"),
                                  ym);
    // Both halves of a transfer are summed, so goods moved at unchanged cost cancel out. Goods
    // that leave at 500 and arrive at 520 add 20.
    const double moveCostSum = sum(QStringLiteral("SELECT SUM(InCostSum - OutCostSum) FROM GsInOutDlt WHERE" QV_IN_MONTH(
                                       "Dates") " AND OpType IN ('调拨出仓', '调拨入仓')"),
                                   ym);
    const double checkSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailGsC", "GoodsCheck")), ym);

    // The stock value at the month's end: today's value less what came in
    // after the month, plus what went out after it, both read at one
    // moment (a save between them would count its goods once too often).
    double present = 0;
    // Declared outside the block, like present, because both are used after the read moment has
    // ended.
    Row later;
    {
        ReadMoment moment(db_);
        present = money(db_.scalar(QStringLiteral("SELECT SUM(CostSum) FROM GoodsStock")));
        later = db_.row(QStringLiteral("SELECT SUM(InCostSum) AS a, SUM(OutCostSum) AS b FROM GsInOutDlt "
                                       "WHERE Dates >= :to"),
                        {{QStringLiteral("to"), dateText(ym.next())}});
    }
    const double laterIn = money(later.value(QStringLiteral("a")));
    const double laterOut = money(later.value(QStringLiteral("b")));
    // Works back from today. With stock of 1000 now, 300 received and 200 issued since the month
    // ended, the value at its end was 1000 - 300 + 200 = 900. With no later ledger rows it is
    // today's value.
    const double stockSum = money(present - laterIn + laterOut);

    const double matOutSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailMatOut", "GoodsMatOut")), ym);
    const double matInSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailMatIn", "GoodsMatIn")), ym);
    const double prodInSum = sum(QStringLiteral(QV_LINE_SUM("SUM(d.Sums)", "DetailProdIn", "GoodsProdIn")), ym);
    // QueryBorrIn and QueryBorrOut offer Dates and Sums side by side, so no join from lines to
    // documents is needed here.
    const double borrInSum = sum(QStringLiteral("SELECT SUM(Sums) FROM QueryBorrIn WHERE" QV_IN_MONTH("Dates")), ym);
    const double borrOutSum = sum(QStringLiteral("SELECT SUM(Sums) FROM QueryBorrOut WHERE" QV_IN_MONTH("Dates")), ym);
    report(progress, 40);

    // The names double as column names and as bind names in write.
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

// A partner's debt is his opening debt plus document totals less payments: 100 + 500 - 450 gives
// 150. Rows with an opening debt count whatever their date, the others only when dated before :to.
// NULL amounts count as 0, and rows without a partner code are dropped. Codes that differ only in
// case fall into one group. The caller binds :to and whatever names partnerCondition uses.
QString MonthClosing::debtQuery(Partner partner, const QString& partnerCondition) {
    const bool client = partner == Partner::Client;
    // The brackets keep an OR inside the condition from widening the filter around it.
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

// All that a close stores, held in memory between reading and writing. close can therefore throw
// it away and work it out again without having touched the database.
struct MonthClosing::Figures {
    Row totals;
    Row sale;
    QList<Row> balances;                // AccountNo, LastSum
    QList<Row> clients, suppliers;      // Partner, Notpay
};

// One hook shared by all instances, empty until somebody sets it. close calls it after the figures
// are worked out and again after the marks are set, before the month rows are written.
std::function<void(MonthClosing::Step)>& MonthClosing::stepHook() {
    static std::function<void(Step)> hook;
    return hook;
}

namespace {

// Each partner's debt before `to` (MonthClosing::debtQuery). One pass over
// the documents is the fastest way to every partner's debt, and is tried
// first; when it holds the set longer than debtsAtOnceWithin it is stopped,
// and the debts are read a few hundred partners at a time instead, each read
// finding its partners' documents by the partner index (half as long again
// for each document, but every read short). The partners in order of their
// codes give the bounds of each read, the first and the last open-ended, so
// that a code only the documents name is read too.
QList<Row> debts(Database& db, MonthClosing::Partner kind, const QString& to, bool writing) {
    QList<Row> out;
    const Params whole{{QStringLiteral("to"), to}};
    // Inside the closing transaction the time limit has no use, so the single pass runs to its
    // end.
    if (writing) return db.rows(MonthClosing::debtQuery(kind), whole);
    if (readWithin(db, MonthClosing::debtsAtOnceWithin, [&] { out = db.rows(MonthClosing::debtQuery(kind), whole); }))
        return out;
    // The word names both the table listing the partners and the column the debt query groups by.
    const bool client = kind == MonthClosing::Partner::Client;
    const QString column = client ? QStringLiteral("Client") : QStringLiteral("Supplier");
    QVariantList bounds;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Id FROM %1 WHERE IFNULL(Id, '') <> '' ORDER BY Id").arg(column));
        // Notes the code at every 500th position, leaving out position 0. For 1200 partners the
        // bounds are the 501st and the 1001st code, which makes three reads. Up to 500 partners
        // give no bound and one unrestricted read.
        for (int i = 0; q.next(); ++i)
            if (i > 0 && i % kPartnersAtOnce == 0) bounds << q.value(0);
    }
    // One more read than there are bounds, hence <=.
    for (qsizetype i = 0; i <= bounds.size(); ++i) {
        Params p = whole;
        QStringList range;
        if (i > 0) {
            range << column + QStringLiteral(" >= :lo");
            p.insert(QStringLiteral("lo"), bounds.at(i - 1));
        }
        // The lower bound is included and the upper one is not, so the code on a bound is read
        // once, with the range it opens.
        if (i < bounds.size()) {
            range << column + QStringLiteral(" < :hi");
            p.insert(QStringLiteral("hi"), bounds.at(i));
        }
        out << db.rows(MonthClosing::debtQuery(kind, range.join(QStringLiteral(" AND "))), p);
    }
    return out;
}

}  // namespace

// Reads everything a close stores and writes nothing, so it can run outside a transaction as well
// as inside one. writing tells it that the closing transaction is already open, which only changes
// how the debts are read.
MonthClosing::Figures MonthClosing::figures(const YearMonth& ym, const QDate& workDate, const Progress& progress,
                                            bool writing) {
    Figures f;
    f.totals = monthTotals(ym, workDate, progress);
    // One aggregate row, also for a month without sales (then its sums are
    // empty).
    f.sale = db_.row(QStringLiteral("SELECT stockQty(SUM(Quantity)) AS Quantity, money(SUM(Sums)) AS OutSum, "
                                    "       stockQty(SUM(BackQty)) AS BackQty, money(SUM(BackSum)) AS BackSum, "
                                    "       stockQty(SUM(Quantity) - SUM(BackQty)) AS NetQty, "
                                    "       money(SUM(Sums) - SUM(BackSum)) AS NetSum, "
                                    "       money(SUM(CostSum - BCostSum)) AS CostSum, "
                                    "       money(SUM(Sums) - SUM(BackSum) - SUM(CostSum) + SUM(BCostSum)) AS GainSum "
                                    "  FROM QueryOutGain WHERE" QV_IN_MONTH("Dates")),
                     monthParams(ym));
    // Each account's balance at the month's last day, as the account
    // balance query computes it.
    const QString lastDay = dateText(ym.next().addDays(-1));
    // The saved query becomes a subquery, from which only the account and its final balance are
    // kept. Both dates are the month's last day, since movements during the month are not wanted:
    // for 2024/2 that is 1 March less one day, 29 February.
    f.balances = db_.rows(QStringLiteral("SELECT AccountNo, money(LastSum) AS LastSum FROM (") +
                              savedQuery(QStringLiteral("StkGetPayTotal")) + QStringLiteral(")"),
                          {{QStringLiteral("StartDate"), lastDay}, {QStringLiteral("EndDate"), lastDay}});
    // Each partner's debt at the month's end. A partner whose debt is
    // settled keeps a row of 0, so the carry into a new year sets his
    // opening debt to 0.
    f.clients = debts(db_, Partner::Client, dateText(ym.next()), writing);
    f.suppliers = debts(db_, Partner::Supplier, dateText(ym.next()), writing);
    return f;
}

// A hash of what the month's figures rest on: its documents, its ledger rows, and the opening
// debts and balances they start from. close compares two of them for equality and nothing else. A
// new source of figures has to be added here, or a save to it during the close would go unnoticed.
QByteArray MonthClosing::fingerprint(const YearMonth& ym) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    const auto add = [&h](const QVariant& v) {
        h.addData(v.toString().toUtf8());
        // The separator keeps neighbouring values apart: without it "12" and "3" would hash like
        // "1" and "23".
        h.addData(QByteArrayView("\x1f", 1));
    };
    const QString stamp = QString::fromLatin1(kVerStampColumn);
    // A change of a document renews its stamp; lines change only with it.
    for (const QString& table : closedTables()) {
        // With stamps, each row adds its rowid and stamp, in rowid order so that unchanged data
        // give the same hash. A table without the stamp column adds only its row count and highest
        // rowid, which shows rows added or removed but not edits in place.
        const QString sql = db_.hasColumn(table, stamp)
                                ? QStringLiteral("SELECT rowid, %2 FROM %1 WHERE" QV_IN_MONTH("Dates") " ORDER BY rowid")
                                      .arg(table, stamp)
                                : QStringLiteral("SELECT COUNT(*), MAX(rowid) FROM %1 WHERE" QV_IN_MONTH("Dates")).arg(table);
        QSqlQuery q = db_.exec(sql, monthParams(ym));
        // The name goes in even when the month has no rows, so that rows are tied to their own
        // table.
        add(table);
        const int columns = q.record().count();
        while (q.next())
            for (int i = 0; i < columns; ++i) add(q.value(i));
    }
    // The ledger also moves with cost adjustments and cost repairs.
    for (const Row& r : {db_.row(QStringLiteral("SELECT COUNT(*) AS n, MAX(rowid) AS r, TOTAL(InQty) AS a, "
                                                 "TOTAL(OutQty) AS b, TOTAL(InCostSum) AS c, TOTAL(OutCostSum) AS d "
                                                 "FROM GsInOutDlt WHERE" QV_IN_MONTH("Dates")),
                                  monthParams(ym)),
                         db_.row(QStringLiteral("SELECT COUNT(*) AS n, TOTAL(firstOwe) AS a FROM Client")),
                         db_.row(QStringLiteral("SELECT COUNT(*) AS n, TOTAL(FirstOwe) AS a FROM Supplier")),
                         db_.row(QStringLiteral("SELECT COUNT(*) AS n, TOTAL(FirstSum) AS a FROM AccountSet")),
                         db_.row(QStringLiteral("SELECT COUNT(*) AS n, TOTAL(BalanceSum) AS a FROM FirstAccount"))})
        for (auto it = r.cbegin(); it != r.cend(); ++it) add(it.value());
    return h.result();
}

// Stores the figures as new rows without looking for earlier ones of the same month; undo is what
// removes those. It must run in the caller's transaction, because a month with only some of its
// rows would count as closed as soon as Monstat has one.
void MonthClosing::write(const YearMonth& ym, const Figures& f) {
    QStringList columns;
    QStringList values;
    // Columns and placeholders come from the same walk over the map, so they match in order. The
    // keys are the fixed names set in monthTotals, never typed text.
    for (auto it = f.totals.cbegin(); it != f.totals.cend(); ++it) {
        columns << it.key();
        values << QLatin1Char(':') + it.key();
    }
    db_.execute(QStringLiteral("INSERT INTO Monstat (%1) VALUES (%2)")
                    .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))),
                f.totals);
    // The sales row already uses the bind names of the INSERT as its keys; only month and date are
    // added. The date is the one stored in Monstat, so both rows carry the same working day.
    Params sale = f.sale;
    sale.insert(QStringLiteral("y"), ym.year);
    sale.insert(QStringLiteral("m"), ym.month);
    sale.insert(QStringLiteral("d"), f.totals.value(QStringLiteral("dates")));
    db_.execute(QStringLiteral("INSERT INTO MonSale (years, months, dates, Quantity, OutSum, BackQty, BackSum, NetQty, "
                               "                     NetSum, CostSum, GainSum) "
                               "VALUES (:y, :m, :d, :Quantity, :OutSum, :BackQty, :BackSum, :NetQty, :NetSum, "
                               "        :CostSum, :GainSum)"),
                sale);
    // Prepared once and run for each account, with the values bound by position.
    SqliteStatement balance(db_, QStringLiteral("INSERT INTO MonBalance (Years, Months, AccountNo, LastSum) "
                                                "VALUES (?1, ?2, ?3, ?4)"));
    for (const Row& r : f.balances)
        balance.bind(1, qint64(ym.year))
            .bind(2, qint64(ym.month))
            .bind(3, r.value(QStringLiteral("AccountNo")))
            .bind(4, r.value(QStringLiteral("LastSum")))
            .run();
    // Clients and suppliers share MonAccount. A row fills the column of its own kind and does not
    // name the other.
    for (const auto& [column, rows] : {std::pair{QStringLiteral("Client"), &f.clients},
                                       std::pair{QStringLiteral("Supplier"), &f.suppliers}}) {
        // A column name cannot be bound, so each kind prepares its own statement.
        SqliteStatement debt(db_, QStringLiteral("INSERT INTO MonAccount (years, months, %1, Notpay) "
                                                 "VALUES (?1, ?2, ?3, ?4)")
                                      .arg(column));
        for (const Row& r : *rows)
            debt.bind(1, qint64(ym.year))
                .bind(2, qint64(ym.month))
                .bind(3, r.value(QStringLiteral("Partner")))
                .bind(4, r.value(QStringLiteral("Notpay")))
                .run();
    }
}

// Returns whether the month was closed and shows the result either way. Reading first keeps the
// transaction short, so saves at other computers wait only for the writes. The price is that the
// figures may be out of date by then, which the check inside the transaction finds.
bool MonthClosing::close(const YearMonth& ym, const Progress& progress) {
    Session& s = session();
    report(progress, 0);
    try {
        const QString folder = QFileInfo(db_.fileName()).absolutePath();
        // A turn is repeated only when the month changed under it. From turn kTurnsBeforeWithin
        // on, the check is skipped, so the loop ends even if others keep saving into the month.
        for (int turn = 0;; ++turn) {
            // The figures first, each read short; then the writes alone.
            const QByteArray before = fingerprint(ym);
            // SQLite changes this number when another connection commits, which makes it a cheap
            // first test. It is read after the fingerprint and before the figures: a save that
            // lands between the two is already in the figures, and a later one shows as a
            // different number.
            const qint64 seen = db_.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
            if (turn == 0) report(progress, 20);
            const bool within = turn >= kTurnsBeforeWithin;
            Figures f;
            // Only the first turn reports progress, so the bar does not run backwards when the
            // work is repeated.
            if (!within) f = figures(ym, s.workDay(), turn == 0 ? progress : Progress{}, false);
            if (stepHook()) stepHook()(Step::FiguresWorkedOut);
            // Until the close ends, a save at another computer waits for it
            // and says what it waits for.
            MarkActivity closing(folder, QStringLiteral("月结"));
            // Declared after the activity mark and so destroyed before it: the transaction has
            // ended by the time the mark goes, also when the turn is given up. In the check below,
            // a changed data_version alone is not enough to repeat the work; a save that leaves
            // the month's fingerprint as it was lets the close go on.
            Transaction t(db_);
            // Saved into the month meanwhile: worked out again.
            if (!within && db_.scalar(QStringLiteral("PRAGMA data_version")).toLongLong() != seen &&
                fingerprint(ym) != before)
                continue;
            // Read in the same transaction as the writes, so no other save can come between them.
            if (within) f = figures(ym, s.workDay(), {}, true);
            // Has to follow the comparison, because marking changes the stamps that the
            // fingerprint hashes.
            mark(closedTables(), ym, true);
            if (stepHook()) stepHook()(Step::Writing);
            write(ym, f);
            report(progress, 100);
            t.commit();
            break;
        }
    } catch (const DbError&) {
        // Any database error in the loop ends here, one from the commit included; the transaction
        // is left without a commit and the month stays open.
        ShowInfoMsg(QStringLiteral("月结不成功!"));
        return false;
    }
    ShowInfoMsg(QStringLiteral("月结成功!"));
    // Only after the commit, so that the month state is worked out from the stored close.
    refreshMonthState(db_);
    return true;
}

// Takes the month as given and does not look up whether it is the last closed one; that choice is
// the caller's. Marks and month rows go in one transaction, so a failure leaves the month closed
// as it was.
bool MonthClosing::undo(const YearMonth& ym, const Progress& progress) {
    report(progress, 0);
    try {
        Transaction t(db_);
        mark(reopenedTables(), ym, false);
        report(progress, 40);
        // The same two values serve every month table. SQLite ignores case in column names, so
        // Years also finds the columns that write spells as years.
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
