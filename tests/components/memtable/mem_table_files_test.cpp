/*
 * Saves small tables and loads them back, as text and in the binary format, and compares the bytes
 * written as well as the values read. Helpers build a table, add rows by position and pass bytes
 * through a buffer in memory. Fields are defined first, then come CreateTable and open, and only
 * then rows; a file saved with definitions does all this for a table without fields. Other tests
 * feed in hand-made input to see what is refused and what a failed load leaves behind.
 */
#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/memtable/component_stream.h"
#include "components/memtable/mem_table.h"
#include "components/memtable/memtable_codec.h"

using namespace qv;

namespace {

// The import field mapping: field name, caption and preset value per column.
void makeMapping(TWzMemTable& t) {
    t.AddFieldDef("FieldName", ftString, 30);
    t.AddFieldDef("CFieldName", ftString, 30);
    t.AddFieldDef("PreValue", ftString, 50);
    t.CreateTable();
    t.open();
}

// Values go in by position, so the list follows the order of the AddFieldDef calls. Fields beyond
// the end of a shorter list are not touched.
void addRow(TWzMemTable& t, const QVariantList& values) {
    t.append();
    for (int i = 0; i < values.size(); ++i) t.setValue(i, values.at(i));
    t.post();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QByteArray saveText(TWzMemTable& t, TWzMemTableSaveFlags flags) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    t.SaveToStream(&buf, flags);
    return buf.data();
}

void loadText(TWzMemTable& t, const QByteArray& bytes) {
    QBuffer buf;
    // The data has to be set before the buffer is opened, because QBuffer ignores setData while it
    // is open.
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    t.LoadFromStream(&buf);
}

}  // namespace

TEST(MemTableText, MappingFileRoundTrip) {
    QTemporaryDir dir;
    const QString path = dir.filePath("map.txt");
    TWzMemTable t;
    makeMapping(t);
    // Needs several escapes at once: "%" is doubled, CR LF becomes "%c%n", and each quote is
    // doubled inside the quotes that enclose the value.
    const QString tricky = QStringLiteral("50%\r\n\"q\"");
    addRow(t, {"GoodsId", QStringLiteral("商品编码"), QVariant()});
    addRow(t, {"Name", "", tricky});
    t.SaveToFile(path, mtfSaveData);

    // The header and each record but the last end with a comma. The null PreValue of the first
    // record therefore shows as two commas in a row, while the empty CFieldName of the second is
    // written as a pair of quotes. This is what keeps null and empty text apart on loading.
    const QByteArray expected = "\"FieldName\",\"CFieldName\",\"PreValue\",\r\n" + toAnsi(QStringLiteral(
                                    "\"GoodsId\",\"商品编码\",,\r\n")) +
                                "\"Name\",\"\",\"50%%%c%n\"\"q\"\"\"\r\n";
    EXPECT_EQ(readAll(path), expected);

    // The wizards reopen the table (empty, same fields) and load the file.
    t.close();
    t.open();
    t.LoadFromFile(path);
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.valueAt(0, "CFieldName").toString(), QStringLiteral("商品编码"));
    EXPECT_TRUE(t.valueAt(0, "PreValue").isNull());
    EXPECT_FALSE(t.valueAt(1, "CFieldName").isNull());
    EXPECT_EQ(t.valueAt(1, "CFieldName").toString(), "");
    EXPECT_EQ(t.valueAt(1, "PreValue").toString(), tricky);
}

