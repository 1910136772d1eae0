// The select window's condition builder and the pick-by-spelling queries on
// fixture tables: every value bound, matched literally.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "components/controls/ime_lookup.h"
#include "components/controls/record_structure.h"
#include "foundation/database.h"

using namespace qv;

namespace {

// Opens a fresh database file with goods and clients for each test, and runs built conditions
// against it.
class LookupQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_.open(dir_.filePath(QStringLiteral("lookup.db")), true);
        // The rows are chosen as near misses. "100%棉布" stands beside "100X棉布", so a percent sign
        // taken as a wildcard would find both; X_9 does the same job for the underscore. O'Neil
        // would break a statement that pasted the value in.
        db_.runScript(QStringLiteral(
            "CREATE TABLE tGoods (Code TEXT COLLATE NOCASE, Name TEXT COLLATE NOCASE, Price REAL, Stop INTEGER, "
            "Made TEXT);\n"
            "INSERT INTO tGoods VALUES ('A01', '螺丝', 1.5, 0, '2026-01-05');\n"
            "INSERT INTO tGoods VALUES ('A02', '螺母', 0.8, 1, '2026-02-10');\n"
            "INSERT INTO tGoods VALUES ('B01', '100%棉布', 12, 0, '2026-03-01');\n"
            "INSERT INTO tGoods VALUES ('B02', 'O''Neil 扳手', 30, 0, '2026-03-15');\n"
            "INSERT INTO tGoods VALUES ('B03', '100X棉布', 9, 1, '2026-04-01');\n"
            "CREATE TABLE tClient (CCode TEXT, CName TEXT, CJName TEXT, Py TEXT, WB TEXT, WBH TEXT);\n"
            "INSERT INTO tClient VALUES ('C1', '华东商贸', '华东', 'HDSM', 'WAUQ', 'ABCD');\n"
            "INSERT INTO tClient VALUES ('C2', '华南实业', '华南', 'HNSY', 'WFPO', 'ABEF');\n"
            "INSERT INTO tClient VALUES ('X_9', '西北公司', '西北', 'XBGS', 'SUWN', 'GHIJ');"));
    }

    // Runs the whole path: rows to condition, condition into the structure's statement, then the
    // query with its bound values. Ordering by Code lets the results be compared as plain lists,
    // and the 0 asks for no row limit.
    QStringList codes(const TFindsections& rows) {
        TWZRctStr rct;
        TRecordStructure s;
        s.SQL = QStringLiteral("SELECT Code FROM tGoods");
        s.OrderBy = QStringLiteral("Code");
        rct.setStructure(s);
        const Condition c = BuildFindCondition(rows, &db_);
        QStringList out;
        for (const Row& r : db_.rows(rct.SearchSQL(c, 0), c.params)) out << r.value("Code").toString();
        return out;
    }

    // Declared before db_, so it is destroyed after it: the database is closed before its folder
    // is deleted.
    QTemporaryDir dir_;
    Database db_;
};

// The operator is decoded as UTF-8 because the operators are Chinese words, while field and type
// names are plain Latin. Nothing is trimmed or checked here, so the builder sees the value as
// given.
TFindsection row(const char* field, const char* op, const QString& value, const char* type = "Varchar") {
    TFindsection s;
    s.TableName = QStringLiteral("tGoods");
    s.FieldName = QString::fromLatin1(field);
    s.OperateChar = QString::fromUtf8(op);
    s.FieldValue = value;
    s.FieldType = QString::fromLatin1(type);
    return s;
}

}  // namespace

