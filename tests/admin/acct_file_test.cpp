// Backup, restore and repair of the account set's file.
#include <QCoreApplication>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "admin/acct_file_commands_ui.h"
#include "admin/acct_file_maintenance.h"
#include "admin/backup_exit.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "foundation/stock_check.h"
#include "support/fixture.h"

using namespace qv;
using namespace qvtest;

namespace {

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char* const kHoldEnv = "QV_HOLD_ACCT_FILE";

// A second program holding the set open: this test program run as a child
// that opens the file, reads it and waits until its input is closed.
class Holder {
public:
    explicit Holder(const QString& file) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kHoldEnv, file);
        proc_.setProcessEnvironment(env);
        proc_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AcctFileHolder.*")});
        while (proc_.waitForReadyRead(10000)) {
            out_ += proc_.readAllStandardOutput();
            if (out_.contains("QV-HOLDING")) {
                ready_ = true;
                break;
            }
        }
    }
    ~Holder() {
        proc_.closeWriteChannel();
        if (!proc_.waitForFinished(10000)) proc_.kill();
        proc_.waitForFinished(5000);
    }
    bool ready() const { return ready_; }

private:
    QProcess proc_;
    QByteArray out_;
    bool ready_ = false;
};

class AcctFileTest : public AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        session().AppPath = folder() + QLatin1Char('/');
        AcctFileCommands::endProgram() = [this] { ++ended_; };
        AcctFileCommands::chooseBackupTarget() = [this](QWidget*, const QString& folder, const QString& proposed) {
            proposedFolder_ = folder;
            proposed_ = proposed;
            return target_;
        };
        AcctFileCommands::chooseBackupSource() = [this](QWidget*, const QString&) { return source_; };
    }
    void TearDown() override {
        AcctFileCommands::endProgram() = [] {};
        AcctSetFixture::TearDown();
    }
    QString dataFile() const { return session().AcctDataPath + QStringLiteral("/ZevodAvuzod.mdb"); }
    void setMarker(const QString& v) { db().execute("UPDATE AcctInfo SET CorpName = :v", {{"v", v}}); }
    QString marker() { return db().scalar("SELECT CorpName FROM AcctInfo").toString(); }
    // A backup of the set as it stands, made through the backup command.
    QString makeBackup(const QString& name) {
        target_ = folder() + QLatin1Char('/') + name;
        msgs().answer(Messages::Button::Ok);
        AcctFileCommands::backup(nullptr);
        EXPECT_EQ(msgs().lastText(), "备份成功！");
        return AcctFileMaintenance::withBackupExtension(target_);
    }

    QString target_;
    QString source_;
    QString proposed_;
    QString proposedFolder_;
    int ended_ = 0;
};

}  // namespace

TEST(AcctFileNames, BackupExtensionAndDefaultName) {
    const struct {
        QString in, out;
    } cases[] = {{"abc", "abc.QVB"}, {"abc.qvb", "abc.qvb"}, {"/tmp/x.Qvb", "/tmp/x.Qvb"}, {"a.QVBX", "a.QVBX.QVB"},
                 {"QVB", "QVB.QVB"}};
    for (const auto& c : cases) EXPECT_EQ(AcctFileMaintenance::withBackupExtension(c.in), c.out);
    EXPECT_EQ(BackupAtExit::defaultFileName("001", QDate(2024, 3, 15)), "Bck00120240315.QVB");
}

TEST_F(AcctFileTest, BackupWritesASoundCopyAndReopens) {
    setMarker("before");
    const QString file = makeBackup("abc");
    EXPECT_TRUE(file.endsWith("/abc.QVB"));
    EXPECT_TRUE(AcctFileMaintenance::isSoundAccountSet(file));
    EXPECT_EQ(proposed_, "Bck001" + QDate::currentDate().toString("yyyyMMdd") + ".QVB");
    EXPECT_EQ(proposedFolder_, QDir(folder()).filePath("Backup"));
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(marker(), "before");
}

TEST_F(AcctFileTest, BackupCancelledOrRefusedChangesNothing) {
    // Cancel at the question.
    msgs().answer(Messages::Button::Cancel);
    AcctFileCommands::backup(nullptr);
    EXPECT_EQ(msgs().shown().size(), 1);
    // Cancel in the save dialog: silent, the connection back.
    target_.clear();
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::backup(nullptr);
    EXPECT_EQ(msgs().shown().size(), 1);
    EXPECT_TRUE(db().isOpen());
    // Without the right nothing is asked.
    msgs().clear();
    refuseRight("SysBackup", "RRun");
    AcctFileCommands::backup(nullptr);
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有运行权限!"});
}

