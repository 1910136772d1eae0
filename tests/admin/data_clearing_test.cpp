// Clearing the account set: everything, the business data, or up to a
// closed month.
#include <QLineEdit>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "admin/data_clearing.h"
#include "admin/data_clearing_window.h"
#include "admin/month_closing.h"
#include "admin_fixture.h"
#include "documents/bill_number.h"
#include "foundation/connection_settings.h"
#include "foundation/data_modules.h"
#include "foundation/database_wait.h"
#include "foundation/saved_queries.h"
#include "foundation/session.h"
#include "support/folder_drop.h"

#include "shell/wait_windows_ui.h"
using namespace qv;

namespace {

class DataClearingTest : public qvtest::AdminFixture {
protected:
    QStringList tables() {
        QStringList out;
        for (const Row& r : db().rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                      "ORDER BY name"))
            out << r.value("name").toString();
        return out;
    }
    // One row in every table that has none, with a value for each column
    // that needs one.
    void fillEveryTable() {
        for (const QString& t : tables()) {
            if (count(t) > 0) continue;
            Row row;
            for (const Row& c : db().rows("SELECT name, type, [notnull] AS nn, pk FROM pragma_table_info(:t)", {{"t", t}})) {
                const QString type = c.value("type").toString().toUpper();
                if (c.value("pk").toInt() && type == "INTEGER") continue;
                row.insert(c.value("name").toString(), type == "TEXT" ? QVariant("X1") : QVariant(1));
            }
            insert(t, row);
        }
    }
    QMap<QString, int> counts() {
        QMap<QString, int> out;
        for (const QString& t : tables()) out.insert(t, count(t));
        return out;
    }
    // An assembly bill (parts out of W1, the product into W2) and a cost
    // price adjustment, each with its lines and ledger rows, dated `date`.
    void assemblyAndAdjustment(const QString& zc, const QString& tj, const QString& date) {
        document("GoodsComb", zc, date, {{"TotalSum", 30}, {"TotalInSum", 30}, {"TotalOutSum", 30}});
        line("DetailComb1", zc, 30, {{"GoodsId", "G1"}, {"StorageNo", "W1"}, {"Quantity", 3}, {"CostSum", 30}});
        line("DetailComb2", zc, 30, {{"GoodsId", "K01"}, {"StorageNo", "W2"}, {"Quantity", 1}});
        insert("GsInOutDlt", {{"Dates", date}, {"BillNo", zc}, {"OpType", "组拆出仓"}, {"GoodsId", "G1"},
                              {"StorageNo", "W1"}, {"OutQty", 3}, {"OutCostSum", 30}});
        insert("GsInOutDlt", {{"Dates", date}, {"BillNo", zc}, {"OpType", "组拆入仓"}, {"GoodsId", "K01"},
                              {"StorageNo", "W2"}, {"InQty", 1}, {"InCostSum", 30}});
        document("GoodsChgPrice", tj, date, {{"TotalSum", 5}});
        line("DetailChgPrice", tj, 5, {{"GoodsId", "K01"}, {"StorageNo", "W2"}, {"Quantity", 1}});
        insert("GsInOutDlt", {{"Dates", date}, {"BillNo", tj}, {"OpType", "成本调价"}, {"GoodsId", "K01"},
                              {"StorageNo", "W2"}, {"InCostSum", 5}});
    }
    int assemblyRows(const QString& where = "1") {
        int n = 0;
        for (const char* t : {"GoodsComb", "DetailComb1", "DetailComb2", "GoodsChgPrice", "DetailChgPrice"})
            n += count(t, where);
        return n;
    }
    QMap<QString, double> debtsNow() {
        QMap<QString, double> out;
        const Params far{{"to", "9999-12-31"}};
        for (const auto kind : {MonthClosing::Partner::Client, MonthClosing::Partner::Supplier})
            for (const Row& r : db().rows(MonthClosing::debtQuery(kind), far))
                if (r.value("Notpay").toDouble() != 0) out.insert(r.value("Partner").toString(), r.value("Notpay").toDouble());
        for (const Row& r : runSavedQuery(db(), "StkGetPayTotal", {{"StartDate", "9999-12-31"}, {"EndDate", "9999-12-31"}}))
            out.insert("account " + r.value("AccountNo").toString(), r.value("LastSum").toDouble());
        return out;
    }
};

