/*
 * Exercises the in-memory table through its public calls: record ids, index order and search,
 * locating, master/detail, attachment, copying, bulk appending and persistence. Most tests build a
 * small goods table, whose fields and indexes have to be defined before it is created and opened.
 * Records then go through append or insert, setValue and post, and it is post that checks unique
 * keys and gives a record its place in the indexes. The checks read rows by position in the active
 * order, and look into the index entries and the id bookkeeping to prove that a refused change
 * left both as they were.
 */
#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/memtable/mem_table.h"
#include "foundation/dataset.h"

using namespace qv;

namespace {

// A table of code / name / qty, open, with the given indexes.
struct Goods {
    TWzMemTable t;
    // Index definitions go in before CreateTable. The order of the field definitions also matters
    // to callers: Qty is field 2, and the search test fills its key by that number.
    explicit Goods(const QList<TIndexDef>& indexes = {}) {
        t.AddFieldDef("Code", ftString, 10);
        t.AddFieldDef("Name", ftString, 20);
        t.AddFieldDef("Qty", ftInteger);
        for (const TIndexDef& i : indexes) t.AddIndexDef(i.name, i.fields, i.options);
        t.CreateTable();
        t.open();
    }
    // Omitted arguments are stored as null. The id is read after post, while the cursor still
    // stands on the new record.
    RecordId add(const QVariant& code, const QVariant& name = {}, const QVariant& qty = {}) {
        t.append();
        t.setValue("Code", code);
        t.setValue("Name", name);
        t.setValue("Qty", qty);
        t.post();
        return t.bookmark();
    }
    // Rows come out in the active index order, or in row order when no index is set. Nulls are
    // spelled out so that they cannot be taken for empty strings.
    QStringList column(const QString& field) {
        QStringList out;
        for (int r = 0; r < t.recordCount(); ++r) {
            const QVariant v = t.valueAt(r, field);
            out << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        return out;
    }
};

}  // namespace

TEST(MemTable, FreedIdsAreReusedLastInFirstOut) {
    Goods g;
    for (int i = 0; i < 5; ++i) g.add(QString("C%1").arg(i));
    // Ids start at 0, so five records hold 0 to 4 and the counter names the next unused one.
    ASSERT_EQ(g.t.idCounter(), 5);
    // Delete ids 1 and then 3.
    ASSERT_TRUE(g.t.Locate("Code", "C1"));
    g.t.remove();
    ASSERT_TRUE(g.t.Locate("Code", "C3"));
    g.t.remove();
    EXPECT_EQ(g.t.freeIds(), (QVector<MemRecordId>{1, 3}));
    // The id freed last, 3, goes out first and then 1. With the free list empty, the third insert
    // falls back to the counter, which still stands at 5.
    EXPECT_EQ(g.add("N1"), 3);
    EXPECT_EQ(g.add("N2"), 1);
    EXPECT_EQ(g.add("N3"), 5);
    // A cancelled insert gives its id back for the next one.
    g.t.append();
    // The id is taken by append and not by post, so it can be read while the record is still
    // pending.
    const RecordId pending = g.t.bookmark();
    g.t.cancel();
    EXPECT_EQ(g.add("N4"), pending);
}

TEST(MemTable, ScanAndBinarySearchFindTheSameRecords) {
    // The answers must not depend on the way the index searches, so both neighbouring sizes go
    // through identical checks.
    for (int n : {19, 20}) {
        Goods g({{"ByQty", "Qty", ixUnique}});
        // Added in a shuffled order so index order differs from row order.
        for (int i = 0; i < n; ++i) {
            // 7 shares no factor with 19 or 20, so the remainders hit 0 to n-1 once each and the
            // unique index accepts them. With n = 20 the quantities begin 0, 70, 140, 10.
            const int qty = (i * 7) % n * 10;
            g.add(QString("C%1").arg(qty), {}, qty);
        }
        g.t.setIndexName("ByQty");
        const TWzIndex* index = g.t.activeIndex();
        ASSERT_EQ(index->count(), n);
        for (int k = 0; k < n; ++k) {
            // A search key has one slot per table field, not per index field. Only slot 2, Qty,
            // matters to this index; the others stay invalid.
            QVariantList key(g.t.fieldCount());
            key[2] = k * 10;
            const TWzIndex::Hit hit = index->search(key, false);
            ASSERT_EQ(hit.pos, k) << "n=" << n;
            EXPECT_EQ(hit.cmp, 0);
            // Between two keys: no hit, and the insertion point after k.
            key[2] = k * 10 + 5;
            EXPECT_EQ(index->search(key, false).pos, -1);
            // For k = 3 the key 35 falls between 30 at position 3 and 40 at position 4, so the
            // result is 4. After the last key it is n, one past the final entry.
            EXPECT_EQ(index->search(key, true).pos, k + 1) << "n=" << n;
            ASSERT_TRUE(g.t.Locate("Qty", k * 10));
            EXPECT_EQ(g.t.value("Code").toString(), QString("C%1").arg(k * 10));
        }
        QVariantList below(g.t.fieldCount());
        // -1 is below the smallest quantity, 0, so the insertion point is the very front.
        below[2] = -1;
        EXPECT_EQ(index->search(below, true).pos, 0);
    }
}

TEST(MemTable, UniqueViolationLeavesNoTrace) {
    Goods g({{"ByCode", "Code", ixUnique}});
    g.add("A", "first", 1);
    g.add("B", "second", 2);
    // Held by value, so it keeps the ids in index order as they were before the refused post.
    const QVector<MemRecordId> before = g.t.indexes().find("ByCode")->entries;

    g.t.append();
    g.t.setValue("Code", "A");
    try {
        g.t.post();
        // FAIL returns from the test at once, so a post that raises nothing cannot slip through to
        // the later checks.
        FAIL() << "duplicate accepted";
    } catch (const EMemTableError& e) {
        EXPECT_EQ(e.message(), "Duplicate index value. Operation aborted.");
    }
    // The refused post leaves the append unfinished; cancel drops it before the records are
    // counted.
    g.t.cancel();
    EXPECT_EQ(g.t.recordCount(), 2);
    EXPECT_EQ(g.t.indexes().find("ByCode")->entries, before);
    EXPECT_EQ(g.column("Code"), QStringList({"A", "B"}));

    // Changing a record to another's key is refused too, and the stored
    // record keeps its value.
    ASSERT_TRUE(g.t.Locate("Code", "B"));
    g.t.edit();
    g.t.setValue("Code", "A");
    EXPECT_THROW(g.t.post(), EMemTableError);
    g.t.cancel();
    EXPECT_EQ(g.column("Code"), QStringList({"A", "B"}));

    // Posting a record with its own unchanged key succeeds.
    ASSERT_TRUE(g.t.Locate("Code", "A"));
    // The uniqueness check has to pass over the record being posted, or no record with a unique
    // key could be edited in its other fields.
    g.t.edit();
    g.t.setValue("Name", "renamed");
    g.t.post();
    EXPECT_EQ(g.t.value("Name").toString(), "renamed");

    // Case-insensitive unique index: "a" equals "A".
    Goods ci({{"ByCode", "Code", TIndexOptions(ixUnique) | ixCaseInsensitive}});
    ci.add("A");
    ci.t.append();
    ci.t.setValue("Code", "a");
    EXPECT_THROW(ci.t.post(), EMemTableError);
    ci.t.cancel();
}

TEST(MemTable, NullsFirstAndLastWhenDescending) {
    // Null sorts below any number. Ascending gives null, 1, 3, 5, and descending is the exact
    // mirror, which puts the null last.
    Goods g({{"Up", "Qty", {}}, {"Down", "Qty", ixDescending}});
    g.add("A", {}, 5);
    g.add("B", {}, QVariant());
    g.add("C", {}, 1);
    g.add("D", {}, 3);
    g.t.setIndexName("Up");
    EXPECT_EQ(g.column("Code"), QStringList({"B", "C", "D", "A"}));
    g.t.setIndexName("Down");
    EXPECT_EQ(g.column("Code"), QStringList({"A", "D", "C", "B"}));
    // A new record takes its place in the active order when posted.
    g.add("E", {}, 4);
    // 4 belongs between A with 5 and D with 3, so E turns up second although it was appended last.
    EXPECT_EQ(g.column("Code"), QStringList({"A", "E", "D", "C", "B"}));
    // An empty field list switches the index off, and the rows return to the order in which they
    // were added.
    g.t.setIndexFieldNames("");
    EXPECT_EQ(g.column("Code"), QStringList({"A", "B", "C", "D", "E"}));
}

TEST(MemTable, PartialCaseInsensitiveLocate) {
    Goods g({{"ByName", "Name", {}}});
    g.add("1", "xyz");
    g.add("2", "ABC");
    g.add("3", "abd");
    const TLocateOptions both = TLocateOptions(loCaseInsensitive) | loPartialKey;
    // By row order scan and through the index on the same field.
    for (const QString& index : {QString(), QStringLiteral("Name")}) {
        g.t.setIndexFieldNames(index);
        g.t.first();
        // Both ABC and abd begin with "ab" when case is ignored; the first in order, code 2, wins.
        ASSERT_TRUE(g.t.Locate("Name", "ab", both)) << index.toStdString();
        EXPECT_EQ(g.t.value("Code").toString(), "2");
        ASSERT_TRUE(g.t.Locate("Name", "AB", loPartialKey));  // case matters
        EXPECT_EQ(g.t.value("Code").toString(), "2");
        // The stored value is xyz, and loPartialKey alone does not ignore case.
        EXPECT_FALSE(g.t.Locate("Name", "XY", loPartialKey));
        // Without loPartialKey the key must equal the complete value, and no name is just "ab".
        EXPECT_FALSE(g.t.Locate("Name", "ab", loCaseInsensitive));  // whole value
        EXPECT_TRUE(g.t.Locate("Name", "ABD", loCaseInsensitive));
        EXPECT_EQ(g.t.value("Code").toString(), "3");
        EXPECT_FALSE(g.t.Locate("Name", "q", both));
    }
    // Two key fields take a list of values.
    EXPECT_TRUE(g.t.Locate("Code;Name", QVariantList{"3", "abd"}));
    EXPECT_EQ(g.t.Lookup("Code", "2", "Name").toString(), "ABC");
    // Several result fields come back as a list in the order asked for, while a single one comes
    // back as a bare value.
    EXPECT_EQ(g.t.Lookup("Code", "2", "Name;Code"), QVariant(QVariantList{"ABC", "2"}));
    // A missing key yields an invalid QVariant and raises nothing.
    EXPECT_FALSE(g.t.Lookup("Code", "9", "Name").isValid());

    // Inputs Locate must refuse, with the message for each. For two fields, a bare "x" and a list
    // of one are both a value short. A list nested in the list is refused although the counts
    // match.
    struct Bad {
        QString fields;
        QVariant values;
        QString text;
    } bad[] = {
        {"", "x", "There must be at least one field"},
        {"Code;Name", "x", "More fields than values"},
        {"Code;Name", QVariantList{"x"}, "More fields than values"},
        {"Code", QVariantList{QVariantList{"x"}}, "Values variant array has invalid dimension count"},
    };
    for (const Bad& b : bad) {
        try {
            g.t.Locate(b.fields, b.values);
            // Unlike FAIL, ADD_FAILURE lets the loop go on to the remaining cases.
            ADD_FAILURE() << b.text.toStdString();
        } catch (const EMemTableError& e) {
            EXPECT_EQ(e.message(), b.text);
        }
    }
}

TEST(MemTable, InsertBeforeCurrentAppendLast) {
    Goods g;
    g.add("A");
    g.add("B");
    g.add("C");
    ASSERT_TRUE(g.t.Locate("Code", "B"));
    // insert puts the new record in front of the current one, so X lands between A and B.
    g.t.insert();
    g.t.setValue("Code", "X");
    g.t.post();
    EXPECT_EQ(g.column("Code"), QStringList({"A", "X", "B", "C"}));
    // Moving to the first record shows that append ignores the cursor: Z still goes to the end.
    g.t.first();
    g.add("Z");
    EXPECT_EQ(g.column("Code"), QStringList({"A", "X", "B", "C", "Z"}));
    // recNo counts from 1, and the cursor is on the record just posted.
    EXPECT_EQ(g.t.recNo(), 5);
}

TEST(MemTable, IndexSelection) {
    Goods g({{"ByName", "Name", {}}});
    g.add("1", "b");
    g.add("2", "a");
    // The index is chosen by its field list here, and IndexName then reports the name it was
    // defined under.
    g.t.setIndexFieldNames("Name");
    EXPECT_EQ(g.t.IndexName(), "ByName");
    EXPECT_EQ(g.column("Code"), QStringList({"2", "1"}));
    // A text that names no index changes nothing and raises nothing.
    g.t.setIndexFieldNames("Qty");
    EXPECT_EQ(g.t.activeIndex()->name, "ByName");
    EXPECT_EQ(g.t.IndexFieldNames(), "Name");
    try {
        // An unknown index name raises an error, whereas an unknown field list is passed over.
        g.t.setIndexName("Nope");
        FAIL();
    } catch (const EMemTableError& e) {
        EXPECT_EQ(e.message(), "Index Nope does not exist");
    }
    // The current record stays current when the order changes.
    ASSERT_TRUE(g.t.Locate("Code", "1"));
    g.t.setIndexName("");
    EXPECT_EQ(g.t.value("Code").toString(), "1");
    // Code 1 was second under ByName, since "b" follows "a", and is first in row order. The record
    // number changes while the record stays the same.
    EXPECT_EQ(g.t.recNo(), 1);
    // Blob fields cannot carry an index.
    TWzMemTable t;
    t.AddFieldDef("Pic", ftBlob);
    t.AddIndexDef("ByPic", "Pic");
    try {
        // The blob index is accepted as a definition and refused only when the table is created.
        t.CreateTable();
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "Can't index on field Pic");
    }
}