TEST(MemTableText, DefinitionsRebuildTheFields) {
    TWzMemTable t;
    t.AddFieldDef("FieldName", ftString, 30);
    t.AddFieldDef("Code", ftString, 10, true);
    t.AddFieldDef("Qty", ftFloat);
    t.AddIndexDef("ByCode", "Code", TIndexOptions(ixUnique) | ixDescending);
    t.CreateTable();
    t.open();
    addRow(t, {"x", "A", 1.5});
    addRow(t, {"y", "B", QVariant()});
    t.fieldDef(1).displayLabel = QStringLiteral("编码");
    t.fieldDef(2).readOnly = true;
    t.setEditMask(2, "0.00");
    t.setDisplayWidth(2, 12);
    const QByteArray bytes = saveText(t, TWzMemTableSaveFlags(mtfSaveData) | mtfSaveDef | mtfSaveIndexDef);
    // Splitting at the line feed leaves the carriage return in place, so the expected strings end
    // in one.
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GE(lines.size(), 11);
    EXPECT_EQ(lines[0], "\"@@FILE VERSION@@\",\"200\"\r");
    EXPECT_EQ(lines[1], "\"@@TABLEDEF START@@\"\r");
    // Name, type, size, label, edit mask and display width, then flags such as REQ and RO. The
    // whole definition is one quoted CSV value, so its inner quotes are doubled. With nothing set,
    // the label is the field name and the width of a string field is its size.
    EXPECT_EQ(lines[2], "\"FieldName=String,30,\"\"FieldName\"\",\"\"\"\",30\"\r");
    EXPECT_EQ(fromAnsi(lines[3]), QStringLiteral("\"Code=String,10,\"\"编码\"\",\"\"\"\",10,REQ\"\r"));
    EXPECT_EQ(lines[4], "\"Qty=Float,0,\"\"Qty\"\",\"\"0.00\"\",12,RO\"\r");
    EXPECT_EQ(lines[5], "\"@@INDEXDEF START@@\"\r");
    EXPECT_EQ(lines[6], "\"ByCode=\"\"Code\"\",\"\"ByCode\"\",DESC,UNIQ\"\r");
    EXPECT_EQ(lines[7], "\"@@INDEXDEF END@@\"\r");
    EXPECT_EQ(lines[8], "\"@@TABLEDEF END@@\"\r");
    EXPECT_EQ(fromAnsi(lines[9]), QStringLiteral("\"FieldName\",\"编码\",\"Qty\",\r"));
    EXPECT_EQ(lines[10], "\"x\",\"A\",\"1.5\",\r");

    // A table without fields takes everything from the file.
    TWzMemTable u;
    loadText(u, bytes);
    ASSERT_TRUE(u.isActive());
    ASSERT_EQ(u.fieldCount(), 3);
    EXPECT_EQ(u.fieldType(0), ftString);
    EXPECT_EQ(u.fieldSize(0), 30);
    EXPECT_EQ(u.fieldDef(1).label(), QStringLiteral("编码"));
    EXPECT_TRUE(u.fieldDef(1).required);
    EXPECT_EQ(u.fieldType(2), ftFloat);
    EXPECT_TRUE(u.fieldDef(2).readOnly);  // filled although read-only
    EXPECT_EQ(u.editMask(2), "0.00");
    EXPECT_EQ(u.displayWidth(2), 12);
    EXPECT_TRUE(u.isVisible(2));
    ASSERT_EQ(u.IndexDefs().size(), 1);
    EXPECT_EQ(u.IndexDefs()[0].options, TIndexOptions(ixUnique) | ixDescending);
    ASSERT_EQ(u.recordCount(), 2);
    EXPECT_DOUBLE_EQ(u.valueAt(0, "Qty").toDouble(), 1.5);
    EXPECT_TRUE(u.valueAt(1, "Qty").isNull());
    // The index is descending, so B comes before A, and the row numbers of valueAt follow the
    // active index.
    u.setIndexName("ByCode");
    EXPECT_EQ(u.valueAt(0, "Code").toString(), "B");
}