QStringList names(const QList<DataClearing::Step>& steps) {
    QStringList out;
    for (const auto& s : steps) out << s.table;
    return out;
}

}  // namespace

TEST_F(DataClearingTest, ASetAnotherProgramHoldsIsNotCleared) {
    // Another program's mark in the set's folder, held by a live process
    // (as an earlier version put it: a lock file of Qt's).
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QLockFile other(folder.filePath(QStringLiteral("other-workstation-1.inuse")));
    ASSERT_TRUE(other.tryLock(0));
    const QString oldPath = session().AcctDataPath;
    session().AcctDataPath = folder.path();
    fillEveryTable();
    const QMap<QString, int> before = counts();
    DataClearing clearing(db());
    EXPECT_FALSE(clearing.clearAll({}));
    EXPECT_TRUE(msgs().lastText().startsWith(
        QStringLiteral("清理不成功!\n帐套正被其他用户使用(电脑 ") + QSysInfo::machineHostName()))
        << msgs().lastText().toStdString();
    EXPECT_EQ(counts(), before);
    other.unlock();
    EXPECT_TRUE(clearing.clearBusinessData({}));
    session().AcctDataPath = oldPath;
}

TEST_F(DataClearingTest, EachModeEmptiesExactlyItsTables) {
    struct Case {
        bool all;
        QStringList emptied;
        QList<int> progress;
    } cases[] = {
        {true, names(DataClearing::everything()), {20, 40, 60, 80, 100}},
        {false, names(DataClearing::businessData()), {0, 40, 80, 100}},
    };
    for (const Case& c : cases) {
        fillEveryTable();
        const QMap<QString, int> before = counts();
        QList<int> progress;
        session().WorkMonthOpen = false;
        session().HasClosedMonths = true;
        DataClearing clearing(db());
        ASSERT_TRUE(c.all ? clearing.clearAll([&](int p) { progress << p; })
                          : clearing.clearBusinessData([&](int p) { progress << p; }));
        EXPECT_EQ(msgs().lastText(), "清理成功!");
        EXPECT_EQ(progress, c.progress);
        EXPECT_TRUE(session().WorkMonthOpen);
        EXPECT_FALSE(session().HasClosedMonths);  // no closed month is left
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const bool emptied = c.emptied.contains(it.key(), Qt::CaseInsensitive);
            EXPECT_EQ(count(it.key()), emptied ? 0 : it.value()) << it.key().toStdString();
        }
    }
    // What the business clearing keeps and the full clearing does not.
    for (const QString& kept : {"Goods", "Client", "Supplier", "GoodsMix", "DetailGsMix", "OtherType"})
        EXPECT_FALSE(names(DataClearing::businessData()).contains(kept)) << kept.toStdString();
}

// Assembly bills and cost price adjustments post to the stock and the
// ledger like every stock document: a clearing that takes the stock and the
// ledger takes them too, so none is left that could no longer be deleted
// ("K01 没有库存数量,不能删除!!") and the next one starts from the first number.
TEST_F(DataClearingTest, AssemblyBillsAndCostAdjustmentsGoWithTheStockTheyMoved) {
    const qv::Session& s = session();
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all ? "everything" : "the business data");
        assemblyAndAdjustment("ZC24032000007", "TJ24032000003", "2024-03-20");
        ASSERT_EQ(qv::NextBillNo(db(), "GoodsComb", s.BillNoFormat, s.workDay()), "ZC24032000008");
        DataClearing clearing(db());
        ASSERT_TRUE(all ? clearing.clearAll() : clearing.clearBusinessData());
        EXPECT_EQ(assemblyRows(), 0);
        EXPECT_EQ(count("GsInOutDlt"), 0);
        EXPECT_EQ(qv::NextBillNo(db(), "GoodsComb", s.BillNoFormat, s.workDay()), "ZC24032000001");
        EXPECT_EQ(qv::NextBillNo(db(), "GoodsChgPrice", s.BillNoFormat, s.workDay()), "TJ24032000001");
    }
}

