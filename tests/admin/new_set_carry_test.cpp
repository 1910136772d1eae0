// The year-end and the carry of the present data into a new account set.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QCoreApplication>
#include <cstdio>
#include <optional>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

#include "admin/month_closing.h"
#include "admin/new_set_carry.h"
#include "admin/new_set_carry_window.h"
#include "admin_fixture.h"
#include "foundation/data_modules.h"
#include "foundation/database_wait.h"
#include "foundation/money_check.h"
#include "foundation/saved_queries.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "foundation/stock_check.h"
#include "shell/acct_set.h"
#include "shell/login.h"
#include "shell/wait_windows_ui.h"
#include "support/filesystem_as.h"
#include "support/pointer_devices.h"
#include "support/stepped_documents.h"

using namespace qv;

namespace {

class NewSetCarryTest : public qvtest::AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        createCatalogueDatabase(QDir(folder()).filePath("AcctSet.mdb"));
        DMSystem().open(folder());
        catalogue().execute("INSERT INTO AcctSet (AcctCode, Acctname, Dates, IsShow, IsUse, VerNo) "
                            "VALUES ('001', '测试帐套', '2024-01-01', 1, 1, 'ck201604')");
        session().WorkDate = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
        session().PriceDecimals = 2;
        seedYear();
    }
    void TearDown() override {
        DMSystem().close();
        AdminFixture::TearDown();
    }
    Database& catalogue() { return DMSystem().ADOAcctConn; }

    // 2024 and the first days of 2025: the stock, an account and two
    // clients. December 2024 is closed.
    void seedYear() {
        insert("Goods", {{"AutoId", 57}, {"Id", "G1"}, {"Name", "甲"}});
        insert("Storage", {{"Id", "W1"}, {"Name", "一号库"}});
        insert("Client", {{"Id", "C1"}, {"Name", "客户一"}, {"firstOwe", 100}, {"Balance", 5}});
        insert("Client", {{"Id", "C2"}, {"Name", "客户二"}, {"firstOwe", 0}, {"Balance", 7}, {"FirstDate", "2024-01-01"}});
        insert("Supplier", {{"Id", "S1"}, {"Name", "供应商"}, {"FirstOwe", 40}});
        insert("ClientPrice", {{"Client", "C1"}, {"GoodsId", "G1"}, {"Price", 12}});
        insert("AccountSet", {{"Id", "A1"}, {"FirstSum", 500}, {"BalanceSum", 1599}});
        insert("FirstAccount", {{"Id", "A1"}, {"BalanceSum", 500}});
        insert("TableStructure", {{"TableCode", "own"}, {"ColumnsCode", "x"}});
        insert("WorkSort", {{"Id", "WS"}, {"Name", "工种"}});
        document("GoodsOut", "XS-N", "2024-11-20", {{"Client", "C1"}, {"TotalSum", 250}});
        fund("GoodsGet", "SK-J", "2025-01-04", {{"Client", "C1"}, {"PaySum", 50}, {"PayType", "应收款"}});
        document("GoodsIn", "JH-J", "2025-01-05", {{"Supplier", "S1"}, {"TotalSum", 20}});
        insert("GoodsStock", {{"GoodsId", "G1"}, {"StorageNo", "W1"}, {"Quantity", 12}, {"CostPrice", 10},
                              {"CostSum", 120}, {"OrdInQty", 4}, {"OrdOutQty", 3}});
        insert("GoodsStock", {{"GoodsId", "G2"}, {"StorageNo", "W1"}, {"Quantity", 0}, {"CostSum", 0}});
        ledger("2024-06-01", "进货入仓", "G1", "W1", 10, 100, 0, 0);
        ledger("2025-01-05", "进货入仓", "G1", "W1", 2, 20, 0, 0);
        insert("FundGetPayDlt", {{"AccountNo", "A1"}, {"Dates", "2024-05-01"}, {"GetSum", 100}, {"PaySum", 0}});
        insert("FundGetPayDlt", {{"AccountNo", "A1"}, {"Dates", "2025-01-03"}, {"GetSum", 999}, {"PaySum", 0}});
        ASSERT_TRUE(stockHolds());
        ASSERT_TRUE(MonthClosing(db()).close({2024, 12}));
        msgs().clear();
    }

    NewSetCarry job() { return NewSetCarry(catalogue(), folder(), session().AppPath); }
    QString newFile(const QString& code) {
        return QDir(AccountSets::dataFolder(folder(), code)).filePath("ZevodAvuzod.mdb");
    }
    QStringList dataFolders() { return QDir(QDir(folder()).filePath("Data")).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
    int catalogueRows() { return catalogue().scalar("SELECT COUNT(*) FROM AcctSet").toInt(); }
};

