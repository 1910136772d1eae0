// The daily and monthly sales statistics with their condition dialogs, and
// the monthly goods sales analysis.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "foundation/session.h"
#include "golden_csv.h"
#include "printed_output.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/sales_stat_cond_dialog.h"
#include "queries/statistics/sales_stat.h"
#include "queries/statistics/sales_stat_window.h"
#include "queries/statistics/stat_chart_dialog.h"
#include "shell/main_window.h"
#include "stock_fixture.h"

using namespace qv;

namespace {

// Sales of March 2024 on the 2nd (two lines), the 5th, a return on the 9th
// of a line sold on the 2nd, a sale in February and one in December 2023.
class SalesStatTest : public qvtest::StockFixture {
protected:
    // The base fixture comes first: the updates below change goods that must already be there.
    // G2's category 0101 lies below G1's 01, so a search for 01 finds both, while G3 is given none
    // here and keeps the bill of the 5th out of the category cases.
    void SetUp() override {
        StockFixture::SetUp();
        db().execute("UPDATE Goods SET SortCode = '01' WHERE Id = 'G1'");
        db().execute("UPDATE Goods SET SortCode = '0101' WHERE Id = 'G2'");
        db().execute("INSERT INTO Client (Id, Name, IsClient) VALUES ('K1', '华东商贸', 1), ('K2', '华南百货', 1)");
        db().execute("INSERT INTO Operationer (Id, Name) VALUES ('E1', '张三'), ('E2', '李四')");
        // March adds up to sales of 100 + 50 + 225 = 375 less 20 returned, and a cost of 310 less
        // 16, so the gross profit is 355 - 294 = 61, the footer value checked further down.
        issue("XS24030200001", "2024-03-02", "K1", "E1", {{"G1", "W1", 10, 100, 80}, {"G2", "W2", 5, 50, 30}});
        issue("XS24030500001", "2024-03-05", "K2", "E2", {{"G3", "W1", 2, 225, 200}});
        back("XT24030900001", "2024-03-09", "K1", "E1", {"G1", "W1", 2, 20, 16});
        issue("XS24022000001", "2024-02-20", "K1", "E1", {{"G1", "W1", 4, 40, 30}});
        // The sum of 999 against a cost of 1 would stand out in a figure for 2024 that took in
        // this bill of the last day of 2023.
        issue("XS23123100001", "2023-12-31", "K2", "E2", {{"G1", "W1", 1, 999, 1}});
    }
    struct Line {
        const char* goods;
        const char* storage;
        double qty, sums, cost;
    };
    // Writes the head of a sales issue and then its lines, numbered from 1 in the order given; ++i
    // runs once per line because it stands once in the list of bound values.
    void issue(const char* bill, const char* date, const char* client, const char* clerk, const QList<Line>& lines) {
        db().execute("INSERT INTO GoodsOut (BillNo, Dates, Client, Operationer) VALUES (:b, :d, :c, :o)",
                     {{"b", bill}, {"d", date}, {"c", client}, {"o", clerk}});
        int i = 0;
        for (const Line& l : lines)
            db().execute("INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Sums, CostSum) "
                         "VALUES (:b, :i, :g, :w, :q, :s, :c)",
                         {{"b", bill}, {"i", ++i}, {"g", l.goods}, {"w", l.storage}, {"q", l.qty}, {"s", l.sums},
                          {"c", l.cost}});
    }
    // A return has a single line here, so its ItemIndex is fixed at 1. Quantity and sums are
    // passed as positive numbers; the statistics take them off, as the 20 off the net sales of
    // March.
    void back(const char* bill, const char* date, const char* client, const char* clerk, const Line& l) {
        db().execute("INSERT INTO GoodsOutT (BillNo, Dates, Client, Operationer) VALUES (:b, :d, :c, :o)",
                     {{"b", bill}, {"d", date}, {"c", client}, {"o", clerk}});
        db().execute("INSERT INTO DetailGsOutT (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Sums, CostSum) "
                     "VALUES (:b, 1, :g, :w, :q, :s, :c)",
                     {{"b", bill}, {"g", l.goods}, {"w", l.storage}, {"q", l.qty}, {"s", l.sums}, {"c", l.cost}});
    }
    QStringList bills(const Condition& c) {
        QStringList out;
        for (const Row& r : db().rows("SELECT DISTINCT BillNo FROM QueryDateStat" + c.whereClause() + " ORDER BY BillNo",
                                      c.params))
            out << r.value("BillNo").toString();
        return out;
    }
    // The condition goes between the select and the closing order part, and the rate field is
    // added before the set is opened. The caller owns the set; a temporary passed on as *run(...)
    // lives until the end of that statement.
    std::unique_ptr<SqlDataSet> run(const QueryStatement& s, const Condition& c) {
        auto rows = std::make_unique<SqlDataSet>();
        addCostGainRateField(*rows);
        rows->open(db(), s.select + c.whereClause() + s.order, c.params);
        return rows;
    }
};

TEST(SalesStatRounding, HalvesGoToEven) {
    EXPECT_DOUBLE_EQ(roundHalfEven(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(roundHalfEven(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(roundHalfEven(-0.125, 2), -0.12);
    EXPECT_DOUBLE_EQ(roundHalfEven(36.3636, 2), 36.36);
    // The rate is a percentage of the cost: 25 / 200 * 100 = 12.5. With a cost of 0 there is
    // nothing to divide by and the result is null, not 0.
    EXPECT_DOUBLE_EQ(costGainRate(25, 200).toDouble(), 12.5);
    EXPECT_TRUE(costGainRate(-4, 0).isNull());
}

// A case is judged by the bills its clause selects from QueryDateStat and by its caption to the
// last space. The inputs are copies of ym with a further search field, except the last, which has
// no period.
TEST_F(SalesStatTest, ConditionSelectsAndCaptions) {
    struct Case {
        const char* name;
        SalesStatInput in;
        QStringList bills;
        const char* caption;
    };
    const auto ct = [](const char* text, const char* code = "") { return CodeText{QString::fromUtf8(text), QString::fromUtf8(code)}; };
    SalesStatInput ym;
    ym.year = 2024;
    ym.month = 3;
    SalesStatInput client = ym;
    client.client = ct("华东商贸");
    SalesStatInput goodsCode = ym;
    goodsCode.goods = ct("G3");
    SalesStatInput goodsName = ym;
    goodsName.goods = ct("螺丝");
    SalesStatInput picked = ym;
    picked.goods = ct("螺母", "G2");
    SalesStatInput category = ym;
    category.goods = ct("五金", "01");
    category.goodsByCategory = true;
    SalesStatInput typedCategory = ym;
    typedCategory.goods = ct("五金");
    typedCategory.goodsByCategory = true;
    SalesStatInput clerk = ym;
    clerk.operationer = ct("李四");
    SalesStatInput storage = ym;
    storage.storage = ct("W2");
    SalesStatInput model = ym;
    model.model = QStringLiteral("6");  // G1's model "M6"
    // Only a client and no period: the sale of 2023 comes in and the caption starts with the
    // client.
    SalesStatInput everyYear;
    everyYear.client = ct("K2", "K2");
    // Captions are compared exactly: the period starts with a space, the client, goods and clerk
    // parts end with two, the warehouse part has none, and a model does not show at all.
    const QList<Case> cases = {
        {"year and month", ym, {"XS24030200001", "XS24030500001", "XT24030900001"}, " 年=2024 月=3"},
        {"client by name", client, {"XS24030200001", "XT24030900001"}, " 年=2024 月=3客户:华东商贸  "},
        {"goods by code", goodsCode, {"XS24030500001"}, " 年=2024 月=3商品:G3  "},
        {"goods by name", goodsName, {"XS24030200001", "XT24030900001"}, " 年=2024 月=3商品:螺丝  "},
        {"goods picked", picked, {"XS24030200001"}, " 年=2024 月=3商品:螺母  "},
        {"category by its key", category, {"XS24030200001", "XT24030900001"}, " 年=2024 月=3商品:五金  "},
        {"category typed without a key", typedCategory, {"XS24030200001", "XT24030900001"}, " 年=2024 月=3商品:五金  "},
        {"clerk by name", clerk, {"XS24030500001"}, " 年=2024 月=3业务员:李四  "},
        {"warehouse by code", storage, {"XS24030200001"}, " 年=2024 月=3仓库:W2"},
        {"model contains", model, {"XS24030200001", "XT24030900001"}, " 年=2024 月=3"},
        {"no year: every year of the client", everyYear, {"XS23123100001", "XS24030500001"}, "客户:K2  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Condition cond = salesStatCondition(c.in);
        EXPECT_EQ(bills(cond), c.bills);
        EXPECT_EQ(cond.caption, QString::fromUtf8(c.caption));
        // Which part comes first depends on the fields filled in, so the joining AND must be gone
        // whichever one leads.
        EXPECT_FALSE(cond.whereText.trimmed().startsWith(QStringLiteral("AND"), Qt::CaseInsensitive));
    }
    // Nothing given: every row, no condition at all.
    EXPECT_TRUE(salesStatCondition({}).isEmpty());
    // Typed % and _ match themselves.
    SalesStatInput odd;
    odd.standard = QStringLiteral("%");
    EXPECT_TRUE(bills(salesStatCondition(odd)).isEmpty());
}

// Runs both statements without a window and compares them with stored rows: the daily one for a
// month, the monthly one for a year. With no condition, the months are December 2023, February and
// March 2024, hence three.
TEST_F(SalesStatTest, DailyAndMonthlyRows) {
    SalesStatInput ym;
    ym.year = 2024;
    ym.month = 3;
    EXPECT_TRUE(qvtest::rowsMatchCsv(*run(dailySalesStatement(), salesStatCondition(ym)), "sales_stat_daily.csv"));
    SalesStatInput y;
    y.year = 2024;
    EXPECT_TRUE(qvtest::rowsMatchCsv(*run(monthlySalesStatement(), salesStatCondition(y)), "sales_stat_monthly.csv"));
    // Without a condition every year's months.
    EXPECT_EQ(run(monthlySalesStatement(), Condition{})->recordCount(), 3);
}

TEST_F(SalesStatTest, MenuOpensTheDailyWindowAndReopeningRequeries) {
    // The dialog starts from this date, which is why it is expected to show 2024 and 3.
    openMainOn(QDate(2024, 3, 31));
    qvtest::ModalDriver driver;
    // Handlers are set before the action that opens the dialog, because trigger() does not return
    // while the modal dialog is open.
    driver.onNextModal([](QWidget* w) {
        auto* d = qobject_cast<TFrmOutSaleDateCond*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->EditYear->text(), QStringLiteral("2024"));
        EXPECT_EQ(d->EditMonth->text(), QStringLiteral("3"));
        EXPECT_TRUE(d->Radio1->isChecked());
        d->EditGoods->setPicked(QStringLiteral("螺母"), QStringLiteral("G2"));
        d->Radio2->click();  // either radio empties the goods
        EXPECT_TRUE(d->EditGoods->text().isEmpty() && d->EditGoods->Hint().isEmpty());
        d->EditMonth->clear();
        QTest::keyClicks(d->EditMonth, "x3");  // digits only
        EXPECT_EQ(d->EditMonth->text(), QStringLiteral("3"));
        d->BtConfirm->click();
    });
    main_->menuAction("NQryMonSale")->trigger();
    ASSERT_TRUE(driver.ran());
    auto* w = qobject_cast<TFrmMonSaleStat*>(main_->findMdiChild("TFrmMonSaleStat"));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->BtFind->isVisible());
    EXPECT_EQ(w->DateCaption, QStringLiteral(" 年=2024 月=3"));
    EXPECT_EQ(w->CondCaption, w->DateCaption);
    EXPECT_EQ(w->LbCaption->text(), w->DateCaption);
    // One row for each day with a sale or a return: the 2nd, 5th and 9th.
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 3);
    // Footers on every column but the period columns.
    for (int c = 0; c < w->Columns.size(); ++c) {
        const QString field = w->Columns.at(c).field;
        const bool period = w->periodColumns().contains(field);
        // For column 0 the left side is true whatever its footer holds, so there the check only
        // asks that it be a period column.
        EXPECT_EQ(w->DBGridEh1->footerText(c).isEmpty() || c == 0, period) << field.toStdString();
    }
    EXPECT_DOUBLE_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnOfField("GainSum")).toDouble(), 61);

    // The chart: by day, three items.
    driver.onNextModal([](QWidget* d) {
        auto* chart = qobject_cast<TFrmGoodsStatChart*>(d);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->LabelField, QStringLiteral("cDay"));
        QStringList items;
        for (int i = 0; i < chart->CmbItem->count(); ++i) items << chart->CmbItem->itemText(i);
        EXPECT_EQ(items, (QStringList{"销售金额", "净销售金额", "毛利金额"}));
        EXPECT_EQ(chart->shown().labels, (QStringList{"2", "5", "9"}));
        // The first item is the sales amount: 100 + 50 on the 2nd, 225 on the 5th, and 0 on the
        // 9th, when goods only came back.
        EXPECT_EQ(chart->shown().values, (QList<double>{150, 225, 0}));
        chart->reject();
    });
    ASSERT_TRUE(w->BtChartClick());
    EXPECT_TRUE(driver.ran());

