#include "documents/fund_bill_number.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringBuilder>

#include "foundation/database.h"

namespace qv {

namespace {

// The statements of a table, built once: the kind's prefix (the BillType
// row named exactly by the table, or given as :p) and, after a "|", the
// largest number between the prefix with :lo and with :hi (the day's first
// and last counter), found through an index range over the unique
// FundBillNo. The shaped ones keep to numbers of the prefix, the day and
// three digits; the others read the largest of the range alone, which can
// be a number of another shape (too long, letters in the counter).
struct NumberStatements {
    QString range, shaped;              // the prefix from BillType
    QString givenRange, givenShaped;    // the prefix given
    const QString& of(bool given, bool shape) const {
        return given ? (shape ? givenShaped : givenRange) : (shape ? shaped : range);
    }
};

const NumberStatements& numberStatements(const QString& masterTable) {
    static QHash<QString, NumberStatements> statements;
    auto it = statements.constFind(masterTable);
    if (it != statements.constEnd()) return *it;
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(masterTable).hasMatch()) throw BillNoError(QStringLiteral("表名无效: %1").arg(masterTable));
    const auto statement = [&](bool given, bool shape) {
        return QStringLiteral("SELECT p || '|' || IFNULL((SELECT max(FundBillNo) FROM \"%1\" "
                              "WHERE FundBillNo >= p || :lo AND FundBillNo <= p || :hi%2), '') FROM (%3)")
            .arg(masterTable,
                 shape ? QStringLiteral(" AND length(FundBillNo) = length(p) + 9 "
                                        "AND substr(FundBillNo, -3) GLOB '[0-9][0-9][0-9]'")
                       : QString(),
                 given ? QStringLiteral("SELECT :p AS p")
                       : QStringLiteral("SELECT trim(BillType) AS p FROM BillType WHERE BillCode = :t"));
    };
    return *statements.insert(masterTable, NumberStatements{statement(false, false), statement(false, true),
                                                            statement(true, false), statement(true, true)});
}

// "yyMMdd", written out without the date formatter, which costs more than
// the number's whole statement.
QString dayPart(const QDate& date) {
    const int y = date.year();
    if (y < 0 || y > 9999) return date.toString(QStringLiteral("yyMMdd"));
    const int parts[] = {y % 100, date.month(), date.day()};
    QString day(6, Qt::Uninitialized);
    QChar* c = day.data();
    for (int p : parts) {
        *c++ = QLatin1Char(char('0' + p / 10));
        *c++ = QLatin1Char(char('0' + p % 10));
    }
    return day;
}

// A number of the prefix, the day and a three-digit counter.
bool ofTheShape(QStringView number, QStringView kind) {
    if (number.size() != kind.size() + 9) return false;
    for (QChar c : number.right(3))
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace

QString NextFundBillNo(Database& db, const QString& masterTable, const QDate& date, const QString& prefix) {
    if (!date.isValid()) throw BillNoError(QStringLiteral("业务日期无效"));
    const QString day = dayPart(date);
    const bool given = !prefix.isEmpty();
    const Params params{{QStringLiteral("lo"), QString(day % QLatin1String("000"))},
                        {QStringLiteral("hi"), QString(day % QLatin1String("999"))},
                        given ? std::pair{QStringLiteral("p"), QVariant(prefix)}
                              : std::pair{QStringLiteral("t"), QVariant(masterTable)}};
    // The largest number of the range is nearly always of the shape; only
    // when it is not are the numbers of the day read again for the largest
    // that is.
    QString found = db.scalar(numberStatements(masterTable).of(given, false), params).toString();
    int bar = found.indexOf(QLatin1Char('|'));
    if (bar <= 0) throw BillNoError(QStringLiteral("没有单据类型: %1").arg(masterTable));
    if (found.size() > bar + 1 && !ofTheShape(QStringView(found).mid(bar + 1), QStringView(found).left(bar))) {
        found = db.scalar(numberStatements(masterTable).of(given, true), params).toString();
        bar = found.indexOf(QLatin1Char('|'));
    }
    const QStringView kind = QStringView(found).left(bar);
    const QStringView largest = QStringView(found).mid(bar + 1);
    const int counter = largest.isEmpty() ? 1 : largest.right(3).toInt() + 1;
    if (counter > 999) throw BillNoError(QString::fromUtf8(kFundBillNoUsedUp));
    return kind % day % QLatin1Char(char('0' + counter / 100)) % QLatin1Char(char('0' + counter / 10 % 10)) %
           QLatin1Char(char('0' + counter % 10));
}

}  // namespace qv
