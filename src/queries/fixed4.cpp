#include "queries/fixed4.h"

#include "foundation/common.h"

namespace qv {

Fixed4 Fixed4::fromDouble(double value) { return Fixed4(tenThousandths(value)); }

// The rule is one function of every connection (database.cpp), so a sum
// over many rows evaluates each row's figure once.
QString Fixed4::unitsSql(const QString& column) { return QStringLiteral("tenThousandths(%1)").arg(column); }

Fixed4 Fixed4::fromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Fixed4();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? fromDouble(d) : Fixed4();
}

}  // namespace qv
