// The month-end views: every row on opening, the year and month filter and
// its caption, the footers and the digits-only fields.
#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "queries/statistics/month_views.h"
#include "queries/statistics/month_views_window.h"
#include "stock_fixture.h"

using namespace qv;

namespace {

// Seeds both month tables before the main window opens on 31 March 2024, the date whose year and
// month the filter fields are expected to show first.
class MonthViewsTest : public qvtest::StockFixture {
protected:
    void SetUp() override {
        StockFixture::SetUp();
        // Inserted out of date order, so that a sorted list can't come from insertion order.
        for (const char* ym : {"(2024, 2, '2024-02-29', 100)", "(2023, 3, '2023-03-31', 50)",
                               "(2024, 1, '2024-01-31', 10)", "(2023, 12, '2023-12-31', 1)"})
            db().execute(QStringLiteral("INSERT INTO Monstat (years, months, dates, InSum) VALUES ") +
                         QString::fromLatin1(ym));
        // The later year goes in first, which tells table order from date order.
        db().execute("INSERT INTO MonGainStat (Years, Months, Dates, ItemName, ItemSum) VALUES "
                     "(2024, 3, '2024-03-31', '销售收入', 7), (2023, 3, '2023-03-31', '销售收入', 5)");
        openMainOn(QDate(2024, 3, 31));
    }
    // Months aren't padded: January 2024 reads "2024-1".
    static QStringList months(const DataSet& d) {
        QStringList out;
        for (int r = 0; r < d.recordCount(); ++r)
            out << d.valueAt(r, "Years").toString() + "-" + d.valueAt(r, "Months").toString();
        return out;
    }
    qvtest::ModalDriver driver;
};

// Parameters are numbered by the conditions present: the month is qc1 alone but qc2 after a year.
// The caption for a month alone keeps its leading space.
TEST(MonthViews, ConditionAndCaption) {
    EXPECT_TRUE(monthCondition(std::nullopt, std::nullopt).isEmpty());
    EXPECT_EQ(monthCondition(2024, std::nullopt).whereText, QStringLiteral("(Years = :qc1)"));
    EXPECT_EQ(monthCondition(std::nullopt, 3).whereText, QStringLiteral("(Months = :qc1)"));
    EXPECT_EQ(monthCondition(2024, 3).params.value("qc2").toInt(), 3);
    EXPECT_EQ(monthCaption(2024, 3), QStringLiteral("年份:2024 月份:3"));
    EXPECT_EQ(monthCaption(std::nullopt, 3), QStringLiteral(" 月份:3"));
}

TEST_F(MonthViewsTest, MonthClosingTotals) {
    // Set before the menu command, since a modal window holds up trigger() until it is closed.
    driver.onNextModal([this](QWidget* w) {
        auto* v = qobject_cast<TFrmMonStat*>(w);
        ASSERT_NE(v, nullptr);
        // Every month on opening, ordered, whatever the fields show.
        EXPECT_EQ(v->EditYear->text(), QStringLiteral("2024"));
        EXPECT_EQ(v->EditMonth->text(), QStringLiteral("3"));
        // Months sort as numbers: as text, 2023-12 would come before 2023-3.
        EXPECT_EQ(months(v->ADOQueryBill), (QStringList{"2023-3", "2023-12", "2024-1", "2024-2"}));
        EXPECT_EQ(v->CondCaption, QStringLiteral("年份:2024 月份:3"));
        // 100 + 50 + 10 + 1 over the four rows.
        EXPECT_EQ(v->DBGridEh1->footerText(v->DBGridEh1->columnOfField("InSum")).toDouble(), 161);
        EXPECT_TRUE(v->DBGridEh1->footerText(v->DBGridEh1->columnOfField("Years")).isEmpty());

        // The spin box's minimum stands for an empty field, which drops that condition.
        v->EditMonth->setValue(v->EditMonth->minimum());  // month emptied: the whole year
        v->BitBtn1->click();
        EXPECT_EQ(months(v->ADOQueryBill), (QStringList{"2024-1", "2024-2"}));
        EXPECT_EQ(v->CondCaption, QStringLiteral("年份:2024"));
        v->EditYear->setValue(v->EditYear->minimum());
        v->EditMonth->setValue(3);  // that month of every year
        v->BitBtn1->click();
        // Of the four rows only March 2023 has month 3.
        EXPECT_EQ(months(v->ADOQueryBill), QStringList{"2023-3"});
        v->EditMonth->setValue(v->EditMonth->minimum());
        v->BitBtn1->click();
        EXPECT_EQ(v->ADOQueryBill.recordCount(), 4);
        // Only digits go in.
        v->EditYear->clear();
        // The letters are dropped as typed, leaving 2024.
        QTest::keyClicks(v->EditYear, "20a2x4");
        EXPECT_EQ(v->EditYear->text(), QStringLiteral("2024"));
        v->close();
    });
    main_->menuAction("NQryMonStat")->trigger();
    // Without this, a window that never opened would skip every check above and still pass.
    EXPECT_TRUE(driver.ran());
}

// This view opens as an MDI child, so it is checked directly, without the modal driver.
TEST_F(MonthViewsTest, ProfitTableInTableOrder) {
    main_->menuAction("N50")->trigger();
    auto* v = qobject_cast<TFrmMonGainStat*>(main_->findMdiChild("TFrmMonGainStat"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(months(v->ADOQueryBill), (QStringList{"2024-3", "2023-3"}));
    v->BitBtn1->click();
    // The untouched fields still hold 2024 and 3, so the first click drops the 2023 row and the
    // footer below sums to 7, not 12.
    EXPECT_EQ(months(v->ADOQueryBill), QStringList{"2024-3"});
    EXPECT_TRUE(v->DBGridEh1->footerText(v->DBGridEh1->columnOfField("Dates")).isEmpty());
    EXPECT_EQ(v->DBGridEh1->footerText(v->DBGridEh1->columnOfField("ItemSum")).toDouble(), 7);
}

}  // namespace
