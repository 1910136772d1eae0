#pragma once

#include <QString>

#include "foundation/schema.h"

namespace qv {

// A document's stamp (kVerStampColumn) has two parts. Its own part is the
// random text the table's triggers give every change of the row. A month
// close or reopen, which marks the month's documents (Confirms) without
// changing them, keeps that part and puts the month mark behind it
// (".1" closed, ".0" reopened). The stamp still changes at a close, so
// whatever a closed month stops (a save, a delete) sees a new version;
// what a closed month does not stop (a red reversal) can tell "only its
// month was closed since" from a change by another workstation, and once
// the month is reopened every action can.
inline constexpr char kStampMonthMark = '.';

// The stamp's own part: the text before the month mark.
inline QString stampOwnPart(const QString& stamp) { return stamp.section(QLatin1Char(kStampMonthMark), 0, 0); }

// Whether a stamp's month mark says its month was closed (the last close
// or reopen that marked it was a close).
inline bool stampMonthClosed(const QString& stamp) {
    const qsizetype at = stamp.indexOf(QLatin1Char(kStampMonthMark));
    return at >= 0 && stamp.mid(at + 1) == QLatin1String("1");
}

// The SQL expression of the stamp a month close or reopen writes into a
// row: the row's own part, the month mark and the value bound to
// `closedParam` (":name", 1 or 0). Written with the mark in the same
// statement, it keeps the triggers from renewing the own part.
inline QString monthMarkedStampSql(const QString& closedParam) {
    const QString stamp = QString::fromLatin1(kVerStampColumn);
    const QString mark = QStringLiteral("'%1'").arg(QLatin1Char(kStampMonthMark));
    return QStringLiteral("CASE WHEN instr(IFNULL(%1, ''), %2) > 0 THEN substr(%1, 1, instr(%1, %2) - 1) "
                          "ELSE IFNULL(%1, '') END || %2 || %3")
        .arg(stamp, mark, closedParam);
}

}  // namespace qv