TEST(MemTable, MasterDetail) {
    Goods master;
    master.add("A");
    master.add("B");
    TWzMemTable detail;
    detail.AddFieldDef("Code", ftString, 10);
    detail.AddFieldDef("Line", ftInteger);
    detail.AddIndexDef("ByCodeLine", "Code;Line");
    detail.CreateTable();
    detail.open();
    const QList<QPair<QString, int>> rows = {{"A", 2}, {"B", 1}, {"A", 1}, {"B", 7}, {"A", 9}};
    for (const auto& [code, line] : rows) {
        detail.append();
        detail.setValue("Code", code);
        detail.setValue("Line", line);
        detail.post();
    }
    detail.setIndexName("ByCodeLine");
    // Pairs the master's Code with the first field of the active index, Code;Line. Line stays free
    // and sorts the rows within one master record.
    detail.setMasterFields("Code");
    detail.setMasterSource(&master.t);
    master.t.first();
    EXPECT_EQ(detail.recordCount(), 3);
    EXPECT_EQ(detail.valueAt(0, "Line").toInt(), 1);
    // Moving the master is enough: the detail narrows to the two B rows without any call on it.
    master.t.next();
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.value("Code").toString(), "B");
    // A new detail record takes the master's key.
    detail.append();
    EXPECT_EQ(detail.value("Code").toString(), "B");
    detail.setValue("Line", 3);
    detail.post();
    EXPECT_EQ(detail.recordCount(), 3);

    try {
        detail.setMasterSource(&detail);
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "Selfreferencing master/detail relations not allowed.");
    }
    try {
        // Three master fields cannot be paired with the two fields of the active index. Fewer are
        // allowed, as the single Code above shows.
        detail.setMasterFields("Code;Name;Qty");
        FAIL();
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "Number of masterfields doesn't correspond to number of indexfields.");
    }
}

