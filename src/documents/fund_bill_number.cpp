#include "documents/fund_bill_number.h"

#include <QRegularExpression>

#include "foundation/database.h"

namespace qv {

QString NextFundBillNo(Database& db, const QString& masterTable, const QDate& date, const QString& prefix) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(masterTable).hasMatch()) throw BillNoError(QStringLiteral("表名无效: %1").arg(masterTable));
    if (!date.isValid()) throw BillNoError(QStringLiteral("业务日期无效"));
    const QString kind = prefix.isEmpty() ? billNoPrefix(db, masterTable) : prefix;
    const QString group = kind + date.toString(QStringLiteral("yyMMdd"));

    // An index range over the unique FundBillNo: the numbers of the group
    // with a three-digit counter, whatever else the table holds.
    const QVariant m = db.scalar(QStringLiteral("SELECT max(FundBillNo) FROM \"%1\" WHERE FundBillNo >= :lo "
                                                "AND FundBillNo <= :hi AND length(FundBillNo) = :n "
                                                "AND substr(FundBillNo, :t) GLOB '[0-9][0-9][0-9]'")
                                     .arg(masterTable),
                                 {{QStringLiteral("lo"), group + QStringLiteral("000")},
                                  {QStringLiteral("hi"), group + QStringLiteral("999")},
                                  {QStringLiteral("n"), group.size() + 3},
                                  {QStringLiteral("t"), group.size() + 1}});
    const QString largest = m.toString();
    if (largest.isEmpty()) return group + QStringLiteral("001");
    const int counter = largest.right(3).toInt() + 1;
    if (counter > 999) throw BillNoError(QString::fromUtf8(kFundBillNoUsedUp));
    return group + QString::number(counter).rightJustified(3, QLatin1Char('0'));
}

}  // namespace qv
