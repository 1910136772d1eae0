/*
 * Recomputes stored balances from the rows behind them and reports the codes that disagree.
 * checkMoney() runs one query for accounts, one for suppliers and one for clients. Each yields the
 * columns Code, N, Bal and Exp, which collect() reads by name and turns into entries of one shared
 * list, so an empty list means that all codes agreed.
 */
#include "foundation/money_check.h"

#include <cmath>

#include "foundation/common.h"

namespace qv {

QString MoneyMismatch::describe() const {
    return QStringLiteral("%1 %2: rows %3, balance %4 (expected %5)")
        .arg(table, code)
        .arg(rows)
        .arg(formatNumber(balance), formatNumber(expected));
}

namespace {

void collect(Database& db, const QString& table, const QString& sql, double tolerance, QList<MoneyMismatch>& out) {
    for (const Row& r : db.rows(sql)) {
        MoneyMismatch m;
        m.table = table;
        m.code = r.value(QStringLiteral("Code")).toString();
        m.rows = r.value(QStringLiteral("N")).toInt();
        m.balance = r.value(QStringLiteral("Bal")).toDouble();
        m.expected = r.value(QStringLiteral("Exp")).toDouble();
        // A row count other than 1 is reported even when the amounts agree: 0 is a code that
        // documents use but the table lacks, 2 a code stored twice. A difference equal to the
        // tolerance passes: with 0.5, a balance of 10 against 10.5 is not reported.
        if (m.rows != 1 || std::fabs(m.balance - m.expected) > tolerance) out.append(m);
    }
}

// The advance balance of the partners of one side: every partner row or
// partner named by an advance document, its Balance against the advances
// less their applications.
QString partnerSql(const char* partnerTable, const char* fundTable, const char* partnerColumn, const char* advance,
                   const char* applied) {
    // Both sides are summed per code before the join, so several documents cannot multiply a
    // balance. NOCASE on the first column also governs the UNION, which makes "a01" and "A01" one
    // code. The WHERE lets in two PayType values only, so ELSE means an application: advances of
    // 500 and 200 with 300 applied give an Exp of 400.
    return QStringLiteral(
               "SELECT k.Code, IFNULL(p.N, 0) AS N, IFNULL(p.Bal, 0) AS Bal, IFNULL(f.Amount, 0) AS Exp\n"
               "  FROM (SELECT Id COLLATE NOCASE AS Code FROM %1\n"
               "        UNION SELECT %3 FROM %2 WHERE PayType IN ('%4', '%5')) k\n"
               "  LEFT JOIN (SELECT Id, COUNT(*) AS N, SUM(IFNULL(Balance, 0)) AS Bal FROM %1\n"
               "              GROUP BY Id COLLATE NOCASE) p ON p.Id = k.Code COLLATE NOCASE\n"
               "  LEFT JOIN (SELECT %3 AS Code,\n"
               "                    SUM(CASE PayType WHEN '%4' THEN IFNULL(PaySum, 0) ELSE -IFNULL(PaySum, 0) END)\n"
               "                      AS Amount\n"
               "               FROM %2 WHERE PayType IN ('%4', '%5') GROUP BY %3 COLLATE NOCASE) f\n"
               "         ON f.Code = k.Code COLLATE NOCASE\n"
               " WHERE k.Code IS NOT NULL\n"
               " ORDER BY k.Code COLLATE NOCASE")
        .arg(QLatin1String(partnerTable), QLatin1String(fundTable), QLatin1String(partnerColumn),
             QString::fromUtf8(advance), QString::fromUtf8(applied));
}

}  // namespace

QList<MoneyMismatch> checkMoney(Database& db, double tolerance) {
    QList<MoneyMismatch> out;
    // An account is expected to hold its opening sum plus receipts less payments: 1000 at first,
    // 500 in and 200 out give 1300. An account number found only in FundGetPayDlt starts from 0
    // and has N 0.
    collect(db, QStringLiteral("AccountSet"),
            QStringLiteral(
                "SELECT k.Code, IFNULL(a.N, 0) AS N, IFNULL(a.Bal, 0) AS Bal,\n"
                "       IFNULL(a.First, 0) + IFNULL(l.Amount, 0) AS Exp\n"
                "  FROM (SELECT Id COLLATE NOCASE AS Code FROM AccountSet\n"
                "        UNION SELECT AccountNo FROM FundGetPayDlt) k\n"
                "  LEFT JOIN (SELECT Id, COUNT(*) AS N, SUM(IFNULL(BalanceSum, 0)) AS Bal,\n"
                "                    SUM(IFNULL(FirstSum, 0)) AS First\n"
                "               FROM AccountSet GROUP BY Id COLLATE NOCASE) a ON a.Id = k.Code COLLATE NOCASE\n"
                "  LEFT JOIN (SELECT AccountNo, SUM(IFNULL(GetSum, 0) - IFNULL(PaySum, 0)) AS Amount\n"
                "               FROM FundGetPayDlt GROUP BY AccountNo COLLATE NOCASE) l\n"
                "         ON l.AccountNo = k.Code COLLATE NOCASE\n"
                " WHERE k.Code IS NOT NULL\n"
                " ORDER BY k.Code COLLATE NOCASE"),
            tolerance, out);
    collect(db, QStringLiteral("Supplier"), partnerSql("Supplier", "GoodsPay", "Supplier", "预付款", "预付转应付"),
            tolerance, out);
    collect(db, QStringLiteral("Client"), partnerSql("Client", "GoodsGet", "Client", "预收款", "预收转应收"),
            tolerance, out);
    return out;
}

}  // namespace qv
