#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "foundation/condition.h"
#include "foundation/database.h"

namespace qv {

class SqlDataSet;

// The activity log `SystemLog`: rows of a date range, optionally narrowed by
// module caption and user, and the purge of a date range.
class ActivityLog {
public:
    // The range runs from `from` at midnight to the midnight after `to`,
    // both ends included. `module` empty: any; else the caption contains it.
    // `user` empty: any; else UseCode equals it.
    static Condition condition(const QDate& from, const QDate& to, const QString& module = {},
                               const QString& user = {});
    // "select * from SystemLog a where <condition> order by a.IntoTime".
    static QString statement(const Condition& c);
    // Opens the rows of the statement in `log`, read in short steps by their
    // time (a row is its own entry): the first step here, the rest by
    // log.readStep(). The rows carry their time also as Dates, the key the
    // steps go by. Throws DbError.
    static void open(SqlDataSet& log, Database& db, const Condition& c);
    // Deletes every row of the range, whatever the filters say. Returns the
    // rows deleted.
    static int purge(Database& db, const QDate& from, const QDate& to);
    // Every UseName of SystemUser, in the table's order.
    static QStringList userNames(Database& db);
};

}  // namespace qv
