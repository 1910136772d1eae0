/*
 * Exercises the helpers the rest of the program stands on, from pure functions (rounding, digit
 * checks, number text) through the message recorder to the account set's database. The pure ones
 * run over tables of inputs and expected results. The database tests work through db(), with
 * scratch tables created as needed, and check what a statement leaves stored, what a failure tells
 * the user, and how a connection lost with its folder comes back. Rights and closed months are
 * checked by writing their rows first and then asking the helper. Exact message texts are part of
 * what is checked, so rewording one means changing it here too.
 */
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/database.h"
#include "foundation/messages.h"
#include "foundation/session.h"
#include "foundation/sqlite_statement.h"
#include "support/fixture.h"
#include "support/folder_drop.h"

using namespace qv;

// Two rows look wrong but are deliberate. The double nearest 1.005 lies slightly below it
// (1.00499999999999989...), so two decimals give 1.00 and not 1.01. 0.49999999999999994 is the
// largest double under a half, yet it is expected to go up to 1.
TEST(RoundTo, HalvesAwayFromZeroAndExtendedStep) {
    struct Case {
        int decimals;
        double value;
        double expected;
    } cases[] = {
        {2, 2.345, 2.35},  {2, -2.345, -2.35}, {0, 0.5, 1},    {0, -0.5, -1},
        {2, 1.005, 1.00},  {0, 0.49999999999999994, 1}, {0, 0, 0}, {3, 1.23449, 1.234},
        {4, 12.34575, 12.3458}, {2, -0.004, 0},
    };
    // EXPECT_DOUBLE_EQ allows a few units in the last place and takes -0 as equal to 0, so the
    // -0.004 row does not check the sign of its zero.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundTo(c.decimals, c.value), c.expected) << c.decimals << " " << c.value;
}