NewSetInput yearEnd(const QString& year, const QString& code, const QString& name) {
    NewSetInput in;
    in.job = NewSetInput::Job::YearEnd;
    in.year = year;
    in.code = code;
    in.name = name;
    return in;
}

}  // namespace

TEST_F(NewSetCarryTest, RefusalsComeInOrderAndCreateNothing) {
    // An unlisted folder holding someone's other files is not emptied.
    const QString exist = AccountSets::dataFolder(folder(), "EXIST");
    QDir().mkpath(exist);
    QFile notes(exist + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    struct Case {
        NewSetInput input;
        QString text;
    } cases[] = {
        {yearEnd("", "", ""), "请输入年度!"},
        {yearEnd("2024", "", ""), "请输入帐套编码!"},
        {yearEnd("2024", "  ", "x"), "请输入帐套编码!"},
        {yearEnd("2024", "002", ""), "请输入帐套名称!"},
        {yearEnd("2023", "002", "x"), "本年度12月没有月结,请先月结!"},
        {yearEnd("2024", "..", "x"), AccountSets::unsafeCodeText()},
        {yearEnd("2024", "a/b", "x"), AccountSets::unsafeCodeText()},
        {yearEnd("2024", " 001 ", "x"), "冲突,请重新输入帐套编码!"},
        {yearEnd("2024", "EXIST", "x"),
         "创建不成功!\n帐套文件夹\"" + QDir::toNativeSeparators(QFileInfo(exist).absoluteFilePath()) + "\"中有其他文件"},
    };
    for (const Case& c : cases) {
        msgs().clear();
        EXPECT_NE(job().run(c.input), NewSetCarry::Outcome::Created);
        EXPECT_EQ(msgs().texts(), QStringList{c.text}) << c.text.toStdString();
    }
    EXPECT_EQ(catalogueRows(), 1);
    EXPECT_EQ(dataFolders(), (QStringList{"001", "EXIST"}));
    EXPECT_TRUE(QFile::exists(exist + "/notes.txt"));
}

TEST_F(NewSetCarryTest, AnUnlistedFolderOfARunCutShortMakesWayUnlessAProgramHoldsIt) {
    // What a run killed before the catalogue row leaves: the folder with the
    // template's copy and SQLite's journal beside it.
    const auto leaveFolder = [&](const QString& code) {
        QDir().mkpath(AccountSets::dataFolder(folder(), code));
        EXPECT_TRUE(QFile::copy(QDir(session().AppPath).filePath("ZevodAvuzod.mdb"), newFile(code)));
        QFile::setPermissions(newFile(code), QFile::permissions(newFile(code)) | QFileDevice::WriteOwner);
        QFile journal(newFile(code) + "-journal");
        EXPECT_TRUE(journal.open(QIODevice::WriteOnly));
    };
    leaveFolder("002");
    ASSERT_EQ(job().run(yearEnd("2024", "002", "新帐套")), NewSetCarry::Outcome::Created);
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join(' ').toStdString();
    EXPECT_EQ(catalogueRows(), 2);
    {
        Database set;
        set.open(newFile("002"));
        EXPECT_EQ(set.scalar("SELECT StartDate FROM AcctInfo").toString(), "2025-01-01");
        EXPECT_EQ(set.scalar("SELECT Name FROM Goods WHERE Id = 'G1'").toString(), "甲");
    }

    // A program that has the folder's set open keeps it; the message names
    // the folder.
    leaveFolder("003");
    {
        qvtest::SetHolder other(newFile("003"), qvtest::SetHolder::Mark::InUse);
        ASSERT_TRUE(other.ready());
        EXPECT_EQ(job().run(yearEnd("2024", "003", "x")), NewSetCarry::Outcome::Failed);
        const QString shown = QDir::toNativeSeparators(QFileInfo(AccountSets::dataFolder(folder(), "003")).absoluteFilePath());
        ASSERT_EQ(msgs().texts().size(), 1);
        EXPECT_TRUE(msgs().texts()[0].startsWith("创建不成功!\n帐套文件夹\"" + shown + "\"正在使用中(电脑 "))
            << msgs().texts()[0].toStdString();
        EXPECT_TRUE(QFile::exists(newFile("003")));
        EXPECT_EQ(catalogueRows(), 2);
    }
    // Once it has ended, the same run goes through.
    msgs().clear();
    EXPECT_EQ(job().run(yearEnd("2024", "003", "x")), NewSetCarry::Outcome::Created);
    EXPECT_EQ(catalogueRows(), 3);
}

namespace {
const char* const kProbeRoot = "QV_PROBE_ROOT";
const char* const kProbeCode = "QV_PROBE_CODE";
}  // namespace

// The child of the test below: another program making way for a new set of
// the same code, as its own year-end would.
TEST(NewSetFolderProbe, MakesWayForTheCode) {
    const QString root = qEnvironmentVariable(kProbeRoot);
    if (root.isEmpty()) GTEST_SKIP() << "runs only as the child of a test";
    const QString blocked = AccountSets::clearUnlistedFolder(root, qEnvironmentVariable(kProbeCode));
    std::printf("QV-PROBE[%s]\n", blocked.toUtf8().constData());
    std::fflush(stdout);
}

TEST_F(NewSetCarryTest, ASetBeingBuiltIsNotTakenForALeftover) {
    // Until its catalogue row is written the new set's folder is unlisted:
    // another program's run of the same code must find it in use.
    QString other;
    const auto probe = [&](int percent) {
        if (percent != 20 || !other.isEmpty()) return;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kProbeRoot, folder());
        env.insert(kProbeCode, "002");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=NewSetFolderProbe.MakesWayForTheCode"});
        ASSERT_TRUE(child.waitForFinished(20000));
        other = QString::fromUtf8(child.readAllStandardOutput());
    };
    ASSERT_EQ(job().run(yearEnd("2024", "002", "新帐套"), probe), NewSetCarry::Outcome::Created)
        << other.toStdString() << msgs().texts().join(" ").toStdString();
    const QString shown = QDir::toNativeSeparators(QFileInfo(AccountSets::dataFolder(folder(), "002")).absoluteFilePath());
    EXPECT_TRUE(other.contains("QV-PROBE[帐套文件夹\"" + shown + "\"正在使用中(电脑 ")) << other.toStdString();
    // The set is whole and listed, and nothing of the run is left in it.
    EXPECT_EQ(catalogueRows(), 2);
    EXPECT_EQ(QDir(AccountSets::dataFolder(folder(), "002")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"ZevodAvuzod.mdb"});
    Database set;
    set.open(newFile("002"));
    EXPECT_EQ(set.scalar("SELECT StartDate FROM AcctInfo").toString(), "2025-01-01");
    EXPECT_EQ(set.scalar("SELECT Name FROM Goods WHERE Id = 'G1'").toString(), "甲");
}

