// The record-structure engine on a small database: the structure stored in
// tRctStr, its statements in both dialects, the table it opens, defaults,
// item numbers, lookups and writing the rows back.
#include <QDate>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "components/data/rct_str.h"
#include "components/data/safe_trans.h"
#include "foundation/sql_dataset.h"
#include "support/record_structure_fixture.h"

using namespace qv;

namespace {

// The helpers split the work of the tests: openBill() prepares a structure with rows, items()
// shows the rows held in memory, and stored() shows what the database really contains. Messages
// that would go to the user are caught by recorder_.
class RecordStructureTest : public qvtest::RecordStructureFixture {
protected:
    // The document rows of bill B1 opened in the structure, numbered.
    void openBill(TWZRctStr& t, const char* bill = "B1") {
        // The order is fixed: the structure must be stored before it can be opened by code, and it
        // must be open before rows can be loaded into it. A bill number that does not exist, such
        // as "none", gives an open table without rows.
        storeBillRowStructure();
        t.OpenStructure(QStringLiteral("BillRow"), true);
        // A failed ASSERT leaves only this helper and the test itself goes on, so the recorded
        // messages are printed here to show the cause.
        ASSERT_TRUE(t.isActive()) << recorder_->texts().join(QLatin1Char('/')).toStdString();
        SqlDataSet q;
        Condition c;
        // bind() keeps the value and returns the placeholder that goes into the clause, so the
        // bill number never becomes part of the SQL text.
        c.addClause(QStringLiteral("BillNo = %1").arg(c.bind(QString::fromLatin1(bill))));
        t.BuildSQL(c, q);
        t.LoadFromDataSetNoEvents(&q, &t, 0);
    }

    // Gives entries such as "1:A01", item number before item code. Rows are read by position, so
    // the current record is not moved, which the test of recNo() relies on.
    QStringList items(TWZRctStr& t) {
        QStringList out;
        for (int r = 0; r < t.recordCount(); ++r)
            out << t.valueAt(r, QStringLiteral("ItemIndex")).toString() + QLatin1Char(':') +
                       t.valueAt(r, QStringLiteral("ItemCode")).toString();
        return out;
    }

