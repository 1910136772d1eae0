// The document query's list of masters over a shop's years, read in short
// steps from the event loop: the window says it is still reading, the list
// ends as one pass gives it, and another workstation's save between two
// steps goes through at once.
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "documents/document_query_kinds.h"
#include "foundation/common.h"
#include "foundation/sql_dataset.h"
#include "queries/documents/document_query.h"
#include "queries/documents/document_query_window.h"
#include "queries/funds/fund_bill_query.h"
#include "queries/funds/fund_bill_query_window.h"
#include "support/shared_folder_views.h"
#include "support/shared_sales_set.h"
#include "support/stepped_documents.h"

using namespace qv;

namespace {

class KindQueryStepsTest : public qvtest::SharedSalesSet {
protected:
    static QStringList listed(const DataSet& ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, "BillNo").toString() + '|' + ds.valueAt(r, "Dates").toString() + '|' +
                       ds.valueAt(r, "ClientName").toString() + '|' + ds.valueAt(r, "Remark").toString();
        return out;
    }
    static QStringList listed(const QList<Row>& rows) {
        QStringList out;
        for (const Row& r : rows)
            out << r.value("BillNo").toString() + '|' + r.value("Dates").toString() + '|' +
                       r.value("ClientName").toString() + '|' + r.value("Remark").toString();
        return out;
    }
};

TEST_F(KindQueryStepsTest, TheMastersAreReadInStepsFromTheEventLoopAndEndAsOnePassGivesThem) {
    addSales();
    ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    qvtest::stepped::OtherConnection other(setFile());

    Condition c;
    c.addClause(QStringLiteral("a.Dates >= %1 AND a.Dates < %2").arg(c.bind("2026-01-01"), c.bind("2027-01-01")));
    TFrmQryBill w(db());
    w.show();
    w.CmbType->setCurrentIndex(DocumentQueryKind::SalesIssue);
    w.CmbTypeClick();
    w.askCondition = [&](int) { return std::make_optional(std::make_pair(c, QStringLiteral("2026年"))); };
    w.AdoqBillMast->setStepSizes(20, 1000);
    w.BtFind->click();

    ASSERT_TRUE(w.AdoqBillMast->isReading());
    EXPECT_TRUE(w.LbReading->isVisible());
    EXPECT_EQ(w.LbReading->text(),
              QStringLiteral("正在读取数据... 已读取 %1 行").arg(w.AdoqBillMast->rowsRead()));
    // The first rows are there, with the lines of the first.
    EXPECT_GT(w.AdoqBillMast->recordCount(), 0);
    EXPECT_TRUE(w.AdoqBillDlt->isActive());

    // Between steps the file is free: a new bill on the last day and an edit
    // of one not read yet commit at once, and the list holds them.
    EXPECT_EQ(qvtest::locksHeldOn(setFile()), "");
    EXPECT_EQ(other.save("INSERT INTO GoodsOut (BillNo, Dates, Client) VALUES ('XS999999', '2026-01-30', 'C1');"
                         "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, Sums) VALUES ('XS999999', 1, 'G1', 5);"
                         "UPDATE GoodsOut SET Remark = 'saved' WHERE BillNo = 'XS000200';"),
              SQLITE_OK);

    int turns = 0;
    while (w.AdoqBillMast->isReading() && turns < 10000) {
        QCoreApplication::processEvents();
        ++turns;
    }
    ASSERT_FALSE(w.AdoqBillMast->isReading());
    EXPECT_GT(turns, 1) << "read in more than one turn of the event loop";
    EXPECT_FALSE(w.LbReading->isVisible());

    const QList<Row> onePass =
        db().rows(DocumentQuery::masterStatement(documentQueryKind(DocumentQueryKind::SalesIssue), c), c.params);
    ASSERT_EQ(onePass.size(), kDays * kPerDay + 1);
    EXPECT_EQ(listed(*w.AdoqBillMast), listed(onePass));
    EXPECT_EQ(w.LbBillQty->text(), DocumentQuery::countText(kDays * kPerDay + 1));
    // By date, then by number descending within a date.
    EXPECT_EQ(onePass.first().value("BillNo").toString(), billNo(kPerDay - 1));
    EXPECT_EQ(onePass.last().value("BillNo").toString(), billNo(kDays * kPerDay - kPerDay));
}