TEST_F(NewSetCarryTest, YearEndOpensTheNewYearWithDecemberStockBalancesAndDebts) {
    QList<int> progress;
    ASSERT_EQ(job().run(yearEnd("2024", " 002 ", "新帐套"), [&](int p) { progress << p; }),
              NewSetCarry::Outcome::Created);
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_EQ(progress.first(), 0);
    EXPECT_EQ(progress.last(), 100);

    const Row cat = catalogue().row("SELECT * FROM AcctSet WHERE AcctCode = '002'");
    EXPECT_EQ(cat.value("Acctname").toString(), "新帐套");
    EXPECT_EQ(cat.value("Dates").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_EQ(cat.value("IsShow").toInt(), 0);
    EXPECT_EQ(cat.value("IsUse").toInt(), 0);
    EXPECT_EQ(cat.value("VerNo").toString(), "ck201604");

    Database set;
    set.open(newFile("002"));
    auto text = [&](const QString& sql) { return set.scalar(sql).toString(); };
    EXPECT_EQ(text("SELECT StartDate FROM AcctInfo"), "2025-01-01");
    // Goods keep their code and get a number of the new file.
    EXPECT_EQ(text("SELECT Id || '/' || AutoId FROM Goods"), "G1/1");
    // The stock of 31 December, although a receipt of January exists.
    EXPECT_EQ(text("SELECT group_concat(GoodsId || ':' || Quantity || ':' || Price || ':' || Sums, ' ') FROM "
                   "(SELECT * FROM FirstStock ORDER BY GoodsId)"),
              "G1:10.0:10.0:100.0 G2:0.0:0.0:0.0");
    EXPECT_EQ(text("SELECT Quantity || ':' || CostSum || ':' || FirstQty || ':' || FirstPrice || ':' || FirstSum || ':' "
                   "|| OrdInQty || ':' || OrdOutQty FROM GoodsStock WHERE GoodsId = 'G1'"),
              "10.0:100.0:10.0:10.0:100.0:0.0:0.0");
    EXPECT_TRUE(checkStock(set).isEmpty());
    // December's balance and debts.
    EXPECT_EQ(text("SELECT Id || ':' || BalanceSum || ':' || FirstSum FROM AccountSet"), "A1:600.0:600.0");
    EXPECT_EQ(text("SELECT Id || ':' || BalanceSum FROM FirstAccount"), "A1:600.0");
    EXPECT_EQ(text("SELECT firstOwe || ':' || Balance || ':' || firstDate FROM Client WHERE Id = 'C1'"),
              "350.0:0.0:2025-01-01");
    // No December row: no debt on 31 December, and no advance.
    EXPECT_EQ(text("SELECT firstOwe || ':' || Balance || ':' || firstDate FROM Client WHERE Id = 'C2'"),
              "0.0:0.0:2025-01-01");
    EXPECT_EQ(text("SELECT FirstOwe || ':' || firstDate FROM Supplier WHERE Id = 'S1'"), "40.0:2025-01-01");
    EXPECT_EQ(set.scalar("SELECT COUNT(*) FROM MonAccount").toInt() + set.scalar("SELECT COUNT(*) FROM MonBalance").toInt(), 0);
    // Documents, ledgers and closed months stay behind.
    for (const QString& t : {"GoodsOut", "GoodsIn", "GoodsGet", "GsInOutDlt", "FundGetPayDlt", "Monstat"})
        EXPECT_EQ(set.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), 0) << t.toStdString();
    // The carry's own tables are not the year-end's.
    EXPECT_EQ(set.scalar("SELECT COUNT(*) FROM WorkSort").toInt(), 0);
    EXPECT_EQ(set.scalar("SELECT COUNT(*) FROM TableStructure WHERE TableCode = 'own'").toInt(), 0);
    set.close();

    // The account-set choice opens it and its users log in.
    const auto rows = AccountSets(catalogue()).list();
    ASSERT_EQ(rows.size(), 2);
    ASSERT_TRUE(AccountSets::choose(rows.last(), folder()));
    EXPECT_EQ(QFileInfo(session().AcctDataPath).canonicalFilePath(),
              QFileInfo(AccountSets::dataFolder(folder(), "002")).canonicalFilePath());
    Database opened;
    opened.open(newFile("002"));
    EXPECT_EQ(LoginCheck(opened).login("admin", ""), "admin");
}