// Up to a closed month: those dated in it or before go with their ledger
// rows and lines of both grids, later ones stay with theirs.
TEST_F(DataClearingTest, ClearingUpToAMonthTakesItsAssemblyBillsAndCostAdjustments) {
    assemblyAndAdjustment("ZC-M", "TJ-M", "2024-03-31 18:00:00");
    assemblyAndAdjustment("ZC-A", "TJ-A", "2024-04-01");
    insert("GoodsStock", {{"GoodsId", "K01"}, {"StorageNo", "W2"}, {"Quantity", 2}, {"CostSum", 70}});
    seedQuarter();  // its opening stock agrees with the ledger above too
    MonthClosing closing(db());
    for (int m = 1; m <= 3; ++m) ASSERT_TRUE(closing.close({2024, m}));
    ASSERT_EQ(DataClearing(db()).clearUpTo("2024", "3"), DataClearing::Outcome::Cleared);
    EXPECT_EQ(assemblyRows("BillNo LIKE '%-M'"), 0);
    EXPECT_EQ(assemblyRows("BillNo LIKE '%-A'"), 5);
    EXPECT_EQ(count("GsInOutDlt", "BillNo LIKE '%-A'"), 3);
    EXPECT_TRUE(stockHolds());
}

TEST_F(DataClearingTest, AFailingRunLosesNothingAndTheWindowStaysOpen) {
    fillEveryTable();
    db().execute("DROP TABLE SalaTableDlt");
    const QMap<QString, int> before = counts();
    TFrmClearData win(db());
    win.show();
    for (QRadioButton* mode : {win.Radio1, win.Radio2}) {
        msgs().clear();
        mode->setChecked(true);
        QTest::mouseClick(win.BitBtn1, Qt::LeftButton);
        // SQLite's own words say what was wrong.
        EXPECT_EQ(msgs().texts(), QStringList{"清理不成功!\nno such table: SalaTableDlt"});
        EXPECT_TRUE(win.isVisible());
        EXPECT_FALSE(win.ProgressBar1->isVisible());
        EXPECT_EQ(counts(), before);
    }
}

// A refusal SQLite gives says first, in a sentence, what the user can do:
// wait for another program that is writing, or look at a folder that
// cannot be reached; SQLite's words come after it. Nothing is cleared.
TEST_F(DataClearingTest, ARefusalOfTheFileSaysWhatToDoBeforeSQLitesWords) {
    fillEveryTable();
    const QString folder = session().AcctDataPath;
    const QMap<QString, int> before = counts();
    {
        // Another connection writes, past the wait.
        Database other;
        other.open(db().fileName());
        other.begin();
        LockWait::busyWait = std::chrono::milliseconds(0);
        EXPECT_FALSE(DataClearing(db()).clearAll({}));
        LockWait::busyWait = kBusyWait;
        EXPECT_EQ(msgs().lastText(), "清理不成功!\n帐套数据正被其他用户使用,请稍后再试。\ndatabase is locked");
        other.rollback();
    }
    EXPECT_EQ(counts(), before);
    {
        // The set's folder dropped under the open set.
        qvtest::FolderDrop drop(folder);
        DMData().open(folder);
        drop.drop();
        EXPECT_FALSE(DataClearing(db()).clearBusinessData({}));
        // The clearing's own connection meets the dropped folder as it opens.
        EXPECT_EQ(msgs().lastText(), "清理不成功!\n" + unreachableFileAdvice(folder) + "\nunable to open database file");
        drop.comeBack();
        DMData().open(folder);
    }
    EXPECT_EQ(counts(), before);
}

