// The period stock summary and the profit and position statements read the
// whole stock ledger: in short steps, each a read of its own, so another
// workstation's save between two steps commits at once; every document
// counts wholly and once, or not at all; and the figures are those of the
// statement run in one pass.
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "foundation/database.h"
#include "foundation/saved_queries.h"
#include "foundation/sql_dataset.h"
#include "queries/fixed4.h"
#include "queries/statistics/position_statement.h"
#include "queries/statistics/profit_statement.h"
#include "queries/stepped_sums.h"
#include "queries/stock/stock_total.h"
#include "query_fixture.h"
#include "support/filesystem_as.h"
#include "support/shared_folder_views.h"
#include "support/stepped_documents.h"

using namespace qv;
using qvtest::stepped::OtherConnection;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// The query fixture's documents, two more sales late in March (one of two
// goods in two warehouses), and the set as a shared folder holds it: a
// file in the rollback journal, opened by this program (shared_) and by
// another workstation.
class LedgerStepsTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        issue(u("XS24032000001"), u("2024-03-20"), u("C002"), u("E02"), u("销售二部"),
              {{"G001", "W01", 2, 1480.35}, {"G003", "W02", 7, 8.15}});
        issue(u("XS24032200001"), u("2024-03-22"), u("C001"), u("E01"), u("销售一部"), {{"G002", "W01", 1, 2550.5}});
        file_ = QDir(folder()).filePath(QStringLiteral("shared.db"));
        db().execute(QStringLiteral("VACUUM INTO :f"), {{QStringLiteral("f"), file_}});
        FilesystemAs fs(kNfs);
        shared_.open(file_);
        ASSERT_EQ(shared_.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    }
    void TearDown() override {
        shared_.close();
        QueryFixture::TearDown();
    }

    // Another workstation's save, checked: nothing holds the file between
    // steps, so it commits at once.
    void saveMeanwhile(OtherConnection& other, const std::string& statements) {
        EXPECT_EQ(qvtest::locksHeldOn(file_), "");
        EXPECT_EQ(other.save(statements), SQLITE_OK);
    }

    Database shared_;
    QString file_;
};

// Another workstation's saves as the program makes them, each document's
// ledger rows written again (new Ids, never an old one): `bill`'s rows
// moved to `day` with their amounts times `times`.
std::string resaved(const char* bill, const char* day, int times) {
    const std::string b = bill, d = day, t = std::to_string(times);
    return "CREATE TEMP TABLE IF NOT EXISTS Resaved AS SELECT * FROM GsInOutDlt WHERE 0;"
           "DELETE FROM temp.Resaved; INSERT INTO temp.Resaved SELECT * FROM GsInOutDlt WHERE BillNo = '" + b + "';"
           "DELETE FROM GsInOutDlt WHERE BillNo = '" + b + "';"
           "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty, InCostSum, InSum, OutQty, "
           "OutPrice, OutCostSum, OutSum) SELECT '" + d + "', BillNo, ItemIndex, OpType, GoodsId, StorageNo, InQty * " + t +
           ", InCostSum * " + t + ", InSum * " + t + ", OutQty * " + t + ", OutPrice, OutCostSum * " + t + ", OutSum * " + t +
           " FROM temp.Resaved;";
}

// The sales of the 20th doubled, the one of the 22nd deleted and a new one of
// two goods on the 28th.
std::string laterSalesChanged() {
    return resaved("XS24032000001", "2024-03-20", 2) +
           "DELETE FROM GsInOutDlt WHERE BillNo = 'XS24032200001';"
           "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, OutQty, OutPrice, OutCostSum, "
           "OutSum) VALUES ('2024-03-28', 'XS24032800001', 1, '销售出仓', 'G001', 'W01', 1, 1500, 1012.5, 1500),"
           "('2024-03-28', 'XS24032800001', 2, '销售出仓', 'G003', 'W02', 3, 8, 14.25, 24);";
}

// The statement's own rows against the dataset's, every value exactly.
QString differs(const QList<Row>& once, const SqlDataSet& ds) {
    if (once.size() != ds.recordCount()) return QStringLiteral("rows %1 against %2").arg(ds.recordCount()).arg(once.size());
    for (qsizetype r = 0; r < once.size(); ++r)
        for (auto it = once[r].cbegin(); it != once[r].cend(); ++it) {
            const QVariant x = ds.valueAt(int(r), it.key()), &y = it.value();
            const bool numbers = x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double;
            const bool same = numbers ? x.toDouble() == y.toDouble() : x.toString() == y.toString() && x.isNull() == y.isNull();
            if (!same) return QStringLiteral("row %1 %2: %3 against %4").arg(r).arg(it.key(), x.toString(), y.toString());
        }
    return {};
}