// On a set other computers share (the rollback journal), the year-end reads
// the open set in short steps beside the windows: they keep painting, and
// between two steps nothing holds the set, so a save at another computer,
// which does not wait at all, goes through.
TEST_F(NewSetCarryTest, TheYearEndReadsTheOpenSetInStepsBesideThePaintingWindows) {
    DMData().close();
    FilesystemAs network(kNfs);
    DMData().open(session().AcctDataPath);
    ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), "delete");
    installDatabaseWaitWindows();
    qvtest::stepped::OtherConnection other(db().fileName());
    std::atomic<int> ticks{0};
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    int saved = 0, failed = 0, turned = 0;
    jobProgressHook() = [&](int p) {
        if (p <= 20 || p >= 80) return;
        (other.save("UPDATE AcctInfo SET Tel = 'saved between steps';") == SQLITE_OK ? saved : failed)++;
        // The windows turn meanwhile.
        const int before = ticks;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (ticks == before && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        turned += ticks > before ? 1 : 0;
    };
    const NewSetCarry::Outcome outcome = job().run(yearEnd("2024", "002", "新帐套"));
    jobProgressHook() = nullptr;
    setDatabaseWaitView(nullptr);

    ASSERT_EQ(outcome, NewSetCarry::Outcome::Created);
    EXPECT_GT(saved, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(turned, saved);
    Database set;
    set.open(newFile("002"));
    EXPECT_EQ(set.scalar("SELECT group_concat(GoodsId || ':' || Quantity, ' ') FROM (SELECT * FROM FirstStock "
                         "ORDER BY GoodsId)")
                  .toString(),
              "G1:10.0 G2:0.0");
    EXPECT_EQ(set.scalar("PRAGMA journal_mode").toString(), "delete");
}

TEST_F(NewSetCarryTest, YearEndLeavesTheNewYearsAdvancesBehindAlsoForPartnersWithoutADecemberRow) {
    // Entered after December was closed: advances of January, a client with
    // an opening debt, and a supplier whose December row an older program's
    // closing never wrote.
    db().execute("UPDATE Client SET Balance = 15 WHERE Id = 'C1'");
    db().execute("UPDATE Client SET Balance = 0 WHERE Id = 'C2'");
    fund("GoodsGet", "SK-A1", "2025-01-07", {{"Client", "C1"}, {"PaySum", 15}, {"PayType", "预收款"}});
    insert("Client", {{"Id", "C3"}, {"Name", "客户三"}, {"Balance", 40}});
    fund("GoodsGet", "SK-A3", "2025-01-05", {{"Client", "C3"}, {"PaySum", 40}, {"PayType", "预收款"}});
    insert("Client", {{"Id", "C4"}, {"Name", "客户四"}, {"firstOwe", 30}, {"FirstDate", "2025-01-02"}});
    insert("Supplier", {{"Id", "S2"}, {"Name", "供应商二"}, {"Balance", 25}});
    fund("GoodsPay", "FK-A2", "2025-01-06", {{"Supplier", "S2"}, {"PaySum", 25}, {"PayType", "预付款"}});
    db().execute("DELETE FROM MonAccount WHERE Supplier = 'S1'");
    ASSERT_TRUE(checkMoney(db()).isEmpty()) << checkMoney(db()).first().describe().toStdString();

    ASSERT_EQ(job().run(yearEnd("2024", "006", "新年")), NewSetCarry::Outcome::Created);
    Database set;
    set.open(newFile("006"));
    const auto opening = [&](const QString& table) {
        return set.scalar(QStringLiteral("SELECT group_concat(Id || ':' || firstOwe || ':' || Balance || ':' || firstDate, "
                                         "' ') FROM (SELECT * FROM %1 ORDER BY Id)")
                              .arg(table))
            .toString();
    };
    // C1: 100 opening + 250 sold in November (December row); C2: nothing;
    // C3: only January's advance; C4: his opening debt. S1: 40 opening, the
    // January receipt stays behind; S2: only January's advance.
    EXPECT_EQ(opening("Client"), "C1:350.0:0.0:2025-01-01 C2:0.0:0.0:2025-01-01 C3:0.0:0.0:2025-01-01 "
                                 "C4:30.0:0.0:2025-01-01");
    EXPECT_EQ(opening("Supplier"), "S1:40.0:0.0:2025-01-01 S2:0.0:0.0:2025-01-01");
    const auto mismatches = checkMoney(set);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.first().describe().toStdString();
}

TEST_F(NewSetCarryTest, YearEndGivesAPlaceOfTheNewYearsLedgerWithoutAStockRowItsDecemberStock) {
    // A January issue from a place without a stock row (written past the
    // stock, as an older program could): on 31 December that place held
    // what January took out of it. The G1 row of W1 keeps its own figures.
    ledger("2025-01-06", "销售出库", "G1", "W2", 0, 0, 3, 31.5);
    ASSERT_EQ(job().run(yearEnd("2024", "007", "新年")), NewSetCarry::Outcome::Created);
    Database set;
    set.open(newFile("007"));
    const auto rows = [&](const QString& sql) { return set.scalar(sql).toString(); };
    EXPECT_EQ(rows("SELECT group_concat(GoodsId || StorageNo || ':' || Quantity || ':' || Price || ':' || Sums, ' ') "
                   "FROM (SELECT * FROM FirstStock ORDER BY Id)"),
              "G1W1:10.0:10.0:100.0 G1W2:3.0:10.5:31.5 G2W1:0.0:0.0:0.0");
    EXPECT_EQ(rows("SELECT group_concat(GoodsId || StorageNo || ':' || Quantity || ':' || CostPrice || ':' || CostSum || "
                   "':' || FirstQty || ':' || FirstPrice || ':' || FirstSum, ' ') FROM (SELECT * FROM GoodsStock ORDER BY Id)"),
              "G1W1:10.0:10.0:100.0:10.0:10.0:100.0 G2W1:0.0:0.0:0.0:0.0:0.0:0.0 G1W2:3.0:10.5:31.5:3.0:10.5:31.5");
}

TEST_F(NewSetCarryTest, YearEndOpensTheDebtsOfManyPartnersWithoutADecemberRow) {
    // More partners than one debt statement names, each with an opening
    // debt entered after December was closed.
    const int many = 1001;
    for (int i = 0; i < many; ++i)
        insert("Client", {{"Id", QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0'))}, {"Name", "新客户"}, {"firstOwe", i + 1}});
    ASSERT_EQ(job().run(yearEnd("2024", "008", "新年")), NewSetCarry::Outcome::Created);
    Database set;
    set.open(newFile("008"));
    EXPECT_EQ(set.scalar("SELECT COUNT(*) || ':' || SUM(firstOwe) || ':' || MIN(firstOwe) || ':' || MAX(firstOwe) "
                         "FROM Client WHERE Id LIKE 'N%'")
                  .toString(),
              "1001:501501.0:1.0:1001.0");
    EXPECT_EQ(set.scalar("SELECT firstOwe FROM Client WHERE Id = 'C1'").toDouble(), 350);
}

TEST_F(NewSetCarryTest, YearEndCarriesEveryAccountAlsoWithoutADecemberRow) {
    // After December was closed (A1's December row: 500 opening + 100 in
    // May = 600): bank account A2 opened with 500, and a receipt of 70 into
    // it in January; A3, whose December row an older program's closing
    // never wrote: 200 opening, 30 paid on 15 December, 10 received on
    // 2 January.
    insert("AccountSet", {{"Id", "A2"}, {"FirstSum", 500}, {"BalanceSum", 570}});
    insert("FirstAccount", {{"Id", "A2"}, {"BalanceSum", 500}});
    insert("FundGetPayDlt", {{"AccountNo", "A2"}, {"Dates", "2025-01-10"}, {"GetSum", 70}, {"PaySum", 0}});
    insert("AccountSet", {{"Id", "A3"}, {"FirstSum", 200}, {"BalanceSum", 180}});
    insert("FirstAccount", {{"Id", "A3"}, {"BalanceSum", 200}});
    insert("FundGetPayDlt", {{"AccountNo", "A3"}, {"Dates", "2024-12-15 10:30:00"}, {"GetSum", 0}, {"PaySum", 30}});
    insert("FundGetPayDlt", {{"AccountNo", "A3"}, {"Dates", "2025-01-02"}, {"GetSum", 10}, {"PaySum", 0}});
    ASSERT_EQ(count("MonBalance", "Years = 2024 AND Months = 12"), 1);
    // The old set's accounts agree with their ledger.
    for (const MoneyMismatch& m : checkMoney(db()))
        if (m.table == "AccountSet") ADD_FAILURE() << m.describe().toStdString();

    ASSERT_EQ(job().run(yearEnd("2024", "007", "新年")), NewSetCarry::Outcome::Created);
    Database set;
    set.open(newFile("007"));
    // 31 December: A1 600 (its December row); A2 500 (the January receipt
    // stays behind); A3 200 - 30 = 170. Cash 1,270, as the old set's
    // balance query gives it for that day.
    EXPECT_EQ(set.scalar("SELECT group_concat(Id || ':' || BalanceSum || ':' || FirstSum, ' ') FROM "
                         "(SELECT * FROM AccountSet ORDER BY Id)")
                  .toString(),
              "A1:600.0:600.0 A2:500.0:500.0 A3:170.0:170.0");
    EXPECT_EQ(set.scalar("SELECT group_concat(Id || ':' || BalanceSum, ' ') FROM (SELECT * FROM FirstAccount ORDER BY Id)")
                  .toString(),
              "A1:600.0 A2:500.0 A3:170.0");
    double cash = 0;
    for (const Row& r : runSavedQuery(db(), "StkGetPayTotal", {{"StartDate", "2024-12-31"}, {"EndDate", "2024-12-31"}}))
        cash += r.value("LastSum").toDouble();
    EXPECT_DOUBLE_EQ(cash, 1270);
    EXPECT_DOUBLE_EQ(set.scalar("SELECT SUM(BalanceSum) FROM AccountSet").toDouble(), cash);
    const auto mismatches = checkMoney(set);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.first().describe().toStdString();
}

TEST_F(NewSetCarryTest, CarryTakesThePresentValuesWithoutDateFilter) {
    NewSetInput in;
    in.job = NewSetInput::Job::Carry;
    in.startDate = QDate(2025, 3, 15);
    in.code = "004";
    in.name = "结转";
    ASSERT_EQ(job().run(in), NewSetCarry::Outcome::Created);
    EXPECT_EQ(catalogue().scalar("SELECT Dates FROM AcctSet WHERE AcctCode = '004'").toString(), "2025-03-15");

    Database set;
    set.open(newFile("004"));
    auto text = [&](const QString& sql) { return set.scalar(sql).toString(); };
    EXPECT_EQ(text("SELECT StartDate FROM AcctInfo"), "2025-03-15");
    EXPECT_EQ(text("SELECT Quantity || ':' || Sums FROM FirstStock WHERE GoodsId = 'G1'"), "12.0:120.0");
    EXPECT_EQ(text("SELECT FirstQty || ':' || FirstSum || ':' || OrdInQty FROM GoodsStock WHERE GoodsId = 'G1'"),
              "12.0:120.0:0.0");
    EXPECT_TRUE(checkStock(set).isEmpty());
    EXPECT_EQ(text("SELECT BalanceSum || ':' || FirstSum FROM AccountSet"), "1599.0:1599.0");
    EXPECT_EQ(text("SELECT BalanceSum FROM FirstAccount WHERE Id = 'A1'"), "1599");
    // Present debts: the January receipt counts; the supplier owes the
    // January receipt too.
    EXPECT_EQ(text("SELECT firstOwe || ':' || Balance || ':' || firstDate FROM Client WHERE Id = 'C1'"),
              "300.0:0.0:2025-03-15");
    EXPECT_EQ(text("SELECT firstOwe FROM Client WHERE Id = 'C2'"), "0");
    EXPECT_EQ(text("SELECT FirstOwe FROM Supplier WHERE Id = 'S1'"), "60");
    // The carry's list: layouts, work tables and price memories, whatever
    // their dates; no month snapshots.
    EXPECT_EQ(set.scalar("SELECT COUNT(*) FROM TableStructure").toInt(),
              db().scalar("SELECT COUNT(*) FROM TableStructure").toInt());
    EXPECT_EQ(text("SELECT Id FROM WorkSort"), "WS");
    EXPECT_EQ(set.scalar("SELECT COUNT(*) FROM ClientPrice").toInt(), 1);
    EXPECT_EQ(set.scalar("SELECT COUNT(*) FROM MonAccount").toInt(), 0);
    EXPECT_EQ(set.scalar("SELECT COUNT(*) FROM GoodsIn").toInt(), 0);
}

// Another computer saves between every two steps of the carry, each save
// moving one unit of stock from one row to another, paying 10 from the
// account and adding a purchase of 10 on credit: the new set's stock,
// balance and debt all show the same number of those saves.
TEST_F(NewSetCarryTest, TheCarrysPresentFiguresComeFromOneSave) {
    DMData().close();
    FilesystemAs network(kNfs);
    DMData().open(session().AcctDataPath);
    installDatabaseWaitWindows();
    qvtest::stepped::OtherConnection other(db().fileName());
    int saved = 0, failed = 0;
    jobProgressHook() = [&](int p) {
        if (p <= 20 || p >= 80) return;
        const std::string bill = "JH-M" + std::to_string(saved + failed);
        (other.save("UPDATE GoodsStock SET Quantity = Quantity - 1 WHERE GoodsId = 'G1';"
                    "UPDATE GoodsStock SET Quantity = Quantity + 1 WHERE GoodsId = 'G2';"
                    "UPDATE AccountSet SET BalanceSum = BalanceSum - 10 WHERE Id = 'A1';"
                    "INSERT INTO GoodsIn (BillNo, Dates, Supplier, TotalSum) VALUES ('" +
                    bill + "', '2025-02-01', 'S1', 10);") == SQLITE_OK
             ? saved
             : failed)++;
    };
    NewSetInput in;
    in.job = NewSetInput::Job::Carry;
    in.startDate = QDate(2025, 3, 15);
    in.code = "005";
    in.name = "结转";
    const NewSetCarry::Outcome outcome = job().run(in);
    jobProgressHook() = nullptr;
    setDatabaseWaitView(nullptr);

    ASSERT_EQ(outcome, NewSetCarry::Outcome::Created);
    EXPECT_EQ(failed, 0);
    ASSERT_GT(saved, 1);
    Database set;
    set.open(newFile("005"));
    const int k = qRound((1599 - set.scalar("SELECT BalanceSum FROM AccountSet WHERE Id = 'A1'").toDouble()) / 10);
    EXPECT_GE(k, 1);
    EXPECT_LE(k, saved);
    EXPECT_EQ(set.scalar("SELECT group_concat(GoodsId || ':' || Quantity, ' ') FROM (SELECT * FROM FirstStock "
                         "ORDER BY GoodsId)")
                  .toString()
                  .toStdString(),
              QStringLiteral("G1:%1.0 G2:%2.0").arg(12 - k).arg(k).toStdString());
    EXPECT_DOUBLE_EQ(set.scalar("SELECT FirstOwe FROM Supplier WHERE Id = 'S1'").toDouble(), 60 + 10 * k);
}

TEST_F(NewSetCarryTest, AFailureAfterTheTemplateCopyLeavesNoFolderAndNoRow) {
    // Two goods of one code: the new file's unique code refuses the second.
    db().execute("DROP INDEX ux_Goods_Id");
    insert("Goods", {{"Id", "G1"}, {"Name", "重复"}});
    EXPECT_EQ(job().run(yearEnd("2024", "003", "x")), NewSetCarry::Outcome::Failed);
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown().first().icon, Messages::Icon::Error);
    EXPECT_EQ(catalogueRows(), 1);
    EXPECT_EQ(dataFolders(), QStringList{"001"});
}

TEST_F(NewSetCarryTest, TheWindowsWorkByKeyboard) {
    TFrmYearStat win;
    win.show();
    EXPECT_EQ(win.windowTitle(), "年结");
    EXPECT_EQ(win.EditYear->text(), "2025");  // the business date's year
    // Enter in an edit presses "确定"; a refusal keeps the window open.
    QTest::keyClick(win.EditCode, Qt::Key_Return);
    EXPECT_EQ(msgs().texts(), QStringList{"请输入帐套编码!"});
    EXPECT_TRUE(win.isVisible());
    win.EditYear->setText("2024");
    QTest::keyClicks(win.EditCode, "005");
    QTest::keyClicks(win.EditName, "Y2025");
    QTest::keyClick(win.EditName, Qt::Key_Return);
    EXPECT_FALSE(win.isVisible());
    EXPECT_TRUE(QFileInfo::exists(newFile("005")));

    TFrmDateStat carry;
    carry.show();
    EXPECT_EQ(carry.windowTitle(), "数据结转新帐套");
    EXPECT_EQ(carry.DtpDate->date(), QDate::currentDate().addDays(1));
    QTest::keyClick(carry.EditName, Qt::Key_Escape);
    EXPECT_FALSE(carry.isVisible());
    EXPECT_EQ(catalogueRows(), 2);
}

// The new set's start date left half typed and 确定 clicked: nothing is
// carried with the date the field held before; the user is told once, the
// field named, and the cursor is back in it.
TEST_F(NewSetCarryTest, AHalfTypedStartDateCarriesNothing) {
    TFrmDateStat carry;
    carry.show();
    QApplication::setActiveWindow(&carry);
    QTest::keyClicks(carry.EditCode, "006");
    QTest::keyClicks(carry.EditName, "D2026");
    carry.DtpDate->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(carry.DtpDate, "2026-12-0");
    msgs().clear();
    qvtest::quickClickOn(carry.BitBtn1);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("新建帐日期'2026-12-0'不是有效的日期!")});
    EXPECT_TRUE(carry.isVisible());
    EXPECT_TRUE(carry.DtpDate->hasFocus());
    EXPECT_EQ(catalogueRows(), 1);
    EXPECT_FALSE(QFileInfo::exists(newFile("006")));
}

// A second year-end of the same year asks first, naming the set the first
// one made; No leaves the catalogue and the data folder as they are, Yes
// makes the set as the first time. A set carried for another year, or from
// another set, asks nothing.
TEST_F(NewSetCarryTest, ASecondYearEndOfTheSameYearAsksFirst) {
    TFrmYearStat win;
    win.show();
    const auto runWindow = [&](const QString& year, const QString& code, const QString& name,
                               std::optional<Messages::Button> answer = std::nullopt) {
        win.show();
        win.EditYear->setText(year);
        win.EditCode->setText(code);
        win.EditName->setText(name);
        msgs().clear();
        if (answer) msgs().answer(*answer);
        win.BitBtn1->click();
    };
    // A set carried from this one for another year.
    ASSERT_EQ(job().run(yearEnd("2024", "002", QStringLiteral("建材批发2025"))), NewSetCarry::Outcome::Created);
    {
        Database made;
        made.open(newFile("002"));
        made.execute("UPDATE AcctInfo SET CarriedFrom = '001', CarriedYear = 2023");
    }
    runWindow("2024", "003", QStringLiteral("建材批发2025"));
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join('|').toStdString();
    EXPECT_FALSE(win.isVisible());
    ASSERT_EQ(catalogueRows(), 3);

    const QString question = QStringLiteral("本帐套2024年度已经年结到帐套建材批发2025(003),是否再次年结？");
    runWindow(" 2024 ", "004", QStringLiteral("建材批发2025"), Messages::Button::No);
    EXPECT_EQ(msgs().texts(), QStringList{question});
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(catalogueRows(), 3);
    EXPECT_EQ(dataFolders(), (QStringList{"001", "002", "003"}));

    runWindow("2024", "004", QStringLiteral("建材批发2025"), Messages::Button::Yes);
    EXPECT_EQ(msgs().texts(), QStringList{question});
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(catalogueRows(), 4);
    Database again;
    again.open(newFile("004"));
    EXPECT_EQ(again.scalar("SELECT StartDate || ' ' || CarriedFrom || ' ' || CarriedYear FROM AcctInfo").toString(),
              "2025-01-01 001 2024");
    again.close();

    // Both are named now; a set of another set is not this one's.
    EXPECT_EQ(job().carriedAlready(yearEnd("2024", "", "")).size(), 2);
    session().CurrentAcctCode = "004";
    EXPECT_TRUE(job().carriedAlready(yearEnd("2024", "", "")).isEmpty());
}