// The clearing's long deletes go on beside the windows, which keep
// painting throughout: at every step it reports, the event loop turns.
TEST_F(DataClearingTest, TheWindowsKeepPaintingWhileTheClearingRuns) {
    fillEveryTable();
    installDatabaseWaitWindows();
    std::atomic<int> ticks{0};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    QList<int> reported;
    int turned = 0;
    jobProgressHook() = [&](int p) {
        reported << p;
        const int before = ticks;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ticks == before && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        turned += ticks > before ? 1 : 0;
    };
    QList<int> shown;
    const bool cleared = DataClearing(db()).clearAll([&](int p) { shown << p; });
    jobProgressHook() = nullptr;
    setDatabaseWaitView(nullptr);

    EXPECT_TRUE(cleared);
    EXPECT_EQ(reported, (QList<int>{20, 40, 60, 80}));
    EXPECT_EQ(turned, reported.size());
    EXPECT_EQ(shown.last(), 100);
    EXPECT_EQ(db().scalar("SELECT count(*) FROM GsInOutDlt").toInt(), 0);
}

TEST_F(DataClearingTest, TheWindowOpensOnCancelAndClearsWithTheMouse) {
    fillEveryTable();
    const QMap<QString, int> before = counts();
    {
        TFrmClearData win(db());
        win.show();
        EXPECT_EQ(win.windowTitle(), "清理数据");
        EXPECT_TRUE(win.Radio1->isChecked());
        EXPECT_FALSE(win.Radio3->isVisible());
        EXPECT_FALSE(win.EditYear->isVisible());
        EXPECT_EQ(win.focusWidget(), win.BitBtn2);
        QTest::keyClick(win.BitBtn2, Qt::Key_Return);  // "取消"
        EXPECT_FALSE(win.isVisible());
        EXPECT_EQ(counts(), before);
        EXPECT_TRUE(msgs().texts().isEmpty());
    }
    TFrmClearData win(db());
    win.show();
    QTest::mouseClick(win.Radio2, Qt::LeftButton);
    QTest::mouseClick(win.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(msgs().texts(), QStringList{"清理成功!"});
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(count("GoodsIn"), 0);
    EXPECT_EQ(count("Goods"), before.value("Goods"));
}

TEST_F(DataClearingTest, ClearingUpToAMonthRefusesBadOrOpenMonths) {
    ASSERT_TRUE(MonthClosing(db()).close({2024, 1}));
    struct Case {
        QString year, month, text;
    } cases[] = {
        {"", "1", "输入数据不完整!"},       {"2024", "", "输入数据不完整!"},
        {"24", "1", "输入数据不合法!"},     {"20245", "1", "输入数据不合法!"},
        {"2024", "13", "输入数据不合法!"},  {"2024", "0", "输入数据不合法!"},
        {"2024", "x", "输入数据不合法!"},   {"2024", "001", "输入数据不合法!"},
        {"2024", "2", "此年月还没有月结,不能清理!"},
    };
    insert("GoodsIn", {{"BillNo", "JH1"}, {"Dates", "2024-01-05"}});
    for (const Case& c : cases) {
        msgs().clear();
        EXPECT_EQ(DataClearing(db()).clearUpTo(c.year, c.month), DataClearing::Outcome::Refused);
        EXPECT_EQ(msgs().texts(), QStringList{c.text}) << c.year.toStdString() << "/" << c.month.toStdString();
    }
    EXPECT_EQ(count("GoodsIn"), 1);
    // "01" is January.
    msgs().clear();
    EXPECT_EQ(DataClearing(db()).clearUpTo("2024", "01"), DataClearing::Outcome::Cleared);
    EXPECT_EQ(count("GoodsIn"), 0);
}

TEST_F(DataClearingTest, ClearingUpToAMonthKeepsTodaysStockDebtsAndBalances) {
    seedQuarter();
    insert("FirstAccount", {{"Id", "A1"}, {"BalanceSum", 1000}});
    insert("FirstAccount", {{"Id", "A2"}, {"BalanceSum", 0}});
    // Documents on the edges of the cleared range.
    document("GoodsIn", "JH-D", "2023-12-31");
    line("DetailGsIn", "JH-D", 1);
    document("GoodsIn", "JH-E", "2024-03-31 17:00:00");
    line("DetailGsIn", "JH-E", 1);
    // Prices of the opening stock: 5 / 2 at 0 decimals, 10 / 3 at 2, and a
    // pair without quantity.
    insert("GoodsStock", {{"GoodsId", "P1"}, {"StorageNo", "W1"}, {"Quantity", 2}, {"CostSum", 5}});
    insert("GoodsStock", {{"GoodsId", "P2"}, {"StorageNo", "W1"}, {"Quantity", 3}, {"CostSum", 10}});
    insert("GoodsStock", {{"GoodsId", "P3"}, {"StorageNo", "W1"}, {"Quantity", 0}, {"CostSum", 0}});
    insert("FirstStock", {{"GoodsId", "P1"}, {"StorageNo", "W1"}, {"Quantity", 2}, {"Sums", 5}});
    insert("FirstStock", {{"GoodsId", "P2"}, {"StorageNo", "W1"}, {"Quantity", 3}, {"Sums", 10}});
    insert("FirstStock", {{"GoodsId", "P3"}, {"StorageNo", "W1"}, {"Quantity", 0}, {"Sums", 0}});
    MonthClosing closing(db());
    for (int m = 1; m <= 3; ++m) ASSERT_TRUE(closing.close({2024, m}));
    ASSERT_TRUE(stockHolds());
    const QMap<QString, double> before = debtsNow();

    struct Case {
        int decimals;
        QString p1, p2;
    } cases[] = {{0, "2.0", "3.0"}, {2, "2.5", "3.33"}};
    for (const Case& c : cases) {
        session().PriceDecimals = c.decimals;
        db().execute("DELETE FROM FirstStock WHERE GoodsId LIKE 'P%'");
        // Re-run on the same data: what is already cleared stays cleared.
        msgs().clear();
        QList<int> progress;
        ASSERT_EQ(DataClearing(db()).clearUpTo("2024", "03", [&](int p) { progress << p; }),
                  DataClearing::Outcome::Cleared);
        EXPECT_EQ(msgs().texts(), QStringList{"清理成功!"});
        EXPECT_EQ(progress, (QList<int>{0, 20, 40, 60, 80, 90, 100}));
        auto price = [&](const char* g) {
            return db().scalar("SELECT Price || '/' || FirstPrice FROM FirstStock f JOIN GoodsStock s "
                               "ON s.GoodsId = f.GoodsId AND s.StorageNo = f.StorageNo WHERE f.GoodsId = :g",
                               {{"g", g}}).toString();
        };
        EXPECT_EQ(price("P1"), c.p1 + "/" + c.p1);
        EXPECT_EQ(price("P2"), c.p2 + "/" + c.p2);
        EXPECT_EQ(price("P3"), "0.0/0.0");
    }
    // 2023-12-31 and 2024-03-31 go with their lines; 1 April stays.
    EXPECT_EQ(count("GoodsIn", "BillNo IN ('JH-D', 'JH-E', 'JH-M', 'JH-F')"), 0);
    EXPECT_EQ(count("DetailGsIn", "BillNo IN ('JH-D', 'JH-E', 'JH-M', 'JH-F')"), 0);
    EXPECT_EQ(count("GoodsIn", "BillNo = 'GoodsIn-A'"), 1);
    EXPECT_EQ(count("DetailGsIn", "BillNo = 'GoodsIn-A'"), 1);
    EXPECT_EQ(count("GsInOutDlt", "Dates < '2024-04-01'"), 0);
    EXPECT_EQ(count("SalaTable"), 1);
    // Closed months stay closed; today's figures are what they were.
    EXPECT_EQ(count("Monstat"), 3);
    EXPECT_FALSE(session().WorkMonthOpen);  // the business date lies in March
    EXPECT_TRUE(stockHolds());
    EXPECT_EQ(debtsNow(), before);
    EXPECT_EQ(number("SELECT firstOwe FROM Client WHERE Id = 'C1'"), 335);
    EXPECT_EQ(number("SELECT FirstSum FROM AccountSet WHERE Id = 'A1'"), 1200);
}
