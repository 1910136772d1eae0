// Account sets: the version rule, creating a set from the template,
// deleting one, and the choice dialog.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <optional>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

#include "shell/acct_set.h"
#include "shell/acct_set_choice_dialog.h"
#include "shell/acct_set_new_dialog.h"
#include "shell/acct_set_verify_dialog.h"
#include "foundation/data_modules.h"
#include "foundation/password_hash.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "foundation/set_in_use.h"
#include "shell/startup.h"
#include "support/fixture.h"
#include "support/folder_drop.h"
#include "support/key_strokes.h"
#include "support/pointer_devices.h"

using namespace qv;

namespace {

// A program folder of its own: configuration file, empty catalogue and the
// build's template.
class AcctSetTest : public ::testing::Test {
protected:
    // Each test works on a copy of the template, so nothing it does can reach the build's own
    // file. A fatal failure here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The trailing slash is needed because file names are joined to root_ by plain
        // concatenation.
        root_ = dir_.path() + QLatin1Char('/');
        template_ = root_ + QStringLiteral("ZevodAvuzod.mdb");
        ASSERT_TRUE(QFile::copy(QDir(qvtest::programDir()).filePath(QStringLiteral("ZevodAvuzod.mdb")), template_));
        createCatalogueDatabase(root_ + QStringLiteral("AcctSet.mdb"));
        catalogue_.open(root_ + QStringLiteral("AcctSet.mdb"));
        {
            // The block ends the QSettings object, whose destructor writes the file, before a
            // dialog reads it.
            QSettings ini(root_ + QStringLiteral("ConSQL.ini"), QSettings::IniFormat);
            ini.setValue(QStringLiteral("Server/Path"), root_);
        }
        // Reset comes first; done after the next line it would wipe the program folder again.
        resetSession();
        session().AppPath = root_;
        recorder_ = std::make_shared<MessageRecorder>();
        setMessages(recorder_);
    }
    // The databases are closed here, ahead of the destructor of dir_ that deletes the folder they
    // lie in.
    void TearDown() override {
        catalogue_.close();
        DMData().close();
        setMessages(nullptr);
        resetSession();
    }

    // Creates a set from fixed details. The blanks around the company and the full-width telephone
    // digits are deliberate: they must be stored as 甲公司 and 010-1. Code and name are passed on
    // untouched, so a test can try malformed ones.
    AccountSets::Outcome create(const QString& code, const QString& name = QStringLiteral("测试")) {
        AccountSets sets(catalogue_);
        // The telephone as a Chinese input method types it.
        return sets.create({code, name, QStringLiteral(" 甲公司 "), QStringLiteral("０１０－１"), QStringLiteral("北京"),
                            QDate(2024, 3, 20)},
                           template_, root_);
    }
    int catalogueRows() { return catalogue_.scalar(QStringLiteral("SELECT count(*) FROM AcctSet")).toInt(); }
    // Hidden entries are included, so that leftovers of a half-made or half-deleted set cannot go
    // unseen. A Data folder that does not exist gives an empty list.
    QStringList dataEntries() {
        return QDir(root_ + QStringLiteral("Data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    // Replaces the set's users by a super user and an operator with the same password. When the
    // operator is refused with that password, the reason can then be the duty alone.
    void setUser(const QString& code, const QString& password, const QString& duty) {
        Database set;
        set.open(AccountSets::dataFolder(root_, code) + QStringLiteral("/ZevodAvuzod.mdb"));
        set.execute(QStringLiteral("DELETE FROM SystemUser"));
        set.execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Passwords, Duty) VALUES "
                                   "('boss', '老板', :p, '超级用户'), ('clerk', '职员', :p, '操作员')"),
                    {{QStringLiteral("p"), hashPassword(password)}});
    }
    MessageRecorder& msgs() { return *recorder_; }

    // Declared first and therefore destroyed last, after the catalogue that has a file open in
    // this folder.
    QTemporaryDir dir_;
    QString root_;
    QString template_;
    Database catalogue_;
    std::shared_ptr<MessageRecorder> recorder_;
};

}  // namespace