struct SummaryCase {
    const char* name;
    QDate from, to;
    const char* storage;  // empty: all warehouses
};

const SummaryCase kSummaries[] = {
    {"march, all warehouses", {2024, 3, 1}, {2024, 3, 31}, ""},
    {"the first ten days of march in W01", {2024, 3, 1}, {2024, 3, 10}, "W01"},
    {"february and march in W02", {2024, 2, 1}, {2024, 3, 31}, "W02"},
    {"a period without movements", {2024, 2, 11}, {2024, 2, 28}, ""},
    {"one day, a sale at 16:20 on it", {2024, 3, 15}, {2024, 3, 15}, ""},
    {"before every movement", {2023, 1, 1}, {2023, 12, 31}, ""},
    {"a start after the end", {2024, 3, 20}, {2024, 3, 5}, ""},
};

StockTotalConditions conditionsOf(const SummaryCase& c) {
    StockTotalConditions s;
    s.from = c.from;
    s.to = c.to;
    s.storageCode = s.storageText = u(c.storage);
    return s;
}

QList<Row> summaryAtOnce(Database& db, const StockTotalConditions& c) {
    Params p{{QStringLiteral("StartDate"), c.from.toString(Qt::ISODate)}, {QStringLiteral("EndDate"), c.to.toString(Qt::ISODate)}};
    if (c.storageText.isEmpty()) return db.rows(savedQuery(QStringLiteral("StkStockTotal")), p);
    p.insert(QStringLiteral("StoragePara"), c.storageCode);
    return db.rows(savedQuery(QStringLiteral("StkStockTotal1")), p);
}

TEST_F(LedgerStepsTest, TheStockSummaryReadInStepsGivesTheRowsOfTheStatementAtOnce) {
    for (const SummaryCase& c : kSummaries) {
        SCOPED_TRACE(c.name);
        const StockTotalConditions s = conditionsOf(c);
        SqlDataSet ds;
        ds.setStepSizes(1, 1);
        StockTotal(shared_).run(s, ds);
        // Goods by goods: the first step reads the first goods alone.
        int steps = 0;
        while (ds.readStep()) ++steps;
        EXPECT_GE(steps, 1);
        EXPECT_EQ(differs(summaryAtOnce(shared_, s), ds), QString());
        // Nothing of the read stays behind.
        EXPECT_EQ(shared_.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master WHERE name LIKE 'qv_stage%' "
                                                 "OR name LIKE 'qv_stock_sums%'")).toInt(),
                  0);
    }
}

TEST_F(LedgerStepsTest, TheStockSummaryStandsOpenWithoutRowsAndKeepsItsFilterUntilTheLastStep) {
    StockTotalConditions s = conditionsOf(kSummaries[0]);
    s.goodsText = s.goodsCode = u("G003");
    SqlDataSet ds;
    ds.setStepSizes(1, 1);
    StockTotal(shared_).run(s, ds);
    ASSERT_TRUE(ds.isReading());
    EXPECT_TRUE(ds.isActive());
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_GE(ds.fieldIndex(QStringLiteral("StkQty")), 0);
    ds.readAll();
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.valueAt(0, QStringLiteral("GoodsId")).toString(), u("G003"));
    // Read again from the start: the same row.
    ds.refresh();
    EXPECT_FALSE(ds.isReading());
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.valueAt(0, QStringLiteral("GoodsId")).toString(), u("G003"));
}

