/*
 * Checks the query class, the dictionary captions, the first-row lookup and the copying of a
 * dataset into a server table, all on a real SQLite database. The fixture fills a small tPrice
 * table whose declared column types decide how values are shown. Each test opens queries or calls
 * the free routines, then reads the outcome back through the query object or straight from db().
 * The tests also pin down the failure side: no row, no dictionary, a bad column and a refused
 * table name.
 */
#include <gtest/gtest.h>

#include "components/data/db_module.h"
#include "components/data/wz_ado_query.h"
#include "components/memtable/mem_table.h"
#include "support/fixture.h"
#include "foundation/data_modules.h"

using namespace qv;

namespace {

class QueryRoutines : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        dmDatabase().setConnections(nullptr, nullptr);
        // The declared types matter more than the values: MONEY, CURRENCY and DECIMAL columns are
        // expected with two decimals, while REAL and INTEGER keep their own form. Changing a type
        // here changes what the display test must expect.
        db().runScript(QStringLiteral(
            "CREATE TABLE tPrice (Code TEXT, Amount MONEY, Cost CURRENCY, Rate DECIMAL(9,2), Qty REAL, Num INTEGER);\n"
            "INSERT INTO tPrice VALUES ('A', 12.5, 3, 0.126, 2.5, 7);\n"
            "INSERT INTO tPrice VALUES ('B', 1, 2, 3, 4, 5);\n"));
    }
};

}  // namespace

TEST_F(QueryRoutines, MoneyColumnsShowTwoDecimalsOthersKeepTheirs) {
    TWZADOQuery q;
    q.open(db(), QStringLiteral("SELECT * FROM tPrice ORDER BY Code"));
    // Reads row 0, which is row A only because the statement sorts by Code.
    const auto shown = [&](const char* field) {
        const int i = q.fieldIndex(QString::fromLatin1(field));
        return q.displayText(i, q.valueAt(0, i));
    };
    EXPECT_EQ(shown("Amount"), QStringLiteral("12.50"));
    EXPECT_EQ(shown("Cost"), QStringLiteral("3.00"));
    // 0.126 is rounded to 0.13, not cut to 0.12.
    EXPECT_EQ(shown("Rate"), QStringLiteral("0.13"));
    EXPECT_EQ(shown("Qty"), QStringLiteral("2.5"));
    EXPECT_EQ(shown("Num"), QStringLiteral("7"));
    EXPECT_EQ(shown("Code"), QStringLiteral("A"));
    // Through a bound value and a subquery alike.
    TWZADOQuery p;
    p.open(db(), QStringLiteral("SELECT Amount, Qty FROM (SELECT * FROM tPrice) WHERE Code = :c;"), {{"c", "B"}});
    EXPECT_EQ(p.displayText(0, p.valueAt(0, 0)), QStringLiteral("1.00"));
    EXPECT_EQ(p.displayText(1, p.valueAt(0, 1)), QStringLiteral("4"));
    // Opened again on another statement: only that statement's columns.
    p.open(db(), QStringLiteral("SELECT Code, Cost FROM tPrice WHERE Code = 'B'"));
    // Column 1 was Qty in the statement before and is Cost now, so "2.00" instead of "2" shows
    // that no format survives from the earlier open.
    EXPECT_EQ(p.displayText(1, p.valueAt(0, 1)), QStringLiteral("2.00"));
    p.open(db(), QStringLiteral("SELECT Code FROM tPrice"));
    EXPECT_EQ(p.fieldCount(), 1);
}

TEST_F(QueryRoutines, DictionaryCaptionsOnlyWhereTheDictionaryIs) {
    TWZADOQuery q;
    q.DictTableName = QStringLiteral("tPrice");
    q.open(db(), QStringLiteral("SELECT * FROM tPrice"));
    q.setRefreshField(true);  // no tDictDlt: nothing changes
    EXPECT_EQ(q.fieldDef(q.fieldIndex("Amount")).label(), QStringLiteral("Amount"));
    // The flag reads back false after being set to true, here and after the refresh below that
    // does change captions, so it cannot tell a caller whether a refresh took place.
    EXPECT_FALSE(q.RefreshField());

    db().runScript(QStringLiteral(
        "CREATE TABLE tDictDlt (Tablename TEXT, FieldName TEXT, CFieldName TEXT, CanNull INTEGER);\n"
        "INSERT INTO tDictDlt VALUES ('tPrice', 'Amount', '金额', 0);\n"
        "INSERT INTO tDictDlt VALUES ('tPrice', 'Qty', '数量', 1);\n"
        "INSERT INTO tDictDlt VALUES ('tPrice', 'Gone', '没有', 1);\n"
        "INSERT INTO tDictDlt VALUES ('Other', 'Code', '别的', 1);\n"));
    q.setRefreshField(true);
    EXPECT_FALSE(q.RefreshField());
    EXPECT_EQ(q.fieldDef(q.fieldIndex("Amount")).label(), QStringLiteral("金额"));
    // CanNull is turned round on its way into the field: 0 makes Amount required, 1 leaves Qty
    // optional.
    EXPECT_TRUE(q.fieldDef(q.fieldIndex("Amount")).required);
    EXPECT_EQ(q.fieldDef(q.fieldIndex("Qty")).label(), QStringLiteral("数量"));
    EXPECT_FALSE(q.fieldDef(q.fieldIndex("Qty")).required);
    EXPECT_EQ(q.fieldDef(q.fieldIndex("Code")).label(), QStringLiteral("Code"));

    // A closed query or one without a dictionary name is left alone.
    TWZADOQuery closed;
    closed.DictTableName = QStringLiteral("tPrice");
    SetDictDisplayLabels(closed);
    TWZADOQuery unnamed;
    unnamed.open(db(), QStringLiteral("SELECT * FROM tPrice"));
    SetDictDisplayLabels(unnamed);
    EXPECT_EQ(unnamed.fieldDef(unnamed.fieldIndex("Amount")).label(), QStringLiteral("Amount"));
}

