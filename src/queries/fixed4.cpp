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

Fixed4 Fixed4::fromVariant(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return Fixed4();
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? fromDouble(d) : Fixed4();
}

}  // namespace qv