TEST_F(LedgerStepsTest, TheStockSummaryCountsEachDocumentSavedDuringItsReadWhollyAsItStandsAfterwards) {
    // The summary reads goods by goods. After G001 is read: February's sale
    // of G001 and G003 is deleted (G001 read again for the row it lost).
    // After the next step: the sale of March 1st (G001 and G002) moves to the
    // 25th with a hundred times its quantities, and later sales change.
    OtherConnection other(file_);
    const StockTotalConditions s = conditionsOf(kSummaries[0]);
    SqlDataSet ds;
    ds.setStepSizes(1, 1);
    StockTotal(shared_).run(s, ds);
    ASSERT_TRUE(ds.isReading());
    saveMeanwhile(other, "DELETE FROM GsInOutDlt WHERE BillNo = 'XS24021000001';");
    ASSERT_TRUE(ds.readStep());
    saveMeanwhile(other, resaved("XS24030100001", "2024-03-25", 100) + laterSalesChanged());
    ds.readAll();
    EXPECT_EQ(differs(summaryAtOnce(shared_, s), ds), QString());
    int g002 = -1;
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, QStringLiteral("GoodsId")).toString() == u("G002")) g002 = r;
    ASSERT_GE(g002, 0);
    EXPECT_DOUBLE_EQ(ds.valueAt(g002, QStringLiteral("OutQty")).toDouble(), 101);  // the 25th's hundred, the 15th's one
}

// The profit statement's ledger figures summed at once by the statement the
// profit figures ran before they read in steps.
ProfitFigures ledgerFiguresAtOnce(Database& db, const QDate& from, const QDate& to) {
    QHash<QString, std::array<Fixed4, 4>> by;
    const QString sql = QStringLiteral("SELECT OpType, SUM(%1), SUM(%2), SUM(%3), SUM(%4) FROM GsInOutDlt "
                                       "WHERE Dates >= :f AND Dates < :t GROUP BY OpType")
                            .arg(Fixed4::unitsSql(QStringLiteral("InSum")), Fixed4::unitsSql(QStringLiteral("OutSum")),
                                 Fixed4::unitsSql(QStringLiteral("InCostSum")), Fixed4::unitsSql(QStringLiteral("OutCostSum")));
    QSqlQuery q = db.exec(sql, {{QStringLiteral("f"), from.toString(Qt::ISODate)},
                                {QStringLiteral("t"), to.addDays(1).toString(Qt::ISODate)}});
    while (q.next())
        for (int i = 0; i < 4; ++i) by[q.value(0).toString()][i] = Fixed4::fromUnits(q.value(i + 1).toLongLong());
    const auto in = [&](const char* op) { return by.value(u(op))[0]; };
    const auto out = [&](const char* op) { return by.value(u(op))[1]; };
    const auto inCost = [&](const char* op) { return by.value(u(op))[2]; };
    const auto outCost = [&](const char* op) { return by.value(u(op))[3]; };
    ProfitFigures f;
    f.salesSum = out("销售出仓");
    f.salesCost = outCost("销售出仓");
    f.returnSum = in("销售退货") - out("销售退货");
    f.returnCost = inCost("销售退货") - outCost("销售退货");
    f.otherOutCost = outCost("其他出仓");
    f.otherInCost = inCost("其他入仓");
    f.chgCost = inCost("成本调价") - outCost("成本调价");
    f.checkCost = inCost("调整库存");
    f.moveDiff = inCost("调拨出仓") - outCost("调拨出仓") + inCost("调拨入仓") - outCost("调拨入仓");
    f.matCost = outCost("领料出仓") - inCost("领料出仓") + outCost("退料入仓") - inCost("退料入仓");
    f.prodCost = inCost("产品入仓");
    return f;
}

::testing::AssertionResult sameLedgerFigures(const ProfitFigures& a, const ProfitFigures& b) {
    const std::pair<const char*, Fixed4 ProfitFigures::*> figures[] = {
        {"salesSum", &ProfitFigures::salesSum},     {"salesCost", &ProfitFigures::salesCost},
        {"returnSum", &ProfitFigures::returnSum},   {"returnCost", &ProfitFigures::returnCost},
        {"otherOutCost", &ProfitFigures::otherOutCost}, {"otherInCost", &ProfitFigures::otherInCost},
        {"chgCost", &ProfitFigures::chgCost},       {"checkCost", &ProfitFigures::checkCost},
        {"moveDiff", &ProfitFigures::moveDiff},     {"matCost", &ProfitFigures::matCost},
        {"prodCost", &ProfitFigures::prodCost}};
    for (const auto& [name, field] : figures)
        if (!(a.*field == b.*field))
            return ::testing::AssertionFailure() << name << ": " << (a.*field).toDouble() << " against " << (b.*field).toDouble();
    return ::testing::AssertionSuccess();
}