// Each case turns an operator word and a field type into a query. Dates are stored as
// year-month-day text, so comparing them as text gives the order of the days. A boolean is 1 for
// "是" and 0 for other text, even for "1". A blank value drops its row, so a condition of blank
// rows finds all five goods.
TEST_F(LookupQueryTest, ConditionRowsFindExactlyTheRightRows) {
    struct Case {
        const char* what;
        TFindsections rows;
        QStringList expect;
    } cases[] = {
        {"equal text ignoring case", {row("Code", "等于", "a01")}, {"A01"}},
        {"not equal", {row("Code", "不等于", "A01")}, {"A02", "B01", "B02", "B03"}},
        {"greater", {row("Price", "大于", "9", "Float")}, {"B01", "B02"}},
        {"less", {row("Price", "小于", "1", "Float")}, {"A02"}},
        {"less or equal", {row("Price", "小于等于", "1.5", "Money")}, {"A01", "A02"}},
        {"greater or equal", {row("Price", "大于等于", "12", "Int")}, {"B01", "B02"}},
        {"begins with", {row("Name", "前几位字符为", "螺")}, {"A01", "A02"}},
        {"ends with", {row("Name", "后几位字符为", "棉布")}, {"B01", "B03"}},
        {"contains", {row("Name", "包含于", "扳")}, {"B02"}},
        {"percent matched literally", {row("Name", "前几位字符为", "100%")}, {"B01"}},
        {"quote matched literally", {row("Name", "包含于", "O'Neil")}, {"B02"}},
        {"quote in an equality", {row("Name", "等于", "O'Neil 扳手")}, {"B02"}},
        {"date as text", {row("Made", "大于等于", "2026-03-01", "Datetime")}, {"B01", "B02", "B03"}},
        {"boolean 是 is 1", {row("Stop", "等于", "是", "Boolean")}, {"A02", "B03"}},
        {"boolean other is 0", {row("Stop", "等于", "否", "Boolean")}, {"A01", "B01", "B02"}},
        {"boolean anything else is 0", {row("Stop", "等于", "1", "Boolean")}, {"A01", "B01", "B02"}},
        {"empty value adds nothing", {row("Code", "等于", "  ")}, {"A01", "A02", "B01", "B02", "B03"}},
        {"two rows joined by and",
         {row("Name", "后几位字符为", "棉布"), row("Stop", "等于", "是", "Boolean")},
         {"B03"}},
        {"value trimmed", {row("Code", "等于", "  B01 ")}, {"B01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(codes(c.rows), c.expect);
    }
    // The text joins the filled rows with " and ".
    const Condition both = BuildFindCondition({row("Code", "等于", "A"), row("Name", "等于", ""),
                                               row("Price", "大于", "2", "Float")});
    // The row with the empty value takes no number, so the names run on from :fc1 to :fc2 without
    // a gap. No database is passed here, so this form of the call works without looking up
    // columns.
    EXPECT_EQ(both.whereText, QStringLiteral("tGoods.Code = :fc1 and tGoods.Price > :fc2"));
}

// Errors are raised while the condition is being built, before a statement exists. A field name
// with a semicolon is reported like a column that does not exist, with the table and name quoted
// as given.
TEST_F(LookupQueryTest, UnusableConditionsAreRefused) {
    struct Case {
        const char* what;
        TFindsection row;
        const char* message;
    } cases[] = {
        {"a number that does not read", row("Price", "大于", "12abc", "Float"), "'12abc'不是有效的数值"},
        {"an unknown column", row("Cost", "等于", "1"), "查询条件的字段tGoods.Cost不存在"},
        {"a column name that is not a name", row("Code;drop", "等于", "1"), "查询条件的字段tGoods.Code;drop不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            BuildFindCondition({c.row}, &db_);
            ADD_FAILURE() << "accepted";
        } catch (const DataSetError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST_F(LookupQueryTest, StatementJoinsTheStructuresOwnWhereAndLimit) {
    TWZRctStr rct;
    TRecordStructure s;
    s.SQL = QStringLiteral("SELECT Code FROM tGoods WHERE Stop = 0");
    s.OrderBy = QStringLiteral("Code DESC");
    rct.setStructure(s);
    const Condition c = BuildFindCondition({row("Name", "包含于", "布")}, &db_);
    const QString sql = rct.SearchSQL(c, 1);
    // The condition goes right after WHERE and the structure's own "Stop = 0" follows it, joined
    // by "and". The comparison is exact, down to the two blanks before Stop.
    EXPECT_EQ(sql, QStringLiteral("SELECT Code FROM tGoods WHERE tGoods.Name LIKE :fc1 ESCAPE '\\' and  Stop = 0 "
                                  "order by Code DESC LIMIT 1"));
    const auto rows = db_.rows(sql, c.params);
    // Two names contain 布, those of B01 and B03. B03 has Stop 1, so the structure's own condition
    // removes it, and the single row is not just the effect of LIMIT 1.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("Code").toString(), QStringLiteral("B01"));
}

// The kind picks the column that is returned and, for code kinds, also searched. For name kinds
// the number picks the spelling column instead: 0 searches Py, 1 WB and 2 WBH. The typed text must
// match from the start: "h" finds HDSM and HNSY but not XBGS. As a wildcard the underscore in "C_"
// would find C1 and C2; taken literally it finds nothing.
TEST_F(LookupQueryTest, SpellingLookupByKindAndCodeKind) {
    struct Case {
        const char* what;
        const char* kind;
        int imeType;
        const char* typed;
        QStringList expect;  // first column
    } cases[] = {
        {"pinyin", "ICName", 0, "h", {"华东商贸", "华南实业"}},
        {"pinyin, case ignored", "icname", 0, "hd", {"华东商贸"}},
        {"wubi", "ICName", 1, "WF", {"华南实业"}},
        {"wubi strokes", "ICName", 2, "AB", {"华东商贸", "华南实业"}},
        {"standard kind searches the code column", "ICCode", 3, "X_", {"X_9"}},
        {"underscore matched literally", "ICCode", 3, "C_", {}},
        {"short name column", "ICJName", 0, "X", {"西北"}},
        {"nothing typed lists all", "ICCode", 3, "", {"C1", "C2", "X_9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto q = BuildImeQuery(QString::fromLatin1(c.kind), c.imeType, QString::fromUtf8(c.typed));
        // An unknown kind gives no query at all, so the value must be there before q-> is used.
        ASSERT_TRUE(q.has_value());
        QStringList got;
        QSqlQuery result = db_.exec(q->sql, q->params);
        while (result.next()) got << result.value(0).toString();
        // Sorted here so that the test does not depend on the query's order; the expected lists
        // are written in the same sorted order.
        got.sort();
        EXPECT_EQ(got, c.expect);
    }
    EXPECT_FALSE(BuildImeQuery(QStringLiteral("IGoods"), 0, QStringLiteral("a")).has_value());
    // With nothing typed there is no filter, and the limit keeps the list short.
    EXPECT_TRUE(BuildImeQuery(QStringLiteral("ICCode"), 3, QString())->sql.contains(QStringLiteral("LIMIT 20")));
}