TEST_F(AcctSetTest, CreatingASetWritesRowFolderFileAndParameters) {
    // Code and name are given with blanks around them; the checks below expect them trimmed in the
    // catalogue, in the folder's name and in the set itself.
    EXPECT_EQ(create(QStringLiteral(" 001 "), QStringLiteral(" 一号帐套 ")), AccountSets::Outcome::Created);
    // The whole list is compared, so a second message would fail as well.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("创建成功!")});

    const Row row = catalogue_.row(QStringLiteral("SELECT * FROM AcctSet"));
    EXPECT_EQ(row.value(QStringLiteral("AcctCode")).toString(), QStringLiteral("001"));
    EXPECT_EQ(row.value(QStringLiteral("Acctname")).toString(), QStringLiteral("一号帐套"));
    EXPECT_EQ(row.value(QStringLiteral("Dates")).toString(), QStringLiteral("2024-03-20"));
    EXPECT_EQ(row.value(QStringLiteral("IsShow")).toInt(), 0);
    EXPECT_EQ(row.value(QStringLiteral("IsUse")).toInt(), 0);
    // The same mark that isCurrentVersion() accepts. With another one, a set just created could
    // not be chosen.
    EXPECT_EQ(row.value(QStringLiteral("VerNo")).toString(), QStringLiteral("ck201604"));

    // The mark that kept the folder in use while it was being made is gone.
    EXPECT_EQ(QDir(root_ + QStringLiteral("Data/001")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ZevodAvuzod.mdb")});

    Database set;
    set.open(root_ + QStringLiteral("Data/001/ZevodAvuzod.mdb"));
    // Counted separately, because reading one row below would not reveal a second.
    EXPECT_EQ(set.scalar(QStringLiteral("SELECT count(*) FROM AcctInfo")).toInt(), 1);
    const Row info = set.row(QStringLiteral("SELECT * FROM AcctInfo"));
    // Mixes what was typed, such as the company, which also becomes the report title, with the
    // defaults a new set starts with. The telephone typed as ０１０－１ is expected in plain digits.
    const QVariantMap expected{
        {QStringLiteral("Acctname"), QStringLiteral("一号帐套")}, {QStringLiteral("CorpName"), QStringLiteral("甲公司")},
        {QStringLiteral("Tel"), QStringLiteral("010-1")},        {QStringLiteral("Addr"), QStringLiteral("北京")},
        {QStringLiteral("QuantDeci"), 2},                        {QStringLiteral("PriceDeci"), 2},
        {QStringLiteral("SumDeci"), 2},                          {QStringLiteral("IfExcess"), 1},
        {QStringLiteral("IfBackup"), 1},                         {QStringLiteral("IfAlert"), 1},
        {QStringLiteral("IfTaxPrice"), 0},                       {QStringLiteral("ReportTitle"), QStringLiteral("甲公司")},
        {QStringLiteral("BillLen"), 80},                         {QStringLiteral("IsStart"), 1},
        {QStringLiteral("StartDate"), QStringLiteral("2024-03-20")}, {QStringLiteral("VerNo"), QStringLiteral("ck201604")},
    };
    // Both sides are compared as text, so a number matches whether the column hands back 2 or "2".
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(info.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // The rest of the template came along.
    EXPECT_TRUE(set.hasTable(QStringLiteral("SystemUser")));
}

TEST_F(AcctSetTest, RefusedCodesLeaveNothingBehind) {
    ASSERT_EQ(create(QStringLiteral("abc")), AccountSets::Outcome::Created);
    // A null message stands for the refusal that begins with 帐套编码不能含有, checked by its start.
    // Refused means the code was turned down as such; Failed means the creation was tried or could
    // not go ahead, as with an empty code.
    struct Case {
        QString code;
        AccountSets::Outcome outcome;
        const char* message;
    } cases[] = {
        {QStringLiteral("ABC"), AccountSets::Outcome::Refused, "冲突,请重新输入帐套编码!"},  // case ignored
        {QStringLiteral(" abc"), AccountSets::Outcome::Failed, "创建不成功!"},   // passes the typed test, folder exists
        {QString(), AccountSets::Outcome::Failed, "创建不成功!"},
        {QStringLiteral("   "), AccountSets::Outcome::Failed, "创建不成功!"},
        {QStringLiteral("../evil"), AccountSets::Outcome::Refused, nullptr},
        {QStringLiteral(".."), AccountSets::Outcome::Refused, nullptr},
        {QStringLiteral("."), AccountSets::Outcome::Refused, nullptr},
        {QStringLiteral("a/b"), AccountSets::Outcome::Refused, nullptr},
        {QStringLiteral("a\\b"), AccountSets::Outcome::Refused, nullptr},
        {QStringLiteral("/tmp/x"), AccountSets::Outcome::Refused, nullptr},
        {QStringLiteral("a\u0007b"), AccountSets::Outcome::Refused, nullptr},
        {QStringLiteral("x..y"), AccountSets::Outcome::Refused, nullptr},
    };
    for (const auto& c : cases) {
        // Cleared each round, so that the count of one below concerns this attempt alone.
        msgs().clear();
        EXPECT_EQ(create(c.code), c.outcome) << c.code.toStdString();
        ASSERT_EQ(msgs().shown().size(), 1) << c.code.toStdString();
        if (c.message) EXPECT_EQ(msgs().lastText(), QString::fromUtf8(c.message)) << c.code.toStdString();
        else EXPECT_TRUE(msgs().lastText().startsWith(QStringLiteral("帐套编码不能含有"))) << c.code.toStdString();
        // The set abc must survive each refusal. This matters most for " abc", which fails on the
        // existing folder: cleaning up after that failure must not take the folder along.
        EXPECT_EQ(catalogueRows(), 1);
        EXPECT_EQ(dataEntries(), QStringList{QStringLiteral("abc")});
    }
    // From Data, "../evil" would lead to this path in the program folder.
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("evil")));
}

// Makes creation fail at two different points and expects the same end state from both: no row, no
// folder and one code free for another try.
TEST_F(AcctSetTest, CreationIsAllOrNothing) {
    // The template is missing: no row, no folder.
    {
        AccountSets sets(catalogue_);
        EXPECT_EQ(sets.create({QStringLiteral("002"), QStringLiteral("二")}, root_ + QStringLiteral("none.mdb"), root_),
                  AccountSets::Outcome::Failed);
    }
    EXPECT_EQ(msgs().lastText(), QStringLiteral("创建不成功!"));
    EXPECT_EQ(catalogueRows(), 0);
    EXPECT_TRUE(dataEntries().isEmpty());

    // The parameter row cannot be written (a template without AcctInfo):
    // the catalogue row already inserted goes again, and so does the folder.
    const QString broken = root_ + QStringLiteral("broken.mdb");
    {
        Database b;
        b.open(broken, true);
        b.execute(QStringLiteral("CREATE TABLE SystemUser (UseCode TEXT)"));
        // In this mode the table is in the main file itself, with no write-ahead file beside it.
        // That is needed because a template is passed as the path of a single file.
        b.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    }
    {
        AccountSets sets(catalogue_);
        EXPECT_EQ(sets.create({QStringLiteral("003"), QStringLiteral("三")}, broken, root_), AccountSets::Outcome::Failed);
    }
    EXPECT_EQ(msgs().lastText(), QStringLiteral("创建不成功!"));
    EXPECT_EQ(catalogueRows(), 0);
    EXPECT_TRUE(dataEntries().isEmpty());
    // The failed creation must also close its transaction. Left open, it would swallow the next
    // creation, whose row would not be committed.
    EXPECT_EQ(catalogue_.transactionDepth(), 0);

    // And the same code works once the template is sound.
    EXPECT_EQ(create(QStringLiteral("003")), AccountSets::Outcome::Created);
}

TEST_F(AcctSetTest, VersionRuleAndChoice) {
    EXPECT_TRUE(AccountSets::isCurrentVersion(QStringLiteral("ck201604")));
    // The comparison is exact: empty, other case, a trailing blank or an older mark are each
    // refused.
    for (const char* other : {"", "CK201604", "ck201604 ", "ck201503"})
        EXPECT_FALSE(AccountSets::isCurrentVersion(QString::fromLatin1(other))) << other;

    EXPECT_FALSE(AccountSets::choose(std::nullopt, root_));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请选择一个帐套!"));
    EXPECT_EQ(msgs().shown().last().caption, QString::fromUtf8(kAppTitle));

    // The same row is used for the refusal and the acceptance with nothing but VerNo changed, so
    // the version is what decides.
    AcctSetRow old{QStringLiteral("009"), QStringLiteral("旧帐"), {}, false, false, QStringLiteral("ck201503")};
    EXPECT_FALSE(AccountSets::choose(old, root_));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("非本软件版本帐套,请重新选择一个帐套!"));
    // A refused choice must leave the session as it was.
    EXPECT_TRUE(session().CurrentAcctCode.isEmpty());

    old.VerNo = QStringLiteral("ck201604");
    // No folder was made for 009, so choosing relies on the row alone and does not look at the
    // disk.
    EXPECT_TRUE(AccountSets::choose(old, root_));
    EXPECT_EQ(session().CurrentAcctCode, QStringLiteral("009"));
    EXPECT_EQ(session().CurrentAcctName, QStringLiteral("旧帐"));
    // Cleaned on both sides, so a trailing slash makes no difference.
    EXPECT_EQ(QDir::cleanPath(session().AcctDataPath), QDir::cleanPath(root_ + QStringLiteral("Data/009")));
}

