// The yearly and monthly sales statistics on a shared set: the year's (or
// month's) sales are read in short steps by their dates, the set let go
// between them, and the totals come out as one read gives them.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "foundation/sql_dataset.h"
#include "queries/statistics/sales_stat.h"
#include "queries/statistics/sales_stat_window.h"
#include "support/shared_folder_views.h"
#include "support/shared_sales_set.h"
#include "support/stepped_documents.h"

using namespace qv;

namespace {

class SalesStatStepsTest : public qvtest::SharedSalesSet {
protected:
    static QStringList totals(const DataSet& ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << QStringLiteral("%1-%2:%3/%4").arg(ds.valueAt(r, "cyear").toString(), ds.valueAt(r, "cmonth").toString(),
                                                    ds.valueAt(r, "Sums").toString(), ds.valueAt(r, "NetSum").toString());
        return out;
    }
};

}  // namespace

TEST_F(SalesStatStepsTest, TheYearIsReadInShortStepsThatLetASaveThroughAndSumsAsOneRead) {
    addSales();
    // A year before, which the statistics of 2026 never read.
    db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client) VALUES ('XS-OLD', '2025-12-31', 'C1')");
    db().execute("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, Quantity, Sums) VALUES ('XS-OLD', 1, 'G1', 1, 7)");
    ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    qvtest::stepped::OtherConnection other(setFile());

    SalesStatInput in;
    in.year = 2026;
    const Condition cond = salesStatCondition(in);
    TFrmYearSaleStat w;
    w.show();
    w.ADOQueryBill.setStepSizes(1, 1);
    ASSERT_TRUE(w.showStat(cond));

    int steps = 0;
    bool freeBetween = true;
    while (w.ADOQueryBill.isReading() && steps < 10000) {
        // Between two steps nothing holds the file: a save at another
        // computer, which does not wait at all, goes through.
        freeBetween = freeBetween && qvtest::locksHeldOn(setFile()).empty() &&
                      other.save("UPDATE AcctInfo SET Tel = 'between steps';") == SQLITE_OK;
        QCoreApplication::processEvents();
        ++steps;
    }
    ASSERT_FALSE(w.ADOQueryBill.isReading());
    EXPECT_GT(steps, 3) << "read in several steps";
    EXPECT_TRUE(freeBetween);

    SqlDataSet onePass;
    const QueryStatement s = monthlySalesStatement();
    onePass.open(db(), s.select + QStringLiteral(" WHERE ") + cond.whereText + s.order, cond.params);
    ASSERT_EQ(onePass.recordCount(), 1);
    EXPECT_EQ(totals(w.ADOQueryBill), totals(onePass));
}
