/*
 * Works out the next bill number of a master table from the numbers already stored in it. The
 * prefix from BillType and the date part form a group, and the largest number of that group is
 * raised by one, or a first number is built when the group is empty. No counter is kept outside
 * the table, so the result holds only as long as the caller's transaction does. Each refusal made
 * here is a BillNoError.
 */
#include "documents/bill_number.h"

#include <QRegularExpression>

#include "foundation/database.h"

namespace qv {

namespace {
constexpr int kTailLength = 11;

// An empty text counts as not numeric, although the loop finds nothing wrong with it.
bool allAsciiDigits(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !s.isEmpty();
}
}  // namespace

QString billNoDatePart(int format, const QDate& workDate) {
    switch (format) {
    case 0: return workDate.toString(QStringLiteral("yyMMdd"));
    case 1: return workDate.toString(QStringLiteral("yyMM"));
    case 2: return workDate.toString(QStringLiteral("yy"));
    case 3: return QString();
    default: throw BillNoError(QStringLiteral("单据编号格式无效: %1").arg(format));
    }
}

QString billNoPrefix(Database& db, const QString& masterTable) {
    const QVariant v = db.scalar(QStringLiteral("SELECT BillType FROM BillType WHERE BillCode = :t LIMIT 1"),
                                 {{QStringLiteral("t"), masterTable}});
    const QString prefix = v.toString().trimmed();
    if (prefix.isEmpty()) throw BillNoError(QStringLiteral("没有单据类型: %1").arg(masterTable));
    return prefix;
}

QString NextBillNo(Database& db, const QString& masterTable, int format, const QDate& workDate) {
    // A table name cannot be bound as a value and goes into the SQL text, so it is held to
    // letters, digits and underscores.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(masterTable).hasMatch()) throw BillNoError(QStringLiteral("表名无效: %1").arg(masterTable));
    const QString datePart = billNoDatePart(format, workDate);
    // An invalid date formats as an empty text, which would look like format 3; that format uses
    // no date and is let through.
    if (format != 3 && !workDate.isValid()) throw BillNoError(QStringLiteral("业务日期无效"));
    const QString prefix = billNoPrefix(db, masterTable);
    const QString group = prefix + datePart;

    const QVariant m = db.scalar(
        QStringLiteral("SELECT max(BillNo) FROM \"%1\" WHERE substr(BillNo, 1, :n) = :g").arg(masterTable),
        {{QStringLiteral("n"), group.size()}, {QStringLiteral("g"), group}});
    const QString largest = m.toString();
    // Format 0 has a 6-character date part: 11 - 6 - 1 = 4 zeros, then the 1. Format 3 gets 10
    // zeros.
    if (largest.isEmpty())
        return group + QString(kTailLength - datePart.size() - 1, QLatin1Char('0')) + QLatin1Char('1');

    const QString tail = largest.right(kTailLength);
    if (tail.size() != kTailLength || !allAsciiDigits(tail))
        throw BillNoError(QStringLiteral("单据编号无法递增: %1").arg(largest));
    // Turning the tail into a number drops its leading zeros, and the padding restores them:
    // 00000000041 becomes 42, then 00000000042.
    const QString next = QString::number(tail.toLongLong() + 1).rightJustified(kTailLength, QLatin1Char('0'));
    // A used-up counter would carry into the date part (or past 11 digits);
    // refusing keeps every number of the group unique and in its group.
    if (next.size() != kTailLength || !next.startsWith(datePart))
        throw BillNoError(QStringLiteral("单据编号已用完: %1").arg(largest));
    return prefix + next;
}

}  // namespace qv
