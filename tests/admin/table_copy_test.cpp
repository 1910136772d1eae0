// The table copy between two account-set files that the year-end, the carry
// and the data upgrade share.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "admin/table_copy.h"

using namespace qv;

namespace {

// Builds a source and a target database in a temporary folder, copies the one into the other under
// chosen rules and reads the target back through SQL. The two schemas differ in letter case,
// columns and saved-query tables, and the source carries a table and two columns whose names
// contain a quote followed by SQL. Kept exists in the target alone, so its single row shows
// whether such a name was run as a statement.
class TableCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Closing and deleting first lets a test call SetUp again: the second round must not find
        // the target open, nor may its CREATE TABLE statements meet tables that already exist.
        target_.close();
        for (const QString& f : dir_.entryList(QDir::Files)) QFile::remove(dir_.filePath(f));
        source_ = dir_.filePath("source.db");
        Database src;
        src.open(source_, true);
        src.runScript(QStringLiteral(
            "CREATE TABLE goods (AutoId INTEGER PRIMARY KEY, ID TEXT, name TEXT, Extra TEXT, LogId INTEGER, "
            "\"x\"\"; DROP TABLE Kept; --\" TEXT);\n"
            "INSERT INTO goods VALUES (57, 'G1', '甲', 'x', 9, 'h');\n"
            "INSERT INTO goods VALUES (58, 'G2', '乙', 'y', 9, 'h');\n"
            "CREATE TABLE Notes (ID INTEGER, Body TEXT, ModualSystem TEXT);\n"
            "INSERT INTO Notes VALUES (7, 'n', 'm');\n"
            "CREATE TABLE QueryOld (A TEXT);\n"
            "INSERT INTO QueryOld VALUES ('q');\n"
            "CREATE TABLE stkOld (A TEXT);\n"
            "INSERT INTO stkOld VALUES ('s');\n"
            "CREATE TABLE Unshared (B TEXT);\n"
            "INSERT INTO Unshared VALUES ('b');\n"
            "CREATE TABLE Skipped (A TEXT);\n"
            "INSERT INTO Skipped VALUES ('new');\n"
            "CREATE TABLE \"Notes\"\"; DELETE FROM Kept; --\" (A TEXT, \"A\"\"; DROP TABLE Kept; --\" TEXT);\n"
            "INSERT INTO \"Notes\"\"; DELETE FROM Kept; --\" VALUES ('h', 'h');\n"
            "CREATE VIEW Viewed AS SELECT 'v' AS A;\n"));
        src.close();

        // The OLD row uses up AutoId 1. AUTOINCREMENT remembers that number after the row is
        // deleted, so the first copied row gets 2 when AutoId is not copied.
        target_.open(dir_.filePath("target.db"), true);
        target_.runScript(QStringLiteral(
            "CREATE TABLE Goods (AutoId INTEGER PRIMARY KEY AUTOINCREMENT, Id TEXT, Name TEXT, Price REAL DEFAULT 1);\n"
            "INSERT INTO Goods (Id, Name) VALUES ('OLD', '旧');\n"
            "CREATE TABLE NOTES (Id INTEGER DEFAULT -1, Body TEXT, ModualSystem TEXT);\n"
            "CREATE TABLE QueryOld (A TEXT);\n"
            "INSERT INTO QueryOld VALUES ('template');\n"
            "CREATE TABLE StkOld (A TEXT);\n"
            "INSERT INTO StkOld VALUES ('template');\n"
            "CREATE TABLE Unshared (C TEXT);\n"
            "INSERT INTO Unshared VALUES ('c');\n"
            "CREATE TABLE Skipped (A TEXT);\n"
            "INSERT INTO Skipped VALUES ('kept');\n"
            "CREATE TABLE Kept (A TEXT);\n"
            "INSERT INTO Kept VALUES ('k');\n"
            "CREATE TABLE Viewed (A TEXT);\n"));
    }

    QStringList column(const QString& sql) {
        QStringList out;
        for (const Row& r : target_.rows(sql)) out << r.first().toString();
        return out;
    }

    // The attachment lives just as long as this call; the read-only test attaches the same file as
    // src again afterwards, which SQLite refuses while the name is in use.
    QStringList copy(const QStringList& idTables, const QStringList& skipped) {
        AttachedFile old(target_, source_, QStringLiteral("src"), true);
        CopyRules rules;
        rules.takes = [](const QString& t) { return t != QStringLiteral("Skipped"); };
        rules.idTables = idTables;
        rules.skippedColumns = skipped;
        return TableCopy(target_, QStringLiteral("src"), QStringLiteral("main")).run(rules);
    }

    // Declared before dir_, whose initializer reads its path, and destroyed last, so target_ has
    // closed its file when the folder is removed.
    QTemporaryDir tmp_;
    QDir dir_{tmp_.path()};
    QString source_;
    Database target_;
};

}  // namespace