// Calls remove() directly, which asks for no password; the question and the verification belong to
// the dialog. Each refusal is checked for leaving both sets in place, and the cause is taken away
// before the next one is tried.
TEST_F(AcctSetTest, DeletingASet) {
    ASSERT_EQ(create(QStringLiteral("001")), AccountSets::Outcome::Created);
    ASSERT_EQ(create(QStringLiteral("002")), AccountSets::Outcome::Created);
    setUser(QStringLiteral("001"), QStringLiteral("pw"), QString());
    msgs().clear();
    AccountSets sets(catalogue_);

    // A stray file in the folder is not ours to delete: nothing changes.
    QFile stray(root_ + QStringLiteral("Data/001/notes.txt"));
    // Opening for writing is enough to create the file; its content does not matter.
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    EXPECT_FALSE(sets.remove(QStringLiteral("001"), root_));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("删除出错！"));
    EXPECT_EQ(catalogueRows(), 2);
    // The database must still be there: the check for foreign files has to come before the first
    // deletion, not in the middle of it.
    EXPECT_TRUE(QFile::exists(root_ + QStringLiteral("Data/001/ZevodAvuzod.mdb")));
    // Removed so that the next refusal cannot be put down to this file.
    QFile::remove(stray.fileName());

    // The set this program has open stays.
    session().AcctDataPath = AccountSets::dataFolder(root_, QStringLiteral("001"));
    DMData().open(session().AcctDataPath);
    EXPECT_FALSE(sets.remove(QStringLiteral("001"), root_));
    EXPECT_EQ(catalogueRows(), 2);
    // Closed again, or the deletion at the end would be refused for the same reason.
    DMData().close();

    // A code that would leave Data/ is refused.
    EXPECT_FALSE(sets.remove(QStringLiteral(".."), root_));
    // Seen from Data, ".." is the program folder itself, and the catalogue in it would have gone
    // too.
    EXPECT_TRUE(QFileInfo::exists(root_ + QStringLiteral("AcctSet.mdb")));

    EXPECT_TRUE(sets.remove(QStringLiteral("001"), root_));
    EXPECT_EQ(catalogueRows(), 1);
    EXPECT_EQ(dataEntries(), QStringList{QStringLiteral("002")});

}

