#include "queries/fixed4.h"

#include <cfenv>
#include <cmath>

namespace qv {

Fixed4 Fixed4::fromDouble(double value) {
    if (!std::isfinite(value)) return Fixed4();
    // rint rounds in the current mode, which is to nearest with ties to even
    // unless someone changed it; say so rather than rely on it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const double scaled = std::nearbyint(value * 10000.0);
    if (mode != FE_TONEAREST) std::fesetround(mode);
    return Fixed4(static_cast<std::int64_t>(scaled));
}

QString Fixed4::unitsSql(const QString& column) {
    // x scaled, t its whole part (towards zero), f the rest: exact below
    // 2^52, so the halves are found exactly.
    const QString x = QStringLiteral("(IFNULL(%1, 0) * 10000.0)").arg(column);
    const QString t = QStringLiteral("CAST(%1 AS INTEGER)").arg(x);
    const QString f = QStringLiteral("(%1 - %2)").arg(x, t);
    return QStringLiteral("(CASE WHEN %2 > 0.5 THEN %1 + 1 WHEN %2 < -0.5 THEN %1 - 1 "
                          "WHEN %2 = 0.5 THEN %1 + (%1 %% 2) WHEN %2 = -0.5 THEN %1 - (abs(%1) %% 2) ELSE %1 END)")
        .arg(t, f)
        .replace(QStringLiteral("%%"), QStringLiteral("%"));
}

Fixed4 Fixed4::fromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Fixed4();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? fromDouble(d) : Fixed4();
}

}  // namespace qv
