// The summary, gross profit, clerk and statistics windows' grouped
// statements, staged in short steps, give exactly the rows the statement
// gives when run at once.
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "foundation/condition.h"
#include "queries/movements/sales_ranking.h"
#include "queries/query_openers.h"
#include "queries/statistics/sales_stat.h"
#include "query_fixture.h"
#include "shell/query_base.h"

using namespace qv;

namespace {

// Runs twelve report statements twice on the same data, once through a query window's logic with
// step sizes of 1 and once as a single SQL query, and requires the same rows. Each case carries
// the select, its order text and the condition whose bound values both runs use. rowsOf and the
// loop over the direct query bring both results into the same form, and differs then names the
// first place where they part.
class StagedReportsTest : public qvtest::QueryFixture {};

// The rows a window's logic holds, each as its fields' values in order.
QList<QVariantList> rowsOf(const SqlDataSet& ds) {
    QList<QVariantList> out;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList row;
        // Fields marked calculated are left out, because the direct query has no column for them
        // and the widths of the rows would differ.
        for (int f = 0; f < ds.fieldCount(); ++f)
            if (!ds.fieldDef(f).calculated) row << ds.valueAt(r, ds.fieldDef(f).name);
        out << row;
    }
    return out;
}

// Gives an empty string for equal lists, otherwise a text naming the first difference. The row
// count is checked before the loop and the width before each row's cells, which keeps the indexes
// into b in range.
QString differs(const QList<QVariantList>& a, const QList<QVariantList>& b) {
    if (a.size() != b.size()) return QStringLiteral("rows %1 against %2").arg(a.size()).arg(b.size());
    for (qsizetype r = 0; r < a.size(); ++r) {
        if (a[r].size() != b[r].size()) return QStringLiteral("row %1: width").arg(r);
        for (qsizetype c = 0; c < a[r].size(); ++c) {
            const QVariant &x = a[r][c], &y = b[r][c];
            const bool numbers = x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double;
            // One double on either side is enough for the numeric comparison, so an integer 5
            // equals 5.0. The tolerance grows with the value: 1e-9 for y = 0.5, but 2e-6 for y =
            // 2000, as sums added in another order may differ in their last binary digits.
            const bool same = numbers ? std::abs(x.toDouble() - y.toDouble()) <= 1e-9 * std::max(1.0, std::abs(y.toDouble()))
                                      : x.toString() == y.toString() && x.isNull() == y.isNull();
            if (!same)
                return QStringLiteral("row %1 column %2: %3 against %4").arg(r).arg(c).arg(x.toString(), y.toString());
        }
    }
    return {};
}

TEST_F(StagedReportsTest, GroupedWindowsGiveWhatTheirStatementGivesAtOnce) {
    // A sale of this year, for the month columns of this year's goods.
    issue(QStringLiteral("XS99990000001"), QDate::currentDate().toString(Qt::ISODate), QStringLiteral("C002"),
          QStringLiteral("E02"), QStringLiteral("销售二部"), {{"G001", "W01", 1, 1500}});
    Condition fromFeb;
    fromFeb.addClause(QStringLiteral("Dates >= %1").arg(fromFeb.bind(QStringLiteral("2024-02-01"))));
    Condition march;
    march.addClause(QStringLiteral("cyear = %1").arg(march.bind(2024)));
    Condition none;
    RankingTotals totals{10000, 2000};
    Condition ranking;
    const QueryStatement ranked = rankingStatement(RankingBy::Goods, totals, ranking);
    const struct {
        const char* name;
        QueryStatement statement;
        Condition cond;
    } cases[] = {
        {"sales by goods", openerStatement(QStringLiteral("NQryOutGoods")), fromFeb},
        {"sales by client", openerStatement(QStringLiteral("NQryOutClient")), none},
        {"sales by department", openerStatement(QStringLiteral("NQryOutDept")), fromFeb},
        {"gross profit by goods", openerStatement(QStringLiteral("NQryOutGain")), fromFeb},
        {"gross profit by client", openerStatement(QStringLiteral("NOutClientGain")), none},
        {"gross profit detail", openerStatement(QStringLiteral("N45")), none},
        {"sales and returns by goods", openerStatement(QStringLiteral("NQrySaleBack")), fromFeb},
        {"clerk sales", {openerStatement(QStringLiteral("NQryOutOperationer")).select, QString()}, none},
        {"daily statistics", dailySalesStatement(), march},
        {"monthly statistics", monthlySalesStatement(), none},
        {"goods by month", monthGoodsSalesStatement(), none},
        {"ranking", ranked, ranking},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueryWindowLogic q;
        q.SelectText = c.statement.select;
        q.OrderText = c.statement.order;
        q.Where = c.cond;
        // With the smallest step sizes even the few rows of the fixture take many steps; this has
        // to be set before startQuery.
        q.ADOQueryBill.setStepSizes(1, 1);
        q.startQuery();
        q.ADOQueryBill.readAll();
        // Staged: the source rows were read into copies.
        EXPECT_GT(q.ADOQueryBill.rowsRead(), 0);
        QList<QVariantList> once;
        QSqlQuery whole = db().exec(q.statementText(), c.cond.params);
        while (whole.next()) {
            QVariantList row;
            for (int i = 0; i < whole.record().count(); ++i) row << whole.value(i);
            once << row;
        }
        QList<QVariantList> staged = rowsOf(q.ADOQueryBill);
        // With an order by in the order text nothing is sorted here, so the staged run must give
        // the rows in that order too.
        if (!c.statement.order.contains(QStringLiteral("order by"), Qt::CaseInsensitive)) {
            // A statement without an order gives its rows in no order of
            // its own: the same rows, compared in one order.
            auto byText = [](const QVariantList& a, const QVariantList& b) {
                // The first field whose text differs decides. Equal rows give false, as std::sort
                // requires of its comparison.
                for (qsizetype i = 0; i < a.size(); ++i)
                    if (a[i].toString() != b[i].toString()) return a[i].toString() < b[i].toString();
                return false;
            };
            std::sort(staged.begin(), staged.end(), byText);
            std::sort(once.begin(), once.end(), byText);
        }
        EXPECT_EQ(differs(staged, once), QString());
        // The window logic q is still alive here, so this holds the read itself, and not q's
        // destructor, to dropping the temporary qv_stage tables.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master WHERE name LIKE 'qv_stage%'")).toInt(), 0);
    }
}

}  // namespace