TEST(CommonHelpers, DigitsMaskAndNumbers) {
    // Empty text counts as all digits, so a caller that needs at least one digit has to check for
    // emptiness itself.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12a"));
    EXPECT_FALSE(IsAllDigits("-1"));
    EXPECT_EQ(DecimalMask(0), "0");
    EXPECT_EQ(DecimalMask(2), "0.00");
    EXPECT_EQ(DecimalMask(3), "0.000");
    // Only a count of exactly 0 drops the decimal point; a negative count keeps the point and adds
    // no zeros after it.
    EXPECT_EQ(DecimalMask(-1), "0.");
    EXPECT_EQ(formatNumber(2.5), "2.5");
    EXPECT_EQ(formatNumber(100), "100");
    // The sum is 0.30000000000000004 as a double. The text must drop that residue and still keep
    // all thirteen digits of 123456789012.5 below.
    EXPECT_EQ(formatNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(formatNumber(123456789012.5), "123456789012.5");
    EXPECT_EQ(formatNumber(-3), "-3");
}

TEST(Messages, RecorderAnswersFromScriptThenDefault) {
    auto rec = std::make_shared<MessageRecorder>();
    setMessages(rec);
    // Queues a single answer: the first question uses it up, and the second, worded the same,
    // falls back to its default.
    rec->answerNo();
    EXPECT_FALSE(messages().question("继续？"));
    EXPECT_TRUE(messages().question("继续？"));          // default Yes
    EXPECT_FALSE(ConfirmExitUnsaved());                 // No is the default
    ShowInfoMsg("好了");
    EXPECT_TRUE(messages().confirmDelete());
    // The recorder keeps prompts and plain notices in one list in the order shown: two questions
    // at 0 and 1, the unsaved-exit prompt at 2, the notice at 3, the delete prompt at 4.
    ASSERT_EQ(rec->shown().size(), 5);
    EXPECT_EQ(rec->shown()[2].text, "数据未存盘，是否退出？");
    EXPECT_EQ(rec->shown()[2].caption, "提示！");
    EXPECT_EQ(rec->shown()[2].defaultButton, Messages::Button::No);
    EXPECT_EQ(rec->shown()[3].caption, "信息");
    EXPECT_EQ(rec->shown()[4].text, "是否删除此记录？");
    EXPECT_EQ(rec->shown()[4].caption, "询问");
    // The recorder was installed for whoever calls messages(), so it is taken out again before the
    // test ends.
    setMessages(nullptr);
}

class DatabaseTest : public qvtest::AcctSetFixture {};

TEST_F(DatabaseTest, TransactionGuardRollsBackOnException) {
    db().execute("CREATE TABLE T (A TEXT)");
    try {
        Transaction t(db());
        db().execute("INSERT INTO T VALUES (:a)", {{"a", "x"}});
        // Leaves the block without a commit. Unwinding destroys the guard before the handler is
        // entered, so the rollback is already done when the row count is read.
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T").toInt(), 0);
    // The depth must be back at 0 as well, or the next Transaction would count as nested in one
    // that is gone.
    EXPECT_EQ(db().transactionDepth(), 0);
    {
        Transaction outer(db());
        db().execute("INSERT INTO T VALUES ('a')");
        {
            // Goes out of scope uncommitted inside an outer one that does commit. Only its own
            // insert may vanish: had 'b' survived, the joined text would be "a,b".
            Transaction inner(db());
            db().execute("INSERT INTO T VALUES ('b')");
        }  // inner rolled back only
        outer.commit();
    }
    EXPECT_EQ(db().scalar("SELECT group_concat(A) FROM T").toString(), "a");
}

TEST_F(DatabaseTest, FailedStatementCarriesSqlAndDriverText) {
    try {
        db().exec("SELECT * FROM NoSuchTable");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.sql(), "SELECT * FROM NoSuchTable");
        EXPECT_TRUE(e.driverText().contains("NoSuchTable"));
    }
}

// A failure SQLite reports is told with a sentence a user can act on first
// where there is one (another program holds the file: try again; the file
// cannot be reached: its folder named) and SQLite's own words after it;
// any other failure as SQLite says it. Alike for every way the program
// runs a statement.
TEST_F(DatabaseTest, ARefusalFromSQLiteSaysWhatAUserCanDoBeforeSQLitesWords) {
    db().execute("CREATE TABLE T (A TEXT)");
    const QString file = db().fileName();
    const QString folder = QFileInfo(file).absolutePath();
    const struct {
        const char* how;
        std::function<void(Database&)> run;
    } ways[] = {
        {"a statement run once", [](Database& d) { d.exec("INSERT INTO T VALUES ('b')"); }},
        {"a kept statement", [](Database& d) { d.execute("INSERT INTO T VALUES (:a)", {{"a", "b"}}); }},
        {"a transaction begun", [](Database& d) { d.begin(); }},
        {"a bare statement", [](Database& d) { SqliteStatement(d, "INSERT INTO T VALUES ('b')").run(); }},
    };
    // Runs one way and hands back the error it threw, so the caller can check its parts. If
    // nothing is thrown, the test is marked failed and an empty error is returned, which lets the
    // remaining ways still run.
    auto failure = [](Database& d, const std::function<void(Database&)>& run) {
        try {
            run(d);
        } catch (const DbError& e) {
            return e;
        }
        ADD_FAILURE() << "ran";
        return DbError(QString());
    };

    // Another program holds the write lock past the wait.
    {
        Database holder, waiting;
        holder.open(file);
        waiting.open(file);
        // With no wait, the second connection reports the lock at once instead of holding the test
        // up for the timeout on each way.
        waiting.exec("PRAGMA busy_timeout = 0");
        // The lock has to be taken by begin() itself, since nothing is written here. The
        // "transaction begun" way relies on the same thing: a deferred BEGIN would succeed on the
        // waiting connection and not report Busy.
        holder.begin();
        for (const auto& w : ways) {
            SCOPED_TRACE(w.how);
            const DbError e = failure(waiting, w.run);
            EXPECT_EQ(e.failure(), DbFailure::Busy);
            EXPECT_EQ(e.fullText(), "帐套数据正被其他用户使用,请稍后再试。\ndatabase is locked");
            EXPECT_EQ(e.reason(), e.fullText());
        }
        holder.rollback();
    }

    // The folder dropped under an open connection; an opening meanwhile.
    {
        qvtest::FolderDrop drop(folder);
        Database open;
        // Opened before the drop, so the failures below come from a live connection ("disk I/O
        // error"). The opening tried afterwards fails with different SQLite words.
        open.open(file);
        drop.drop();
        const QString advice = unreachableFileAdvice(folder);
        EXPECT_TRUE(advice.startsWith("无法访问数据文件所在的文件夹 " + folder + "(网络文件夹可能已断开)。"))
            << advice.toStdString();
        for (const auto& w : ways) {
            SCOPED_TRACE(w.how);
            const DbError e = failure(open, w.run);
            EXPECT_EQ(e.failure(), DbFailure::Unreachable);
            EXPECT_EQ(e.fullText(), advice + "\ndisk I/O error");
            EXPECT_EQ(e.reason(), e.fullText());
        }
        Database again;
        const DbError e = failure(again, [&](Database& d) { d.open(file); });
        EXPECT_EQ(openingFailureText(e), "连接失败,请重新设置数据连接！\n" + advice + "\nunable to open database file");
    }

    // Anything else: SQLite's words.
    const DbError e = failure(db(), [](Database& d) { d.execute("INSERT INTO Nope VALUES (1)"); });
    // For other failures the two texts differ: fullText() puts the failed step on a line above
    // SQLite's words, while reason() gives those words alone. The opening text then carries
    // neither, only its own heading.
    EXPECT_EQ(e.failure(), DbFailure::Other);
    EXPECT_EQ(e.fullText(), "语句准备失败\nno such table: Nope");
    EXPECT_EQ(e.reason(), "no such table: Nope");
    EXPECT_EQ(openingFailureText(e), "连接失败,请重新设置数据连接！");
}

// The set's network folder drops under the program and comes back. Its
// connection is lost: every statement meanwhile says the folder cannot be
// reached, whatever way it runs. Once the folder is back the next one (a
// read, a stepped read on the bare connection, a transaction) opens the
// set afresh, its in-use mark put anew, and runs; what was stored stays.
TEST_F(DatabaseTest, ASetLostWithItsFolderIsOpenedAfreshByItsNextStatement) {
    const QString folder = session().AcctDataPath;
    // Lists the folder anew on each call, hidden files included, so calls before and after a
    // reopening can be compared.
    const auto marks = [&] { return QDir(folder).entryList({"*.inuse"}, QDir::Files | QDir::Hidden); };
    qvtest::FolderDrop drop(folder);
    DMData().open(folder);
    db().execute("CREATE TABLE Kept (N INTEGER)");
    int stored = 0;
    struct Way {
        const char* how;
        std::function<void()> run;
    } ways[] = {
        {"a read", [] { qv::db().scalar("SELECT COUNT(*) FROM Kept"); }},
        {"a stepped read",
         [] {
             SqliteStatement s(qv::db(), "SELECT N FROM Kept");
             while (s.next()) {
             }
         }},
        {"a transaction",
         [&stored] {
             Transaction t(qv::db());
             qv::db().execute("INSERT INTO Kept VALUES (:n)", {{"n", stored + 1}});
             t.commit();
             // Counted only after the commit, so attempts that throw leave it unchanged and it can
             // be compared with the rows in the table.
             ++stored;
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.how);
        const QStringList markBefore = marks();
        ASSERT_EQ(markBefore.size(), 1);
        drop.drop();
        // The first attempt meets the dropped folder on a connection still thought good; the
        // second starts from one already marked lost. Both must give the same advice.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                w.run();
                ADD_FAILURE() << "ran in a dropped folder";
            } catch (const DbError& e) {
                EXPECT_EQ(e.failure(), DbFailure::Unreachable) << e.fullText().toStdString();
                EXPECT_TRUE(e.fullText().startsWith(unreachableFileAdvice(folder))) << e.fullText().toStdString();
            }
            EXPECT_TRUE(db().isLost());
        }
        drop.comeBack();
        // Nothing reopens the set explicitly here: the statement itself has to do it. The mark
        // must then be a single file under a different name, so the old one may not linger.
        EXPECT_NO_THROW(w.run());
        EXPECT_FALSE(db().isLost());
        EXPECT_TRUE(DMData().InUse.isHeld());
        EXPECT_EQ(marks().size(), 1);
        EXPECT_NE(marks(), markBefore);
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Kept").toInt(), stored);
    // The insert was tried three times, twice with the folder gone and once after its return, and
    // only the last may have stored a row.
    EXPECT_EQ(stored, 1);

    // Closed on purpose, a lost connection stays closed.
    drop.drop();
    // Makes the connection lost again, so that close() below acts on a lost one. The folder is
    // back by then, so the next throw comes from the closing and not from the folder.
    EXPECT_THROW(db().scalar("SELECT 1 FROM Kept"), DbError);
    drop.comeBack();
    DMData().close();
    EXPECT_THROW(db().scalar("SELECT 1"), DbError);
    EXPECT_TRUE(marks().isEmpty());
    DMData().open(folder);
}

TEST_F(DatabaseTest, BoundValuesAreNeverSql) {
    db().execute("CREATE TABLE T (A TEXT COLLATE NOCASE)");
    db().execute("INSERT INTO T VALUES (:a)", {{"a", "it's"}});
    // Matches despite the capitals because the column is declared NOCASE; the quote inside the
    // value needs no doubling when bound.
    EXPECT_TRUE(db().exists("SELECT 1 FROM T WHERE A = :a", {{"a", "IT'S"}}));
    EXPECT_FALSE(db().exists("SELECT 1 FROM T WHERE A = :a", {{"a", "' or '1'='1"}}));
    db().execute("INSERT INTO T VALUES ('100%')");
    db().execute("INSERT INTO T VALUES ('1000')");
    // Of the rows it's, 100% and 1000, only 100% contains the literal text "0%". Unescaped, the
    // percent sign would be a wildcard and 1000 would match too, giving 2. SQLite has no default
    // escape character, so the ESCAPE clause must accompany these patterns.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T WHERE A LIKE :p ESCAPE '\\'", {{"p", likeContains("0%")}}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T WHERE A LIKE :p ESCAPE '\\'", {{"p", likeBeginsWith("10")}}).toInt(), 2);
}

TEST_F(DatabaseTest, ResultColumnNamesComeWithoutReadingARow) {
    // A table whose name needs quoting, and a statement with bound values
    // that would match no row: the names are there all the same.
    db().execute("CREATE TABLE \"O\"\"Brien\" (Id TEXT, Dates TEXT, Qty REAL)");
    db().execute("INSERT INTO \"O\"\"Brien\" VALUES ('a', '2024-01-01', 1)");
    EXPECT_EQ(resultColumnNames(db(), "SELECT * FROM " + quotedSqlName("O\"Brien")),
              QStringList({"Id", "Dates", "Qty"}));
    // An expression column is reported under its alias, in the order of the select list.
    EXPECT_EQ(resultColumnNames(db(), "SELECT Id, Qty * 2 AS Twice FROM \"O\"\"Brien\" WHERE Id = :id",
                                {{"id", "none"}}),
              QStringList({"Id", "Twice"}));
}

TEST_F(DatabaseTest, AStatementRunAgainBindsOnlyWhatItIsGiven) {
    // One statement text, kept prepared, run with the same names, with one
    // left out, with names spelt with and without the colon, and again.
    db().execute("CREATE TABLE T (N INTEGER, A TEXT, B TEXT)");
    const QString sql = "INSERT INTO T VALUES (:n, :a, :b)";
    db().execute(sql, {{"n", 1}, {"a", "a1"}, {"b", "b1"}});
    db().execute(sql, {{"n", 2}, {"a", "a2"}, {"b", "b2"}});
    // SQLite keeps a prepared statement's bindings when it is reset. Unless they are cleared
    // between runs, this row would store b2 from the run before, and row 4 would store a3.
    db().execute(sql, {{"n", 3}, {"a", "a3"}});
    db().execute(sql, {{":n", 4}, {":b", "b4"}});
    db().execute(sql, {{"n", 5}, {":a", "a5"}, {"b", "b5"}});
    db().execute(sql, {{"n", 6}});
    QStringList got;
    // NULL is written as "-", which keeps a value left out distinct from an empty text.
    for (const qv::Row& r : db().rows("SELECT * FROM T ORDER BY N"))
        got << r.value("N").toString() + ":" + (r.value("A").isNull() ? "-" : r.value("A").toString()) + ":" +
                   (r.value("B").isNull() ? "-" : r.value("B").toString());
    EXPECT_EQ(got, QStringList({"1:a1:b1", "2:a2:b2", "3:a3:-", "4:-:b4", "5:a5:b5", "6:-:-"}));
}

TEST_F(DatabaseTest, CheckRightRefusesOnlyTheCrossMark) {
    // No row grants.
    EXPECT_TRUE(CheckRight("FrmBillIn", "RAdd"));
    refuseRight("FrmBillIn", "RAdd");
    db().execute("UPDATE UserModule SET REdit = '√'");
    // Form and right names are both matched without regard to case, and a mark other than the
    // cross does not refuse.
    EXPECT_TRUE(CheckRight("frmbillin", "Redit"));
    // An empty text means the right is refused silently: CheckRight returns false and shows
    // nothing.
    struct Case {
        const char* word;
        const char* text;
    } cases[] = {
        {"RBrow", "对不起,你没有查询权限!"},   {"radd", "对不起,你没有新增权限!"},
        {"REdit", "对不起,你没有修改权限!"},   {"RDelete", "对不起,你没有删除权限!"},
        {"Rrun", "对不起,你没有运行权限!"},    {"RPrint", "对不起,你没有打印权限!"},
        {"RFace", "对不起,你没有表格列权限!"}, {"RCheck", ""}, {"RReCheck", ""},
    };
    db().execute("UPDATE UserModule SET RBrow='ㄨ', RAdd='ㄨ', REdit='ㄨ', RDelete='ㄨ', RRun='ㄨ', RPrint='ㄨ', "
                 "RFace='ㄨ', RCheck='ㄨ', RReCheck='ㄨ'");
    for (const auto& c : cases) {
        msgs().clear();
        EXPECT_FALSE(CheckRight("FRMBILLIN", c.word)) << c.word;
        if (*c.text) {
            ASSERT_EQ(msgs().shown().size(), 1) << c.word;
            EXPECT_EQ(msgs().lastText(), QString::fromUtf8(c.text));
        } else {
            EXPECT_TRUE(msgs().shown().isEmpty()) << c.word;
        }
    }
    msgs().clear();
    // The third argument turns off the message, not the check; the same refusal showed a text in
    // the loop above.
    EXPECT_FALSE(CheckRight("FrmBillIn", "RAdd", false));
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(DatabaseTest, MonthOpenUntilClosed) {
    EXPECT_TRUE(IsMonthOpen(QDate(2016, 12, 31)));
    // Closes December 2016 alone. The checks after it vary the month and then the year, so a match
    // on just one of the two would fail, as would treating earlier months as closed.
    db().execute("INSERT INTO Monstat (Years, Months) VALUES (2016, 12)");
    EXPECT_FALSE(IsMonthOpen(QDate(2016, 12, 31)));
    EXPECT_TRUE(IsMonthOpen(QDate(2016, 11, 30)));
    EXPECT_TRUE(IsMonthOpen(QDate(2017, 12, 1)));
    EXPECT_EQ(monthClosedText(QDate(2016, 12, 5)), "2016年12月已经月结,不能再录入数据!");
}

TEST_F(DatabaseTest, ReusedStatementsForgetValuesLeftOut) {
    db().execute("CREATE TABLE T (A TEXT, B TEXT)");
    db().execute("INSERT INTO T VALUES (:a, :b)", {{"a", "1"}, {"b", "x"}});
    db().execute("INSERT INTO T VALUES (:a, :b)", {{"a", "2"}});
    EXPECT_TRUE(db().scalar("SELECT B FROM T WHERE A = :a", {{"a", "2"}}).isNull());
    EXPECT_EQ(db().scalar("SELECT B FROM T WHERE A = :a", {{"a", "1"}}).toString(), "x");
    // A failing run leaves the statement usable, and the table droppable.
    EXPECT_THROW(db().execute("INSERT INTO Nope VALUES (:a)", {{"a", 1}}), DbError);
    EXPECT_EQ(db().rows("SELECT A FROM T ORDER BY A").size(), 2);
    // SQLite refuses to drop a table while a statement is still reading it, so the kept statements
    // must have been reset after their runs.
    db().execute("DROP TABLE T");
    EXPECT_FALSE(db().hasTable("T"));
}