TEST(MemTableText, ValuesOfEveryKindRoundTrip) {
    TWzMemTable t;
    t.AddFieldDef("D", ftDate);
    t.AddFieldDef("DT", ftDateTime);
    t.AddFieldDef("T", ftTime);
    t.AddFieldDef("B", ftBoolean);
    t.AddFieldDef("F", ftFloat);
    t.AddFieldDef("I", ftInteger);
    t.AddFieldDef("M", ftMemo);
    t.AddFieldDef("Bin", ftBlob);
    t.CreateTable();
    t.open();
    // The length is passed because the first byte is zero and would end the string. The literal is
    // split because "abc" are hex digits and would join the \xff escape.
    QByteArray blob("\x00\x01\xff" "abc", 6);
    addRow(t, {QDate(2026, 3, 4), QDateTime(QDate(2026, 12, 14), QTime(8, 5, 9)), QTime(23, 59, 1), true, -0.25, -7,
               QStringLiteral("line1\nline2"), blob});
    const QByteArray bytes = saveText(t, TWzMemTableSaveFlags(mtfSaveData) | mtfSaveBlobs);
    // Dates are day/month/year whatever the user's settings.
    EXPECT_TRUE(bytes.contains("\"04/03/2026\",\"14/12/2026 08:05:09\",\"23:59:01\",\"True\",\"-0.25\",\"-7\","
                               "\"line1%nline2\","))
        << bytes.toStdString();
    // The text was saved without definitions, so the table's own field types decide how each value
    // is read. Emptying removes the records but keeps those fields.
    t.EmptyTable();
    loadText(t, bytes);
    ASSERT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.value("D").toDate(), QDate(2026, 3, 4));
    EXPECT_EQ(t.value("DT").toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(8, 5, 9)));
    EXPECT_EQ(t.value("T").toTime(), QTime(23, 59, 1));
    EXPECT_TRUE(t.value("B").toBool());
    EXPECT_DOUBLE_EQ(t.value("F").toDouble(), -0.25);
    EXPECT_EQ(t.value("I").toInt(), -7);
    EXPECT_EQ(t.value("M").toString(), QStringLiteral("line1\nline2"));
    EXPECT_EQ(t.value("Bin").toByteArray(), blob);

    // Without mtfSaveBlobs the memo and the blob are empty columns, or no
    // columns at all with mtfSkipRest; the other fields keep their places.
    const QByteArray noBlobs = saveText(t, mtfSaveData);
    // The only record is also the last one, so no comma closes it: the first comma follows I, the
    // second follows the empty M, and Bin adds nothing.
    EXPECT_TRUE(noBlobs.endsWith("\"-7\",,\r\n")) << noBlobs.toStdString();
    EXPECT_TRUE(noBlobs.contains("\"M\",\"Bin\","));
    const QByteArray skipped = saveText(t, TWzMemTableSaveFlags(mtfSaveData) | mtfSkipRest);
    EXPECT_TRUE(skipped.endsWith("\"-7\"\r\n")) << skipped.toStdString();
    EXPECT_FALSE(skipped.contains("\"Bin\""));
    // Read back, the left-out columns stay null.
    t.EmptyTable();
    loadText(t, skipped);
    EXPECT_EQ(t.value("I").toInt(), -7);
    EXPECT_TRUE(t.value("M").isNull());
}

TEST(MemTableText, BlankFirstLineReadsNothing) {
    TWzMemTable t;
    makeMapping(t);
    // The blank line stands before the header, so the complete record further down is not reached.
    loadText(t, "\r\n\"FieldName\",\"CFieldName\",\"PreValue\",\r\n\"a\",\"b\",\"c\"\r\n");
    EXPECT_EQ(t.recordCount(), 0);
    // Short lines leave the later fields null; extra values are ignored.
    loadText(t, "\"h\",\r\n\"a\"\r\n\"1\",\"2\",\"3\",\"4\"\r\n");
    // The first line is passed over as the header even though "h" names no field, and the values
    // are matched to fields by position.
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_TRUE(t.valueAt(0, "CFieldName").isNull());
    EXPECT_EQ(t.valueAt(1, "PreValue").toString(), "3");
}