    // The menu item again, with February: the open window is re-read.
    driver.onNextModal([](QWidget* d) {
        auto* dialog = qobject_cast<TFrmOutSaleDateCond*>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->EditMonth->setValue(2);
        dialog->BtConfirm->click();
    });
    main_->menuAction("NQryMonSale")->trigger();
    EXPECT_EQ(main_->findMdiChild("TFrmMonSaleStat"), w);
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 1);
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral(" 年=2024 月=2"));
    // Cancel changes nothing.
    driver.onNextModal([](QWidget* d) { qobject_cast<QDialog*>(d)->reject(); });
    main_->menuAction("NQryMonSale")->trigger();
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 1);
    closeMain();
}

// A sale of a hundred million at a cost only a little lower: the gross
// profit worked out in binary fractions carries residue ("106135.989999986"
// on screen, "106135.990000" printed). Every money cell shows its exact
// amount in the set's amount decimals (2, then 3), the footer its exact
// total, and the printed page and its text export the same figures.
TEST_F(SalesStatTest, MoneyCellsShowTheirExactAmountInTheSetsDecimals) {
    // Empties what SetUp() stored, so that the bills below are the only ones in the totals; lines
    // go before their heads.
    for (const char* t : {"DetailGsO", "GoodsOut", "DetailGsOutT", "GoodsOutT"})
        db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    // With the return below, March nets 100000000.07 - 0.10 = 99999999.97 at a cost of 99893864.18
    // - 0.20 = 99893863.98, which leaves 106135.99.
    issue("XS1", "2024-03-02", "K1", "E1", {{"G1", "W1", 10, 100000000.07, 99893864.18}});
    back("XT1", "2024-03-09", "K1", "E1", {"G1", "W1", 1, 0.1, 0.2});
    // 0.1 + 0.2 is not exactly 0.3 in binary, yet sales and cost must both show 0.30 and the
    // profit 0.00.
    issue("XS2", "2024-04-01", "K2", "E1", {{"G1", "W1", 1, 0.1, 0.2}, {"G2", "W1", 1, 0.2, 0.1}});
    openMainOn(QDate(2024, 3, 31));
    auto* w = new TFrmYearSaleStat;
    // The window frees itself after close(), so w must not be used after that call at the end.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->resize(900, 400);
    w->show();
    SalesStatInput in;
    in.year = 2024;
    const struct {
        int decimals;
        QStringList march, april, totals;  // Sums, BackSum, NetSum, CostSum, BCostSum, GainSum
    } cases[] = {
        {2,
         {"100000000.07", "0.10", "99999999.97", "99893864.18", "0.20", "106135.99"},
         {"0.30", "0.00", "0.30", "0.30", "0.00", "0.00"},
         {"100000000.37", "0.10", "100000000.27", "99893864.48", "0.20", "106135.99"}},
        {3,
         {"100000000.070", "0.100", "99999999.970", "99893864.180", "0.200", "106135.990"},
         {"0.300", "0.000", "0.300", "0.300", "0.000", "0.000"},
         {"100000000.370", "0.100", "100000000.270", "99893864.480", "0.200", "106135.990"}},
    };
    const QStringList money{"Sums", "BackSum", "NetSum", "CostSum", "BCostSum", "GainSum"};
    // Only a template: %1 is replaced below by decimals + 1, so at 2 decimals it finds a number
    // with three or more.
    const QRegularExpression longer(QStringLiteral("^-?[0-9,]+\\.[0-9]{%1,}$"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimals);
        // Set before showStat(), and the same window is read again for the second pass, so its
        // cells and footers have to follow the new setting.
        session().AmountDecimals = c.decimals;
        ASSERT_TRUE(w->showStat(salesStatCondition(in)));
        // The rows may arrive in steps, so reading is brought to its end before rows and totals
        // are compared.
        w->finishReading();
        ASSERT_EQ(w->ADOQueryBill.recordCount(), 2);
        for (int f = 0; f < money.size(); ++f) {
            const int column = w->DBGridEh1->columnOfField(money[f]);
            ASSERT_GE(column, 0) << money[f].toStdString();
            const QAbstractItemModel* m = w->DBGridEh1->view()->model();
            EXPECT_EQ(m->index(0, column).data().toString(), c.march[f]) << money[f].toStdString();
            EXPECT_EQ(m->index(1, column).data().toString(), c.april[f]) << money[f].toStdString();
            EXPECT_EQ(w->DBGridEh1->footerText(column), c.totals[f]) << money[f].toStdString();
        }
        // The margin keeps its two decimals: 106135.99 on 99893864.18.
        EXPECT_EQ(w->DBGridEh1->view()->model()->index(0, w->DBGridEh1->columnOfField("GainRate")).data().toString(),
                  "0.11");

        // Printed and exported as text: the same figures, none longer.
        const QStringList printed = qvtest::printedTexts(w);
        for (const QStringList* figures : {&c.march, &c.april, &c.totals})
            for (const QString& figure : *figures)
                EXPECT_TRUE(printed.contains(figure)) << figure.toStdString();
        for (const QString& text : printed)
            EXPECT_FALSE(QRegularExpression(longer.pattern().arg(c.decimals + 1)).match(text).hasMatch())
                << text.toStdString();
        const QString text = qvtest::exportedText(w);
        for (const QString& figure : c.march + c.april + c.totals)
            EXPECT_TRUE(text.contains(figure)) << figure.toStdString();
        // Each title stands apart from the next in the header.
        const QStringList titles{"销售金额", "退货金额", "净销售金额", "销售成本", "退货成本", "毛利金额"};
        // Looks for two neighbouring titles run together, which is what the text would hold if
        // nothing separated them.
        for (int i = 0; i + 1 < titles.size(); ++i)
            EXPECT_FALSE(text.contains(titles[i] + titles[i + 1])) << text.toStdString();
    }
    w->close();
    closeMain();
}

