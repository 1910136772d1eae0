// The search dialog's list over years of sales, read in short steps: the
// same documents, amounts and order as one pass, and another workstation's
// save between two steps goes through at once.
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <functional>

#include "documents/find_bill.h"
#include "foundation/sql_dataset.h"
#include "support/shared_folder_views.h"
#include "support/shared_sales_set.h"
#include "support/stepped_documents.h"

using qv::FindBillInput;
using qv::FindBillQuery;
using qv::Row;

namespace {

class FindBillStepsTest : public qvtest::SharedSalesSet {
protected:
    static QString line(const QVariant& no, const QVariant& date, const QVariant& sum, const QVariant& client,
                        const QVariant& remark) {
        return QStringList{no.toString(), date.toString(), QString::number(sum.toDouble()), client.toString(),
                           remark.toString()}
            .join(QLatin1Char('|'));
    }
    static QStringList listed(const qv::DataSet& ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << line(ds.valueAt(r, "BillNo"), ds.valueAt(r, "Dates"), ds.valueAt(r, "TotalSum"),
                        ds.valueAt(r, "ClientName"), ds.valueAt(r, "Remark"));
        return out;
    }
    static QStringList listed(const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << line(r.value("BillNo"), r.value("Dates"), r.value("TotalSum"), r.value("ClientName"),
                        r.value("Remark"));
        return out;
    }
};

TEST_F(FindBillStepsTest, TheListReadInStepsIsTheOnePassListAndASaveBetweenStepsGoesThrough) {
    addSales();
    ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    qvtest::stepped::OtherConnection other(setFile());
    FindBillQuery q(db(), "GoodsOut", "DetailGsO");

    struct Case {
        const char* what;
        std::function<void(FindBillInput&)> set;
    };
    const QList<Case> cases{
        {"every document of the period", [](FindBillInput&) {}},
        {"a goods on every other document: its lines' amount only", [](FindBillInput& i) { i.goodsText = "G3"; }},
        {"part of a partner's name", [](FindBillInput& i) { i.partnerText = QStringLiteral("东方"); }},
        {"goods and number together", [](FindBillInput& i) {
             i.goodsText = "g1";
             i.billNo = "00";
         }},
    };
    int saves = 0;
    for (const Case& c : cases) {
        FindBillInput in;
        in.from = QDate(2026, 1, 1);
        in.to = QDate(2026, 12, 31);
        c.set(in);
        qv::SqlDataSet ds;
        ds.setStepSizes(20, 1000);
        q.open(ds, in);
        ASSERT_TRUE(ds.isReading()) << c.what;
        // Nothing holds the file between steps: a save commits at once, and
        // the list read on shows it like a pass after it.
        EXPECT_EQ(qvtest::locksHeldOn(setFile()), "") << c.what;
        EXPECT_EQ(other.save(QStringLiteral("UPDATE GoodsOut SET Remark = 'saved %1' WHERE BillNo = 'XS000003'")
                                 .arg(++saves)
                                 .toStdString()),
                  SQLITE_OK)
            << c.what;
        ds.readAll();
        const QList<Row> onePass = q.rows(in);
        ASSERT_FALSE(onePass.isEmpty()) << c.what;
        EXPECT_EQ(listed(ds), listed(onePass)) << c.what;
    }
}

TEST_F(FindBillStepsTest, NewestFirstWithTheAmountOfTheMatchingLines) {
    addSales();
    FindBillQuery q(db(), "GoodsOut", "DetailGsO");
    FindBillInput in;
    in.from = in.to = billDay(kDays * kPerDay - 1);
    in.goodsText = "G3";
    const QList<Row> rows = q.rows(in);
    // The last day's bills with a third line, the largest number first.
    ASSERT_EQ(rows.size(), kPerDay / 2);
    EXPECT_EQ(rows.first().value("BillNo").toString(), billNo(kDays * kPerDay - 1));
    // Entered first on its day (number last), without a third line itself.
    const int entered = (kDays - 1) * kPerDay;
    for (const Row& r : rows) {
        const int b = entered + (entered + kPerDay - 1 - r.value("BillNo").toString().mid(2).toInt());
        EXPECT_DOUBLE_EQ(r.value("TotalSum").toDouble(), b * 10 + 3) << r.value("BillNo").toString().toStdString();
    }
}

}  // namespace
