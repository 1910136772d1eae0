// Statements prepared once on the connection and run many times: values
// keep their kind, writes belong to the database's transaction, and
// failures raise DbError like every other statement.
#include <gtest/gtest.h>

#include "foundation/database.h"
#include "foundation/sqlite_statement.h"
#include "support/fixture.h"

using namespace qv;

namespace {

class SqliteStatementTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        db().execute("CREATE TABLE S (A, B TEXT COLLATE NOCASE)");
        db().execute("CREATE TABLE T (A, B TEXT COLLATE NOCASE)");
    }
};

TEST_F(SqliteStatementTest, CopiedValuesKeepTheirKind) {
    db().execute("INSERT INTO S VALUES (7, 'x'), (2.5, NULL), ('螺丝''s', 'y'), (NULL, 'z')");
    SqliteStatement rows(db(), "SELECT A, B FROM S ORDER BY rowid");
    SqliteStatement insert(db(), "INSERT INTO T VALUES (?1, ?2)");
    while (rows.next()) EXPECT_EQ(insert.bindColumn(1, rows, 0).bindColumn(2, rows, 1).run(), 1);
    EXPECT_EQ(db().scalar("SELECT group_concat(typeof(A) || ':' || IFNULL(A, '-') || ':' || typeof(B), ' ') FROM T")
                  .toString(),
              "integer:7:text real:2.5:null text:螺丝's:text null:-:text");

    // Bound text is a value, compared by the column's collation.
    SqliteStatement find(db(), "SELECT A, B FROM T WHERE B = ?1");
    ASSERT_TRUE(find.bind(1, QStringLiteral("Y")).next());
    EXPECT_EQ(find.text(0), "螺丝's");
    EXPECT_EQ(find.utf8(0), QByteArrayView("螺丝's"));
    EXPECT_DOUBLE_EQ(find.real(0), 0);  // no number
    EXPECT_FALSE(find.next());
    EXPECT_FALSE(find.bind(1, QStringLiteral("' OR '1'='1")).next());
    ASSERT_TRUE(find.bind(1, QStringLiteral("z")).next());
    EXPECT_TRUE(find.isNull(0));
    // New values start the statement afresh, even in the middle of a walk.
    ASSERT_TRUE(find.bind(1, QStringLiteral("x")).next());
    EXPECT_EQ(find.integer(0), 7);
    find.reset();
    SqliteStatement numbers(db(), "SELECT ?1 * 2, ?2 + 1");
    ASSERT_TRUE(numbers.bind(1, 1.25).bind(2, qint64(1) << 40).next());
    EXPECT_DOUBLE_EQ(numbers.real(0), 2.5);
    EXPECT_EQ(numbers.integer(1), (qint64(1) << 40) + 1);
}

TEST_F(SqliteStatementTest, WritesBelongToTheOpenTransaction) {
    SqliteStatement insert(db(), "INSERT INTO T (A) VALUES (?1)");
    {
        Transaction t(db());
        insert.bind(1, qint64(1)).run();
    }  // rolled back
    {
        Transaction t(db());
        insert.bind(1, qint64(2)).run();
        t.commit();
    }
    EXPECT_EQ(db().scalar("SELECT group_concat(A) FROM T").toString(), "2");
}

TEST_F(SqliteStatementTest, FailuresRaiseDbErrorWithTheStatement) {
    try {
        SqliteStatement bad(db(), "SELECT * FROM NoSuchTable");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_EQ(e.sql(), "SELECT * FROM NoSuchTable");
        EXPECT_TRUE(e.driverText().contains("NoSuchTable"));
    }
    db().execute("CREATE TEMP TRIGGER refuse BEFORE INSERT ON T WHEN NEW.A = 'no' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    SqliteStatement insert(db(), "INSERT INTO T (A) VALUES (?1)");
    try {
        insert.bind(1, QStringLiteral("no")).run();
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.driverText().contains("refused"));
    }
    // The statement is usable again after its failure.
    EXPECT_EQ(insert.bind(1, QStringLiteral("yes")).run(), 1);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM T").toInt(), 1);
}

}  // namespace
