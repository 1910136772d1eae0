// The sales detail (read in steps) and the client summary (staged in steps)
// while another workstation saves: a bill deleted after it was read, and a
// new bill saved into its place in the table, both count as they stood when
// read.
#include <gtest/gtest.h>

#include "foundation/database.h"
#include "queries/query_openers.h"
#include "shell/query_base.h"
#include "support/shared_sales_set.h"
#include "support/stepped_documents.h"

using namespace qv;

namespace {

class DocumentsAcrossStepsTest : public qvtest::SharedSalesSet {
protected:
    // The last bill saved before the read: dated on the first day, so the
    // read's first step takes it.
    void addLateSavedEarlyBill() {
        db().execute(QStringLiteral("INSERT INTO GoodsOut (BillNo, Dates, Client) VALUES ('XS900001', '2026-01-01', 'C1')"));
        db().execute(QStringLiteral("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Sums) "
                                    "VALUES ('XS900001', 1, 'G1', 'W1', 1, 100000), ('XS900001', 2, 'G2', 'W1', 1, 200000)"));
    }
    // Deletes that bill and saves a new one on the last day, which takes
    // the deleted bill's row; true when it did.
    bool replaceItElsewhere(qvtest::stepped::OtherConnection& other) {
        const qint64 row = db().scalar(QStringLiteral("SELECT rowid FROM GoodsOut WHERE BillNo = 'XS900001'")).toLongLong();
        EXPECT_EQ(other.save("DELETE FROM DetailGsO WHERE BillNo = 'XS900001';"
                             "DELETE FROM GoodsOut WHERE BillNo = 'XS900001';"
                             "INSERT INTO GoodsOut (BillNo, Dates, Client) VALUES ('XS900002', '2026-01-30', 'C1');"
                             "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Sums) "
                             "VALUES ('XS900002', 1, 'G1', 'W1', 1, 400000), ('XS900002', 2, 'G2', 'W1', 1, 500000);"),
                  SQLITE_OK);
        return db().scalar(QStringLiteral("SELECT rowid FROM GoodsOut WHERE BillNo = 'XS900002'")).toLongLong() == row;
    }
    double storedSums() { return db().scalar(QStringLiteral("SELECT SUM(Sums) FROM DetailGsO")).toDouble(); }
    static double sumOf(const DataSet& ds, const char* field) {
        double s = 0;
        for (int r = 0; r < ds.recordCount(); ++r) s += ds.valueAt(r, QString::fromLatin1(field)).toDouble();
        return s;
    }
};

TEST_F(DocumentsAcrossStepsTest, ANewBillSavedIntoADeletedBillsRowCountsInTheDetailAndTheSummary) {
    addSales();
    addLateSavedEarlyBill();
    // Every bill as stored before the read, the deleted one included, and
    // the new one.
    const double wanted = storedSums() + 400000 + 500000;
    for (const char* command : {"NQryOutGoodsDlt", "NQryOutClient"}) {
        SCOPED_TRACE(command);
        db().execute(QStringLiteral("DELETE FROM DetailGsO WHERE BillNo = 'XS900002'"));
        db().execute(QStringLiteral("DELETE FROM GoodsOut WHERE BillNo = 'XS900002'"));
        if (!db().exists(QStringLiteral("SELECT 1 FROM GoodsOut WHERE BillNo = 'XS900001'"))) addLateSavedEarlyBill();
        qvtest::stepped::OtherConnection other(setFile());
        QueryWindowLogic q;
        const QueryStatement s = openerStatement(QString::fromLatin1(command));
        q.SelectText = s.select;
        q.OrderText = s.order;
        q.ADOQueryBill.setStepSizes(1, 1);
        q.startQuery();
        ASSERT_TRUE(q.ADOQueryBill.isReading());
        ASSERT_TRUE(q.ADOQueryBill.readStep());
        ASSERT_TRUE(replaceItElsewhere(other));
        q.ADOQueryBill.readAll();
        EXPECT_DOUBLE_EQ(sumOf(q.ADOQueryBill, "sums"), wanted);
    }
}

}  // namespace