TEST_F(SalesStatTest, MonthlyGoodsAnalysisOfThisYear) {
    // The analysis takes the year from the computer's clock and not from the day the main window
    // is opened on, so the bills have to be dated in the year the test runs.
    const int year = QDate::currentDate().year();
    const auto day = [&](int m, int d) { return QDate(year, m, d).toString("yyyy-MM-dd").toLatin1(); };
    db().execute("DELETE FROM DetailGsO");
    db().execute("DELETE FROM GoodsOut");
    db().execute("DELETE FROM DetailGsOutT");
    issue("XS1", day(1, 15).constData(), "K1", "E1", {{"G1", "W1", 2, 20, 10}});
    issue("XS2", day(2, 10).constData(), "K1", "E1", {{"G1", "W1", 1, 10, 5}, {"G2", "W1", 3, 9, 6}});
    issue("XS3", day(2, 20).constData(), "K2", "E1", {{"G1", "W1", 1, 12, 5}});
    issue("XS4", day(5, 1).constData(), "K2", "E1", {{"G1", "W1", 4, 44, 20}});
    issue("XS5", QDate(year - 1, 5, 1).toString("yyyy-MM-dd").toLatin1().constData(), "K2", "E1",
          {{"G1", "W1", 100, 1000, 1}});
    back("XT1", day(5, 2).constData(), "K2", "E1", {"G1", "W1", 1, 11, 5});  // returns are not counted
    openMainOn(QDate(2024, 3, 31));
    main_->menuAction("NQryMonGsSale")->trigger();
    auto* w = qobject_cast<TFrmMonGsSale*>(main_->findMdiChild("TFrmMonGsSale"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, "month_goods_sales.csv"));
    // The test c > 0 leaves out a field the grid does not have, which gives a negative column, as
    // well as the first column.
    for (const char* plain : {"GoodsId", "GoodsName", "Model", "Standard", "Unit"})
        if (const int c = w->DBGridEh1->columnOfField(plain); c > 0)
            EXPECT_TRUE(w->DBGridEh1->footerText(c).isEmpty()) << plain;
    // G1 brings 20 + 10 + 12 + 44 = 86 and G2 brings 9, together 95; the February quantity is 1 +
    // 3 + 1 = 5.
    EXPECT_DOUBLE_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnOfField("OutSumhj")).toDouble(), 95);
    EXPECT_DOUBLE_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnOfField("OutQty2")).toDouble(), 5);

    qvtest::ModalDriver driver;
    driver.onNextModal([](QWidget* d) {
        auto* chart = qobject_cast<TFrmGoodsStatChart*>(d);
        ASSERT_NE(chart, nullptr);
        // Months without a sale of G1 have no point: only 1, 2 and 5 appear, February with 1 + 1
        // pieces and 10 + 12 in money.
        EXPECT_EQ(chart->shown().labels, (QStringList{"1", "2", "5"}));
        EXPECT_EQ(chart->shown().values, (QList<double>{2, 2, 4}));  // quantities first
        chart->CmbItemChange(1);
        EXPECT_EQ(chart->shown().values, (QList<double>{20, 22, 44}));
        chart->reject();
    });
    // The chart is drawn for the current row, so the row has to be chosen before the button is
    // used.
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(0, 0));  // G1
    ASSERT_TRUE(w->BtChartClick());
    EXPECT_TRUE(driver.ran());
    closeMain();
}

}  // namespace
