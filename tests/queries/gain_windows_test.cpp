// Gross profit queries, the sales rankings and the statistics chart.
#include <QAction>
#include <cmath>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "cond_dialog_fixture.h"
#include "golden_csv.h"
#include "printed_output.h"
#include "queries/conditions/sales_cond_dialog.h"
#include "queries/movements/gross_profit.h"
#include "queries/movements/gross_profit_window.h"
#include "queries/movements/sales_ranking.h"
#include "queries/movements/sales_ranking_window.h"
#include "queries/statistics/stat_chart.h"
#include "queries/statistics/stat_chart_dialog.h"
#include "query_fixture.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

// Runs the profit windows through the main window's menu. The condition dialog that comes first is
// modal, so the driver has to be given its answer before the menu action is triggered.
class GainWindowsTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        openMain();
    }
    qvtest::ModalDriver driver;

    // The answer is queued first because trigger() returns only once the dialog has been closed.
    // Without a fill the dialog's own preset condition is used.
    void runMenu(const char* id, std::function<void(TFrmOutCondDlt&)> fill = {}) {
        qvtest::answerCondition<TFrmOutCondDlt>(driver, std::move(fill));
        main_->menuAction(QString::fromLatin1(id))->trigger();
    }
};

TEST(GainRate, PercentOfTheNetAmount) {
    struct Case {
        double sums, back;
        QVariant gain;
        QVariant rate;
    };
    // The rate is gain / (sums - back) * 100, rounded to two decimals: 1 of 5 - 2 = 3 gives 33.33.
    // A net amount of 0 or a null gain gives null, not 0. The cases of 800 give 0.125 and 0.375,
    // which round to 0.13 and 0.38.
    for (const Case& c : {Case{3, 0, 1.0, 33.33}, Case{3, 0, -1.0, -33.33}, Case{5, 2, 1.0, 33.33},
                          Case{12, 12, 0.0, QVariant()}, Case{3, 0, QVariant(), QVariant()},
                          // 0.125 and -0.125 exactly: halves away from zero.
                          Case{800, 0, 1.0, 0.13}, Case{800, 0, -1.0, -0.13}, Case{800, 0, 3.0, 0.38}}) {
        const QVariant r = gainRate(c.sums, c.back, c.gain);
        // Compared before the value, since a null variant reads as 0.0 and would pass for a rate
        // of 0.
        EXPECT_EQ(r.isNull(), c.rate.isNull()) << c.sums << " " << c.gain.toString().toStdString();
        if (!c.rate.isNull()) EXPECT_DOUBLE_EQ(r.toDouble(), c.rate.toDouble());
    }
}

TEST_F(GainWindowsTest, DetailAndSummariesOfMarch) {
    runMenu("N45");
    auto* detail = window<TFrmOutGainDlt>();
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(qvtest::rowsMatchCsv(detail->ADOQueryBill, "gain_detail_march.csv"));
    // The detail's footer sums the issue cost, without the returned cost.
    EXPECT_EQ(detail->DBGridEh1->footerText(detail->DBGridEh1->columnOfField("CostSum")).toDouble(), 8280.67);
    // The gain does take the returned cost into account: net sales of 9876.50 less the net cost of
    // 7239.34 are 2637.16. Subtracting the issue cost in the footer above would not give this
    // figure.
    EXPECT_EQ(detail->DBGridEh1->footerText(detail->DBGridEh1->columnOfField("GainSum")).toDouble(), 2637.16);
    // Percentages of single rows cannot be added up, so this column has no total.
    EXPECT_TRUE(detail->DBGridEh1->footerText(detail->DBGridEh1->columnOfField("GainRate")).isEmpty());

    runMenu("NQryOutGain");
    auto* goods = window<TFrmOutGain>();
    ASSERT_NE(goods, nullptr);
    EXPECT_TRUE(qvtest::rowsMatchCsv(goods->ADOQueryBill, "gain_goods_march.csv"));
    // The summaries sum the net cost.
    EXPECT_EQ(goods->DBGridEh1->footerText(goods->DBGridEh1->columnOfField("CostSum")).toDouble(), 7239.34);

    runMenu("NOutClientGain");
    auto* clients = window<TFrmOutClientGain>();
    ASSERT_NE(clients, nullptr);
    EXPECT_TRUE(qvtest::rowsMatchCsv(clients->ADOQueryBill, "gain_client_march.csv"));
}