TEST_F(AcctFileTest, AnUnwritableTargetFailsAndKeepsTheEarlierBackup) {
    setMarker("first");
    const QString file = makeBackup("keep.QVB");
    const QByteArray earlier = bytesOf(file);
    setMarker("second");
    target_ = folder() + "/no-such-folder/keep.QVB";
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::backup(nullptr);
    EXPECT_EQ(msgs().lastText(), "备份不成功！");
    EXPECT_EQ(bytesOf(file), earlier);
    EXPECT_TRUE(db().isOpen());
}

TEST_F(AcctFileTest, RestoreBringsBackTheBackupAndEndsTheProgram) {
    setMarker("old");
    source_ = makeBackup("restore-me");
    setMarker("new");
    db().execute("INSERT INTO Storage (Id, Name) VALUES ('CK9', '新仓')");
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::restore(nullptr);
    EXPECT_EQ(msgs().texts(), (QStringList{"恢复前,用户不能进行任何操作,\n\n是否现在恢复数据？", "恢复成功,请重新进入系统！"}));
    EXPECT_EQ(ended_, 1);
    EXPECT_FALSE(QFile::exists(dataFile() + "-wal"));
    DMData().open(session().AcctDataPath);
    EXPECT_EQ(marker(), "old");
    EXPECT_FALSE(db().exists("SELECT 1 FROM Storage WHERE Id = 'CK9'"));
}

TEST_F(AcctFileTest, DamagedBackupsAreRefusedAndTheSetStaysByteForByte) {
    setMarker("mine");
    const QString good = makeBackup("good");
    QStringList bad;
    {
        QFile f(folder() + "/truncated.QVB");
        f.open(QIODevice::WriteOnly);
        f.write(bytesOf(good).left(3000));
        bad << f.fileName();
    }
    {
        QFile f(folder() + "/text.QVB");
        f.open(QIODevice::WriteOnly);
        f.write("这不是备份文件\n");
        bad << f.fileName();
    }
    {
        Database other;
        other.open(folder() + "/foreign.QVB", true);
        other.execute("CREATE TABLE Something (a)");
        other.close();
        bad << folder() + "/foreign.QVB";
    }
    DMData().close();
    const QByteArray before = bytesOf(dataFile());
    DMData().open(session().AcctDataPath);
    for (const QString& file : bad) {
        source_ = file;
        msgs().clear();
        msgs().answer(Messages::Button::Ok);
        AcctFileCommands::restore(nullptr);
        EXPECT_EQ(msgs().lastText(), "恢复不成功！") << file.toStdString();
        EXPECT_EQ(ended_, 0);
        EXPECT_TRUE(db().isOpen());
        DMData().close();
        EXPECT_EQ(bytesOf(dataFile()), before) << file.toStdString();
        DMData().open(session().AcctDataPath);
        EXPECT_EQ(marker(), "mine");
    }
    EXPECT_TRUE(QDir(session().AcctDataPath).entryList({".restore-*"}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST_F(AcctFileTest, RestoreAndRepairAreRefusedWhileAnotherProgramHoldsTheSet) {
    setMarker("mine");
    source_ = makeBackup("any");
    Holder holder(dataFile());
    ASSERT_TRUE(holder.ready());
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::restore(nullptr);
    EXPECT_EQ(msgs().lastText(), "恢复不成功！");
    EXPECT_EQ(ended_, 0);
    AcctFileCommands::repair(nullptr);
    EXPECT_EQ(msgs().lastText(), "数据整理出错！");
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(marker(), "mine");
    // A second connection of this program counts the same.
    Database second;
    second.open(dataFile());
    DMData().close();
    EXPECT_TRUE(AcctFileMaintenance::heldElsewhere(dataFile()));
    second.close();
    DMData().open(session().AcctDataPath);
}

// The child of Holder.
TEST(AcctFileHolder, HoldsTheSetUntilItsInputCloses) {
    const QString file = qEnvironmentVariable(kHoldEnv);
    if (file.isEmpty()) GTEST_SKIP() << "runs only as the child of a test";
    Database d;
    d.open(file);
    d.scalar("SELECT COUNT(*) FROM AcctInfo");
    std::printf("QV-HOLDING\n");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    d.close();
}

// --- repair -----------------------------------------------------------------------

namespace {

class RepairTest : public AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        // Damaged sets can hold two rows of one pair.
        db().execute("DROP INDEX ux_GoodsStock");
        db().execute("UPDATE AcctInfo SET PriceDeci = 2");
    }
    void goods(const QString& id, double lastIn) {
        db().execute("INSERT INTO Goods (Id, Name, LastInPrice) VALUES (:i, :i, :p)", {{"i", id}, {"p", lastIn}});
    }
    void stock(const QString& g, const QString& s, double qty = 99, double price = 9, double sum = 999) {
        db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice, CostSum, FirstQty, OrdInQty) "
                     "VALUES (:g, :s, :q, :p, :m, 7, 3)",
                     {{"g", g}, {"s", s}, {"q", qty}, {"p", price}, {"m", sum}});
    }
    void opening(const QString& g, const QString& s, double qty, double sum) {
        db().execute("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Sums) VALUES (:g, :s, :q, :m)",
                     {{"g", g}, {"s", s}, {"q", qty}, {"m", sum}});
    }
    void move(const QString& g, const QString& s, double inQty, double inSum, double outQty, double outSum) {
        db().execute("INSERT INTO GsInOutDlt (GoodsId, StorageNo, InQty, InCostSum, OutQty, OutCostSum) "
                     "VALUES (:g, :s, :a, :b, :c, :d)",
                     {{"g", g}, {"s", s}, {"a", inQty}, {"b", inSum}, {"c", outQty}, {"d", outSum}});
    }
    Row stockRow(const QString& g, const QString& s) {
        return db().row("SELECT * FROM GoodsStock WHERE GoodsId = :g AND StorageNo = :s", {{"g", g}, {"s", s}});
    }
};

}  // namespace

