#include "documents/fund_bill_number.h"

#include <QHash>
#include <QRegularExpression>

#include "foundation/database.h"

namespace qv {

namespace {

// The statement of a table, built once: the kind's prefix (the BillType row
// named exactly by the table, unless given) and, after a "|", the largest
// number of the prefix and date with a three-digit counter, found through
// an index range over the unique FundBillNo whatever else the table holds.
const QString& numberStatement(const QString& masterTable) {
    static QHash<QString, QString> statements;
    auto it = statements.constFind(masterTable);
    if (it != statements.constEnd()) return *it;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(masterTable).hasMatch()) throw BillNoError(QStringLiteral("表名无效: %1").arg(masterTable));
    return *statements.insert(
        masterTable,
        QStringLiteral("SELECT k.p || '|' || IFNULL((SELECT max(FundBillNo) FROM \"%1\" "
                       "WHERE FundBillNo >= k.p || k.d || '000' AND FundBillNo <= k.p || k.d || '999' "
                       "AND length(FundBillNo) = length(k.p) + 9 "
                       "AND substr(FundBillNo, length(k.p) + 7) GLOB '[0-9][0-9][0-9]'), '') "
                       "FROM (SELECT IFNULL(NULLIF(:f, ''), trim((SELECT BillType FROM BillType WHERE BillCode = :t))) "
                       "AS p, :d AS d) k")
            .arg(masterTable));
}

}  // namespace

QString NextFundBillNo(Database& db, const QString& masterTable, const QDate& date, const QString& prefix) {
    if (!date.isValid()) throw BillNoError(QStringLiteral("业务日期无效"));
    const QString day = date.toString(QStringLiteral("yyMMdd"));
    const QString found = db.scalar(numberStatement(masterTable), {{QStringLiteral("d"), day},
                                                                   {QStringLiteral("f"), prefix},
                                                                   {QStringLiteral("t"), masterTable}})
                              .toString();
    const int bar = found.indexOf(QLatin1Char('|'));
    const QString kind = found.left(bar);
    if (bar <= 0) throw BillNoError(QStringLiteral("没有单据类型: %1").arg(masterTable));
    const QString largest = found.mid(bar + 1);
    if (largest.isEmpty()) return kind + day + QStringLiteral("001");
    const int counter = QStringView(largest).right(3).toInt() + 1;
    if (counter > 999) throw BillNoError(QString::fromUtf8(kFundBillNoUsedUp));
    return kind + day + QString::number(counter).rightJustified(3, QLatin1Char('0'));
}

}  // namespace qv