TEST(MemTableText, RefusedTypesAndRecords) {
    TWzMemTable t;
    const QByteArray bad = "\"@@TABLEDEF START@@\"\r\n\"X=Cursor,0,\"\"X\"\",\"\"\"\",10\"\r\n\"@@TABLEDEF END@@\"\r\n";
    try {
        loadText(t, bad);
        FAIL();
    } catch (const EMemTableError& e) {
        // The definition is quoted with its CSV quoting undone, so the doubled quotes of the file
        // appear here as single ones.
        EXPECT_EQ(e.message(), "Unknown field type (Cursor) in CSV file. (X=Cursor,0,\"X\",\"\",10)");
    }
    // OnLoadRecord may refuse a record; OnLoadField sees each value.
    TWzMemTable m;
    makeMapping(m);
    QStringList seen;
    m.OnLoadField = [&](DataSet&, int no, Field f) { seen << QString("%1=%2").arg(no).arg(f.asString()); };
    m.OnLoadRecord = [](DataSet& ds, bool& accept) { accept = ds.value("FieldName").toString() != "skip"; };
    // Fields are numbered from 1, and a column without a value causes no OnLoadField call.
    // OnLoadRecord decides once the fields are filled, so the values of the refused record are
    // still among those seen.
    loadText(m, "\"h\",\r\n\"keep\",\"k\",\r\n\"skip\",\"s\"\r\n");
    ASSERT_EQ(m.recordCount(), 1);
    EXPECT_EQ(m.value("FieldName").toString(), "keep");
    EXPECT_EQ(seen, QStringList({"1=keep", "2=k", "1=skip", "2=s"}));
}

TEST(MemTableBinary, FileRoundTripWithDefinitions) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.bin");
    TWzMemTable t;
    t.AddFieldDef("Code", ftString, 10, true);
    t.AddFieldDef("Name", ftString, 40);
    t.AddFieldDef("N", ftSmallint);
    t.AddFieldDef("Big", ftInteger);
    t.AddFieldDef("Ok", ftBoolean);
    t.AddFieldDef("Price", ftFloat);
    t.AddFieldDef("Money", ftCurrency);
    t.AddFieldDef("Day", ftDate);
    t.AddFieldDef("At", ftDateTime);
    t.AddFieldDef("Long", ftLargeint);
    t.AddFieldDef("Note", ftMemo);
    t.AddIndexDef("ByName", "Name", ixCaseInsensitive);
    t.CreateTable();
    t.fieldDef(1).displayLabel = QStringLiteral("名称");
    t.fieldDef(5).readOnly = true;
    t.setEditMask(5, "0.000");
    t.setDisplayWidth(1, 25);
    t.open();
    // The values go past the small sizes: -200 does not fit a signed byte, 70000 needs more than
    // 16 bits, 1234567890123 more than 32, and the 300-character note is too long for a one-byte
    // count.
    const QList<QVariantList> rows = {
        {"A1", QStringLiteral("螺丝"), 1, 70000, true, 3.14159, 12.3456, QDate(2026, 12, 14),
         QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), qlonglong(1234567890123LL), QString(300, 'x')},
        {"B2", "bolt", -200, -2, false, -0.5, 0.0001, QDate(1999, 1, 31), QDateTime(QDate(1900, 3, 1), QTime(12, 0)),
         qlonglong(-5), "short"},
    };
    for (const QVariantList& r : rows) {
        t.append();
        // Column 5 is Price, which was marked read-only before the table was opened; the loop
        // below fills it.
        for (int i = 0; i < r.size(); ++i)
            if (i != 5) t.setValue(i, r.at(i));
        t.post();
    }
    // The read-only price is filled as a loader would.
    for (int row = 0; row < 2; ++row) {
        // Record numbers start at 1, while rows is indexed from 0.
        t.setRecNo(row + 1);
        t.fieldDef(5).readOnly = false;
        t.edit();
        t.setValue(5, rows[row][5]);
        t.post();
        t.fieldDef(5).readOnly = true;
    }
    const TWzMemTableSaveFlags all = TWzMemTableSaveFlags(mtfSaveData) | mtfSaveBlobs;
    t.SaveToBinaryFile(path, all | mtfSaveDef | mtfSaveIndexDef);
    EXPECT_TRUE(readAll(path).startsWith("TPF0"));

    TWzMemTable u;
    u.LoadFromBinaryFile(path);
    ASSERT_EQ(u.fieldCount(), t.fieldCount());
    for (int f = 0; f < t.fieldCount(); ++f) {
        EXPECT_EQ(u.fieldDef(f).name, t.fieldDef(f).name);
        EXPECT_EQ(u.fieldType(f), t.fieldType(f));
        EXPECT_EQ(u.fieldSize(f), t.fieldSize(f));
        EXPECT_EQ(u.fieldDef(f).label(), t.fieldDef(f).label());
        EXPECT_EQ(u.fieldDef(f).required, t.fieldDef(f).required);
        EXPECT_EQ(u.fieldDef(f).readOnly, t.fieldDef(f).readOnly);
        EXPECT_EQ(u.editMask(f), t.editMask(f));
        EXPECT_EQ(u.displayWidth(f), t.displayWidth(f));
    }
    ASSERT_EQ(u.IndexDefs().size(), 1);
    EXPECT_EQ(u.IndexDefs()[0].name, "ByName");
    EXPECT_EQ(u.IndexDefs()[0].fields, "Name");
    EXPECT_EQ(u.IndexDefs()[0].options, TIndexOptions(ixCaseInsensitive));
    ASSERT_EQ(u.recordCount(), 2);
    for (int row = 0; row < 2; ++row)
        for (int f = 0; f < t.fieldCount(); ++f)
            EXPECT_EQ(u.valueAt(row, f), t.valueAt(row, f)) << row << " " << t.fieldDef(f).name.toStdString();

    // The same records once more into the now existing structure.
    u.EmptyTable();
    // This stream is saved without mtfSaveDef, so the records rely on the fields that the first
    // load created in u.
    QBuffer data;
    data.open(QIODevice::ReadWrite);
    t.SaveToBinaryStream(&data, all);
    data.seek(0);
    u.LoadFromBinaryStream(&data);
    EXPECT_EQ(u.recordCount(), 2);
    EXPECT_EQ(u.valueAt(1, "Name").toString(), "bolt");
}

