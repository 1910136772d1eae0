#include "queries/fixed4.h"

#include "foundation/common.h"

namespace qv {

Fixed4 Fixed4::fromDouble(double value) { return Fixed4(tenThousandths(value)); }

// The rule is one function of every connection (database.cpp), so a sum
// over many rows evaluates each row's figure once.
QString Fixed4::unitsSql(const QString& column) { return QStringLiteral("tenThousandths(%1)").arg(column); }

QString Fixed4::exactSql(const QStringList& terms, bool sum) {
    QString sql;
    for (const QString& term : terms) {
        const bool minus = term.startsWith(QLatin1Char('-'));
        const QString column = term.startsWith(QLatin1Char('-')) || term.startsWith(QLatin1Char('+')) ? term.mid(1) : term;
        const QString units = sum ? QStringLiteral("sum(%1)").arg(unitsSql(column)) : unitsSql(column);
        sql += sql.isEmpty() ? (minus ? QLatin1Char('-') + units : units) : (minus ? QLatin1Char('-') : QLatin1Char('+')) + units;
    }
    return QStringLiteral("(%1)/10000.0").arg(sql);
}

Fixed4 Fixed4::fromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Fixed4();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? fromDouble(d) : Fixed4();
}

}  // namespace qv