// A listed set whose file, or whole folder, is gone can still be deleted
// from the choice dialog: nobody is asked to prove himself against a set
// that is not there, and its row and what is left of its folder go.
TEST_F(AcctSetTest, AListedSetWhoseFileIsGoneIsDeleted) {
    // The second round creates 001 again, which works only if the first one left neither row nor
    // folder.
    for (const bool folderGone : {false, true}) {
        SCOPED_TRACE(folderGone ? "its folder gone" : "its file gone, SQLite's files and a mark left");
        ASSERT_EQ(create(QStringLiteral("001")), AccountSets::Outcome::Created);
        const QString folder = AccountSets::dataFolder(root_, QStringLiteral("001"));
        if (folderGone) {
            ASSERT_TRUE(QDir(folder).removeRecursively());
        } else {
            ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/ZevodAvuzod.mdb")));
            // Unlike the stray notes.txt of the test above, a SQLite journal and a mark of use
            // belong to the set, so they must not stop the deletion.
            for (const char* left : {"ZevodAvuzod.mdb-journal", "host-1.inuse"}) {
                QFile f(folder + QLatin1Char('/') + QLatin1String(left));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
        }
        EXPECT_TRUE(AccountSets::fileIsGone(folder));
        TFrmSetAccount dlg;
        // The dialog calls this in place of showing the verification, so a call is enough to fail
        // the test.
        dlg.runVerify = [](TFrmAcctLogin&) { ADD_FAILURE() << "a set without a file asks for no verification"; };
        dlg.show();
        ASSERT_EQ(dlg.DBGrid1->rowCount(), 1);
        dlg.DBGrid1->setCurrentCell(0, 0);
        msgs().clear();
        msgs().answer(Messages::Button::Ok);
        dlg.BtDelete->click();
        // One text in the list: the question was put, and no error or verification followed.
        EXPECT_EQ(msgs().texts(), QStringList{AccountSets::deleteQuestionText()});
        EXPECT_EQ(dlg.DBGrid1->rowCount(), 0);
        EXPECT_EQ(catalogueRows(), 0);
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
}

namespace {
// The test that starts the second process sets this variable. In an ordinary run it is absent and
// the child test skips itself.
const char* const kCutDeletionEnv = "QV_TEST_CUT_DELETION";
}  // namespace

// The program of the test below: deletes a set and is killed at one step of
// the deletion ("<root>|<code>|<step>").
TEST(AcctSetChild, DeletesTheSetUntilKilled) {
    // An absent variable splits into one empty part, so the count of three also tells an ordinary
    // run from a child run. None of the parts may contain the separator.
    const QStringList args = qEnvironmentVariable(kCutDeletionEnv).split(QLatin1Char('|'));
    if (args.size() != 3) GTEST_SKIP() << "runs only as the program of the deletion test";
    // This is a plain TEST without the fixture, so it needs a recorder of its own; nothing else
    // takes the messages here.
    setMessages(std::make_shared<MessageRecorder>());
    Database catalogue;
    catalogue.open(QDir(args[0]).filePath(QStringLiteral("AcctSet.mdb")));
    const int at = args[2].toInt();
    // The hook is called as the deletion reaches each step. SIGKILL cannot be caught, so no
    // destructor or rollback runs and the disk stays as it was at that moment.
    AccountSets::deletionStepHook() = [at](AccountSets::DeletionStep step) {
        if (int(step) == at) std::raise(SIGKILL);
    };
    AccountSets(catalogue).remove(args[1], args[0]);
    // Reached if the chosen step never came. The process then ends normally, which the parent
    // notices by the exit status and reports with this output.
    std::fputs("not killed\n", stdout);
}

// A deletion whose program is killed at any of its steps leaves the set
// whole and listed (it opens, with its data), or gone from the catalogue
// and the disk; the next listing of the sets settles what was cut off, and
// a set left whole can be deleted again.
TEST_F(AcctSetTest, ADeletionKilledAtAnyStepLeavesTheSetWholeAndListedOrGone) {
    using Step = AccountSets::DeletionStep;
    // The catalogue row decides. While it exists, as after Marked and MovedAside, the set must
    // come back whole. Once it is gone, from Unlisted on, the rest of the folder must go too.
    const struct {
        Step step;
        bool staysListed;
    } cases[] = {{Step::Marked, true}, {Step::MovedAside, true}, {Step::Unlisted, false}, {Step::Emptied, false}};
    for (const auto& c : cases) {
        // Built from the step's number, so each step works on a set of its own.
        const QString code = QStringLiteral("C%1").arg(int(c.step));
        SCOPED_TRACE(code.toStdString());
        ASSERT_EQ(create(code), AccountSets::Outcome::Created);
        const QString folder = AccountSets::dataFolder(root_, code);
        {
            Database set;
            set.open(folder + QStringLiteral("/ZevodAvuzod.mdb"));
            // A mark in the data: a set rebuilt from the template would open as well, but without
            // this name.
            set.execute(QStringLiteral("UPDATE AcctInfo SET CorpName = :c"), {{QStringLiteral("c"), code}});
        }
        QProcess killed;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The order of the parts is the one the child test splits them in.
        env.insert(QString::fromLatin1(kCutDeletionEnv), QStringList{root_, code, QString::number(int(c.step))}.join('|'));
        killed.setProcessEnvironment(env);
        // The test program starts itself, narrowed by the filter to the one test that does the
        // deletion.
        killed.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=AcctSetChild.DeletesTheSetUntilKilled")});
        ASSERT_TRUE(killed.waitForFinished(60000));
        // Proves that the kill took place. Without it, a deletion that ran to its end would pass
        // for the last steps.
        ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << killed.readAllStandardOutput().toStdString();

        AccountSets sets(catalogue_);
        QStringList listed;
        // list() does more than read: it settles the deletion that was cut off, so it has to run
        // before the folder is looked at.
        for (const AcctSetRow& row : sets.list()) listed << row.AcctCode;
        EXPECT_EQ(listed.contains(code), c.staysListed);
        if (!c.staysListed) {
            EXPECT_FALSE(QFileInfo::exists(folder));
            continue;
        }
        EXPECT_FALSE(AccountSets::fileIsGone(folder));
        DMData().open(folder);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT CorpName FROM AcctInfo")).toString(), code);
        // Closed before the removal, which refuses a set this program has open.
        DMData().close();
        msgs().clear();
        EXPECT_TRUE(sets.remove(code, root_)) << msgs().texts().join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder));
    }
    // Checked after the whole loop. Hidden entries count in dataEntries(), so a folder moved aside
    // or a mark left in Data by any of the steps would show.
    EXPECT_EQ(catalogueRows(), 0);
    EXPECT_TRUE(dataEntries().isEmpty()) << dataEntries().join(' ').toStdString();
}

