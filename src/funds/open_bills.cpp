#include "funds/open_bills.h"

#include <cmath>

#include "foundation/common.h"

namespace qv {

double roundHalfEven(int decimals, double value) {
    const double f = std::pow(10.0, decimals);
    // Extended precision keeps the product of an exact tie a tie.
    const long double scaled = static_cast<long double>(value) * f;
    return static_cast<double>(std::nearbyintl(scaled) / f);
}

int OpenBillSelection::fill(const QString& partnerId, int amountDecimals, const QDate& workDate) {
    Transaction t(db_);
    db_.execute(QStringLiteral("DELETE FROM TmpSelBill"));
    const Params p{{QStringLiteral("p"), partnerId}};
    static const QString insert = QStringLiteral(
        "INSERT INTO TmpSelBill (IsSettle, BillNo, Dates, TotalSum, BackSum, DecSum, BePay, NotPay) "
        "VALUES (0, :b, :d, :t, :k, :c, :e, :n)");
    int rows = 0;

    // The opening debt.
    const double owed =
        db_.scalar(QStringLiteral("SELECT firstOwe FROM %1 WHERE Id = :p").arg(side_.partnerTable), p).toDouble();
    const double applied =
        db_.scalar(QStringLiteral("SELECT IFNULL(SUM(b.ThisPay), 0) FROM %1 a JOIN %2 b ON a.FundBillNo = b.FundBillNo "
                                  "WHERE b.BillNo = :o AND a.%3 = :p")
                       .arg(side_.masterTable, side_.detailTable, side_.partnerColumn),
                   {{QStringLiteral("o"), side_.openingBillNo}, {QStringLiteral("p"), partnerId}})
            .toDouble();
    if (roundHalfEven(amountDecimals, owed) != roundHalfEven(amountDecimals, applied)) {
        db_.execute(insert, {{QStringLiteral("b"), side_.openingBillNo},
                             {QStringLiteral("d"), dateText(workDate)},
                             {QStringLiteral("t"), owed},
                             {QStringLiteral("k"), 0.0},
                             {QStringLiteral("c"), QVariant()},
                             {QStringLiteral("e"), applied},
                             {QStringLiteral("n"), owed - applied}});
        ++rows;
    }

    // The bills, each with what payments applied to it.
    const QString dueDays = side_.receipt ? QStringLiteral("a.limitday") : QStringLiteral("0");
    const QList<Row> bills = db_.rows(
        QStringLiteral("SELECT a.BillNo, a.Dates, %4 AS Days, SUM(b.Sums) AS Sums, SUM(b.BackSum) AS BackSum, "
                       "a.DecSum, (SELECT IFNULL(SUM(d.ThisPay), 0) FROM %3 d WHERE d.BillNo = a.BillNo) AS Paid "
                       "FROM %1 a JOIN %2 b ON a.BillNo = b.BillNo WHERE a.%5 = :p "
                       "GROUP BY a.BillNo ORDER BY a.Dates, a.BillNo")
            .arg(side_.billTable, side_.billLines, side_.detailTable, dueDays, side_.partnerColumn),
        p);
    for (const Row& r : bills) {
        const double sums = r.value(QStringLiteral("Sums")).toDouble();
        const double back = r.value(QStringLiteral("BackSum")).toDouble();
        const double dec = r.value(QStringLiteral("DecSum")).toDouble();
        const double paid = r.value(QStringLiteral("Paid")).toDouble();
        if (roundHalfEven(amountDecimals, sums - dec) == roundHalfEven(amountDecimals, paid)) continue;
        QDate date = parseDate(r.value(QStringLiteral("Dates")));
        if (date.isValid()) date = date.addDays(r.value(QStringLiteral("Days")).toInt());
        db_.execute(insert, {{QStringLiteral("b"), r.value(QStringLiteral("BillNo"))},
                             {QStringLiteral("d"), date.isValid() ? QVariant(dateText(date)) : QVariant()},
                             {QStringLiteral("t"), sums},
                             {QStringLiteral("k"), back},
                             {QStringLiteral("c"), dec},
                             {QStringLiteral("e"), paid - back},
                             {QStringLiteral("n"), sums - dec - paid}});
        ++rows;
    }
    t.commit();
    return rows;
}

}  // namespace qv