TEST(MemTable, AttachedTablesShareRecords) {
    Goods owner({{"ByCode", "Code", ixUnique}});
    owner.add("B");
    owner.add("A");
    TWzMemTable view;
    // The view defines no fields of its own and works with those of the table it is attached to.
    // Being declared after the owner, it is also destroyed before it.
    view.setAttachedTo(&owner.t);
    view.IndexDefs() << TIndexDef{"ByCode", "Code", ixUnique};
    view.open();
    EXPECT_EQ(view.recordCount(), 2);
    view.setIndexName("ByCode");
    // The active index belongs to the view alone: A leads here, although B was added first.
    EXPECT_EQ(view.valueAt(0, "Code").toString(), "A");

    // Records posted in one table appear in the other, under the same id.
    owner.add("C");
    ASSERT_EQ(view.recordCount(), 3);
    EXPECT_TRUE(view.Locate("Code", "C"));
    EXPECT_EQ(view.bookmark(), owner.t.bookmark());
    // The unique key is checked across both.
    view.append();
    view.setValue("Code", "C");
    EXPECT_THROW(view.post(), EMemTableError);
    view.cancel();
    ASSERT_TRUE(view.Locate("Code", "A"));
    view.remove();
    EXPECT_EQ(owner.t.recordCount(), 2);
    EXPECT_FALSE(owner.t.Locate("Code", "A"));

    try {
        owner.t.setAttachedTo(&owner.t);
        FAIL();
    } catch (const EMemTableError& e) {
        EXPECT_EQ(e.message(), "Cant attach memorytable to it self.");
    }
    TWzMemTable second;
    try {
        // Attachment goes one level deep: a table that is attached itself cannot serve as the
        // owner of another.
        second.setAttachedTo(&view);
        FAIL();
    } catch (const EMemTableError& e) {
        EXPECT_EQ(e.message(), "Cant attach to another table which itself is an attachment.");
    }
}

