/*
 * Checks the working date against the month the books start in and stores it in the session as
 * midnight of that day.
 */
#include "admin/business_date.h"

#include "foundation/common.h"
#include "foundation/messages.h"
#include "foundation/session.h"

namespace qv {

QDate BusinessDate::booksStartDate(Database& database) {
    return parseDate(database.scalar(QStringLiteral("SELECT StartDate FROM AcctInfo LIMIT 1")));
}

bool BusinessDate::accepts(const QDate& startDate, const QDate& workDate) {
    if (!startDate.isValid()) return true;
    if (startDate.year() > workDate.year()) return false;
    // Months count only within the same year. With a start of 2024-03-15, 2024-03-01 passes and
    // 2024-02-29 is refused, while 2025-01-10 passes although its month is smaller.
    if (startDate.year() == workDate.year() && startDate.month() > workDate.month()) return false;
    return true;
}

QString BusinessDate::refusalText(const QDate& startDate) {
    return QStringLiteral("业务日期不能小于建帐日期:") + dateText(startDate) + QStringLiteral("!");
}

void BusinessDate::take(const QDate& workDate) { session().WorkDate = QDateTime(workDate, QTime(0, 0)); }

bool BusinessDate::confirm(Database& database, const QDate& workDate) {
    take(workDate);
    const QDate start = booksStartDate(database);
    if (accepts(start, workDate)) return true;
    ShowInfoMsg(refusalText(start));
    return false;
}

}  // namespace qv
