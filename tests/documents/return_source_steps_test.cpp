// The returns' bill chooser over a period of many sales lines: the list is
// read in short steps, ends as one pass gives it and as the distinct bills
// of the lines' view are, and another workstation's save between two steps
// goes through at once.
#include <gtest/gtest.h>

#include "documents/return_source.h"
#include "foundation/sql_dataset.h"
#include "support/shared_folder_views.h"
#include "support/shared_sales_set.h"
#include "support/stepped_documents.h"

using namespace qv;

namespace {

// Reads the chooser's list of sales bills in small steps while a second connection saves to the
// same file in between. After the last step the list is compared, as text and in order, with a
// one-pass read and with the distinct bills of the lines' view. The save comes before the one-pass
// read, so the steps have to end on the data after it.
class ReturnSourceStepsTest : public qvtest::SharedSalesSet {
protected:
    static std::string text(const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << QStringList{r.value("BillNo").toString(), r.value("Dates").toString(), r.value("Client").toString(),
                               r.value("ClientName").toString(), QString::number(r.value("TotalSum").toDouble()),
                               r.value("OriginalNo").toString()}
                       .join('|');
        return out.join('\n').toStdString();
    }
};

TEST_F(ReturnSourceStepsTest, TheBillsReadInStepsAreTheOnePassBills) {
    addSales();
    // In this journal mode a reader's lock keeps another connection from committing; under WAL the
    // save would pass even if the list held its lock.
    ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    qvtest::stepped::OtherConnection other(setFile());
    ReturnSourceQuery q(db(), ReturnSourceKind::SalesIssues);

    struct Case {
        const char* what;
        ReturnSourceSearch search;
        QString viewWhere;  // the same search over the lines' view
    };
    ReturnSourceSearch all;
    all.from = QDate(2026, 1, 1);
    all.to = QDate(2026, 12, 31);
    ReturnSourceSearch goods = all;
    goods.goodsText = "G3";
    ReturnSourceSearch partner = all;
    partner.partnerText = "c1";
    int saves = 0;
    const QString period = "Dates >= '2026-01-01' AND Dates <= '2026-12-31'";
    for (const Case& c : {Case{"the whole period", all, period},
                          Case{"a goods on every other bill", goods, period + " AND GoodsId LIKE '%G3%'"},
                          Case{"a partner typed", partner, period + " AND Client LIKE '%c1%'"}}) {
        SqlDataSet list;
        // Steps this short keep the list unfinished after openBills, so the save really falls
        // between two steps.
        list.setStepSizes(20, 1000);
        q.openBills(list, c.search);
        ASSERT_TRUE(list.isReading()) << c.what;
        EXPECT_EQ(qvtest::locksHeldOn(setFile()), "") << c.what;
        ++saves;
        // The number changes with each case, so every save writes a new value.
        EXPECT_EQ(other.save(QStringLiteral("UPDATE GoodsOut SET OriginalNo = 'P%1' WHERE BillNo = 'XS000005';").arg(saves).toStdString()),
                  SQLITE_OK)
            << c.what;
        list.readAll();
        const QList<Row> onePass = q.bills(c.search);
        ASSERT_FALSE(onePass.isEmpty()) << c.what;
        EXPECT_EQ(text(ReturnSourceQuery::billRows(list)), text(onePass)) << c.what;
        // The view has a row per bill line, so DISTINCT is needed to bring each bill down to one.
        const QList<Row> distinct = db().rows("SELECT DISTINCT Dates, BillNo, Client, ClientName, TotalSum, OriginalNo "
                                              "FROM QueryOutDlt WHERE " + c.viewWhere + " ORDER BY BillNo DESC");
        EXPECT_EQ(text(onePass), text(distinct)) << c.what;
    }
}

}  // namespace