TEST(MemTableBinary, UnknownTypeAndBadSignature) {
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    {
        // The list holds just a field name and a type name. The type is refused as soon as it is
        // read, before a size or label is asked for.
        ComponentStreamWriter w(&buf);
        w.writeSignature();
        w.writeInteger(200);
        w.writeListBegin();
        for (const char* s : {"X", "Cursor"}) w.writeString(s);
        w.writeListEnd();
        w.flush();
    }
    buf.seek(0);
    TWzMemTable t;
    try {
        t.LoadFromBinaryStream(&buf);
        FAIL();
    } catch (const EMemTableError& e) {
        EXPECT_EQ(e.message(), "Unknown field type (Cursor)");
    }
    QBuffer text;
    text.setData("\"a\",\r\n");
    text.open(QIODevice::ReadOnly);
    // The stream starts with a quote instead of "TPF0", so it fails at the signature with a
    // StreamError, not an EMemTableError.
    EXPECT_THROW(t.LoadFromBinaryStream(&text), StreamError);
}

TEST(MemTableText, DuplicatesReadIntoUniqueIndex) {
    TWzMemTable t;
    makeMapping(t);
    // makeMapping has already created the table, so it is closed and created again to take in the
    // new index.
    t.AddIndexDef("ByName", "FieldName", ixUnique);
    t.close();
    t.CreateTable();
    t.open();
    try {
        // Both records are in the table when the error is raised, as the count of 2 below shows: a
        // duplicate does not stop the load at its own line.
        loadText(t, "\"h\",\r\n\"a\",\r\n\"a\"\r\n");
        FAIL();
    } catch (const EMemTableError& e) {
        EXPECT_EQ(e.message(), "Duplicate index value. Operation aborted.");
    }
    // The records read stay, and the table is usable again.
    EXPECT_EQ(t.recordCount(), 2);
    // Controls are switched back on even when the load ends in an exception; otherwise attached
    // views would stay frozen.
    EXPECT_FALSE(t.controlsDisabled());
    t.first();
    EXPECT_EQ(t.value("FieldName").toString(), "a");
}
