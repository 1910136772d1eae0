#pragma once

#include <QString>
#include <QVariant>

namespace qv::report {

// The printed text of a value under an item's format:
//   number patterns  "0", "0.00", "#,##0.00", "0.##", "￥#,##0.00", "0.0%"
//                    (0 = digit always shown, # = digit shown when needed,
//                    "," = thousands grouping, text around the digits is kept);
//   date patterns    "yyyy-MM-dd", "yyyy年MM月dd日", "yyyy-MM-dd HH:mm".
// A value the pattern does not fit (a name under a number pattern) is
// printed as it is; an empty pattern prints numbers without trailing zeros
// and dates as yyyy-MM-dd. A failed expression prints "#错误".
QString formatValue(const QVariant& value, const QString& format);

bool isNumberFormat(const QString& format);

}  // namespace qv::report