// A sale of a hundred million at a cost only a little lower: its gross
// profit in binary fractions carries residue (106135.889999986, printed
// "106135.890000"). Every money cell of the three windows shows its amount
// in the set's decimals, and the print and its text export show the same,
// under titles that stand apart.
TEST_F(GainWindowsTest, MoneyShowsInTheSetsDecimalsOnScreenInPrintAndInTheTextExport) {
    // The new gain is 100000000.07 - 99893864.18 = 106135.89, a difference whose binary residue
    // shows up as soon as a cell is written without rounding.
    db().execute("UPDATE DetailGsO SET Sums = 100000000.07, CostSum = 99893864.18 "
                 "WHERE BillNo = 'XS24030500001' AND ItemIndex = 3");
    const QRegularExpression twoDecimals(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$"));
    // Commas are allowed here, so that an amount printed with thousands separators and too many
    // decimals is caught as well.
    const QRegularExpression tooLong(QStringLiteral("^-?[0-9,]+\\.[0-9]{3,}$"));
    // The figures stand in the order of the money fields, as both lists are read with the same
    // index. In the goods row the gain is 100004500.07 - 1500.00 - 99895930.84 = 107069.23.
    const struct {
        const char* menu;
        QStringList money;
        const char* key;
        const char* keyValue;
        QStringList figures;  // the key row's money: as gainMoneyFields lists them
    } windows[] = {
        {"N45", gainMoneyFields(true), "BillNo", "XS24030500001",
         {"100000000.07", "0.00", "99893864.18", "0.00", "106135.89"}},
        {"NQryOutGain", gainMoneyFields(false), "GoodsId", "G001", {"100004500.07", "1500.00", "99895930.84", "107069.23"}},
    };
    for (const auto& win : windows) {
        SCOPED_TRACE(win.menu);
        runMenu(win.menu);
        // The two windows have different types, and the cast gives both branches the common base
        // that the rest of the loop works with.
        TQryCondWindow* w = QLatin1String(win.menu) == QLatin1String("N45") ? static_cast<TQryCondWindow*>(window<TFrmOutGainDlt>())
                                                                     : window<TFrmOutGain>();
        ASSERT_NE(w, nullptr);
        // The row count below has to cover the whole result, so the reading is completed first.
        w->finishReading();
        const QAbstractItemModel* m = w->DBGridEh1->view()->model();
        bool keyFound = false;
        for (int r = 0; r < m->rowCount(); ++r) {
            // A bill number alone does not name one detail row, since a bill has several lines; in
            // the detail window the goods must be G001 too.
            const bool key = m->index(r, w->DBGridEh1->columnOfField(win.key)).data().toString() == win.keyValue &&
                             (QLatin1String(win.key) != QLatin1String("BillNo") ||
                              w->ADOQueryBill.valueAt(r, "GoodsId").toString() == "G001");
            for (int f = 0; f < win.money.size(); ++f) {
                const int column = w->DBGridEh1->columnOfField(win.money[f]);
                // A money field that the grid has no column for is skipped.
                if (column < 0) continue;
                const QString text = m->index(r, column).data().toString();
                EXPECT_TRUE(twoDecimals.match(text).hasMatch()) << win.money[f].toStdString() << " " << text.toStdString();
                if (key) EXPECT_EQ(text, win.figures[f]) << win.money[f].toStdString();
            }
            keyFound = keyFound || key;
        }
        // Without this a missing key row would go unnoticed, because the exact figures are
        // compared only in that row.
        EXPECT_TRUE(keyFound);

        const QStringList printed = qvtest::printedTexts(w);
        // The last figure is the key row's gross profit, the one that carries the residue.
        EXPECT_TRUE(printed.contains(win.figures.last())) << printed.join('|').toStdString();
        for (const QString& text : printed) EXPECT_FALSE(tooLong.match(text).hasMatch()) << text.toStdString();
        const QString text = qvtest::exportedText(w);
        EXPECT_TRUE(text.contains(win.figures.last()));
        // The two titles run together would mean that neighbouring columns have no gap in the
        // text. The next check makes sure that the title is there at all.
        EXPECT_FALSE(text.contains(QStringLiteral("退货数量退货金额"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("退货数量"))) << text.toStdString();
    }
}

// The detail window is reused: a second drill shows other goods in the same window. Both goods
// have two rows, so the count alone does not prove that the contents changed, and the goods code
// of each row is checked too.
TEST_F(GainWindowsTest, SummariesDrillIntoOneDetailWindow) {
    runMenu("NQryOutGain");
    auto* goods = window<TFrmOutGain>();
    ASSERT_NE(goods, nullptr);
    selectRow(goods, 2);  // G003
    ASSERT_TRUE(goods->DBGridEh1DblClick());
    auto* detail = window<TFrmOutGainDlt>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->ADOQueryBill.recordCount(), 2);
    selectRow(goods, 0);  // G001: the same window, only the second goods
    ASSERT_TRUE(goods->BtLook->isEnabled());
    goods->BtLook->click();
    // The same pointer as before, so no second detail window was opened.
    EXPECT_EQ(window<TFrmOutGainDlt>(), detail);
    EXPECT_EQ(detail->ADOQueryBill.recordCount(), 2);
    for (int r = 0; r < detail->ADOQueryBill.recordCount(); ++r)
        EXPECT_EQ(detail->ADOQueryBill.valueAt(r, "GoodsId").toString(), QStringLiteral("G001"));
    EXPECT_EQ(detail->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));

    runMenu("NOutClientGain");
    auto* clients = window<TFrmOutClientGain>();
    selectRow(clients, 2);  // C003
    // The right belongs to the detail window: the client summary stays open, and only the step
    // into the detail is refused.
    refuseRight("FrmOutGainDlt", "RBrow");
    msgs().clear();
    EXPECT_FALSE(clients->DBGridEh1DblClick());
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
}