TEST(MemTable, LoadFromDataSetCopiesAllAndSkipsAutoInc) {
    DataSet src;
    src.setFieldDefs({{"Id", QMetaType::Int}, {"Code", QMetaType::QString}, {"Qty", QMetaType::Double}});
    src.open();
    for (int i = 0; i < 4; ++i) {
        src.append();
        src.setValue("Id", 100 + i);
        src.setValue("Code", QString("C%1").arg(i));
        src.setValue("Qty", i * 1.5);
        src.post();
    }
    TWzMemTable dest;
    dest.AddFieldDef("Id", ftAutoInc);
    dest.AddFieldDef("Code", ftString, 10);
    dest.AddFieldDef("Qty", ftFloat);
    dest.AddFieldDef("Extra", ftString, 5);
    dest.CreateTable();
    dest.open();
    // A limit of 0 means no limit. Fields are matched by name, so the differing field order and
    // the additional Extra do no harm.
    EXPECT_EQ(dest.LoadFromDataSet(&src, &dest, 0), 4);
    ASSERT_EQ(dest.recordCount(), 4);
    for (int r = 0; r < 4; ++r) {
        // The source ids 100 to 103 are not carried over, because Id is an auto-increment field in
        // the destination.
        EXPECT_TRUE(dest.valueAt(r, "Id").isNull());
        EXPECT_EQ(dest.valueAt(r, "Code").toString(), QString("C%1").arg(r));
        EXPECT_DOUBLE_EQ(dest.valueAt(r, "Qty").toDouble(), r * 1.5);
        EXPECT_TRUE(dest.valueAt(r, "Extra").isNull());
    }
    // A limit copies that many records, not one more.
    dest.EmptyTable();
    EXPECT_EQ(dest.LoadFromDataSet(&src, &dest, 2), 2);
    EXPECT_EQ(dest.recordCount(), 2);

    // The other way round, with records refused by OnSaveRecord left out.
    DataSet back;
    back.setFieldDefs({{"Code", QMetaType::QString}});
    back.open();
    // dest is the source this time and holds C0 and C1 from the limited copy. The handler turns C0
    // away, so one record arrives.
    dest.OnSaveRecord = [](DataSet& ds, bool& accept) { accept = ds.value("Code").toString() != "C0"; };
    EXPECT_EQ(dest.LoadFromDataSet(&dest, &back, 0), 1);
    EXPECT_EQ(back.valueAt(0, "Code").toString(), "C1");
    // Nothing happens without both ends.
    EXPECT_EQ(dest.LoadFromDataSet(nullptr, &back, 0), 0);
    // Copying a table onto itself counts as having nothing to do and returns 0.
    EXPECT_EQ(dest.LoadFromDataSet(&dest, &dest, 0), 0);
}

