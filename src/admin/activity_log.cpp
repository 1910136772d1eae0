/*
 * Builds and runs the SQL on SystemLog. A Condition carries the WHERE text together with its bound
 * values, so a caller builds it first and hands it to open(), which starts the reading in steps.
 * The purge takes just the two dates and writes its own clause. Both get their range ends from
 * midnight(), so the same dates cover the same span in the list and in the purge.
 */
#include "admin/activity_log.h"

#include "foundation/common.h"
#include "foundation/sql_dataset.h"

namespace qv {

namespace {
// Stamps are stored as "yyyy-MM-dd HH:mm:ss", so text order is time order.
QString midnight(const QDate& d) { return dateText(d) + QStringLiteral(" 00:00:00"); }
}  // namespace

Condition ActivityLog::condition(const QDate& from, const QDate& to, const QString& module, const QString& user) {
    Condition c;
    // From the 3rd to the 5th compares with the 3rd at 00:00:00 and the 6th at 00:00:00, so the
    // whole of the 5th is inside.
    c.addClause(QStringLiteral("a.IntoTime >= %1 AND a.IntoTime <= %2")
                    .arg(c.bind(midnight(from)), c.bind(midnight(to.addDays(1)))));
    // ESCAPE lets a backslash in the pattern make the following % or _ an ordinary character.
    if (!module.isEmpty())
        c.addClause(QStringLiteral("a.ModuleCode LIKE %1 ESCAPE '\\'").arg(c.bind(likeContains(module))));
    if (!user.isEmpty()) c.addClause(QStringLiteral("a.UseCode = %1").arg(c.bind(user)));
    return c;
}

QString ActivityLog::statement(const Condition& c) {
    return QStringLiteral("SELECT * FROM SystemLog a") + c.whereClause() + QStringLiteral(" ORDER BY a.IntoTime");
}

void ActivityLog::open(SqlDataSet& log, Database& db, const Condition& c) {
    log.openInSteps(db, QStringLiteral("SELECT a.*, a.IntoTime AS Dates FROM SystemLog a") + c.whereClause(),
                    QStringLiteral(" ORDER BY Dates"), c.params);
}

int ActivityLog::purge(Database& db, const QDate& from, const QDate& to) {
    return db.execute(QStringLiteral("DELETE FROM SystemLog WHERE IntoTime >= :f AND IntoTime <= :t"),
                      {{QStringLiteral("f"), midnight(from)}, {QStringLiteral("t"), midnight(to.addDays(1))}});
}

QStringList ActivityLog::userNames(Database& db) {
    QStringList out;
    for (const Row& r : db.rows(QStringLiteral("SELECT UseName FROM SystemUser ORDER BY rowid")))
        out << r.value(QStringLiteral("UseName")).toString();
    return out;
}

}  // namespace qv