// The ranking of the rows of a condition, as the windows build it.
QList<Row> ranking(Database& db, RankingBy by, const Condition& where, RankingTotals* totals = nullptr) {
    // The totals come first because the shares are worked out from them. They are handed to the
    // caller even when the net amount is 0 and no rows follow.
    const RankingTotals t = rankingTotals(db, where);
    if (totals) *totals = t;
    if (t.net == 0) return {};
    Condition c = where;
    // Works on a copy, so the caller's condition stays as it was. The where clause and parameters
    // are read from the copy only after this call.
    const QueryStatement s = rankingStatement(by, t, c);
    return db.rows(s.select + c.whereClause() + s.order, c.params);
}

Condition march() {
    Condition c;
    // The end is exclusive: the whole of the 15th belongs to the period, even if a date carries a
    // time.
    c.addClause(QStringLiteral("Dates >= '2024-03-01' AND Dates < '2024-03-16'"));
    return c;
}

TEST_F(GainWindowsTest, RankingShares) {
    RankingTotals t;
    const QList<Row> goods = ranking(db(), RankingBy::Goods, march(), &t);
    EXPECT_DOUBLE_EQ(t.net, 9876.5);
    // Net sales of 9876.50 less the net cost of 7239.34; the tolerance absorbs the binary residue
    // of the sum.
    EXPECT_NEAR(t.gain, 2637.16, 1e-9);
    EXPECT_TRUE(qvtest::rowsMatchCsv(goods, "ranking_goods_march.csv"));
    double shares = 0;
    for (const Row& r : goods) shares += r.value("SumRate").toDouble();
    // Each share is rounded to two decimals and may be off by 0.005, so the sum need not be
    // exactly 100.
    EXPECT_NEAR(shares, 100, 0.05);

    // Equal sales and returns: a share of 0.
    const QList<Row> clients = ranking(db(), RankingBy::Client, march());
    EXPECT_TRUE(qvtest::rowsMatchCsv(clients, "ranking_client_march.csv"));
}

TEST_F(GainWindowsTest, RankingEdgeTotals) {
    // Only the fully returned line: net 0, no rows.
    Condition returned = march();
    returned.addClause(QStringLiteral("GoodsId = 'G004'"));
    EXPECT_TRUE(ranking(db(), RankingBy::Goods, returned).isEmpty());

    // Profit 0 with sales: both rates 0.
    db().execute("UPDATE DetailGsO SET CostSum = Sums WHERE BillNo = 'XS24030500001'");
    Condition noProfit = march();
    noProfit.addClause(QStringLiteral("BillNo = 'XS24030500001'"));
    const QList<Row> zero = ranking(db(), RankingBy::Operationer, noProfit);
    ASSERT_EQ(zero.size(), 1);
    EXPECT_DOUBLE_EQ(zero[0].value("Sums").toDouble(), 1634);
    // A total profit of 0 sets the share of sales to 0 too, although this row has sales of 1634.
    EXPECT_DOUBLE_EQ(zero[0].value("SumRate").toDouble(), 0);
    EXPECT_DOUBLE_EQ(zero[0].value("GainRate").toDouble(), 0);

    // Returns above sales: shares of the negative total.
    db().execute("UPDATE DetailGsO SET BackSum = 8000 WHERE BillNo = 'XS24030100001' AND ItemIndex = 1");
    Condition c001 = march();
    c001.addClause(QStringLiteral("Client = 'C001'"));
    RankingTotals t;
    const QList<Row> negative = ranking(db(), RankingBy::Goods, c001, &t);
    // The two goods net -3500 and 2600. Divided by the negative total they give shares of 388.89
    // and -288.89, which still add up to 100.
    EXPECT_DOUBLE_EQ(t.net, -900);
    ASSERT_EQ(negative.size(), 2);
    EXPECT_NEAR(negative[0].value("SumRate").toDouble(), 388.89, 1e-9);  // -3500 of -900
}