TEST(MemTable, EmptyTableResetsTheCounter) {
    Goods g({{"ByCode", "Code", ixUnique}});
    g.add("A");
    g.add("B");
    g.add("C");
    ASSERT_TRUE(g.t.Locate("Code", "B"));
    g.t.remove();
    // At this point the counter is at 3 and id 1 is on the free list; emptying has to clear both,
    // along with the index entries.
    g.t.EmptyTable();
    EXPECT_TRUE(g.t.isActive());
    EXPECT_EQ(g.t.recordCount(), 0);
    EXPECT_EQ(g.t.idCounter(), 0);
    EXPECT_TRUE(g.t.freeIds().isEmpty());
    EXPECT_TRUE(g.t.indexes().find("ByCode")->entries.isEmpty());
    EXPECT_EQ(g.add("A"), 0);  // the old key is free again, and the id restarts
    // Closing discards the records; reopening starts afresh.
    g.t.close();
    g.t.open();
    EXPECT_EQ(g.t.recordCount(), 0);
    EXPECT_EQ(g.add("Q"), 0);
}

TEST(MemTable, UnsupportedFieldType) {
    TWzMemTable t;
    // AddFieldDef takes the unsupported type without complaint; the error comes from CreateTable.
    t.AddFieldDef("Cur", ftCursor);
    try {
        t.CreateTable();
        FAIL();
    } catch (const EMemTableError& e) {
        EXPECT_EQ(e.message(), "Fielddef Cur (Cur) Datatype 22 not supported.)");
    }
}