TEST_F(LedgerStepsTest, TheProfitFiguresReadInStepsAreThoseOfTheStatementAtOnce) {
    const struct {
        QDate from, to;
    } periods[] = {{{2024, 3, 1}, {2024, 3, 31}}, {{2024, 2, 1}, {2024, 3, 15}}, {{2024, 3, 15}, {2024, 3, 15}},
                   {{2024, 3, 20}, {2024, 3, 5}}};
    for (const auto& p : periods) {
        SCOPED_TRACE(p.from.toString(Qt::ISODate).toStdString() + " .. " + p.to.toString(Qt::ISODate).toStdString());
        EXPECT_TRUE(sameLedgerFigures(profitFigures(shared_, p.from, p.to), ledgerFiguresAtOnce(shared_, p.from, p.to)));
    }
}

TEST_F(LedgerStepsTest, TheProfitFiguresCountEachDocumentSavedDuringTheirReadOnceAsItStandsAfterwards) {
    // The first step reads March 1st alone; the next ones longer ranges.
    // After it: the sale read is moved to the 25th with a hundred times its
    // amounts (read again: it counts once, where it stands now), the sale of
    // the 20th doubles, the one of the 22nd is deleted and a sale of two
    // goods comes on the 28th. After the next step: the moved sale is
    // deleted and a new sale on the 3rd (a range read) takes its number, and
    // an other issue comes on the 2nd. Each save commits at once: nothing
    // holds the file between steps.
    OtherConnection other(file_);
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    int turn = 0;
    const ProfitFigures stepped = profitFigures(shared_, from, to, [&] {
        ++turn;
        if (turn == 1)
            saveMeanwhile(other, resaved("XS24030100001", "2024-03-25", 100) + laterSalesChanged());
        if (turn == 2)
            saveMeanwhile(other, "DELETE FROM GsInOutDlt WHERE BillNo = 'XS24030100001';"
                                 "INSERT INTO GsInOutDlt (Dates, BillNo, ItemIndex, OpType, GoodsId, StorageNo, OutQty, "
                                 "OutPrice, OutCostSum, OutSum) VALUES "
                                 "('2024-03-03', 'XS24030100001', 1, '销售出仓', 'G002', 'W01', 1, 2600, 1700.25, 2600),"
                                 "('2024-03-02', 'XS24030200009', 1, '其他出仓', 'G003', 'W02', 2, 8, 11.5, 0);");
    });
    ASSERT_GE(turn, 2);
    EXPECT_TRUE(sameLedgerFigures(stepped, ledgerFiguresAtOnce(shared_, from, to)));
    // The position statement's goods lines read the same ledger in steps.
    int turns = 0;
    EXPECT_EQ(positionStatementLines(shared_, from, to, false, [&] { ++turns; }).size(),
              positionStatementLines(shared_, from, to, false).size());
    EXPECT_GT(turns, 0);
}

TEST_F(LedgerStepsTest, SumsInStepsReadARangeAgainOnlyWhenRowsCameIntoItOrWentFromIt) {
    // The fund ledger of two accounts on twenty days, a row a day; after the
    // first two steps (the 1st, then a few days), balance adjustments (rows
    // without a number) on days read, a voucher read moved to a day not read
    // yet, and one written on a day not read yet.
    shared_.execute(QStringLiteral("INSERT INTO AccountSet (Id, FirstSum) VALUES ('A1', 10), ('A2', 0)"));
    const QString insert = QStringLiteral("INSERT INTO FundGetPayDlt (Dates, AccountNo, FundBillNo, GetSum, PaySum) "
                                          "VALUES (:d, :a, :n, :g, 0)");
    for (int i = 0; i < 20; ++i)
        shared_.execute(insert, {{QStringLiteral("d"), QDate(2024, 3, 1).addDays(i).toString(Qt::ISODate)},
                                 {QStringLiteral("a"), i % 2 ? QStringLiteral("A1") : QStringLiteral("a2")},
                                 {QStringLiteral("n"), QStringLiteral("SK%1").arg(i)},
                                 {QStringLiteral("g"), 1.01 * (i + 1)}});
    OtherConnection other(file_);
    SteppedSumsSpec spec;
    spec.table = QStringLiteral("FundGetPayDlt");
    spec.key = QStringLiteral("AccountNo");
    spec.values = {QStringLiteral("GetSum")};
    spec.from = QStringLiteral("2024-03-01");
    spec.to = QStringLiteral("2024-03-21");
    SteppedSums sums(shared_, spec);
    ASSERT_TRUE(sums.readStep());  // the 1st
    ASSERT_TRUE(sums.readStep());  // from the 2nd, a few days
    EXPECT_EQ(sums.rereads(), 0);
    saveMeanwhile(other, "INSERT INTO FundGetPayDlt (Dates, AccountNo, FundBillNo, GetSum, PaySum) "
                         "VALUES ('2024-03-03 10:00:00', 'A1', '', 100, 0), ('2024-03-04', 'A1', NULL, 0.5, 0);"
                         "DELETE FROM FundGetPayDlt WHERE FundBillNo = 'SK1';"
                         "INSERT INTO FundGetPayDlt (Dates, AccountNo, FundBillNo, GetSum, PaySum) "
                         "VALUES ('2024-03-18', 'A1', 'SK1', 2000, 0), ('2024-03-19', 'A2', 'SK99', 3000, 0);");
    while (sums.readStep()) {
    }
    // Only the range after the 1st is read again: SK1 went from it, and
    // whichever of the adjustments' days it holds came into it.
    EXPECT_EQ(sums.rereads(), 1);
    const auto atOnce = [&](const char* account) {
        return Fixed4::fromUnits(shared_.scalar(QStringLiteral("SELECT SUM(tenThousandths(GetSum)) FROM FundGetPayDlt "
                                                               "WHERE AccountNo = :a AND Dates >= '2024-03-01' "
                                                               "AND Dates < '2024-03-21'"),
                                                {{QStringLiteral("a"), QString::fromLatin1(account)}})
                                     .toLongLong());
    };
    const auto got = sums.sums();
    EXPECT_EQ(got.value(QStringLiteral("a1")).value(0), atOnce("A1"));
    EXPECT_EQ(got.value(QStringLiteral("a2")).value(0), atOnce("A2"));
    EXPECT_EQ(got.size(), 2);
}