TEST_F(GainWindowsTest, RankingWindowIsModalAndCharts) {
    // Three modal windows are nested: condition, ranking, chart. An outer handler is still running
    // when the next window opens, so each level has its own driver, armed just before the click
    // that opens the window.
    qvtest::ModalDriver listDriver, chartDriver;
    QList<TFrmOutGoodsList*> shown;
    const auto chart = [](QWidget* c) {
        auto* chart = qobject_cast<TFrmGoodsStatChart*>(c);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->CmbItem->count(), 3);
        // No entry is chosen at first, yet the chart already shows the net quantities.
        EXPECT_EQ(chart->CmbItem->currentIndex(), -1);
        EXPECT_EQ(chart->shown().kind, ChartKind::Pie);
        EXPECT_EQ(chart->shown().labels, (QStringList{"G001", "G002", "G003", "G004", "G005"}));
        // G004 was returned in full and keeps its place with a value of 0, so labels and values
        // stay paired.
        EXPECT_EQ(chart->shown().values, (QList<double>{3, 2, 25, 0, 2}));  // net quantities
        chart->SbtType2->click();
        // Changing the item must not reset the chart kind that was picked just before.
        chart->CmbItemChange(2);  // profit, still bars
        EXPECT_EQ(chart->shown().kind, ChartKind::Bar);
        EXPECT_DOUBLE_EQ(chart->shown().values.at(0), 1350.01);
        chart->BtExit->click();
    };
    const auto list = [&](QWidget* w) {
        auto* l = qobject_cast<TFrmOutGoodsList*>(w);
        ASSERT_NE(l, nullptr);
        shown << l;
        EXPECT_EQ(l->ADOQueryBill.recordCount(), 5);
        EXPECT_EQ(l->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));
        EXPECT_EQ(l->BtChart->text(), QStringLiteral("图形(&C)"));
        chartDriver.onNextModal(chart);
        l->BtChart->click();
        EXPECT_TRUE(chartDriver.ran());
        // Ends the ranking's modal loop; until then neither the confirm click nor the menu trigger
        // returns.
        l->close();
    };
    driver.onNextModal([&](QWidget* w) {
        listDriver.onNextModal(list);
        qobject_cast<TFrmOutCondDlt*>(w)->BtConfirm->click();
    });
    main_->menuAction("NOutGoodsList")->trigger();
    // Shows that the handler ran once; its own checks would prove nothing if the ranking had never
    // opened.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(main_->findMdiChild("TFrmOutGoodsList"), nullptr);
}

TEST(StatChart, ItemsKindsAndEmptyRows) {
    DataSet rows;
    rows.setFieldDefs({{"cDay", QMetaType::Int}, {"Sums", QMetaType::Double}, {"NetSum", QMetaType::Double}});
    StatChart c;
    c.LabelField = "CDAY";  // names compare without letter case
    c.setItems("Sums", "NetSum");
    // A closed data set gives an empty series, not an error, and so does an open one without rows.
    EXPECT_TRUE(c.series(&rows).values.isEmpty());  // not open
    rows.open();
    EXPECT_TRUE(c.series(&rows).values.isEmpty());  // open, no rows
    for (int d : {1, 2}) {
        rows.append();
        rows.setValue("cDay", d);
        rows.setValue("Sums", d * 10.0);
        rows.setValue("NetSum", d * 7.0);
        rows.post();
    }
    c.Kind = ChartKind::Line;
    // No item has been chosen yet, so the first one given to setItems is drawn.
    EXPECT_EQ(c.series(&rows).values, (QList<double>{10, 20}));
    EXPECT_EQ(c.series(&rows).labels, (QStringList{"1", "2"}));
    c.chooseItem(1);
    EXPECT_EQ(c.series(&rows).values, (QList<double>{7, 14}));
    EXPECT_EQ(c.series(&rows).kind, ChartKind::Line);
    // An index past the given items is ignored, and the earlier choice stays.
    c.chooseItem(2);  // a two-item caller has no third entry
    EXPECT_EQ(c.ValueField, QStringLiteral("NetSum"));
}

}  // namespace
