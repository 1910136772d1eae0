#pragma once

#include <QDate>
#include <QString>

#include "foundation/database.h"

namespace qv {

// The business date chosen at login. It may not lie in a month before the
// month the books start in (the day is not compared).
class BusinessDate {
public:
    // StartDate of the account set's parameter row; invalid when there is
    // no row or no date, in which case every business date is accepted.
    static QDate booksStartDate(Database& database);

    static bool accepts(const QDate& startDate, const QDate& workDate);

    // "业务日期不能小于建帐日期:" + the start date + "!".
    static QString refusalText(const QDate& startDate);

    // The confirm button: sets WorkDate to `workDate`, then checks it
    // against the books start. Refused: shows the refusal and returns false
    // (the dialog stays open).
    static bool confirm(Database& database, const QDate& workDate);

    // Closing the dialog in any way: WorkDate becomes the shown date.
    static void take(const QDate& workDate);
};

}  // namespace qv
