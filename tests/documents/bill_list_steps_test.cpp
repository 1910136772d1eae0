// The bill window's list over a searched range of years, read in short
// steps: the documents, fields and order of one pass (by date, then as
// stored), and another workstation's save while the list is read goes
// through at once.
#include <gtest/gtest.h>

#include "documents/bill_store.h"
#include "documents/bill_window_logic.h"
#include "foundation/sql_dataset.h"
#include "support/shared_folder_views.h"
#include "support/shared_sales_set.h"
#include "support/stepped_documents.h"

using namespace qv;

namespace {

class BillListStepsTest : public qvtest::SharedSalesSet {
protected:
    // Every field of every row, one row a line.
    static std::string rows(const SqlDataSet& ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QStringList fields;
            for (int f = 0; f < ds.fieldCount(); ++f)
                fields << ds.fieldDef(f).name + '=' + ds.valueAt(r, f).toString();
            out << fields.join(',');
        }
        return out.join('\n').toStdString();
    }
};

TEST_F(BillListStepsTest, TheRangeReadInStepsIsTheOnePassListAndASaveMeanwhileGoesThrough) {
    addSales();
    ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    BillStore store(db(), {"GoodsOut", "DetailGsO", "BillNo"}, "FrmBillOut");
    BillWindowLogic w(db(), store);
    w.master().setStepSizes(20, 1000);

    // Between two steps another workstation stores a bill on a day not read
    // yet and edits another not read yet.
    qvtest::stepped::OtherConnection other(setFile());
    int turns = 0;
    std::string locks = "?";
    int saved = -1;
    // Where the window turns its event loop, between two steps.
    w.betweenSteps = [&] {
        if (++turns != 1) return;
        locks = qvtest::locksHeldOn(setFile());
        saved = other.save("INSERT INTO GoodsOut (BillNo, Dates, Client) VALUES ('XS999999', '2026-01-29', 'C1');"
                           "UPDATE GoodsOut SET Remark = 'saved' WHERE BillNo = 'XS000200';");
    };
    w.openRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
    EXPECT_GT(turns, 0);
    EXPECT_EQ(locks, "");
    EXPECT_EQ(saved, SQLITE_OK);
    EXPECT_FALSE(w.master().isReading());
    EXPECT_EQ(w.master().recNo(), 1);

    SqlDataSet onePass;
    onePass.open(db(),
                 "SELECT * FROM GoodsOut WHERE Dates >= '2026-01-01' AND Dates < '2027-01-01' ORDER BY Dates, rowid");
    ASSERT_EQ(onePass.recordCount(), kDays * kPerDay + 1);
    EXPECT_EQ(rows(w.master()), rows(onePass));
    // Within a day as stored: the numbers run down.
    EXPECT_EQ(w.master().valueAt(0, "BillNo").toString(), billNo(kPerDay - 1));
    // The list is the table's columns, nothing besides.
    EXPECT_EQ(w.master().fieldCount(), db().columns("GoodsOut").size());
}

}  // namespace
