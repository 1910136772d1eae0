// The data upgrade from an older account-set file.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "admin/backup_exit.h"
#include "admin/data_clearing.h"
#include "admin/data_upgrade.h"
#include "admin/data_upgrade_window.h"
#include "admin/parameters_window.h"
#include "admin_fixture.h"
#include "foundation/acct_upgrade.h"
#include "foundation/record_code.h"
#include "foundation/session.h"

using namespace qv;

namespace {

class DataUpgradeTest : public qvtest::AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        // A column the older file lacks.
        db().execute("ALTER TABLE Goods ADD COLUMN NewColumn TEXT DEFAULT 'new'");
        insert("Goods", {{"Id", "CG"}, {"Name", "现在"}});
        document("GoodsIn", "CJH", "2024-03-01");
        insert("TableStructure", {{"TableCode", "current"}});
    }

    // An account-set file of an earlier version: a column less in Goods
    // than the open set, a table the open set lacks, its own users.
    QString olderFile() {
        const QString file = QDir(folder()).filePath("old.mdb");
        QFile::remove(file);
        QFile::copy(QDir(qvtest::programDir()).filePath("ZevodAvuzod.mdb"), file);
        Database old;
        old.open(file);
        old.runScript(QStringLiteral(
            "CREATE TABLE OldOnly (A TEXT);\n"
            "INSERT INTO OldOnly VALUES ('a');\n"
            "INSERT INTO Goods (AutoId, Id, Name) VALUES (99, 'OG', '以前');\n"
            "INSERT INTO Client (Id, Name) VALUES ('OC', '老客户');\n"
            "INSERT INTO GoodsIn (BillNo, Dates) VALUES ('OJH', '2020-01-01');\n"
            "INSERT INTO SystemUser (UseCode, UseName, Duty) VALUES ('olduser', '老用户', '操作员');\n"
            "INSERT INTO TableStructure (TableCode) VALUES ('older');\n"
            "INSERT INTO SystemLog (LogId, UseCode, Type) VALUES (777, 'old', '进入');\n"
            "UPDATE AcctInfo SET CorpName = 'older corp';\n"));
        old.close();
        return file;
    }
    // Every row of every table of the open set, and its step count.
    QString everything() {
        QStringList out{db().scalar("PRAGMA main.user_version").toString()};
        for (const Row& t : db().rows("SELECT name FROM main.sqlite_master WHERE type = 'table' ORDER BY name")) {
            const QString table = t.value("name").toString();
            for (const Row& r : db().rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table))) {
                QStringList values;
                for (auto it = r.cbegin(); it != r.cend(); ++it) values << it.key() + '=' + it.value().toString();
                out << table + ": " + values.join(',');
            }
        }
        return out.join('\n');
    }
    QString list(const QString& sql) {
        QStringList out;
        for (const Row& r : db().rows(sql)) out << r.first().toString();
        return out.join(',');
    }
};

}  // namespace

TEST_F(DataUpgradeTest, EachModeReplacesItsTables) {
    struct Case {
        DataUpgrade::Mode mode;
        QString goods, goodsIn, users, layouts, corp, log;
    } cases[] = {
        {DataUpgrade::Mode::MasterData, "OG", "CJH", "admin", "current", "", ""},
        {DataUpgrade::Mode::AllData, "OG", "OJH", "admin", "current", "", "old"},
        {DataUpgrade::Mode::Everything, "OG", "OJH", "admin,olduser", "older", "older corp", "old"},
    };
    for (const Case& c : cases) {
        SetUp();
        const QString file = olderFile();
        ASSERT_TRUE(DataUpgrade(db()).accepts(file));
        ASSERT_TRUE(DataUpgrade(db()).run(file, c.mode));
        EXPECT_EQ(list("SELECT Id FROM Goods"), c.goods);
        EXPECT_EQ(list("SELECT BillNo FROM GoodsIn"), c.goodsIn);
        EXPECT_EQ(list("SELECT UseCode FROM SystemUser ORDER BY UseCode"), c.users);
        EXPECT_TRUE(list("SELECT TableCode FROM TableStructure").contains(c.layouts));
        EXPECT_EQ(list("SELECT IFNULL(CorpName, '') FROM AcctInfo"), c.corp);
        EXPECT_EQ(list("SELECT UseCode FROM SystemLog WHERE UseCode = 'old'"), c.log);
        // The goods keep their code, get a number of this file, and the
        // column the older file lacks takes its default.
        EXPECT_NE(number("SELECT AutoId FROM Goods WHERE Id = 'OG'"), 99);
        EXPECT_EQ(list("SELECT NewColumn FROM Goods"), "new");
        EXPECT_FALSE(db().hasTable("OldOnly"));
        if (c.mode == DataUpgrade::Mode::AllData)
            EXPECT_NE(number("SELECT LogId FROM SystemLog WHERE UseCode = 'old'"), 777);
    }
}