namespace {
// Holds the folder of the set to open. As above, the test that uses it skips itself when the
// variable is absent.
const char* const kHoldEnv = "QV_TEST_HOLD_SET";
}  // namespace

// The second program of the test below: keeps a set open until its input
// closes or it is killed.
TEST(AcctSetChild, HoldsTheSetOpen) {
    const QString folder = qEnvironmentVariable(kHoldEnv);
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the second program of the lock test";
    // A workstation of its own.
    setMachineIdentity({QStringLiteral("CLERK-PC"), "clerk-machine-id", "clerk-boot-id"});
    // Opened after the identity is set, so that the use is recorded under CLERK-PC, the name the
    // parent looks for in the refusal.
    DMData().open(folder);
    std::fputs("holding\n", stdout);
    // Output to a pipe is buffered. Without the flush the parent would not see the word and would
    // wait on, while this process waits for its input.
    std::fflush(stdout);
    char buffer[64];
    // The read blocks until the parent closes the pipe and then returns 0. Whatever is read is
    // thrown away.
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    DMData().close();
}

TEST_F(AcctSetTest, ASetAnotherProgramHasOpenIsNotDeleted) {
    ASSERT_EQ(create(QStringLiteral("001")), AccountSets::Outcome::Created);
    const QString folder = AccountSets::dataFolder(root_, QStringLiteral("001"));
    AccountSets sets(catalogue_);

    // This program's own use is no other program's.
    DMData().open(folder);
    // Were the program's own use counted, a set could be reported as taken by somebody else when
    // it is not.
    EXPECT_FALSE(AccountSets::isOpenElsewhere(folder));
    DMData().close();

    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kHoldEnv), folder);
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=AcctSetChild.HoldsTheSetOpen")});
    ASSERT_TRUE(other.waitForStarted(10000));
    QByteArray out;
    // The output also carries the test framework's own lines, so the word is searched for and not
    // compared. The loop also ends when the child does, so a child that fails early cannot hang
    // the test.
    while (!out.contains("holding") && other.state() == QProcess::Running) {
        other.waitForReadyRead(100);
        out += other.readAllStandardOutput();
    }
    ASSERT_TRUE(out.contains("holding")) << out.toStdString();

    EXPECT_TRUE(AccountSets::isOpenElsewhere(folder));
    msgs().clear();
    EXPECT_FALSE(sets.remove(QStringLiteral("001"), root_));
    // Just the start is compared, up to the computer's name; the rest of the message is left open.
    EXPECT_TRUE(msgs().lastText().startsWith(QStringLiteral("删除出错！\n帐套正被其他用户使用(电脑 CLERK-PC,")))
        << msgs().lastText().toStdString();
    EXPECT_EQ(catalogueRows(), 1);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/ZevodAvuzod.mdb")));

    // A program that ended without closing the set, on whatever computer,
    // leaves a mark that no longer counts.
    other.kill();
    // The wait is needed because the mark counts until the process has really ended. Being killed,
    // the child does not reach its own close(), so the mark stays behind.
    ASSERT_TRUE(other.waitForFinished(10000));
    EXPECT_FALSE(AccountSets::isOpenElsewhere(folder));
    // The leftover mark neither blocks the deletion nor counts as a foreign file.
    EXPECT_TRUE(sets.remove(QStringLiteral("001"), root_));
    EXPECT_EQ(catalogueRows(), 0);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Plays through the whole dialog in one go, each part building on the last: create 007, fail to