    // Asks the database directly and gives one text per row with the values joined by "|". A NULL
    // shows as an empty text between the bars.
    QStringList stored(const QString& sql) {
        QStringList out;
        QSqlQuery q = db_.exec(sql);
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
};

}  // namespace

TEST_F(RecordStructureTest, StructureWithBothCollectionsRoundTripsThroughRctData) {
    TWZRctStr s;
    s.setMstTableName(QStringLiteral("tBillRow"));
    s.setMstCondition(QStringLiteral("BillNo=:b"));
    s.setGenCondition(QStringLiteral("1=1"));
    s.setSQLMstSQL(QStringLiteral("Select * from tBillRow"));
    s.setGenMstSQL(QStringLiteral("Select * from tBillRow where 1=1"));
    s.setConditionRemark(QStringLiteral("按单号"));
    // This section is filled in nearly everywhere, while the second one is left close to its
    // defaults, so the round trip covers both set and unset properties.
    TMstSection a = section("Qty as 数量", "数量");
    a.TableName = QStringLiteral("tBillRow");
    a.LookUp = QStringLiteral("tMaterial[Qty]");
    a.IsReadOnly = true;
    a.DefaultValue = QStringLiteral("1");
    a.MaxValue = QStringLiteral("99");
    a.MinValue = QStringLiteral("0");
    a.CanNull = false;
    a.LookupKey = QStringLiteral("ItemCode[Qty]");
    a.ActionType = QStringLiteral("BGetDate");
    a.displaySize = 64;
    a.RightField = QStringLiteral("SeeQty");
    a.DBControl = QStringLiteral("DBVBase");
    s.MstSections() << a << section("Memo", "备注", false);
    TFindsection f;
    f.FieldName = QStringLiteral("ItemCode");
    f.TableName = QStringLiteral("tBillRow");
    f.CFieldName = QStringLiteral("编号");
    f.logicChar = QStringLiteral("and");
    f.FieldValue = QStringLiteral("A01");
    f.OperateChar = QStringLiteral("等于");
    f.FieldType = QStringLiteral("Varchar");
    f.InPutType = QStringLiteral("BPYWB");
    s.FindSections() << f;

    // No tRctStr row: nothing is written, nothing inserted.
    s.SaveStructure(QStringLiteral("Missing"));
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT count(*) FROM tRctStr")).toInt(), 0);
    store(QStringLiteral("BillRow"), s);
    // The whole structure, both collections included, travels in the single RctData column.
    EXPECT_FALSE(db_.scalar(QStringLiteral("SELECT RctData FROM tRctStr")).isNull());

    TWZRctStr back;
    // The code was stored as "BillRow" and is asked for in lower case, so the lookup must ignore
    // case.
    ASSERT_TRUE(back.LoadStructure(QStringLiteral("billrow")));
    EXPECT_EQ(back.MstTableName(), QStringLiteral("tBillRow"));
    EXPECT_EQ(back.MstCondition(), QStringLiteral("BillNo=:b"));
    EXPECT_EQ(back.GenCondition(), QStringLiteral("1=1"));
    EXPECT_EQ(back.SQLMstSQL(), QStringLiteral("Select * from tBillRow"));
    EXPECT_EQ(back.GenMstSQL(), QStringLiteral("Select * from tBillRow where 1=1"));
    EXPECT_EQ(back.MstSQL(), back.SQLMstSQL());
    EXPECT_EQ(back.ConditionRemark(), QStringLiteral("按单号"));
    ASSERT_EQ(back.MstSections().size(), 2);
    // Comparing the maps covers the properties of a section at once, without a line for each.
    EXPECT_EQ(back.MstSections()[0].toMap(), a.toMap());
    EXPECT_EQ(back.MstSections()[1].toMap(), s.MstSections()[1].toMap());
    ASSERT_EQ(back.FindSections().size(), 1);
    EXPECT_EQ(back.FindSections()[0].toMap(), f.toMap());
    // MstSQL() chooses by this global: 0 gives SQLMstSQL, 1 gives GenMstSQL and 2 gives an empty
    // text. It is shared by all structures, so it has to be set back to 0 before other code runs.
    RctSqlDialect = 1;
    EXPECT_EQ(back.MstSQL(), back.GenMstSQL());
    RctSqlDialect = 2;
    EXPECT_TRUE(back.MstSQL().isEmpty());
    RctSqlDialect = 0;

    // The registry the lookup windows read is filled from the table.
    UnregisterRecordStructure(QStringLiteral("BillRow"));
    // The registry entry was removed just before, so this hit can only come from reading the table
    // again. The code is matched without regard to case here too.
    const TRecordStructure* found = FindRecordStructure(QStringLiteral("BILLROW"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->MstSections.size(), 2);

    // An unknown code leaves an empty structure.
    EXPECT_FALSE(back.LoadStructure(QStringLiteral("Nothing")));
    // The object still held BillRow before the failed load, so these checks show that old contents
    // are cleared and not kept.
    EXPECT_TRUE(back.MstSections().isEmpty());
    EXPECT_TRUE(back.MstTableName().isEmpty());
    EXPECT_EQ(FindRecordStructure(QStringLiteral("Nothing")), nullptr);
}

// GetFieldName() gives the alias behind "as", or the plain name if there is none. With true it
// gives the source: the part before "as" with its trailing blank, as in "a.Qty*2 ". Without an
// alias the column in the lookup's brackets is the source, so Supplier with tClient[CCode] gives
// CCode. The lookup table is the text before the bracket.
TEST_F(RecordStructureTest, SectionNamesAndLookupTables) {
    struct Case {
        const char* field;
        const char* lookup;
        const char* name;
        const char* source;
        const char* table;
    } cases[] = {
        {"ItemCode", "", "ItemCode", "ItemCode", ""},
        {"a.Qty*2 as Total", "", "Total", "a.Qty*2 ", ""},
        {"Supplier", "tClient[CCode]", "Supplier", "CCode", "tClient"},
        {"Supplier as Sup", "tClient[CCode]", "Sup", "Supplier ", "tClient"},
    };
    for (const Case& c : cases) {
        TMstSection s;
        s.FieldName = QString::fromLatin1(c.field);
        s.LookUp = QString::fromLatin1(c.lookup);
        EXPECT_EQ(s.GetFieldName(), QString::fromLatin1(c.name)) << c.field;
        EXPECT_EQ(s.GetFieldName(true), QString::fromLatin1(c.source)) << c.field;
        EXPECT_EQ(s.GetLookupTable(), QString::fromLatin1(c.table)) << c.field;
    }
    TMstSections list;
    list << section("A", "") << section("b as Bee", "") << section("C", "");
    // The list is searched by alias without regard to case: "bee" finds "b as Bee" at position 1,
    // while its source name "b" is not found.
    EXPECT_EQ(list.IndexOfField(QStringLiteral("bee")), 1);
    EXPECT_EQ(list.IndexOfField(QStringLiteral("b")), -1);
    list.Exchange(0, 2);
    EXPECT_EQ(list[0].FieldName, QStringLiteral("C"));
    EXPECT_EQ(list[2].FieldName, QStringLiteral("A"));
    // A position outside the list makes Exchange() do nothing, so the order from the swap above
    // stays.
    list.Exchange(0, -1);
    list.Exchange(5, 0);
    EXPECT_EQ(list[0].FieldName, QStringLiteral("C"));
}

TEST_F(RecordStructureTest, StatementsAsTheStructureWritesThemAndTheirRunnableForm) {
    TWZRctStr t;
    // The texts are compared character by character, double blanks included. A condition goes
    // directly behind an existing WHERE and is joined to the old one with "and"; without a WHERE
    // one is added at the end. The top clause goes in behind Select, and the blank that stood
    // there remains, which gives "Top 2  *".
    struct Case {
        const char* what;
        const char* sql;
        const char* condition;
        const char* top;
        const char* text;
    } cases[] = {
        {"plain", "Select * from tBillRow", "", "", "Select * from tBillRow"},
        {"condition appended", "Select * from tBillRow", "BillNo=:b", "", "Select * from tBillRow Where BillNo=:b"},
        {"lower-case where", "select * from tBillRow where Qty>0", "BillNo=:b", "",
         "select * from tBillRow where BillNo=:b and  Qty>0"},
        {"top clause", "Select * from tBillRow Where Qty>0", "BillNo=:b", "Top 2",
         "Select Top 2  * from tBillRow Where BillNo=:b and  Qty>0"},
        {"a column named like the keyword is no WHERE", "Select Somewhere from tBillRow", "x=1", "",
         "Select Somewhere from tBillRow Where x=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.setSQLMstSQL(QString::fromUtf8(c.sql));
        EXPECT_EQ(t.BuildSQLText(QString::fromUtf8(c.condition), QString::fromUtf8(c.top)), QString::fromUtf8(c.text));
    }
    // SQLite knows no TOP, so the count moves to the end as LIMIT. The closing semicolon has to go
    // first, or the limit would stand behind the end of the statement.
    EXPECT_EQ(TopToLimit(QStringLiteral("Select Top 2  * from t Where a=1 order by b;")),
              QStringLiteral("Select * from t Where a=1 order by b LIMIT 2"));
    EXPECT_EQ(TopToLimit(QStringLiteral("select * from t")), QStringLiteral("select * from t"));

    // The empty open: dialect 0 asks for no rows, dialect 1 for an impossible key.
    t.setSQLMstSQL(QStringLiteral("Select * from tBillRow"));
    t.setGenMstSQL(QStringLiteral("Select * from tBillRow"));
    EXPECT_EQ(t.OpenEmptySQL(), QStringLiteral("Select Top 0  * from tBillRow"));
    RctSqlDialect = 1;
    // The structure has no sections yet, so the field passed in is the one compared with the
    // impossible key.
    EXPECT_EQ(t.OpenEmptySQL(QStringLiteral("ItemCode")),
              QStringLiteral("Select * from tBillRow Where ItemCode='zz90zz2121zzzzzzzz'"));
    t.MstSections() << section("BillNo", "单号");
    // Once a section exists its field is used, and the ItemCode passed in no longer counts.
    EXPECT_EQ(t.OpenEmptySQL(QStringLiteral("ItemCode")),
              QStringLiteral("Select * from tBillRow Where BillNo='zz90zz2121zzzzzzzz'"));
    t.setGenMstSQL(QStringLiteral("Select * from tBillRow WHERE Qty>0"));
    // An existing WHERE is kept and the impossible key is put in front of its condition, so the
    // result is empty whatever the old condition allows.
    EXPECT_EQ(t.OpenEmptySQL(), QStringLiteral("Select * from tBillRow WHERE BillNo='zz90zz2121zzzzzzzz' and  Qty>0"));
    // Back to 0, since the dialect is global and the structure is stored and opened again below.
    RctSqlDialect = 0;

    // Both dialects open the master query with its fields and no rows.
    storeBillRowStructure();
    for (int dialect : {0, 1}) {
        RctSqlDialect = dialect;
        SqlDataSet master;
        t.OpenEmpty(QStringLiteral("BillRow"), master);
        // The dataset must be open and know its fields even with no rows in it, because the table
        // of a structure is built from these fields.
        EXPECT_TRUE(master.isActive()) << dialect;
        EXPECT_EQ(master.recordCount(), 0) << dialect;
        EXPECT_TRUE(master.hasField(QStringLiteral("Qty"))) << dialect;
    }
    RctSqlDialect = 0;

    // The condition's values are bound, the top clause becomes a limit.
    SqlDataSet rows;
    Condition c;
    c.addClause(QStringLiteral("ItemCode = %1").arg(c.bind(QStringLiteral("A01' or '1'='1"))));
    t.BuildSQL(c, rows, QStringLiteral("Top 5"));
    // The whole text, quotes included, is compared with the codes as one value and matches none.
    EXPECT_EQ(rows.recordCount(), 0);
    t.BuildSQL(Condition(), rows, QStringLiteral("Top 2"));
    // The table holds three rows at this point, two of bill B1 and one of B2, so getting two shows
    // that the limit works with an empty condition.
    EXPECT_EQ(rows.recordCount(), 2);
}

TEST_F(RecordStructureTest, OpenedStructureTakesTheMasterFieldsCaptionsAndRequiredFlags) {
    TWZRctStr t;
    openBill(t);
    EXPECT_EQ(t.ItemField(), QStringLiteral("itemindex"));
    EXPECT_EQ(t.IndexName(), QStringLiteral("Itemidx"));
    EXPECT_EQ(t.fieldDef(t.fieldIndex(QStringLiteral("Qty"))).label(), QStringLiteral("数量"));
    // ItemCode is required and Memo is not; both flags come from the opened structure, like the
    // caption of Qty above.
    EXPECT_TRUE(t.fieldDef(t.fieldIndex(QStringLiteral("ItemCode"))).required);
    EXPECT_FALSE(t.fieldDef(t.fieldIndex(QStringLiteral("Memo"))).required);
    EXPECT_EQ(t.fieldType(t.fieldIndex(QStringLiteral("Price"))), ftCurrency);
    EXPECT_EQ(t.fieldDef(t.fieldIndex(QStringLiteral("Price"))).displayFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(t.fieldType(t.fieldIndex(QStringLiteral("Dates"))), ftDate);
    EXPECT_EQ(t.fieldType(t.fieldIndex(QStringLiteral("Posted"))), ftBoolean);
    // The numbers start at 1 and follow the order of the loaded rows.
    EXPECT_EQ(items(t), (QStringList{"1:A01", "2:A02"}));

    // No code: the notice, then the master query of an empty statement fails
    // and its text is shown instead.
    TWZRctStr none;
    none.OpenStructure(QString(), false);
    ASSERT_GE(recorder_->texts().size(), 1);
    // The first message is checked, not the last, because the failing query adds its own text
    // after this notice.
    EXPECT_EQ(recorder_->texts().first(), QStringLiteral("RctStr 不能为空"));
    EXPECT_FALSE(none.isActive());
    TWZRctStr bad;
    bad.setSQLMstSQL(QStringLiteral("Select Nope from tBillRow"));
    // Nothing is stored in tRctStr under this code, so the registry supplies the structure. Its
    // statement names a column that the table lacks, which makes the open fail.
    RegisterRecordStructure(TRecordStructure{QStringLiteral("Missing"), QStringLiteral("Select Nope from tBillRow")});
    recorder_->clear();
    bad.OpenStructure(QStringLiteral("Missing"), false);
    // The user is shown the failing statement itself. The recorder was cleared before the open, so
    // the text cannot stem from the case above.
    EXPECT_EQ(recorder_->lastText(), QStringLiteral("Select Nope from tBillRow"));
    EXPECT_FALSE(bad.isActive());
}

TEST_F(RecordStructureTest, ItemNumbersFollowInsertsAndDeletes) {
    TWZRctStr t;
    // There is no bill "none", so the table starts empty and the numbering can be followed from 1.
    openBill(t, "none");
    for (const char* code : {"A", "B", "C", "D", "E"}) {
        t.append();
        t.setValue(QStringLiteral("ItemCode"), QString::fromLatin1(code));
        t.post();
    }
    EXPECT_EQ(items(t), (QStringList{"1:A", "2:B", "3:C", "4:D", "5:E"}));
    t.append();
    // The number is given on append, before the row is posted: five rows exist, so the new one is
    // 6. Cancelling drops the row and its number.
    EXPECT_EQ(t.value(QStringLiteral("ItemIndex")).toInt(), 6);
    t.cancel();

    t.last();
    t.remove();  // four rows left
    // Record numbers count from 1, so this is row B. When it goes, C and D move up and are
    // numbered 2 and 3, leaving no gap.
    t.setRecNo(2);
    t.remove();
    EXPECT_EQ(items(t), (QStringList{"1:A", "2:C", "3:D"}));
    // The position stays at 2 after the delete, which is now row C.
    EXPECT_EQ(t.recNo(), 2);
}

TEST_F(RecordStructureTest, DefaultsOfANewRow) {
    // A boolean default is stored as text. "true" in either case, with or without single quotes,
    // and "1" switch the field on; "yes", "0" and an empty text leave it off.
    struct Case {
        const char* value;
        bool posted;
    } cases[] = {{"TRUE", true}, {"true", true}, {"1", true}, {"'True'", true}, {"yes", false}, {"0", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TWZRctStr t;
        openBill(t, "none");
        // The default is changed after the structure was opened, so it has to be read when the row
        // is appended and not when the table is built.
        t.MstSections()[t.MstSections().IndexOfField(QStringLiteral("Posted"))].DefaultValue = QString::fromLatin1(c.value);
        t.append();
        EXPECT_EQ(t.value(QStringLiteral("Posted")).toBool(), c.posted);
        EXPECT_EQ(t.value(QStringLiteral("Dates")).toDate(), QDate::currentDate());
        EXPECT_EQ(t.value(QStringLiteral("Qty")).toDouble(), 1.0);
        // Memo has no default and must stay null, not become an empty text or a value from another
        // field.
        EXPECT_TRUE(t.value(QStringLiteral("Memo")).isNull());
        t.cancel();
    }
}

TEST_F(RecordStructureTest, TypedCodesFillTheFieldsLookedUpFromThemInCascade) {
    TWZRctStr t;
    openBill(t, "none");
    useLookupFill(t);
    const int code = t.fieldIndex(QStringLiteral("ItemCode"));
    const int supplier = t.fieldIndex(QStringLiteral("Supplier"));
    t.append();
    // SetFieldText() stands for typing by the user and runs the lookups that hang on the field.
    // Item a01 brings its name, model and supplier C1, and the supplier then brings its own name
    // and phone.
    t.SetFieldText(code, QStringLiteral("a01"));
    // The lookup ignores case, but the code stays as it was typed and is not replaced by the
    // stored "A01".
    EXPECT_EQ(t.value(QStringLiteral("ItemCode")).toString(), QStringLiteral("a01"));
    EXPECT_EQ(t.value(QStringLiteral("ItemName")).toString(), QStringLiteral("螺丝"));
    EXPECT_EQ(t.value(QStringLiteral("Model")).toString(), QStringLiteral("M6"));
    EXPECT_EQ(t.value(QStringLiteral("Supplier")).toString(), QStringLiteral("C1"));
    // The supplier's own lookup ran on: its name and phone.
    EXPECT_EQ(t.value(QStringLiteral("CName")).toString(), QStringLiteral("华东商贸"));
    EXPECT_EQ(t.value(QStringLiteral("Phone")).toString(), QStringLiteral("021-1"));

    // A supplier the client table does not hold clears what it filled.
    t.SetFieldText(supplier, QStringLiteral("C9' or '1'='1"));
    // The unknown supplier itself stays in its field; only the values derived from it are cleared.
    // The text is taken as one value, so its quotes cannot widen the search to other clients.
    EXPECT_EQ(t.value(QStringLiteral("Supplier")).toString(), QStringLiteral("C9' or '1'='1"));
    EXPECT_TRUE(t.value(QStringLiteral("CName")).isNull());
    EXPECT_TRUE(t.value(QStringLiteral("Phone")).isNull());

    // An item without supplier clears the supplier, and with it its name.
    t.SetFieldText(supplier, QStringLiteral("C2"));
    // A known supplier is set first, so that there is a name to lose in the next step.
    EXPECT_EQ(t.value(QStringLiteral("CName")).toString(), QStringLiteral("华南实业"));
    // Item B01 has no supplier. Clearing that field must run its own lookup as well, or the name
    // of C2 would stay beside an empty supplier.
    t.SetFieldText(code, QStringLiteral("B01"));
    EXPECT_TRUE(t.value(QStringLiteral("Supplier")).isNull());
    EXPECT_TRUE(t.value(QStringLiteral("CName")).isNull());

    // An empty supplier clears too.
    t.SetFieldText(supplier, QStringLiteral("C1"));
    t.SetFieldText(supplier, QString());
    EXPECT_TRUE(t.value(QStringLiteral("Phone")).isNull());
}

TEST_F(RecordStructureTest, UnknownItemCodeOpensTheItemPicker) {
    TWZRctStr t;
    openBill(t, "none");
    useLookupFill(t);
    QStringList picked;
    // The picker is a replaceable function. This one only records its arguments and chooses
    // nothing, so the test sees exactly what the engine does before and after the call.
    RctSelectItemName() = [&](const QString& name, const QString& model, TWZRctStr& table, const QString& field) {
        picked << name << model << field;
        EXPECT_EQ(&table, &t);
    };
    t.append();
    t.setValue(QStringLiteral("Model"), QStringLiteral("M9"));
    t.setValue(QStringLiteral("ItemName"), QStringLiteral("旧名"));
    t.SetFieldText(t.fieldIndex(QStringLiteral("ItemCode")), QStringLiteral("螺"));
    // The typed text is handed over as the item name, together with the model already in the row
    // and the name of the field to fill.
    EXPECT_EQ(picked, (QStringList{"螺", "M9", "ItemCode"}));
    EXPECT_EQ(t.value(QStringLiteral("ItemCode")).toString(), QStringLiteral("螺"));
    // Unlike an unknown supplier, an unknown item code clears nothing by itself; the old name
    // stays because the picker is left to decide.
    EXPECT_EQ(t.value(QStringLiteral("ItemName")).toString(), QStringLiteral("旧名"));
}

TEST_F(RecordStructureTest, ARefusedTextLeavesTheRecordAsItWas) {
    struct Case {
        const char* what;
        bool inEdit;
    } cases[] = {{"record in edit", true}, {"record in browse", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWZRctStr t;
        openBill(t, "none");
        // With this fill a client code that is not found ends in an exception instead of just
        // clearing the fields.
        useStrictClientFill(t);
        const int supplier = t.fieldIndex(QStringLiteral("Supplier"));
        t.append();
        t.SetFieldText(t.fieldIndex(QStringLiteral("ItemCode")), QStringLiteral("A01"));
        t.SetFieldText(supplier, QStringLiteral("C2"));
        // Posting gives the record a known state to return to; the first case then reopens it for
        // editing, the second leaves it in browse.
        t.post();
        if (c.inEdit) t.edit();
        // The lookup clears the name and phone, then the handler refuses.
        EXPECT_THROW(t.SetFieldText(supplier, QStringLiteral("C9")), DataSetError);
        // Typing into a record in browse has to start an edit, so a refusal must also end that
        // edit. A record that was already being edited must stay in edit.
        EXPECT_EQ(t.state(), c.inEdit ? DataSet::Edit : DataSet::Browse);
        EXPECT_EQ(t.value(QStringLiteral("Supplier")).toString(), QStringLiteral("C2"));
        // The name and phone were already cleared when the refusal came, so they have to be
        // restored along with the supplier.
        EXPECT_EQ(t.value(QStringLiteral("CName")).toString(), QStringLiteral("华南实业"));
        EXPECT_EQ(t.value(QStringLiteral("Phone")).toString(), QStringLiteral("020-2"));
    }
}

TEST_F(RecordStructureTest, LookupNamesComeOnlyFromTheSchema) {
    TWZRctStr t;
    openBill(t, "none");
    useLookupFill(t);
    // A structure whose lookup column is an expression is refused.
    t.MstSections()[t.MstSections().IndexOfField(QStringLiteral("Model"))].LookupKey =
        QStringLiteral("ItemCode[Model from tClient; --]");
    t.append();
    // The text in the brackets would become part of a SELECT, and a name cannot be bound like a
    // value. It is therefore checked against the schema, and "Model from tClient; --" is no column
    // there, so the call throws.
    EXPECT_THROW(t.SetFieldText(t.fieldIndex(QStringLiteral("ItemCode")), QStringLiteral("A01")), DataSetError);
}

TEST_F(RecordStructureTest, SavingRowsReplacesTheBillsRowsInOneTransaction) {
    TWZRctStr t;
    openBill(t);
    // The condition marks the rows that belong to the bill: SaveRows() replaces what it matches
    // and must leave the rest alone.
    Condition b1;
    b1.addClause(QStringLiteral("BillNo = %1").arg(b1.bind(QStringLiteral("B1"))));
    t.first();
    t.edit();
    t.setValue(QStringLiteral("Qty"), 50);
    // The edit of the first row is still open here. append() has to post it, as the 50 is expected
    // in the database below.
    t.append();
    t.setValue(QStringLiteral("BillNo"), QStringLiteral("B1"));
    t.setValue(QStringLiteral("ItemCode"), QStringLiteral("B01"));
    t.setValue(QStringLiteral("Qty"), 8);
    t.post();
    ASSERT_TRUE(t.SaveRows(b1, false)) << t.LastError().toStdString();
    // The B1 rows come back with the new quantity and the third item, while the B2 row, which the
    // condition does not match, is as before.
    EXPECT_EQ(stored(QStringLiteral("SELECT BillNo, ItemIndex, ItemCode, Qty FROM tBillRow ORDER BY BillNo, ItemIndex")),
              (QStringList{"B1|1|A01|50", "B1|2|A02|6", "B1|3|B01|8", "B2|1|B01|7"}));
    // Neither Dates nor Posted was set for the new row; both come from the defaults given on
    // append. The date is stored as text in the form yyyy-MM-dd and the boolean as 1.
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT Dates FROM tBillRow WHERE ItemIndex = 3 AND BillNo = 'B1'")).toString(),
              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT Posted FROM tBillRow WHERE ItemIndex = 3 AND BillNo = 'B1'")).toInt(), 1);

    // Update only: the current row's values go to the first row of the condition.
    t.first();
    t.edit();
    t.setValue(QStringLiteral("Memo"), QStringLiteral("改"));
    t.post();
    ASSERT_TRUE(t.SaveRows(b1, true));
    EXPECT_EQ(stored(QStringLiteral("SELECT BillNo, ItemIndex, Memo FROM tBillRow WHERE Memo IS NOT NULL")),
              (QStringList{"B1|1|改"}));
    // Updating writes into an existing row, so the number of rows stays at four.
    EXPECT_EQ(db_.scalar(QStringLiteral("SELECT count(*) FROM tBillRow")).toInt(), 4);

    // A row the table refuses: nothing of the save stays.
    const QStringList before = stored(QStringLiteral("SELECT * FROM tBillRow ORDER BY BillNo, ItemIndex"));
    t.last();
    t.edit();
    // BillNo may not be null in the table. The bad row is the last one, so the delete and earlier
    // inserts may already have run when it is refused, and they must be undone too.
    t.setValue(QStringLiteral("BillNo"), QVariant());
    t.post();
    EXPECT_FALSE(t.SaveRows(b1, false));
    EXPECT_TRUE(t.LastError().contains(QStringLiteral("NOT NULL"))) << t.LastError().toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT * FROM tBillRow ORDER BY BillNo, ItemIndex")), before);
    // A transaction left open after the failure would take in the writes of later calls, so the
    // depth must be back at 0.
    EXPECT_EQ(db_.transactionDepth(), 0);

    // A master table that is not in the schema is refused, not pasted.
    t.setMstTableName(QStringLiteral("tBillRow; drop table tClient"));
    // The table name has to stand in the statement as text, so it is checked against the schema
    // first. The call fails and the second statement hidden in the name does not run, which the
    // check for tClient confirms.
    EXPECT_FALSE(t.SaveRows(b1, false));
    EXPECT_TRUE(db_.hasTable(QStringLiteral("tClient")));
}
