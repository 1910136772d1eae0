// The activity log of a busy shop's year, read in short steps by time: the
// rows and order of one pass, and another workstation's save between two
// steps goes through at once.
#include <gtest/gtest.h>

#include "admin/activity_log.h"
#include "foundation/sql_dataset.h"
#include "support/shared_folder_views.h"
#include "support/shared_sales_set.h"
#include "support/stepped_documents.h"

using namespace qv;

namespace {

class ActivityLogStepsTest : public qvtest::SharedSalesSet {
protected:
    // The rows as the window shows them, one a line.
    static std::string shown(const SqlDataSet& ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, "UseCode").toString() + '|' + ds.displayText(ds.fieldIndex("IntoTime"), ds.valueAt(r, "IntoTime")) + '|' +
                       ds.valueAt(r, "ModuleCode").toString();
        return out.join('\n').toStdString();
    }
};

TEST_F(ActivityLogStepsTest, TheLogReadInStepsIsTheOnePassLog) {
    ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    {
        Transaction t(db());
        // Two rows a time now and then: a step never ends between them.
        for (int i = 0; i < 600; ++i)
            db().execute(QStringLiteral("INSERT INTO SystemLog (UseCode, ModuleCode, IntoTime) VALUES (:u, :m, :t)"),
                         {{"u", QStringLiteral("u%1").arg(i % 3)},
                          {"m", QStringLiteral("模块%1").arg(i % 7)},
                          {"t", QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(i / 2 * 600).toString("yyyy-MM-dd HH:mm:ss")}});
        t.commit();
    }
    qvtest::stepped::OtherConnection other(setFile());
    for (const QString& user : {QString(), QStringLiteral("u1")}) {
        const Condition c = ActivityLog::condition(QDate(2026, 1, 1), QDate(2026, 1, 31), {}, user);
        SqlDataSet log;
        log.setStepSizes(25, 1000);
        ActivityLog::open(log, db(), c);
        ASSERT_TRUE(log.isReading());
        EXPECT_EQ(qvtest::locksHeldOn(setFile()), "");
        EXPECT_EQ(other.save("INSERT INTO SystemLog (UseCode, ModuleCode, IntoTime) "
                             "VALUES ('u1', '后来', '2026-01-03 09:00:00')"),
                  SQLITE_OK);
        log.readAll();
        SqlDataSet onePass;
        onePass.open(db(), ActivityLog::statement(c), c.params);
        ASSERT_GT(onePass.recordCount(), 100) << user.toStdString();
        EXPECT_EQ(shown(log), shown(onePass)) << user.toStdString();
    }
}

}  // namespace