// delete it, delete it, create it again and choose it. The order of the steps cannot be changed
// freely.
TEST_F(AcctSetTest, ChoiceDialogCreatesChoosesAndDeletes) {
    TFrmSetAccount dlg;
    // The hook receives the new-set dialog in place of a modal run and fills it in as a user
    // would. It stays set, so the second click on the button further down creates 007 once more.
    dlg.runNewAccount = [](TFrmNewAccount& d) {
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新建帐套"));
        EXPECT_EQ(d.EditCorp->text(), QStringLiteral("XX商贸有限公司"));
        // Sent as key presses, so the code goes through whatever the field does with typed input;
        // the name below is set directly.
        QTest::keyClicks(d.EditCode, QStringLiteral("007"));
        d.EditAccount->setText(QStringLiteral("七号"));
        d.BitBtn1->click();
        EXPECT_FALSE(d.isVisible());
    };
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("帐套选择"));
    EXPECT_TRUE(dlg.BtNew->isEnabled());
    EXPECT_EQ(dlg.DBGrid1->rowCount(), 0);
    EXPECT_EQ(dlg.DBGrid1->columnWidth(0), 194);
    EXPECT_EQ(dlg.DBGrid1->columnWidth(1), 140);

    dlg.BtConfirm->click();  // empty catalogue
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请选择一个帐套!"));
    EXPECT_TRUE(dlg.isVisible());

    dlg.BtNew->click();
    // The list must be read again after a creation without the dialog being reopened. The name is
    // in column 0, the code in column 1.
    ASSERT_EQ(dlg.DBGrid1->rowCount(), 1);
    EXPECT_EQ(dlg.DBGrid1->item(0, 0)->text(), QStringLiteral("七号"));
    EXPECT_EQ(dlg.DBGrid1->item(0, 1)->text(), QStringLiteral("007"));

    // Delete: the question, then the set's super user must prove himself.
    setUser(QStringLiteral("007"), QStringLiteral("Pw1"), QString());
    struct Attempt {
        const char* code;
        const char* password;
        bool confirm;
    };
    // Captured by reference: the hook is set once, and each case changes this variable before it
    // clicks.
    Attempt attempt{};
    dlg.runVerify = [&attempt](TFrmAcctLogin& d) {
        d.show();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("用户验证"));
        d.CmbId->setCurrentIndex(d.CmbId->findText(QString::fromUtf8(attempt.code)));
        d.EditPassword->setText(QString::fromUtf8(attempt.password));
        if (attempt.confirm) d.BitBtn1->click();
        else d.BitBtn2->click();
    };
    // First the right user with a wrong password, then the right password of a user who is no
    // super user. Both get the same message, so it does not tell which part was wrong.
    const Attempt refused[] = {{"boss", "wrong", true}, {"clerk", "Pw1", true}};
    for (const auto& a : refused) {
        attempt = a;
        msgs().clear();
        msgs().answer(Messages::Button::Ok);
        dlg.BtDelete->click();
        // The question first, then the refusal, so index 0 below is the question.
        ASSERT_EQ(msgs().shown().size(), 2);
        EXPECT_EQ(msgs().shown()[0].text, AccountSets::deleteQuestionText());
        EXPECT_EQ(msgs().shown()[0].caption, QStringLiteral("提示！"));
        // With Cancel as the default, pressing Enter by habit deletes nothing.
        EXPECT_EQ(msgs().shown()[0].defaultButton, Messages::Button::Cancel);
        EXPECT_EQ(msgs().lastText(), QStringLiteral("输入错误,不能通过验证!"));
        EXPECT_EQ(dlg.DBGrid1->rowCount(), 1);
    }
    // Cancelled question or verification: nothing deleted, nothing said.
    msgs().clear();
    dlg.BtDelete->click();  // the recorder answers the default: Cancel
    // The credentials are right here, so it is the cancelled verification alone that keeps the
    // set.
    attempt = {"boss", "Pw1", false};
    msgs().answer(Messages::Button::Ok);
    dlg.BtDelete->click();
    EXPECT_EQ(msgs().shown().size(), 2);  // the two questions only
    EXPECT_EQ(dlg.DBGrid1->rowCount(), 1);

    // The stored password is Pw1. Typed in small letters with blanks around it, it is expected to
    // pass.
    attempt = {"boss", " pw1 ", true};
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    dlg.BtDelete->click();
    // The question alone: a successful deletion is not announced.
    EXPECT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(dlg.DBGrid1->rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("Data/007")));

    // Choose a set: confirm fills the session and closes.
    dlg.BtNew->click();
    ASSERT_EQ(dlg.DBGrid1->rowCount(), 1);
    dlg.DBGrid1->setCurrentCell(0, 0);
    dlg.BtConfirm->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.chosen());
    EXPECT_EQ(session().CurrentAcctCode, QStringLiteral("007"));
    EXPECT_EQ(QDir::cleanPath(session().AcctDataPath), QDir::cleanPath(root_ + QStringLiteral("Data/007")));
}