TEST(MemTable, FilteredSaveAndPersistentFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("persist.bin");
    {
        Goods g;
        g.add("A", {}, 1);
        g.add("B", {}, 2);
        g.add("C", {}, 3);
        // Hides B, whose quantity is 2. The filter stays on while both streams are written.
        g.t.setOnFilterRecord([](const RecordRef& r) { return r.value("Qty").toInt() != 2; });
        g.t.setFiltered(true);
        EXPECT_EQ(g.t.recordCount(), 2);
        QBuffer some, all;
        some.open(QIODevice::WriteOnly);
        all.open(QIODevice::WriteOnly);
        g.t.SaveToStream(&some, mtfSaveData);
        // mtfSaveFiltered adds the records the filter hides, and saving them must not disturb the
        // filter, which the checks after it confirm.
        g.t.SaveToStream(&all, TWzMemTableSaveFlags(mtfSaveData) | mtfSaveFiltered);
        // The quotes are part of the pattern, so a letter B elsewhere in the output does not count
        // as the value.
        EXPECT_FALSE(some.data().contains("\"B\""));
        EXPECT_TRUE(all.data().contains("\"B\""));
        EXPECT_TRUE(g.t.Filtered());
        EXPECT_EQ(g.t.recordCount(), 2);

        // Closing writes the file; the next open reads it back.
        g.t.setFiltered(false);
        g.t.setPersistentFile(path);
        g.t.setPersistent(true);
        g.t.close();
        EXPECT_TRUE(QFile::exists(path));
        g.t.open();
        ASSERT_EQ(g.t.recordCount(), 3);
        EXPECT_EQ(g.column("Code"), QStringList({"A", "B", "C"}));
        EXPECT_EQ(g.t.recNo(), 1);
        // Ends persistence before g goes out of scope, so the table is no longer persistent when
        // it is destroyed.
        g.t.setPersistent(false);
    }
}

TEST(MemTable, CopyWithoutEvents) {
    Goods src;
    src.add("A");
    src.add("B");
    Goods dest;
    int posts = 0;
    dest.t.events().afterPost = [&](DataSet&) { ++posts; };
    // The copy posts two records, but afterPost is set aside while it runs.
    EXPECT_EQ(dest.t.LoadFromDataSetNoEvents(&src.t, &dest.t, 0), 2);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(dest.column("Code"), QStringList({"A", "B"}));
    // The handler is back afterwards.
    dest.add("C");
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(dest.t.LoadFromDataSet(&src.t, &dest.t, 0), 2);
    // The ordinary copy does raise the event: two more posts on top of the one for C. The repeated
    // codes are fine, as this table has no unique index.
    EXPECT_EQ(posts, 3);
}