TEST_F(QueryRoutines, QueryFieldValuesGivesTheFirstRow) {
    QVariant v = QStringLiteral("untouched");
    // The result is the number of columns read. With true the variant takes the bare value, with
    // false a list with one entry for each column.
    EXPECT_EQ(QueryFieldValues(QStringLiteral("SELECT Num FROM tPrice ORDER BY Code"), v, true), 1);
    EXPECT_EQ(v.toInt(), 7);
    EXPECT_EQ(QueryFieldValues(QStringLiteral("SELECT Code, Num, Qty FROM tPrice WHERE Code = :c"), v, false,
                               {{"c", "B"}}),
              3);
    EXPECT_EQ(v.toList(), (QVariantList{"B", 5, 4.0}));
    v = QStringLiteral("untouched");
    // No row gives 0 and leaves the variant alone, so a caller must test the count before using
    // the value.
    EXPECT_EQ(QueryFieldValues(QStringLiteral("SELECT Code FROM tPrice WHERE Code = :c"), v, true, {{"c", "Z"}}), 0);
    EXPECT_EQ(v.toString(), QStringLiteral("untouched"));
    // Typed text is a value, never part of the statement.
    EXPECT_EQ(QueryFieldValues(QStringLiteral("SELECT Code FROM tPrice WHERE Code = :c"), v, true,
                               {{"c", "A' OR '1'='1"}}),
              0);
    // A faulty statement throws and is thereby kept apart from the 0 that means no row.
    EXPECT_THROW(QueryFieldValues(QStringLiteral("SELECT Nope FROM tPrice"), v, true), DbError);
}

TEST_F(QueryRoutines, ServerTableTakesTheDatasetsShapeAndRows) {
    TWzMemTable src;
    src.AddFieldDef("Code", ftString, 12);
    src.AddFieldDef("Qty", ftInteger);
    src.AddFieldDef("Price", ftFloat);
    src.AddFieldDef("Stop", ftBoolean);
    src.AddFieldDef("Day", ftDate);
    src.AddFieldDef("Note", ftMemo);
    src.CreateTable();
    src.open();
    src.append();
    src.setValue("Code", "A1");
    src.setValue("Qty", 3);
    src.setValue("Price", 1.5);
    src.setValue("Stop", true);
    src.setValue("Day", QDate(2026, 12, 14));
    src.setValue("Note", "长文本");
    src.post();
    // The second row sets nothing but its code, so the copy also has to cope with empty fields of
    // the other types.
    src.append();
    src.setValue("Code", "B2");
    src.post();

    CreateServerTable(src, QStringLiteral("  tImport1 "));
    QMap<QString, QString> types;
    for (const Row& r : db().rows(QStringLiteral("PRAGMA table_info(tImport1)")))
        types.insert(r.value("name").toString(), r.value("type").toString().trimmed());
    EXPECT_EQ(types.value("Code"), QStringLiteral("Varchar(12)"));
    EXPECT_EQ(types.value("Qty"), QStringLiteral("Money"));  // integers too
    EXPECT_EQ(types.value("Stop"), QStringLiteral("bit"));
    EXPECT_EQ(types.value("Day"), QStringLiteral("datetime"));
    EXPECT_EQ(types.value("Note").toLower(), QStringLiteral("text"));
    const QList<Row> rows = db().rows(QStringLiteral("SELECT * FROM tImport1 ORDER BY Code"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("Day").toString(), QStringLiteral("2026-12-14"));
    EXPECT_EQ(rows[0].value("Stop").toInt(), 1);
    EXPECT_EQ(rows[0].value("Note").toString(), QStringLiteral("长文本"));

    // Created again: the old table goes.
    src.first();
    src.remove();
    CreateServerTable(src, QStringLiteral("tImport1"));
    // Two rows were copied the first time and one is left in the source; a count of 1 shows that
    // the new rows were not added to the old ones.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tImport1")).toInt(), 1);

    // The program's tables and names that are no plain identifier are refused
    // and nothing changes.
    const int goods = db().scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt();
    // The list mixes existing tables in either letter case, a second statement, brackets, SQLite's
    // reserved prefix, an empty name and a leading digit.
    for (const char* bad : {"Goods", "goods", "x; DROP TABLE Goods", "[Goods]", "sqlite_x", "", "1abc", "Client"})
        EXPECT_THROW(CreateServerTable(src, QString::fromLatin1(bad)), DbError) << bad;
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt(), goods);
    EXPECT_TRUE(db().hasTable(QStringLiteral("Goods")));
}