TEST_F(RepairTest, StockFiguresAsWorkedByHand) {
    goods("G1", 4.5);
    goods("G2", 3);
    goods("G3", 1);
    // Receipts equal issues, no opening: 0, 0 and the last purchase price.
    stock("G1", "CK1");
    move("G1", "CK1", 5, 50, 5, 50);
    // Opening 10/100, in 5/60, out 3/33.
    stock("G2", "CK1");
    opening("G2", "CK1", 10, 100);
    move("G2", "CK1", 5, 60, 0, 0);
    move("G2", "CK1", 0, 0, 3, 33);
    // 81 on 8: a half goes to the even neighbour.
    stock("G3", "CK1");
    opening("G3", "CK1", 8, 81);
    // A ledger without a stock row stays without one.
    move("G3", "CK2", 1, 1, 0, 0);
    // REAL sums that leave a remainder count as 0.
    stock("G3", "CK3");
    move("G3", "CK3", 0.1, 1, 0, 0);
    move("G3", "CK3", 0.2, 2, 0, 0);
    move("G3", "CK3", 0, 0, 0.3, 3);

    repairGoodsStock(db(), 2);
    const struct {
        const char* g;
        const char* s;
        double qty, sum, price;
    } cases[] = {{"G1", "CK1", 0, 0, 4.5}, {"G2", "CK1", 12, 127, 10.58}, {"G3", "CK1", 8, 81, 10.12},
                 {"G3", "CK3", 0, 0, 1}};
    for (const auto& c : cases) {
        const Row r = stockRow(c.g, c.s);
        EXPECT_EQ(r.value("Quantity").toDouble(), c.qty) << c.g << c.s;
        EXPECT_NEAR(r.value("CostSum").toDouble(), c.sum, 1e-9) << c.g << c.s;
        EXPECT_DOUBLE_EQ(r.value("CostPrice").toDouble(), c.price) << c.g << c.s;
        // The other columns stay.
        EXPECT_EQ(r.value("FirstQty").toDouble(), 7);
        EXPECT_EQ(r.value("OrdInQty").toDouble(), 3);
    }
    EXPECT_FALSE(db().exists("SELECT 1 FROM GoodsStock WHERE StorageNo = 'CK2'"));
}