TEST_F(AcctSetTest, ChoiceDialogRefusesOtherVersionsAlsoByEnter) {
    // Written straight into the catalogue with no folder behind it; the version is refused before
    // a folder could matter.
    catalogue_.execute(QStringLiteral("INSERT INTO AcctSet (AcctCode, Acctname, VerNo) VALUES ('old', '旧帐', 'ck201503')"));
    TFrmSetAccount dlg;
    dlg.show();
    ASSERT_EQ(dlg.DBGrid1->rowCount(), 1);
    QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("非本软件版本帐套,请重新选择一个帐套!"));
    // The signal is emitted directly, standing for a double click on the row.
    emit dlg.DBGrid1->cellDoubleClicked(0, 0);
    // One refusal from Enter and one from the double click, so both ways go through the same
    // version check.
    EXPECT_EQ(msgs().shown().size(), 2);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(session().CurrentAcctCode.isEmpty());
    // Cancel and Escape end the choice without a set.
    QTest::keyClick(dlg.DBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.chosen());
}

// At re-login the choice starts on the set in use, so Enter keeps it.
TEST_F(AcctSetTest, ChoiceDialogStartsOnTheSetInUse) {
    catalogue_.execute(QStringLiteral("INSERT INTO AcctSet (AcctCode, Acctname, VerNo) VALUES "
                                      "('001', '一号', 'ck201604'), ('002', '二号', 'ck201604'), "
                                      "('003', '三号', 'ck201604')"));
    // A new dialog for each call, because the row is preselected as the dialog opens. Returns the
    // code of the current row, or an empty string if there is none.
    const auto shownSet = [] {
        TFrmSetAccount dlg;
        dlg.show();
        const int row = dlg.DBGrid1->currentRow();
        return row < 0 ? QString() : dlg.DBGrid1->item(row, 1)->text();
    };
    EXPECT_EQ(shownSet(), QStringLiteral("001"));  // first login: nothing in use
    session().CurrentAcctCode = QStringLiteral("002");
    EXPECT_EQ(shownSet(), QStringLiteral("002"));
    // A code that is not listed falls back to the first row and does not leave the choice without
    // a row.
    session().CurrentAcctCode = QStringLiteral("gone");
    EXPECT_EQ(shownSet(), QStringLiteral("001"));
}

TEST_F(AcctSetTest, ChoiceDialogWithNetworkCatalogueOrWithoutConfiguration) {
    {
        // root_ already begins with a slash, so one more makes it look like a share while it still
        // leads to the same local folder. The catalogue therefore opens without a message, and
        // what changes is that sets can be neither created nor deleted.
        QSettings ini(root_ + QStringLiteral("ConSQL.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Server/Path"), QStringLiteral("/") + root_);  // "//..." names a share
    }
    {
        TFrmSetAccount dlg;
        dlg.show();
        EXPECT_FALSE(dlg.BtNew->isEnabled());
        EXPECT_FALSE(dlg.BtDelete->isEnabled());
        EXPECT_TRUE(msgs().shown().isEmpty());
    }
    QFile::remove(root_ + QStringLiteral("ConSQL.ini"));
    {
        TFrmSetAccount dlg;
        dlg.show();
        EXPECT_EQ(msgs().lastText(), QStringLiteral("系统无法找到配置文件！"));
        // The dialog closes through the event loop, so it is still open right after show() and the
        // events have to run first.
        QCoreApplication::processEvents();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.chosen());
    }
}

