#include "funds/open_bills.h"

#include <cmath>

#include "foundation/common.h"
#include "funds/partner_debt.h"

namespace qv {

double roundHalfEven(int decimals, double value) {
    // The product in double precision, as the bill list's statement forms
    // it, so the opening debt and the bills meet the same test.
    const double f = std::pow(10.0, decimals);
    const double scaled = value * f;
    return std::nearbyint(scaled) / f;
}

namespace {

// The SQL of roundHalfEven over an amount already scaled to its last
// decimal (`scaled`) and its integral part (`whole`): the integral part,
// moved one away from zero past a half, and at a half to the even one.
QString halfEven(const QString& scaled, const QString& whole) {
    return QStringLiteral("(%2 + CASE WHEN abs(%1 - %2) > 0.5 THEN (CASE WHEN %1 < 0 THEN -1 ELSE 1 END) "
                          "WHEN abs(%1 - %2) < 0.5 THEN 0 WHEN %2 % 2 = 0 THEN 0 "
                          "ELSE (CASE WHEN %1 < 0 THEN -1 ELSE 1 END) END)")
        .arg(scaled, whole);
}

}  // namespace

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

    // The bills as the outstanding-bills list sees them (what was returned
    // against a bill counts as it does there), each with what payments
    // applied to it, in one statement; the settled ones (line amounts less
    // returns and discount equal to what was applied, both to the even
    // cent) are left out. `so` and `sp` are the two amounts in cents, `io`
    // and `ip` their integral parts. The partner's bills are read with
    // "LIMIT -1" (no limit) so that SQLite does not push the settled test
    // down into the list: written out there, every use of an amount would
    // sum the bill's payments again.
    const PartnerDebtSide& bills =
        PartnerDebtSide::of(side_.receipt ? PartnerDebtSide::Clients : PartnerDebtSide::Suppliers);
    rows += db_.execute(
        QStringLiteral(
            "INSERT INTO TmpSelBill (IsSettle, BillNo, Dates, TotalSum, BackSum, DecSum, BePay, NotPay) "
            "SELECT 0, q.BillNo, date(q.Dates), q.TotalSum, q.BackSum, q.DecSum, q.Paid - q.BackSum, q.NotPaySum "
            "  FROM (SELECT s.*, CAST(s.so AS INTEGER) AS io, CAST(s.sp AS INTEGER) AS ip "
            "          FROM (SELECT r.*, (r.TotalSum - r.BackSum - r.DecSum) * :f AS so, r.Paid * :f AS sp "
            "                  FROM (SELECT b.*, b.PaySum - b.DecSum AS Paid FROM (%1) b "
            "                         WHERE b.%2 = :p AND b.BillNo <> :o LIMIT -1) r) s) q "
            " WHERE %3 <> %4 "
            " ORDER BY q.BillDate, q.BillNo")
            .arg(outstandingBillsSelect(bills), bills.partnerColumn,
                 halfEven(QStringLiteral("q.so"), QStringLiteral("q.io")),
                 halfEven(QStringLiteral("q.sp"), QStringLiteral("q.ip"))),
        {{QStringLiteral("p"), partnerId},
         {QStringLiteral("o"), side_.openingBillNo},
         {QStringLiteral("f"), std::pow(10.0, amountDecimals)}});
    t.commit();
    return rows;
}

}  // namespace qv