TEST(MemTable, AppendRecordsInOneGo) {
    Goods g({{"ByCode", "Code", ixUnique}});
    TWzMemTable view;
    view.setAttachedTo(&g.t);
    view.open();
    g.add("M", "kept", 1);
    g.t.setIndexName("ByCode");
    int posts = 0;
    g.t.events().afterPost = [&](DataSet&) { ++posts; };
    // The spies are attached after M is in, so they count only what the bulk append emits.
    QSignalSpy resets(&g.t, &DataSet::reset);
    QSignalSpy inserted(&g.t, &DataSet::rowsInserted);

    // Values are converted as typed ones (text to a number, text cut to the
    // field's size); missing values stay null.
    EXPECT_EQ(g.t.AppendRecords({{"Z", "last", "7"}, {"A", "a name longer than twenty", 2.0}, {"B"}}), 3);
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(inserted.count(), 0);
    // One reset stands in for the per-row signals, whatever the number of records.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(g.column("Code"), QStringList({"A", "B", "M", "Z"}));  // the index order
    EXPECT_EQ(g.column("Qty"), QStringList({"2", "<null>", "1", "7"}));
    EXPECT_EQ(g.t.valueAt(0, "Name").toString(), "a name longer than t");
    EXPECT_EQ(g.t.indexes().find("ByCode")->count(), 4);
    EXPECT_EQ(view.recordCount(), 4);

    // A pending edit is posted first and the cursor stays on its record.
    ASSERT_TRUE(g.t.Locate("Code", "M"));
    g.t.edit();
    g.t.setValue("Name", "edited");
    EXPECT_EQ(g.t.AppendRecords({{"K"}}), 1);
    // The one event comes from posting the pending edit of M; the appended K raises none.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(g.t.value("Code").toString(), "M");
    EXPECT_EQ(g.t.value("Name").toString(), "edited");

    // A refused record (a key held, here by a record of the same call)
    // leaves nothing behind, in this table, its index and the attached one,
    // and the ids it took are handed out again in order.
    const QStringList codes = g.column("Code");
    const QVector<MemRecordId> entries = g.t.indexes().find("ByCode")->entries;
    // Five records exist and none was deleted, so this is 5. After both refused calls, N and O
    // must get 5 and 6.
    const MemRecordId nextId = g.t.idCounter();
    EXPECT_THROW(g.t.AppendRecords({{"C"}, {"D"}, {"C"}, {"E"}}), EMemTableError);
    // "many" cannot become an integer. F before it was valid, yet it has to go as well.
    EXPECT_THROW(g.t.AppendRecords({{"F"}, {"G", {}, "many"}}), DataSetError);
    EXPECT_EQ(g.column("Code"), codes);
    EXPECT_EQ(g.t.indexes().find("ByCode")->entries, entries);
    EXPECT_EQ(view.recordCount(), codes.size());
    EXPECT_EQ(g.add("N"), nextId);
    EXPECT_EQ(g.add("O"), nextId + 1);

    // A closed or read-only table takes nothing.
    view.setReadOnly(true);
    // The read-only setting is the view's own; it refuses records even though the owner takes
    // them.
    EXPECT_THROW(view.AppendRecords({{"P"}}), DataSetError);
    TWzMemTable closed;
    closed.AddFieldDef("Code", ftString, 10);
    EXPECT_THROW(closed.AppendRecords({{"P"}}), DataSetError);
}

// Rows appended in one step pass the unique index one by one; a duplicate
// among them takes the step's records out of the table and its index again.
TEST(MemTable, AppendingRowsInOneStepKeepsTheUniqueIndex) {
    Goods g({{"ByCode", "Code", ixUnique}});
    g.add("A", "first", 1);
    const QVector<MemRecordId> before = g.t.indexes().find("ByCode")->entries;
    // Each row lists its values in the order of these field numbers; Name is left out.
    const QList<int> fields{g.t.fieldIndex("Code"), g.t.fieldIndex("Qty")};
    EXPECT_THROW(g.t.appendRecords(fields, {{"B", 2}, {"C", 3}, {"B", 4}}), EMemTableError);
    EXPECT_EQ(g.column("Code"), QStringList({"A"}));
    EXPECT_EQ(g.t.indexes().find("ByCode")->entries, before);
    // The clash is with the stored A this time, so B, accepted a step earlier, must be withdrawn.
    EXPECT_THROW(g.t.appendRecords(fields, {{"B", 2}, {"A", 3}}), EMemTableError);
    EXPECT_EQ(g.column("Code"), QStringList({"A"}));

    EXPECT_EQ(g.t.appendRecords(fields, {{"C", 3}, {"B", 2}}), 2);
    EXPECT_EQ(g.column("Code"), QStringList({"A", "C", "B"}));
    // The cursor ends on the last appended record, whereas AppendRecords leaves it where it was.
    EXPECT_EQ(g.t.value("Code").toString(), "B");
    g.t.setIndexName("ByCode");
    EXPECT_EQ(g.column("Code"), QStringList({"A", "B", "C"}));
}