// Receipts: a master a row with the sum of its allocation rows, advances
// (without rows) left out, as the grouped join of master and rows gives them.
TEST_F(KindQueryStepsTest, ReceiptsAreReadInStepsAsTheGroupedJoinListsThem) {
    ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), QStringLiteral("delete"));
    {
        Transaction t(db());
        db().execute("INSERT INTO Client (Id, Name) VALUES ('C1', '东方商场')");
        for (int r = 0; r < 200; ++r) {
            // Five a day, numbered against the order of entry within a day.
            const int day = r / 5;
            const QString no = QStringLiteral("SK%1").arg(day * 5 + 4 - r % 5, 5, 10, QLatin1Char('0'));
            db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PaySum, PayType) VALUES (:n, :d, 'C1', :s, '收款')",
                         {{"n", no}, {"d", QDate(2026, 1, 1).addDays(day).toString(Qt::ISODate)}, {"s", r * 10}});
            if (r % 5 == 3) continue;  // an advance
            for (int i = 1; i <= 2; ++i)
                db().execute("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) VALUES (:n, :b, :p)",
                             {{"n", no}, {"b", QStringLiteral("XS%1").arg(i)}, {"p", r * 4 + i}});
        }
        t.commit();
    }
    qvtest::stepped::OtherConnection other(setFile());
    Condition c;
    c.addClause(QStringLiteral("a.Dates >= %1 AND a.Dates < %2").arg(c.bind("2026-01-01"), c.bind("2027-01-01")));
    TFrmQryFundBill w(db());
    w.show();
    w.askCondition = [&](int) { return std::make_optional(std::make_pair(c, QStringLiteral("2026年"))); };
    w.AdoqBillMast->setStepSizes(10, 1000);
    w.BtFind->click();
    ASSERT_TRUE(w.AdoqBillMast->isReading());
    EXPECT_EQ(qvtest::locksHeldOn(setFile()), "");
    EXPECT_EQ(other.save("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PaySum) VALUES ('SK99999', '2026-02-05', 'C1', 7);"
                         "INSERT INTO DetailGet (FundBillNo, ThisPay) VALUES ('SK99999', 3), ('SK99999', 4);"
                         "INSERT INTO DetailGet (FundBillNo, ThisPay) VALUES ('SK00190', 1000);"),
              SQLITE_OK);
    while (w.AdoqBillMast->isReading()) QCoreApplication::processEvents();

    const auto text = [](const QVariant& no, const QVariant& date, const QVariant& paid, const QVariant& name) {
        return no.toString() + '|' + date.toString() + '|' + QString::number(paid.toDouble()) + '|' + name.toString();
    };
    QStringList stepped, grouped;
    for (int r = 0; r < w.AdoqBillMast->recordCount(); ++r)
        stepped << text(w.AdoqBillMast->valueAt(r, "FundBillNo"), w.AdoqBillMast->valueAt(r, "Dates"),
                        w.AdoqBillMast->valueAt(r, "ThisPay"), w.AdoqBillMast->valueAt(r, "Clientname"));
    for (const Row& r : db().rows(
             "SELECT a.FundBillNo, a.Dates, c.Name AS Clientname, SUM(b.ThisPay) AS ThisPay FROM GoodsGet a "
             "JOIN DetailGet b ON a.FundBillNo = b.FundBillNo LEFT JOIN Client c ON a.Client = c.Id" +
                 c.whereClause() + " GROUP BY a.FundBillNo, a.Dates, c.Name ORDER BY a.Dates, a.FundBillNo",
             c.params))
        grouped << text(r.value("FundBillNo"), r.value("Dates"), r.value("ThisPay"), r.value("Clientname"));
    ASSERT_EQ(grouped.size(), 200 - 40 + 1);
    EXPECT_EQ(stepped.join('\n').toStdString(), grouped.join('\n').toStdString());
    EXPECT_EQ(w.LbBillQty->text(), DocumentQuery::countText(grouped.size()));
}

}  // namespace