TEST_F(RepairTest, DuplicatesGoAndTheFirstStays) {
    goods("G1", 1);
    stock("G1", "CK1", 1);
    stock("g1", "CK1", 2);
    stock("G1", "ck1", 3);
    stock("G1", "CK2", 4);
    opening("G1", "CK1", 5, 50);
    const qint64 first = db().scalar("SELECT MIN(Id) FROM GoodsStock").toLongLong();
    repairGoodsStock(db(), 2);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsStock").toInt(), 2);
    EXPECT_EQ(db().scalar("SELECT Quantity FROM GoodsStock WHERE Id = :i", {{"i", first}}).toDouble(), 5);
    EXPECT_TRUE(checkStock(db()).size() <= 1);  // CK2 has no history but keeps its row at 0
    for (const StockMismatch& m : checkStock(db())) ADD_FAILURE() << m.describe().toStdString();
}

TEST_F(RepairTest, AFailingPassChangesNothing) {
    goods("G1", 1);
    stock("G1", "CK1", 1);
    stock("G1", "CK1", 2);
    stock("G2", "CK1", 3);
    db().execute("CREATE TRIGGER no_g2 BEFORE UPDATE ON GoodsStock WHEN NEW.GoodsId = 'G2' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_THROW(repairGoodsStock(db(), 2), DbError);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsStock").toInt(), 3);
    EXPECT_EQ(db().scalar("SELECT SUM(Quantity) FROM GoodsStock").toDouble(), 6);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(RepairTest, TheRepairCommandCompactsRebuildsAndReportsIt) {
    goods("G1", 2);
    stock("G1", "CK1", 50);
    stock("G1", "CK1", 60);
    opening("G1", "CK1", 4, 40);
    move("G1", "CK1", 6, 66, 0, 0);
    // A stale compaction copy of an earlier run is replaced.
    QFile stale(session().AcctDataPath + "/DBtmp.mdb");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    AcctFileCommands::repair(nullptr);
    EXPECT_EQ(msgs().lastText(), "数据修复成功！");
    EXPECT_FALSE(QFile::exists(session().AcctDataPath + "/DBtmp.mdb"));
    ASSERT_TRUE(db().isOpen());
    EXPECT_TRUE(checkStock(db()).isEmpty());
    EXPECT_EQ(db().scalar("SELECT CostPrice FROM GoodsStock").toDouble(), 10.6);
    EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");
}

// --- killed in the middle ------------------------------------------------------------

namespace {

const char* const kMaintEnv = "QV_MAINT_ACCT";
const char* const kMaintBackups = "QV_MAINT_BACKUPS";

}  // namespace

// The child: restores two backups in turn and repairs, until it is killed.
TEST(AcctFileChild, WorksUntilKilled) {
    const QString acct = qEnvironmentVariable(kMaintEnv);
    if (acct.isEmpty()) GTEST_SKIP() << "runs only as the child of the kill test";
    const QStringList backups = qEnvironmentVariable(kMaintBackups).split(';');
    AcctFileMaintenance m(acct);
    std::printf("QV-MAINT-READY\n");
    std::fflush(stdout);
    for (int i = 0; i < 400; ++i) {
        m.restore(backups.at(i % 2));
        if (i % 3 == 0) {
            m.compact();
            Database d;
            d.open(m.dataFile());
            repairGoodsStock(d, 2);
            d.close();
        }
    }
}

TEST_F(AcctFileTest, AKilledRestoreOrRepairLeavesAWholeSet) {
    setMarker("A");
    const QString a = makeBackup("a");
    setMarker("B");
    const QString b = makeBackup("b");
    DMData().close();
    QRandomGenerator rng(20261214);
    for (int round = 0; round < 6; ++round) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kMaintEnv, session().AcctDataPath);
        env.insert(kMaintBackups, a + ";" + b);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AcctFileChild.WorksUntilKilled"});
        ASSERT_TRUE(child.waitForReadyRead(20000));
        // Let it work for a while, then kill it wherever it is.
        child.waitForFinished(20 + rng.bounded(300));
        child.kill();
        child.waitForFinished(10000);
        // Opening recovers what a killed writer left in the log.
        Database d;
        d.open(dataFile());
        const QString m = d.scalar("SELECT CorpName FROM AcctInfo").toString();
        EXPECT_TRUE(m == "A" || m == "B") << m.toStdString();
        EXPECT_EQ(d.scalar("PRAGMA integrity_check").toString(), "ok");
        d.close();
        QString why;
        EXPECT_TRUE(AcctFileMaintenance::isSoundAccountSet(dataFile(), &why)) << why.toStdString();
    }
    DMData().open(session().AcctDataPath);
}