TEST_F(TableCopyTest, TablesAreMatchedWithoutRegardToCaseAndSavedQueriesNeverCopied) {
    const QStringList copied = copy({}, {QStringLiteral("AutoId"), QStringLiteral("LogId")});
    // The target's spelling, in the source's order; views copy as tables.
    EXPECT_EQ(copied, (QStringList{"Goods", "NOTES", "Unshared", "Viewed"}));
    // The rule passed to run() accepts both saved-query tables, so it is TableCopy itself that
    // leaves them alone, StkOld included although the source spells it stkOld.
    EXPECT_EQ(column("SELECT A FROM QueryOld"), QStringList{"template"});
    EXPECT_EQ(column("SELECT A FROM StkOld"), QStringList{"template"});
    EXPECT_EQ(column("SELECT A FROM Skipped"), QStringList{"kept"});  // the job does not take it
    EXPECT_EQ(column("SELECT A FROM Kept"), QStringList{"k"});        // only the target has it
    EXPECT_EQ(column("SELECT A FROM Viewed"), QStringList{"v"});
}

TEST_F(TableCopyTest, ColumnsFollowTheTargetAndTheJobsLists) {
    struct Case {
        QStringList idTables, skipped;
        QStringList goods;  // AutoId|Id|Name|Price
        QStringList notes;  // Id|Body|ModualSystem
    } cases[] = {
        // ID not copied: the target's own default or autonumber; AutoId
        // never; a column the target lacks (Extra) is dropped, one the
        // source lacks (Price) takes its default.
        {{}, {"AutoId", "LogId", "ModualSystem"}, {"2||甲|1.0", "3||乙|1.0"}, {"-1|n|"}},
        {{"goods", "Notes"}, {"AutoId"}, {"2|G1|甲|1.0", "3|G2|乙|1.0"}, {"7|n|m"}},
        // AutoId copied when the job does not leave it out.
        {{"GOODS"}, {}, {"57|G1|甲|1.0", "58|G2|乙|1.0"}, {"-1|n|m"}},
    };
    for (const Case& c : cases) {
        // Each case needs the target as it was at the start: without a rebuild the counter would
        // run on from the case before, giving 4 and 5 instead of 2 and 3 in the second.
        SetUp();
        copy(c.idTables, c.skipped);
        // IFNULL keeps a row readable where Id was left out, since joining NULL with || makes the
        // whole text NULL.
        EXPECT_EQ(column("SELECT AutoId || '|' || IFNULL(Id, '') || '|' || Name || '|' || Price FROM Goods ORDER BY AutoId"),
                  c.goods);
        EXPECT_EQ(column("SELECT Id || '|' || Body || '|' || IFNULL(ModualSystem, '') FROM NOTES"), c.notes);
        // No column in common: emptied, and no empty row added.
        EXPECT_EQ(target_.scalar("SELECT COUNT(*) FROM Unshared").toInt(), 0);
    }
}

TEST_F(TableCopyTest, TheOlderFileIsOnlyRead) {
    copy({}, {});
    AttachedFile old(target_, source_, QStringLiteral("src"), true);
    EXPECT_THROW(target_.execute("DELETE FROM src.goods"), DbError);
    EXPECT_EQ(target_.scalar("SELECT COUNT(*) FROM src.goods").toInt(), 2);
}