TEST_F(LedgerStepsTest, ThePositionStatementsAccountBalancesReadTheFundLedgerInStepsAsAtOnce) {
    // Two accounts with opening amounts; receipts and payments of fractions
    // before, in and after March, some at times of day, a transfer between
    // the accounts on each day (two rows of one voucher), balance
    // adjustments (rows without a voucher number) on several days, and a
    // row without a date.
    shared_.execute(QStringLiteral("INSERT INTO AccountSet (Id, FirstSum) VALUES ('A1', 100.1), ('A2', 0)"));
    const QString insert = QStringLiteral("INSERT INTO FundGetPayDlt (Dates, AccountNo, FundBillNo, GetSum, PaySum) "
                                          "VALUES (:d, :a, :n, :g, :p)");
    for (int i = 0; i < 40; ++i) {
        const QString day = QDate(2024, 2, 20).addDays(i).toString(Qt::ISODate) + (i % 3 == 0 ? QStringLiteral(" 09:30:00") : QString());
        shared_.execute(insert, {{QStringLiteral("d"), day}, {QStringLiteral("a"), i % 2 ? QStringLiteral("A1") : QStringLiteral("a2")},
                                 {QStringLiteral("n"), QStringLiteral("SK%1").arg(i)}, {QStringLiteral("g"), 10.07 * i},
                                 {QStringLiteral("p"), i % 5 == 0 ? 33.33 : 0.0}});
        shared_.execute(insert, {{QStringLiteral("d"), day}, {QStringLiteral("a"), QStringLiteral("A1")},
                                 {QStringLiteral("n"), QStringLiteral("ZZ%1").arg(i)}, {QStringLiteral("g"), 0.0},
                                 {QStringLiteral("p"), 1.11}});
        shared_.execute(insert, {{QStringLiteral("d"), day}, {QStringLiteral("a"), QStringLiteral("A2")},
                                 {QStringLiteral("n"), QStringLiteral("ZZ%1").arg(i)}, {QStringLiteral("g"), 1.11},
                                 {QStringLiteral("p"), 0.0}});
        if (i % 4 == 1)
            shared_.execute(insert, {{QStringLiteral("d"), day}, {QStringLiteral("a"), QStringLiteral("A2")},
                                     {QStringLiteral("n"), QVariant()}, {QStringLiteral("g"), 0.5 + i}, {QStringLiteral("p"), 0.0}});
    }
    shared_.execute(QStringLiteral("INSERT INTO FundGetPayDlt (Dates, AccountNo, FundBillNo, GetSum, PaySum) "
                                   "VALUES (NULL, 'A1', 'SK99', 5, 0)"));
    const struct {
        QDate from, to;
    } periods[] = {{{2024, 3, 1}, {2024, 3, 15}}, {{2024, 2, 1}, {2024, 2, 29}}, {{2024, 3, 20}, {2024, 3, 5}}};
    for (const auto& p : periods) {
        SCOPED_TRACE(p.from.toString(Qt::ISODate).toStdString());
        QHash<QString, std::pair<Fixed4, Fixed4>> atOnce;
        for (const Row& r : runSavedQuery(shared_, QStringLiteral("StkGetPayTotal"),
                                          {{QStringLiteral("StartDate"), p.from}, {QStringLiteral("EndDate"), p.to}}))
            atOnce.insert(r.value(QStringLiteral("AccountNo")).toString(),
                          {Fixed4::fromVariant(r.value(QStringLiteral("FirstSum"))),
                           Fixed4::fromVariant(r.value(QStringLiteral("LastSum")))});
        ASSERT_EQ(atOnce.size(), 2);
        int turns = 0;
        int seen = 0;
        for (const StatementLine& l : positionStatementLines(shared_, p.from, p.to, false, [&] { ++turns; })) {
            if (!atOnce.contains(l.caption)) continue;
            ++seen;
            EXPECT_EQ(l.amount->units(), atOnce[l.caption].first.units()) << l.caption.toStdString();
            EXPECT_EQ(l.total->units(), atOnce[l.caption].second.units()) << l.caption.toStdString();
        }
        EXPECT_EQ(seen, 2);
        EXPECT_GT(turns, 0);
    }
}