// The upgrade reads files of this release and earlier ones. A later
// release's file (a later version tag, a higher step count, columns this
// program has no place for) is refused naming its version, when it is
// picked and again when the copy would start, and the set stays as it was.
TEST_F(DataUpgradeTest, ALaterReleasesFileIsRefusedAndTheSetStaysAsItWas) {
    struct Case {
        const char* what;
        QString script;
        QString text;  // empty: accepted
    } cases[] = {
        {"a later version tag", "UPDATE AcctInfo SET VerNo = 'ck201712'",
         "所选文件是较新版本程序的帐套数据(版本: ck201712, 数据级别: 1),不能升级!"},
        {"a higher step count", "PRAGMA user_version = 2",
         "所选文件是较新版本程序的帐套数据(版本: ck201604, 数据级别: 2),不能升级!"},
        {"a column this program lacks", "ALTER TABLE Goods ADD COLUMN Later TEXT; UPDATE Goods SET Later = 'x'",
         "所选文件是较新版本程序的帐套数据(版本: ck201604, 数据级别: 1),不能升级!\n本程序没有的列: Goods.Later"},
        {"columns of several tables", "ALTER TABLE Goods ADD COLUMN Later TEXT; ALTER TABLE Client ADD COLUMN L2 TEXT",
         "所选文件是较新版本程序的帐套数据(版本: ck201604, 数据级别: 1),不能升级!\n本程序没有的列: Goods.Later, Client.L2"},
        // Earlier files are what the upgrade is for.
        {"an earlier version tag", "UPDATE AcctInfo SET VerNo = 'ck201312'; PRAGMA user_version = 0", ""},
        {"a tag of another form", "UPDATE AcctInfo SET VerNo = '6.2'", ""},
        {"no tag", "UPDATE AcctInfo SET VerNo = NULL", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const QString file = olderFile();
        {
            Database old;
            old.open(file);
            for (const QString& statement : c.script.split(';')) old.exec(statement);
        }
        msgs().clear();
        EXPECT_EQ(DataUpgrade(db()).accepts(file), c.text.isEmpty());
        if (c.text.isEmpty()) {
            EXPECT_TRUE(DataUpgrade(db()).run(file, DataUpgrade::Mode::AllData));
            EXPECT_EQ(list("SELECT Id FROM Goods"), "OG");
            continue;
        }
        EXPECT_EQ(msgs().texts(), QStringList{c.text});
        // Asked again when the copy would start, in whichever mode.
        const QString before = everything();
        for (const DataUpgrade::Mode mode :
             {DataUpgrade::Mode::MasterData, DataUpgrade::Mode::AllData, DataUpgrade::Mode::Everything}) {
            msgs().clear();
            EXPECT_FALSE(DataUpgrade(db()).run(file, mode));
            EXPECT_EQ(msgs().texts(), QStringList{c.text});
        }
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(DataUpgradeTest, AClashMidwayChangesNothing) {
    const QString file = olderFile();
    {
        Database old;
        old.open(file);
        old.execute("DROP INDEX ux_Supplier_Id");
        old.execute("INSERT INTO Supplier (Id, Name) VALUES ('S', 'a')");
        old.execute("INSERT INTO Supplier (Id, Name) VALUES ('S', 'b')");
    }
    EXPECT_FALSE(DataUpgrade(db()).run(file, DataUpgrade::Mode::AllData));
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown().first().icon, Messages::Icon::Error);
    EXPECT_TRUE(msgs().lastText().contains("UNIQUE"));
    EXPECT_EQ(list("SELECT Id FROM Goods"), "CG");  // copied before the clash, rolled back
    EXPECT_EQ(list("SELECT BillNo FROM GoodsIn"), "CJH");
    EXPECT_EQ(count("Supplier"), 0);
}

TEST_F(DataUpgradeTest, OnlyAnotherAccountSetFileIsAccepted) {
    const QString text = QDir(folder()).filePath("notes.txt");
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    const QString empty = QDir(folder()).filePath("empty.db");
    { Database e; e.open(empty, true); e.execute("CREATE TABLE T (A)"); }
    struct Case {
        QString file, text;
    } cases[] = {
        {text, "所选文件不是帐套数据库,不能升级!"},
        {empty, "所选文件不是帐套数据库,不能升级!"},
        {QDir(folder()).filePath("missing.mdb"), "所选文件不是帐套数据库,不能升级!"},
        {db().fileName(), "不能从当前帐套自己升级数据!"},
    };
    for (const Case& c : cases) {
        msgs().clear();
        EXPECT_FALSE(DataUpgrade(db()).accepts(c.file));
        EXPECT_EQ(msgs().texts(), QStringList{c.text});
    }
}

TEST_F(DataUpgradeTest, TheWindowEndsTheProgramOnlyAfterAnUpgrade) {
    const QString file = olderFile();
    TFrmUpData win(db());
    int ended = 0;
    win.endProgram = [&] { ++ended; };
    win.chooseFile = [&] { return file; };
    win.show();
    EXPECT_EQ(win.windowTitle(), "升级数据");
    EXPECT_TRUE(win.Rb1->isChecked());

    // Cancel at the question; then no file chosen yet.
    msgs().answer(Messages::Button::Cancel);
    QTest::mouseClick(win.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(msgs().texts(), QStringList{"是否要升级。"});
    msgs().clear();
    QTest::mouseClick(win.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(msgs().texts(), (QStringList{"是否要升级。", "请设置右边的原账套数据库"}));
    EXPECT_EQ(ended, 0);

    // A failing copy keeps the program running.
    QTest::mouseClick(win.SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(win.EdtPath->text(), file);
    {
        Database old;
        old.open(file);
        old.execute("DROP INDEX ux_Supplier_Id");
        old.execute("INSERT INTO Supplier (Id, Name) VALUES ('S', 'a')");
        old.execute("INSERT INTO Supplier (Id, Name) VALUES ('S', 'b')");
    }
    msgs().clear();
    QTest::mouseClick(win.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(msgs().shown().last().icon, Messages::Icon::Error);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(list("SELECT Id FROM Goods"), "CG");
    {
        Database old;
        old.open(file);
        old.execute("DELETE FROM Supplier");
    }

    msgs().clear();
    QTest::mouseClick(win.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(msgs().texts(), (QStringList{"是否要升级。", "升级成功,请重新进入系统！"}));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(list("SELECT Id FROM Goods"), "OG");
}

// A later release's file refused at the pick leaves the path field empty,
// so the field never shows a file the upgrade would not read; in the
// upgrade window and on the parameters window's page alike.
TEST_F(DataUpgradeTest, AFileRefusedAtThePickLeavesThePathFieldEmpty) {
    const QString older = olderFile();
    const QString later = QDir(folder()).filePath("later.mdb");
    QFile::copy(older, later);
    {
        Database l;
        l.open(later);
        l.execute("UPDATE AcctInfo SET VerNo = 'ck201712'");
    }
    const QString refusal = "所选文件是较新版本程序的帐套数据(版本: ck201712, 数据级别: 1),不能升级!";
    TFrmUpData upgrade(db());
    upgrade.endProgram = [] {};
    TFrmParameter parameters(db());
    struct Case {
        const char* window;
        std::function<QString()>& chooseFile;
        QLineEdit* path;
        QAbstractButton* pick;
        QAbstractButton* run;
    } cases[] = {
        {"upgrade window", upgrade.chooseFile, upgrade.EdtPath, upgrade.SpeedButton2, upgrade.BitBtn1},
        {"parameters page", parameters.chooseFile, parameters.EdtPath, parameters.SpeedButton2, parameters.BitBtn1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QString picked = older;
        c.chooseFile = [&] { return picked; };
        c.pick->click();
        EXPECT_EQ(c.path->text(), older);
        picked = later;
        msgs().clear();
        c.pick->click();
        EXPECT_EQ(msgs().texts(), QStringList{refusal});
        EXPECT_EQ(c.path->text(), "");
        // Nothing chosen, as the field says.
        msgs().clear();
        c.run->click();
        EXPECT_EQ(msgs().texts(), (QStringList{"是否要升级。", "请设置右边的原账套数据库"}));
        EXPECT_EQ(list("SELECT Id FROM Goods"), "CG");
    }
}

TEST_F(DataUpgradeTest, ABackupMadeAtExitUpgradesCleanly) {
    seedQuarter();
    const QString backup = QDir(folder()).filePath("Bck00120240320.QVB");
    ASSERT_TRUE(BackupAtExit::copyTo(session().AcctDataPath, backup));
    const int lines = count("DetailGsO");
    ASSERT_TRUE(DataClearing(db()).clearBusinessData());
    ASSERT_EQ(count("DetailGsO"), 0);
    ASSERT_TRUE(DataUpgrade(db()).accepts(backup));
    ASSERT_TRUE(DataUpgrade(db()).run(backup, DataUpgrade::Mode::AllData));
    EXPECT_EQ(count("DetailGsO"), lines);
    EXPECT_EQ(count("GoodsStock"), 3);
    EXPECT_TRUE(stockHolds());
}

TEST_F(DataUpgradeTest, RightsTakenFromAnOlderFileGetTheCurrentModuleNamesAndKeepTheirRights) {
    const QString file = olderFile();
    {
        Database old;
        old.open(file);
        old.execute("UPDATE UserModule SET ModuleName = '短信帐号充值', RAdd = 'ㄨ' WHERE ModuleId = 'FrmSmsAddData'");
    }
    ASSERT_TRUE(DataUpgrade(db()).run(file, DataUpgrade::Mode::Everything));
    EXPECT_EQ(list("SELECT ModuleName || '/' || RAdd FROM UserModule WHERE ModuleId = 'FrmSmsAddData'"), "短信充值/ㄨ");
}

// Marks on the bills of an older file were written by its own rules (a
// return replacing the figures of the line it named): taken in, they are
// the totals of the returns taken in with them, though the open set itself
// needs no step of its own any more.
TEST_F(DataUpgradeTest, ReturnMarksTakenFromAnOlderFileAreTheTotalsOfItsReturns) {
    const QString file = olderFile();
    {
        Database old;
        old.open(file);
        old.runScript(QStringLiteral(
            "INSERT INTO DetailGsO (BillNo, ItemIndex, GoodsId, Quantity, Sums, BackQty, BackSum, BCostSum) VALUES "
            "('OXS', 1, 'OG', 5, 25, 1, 3, 0.8);\n"
            "INSERT INTO DetailGsOutT (BillNo, ItemIndex, GoodsId, Quantity, Sums, CostSum, OldBillNo) VALUES "
            "('OXT1', 1, 'OG', 1, 2, 0.8, 'OXS'), ('OXT2', 1, 'OG', 1, 3, 0.8, 'OXS');\n"));
    }
    ASSERT_TRUE(DataUpgrade(db()).run(file, DataUpgrade::Mode::Everything));
    EXPECT_EQ(list("SELECT BackQty || '/' || BackSum || '/' || BCostSum FROM DetailGsO WHERE BillNo = 'OXS'"),
              "2.0/5.0/1.6");
}

// Codes an earlier release stored as typed, with blanks or in full width,
// come across as they are (documents name them), are listed to the user
// after the upgrade, and are found by their folded form.
TEST_F(DataUpgradeTest, CodesWithBlanksOrFullWidthFormsAreKeptListedAndFound) {
    const QString file = olderFile();
    {
        Database old;
        old.open(file);
        old.execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES ('Ｗ０３', '全角货')"));
        old.execute(QStringLiteral("INSERT INTO Client (Id, Name, IsClient) VALUES ('K01 ', '尾空格', 1)"));
        old.execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('　CK1', '一号库')"));
        old.execute(QStringLiteral("INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, StorageNo) "
                                   "VALUES ('OJH', 1, 'Ｗ０３', '　CK1')"));
    }
    TFrmUpData win(db());
    win.endProgram = [] {};
    win.chooseFile = [&] { return file; };
    win.show();
    win.Rb2->setChecked(true);
    QTest::mouseClick(win.SpeedButton2, Qt::LeftButton);
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    QTest::mouseClick(win.BitBtn1, Qt::LeftButton);
    const QStringList texts = msgs().texts();
    ASSERT_EQ(texts.size(), 3) << texts.join('\n').toStdString();
    EXPECT_EQ(texts.last(), "升级成功,请重新进入系统！");
    for (const char* listed : {"商品编码\"Ｗ０３\"", "往来单位编码\"K01 \"", "仓库编码\"　CK1\""})
        EXPECT_TRUE(texts.at(1).contains(QString::fromUtf8(listed))) << listed;

    // Kept as they were, with the document that names them; found folded.
    EXPECT_EQ(list("SELECT Id FROM Goods ORDER BY Id"), "OG,Ｗ０３");
    EXPECT_EQ(list("SELECT GoodsId || '/' || StorageNo FROM DetailGsIn WHERE BillNo = 'OJH'"), "Ｗ０３/　CK1");
    EXPECT_EQ(storedCodeOf(db(), "Goods", "W03"), "Ｗ０３");
    EXPECT_EQ(storedCodeOf(db(), "Client", "k01"), "K01 ");
    EXPECT_EQ(storedCodeOf(db(), "Storage", "ＣＫ１"), "　CK1");
    // Opening the set again refreshes nothing of them.
    EXPECT_TRUE(upgradeAccountSet(db()).isEmpty());
    EXPECT_EQ(list("SELECT Id FROM Storage WHERE Id <> foldCode(Id)"), "　CK1");
}