// The catalogue's folder cannot be reached (gone, or a network folder that
// dropped, as at "重新登录" after the network went): the choice says so in
// Chinese first, naming the folder, as a save says it, and closes.
TEST_F(AcctSetTest, ChoiceDialogTellsACatalogueFolderThatCannotBeReached) {
    // Just a path: the folder is not created, which is the point of the first case.
    const QString nowhere = root_ + QStringLiteral("nowhere");
    struct Case {
        const char* what;
        QString folder;
        bool drop;
    } cases[] = {{"the folder gone", nowhere, false}, {"a network folder that dropped", dir_.path(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QSettings ini(root_ + QStringLiteral("ConSQL.ini"), QSettings::IniFormat);
            // The file lies in the folder that the second case drops, so it has to be written
            // before the drop.
            ini.setValue(QStringLiteral("Server/Path"), c.folder + QLatin1Char('/'));
        }
        msgs().clear();
        // Filled in the second case only. Declared ahead of the dialog, it outlives it, so the
        // folder's state does not change while the dialog is there.
        std::optional<qvtest::FolderDrop> drop;
        if (c.drop) {
            drop.emplace(c.folder);
            drop->drop();
        }
        TFrmSetAccount dlg;
        dlg.show();
        ASSERT_EQ(msgs().texts().size(), 1);
        // Three parts in order: the failed connection, the advice naming the folder, and a line
        // break before any further detail. The path is cleaned because the configuration holds it
        // with a trailing slash.
        EXPECT_TRUE(msgs().texts()[0].startsWith(QStringLiteral("连接失败,请重新设置数据连接\n") +
                                                 unreachableFileAdvice(QDir::cleanPath(c.folder)) + QLatin1Char('\n')))
            << msgs().texts()[0].toStdString();
        QCoreApplication::processEvents();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.chosen());
    }
}

// The start date of a new set is typed as the user types it, and the set
// starts on the date typed.
TEST_F(AcctSetTest, TheTypedStartDateIsTheNewSetsStartDate) {
    const QDate today = QDate::currentDate();
    // A keystroke is either text or a single key. For 105 the text gives 2026-12-01, Left goes
    // from the day to the month, and Down takes 12 to 11: 2026-11-01. For 106 there is no 30
    // February, so the field keeps the date it started with.
    const struct {
        const char* code;
        std::vector<qvtest::KeyStroke> keys;
        QDate start;
    } cases[] = {
        {"101", {"20261201"}, QDate(2026, 12, 1)},
        {"102", {"2027-01-05"}, QDate(2027, 1, 5)},
        {"103", {"2027-1-5"}, QDate(2027, 1, 5)},
        {"104", {"2027", Qt::Key_Right, "01", Qt::Key_Right, "05"}, QDate(2027, 1, 5)},
        {"105", {"20261201", Qt::Key_Left, Qt::Key_Down}, QDate(2026, 11, 1)},
        {"106", {"2027-02-30"}, today},  // refused: the date stays today's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        AccountSets sets(catalogue_);
        // A new dialog for each case, so the date field starts from its default and not from the
        // last date typed.
        TFrmNewAccount d(sets, root_, template_);
        d.show();
        // Keyboard focus needs an active window; without one the focus checks below would not
        // hold.
        QApplication::setActiveWindow(&d);
        QTest::keyClicks(d.EditCode, QString::fromLatin1(c.code));
        d.EditAccount->setText(QStringLiteral("新帐套"));
        d.DTPDate->setFocus(Qt::TabFocusReason);
        qvtest::typeStrokes(d.DTPDate, c.keys);
        // Enter takes the date and goes on.
        QTest::keyClick(d.DTPDate, Qt::Key_Return);
        // Enter in the date field moves on to the next control and does not yet create the set.
        EXPECT_FALSE(d.DTPDate->hasFocus());
        d.BitBtn1->click();
        EXPECT_FALSE(d.isVisible());
        const QString date = c.start.toString(QStringLiteral("yyyy-MM-dd"));
        // The date is written in two places, the catalogue's row and the set's own file. Both are
        // compared with the same text, so they cannot drift apart.
        EXPECT_EQ(catalogue_.scalar(QStringLiteral("SELECT Dates FROM AcctSet WHERE AcctCode = :c"),
                                    {{QStringLiteral("c"), QString::fromLatin1(c.code)}})
                      .toString(),
                  date);
        Database set;
        set.open(AccountSets::dataFolder(root_, QString::fromLatin1(c.code)) + QStringLiteral("/ZevodAvuzod.mdb"));
        EXPECT_EQ(set.scalar(QStringLiteral("SELECT StartDate FROM AcctInfo")).toString(), date);
    }
}

// A start date left half typed and 确定 clicked: no set is made with the
// date the field held before, the user is told once, the field named, and
// the cursor is back in it.
TEST_F(AcctSetTest, AHalfTypedStartDateMakesNoSet) {
    AccountSets sets(catalogue_);
    TFrmNewAccount d(sets, root_, template_);
    d.show();
    QApplication::setActiveWindow(&d);
    QTest::keyClicks(d.EditCode, QStringLiteral("108"));
    d.EditAccount->setText(QStringLiteral("新帐套"));
    d.DTPDate->setFocus(Qt::TabFocusReason);
    // The day stops at its first digit, so the text is no date yet.
    QTest::keyClicks(d.DTPDate, QStringLiteral("2026-12-0"));
    qvtest::quickClickOn(d.BitBtn1);
    // Compared as a whole list: if both leaving the field and clicking the button reported the
    // date, there would be two entries.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("建帐日期'2026-12-0'不是有效的日期!")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.DTPDate->hasFocus());
    // The dialog staying open does not prove that nothing was written, so the catalogue is counted
    // too.
    EXPECT_EQ(catalogue_.scalar(QStringLiteral("SELECT COUNT(*) FROM AcctSet")).toInt(), 0);
}