// The period stock summary on a set of real size (QV_TRIAL_SET names a copy
// of one, never the original: the file is opened as a shared folder's,
// which sets its journal): the longest step against the statement at once
// (QV_TRIAL_STEPS: every step's time).
TEST_F(LedgerStepsTest, TrialSetTimes) {
    const QString trial = qEnvironmentVariable("QV_TRIAL_SET");
    if (trial.isEmpty()) GTEST_SKIP() << "QV_TRIAL_SET not set";
    Database set;
    {
        FilesystemAs fs(kNfs);
        set.open(trial);
    }
    const QString to = qEnvironmentVariable("QV_TRIAL_TO", QStringLiteral("2023-06-30"));
    StockTotalConditions s;
    s.from = QDate::fromString(to, Qt::ISODate).addDays(1 - QDate::fromString(to, Qt::ISODate).day());
    s.to = QDate::fromString(to, Qt::ISODate);
    QElapsedTimer whole;
    whole.start();
    const QList<Row> once = summaryAtOnce(set, s);
    const qint64 onceMs = whole.elapsed();

    SqlDataSet ds;
    whole.restart();
    QElapsedTimer step;
    step.start();
    StockTotal(set).run(s, ds);
    qint64 longest = step.elapsed(), last = 0;
    int steps = 1;
    for (;;) {
        step.restart();
        const bool more = ds.readStep();
        if (!more) {
            last = step.elapsed();
            break;
        }
        longest = std::max(longest, step.elapsed());
        ++steps;
    }
    const qint64 stagedMs = whole.elapsed();
    EXPECT_EQ(differs(once, ds), QString());
    std::printf("stock summary %s..%s: at once %lld ms; in %d calls %lld ms, longest call %lld ms, "
                "last (the summary over the ledger's sums) %lld ms\n",
                qPrintable(s.from.toString(Qt::ISODate)), qPrintable(to), qint64(onceMs), steps, qint64(stagedMs),
                qint64(longest), qint64(last));
    // The profit statement's ledger figures over the year to that month.
    const QDate yearFrom(s.to.year(), 1, 1);
    whole.restart();
    const ProfitFigures atOnce = ledgerFiguresAtOnce(set, yearFrom, s.to);
    const qint64 profitOnce = whole.elapsed();
    qint64 longestProfit = 0;
    whole.restart();
    step.restart();
    const ProfitFigures staged = profitFigures(set, yearFrom, s.to, [&] {
        longestProfit = std::max(longestProfit, step.elapsed());
        step.restart();
    });
    const qint64 profitStaged = whole.elapsed();
    EXPECT_TRUE(sameLedgerFigures(staged, atOnce));
    std::printf("profit figures %s..%s: at once %lld ms; in steps %lld ms, longest step %lld ms\n",
                qPrintable(yearFrom.toString(Qt::ISODate)), qPrintable(to), qint64(profitOnce), qint64(profitStaged),
                qint64(longestProfit));
    set.close();
}

}  // namespace
