#pragma once

#include <QString>

namespace qv {

// Numbers in display formats of the "0.00" / "#,##0.00" style: the most
// decimals a format shows, and a number written out in it from `fixed`, its
// text with exactly that many decimals ("-1234567.5600"): the decimals the
// format may leave out ('#') are dropped when they are zeros and the whole
// digits are grouped where the format groups them. Every digit of `fixed`
// stays, so a figure of any length is written whole.
int numberFormatDecimals(const QString& format);
QString applyNumberFormat(const QString& fixed, const QString& format);

}  // namespace qv
