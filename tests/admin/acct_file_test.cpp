// Backup, restore and repair of the account set's file.
#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlRecord>
#include <QProcess>
#include <QRandomGenerator>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include "admin/acct_file_commands_ui.h"
#include "admin/acct_file_maintenance.h"
#include "admin/backup_exit.h"
#include "foundation/acct_file_copies.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "foundation/shared_journal.h"
#include "foundation/stock_check.h"
#include "admin_fixture.h"
#include "foundation/set_in_use.h"
#include "components/controls/wz_gif_button_widget.h"
#include "shell/command_registry.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/navigator_window.h"
#include "shell/session_opening.h"
#include "support/fixture.h"
#include "support/keeping_window.h"

using namespace qv;
using namespace qvtest;

namespace {

QByteArray bytesOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every row of every table of the set, for comparing a set before and after.
QStringList dumpOf(Database& d) {
    QStringList out;
    for (const Row& t : d.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                               "ORDER BY name")) {
        const QString table = t.value("name").toString();
        out << "== " + table;
        QSqlQuery q = d.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
            out << cells.join('|');
        }
    }
    return out;
}

void writeFile(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A copy of `from` changed through SQL, left in rollback-journal mode like
// a backup.
void alteredCopy(const QString& from, const QString& to, const QStringList& statements) {
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(from, to));
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    Database d;
    d.open(to);
    for (const QString& sql : statements) d.execute(sql);
    d.exec("PRAGMA journal_mode=DELETE");
    d.close();
}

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
        if (main_) {
            main_.reset();
            commands().clearRegistrations();
            TFrmMain::loginDialog() = nullptr;
            TFrmMain::businessDateDialog() = nullptr;
        }
        AcctFileCommands::endProgram() = [] {};
        AcctSetFixture::TearDown();
    }
    // The main window with the admin's session open, the file commands
    // registered and the window "TestKeepingWindow" (keeping_, the last one
    // made, refusing to close when `keep`).
    TFrmMain& openMain(bool keep) {
        registerAcctFileCommands();
        commands().registerWindow("TestKeepingWindow", [this, keep](QWidget*) -> QWidget* {
            keeping_ = new KeepingWindow<>;
            keeping_->keep = keep;
            keeping_->resize(300, 200);
            return keeping_;
        });
        session().CurrentUserCode.clear();
        TFrmMain::loginDialog() = [] { return LoginCheck(qv::db()).login(QStringLiteral("admin"), QString()); };
        TFrmMain::businessDateDialog() = [] {};
        db().execute("UPDATE AcctInfo SET IfAlert = 0");
        main_ = std::make_unique<TFrmMain>();
        main_->resize(1200, 900);
        main_->show();
        [&] { QTRY_VERIFY(main_->isSessionOpen()); }();
        return *main_;
    }
    QString dataFile() const { return session().AcctDataPath + QStringLiteral("/ZevodAvuzod.mdb"); }
    // What lies in the set's folder besides the database, SQLite's files
    // beside it and the in-use marks.
    QStringList strayFiles() const {
        QStringList out;
        for (const QString& name : QDir(session().AcctDataPath)
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (!name.startsWith("ZevodAvuzod.mdb") && !name.endsWith(".inuse")) out << name;
        return out;
    }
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
    std::unique_ptr<TFrmMain> main_;
    KeepingWindow<>* keeping_ = nullptr;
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

TEST_F(AcctFileTest, RestoreBringsBackTheBackupExactlyAndEndsTheProgram) {
    setMarker("old");
    db().execute("INSERT INTO Goods (Id, Name, LastInPrice) VALUES ('G1', '甲', 2.5)");
    source_ = makeBackup("restore-me");
    const QStringList backedUp = dumpOf(db());
    setMarker("new");
    db().execute("DELETE FROM Goods");
    db().execute("INSERT INTO Storage (Id, Name) VALUES ('CK9', '新仓')");
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::restore(nullptr);
    EXPECT_EQ(msgs().texts(), (QStringList{"恢复前,用户不能进行任何操作,\n\n是否现在恢复数据？", "恢复成功,请重新进入系统！"}));
    EXPECT_EQ(ended_, 1);
    EXPECT_FALSE(QFile::exists(dataFile() + "-wal"));
    DMData().open(session().AcctDataPath);
    EXPECT_EQ(dumpOf(db()), backedUp);
    EXPECT_EQ(marker(), "old");
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
}

TEST_F(AcctFileTest, ARestoreKeepsTheMarkOfUseThroughANetworkFolder) {
    // A backup made before any workstation opened the set carries no mark;
    // the one beside the file keeps every later opener off the log.
    source_ = makeBackup("before-sharing");
    {
        QFile mark(sharedUseMarkOf(dataFile()));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::restore(nullptr);
    EXPECT_EQ(msgs().lastText(), "恢复成功,请重新进入系统！");
    EXPECT_TRUE(hasSharedUseMark(dataFile()));
    EXPECT_FALSE(QFile::exists(dataFile() + "-wal"));
}

// A backup made before any workstation used the folder, restored after one
// opened the catalogue beside the sets: the restored set carries both marks
// before its first opening, so the server's program keeps it out of the log.
TEST_F(AcctFileTest, ARestoreInAFolderWorkstationsUseIsMarkedBeforeItsFirstOpening) {
    source_ = makeBackup("before-sharing");
    {
        QFile mark(sharedUseMarkOf(QDir(folder()).filePath("AcctSet.mdb")));
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }
    ASSERT_FALSE(hasSharedUseMark(dataFile()));
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::restore(nullptr);
    EXPECT_EQ(msgs().lastText(), "恢复成功,请重新进入系统！");
    EXPECT_TRUE(hasSharedUseMark(dataFile()));
    const DatabaseHeader head = readDatabaseHeader(dataFile());
    EXPECT_EQ(head.bytes.mid(68, 4).toHex(), QByteArray("51565346"));  // "QVSF"
    EXPECT_EQ(head.number(19, 1), 1u);                                  // the rollback journal
    DMData().open(session().AcctDataPath);
    EXPECT_EQ(db().scalar("PRAGMA journal_mode").toString(), "delete");
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
}

TEST_F(AcctFileTest, OnlyAWholeAccountSetOfThisVersionIsRestored) {
    setMarker("mine");
    db().execute("INSERT INTO Fare (Id, Type) VALUES ('运费', '费用')");
    const QString good = makeBackup("good");
    const QByteArray whole = bytesOf(good);
    const int pageSize = db().scalar("PRAGMA page_size").toInt();
    ASSERT_EQ(whole.size() % pageSize, 0);
    const auto cut = [&](qsizetype bytes) { return whole.left(whole.size() - bytes); };
    QByteArray flipped = whole;
    // The first byte of a middle page: its page type or the number of the
    // next overflow page.
    const qsizetype middle = (whole.size() / pageSize / 2) * pageSize;
    flipped[middle] = static_cast<char>(flipped[middle] ^ 0xff);
    QByteArray noise(3 * pageSize, '\0');
    QRandomGenerator rng(67);
    for (char& c : noise) c = static_cast<char>(rng.bounded(256));

    const QString dir = folder() + "/bad/";
    QDir().mkpath(dir);
    struct Case {
        QString name;
        QByteArray bytes;  // the file as written, unless made by SQL below
        QString reason;    // how the second line of the message begins
    } cases[] = {
        {"cut1", cut(1), "文件不完整"},
        {"cut16", cut(16), "文件不完整"},
        {"cut200", cut(200), "文件不完整"},
        {"cut4095", cut(4095), "文件不完整"},
        {"cutPage", cut(pageSize), "文件不完整"},
        {"half", whole.left(whole.size() / 2), "文件不完整"},
        {"empty", QByteArray(), "不是帐套数据文件"},
        {"noise", noise, "不是帐套数据文件"},
        {"text", QByteArray("这不是备份文件\n"), "不是帐套数据文件"},
        {"flipped", flipped, "文件已损坏"},
        {"plain", {}, "不是本系统的帐套数据"},
        {"oneTable", {}, "缺少表"},
        {"older", {}, "帐套版本不符,请用\"数据升级\"导入"},
        {"noColumn", {}, "表\"Goods\"缺少列\"LastInPrice\""},
    };
    for (Case& c : cases) {
        const QString file = dir + c.name + ".QVB";
        if (c.name == "plain" || c.name == "oneTable") {
            Database other;
            other.open(file, true);
            if (c.name == "plain") other.execute("CREATE TABLE Something (a)");
            else other.execute("CREATE TABLE AcctInfo (VerNo TEXT)");
            if (c.name == "oneTable") other.execute("INSERT INTO AcctInfo VALUES ('ck201604')");
            other.exec("PRAGMA journal_mode=DELETE");
            other.close();
        } else if (c.name == "older") {
            alteredCopy(good, file, {"UPDATE AcctInfo SET VerNo = 'ck201001'"});
        } else if (c.name == "noColumn") {
            alteredCopy(good, file, {"ALTER TABLE Goods RENAME COLUMN LastInPrice TO LastPrice"});
        } else {
            writeFile(file, c.bytes);
        }
    }

    const QStringList before = dumpOf(db());
    for (const Case& c : cases) {
        source_ = dir + c.name + ".QVB";
        msgs().clear();
        msgs().answer(Messages::Button::Ok);
        AcctFileCommands::restore(nullptr);
        const QStringList lines = msgs().lastText().split('\n');
        ASSERT_EQ(lines.size(), 2) << c.name.toStdString() << ": " << msgs().lastText().toStdString();
        EXPECT_EQ(lines.at(0), "恢复不成功！") << c.name.toStdString();
        EXPECT_TRUE(lines.at(1).startsWith(c.reason)) << c.name.toStdString() << ": " << lines.at(1).toStdString();
        EXPECT_EQ(ended_, 0);
        ASSERT_TRUE(db().isOpen());
        EXPECT_EQ(dumpOf(db()), before) << c.name.toStdString();
        EXPECT_TRUE(strayFiles().isEmpty()) << c.name.toStdString() << ": " << strayFiles().join(' ').toStdString();
    }
    // The whole backup itself restores.
    source_ = good;
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::restore(nullptr);
    EXPECT_EQ(msgs().lastText(), "恢复成功,请重新进入系统！");
}

// A backup taken by an earlier release of this version lacks what opening
// the set would lay down: it is brought up to date on the checked copy and
// restores whole, with its data as it was.
TEST_F(AcctFileTest, ABackupOfAnEarlierReleaseIsBroughtUpToDateAndRestores) {
    setMarker("earlier");
    const QString good = makeBackup("current");
    const QString file = folder() + "/earlier.QVB";
    alteredCopy(good, file,
                {"DROP INDEX ux_GoodsStock", "DROP INDEX ix_DetailGsOutT_OldBillNo",
                 "DROP VIEW QueryFare", "CREATE VIEW QueryFare AS SELECT FareId, NoSuchColumn FROM DetailFare",
                 "DELETE FROM SystemModule WHERE ModuleCode = 'FrmStockfb'"});
    const QString objects = "SELECT type || ':' || name || ':' || IFNULL(sql, '') FROM sqlite_master ORDER BY 1";
    QStringList expected;
    for (const Row& r : db().rows(objects)) expected << r.first().toString();
    // A caption row laid down again comes after the others.
    const auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    const QStringList data = sorted(dumpOf(db()));

    source_ = file;
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::restore(nullptr);
    EXPECT_EQ(msgs().lastText(), "恢复成功,请重新进入系统！");
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
    Database restored;
    restored.open(dataFile());
    QStringList after;
    for (const Row& r : restored.rows(objects)) after << r.first().toString();
    EXPECT_EQ(after, expected);
    EXPECT_EQ(sorted(dumpOf(restored)), data);
}

TEST_F(AcctFileTest, CopiesLeftByAKilledRestoreOrRepairGoWhenTheSetIsOpened) {
    setMarker("mine");
    const QString backup = makeBackup("full");
    const QStringList before = dumpOf(db());
    const QString folder = session().AcctDataPath;
    const QStringList left = {".restore-ZevodAvuzod.mdb", ".restore-ZevodAvuzod.mdb-journal", "DBtmp.mdb",
                              "DBtmp.mdb-wal"};
    const auto leaveCopies = [&] {
        for (const QString& name : left) {
            QFile::remove(folder + "/" + name);
            ASSERT_TRUE(QFile::copy(backup, folder + "/" + name));
        }
    };
    DMData().close();
    leaveCopies();
    {
        // Another program's restore or repair is under way: it may be
        // writing the copy right now, so it stays.
        SetHolder other(dataFile(), SetHolder::Mark::Job);
        ASSERT_TRUE(other.ready());
        SetInUseMark opening;
        EXPECT_FALSE(opening.acquireForOpening(folder, std::chrono::milliseconds(0)));
        ASSERT_TRUE(opening.acquire(folder));
        EXPECT_FALSE(removeLeftoverCopies(folder));
        EXPECT_EQ(strayFiles().size(), left.size());
    }
    {
        // A program that merely has the set open writes no copy.
        SetHolder other(dataFile(), SetHolder::Mark::InUse);
        ASSERT_TRUE(other.ready());
        DMData().open(folder);
        EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
        DMData().close();
    }
    leaveCopies();
    DMData().open(folder);
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
    EXPECT_EQ(dumpOf(db()), before);
}

TEST_F(AcctFileTest, RestoreAndRepairAreRefusedWhileAnotherProgramHoldsTheSet) {
    setMarker("mine");
    source_ = makeBackup("any");
    SetHolder holder(dataFile());
    ASSERT_TRUE(holder.ready());
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::restore(nullptr);
    EXPECT_EQ(msgs().lastText(), "恢复不成功！\n帐套正被其他用户使用");
    EXPECT_EQ(ended_, 0);
    AcctFileCommands::repair(nullptr);
    EXPECT_EQ(msgs().lastText(), "数据整理出错！\n帐套正被其他用户使用");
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

// The navigator opens with every session and holds no data: a restore
// started from the menu or from the navigator's own button goes through
// with it open. A window whose user stays keeps the data and says why.
TEST_F(AcctFileTest, RestoreWithTheNavigatorOpenRestores) {
    TFrmMain* main = &openMain(true);
    ASSERT_TRUE(main->isSessionOpen());
    ASSERT_NE(main->navigator(), nullptr);

    setMarker("old");
    source_ = makeBackup("nav");
    setMarker("new");

    // A window that stays open refuses the restore with its reason.
    main->OpenMdiChild(QStringLiteral("TestKeepingWindow"));
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    main->menuAction("NRestore")->trigger();
    EXPECT_EQ(msgs().lastText(), "请先保存或关闭正在编辑的窗口,再恢复数据！");
    EXPECT_EQ(ended_, 0);
    EXPECT_EQ(marker(), "new");
    ASSERT_NE(keeping_, nullptr);
    keeping_->keep = false;

    // From the menu, with the navigator open.
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    main->menuAction("NRestore")->trigger();
    EXPECT_EQ(msgs().lastText(), "恢复成功,请重新进入系统！");
    EXPECT_EQ(ended_, 1);
    DMData().open(session().AcctDataPath);
    EXPECT_EQ(marker(), "old");

    // From the navigator's own 数据恢复 button.
    setMarker("newer");
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    ASSERT_NE(main->navigator(), nullptr);
    tWZGifButton* button = main->navigator()->button("NRestore");
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(msgs().lastText(), "恢复成功,请重新进入系统！");
    EXPECT_EQ(ended_, 2);
    DMData().open(session().AcctDataPath);
    EXPECT_EQ(marker(), "old");
}

// A restore refused because another workstation has the set open is
// refused before any window of its user's closes: the work on screen stays.
TEST_F(AcctFileTest, ARestoreRefusedByAnotherWorkstationsMarkLeavesTheWindowsOpen) {
    TFrmMain* main = &openMain(false);  // the window would close if asked
    ASSERT_TRUE(main->isSessionOpen());
    setMarker("mine");
    source_ = makeBackup("other");
    main->OpenMdiChild(QStringLiteral("TestKeepingWindow"));
    ASSERT_NE(keeping_, nullptr);
    QPointer<KeepingWindow<>> stays(keeping_);

    SetHolder clerk(dataFile(), SetHolder::Mark::InUse);
    ASSERT_TRUE(clerk.ready());
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    main->menuAction("NRestore")->trigger();
    EXPECT_TRUE(msgs().lastText().startsWith("恢复不成功！\n帐套正被其他用户使用(电脑 ")) << msgs().lastText().toStdString();
    EXPECT_EQ(ended_, 0);
    ASSERT_FALSE(stays.isNull());
    EXPECT_TRUE(stays->isVisible());
    EXPECT_NE(main->findMdiChild(QStringLiteral("TestKeepingWindow")), nullptr);
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(marker(), "mine");
}

// The child of SetHolder.
TEST(AcctFileHolder, HoldsTheSetUntilItsInputCloses) {
    const QString file = qEnvironmentVariable(SetHolder::kFileEnv);
    if (file.isEmpty()) GTEST_SKIP() << "runs only as the child of a test";
    SetInUseMark mark;
    if (qEnvironmentVariableIsSet(SetHolder::kMarkEnv))
        ASSERT_TRUE(mark.acquire(QFileInfo(file).absolutePath(), qEnvironmentVariable(SetHolder::kMarkEnv) == "job"
                                                                     ? SetInUseMark::Kind::Job
                                                                     : SetInUseMark::Kind::InUse));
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

// A stock row no ledger row moves keeps the cost price it was given: a
// goods new to a warehouse as the cost-price dialog writes it (no quantity,
// no amount), one emptied by deleting its only document, one from opening
// stock alone. Only a row the ledger emptied takes the last purchase price.
TEST_F(RepairTest, AStockRowWithoutLedgerRowsKeepsItsCostPrice) {
    goods("G1", 4.5);
    db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo, CostPrice, Quantity, CostSum) "
                 "VALUES ('G1', 'CK1', 7.25, 0, 0)");
    stock("G1", "CK2", 0, 3.125, 0);
    stock("G1", "CK3", 2, 6, 12);
    opening("G1", "CK3", 2, 12.5);
    stock("G1", "CK4", 0, 3.125, 0);
    move("G1", "CK4", 5, 50, 5, 50);

    repairGoodsStock(db(), 2);
    const struct {
        const char* s;
        double qty, sum, price;
    } cases[] = {{"CK1", 0, 0, 7.25}, {"CK2", 0, 0, 3.125}, {"CK3", 2, 12.5, 6.25}, {"CK4", 0, 0, 4.5}};
    for (const auto& c : cases) {
        const Row r = stockRow("G1", c.s);
        EXPECT_EQ(r.value("Quantity").toDouble(), c.qty) << c.s;
        EXPECT_NEAR(r.value("CostSum").toDouble(), c.sum, 1e-9) << c.s;
        EXPECT_DOUBLE_EQ(r.value("CostPrice").toDouble(), c.price) << c.s;
    }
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

// A price the posting rounded half up from the same figures stays; only a
// row whose figures the repair changes gets a newly worked price.
TEST_F(RepairTest, ARepairThatMovesNothingChangesNoPrice) {
    goods("G002", 100);
    stock("G002", "CK1", 10, 118.67, 1186.65);
    opening("G002", "CK1", 4, 474.66);
    move("G002", "CK1", 6, 711.99, 0, 0);
    // The same quotient on a row whose figures were wrong is worked anew.
    goods("G003", 100);
    stock("G003", "CK1", 9, 118.67, 1186.65);
    opening("G003", "CK1", 10, 1186.65);
    AcctFileCommands::repair(nullptr);
    EXPECT_EQ(msgs().lastText(), "数据修复成功！");
    EXPECT_DOUBLE_EQ(stockRow("G002", "CK1").value("CostPrice").toDouble(), 118.67);
    const Row moved = stockRow("G003", "CK1");
    EXPECT_EQ(moved.value("Quantity").toDouble(), 10);
    EXPECT_DOUBLE_EQ(moved.value("CostPrice").toDouble(), 118.66);
}

// A set written before quantities were kept by the quantity rule holds the
// residue of binary fractions wherever sums were stored: the repair puts
// every stored quantity through the rule and rebuilds the stock from the
// history as kept, so selling the 0.3 t on hand leaves exactly 0.
TEST_F(RepairTest, StoredQuantitiesHoldingBinaryResidueAreMended) {
    goods("G003", 2);
    opening("G003", "CK1", 5.2, 10.4);
    move("G003", "CK1", 0, 0, 4.9, 9.8);
    stock("G003", "CK1", 0.2999999999999998, 2, 0.6);
    // 37.48 less a transfer of 1.1, and a receipt line of 0.1 + 0.2.
    goods("G004", 2);
    opening("G004", "CK1", 36.379999999999995, 72.76);
    move("G004", "CK1", 0.1 + 0.2, 0.6, 0, 0);
    stock("G004", "CK1", 36.68, 2, 73.36);
    db().execute("UPDATE GoodsStock SET FirstQty = 36.379999999999995 WHERE GoodsId = 'G004'");
    db().execute("INSERT INTO DetailGsO (BillNo, GoodsId, StorageNo, Quantity, BackQty, QtyUnit) "
                 "VALUES ('XS1', 'G003', 'CK1', 4.9, :b, :u)",
                 {{"b", 0.1 + 0.2}, {"u", 4.9 / 7}});
    // The second unit's quantity of an assembly's part.
    db().execute("INSERT INTO DetailComb1 (BillNo, GoodsId, StorageNo, Quantity, QtyUnit) "
                 "VALUES ('ZC1', 'G004', 'CK1', 1.1, :u)",
                 {{"u", 0.1 + 0.2}});
    db().execute("INSERT INTO DetailOutOrder (BillNo, GoodsId, StorageNo, Quantity, BeQuantity) "
                 "VALUES ('XD1', 'G003', 'CK1', 0.3, :d)",
                 {{"d", 0.1 * 3}});
    db().execute("INSERT INTO DetailGsC (BillNo, GoodsId, StorageNo, Quantity, Quantity1, Quantity2) "
                 "VALUES ('PD1', 'G004', 'CK1', -0.30000000000001137, 0.2999999999999998, 0)");
    // The mean of five prices as an older program stored it, and one kept.
    db().execute("INSERT INTO SupplierPrice (GoodsId, Supplier, avrgprice) VALUES ('G003', 'S1', :a), ('G004', 'S1', 12.5)",
                 {{"a", 28.909000000000002}});

    repairGoodsStock(db(), 2);
    const struct {
        const char* sql;
        double value;
    } stored[] = {
        {"SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G003'", 0.3},
        {"SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G004'", 36.68},
        {"SELECT FirstQty FROM GoodsStock WHERE GoodsId = 'G004'", 36.38},
        {"SELECT Quantity FROM FirstStock WHERE GoodsId = 'G004'", 36.38},
        {"SELECT InQty FROM GsInOutDlt WHERE GoodsId = 'G004'", 0.3},
        {"SELECT BackQty FROM DetailGsO", 0.3},
        {"SELECT Quantity FROM DetailGsC", -0.3},
        {"SELECT Quantity1 FROM DetailGsC", 0.3},
        {"SELECT QtyUnit FROM DetailGsO", 0.7},
        {"SELECT QtyUnit FROM DetailComb1", 0.3},
        {"SELECT avrgprice FROM SupplierPrice WHERE GoodsId = 'G003'", 28.91},
        {"SELECT avrgprice FROM SupplierPrice WHERE GoodsId = 'G004'", 12.5},
    };
    for (const auto& s : stored) EXPECT_EQ(db().scalar(s.sql).toDouble(), s.value) << s.sql;
    EXPECT_EQ(db().scalar("SELECT BeQuantity FROM DetailOutOrder").toDouble(), 0.3);
    EXPECT_TRUE(checkStock(db()).isEmpty());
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

// A set whose stock rows repeat a goods and warehouse has lost the unique
// index that refuses them, and opening cannot make it again. The set still
// opens through the account-set choice and login, saying what is wrong and
// that "修复数据" mends it; the repair merges the rows and makes the index.
TEST_F(RepairTest, ASetWithRepeatedStockRowsOpensAndTheRepairMendsIt) {
    goods("G1", 2);
    goods("G2", 5);
    // G1/CK1 three times, G2/CK1 twice; G1/CK2 once.
    stock("G1", "CK1", 50);
    stock("g1", "CK1", 60);
    stock("G1", "ck1", 70);
    stock("G1", "CK2", 1);
    stock("G2", "ck1", 3);
    stock("G2", "CK1", 4);
    // G1/CK1: opening 4 at 40, in 6 at 66: 10 at 106, price 10.6.
    opening("G1", "CK1", 4, 40);
    move("G1", "CK1", 6, 66, 0, 0);
    // G1/CK2: 1 at 2; G2/CK1: 3 at 15, price 5.
    opening("G1", "CK2", 1, 2);
    opening("G2", "CK1", 3, 15);
    const QString path = session().AcctDataPath;
    DMData().close();
    msgs().clear();

    ReLogin::Hooks hooks;
    hooks.chooseAccountSet = [path] {
        session().AcctDataPath = path;
        return true;
    };
    hooks.login = [](Database& chosen) { return LoginCheck(chosen).login("admin", QString()); };
    ASSERT_TRUE(ReLogin::run(hooks));
    ASSERT_TRUE(db().isOpen());
    ASSERT_EQ(msgs().shown().size(), 1) << msgs().texts().join('\n').toStdString();
    const QString notice = msgs().lastText();
    EXPECT_EQ(msgs().shown().last().caption, "信息");
    EXPECT_TRUE(notice.contains("ux_GoodsStock")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("重复")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("\"修复数据\"")) << notice.toStdString();
    EXPECT_EQ(DMData().Unrefreshed.size(), 1);
    // Left as it was: the rows and no index; the rest of the set works.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsStock").toInt(), 6);
    EXPECT_FALSE(db().exists("SELECT 1 FROM sqlite_master WHERE name = 'ux_GoodsStock'"));
    EXPECT_TRUE(db().exists("SELECT 1 FROM SystemLog WHERE Type = '进入' AND ModuleCode = '系统'"));

    msgs().clear();
    AcctFileCommands::repair(nullptr);
    EXPECT_EQ(msgs().texts(), QStringList{"数据修复成功！"});
    EXPECT_TRUE(DMData().Unrefreshed.isEmpty());
    EXPECT_EQ(db().scalar("SELECT group_concat(GoodsId || '/' || StorageNo || ':' || Quantity || ':' || CostSum || ':' "
                          "|| CostPrice, ' ') FROM (SELECT * FROM GoodsStock ORDER BY GoodsId, StorageNo)")
                  .toString(),
              "G1/CK1:10.0:106.0:10.6 G1/CK2:1.0:2.0:2.0 G2/ck1:3.0:15.0:5.0");
    EXPECT_TRUE(db().exists("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'ux_GoodsStock'"));
    for (const StockMismatch& m : checkStock(db())) ADD_FAILURE() << m.describe().toStdString();
    EXPECT_THROW(db().execute("INSERT INTO GoodsStock (GoodsId, StorageNo) VALUES ('g1', 'ck2')"), DbError);

    // Opened again, the set is whole and nothing is said.
    DMData().close();
    DMData().open(path);
    EXPECT_TRUE(msgs().texts() == QStringList{"数据修复成功！"}) << msgs().texts().join('\n').toStdString();
    EXPECT_TRUE(DMData().Unrefreshed.isEmpty());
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
    // Whatever copy the last child left goes with the next opening.
    DMData().open(session().AcctDataPath);
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(' ').toStdString();
}
