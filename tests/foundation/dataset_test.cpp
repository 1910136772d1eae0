#include <QAbstractItemModelTester>
#include <QDate>
#include <QDir>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/database.h"
#include "foundation/dataset.h"
#include "foundation/dataset_model.h"
#include "foundation/messages.h"
#include "foundation/sql_dataset.h"

using namespace qv;

namespace {

// A small warehouse table on a real SQLite file.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        file_ = QDir(dir_.path()).filePath(QStringLiteral("ds.db"));
        db_.open(file_, true);
        db_.runScript(QStringLiteral(
            "CREATE TABLE Storage (Id TEXT COLLATE NOCASE PRIMARY KEY, Name TEXT COLLATE NOCASE, Cat TEXT, "
            "Qty REAL, IsStop BOOLEAN, Dates TEXT, Remarks TEXT DEFAULT 'none');\n"
            "INSERT INTO Storage VALUES ('S01', 'Alpha', 'B', 5, 0, '2026-01-03', 'r1');\n"
            "INSERT INTO Storage VALUES ('S02', 'beta', 'A', 2, 1, '2026-01-01', 'r2');\n"
            "INSERT INTO Storage VALUES ('S03', 'Gamma', 'B', NULL, 0, '2026-01-02', 'r3');\n"
            "INSERT INTO Storage VALUES ('S04', 'delta', 'A', 7, 0, NULL, 'r4');\n"
            "INSERT INTO Storage VALUES ('S05', 'ALPHABET', NULL, 1, 0, '2026-01-05', 'r5');\n"
            "CREATE TABLE Item (AutoId INTEGER PRIMARY KEY AUTOINCREMENT, Code TEXT, Name TEXT);\n"
            "INSERT INTO Item (Code, Name) VALUES ('I1', 'one');\n"));
        recorder_ = std::make_shared<MessageRecorder>();
        setMessages(recorder_);
    }
    void TearDown() override { setMessages(nullptr); }

    void openStorage(SqlDataSet& ds) {
        ds.declareFields({FieldDef{QStringLiteral("Dates"), QMetaType::QDate},
                          FieldDef{QStringLiteral("Name"), QMetaType::QString, 10, true}});
        ds.open(db_, QStringLiteral("SELECT Id, Name, Cat, Qty, IsStop, Dates FROM Storage WHERE Id <> :skip ORDER BY Id"),
                {{QStringLiteral("skip"), QStringLiteral("none")}});
        ds.setUpdateTable(QStringLiteral("Storage"), {QStringLiteral("Id")});
    }

    QStringList column(DataSet& ds, const QString& field) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r) out << ds.valueAt(r, field).toString();
        return out;
    }

    QStringList dbIds() {
        QStringList out;
        for (const Row& r : db_.rows(QStringLiteral("SELECT Id FROM Storage ORDER BY Id"))) out << r.value("Id").toString();
        return out;
    }

    QTemporaryDir dir_;
    QString file_;
    Database db_;
    std::shared_ptr<MessageRecorder> recorder_;
};

}  // namespace

TEST_F(DataSetTest, LoadsTypedFieldsAndWalksWithTheCursor) {
    SqlDataSet ds;
    openStorage(ds);
    ASSERT_EQ(ds.state(), DataSet::Browse);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.fieldNames(), QStringList({"Id", "Name", "Cat", "Qty", "IsStop", "Dates"}));
    EXPECT_EQ(ds.fieldDef(ds.fieldIndex("qty")).type, QMetaType::Double);
    EXPECT_EQ(ds.fieldDef(ds.fieldIndex("isstop")).type, QMetaType::Bool);
    EXPECT_EQ(ds.fieldDef(ds.fieldIndex("dates")).type, QMetaType::QDate);

    // On the first row after open, bof set.
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.value("ID").toString(), "S01");
    EXPECT_EQ(ds.fieldByName("dates").value().toDate(), QDate(2026, 1, 3));
    EXPECT_FALSE(ds.fieldByName("Qty").isNull());

    QStringList seen;
    for (ds.first(); !ds.eof(); ds.next()) seen << ds.value("Id").toString();
    EXPECT_EQ(seen, QStringList({"S01", "S02", "S03", "S04", "S05"}));
    EXPECT_EQ(ds.recNo(), 5);  // next() past the end stays on the last row
    ds.prior();
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.value("Id").toString(), "S04");
    EXPECT_EQ(ds.moveBy(-10), -3);
    EXPECT_TRUE(ds.bof());
    ds.setRecNo(3);
    EXPECT_EQ(ds.value("Id").toString(), "S03");
    EXPECT_TRUE(ds.value("Qty").isNull());
    EXPECT_THROW(ds.value("NoSuchField"), DataSetError);

    // A failing statement leaves the loaded rows in place.
    EXPECT_THROW(ds.open(db_, "SELECT * FROM NoSuchTable"), DbError);
    EXPECT_EQ(ds.recordCount(), 5);

    // An empty result: both ends at once.
    ds.open(db_, "SELECT * FROM Storage WHERE 0");
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.value("Id").isNull());
}

TEST_F(DataSetTest, EditPostCancelAndTheMovesThatPost) {
    SqlDataSet ds;
    openStorage(ds);
    EXPECT_THROW(ds.setValue("Name", "x"), DataSetError);
    try {
        ds.setValue("Name", "x");
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "Dataset is not in edit mode.");
    }

    ds.edit();
    EXPECT_EQ(ds.state(), DataSet::Edit);
    ds.setValue("name", "Changed");
    EXPECT_EQ(ds.value("Name").toString(), "Changed");
    EXPECT_EQ(ds.fieldByName("Name").oldValue().toString(), "Alpha");
    ds.cancel();
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_EQ(ds.value("Name").toString(), "Alpha");
    EXPECT_FALSE(ds.hasPendingChanges());

    ds.edit();
    ds.setValue("Qty", "12.5");  // typed text becomes the field's type
    EXPECT_EQ(ds.value("Qty").typeId(), QMetaType::Double);
    ds.setValue("Name", "ABCDEFGHIJKLMNOP");  // cut to the field size
    ds.next();                                 // leaving the row posts it
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_EQ(ds.valueAt(0, "Qty").toDouble(), 12.5);
    EXPECT_EQ(ds.valueAt(0, "Name").toString(), "ABCDEFGHIJ");
    EXPECT_EQ(ds.updateStatus(ds.idAt(0)), SqlDataSet::UpdateStatus::Modified);

    // A value that cannot be the field's type is refused and nothing changes.
    ds.edit();
    EXPECT_THROW(ds.setValue("Qty", "abc"), DataSetError);
    EXPECT_THROW(ds.setValue("Dates", "2026-13-45"), DataSetError);
    ds.setValue("IsStop", "1");
    EXPECT_EQ(ds.value("IsStop").toBool(), true);
    ds.post();
    EXPECT_EQ(ds.value("Qty").toDouble(), 2.0);

    // Editing an empty dataset starts a new record, as typing into an empty grid.
    SqlDataSet empty;
    empty.open(db_, "SELECT Id, Name FROM Storage WHERE 0");
    empty.edit();
    EXPECT_EQ(empty.state(), DataSet::Insert);
    EXPECT_EQ(empty.recordCount(), 1);
}

TEST_F(DataSetTest, InsertGoesBeforeTheCurrentRowAndAppendAtTheEnd) {
    SqlDataSet ds;
    openStorage(ds);
    ds.setRecNo(3);
    ds.insert();
    EXPECT_EQ(ds.state(), DataSet::Insert);
    EXPECT_EQ(ds.recNo(), 3);
    ds.setValue("Id", "N1");
    ds.setValue("Name", "new one");
    ds.post();
    EXPECT_EQ(column(ds, "Id"), QStringList({"S01", "S02", "N1", "S03", "S04", "S05"}));
    EXPECT_EQ(ds.value("Id").toString(), "N1");

    ds.append();
    EXPECT_EQ(ds.recNo(), 7);
    ds.setValue("Id", "N2");
    ds.setValue("Name", "new two");
    ds.post();
    EXPECT_EQ(column(ds, "Id").last(), "N2");

    // A new record nobody typed into disappears when the cursor leaves it,
    // and the row that was current is current again.
    ds.setRecNo(2);
    ds.insert();
    EXPECT_EQ(ds.recordCount(), 8);
    ds.next();
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_EQ(ds.recordCount(), 7);
    EXPECT_EQ(ds.value("Id").toString(), "N1");

    // Cancelling an append returns to the last row.
    ds.append();
    ds.setValue("Id", "N3");
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 7);
    EXPECT_EQ(ds.value("Id").toString(), "N2");
}

TEST_F(DataSetTest, DeleteKeepsTheRowPositionAndEndsLoopsCleanly) {
    SqlDataSet ds;
    openStorage(ds);
    ds.setRecNo(2);
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.value("Id").toString(), "S03");
    EXPECT_FALSE(ds.eof());

    ds.last();
    ds.remove();
    EXPECT_EQ(ds.value("Id").toString(), "S04");
    EXPECT_TRUE(ds.eof());

    // The usual "delete what matches" loop terminates and deletes the matches.
    ds.declareFields({});
    ds.open(db_, "SELECT Id, Cat FROM Storage ORDER BY Id");
    ds.first();
    while (!ds.eof()) {
        if (ds.value("Cat").toString() == "B")
            ds.remove();
        else
            ds.next();
    }
    EXPECT_EQ(column(ds, "Id"), QStringList({"S02", "S04", "S05"}));

    ds.open(db_, "SELECT Id FROM Storage WHERE 0");
    EXPECT_THROW(ds.remove(), DataSetError);
}

TEST_F(DataSetTest, ApplyUpdatesWritesExactlyTheChanges) {
    SqlDataSet ds;
    openStorage(ds);
    // Another workstation changes a column this dataset does not touch.
    Database other;
    other.open(file_);
    other.execute("UPDATE Storage SET Cat = 'Z' WHERE Id = 'S01'");

    ds.locate("Id", "S01");
    ds.edit();
    ds.setValue("Qty", 9);
    ds.setValue("Dates", QDate(2026, 2, 1));
    ds.post();
    ds.locate("Id", "S03");
    ds.remove();
    ds.append();
    ds.setValue("Id", "S09");
    ds.setValue("Name", "Nine");
    ds.setValue("IsStop", true);
    ds.post();
    // Inserted then deleted: never written.
    ds.append();
    ds.setValue("Id", "S10");
    ds.setValue("Name", "Ten");
    ds.post();
    ds.remove();
    ASSERT_TRUE(ds.hasPendingChanges());
    EXPECT_EQ(dbIds(), QStringList({"S01", "S02", "S03", "S04", "S05"}));  // nothing written yet

    {
        Transaction t(db_);
        EXPECT_EQ(ds.applyUpdates(db_), 3);
        t.commit();
    }
    EXPECT_FALSE(ds.hasPendingChanges());
    EXPECT_EQ(dbIds(), QStringList({"S01", "S02", "S04", "S05", "S09"}));
    const Row s01 = db_.row("SELECT * FROM Storage WHERE Id = 'S01'");
    EXPECT_EQ(s01.value("Qty").toDouble(), 9.0);
    EXPECT_EQ(s01.value("Dates").toString(), "2026-02-01");
    EXPECT_EQ(s01.value("Cat").toString(), "Z");     // the other change survives
    EXPECT_EQ(s01.value("Name").toString(), "Alpha");
    const Row s09 = db_.row("SELECT * FROM Storage WHERE Id = 'S09'");
    EXPECT_EQ(s09.value("Name").toString(), "Nine");
    EXPECT_EQ(s09.value("IsStop").toInt(), 1);
    EXPECT_EQ(s09.value("Remarks").toString(), "none");  // unset columns keep their default
    EXPECT_EQ(db_.scalar("SELECT Name FROM Storage WHERE Id = 'S02'").toString(), "beta");
    EXPECT_EQ(ds.applyUpdates(db_), 0);  // the log is empty now
}

TEST_F(DataSetTest, CancelUpdatesAndFailedAppliesWriteNothing) {
    SqlDataSet ds;
    openStorage(ds);
    const RecordId s02 = ds.idAt(1);
    ds.edit();
    ds.setValue("Name", "Renamed");
    ds.post();
    ds.setRecNo(2);
    ds.remove();
    ds.append();
    ds.setValue("Id", "S09");
    ds.setValue("Name", "Nine");
    ds.post();
    ds.cancelUpdates();
    EXPECT_FALSE(ds.hasPendingChanges());
    EXPECT_EQ(column(ds, "Id"), QStringList({"S01", "S02", "S03", "S04", "S05"}));
    EXPECT_EQ(ds.valueAt(0, "Name").toString(), "Alpha");
    EXPECT_TRUE(ds.gotoBookmark(s02));  // the deleted record is back under its bookmark
    EXPECT_EQ(ds.value("Id").toString(), "S02");
    EXPECT_EQ(ds.applyUpdates(db_), 0);
    EXPECT_EQ(db_.scalar("SELECT Name FROM Storage WHERE Id = 'S01'").toString(), "Alpha");

    // A row changed by someone else since loading: the apply fails as a
    // whole, nothing of it stays written and the changes stay pending.
    ds.locate("Id", "S04");
    ds.remove();
    ds.locate("Id", "S01");
    ds.edit();
    ds.setValue("Name", "Mine");
    ds.post();
    Database other;
    other.open(file_);
    other.execute("UPDATE Storage SET Name = 'Theirs' WHERE Id = 'S01'");
    EXPECT_THROW(ds.applyUpdates(db_), DbError);
    EXPECT_EQ(db_.transactionDepth(), 0);
    EXPECT_EQ(dbIds(), QStringList({"S01", "S02", "S03", "S04", "S05"}));
    EXPECT_EQ(db_.scalar("SELECT Name FROM Storage WHERE Id = 'S01'").toString(), "Theirs");
    EXPECT_TRUE(ds.hasPendingChanges());

    // Rolled back by the caller's transaction: nothing reaches the file.
    ds.refresh();
    ds.locate("Id", "S05");
    ds.remove();
    {
        Transaction t(db_);
        ds.applyUpdates(db_);
        t.rollback();
    }
    EXPECT_EQ(dbIds(), QStringList({"S01", "S02", "S03", "S04", "S05"}));

    // Update table and key names are checked against the schema first.
    ds.refresh();
    ds.edit();
    ds.setValue("Name", "X");
    ds.post();
    struct Case {
        QString table;
        QStringList keys;
    } bad[] = {{"NoTable", {"Id"}}, {"Storage", {"NoColumn"}}, {"Storage", {}}, {"", {"Id"}}};
    for (const Case& c : bad) {
        ds.setUpdateTable(c.table, c.keys);
        EXPECT_THROW(ds.applyUpdates(db_), DbError) << c.table.toStdString();
    }
    EXPECT_EQ(db_.scalar("SELECT Name FROM Storage WHERE Id = 'S01'").toString(), "Theirs");
}

TEST_F(DataSetTest, AutonumbersAreReadBackAfterInsert) {
    SqlDataSet ds;
    ds.declareFields({FieldDef{"AutoId", QMetaType::LongLong, 0, false, false, true}});
    ds.open(db_, "SELECT AutoId, Code, Name FROM Item");
    ds.setUpdateTable("Item", {"AutoId"});
    EXPECT_THROW(ds.fieldByName("AutoId").setValue(5), DataSetError);  // not in edit mode
    ds.append();
    EXPECT_THROW(ds.setValue("AutoId", 5), DataSetError);               // read only
    ds.setValue("Code", "I2");
    ds.post();
    EXPECT_TRUE(ds.value("AutoId").isNull());
    ds.applyUpdates(db_);
    const qlonglong id = db_.scalar("SELECT AutoId FROM Item WHERE Code = 'I2'").toLongLong();
    EXPECT_GT(id, 1);
    EXPECT_EQ(ds.value("AutoId").toLongLong(), id);
    // The new key finds the row for a later update.
    ds.edit();
    ds.setValue("Name", "two");
    ds.post();
    ds.applyUpdates(db_);
    EXPECT_EQ(db_.scalar("SELECT Name FROM Item WHERE AutoId = :id", {{"id", id}}).toString(), "two");
}

TEST_F(DataSetTest, LocateCaseInsensitiveAndPartial) {
    SqlDataSet ds;
    openStorage(ds);
    const LocateOptions ci = LocateOption::CaseInsensitive;
    const LocateOptions partial = LocateOption::PartialKey;
    struct Case {
        QString key;
        LocateOptions options;
        QString expected;  // Id found, empty when none
    } cases[] = {
        {"Alpha", {}, "S01"},           {"alpha", {}, ""},
        {"alpha", ci, "S01"},           {"ALPHABET", {}, "S05"},
        {"Alph", {}, ""},               {"Alph", partial, "S01"},
        {"alphab", partial, ""},        {"alphab", ci | partial, "S05"},
        {"DEL", ci | partial, "S04"},   {"", partial, "S01"},
        {"zeta", ci | partial, ""},
    };
    for (const Case& c : cases) {
        ds.setRecNo(2);
        const bool found = ds.locate("Name", c.key, c.options);
        EXPECT_EQ(found, !c.expected.isEmpty()) << c.key.toStdString();
        EXPECT_EQ(ds.value("Id").toString(), found ? c.expected : QString("S02")) << c.key.toStdString();
    }
    // Several fields, typed values, nulls.
    EXPECT_TRUE(ds.locate({"Cat", "Qty"}, {"a", 7}, ci));
    EXPECT_EQ(ds.value("Id").toString(), "S04");
    EXPECT_TRUE(ds.locate("Qty", QVariant()));
    EXPECT_EQ(ds.value("Id").toString(), "S03");
    EXPECT_TRUE(ds.locate("Dates", "2026-01-01"));
    EXPECT_EQ(ds.value("Id").toString(), "S02");
    EXPECT_FALSE(ds.locate("Qty", "not a number"));
    EXPECT_THROW(ds.locate({"Cat", "Qty"}, {"A"}), DataSetError);
    EXPECT_EQ(ds.lookup("Id", "s05", "Name").toString(), "");  // case matters without the option
    EXPECT_EQ(ds.lookup("Id", "S05", "Name").toString(), "ALPHABET");
    EXPECT_EQ(ds.value("Id").toString(), "S02");  // lookup does not move
}

TEST_F(DataSetTest, BookmarksSurviveDeletesSortsAndFilters) {
    SqlDataSet ds;
    openStorage(ds);
    ds.setRecNo(4);
    const RecordId s04 = ds.bookmark();
    ds.setRecNo(2);
    const RecordId s02 = ds.bookmark();
    ds.remove();
    EXPECT_FALSE(ds.bookmarkValid(s02));
    EXPECT_FALSE(ds.gotoBookmark(s02));
    ds.first();
    ds.remove();
    ds.append();
    ds.setValue("Id", "S00");
    ds.setValue("Name", "zero");
    ds.post();
    EXPECT_NE(ds.bookmark(), s02);  // ids are not handed out again
    ds.setSort("Name DESC");
    EXPECT_TRUE(ds.gotoBookmark(s04));
    EXPECT_EQ(ds.value("Id").toString(), "S04");
    ds.setFilter([](const RecordRef& r) { return r.value("Cat").toString() == "B"; });
    EXPECT_FALSE(ds.gotoBookmark(s04));  // filtered out
    ds.clearFilter();
    EXPECT_TRUE(ds.gotoBookmark(s04));
    EXPECT_EQ(ds.value("Name").toString(), "delta");
}

TEST_F(DataSetTest, SortsByFieldsStablyWithNullsFirst) {
    SqlDataSet ds;
    openStorage(ds);
    ds.setRecNo(3);  // S03 stays current through sorting
    ds.setSort(QList<SortKey>{{"Cat", Qt::AscendingOrder}, {"Qty", Qt::DescendingOrder}});
    EXPECT_EQ(column(ds, "Id"), QStringList({"S05", "S04", "S02", "S01", "S03"}));
    EXPECT_EQ(ds.value("Id").toString(), "S03");
    EXPECT_EQ(ds.recNo(), 5);

    struct Case {
        QString sortText;
        QStringList ids;
    } cases[] = {
        {"Qty", {"S03", "S05", "S02", "S01", "S04"}},           // null first ascending
        {"Qty DESC", {"S04", "S01", "S02", "S05", "S03"}},      // and last descending
        {"name", {"S01", "S05", "S02", "S04", "S03"}},          // text without letter case
        {"Cat;Id DESC", {"S05", "S04", "S02", "S03", "S01"}},
        {"IsStop, Dates DESC", {"S05", "S01", "S03", "S04", "S02"}},
        {"Cat", {"S05", "S02", "S04", "S01", "S03"}},           // ties keep the natural order
    };
    for (const Case& c : cases) {
        ds.setSort(c.sortText);
        EXPECT_EQ(column(ds, "Id"), c.ids) << c.sortText.toStdString();
    }
    EXPECT_THROW(ds.setSort("NoField"), DataSetError);
    EXPECT_THROW(ds.setSort("Name UP"), DataSetError);
    ds.clearSort();
    EXPECT_EQ(column(ds, "Id"), QStringList({"S01", "S02", "S03", "S04", "S05"}));

    // Sorting and then inserting places the new record where the cursor is;
    // sorting again puts it in order.
    ds.setSort("Name");
    ds.first();
    ds.append();
    ds.setValue("Id", "S06");
    ds.setValue("Name", "Beta2");
    ds.post();
    EXPECT_EQ(column(ds, "Id").last(), "S06");
    ds.setSort("Name");
    EXPECT_EQ(column(ds, "Id"), QStringList({"S01", "S05", "S02", "S06", "S04", "S03"}));
}

TEST_F(DataSetTest, FilterShowsOnlyAcceptedRows) {
    SqlDataSet ds;
    openStorage(ds);
    ds.setRecNo(4);  // S04, category A
    ds.setFilter([](const RecordRef& r) { return r.value("Cat").toString() == "A"; });
    EXPECT_TRUE(ds.isFiltered());
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(column(ds, "Id"), QStringList({"S02", "S04"}));
    EXPECT_EQ(ds.value("Id").toString(), "S04");  // still current
    EXPECT_FALSE(ds.locate("Id", "S01"));         // hidden rows are not found

    ds.setFilter([](const RecordRef& r) { return r.value("Qty").toDouble() > 4; });
    EXPECT_EQ(column(ds, "Id"), QStringList({"S01", "S04"}));
    ds.setFilter([](const RecordRef& r) { return r.value("Name").toString().startsWith("G"); });
    EXPECT_EQ(ds.value("Id").toString(), "S03");  // the current one was filtered out: first row
    ds.clearFilter();
    EXPECT_EQ(ds.recordCount(), 5);

    // A filter that hides all rows leaves an empty dataset.
    ds.setFilter([](const RecordRef&) { return false; });
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
}

TEST_F(DataSetTest, RequiredFieldsAndHooksRefusePosting) {
    SqlDataSet ds;
    openStorage(ds);  // Name is declared required
    ds.append();
    ds.setValue("Id", "S07");
    try {
        ds.post();
        FAIL() << "post without a name must be refused";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "字段“Name”必须有值");
    }
    EXPECT_EQ(ds.state(), DataSet::Insert);  // the edit stays open
    ds.setValue("Name", "");
    EXPECT_THROW(ds.post(), DataSetError);
    ds.setValue("Name", "Seven");

    int posted = 0;
    ds.events().beforePost = [](DataSet& d) {
        if (d.value("Qty").isNull()) throw DataSetError("数量不能为空");
    };
    ds.events().afterPost = [&](DataSet&) { ++posted; };
    EXPECT_THROW(ds.post(), DataSetError);
    EXPECT_EQ(ds.state(), DataSet::Insert);
    EXPECT_THROW(ds.next(), DataSetError);  // leaving the row fails the same way
    EXPECT_EQ(ds.state(), DataSet::Insert);
    ds.setValue("Qty", 3);
    ds.post();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(ds.recordCount(), 6);

    ds.events().beforeDelete = [](DataSet&) { throw DataSetError("不能删除"); };
    EXPECT_THROW(ds.remove(), DataSetError);
    EXPECT_EQ(ds.recordCount(), 6);
}

TEST_F(DataSetTest, NewRecordDefaultsScrollEventsAndCalculatedFields) {
    DataSet ds;
    ds.setFieldDefs({FieldDef{"ItemIndex", QMetaType::Int}, FieldDef{"Qty", QMetaType::Double},
                     FieldDef{"Price", QMetaType::Double}, FieldDef{"Sums", QMetaType::Double, 0, false, false, false, true}});
    int scrolls = 0;
    ds.events().onNewRecord = [](DataSet& d) { d.setValue("ItemIndex", d.recordCount()); };
    ds.events().afterScroll = [&](DataSet&) { ++scrolls; };
    ds.events().onCalcFields = [](CalcRecord& r) {
        r.setValue("Sums", r.value("Qty").toDouble() * r.value("Price").toDouble());
    };
    ds.open();
    EXPECT_EQ(scrolls, 0);  // empty: no record to scroll to
    ds.append();
    EXPECT_EQ(ds.value("ItemIndex").toInt(), 1);
    EXPECT_FALSE(ds.isModified());  // defaults alone do not count as typing
    ds.setValue("Qty", 2);
    ds.setValue("Price", 1.5);
    EXPECT_EQ(ds.value("Sums").toDouble(), 3.0);
    EXPECT_THROW(ds.setValue("Sums", 1), DataSetError);
    ds.post();
    ds.append();
    ds.setValue("Qty", 1);
    ds.post();
    EXPECT_EQ(ds.value("ItemIndex").toInt(), 2);
    const int before = scrolls;
    ds.first();
    ds.first();  // same record again: no scroll event
    EXPECT_EQ(scrolls, before + 1);
    ds.close();
    EXPECT_EQ(ds.state(), DataSet::Inactive);
    EXPECT_THROW(ds.first(), DataSetError);

    // A failing default leaves no half-made record.
    ds.open();
    ds.events().onNewRecord = [](DataSet&) { throw DataSetError("no"); };
    EXPECT_THROW(ds.append(), DataSetError);
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_TRUE(ds.isEmpty());
}

TEST_F(DataSetTest, DisabledControlsSendOneResetAtTheEnd) {
    SqlDataSet ds;
    openStorage(ds);
    QSignalSpy resets(&ds, &DataSet::reset);
    QSignalSpy inserted(&ds, &DataSet::rowsInserted);
    QSignalSpy current(&ds, &DataSet::currentChanged);
    int scrolls = 0;
    ds.events().afterScroll = [&](DataSet&) { ++scrolls; };
    {
        DataSet::ControlsDisabler lock(ds);
        ds.disableControls();  // nests
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.edit();
            ds.setValue("Qty", 1);
            ds.post();
        }
        ds.append();
        ds.setValue("Id", "S08");
        ds.setValue("Name", "eight");
        ds.post();
        ds.enableControls();
        EXPECT_EQ(resets.count(), 0);
    }
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(current.count(), 1);
    EXPECT_GT(scrolls, 4);  // dataset events still ran
}

TEST_F(DataSetTest, ModelFollowsTheDataSetAndEditsThroughIt) {
    SqlDataSet ds;
    openStorage(ds);
    DataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumns({{"Id", "编码", 80}, {"Name", "", 0}, {"IsStop", "停用", 40}, {"Qty", "数量", 60}, {"Missing", "无", 0}});
    ASSERT_EQ(model.rowCount(), 5);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "编码");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.columnWidth(0), 80);
    // A width never becomes a header size hint (its height would collapse the header).
    EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::SizeHintRole).isValid());
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "beta");
    EXPECT_EQ(model.data(model.index(1, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_FALSE(model.data(model.index(1, 2)).isValid());  // a check box, no text
    EXPECT_TRUE(model.flags(model.index(1, 2)) & Qt::ItemIsUserCheckable);
    EXPECT_TRUE(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 4)) & Qt::ItemIsEditable);
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "5");
    EXPECT_EQ(model.data(model.index(2, 3)).toString(), "");

    QSignalSpy currentRow(&model, &DataSetModel::currentRowChanged);
    // Editing a cell moves the cursor there and edits the dataset.
    EXPECT_TRUE(model.setData(model.index(3, 1), "Delta!"));
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_EQ(ds.state(), DataSet::Edit);
    EXPECT_EQ(currentRow.count(), 1);
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), "Delta!");
    EXPECT_TRUE(model.setData(model.index(3, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.postIfEditing());
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_TRUE(ds.value("IsStop").toBool());

    // A number typed whole or not at all: text that is none, and a number no
    // figure may hold, are refused with the one message and change nothing.
    for (const char* typed : {"x1", "1e308", "12abc", "inf"}) {
        EXPECT_FALSE(model.setData(model.index(0, 3), typed)) << typed;
        EXPECT_EQ(recorder_->lastText(), QStringLiteral("'%1'不是有效的数值").arg(typed));
    }
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_TRUE(model.setData(model.index(0, 3), "1e2"));
    EXPECT_EQ(ds.value("Qty").toDouble(), 100);
    // Leaving a row whose post is refused keeps the cursor there.
    ds.setValue("Name", "");
    EXPECT_FALSE(model.setCurrentRow(2));
    EXPECT_EQ(model.currentRow(), 0);
    EXPECT_EQ(recorder_->lastText(), "字段“Name”必须有值");
    ds.cancel();

    // Inserts, deletes, sorting and filtering reach the model.
    ds.setRecNo(2);
    ds.insert();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_TRUE(model.setData(model.index(1, 0), "S11"));
    EXPECT_TRUE(model.setData(model.index(1, 1), "Eleven"));
    EXPECT_TRUE(model.setCurrentRow(4));  // posts the new row
    EXPECT_EQ(ds.value("Id").toString(), "S04");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "S11");
    ds.remove();
    EXPECT_EQ(model.rowCount(), 5);
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "Gamma");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "Eleven");
    ds.setFilter([](const RecordRef& r) { return r.value("Cat").toString() == "A"; });
    EXPECT_EQ(model.rowCount(), 1);
    ds.clearFilter();
    // An untouched new row is dropped when the view leaves it.
    ds.append();
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_TRUE(model.postIfEditing());
    EXPECT_EQ(model.rowCount(), 5);
    ds.refresh();
    EXPECT_EQ(model.rowCount(), 5);
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);

    // A read-only model edits nothing.
    openStorage(ds);
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 1), "x"));
}

TEST_F(DataSetTest, AGridFollowingTheCursorLeavesANewRowBeingDroppedAlone) {
    SqlDataSet ds;
    openStorage(ds);
    DataSetModel model(&ds);
    QTableView grid;
    grid.setModel(&model);
    // As the document grids do: the cursor follows the grid's current row.
    QObject::connect(grid.selectionModel(), &QItemSelectionModel::currentRowChanged, &model,
                     [&](const QModelIndex& current) {
                         if (current.isValid()) model.setCurrentRow(current.row());
                     });
    const QStringList ids = column(ds, "Id");
    for (const bool byRemove : {false, true}) {
        ds.append();
        grid.setCurrentIndex(model.index(ds.currentRow(), 0));
        ASSERT_EQ(model.rowCount(), 6);
        // The grid moves off the row while it goes: no move of the dataset.
        if (byRemove)
            ds.remove();
        else
            ds.cancel();
        EXPECT_EQ(ds.state(), DataSet::Browse);
        EXPECT_EQ(model.rowCount(), 5);
        EXPECT_EQ(column(ds, "Id"), ids);
        EXPECT_EQ(ds.value("Id").toString(), "S05");
    }
}

namespace {

// A member of the family the way the in-memory table builds on it: freed ids
// come back last-in first-out, and a code must be unique.
class LifoTable : public DataSet {
public:
    QList<RecordId> freed;
    RecordId counter = 0;

protected:
    RecordId allocateRecordId() override { return freed.isEmpty() ? counter++ : freed.takeLast(); }
    void releaseRecordId(RecordId id) override { freed.append(id); }
    void validateRecord(const Record& rec, bool inserting) override {
        DataSet::validateRecord(rec, inserting);
        for (RecordId id : naturalOrder()) {
            if (id == rec.id) continue;
            if (storedRecord(id)->values.at(0) == rec.values.at(0))
                throw DataSetError("Duplicate index value. Operation aborted.");
        }
    }
};

// Hands out the ids it is given, in that order.
class ScriptedIds : public DataSet {
public:
    QList<RecordId> ids;

protected:
    RecordId allocateRecordId() override { return ids.takeFirst(); }
};

}  // namespace

// Records are found by id whatever ids a member hands out: descending,
// far apart, reused after a delete, restarting after every record went.
TEST(DataSetFamily, RecordsAreFoundWhateverTheirIds) {
    QList<QList<RecordId>> scripts{{0, 1, 2, 3}, {40, 39, 38, 0, 100000, 41}, {7, 3, 20, 5, 6}};
    // A long run down, then up past where it began: the slots move to make
    // room below many times, over many of their chunks.
    QList<RecordId> downThenUp;
    for (RecordId id = 2999; id >= 0; --id) downThenUp << id;
    for (RecordId id = 3000; id < 6000; ++id) downThenUp << id;
    scripts << downThenUp;
    for (const QList<RecordId>& script : scripts) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<RecordId>(script.begin(), script.end())));
        ScriptedIds t;
        t.setFieldDefs({FieldDef{"Code", QMetaType::QString}});
        t.open();
        t.ids = script;
        for (RecordId id : script) {
            t.append();
            t.setValue("Code", QString::number(id));
            t.post();
        }
        for (RecordId id : script) {
            ASSERT_TRUE(t.gotoBookmark(id));
            EXPECT_EQ(t.value("Code").toString(), QString::number(id));
        }
        EXPECT_FALSE(t.bookmarkValid(script.first() + 1000001));
        // The first record goes; its id comes back for a new one.
        ASSERT_TRUE(t.gotoBookmark(script.first()));
        t.remove();
        EXPECT_FALSE(t.bookmarkValid(script.first()));
        t.ids = {script.first()};
        t.append();
        t.setValue("Code", "again");
        t.post();
        ASSERT_TRUE(t.gotoBookmark(script.first()));
        EXPECT_EQ(t.value("Code").toString(), "again");
        EXPECT_EQ(t.recordCount(), script.size());
        // Every record removed one by one, then new ones from other ids.
        t.first();
        while (!t.isEmpty()) t.remove();
        t.ids = {script.last() + 5, 1};
        for (const char* code : {"x", "y"}) {
            t.append();
            t.setValue("Code", code);
            t.post();
        }
        EXPECT_EQ(t.lookup("Code", "y", "Code").toString(), "y");
        ASSERT_TRUE(t.gotoBookmark(script.last() + 5));
        EXPECT_EQ(t.value("Code").toString(), "x");
        for (RecordId id : script)
            if (id != 1 && id != script.last() + 5) EXPECT_FALSE(t.bookmarkValid(id));
    }
}

TEST(DataSetFamily, SubclassDecidesIdsAndRefusesDuplicates) {
    LifoTable t;
    t.setFieldDefs({FieldDef{"Code", QMetaType::QString, 10, true}});
    t.open();
    for (const char* code : {"a", "b", "c", "d"}) {
        t.append();
        t.setValue("Code", code);
        t.post();
    }
    t.setRecNo(2);
    const RecordId b = t.bookmark();
    t.remove();
    t.setRecNo(3);
    const RecordId d = t.bookmark();
    t.remove();
    t.append();
    EXPECT_EQ(t.bookmark(), d);  // the id freed last comes first
    t.setValue("Code", "a");
    EXPECT_THROW(t.post(), DataSetError);
    t.cancel();                  // the id goes back to the free list
    EXPECT_EQ(t.freed, QList<RecordId>({b, d}));
    EXPECT_EQ(t.recordCount(), 2);
    t.first();
    t.edit();
    t.setValue("Code", "a");     // its own unchanged key is no duplicate
    EXPECT_NO_THROW(t.post());
}

TEST_F(DataSetTest, ModelStaysConsistentThroughBatchedChanges) {
    SqlDataSet ds;
    openStorage(ds);
    DataSetModel model(&ds);  // every field
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.columnCount(), 6);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    {
        DataSet::ControlsDisabler lock(ds);
        ds.first();
        ds.remove();
        ds.remove();
        ds.append();
        ds.setValue("Id", "S20");
        ds.setValue("Name", "twenty");
        ds.post();
        EXPECT_EQ(model.rowCount(), 5);  // the view still sees what it was told
    }
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), "S20");
    // Reopening with other fields follows them.
    ds.declareFields({});
    ds.open(db_, "SELECT Id, Name FROM Storage");
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(), 5);
}

TEST_F(DataSetTest, RefusedDeleteKeepsThePendingEdit) {
    SqlDataSet ds;
    openStorage(ds);
    bool allow = false;
    ds.events().beforeDelete = [&](DataSet&) {
        if (!allow) throw DataSetError("不能删除");
    };
    ds.edit();
    ds.setValue("Name", "Edited");
    EXPECT_THROW(ds.remove(), DataSetError);
    EXPECT_EQ(ds.state(), DataSet::Edit);
    EXPECT_EQ(ds.value("Name").toString(), "Edited");
    allow = true;
    ds.remove();
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_EQ(ds.value("Id").toString(), "S02");
    // The deleted record goes out with its loaded values, not the edit.
    ds.applyUpdates(db_);
    EXPECT_EQ(dbIds(), QStringList({"S02", "S03", "S04", "S05"}));
}

TEST_F(DataSetTest, AViewMovingTheCursorWhileARowGoesCannotDropItTwice) {
    // A table view answers a row about to go by moving its current index,
    // which the model turns into a cursor move; the record being dropped
    // must not be posted or cancelled from inside its own removal.
    SqlDataSet ds;
    openStorage(ds);
    DataSetModel model(&ds);
    model.setColumns({{"Id", "编码", 80}, {"Name", "名称", 80}});
    const int before = ds.recordCount();
    int moves = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, [&] {
        ++moves;
        EXPECT_FALSE(model.setCurrentRow(ds.currentRow() == 0 ? 1 : 0));
    });
    ds.last();
    ds.append();  // an empty line, left untouched
    ASSERT_EQ(ds.recordCount(), before + 1);
    ds.cancel();
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(ds.recordCount(), before);
    EXPECT_EQ(column(ds, "Id").size(), before);

    // The same through a delete of a stored row.
    ds.first();
    ds.remove();
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(ds.recordCount(), before - 1);
    EXPECT_EQ(ds.state(), DataSet::Browse);
}

// Rows after the first are stepped straight from SQLite: every value, of
// every storage class a column may hold, must be what the driver gives for
// a first row (each row read alone as the first one).
TEST_F(DataSetTest, EveryRowLoadsAsTheDriverGivesTheFirst) {
    db_.runScript(QStringLiteral(
        "CREATE TABLE Mix (K INTEGER, T TEXT, R REAL, I INTEGER, B BLOB, D TEXT);\n"
        "INSERT INTO Mix VALUES (1, 'x', 1.5, 7, x'00ff', '2026-01-01');\n"
        "INSERT INTO Mix VALUES (2, NULL, NULL, NULL, NULL, NULL);\n"
        "INSERT INTO Mix VALUES (3, 3, '2.5', 'z', 4.0, '2026-02-30');\n"
        "INSERT INTO Mix VALUES (4, '', 0, -9007199254740993, '', '');\n"
        "INSERT INTO Mix VALUES (5, '螺丝', 1e300, 0, x'', '2026-03-01 10:20:30');\n"
        "INSERT INTO Mix VALUES (6, '螺丝', -0.1, 1, NULL, '2026-03-01');\n"));
    // (A column without a declared type takes its type from the first row,
    // so each column here has one.)
    const QString sql = QStringLiteral("SELECT K, T, R, I, B, D, T || '' AS TT FROM Mix ORDER BY K");
    SqlDataSet all;
    all.declareFields({FieldDef{QStringLiteral("D"), QMetaType::QDate}});
    all.open(db_, sql);
    ASSERT_EQ(all.recordCount(), 6);
    for (int row = 0; row < 6; ++row) {
        SqlDataSet one;
        one.declareFields({FieldDef{QStringLiteral("D"), QMetaType::QDate}});
        one.open(db_, sql + QStringLiteral(" LIMIT 1 OFFSET %1").arg(row));
        ASSERT_EQ(one.recordCount(), 1);
        for (int f = 0; f < all.fieldCount(); ++f) {
            const QVariant a = all.valueAt(row, f), b = one.valueAt(0, f);
            EXPECT_EQ(a.typeId(), b.typeId()) << "row " << row << " field " << f;
            EXPECT_EQ(a.isNull(), b.isNull()) << "row " << row << " field " << f;
            EXPECT_EQ(a, b) << "row " << row << " field " << f;
        }
    }
    // A statement that fails while its rows are read leaves the dataset as
    // it was.
    all.declareFields({});
    EXPECT_THROW(all.open(db_, QStringLiteral("SELECT K, CASE WHEN K = 3 THEN abs(-9223372036854775807 - 1) END FROM Mix")),
                 DbError);
    EXPECT_EQ(all.recordCount(), 6);
}

// A column that is an expression has no declared type, and the driver
// types it by its first row: a 0 written as a whole number first must not
// round the amounts after it, nor a null first make numbers text.
TEST_F(DataSetTest, AnExpressionColumnTakesTheKindItsRowsHold) {
    db_.runScript(QStringLiteral("CREATE TABLE Amounts (K INTEGER, A REAL, Q INTEGER);\n"
                                 "INSERT INTO Amounts VALUES (1, 23.25, 2), (2, 3.75, 3);\n"));
    SqlDataSet ds;
    ds.open(db_, QStringLiteral("SELECT 0 AS K, 0 AS Amount, NULL AS Late, 0 AS Whole, NULL AS Word, 1 AS Flag "
                                "UNION ALL SELECT K, A, A, Q, 'x', 1 FROM Amounts ORDER BY 1"));
    ASSERT_EQ(ds.recordCount(), 3);
    const struct {
        const char* field;
        int type;
        QStringList values;
    } cases[] = {
        {"Amount", QMetaType::Double, {"0", "23.25", "3.75"}},
        {"Late", QMetaType::Double, {"", "23.25", "3.75"}},
        {"Whole", QMetaType::LongLong, {"0", "2", "3"}},
        {"Word", QMetaType::QString, {"", "x", "x"}},
        {"Flag", QMetaType::LongLong, {"1", "1", "1"}},
    };
    for (const auto& c : cases) {
        const QString f = QString::fromLatin1(c.field);
        EXPECT_EQ(ds.fieldDef(ds.fieldIndex(f)).type, c.type) << c.field;
        EXPECT_EQ(column(ds, f), c.values) << c.field;
    }
}

// Appending many rows in one step leaves what appending them one by one
// leaves: the same records, values of the same types (converted from what
// the rows hold), defaults from the new-record hook that counts the rows,
// change log and cursor; only the controls hear of it once.
TEST_F(DataSetTest, AppendingRowsInOneStepEqualsAppendingThemOneByOne) {
    const QList<QVariantList> rows{{"S11", "eleven", "2.5", "2026-02-01"},
                                   {"S12", "twelve", 4, QVariant()},
                                   {"S13", "thirteen", QVariant(), "2026-02-03"}};
    auto prepare = [this](SqlDataSet& ds) {
        openStorage(ds);
        ds.events().onNewRecord = [](DataSet& d) { d.setValue("Cat", QStringLiteral("n%1").arg(d.recordCount())); };
        ds.last();
    };
    SqlDataSet byRow;
    prepare(byRow);
    const QStringList given{"Id", "Name", "Qty", "Dates"};
    for (const QVariantList& r : rows) {
        byRow.append();
        for (int k = 0; k < given.size(); ++k) byRow.setValue(given.at(k), r.at(k));
        byRow.post();
    }

    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole records" : "values of the fields");
        SqlDataSet bulk;
        prepare(bulk);
        QList<int> fields;
        for (const QString& f : given) fields << bulk.fieldIndex(f);
        // Whole records: each given value at its field's place in a row one
        // wider than the record (the place past it is left out).
        RecordRows records(bulk.fieldCount() + 1);
        for (const QVariantList& r : rows) {
            QVariant* place = records.appendRow();
            for (int k = 0; k < fields.size(); ++k) place[fields.at(k)] = r.at(k);
            place[bulk.fieldCount()] = QStringLiteral("not a field");
        }
        int scrolls = 0;
        bulk.events().afterScroll = [&](DataSet&) { ++scrolls; };
        QSignalSpy resets(&bulk, &DataSet::reset);
        QSignalSpy inserted(&bulk, &DataSet::rowsInserted);

        EXPECT_EQ(whole ? bulk.appendRecords(fields, std::move(records)) : bulk.appendRecords(fields, rows), 3);
        EXPECT_EQ(resets.count(), 1);
        EXPECT_EQ(inserted.count(), 0);
        EXPECT_EQ(scrolls, 1);
        EXPECT_EQ(bulk.state(), DataSet::Browse);
        EXPECT_EQ(bulk.recNo(), byRow.recNo());
        EXPECT_EQ(bulk.value("Id"), byRow.value("Id"));
        ASSERT_EQ(bulk.recordCount(), byRow.recordCount());
        for (int row = 0; row < bulk.recordCount(); ++row) {
            for (int f = 0; f < bulk.fieldCount(); ++f) {
                const QVariant a = bulk.valueAt(row, f), b = byRow.valueAt(row, f);
                EXPECT_EQ(a.typeId(), b.typeId()) << "row " << row << " field " << f;
                EXPECT_EQ(a, b) << "row " << row << " field " << f;
            }
            EXPECT_EQ(bulk.updateStatus(bulk.idAt(row)), byRow.updateStatus(byRow.idAt(row)));
        }
        EXPECT_EQ(bulk.valueAt(5, "Cat").toString(), "n6");  // the hook saw each new row counted
        EXPECT_EQ(bulk.valueAt(5, "Dates").toDate(), QDate(2026, 2, 1));
        EXPECT_EQ(bulk.valueAt(6, "Qty").typeId(), QMetaType::Double);
    }
    Transaction t(db_);
    EXPECT_EQ(byRow.applyUpdates(db_), 3);
    t.commit();
    EXPECT_EQ(dbIds(), (QStringList{"S01", "S02", "S03", "S04", "S05", "S11", "S12", "S13"}));
}

// A value that does not fit, or a record refused (the required name), takes
// back what the step had appended: records, cursor, change log.
TEST_F(DataSetTest, ARefusedRowAppendsNothing) {
    struct Case {
        const char* what;
        QVariantList bad;
    };
    const QList<Case> cases{{"a required name missing", {"S12", ""}},
                            {"a number that is none", {"S12", "twelve", "abc"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SqlDataSet ds;
        openStorage(ds);
        ds.setRecNo(2);
        QList<int> fields{ds.fieldIndex("Id"), ds.fieldIndex("Name"), ds.fieldIndex("Qty")};
        QVariantList bad = c.bad;
        while (bad.size() < 3) bad << QVariant();
        EXPECT_THROW(ds.appendRecords(fields, {{"S11", "eleven", 1}, bad, {"S13", "thirteen", 3}}), DataSetError);
        EXPECT_EQ(ds.recordCount(), 5);
        // The same rows as whole records.
        RecordRows whole(ds.fieldCount());
        for (const QVariantList& r : QList<QVariantList>{{"S11", "eleven", 1}, bad, {"S13", "thirteen", 3}}) {
            QVariant* place = whole.appendRow();
            for (int k = 0; k < fields.size(); ++k) place[fields.at(k)] = r.at(k);
        }
        EXPECT_THROW(ds.appendRecords(fields, std::move(whole)), DataSetError);
        EXPECT_EQ(ds.recordCount(), 5);
        EXPECT_EQ(ds.recNo(), 2);
        EXPECT_EQ(ds.state(), DataSet::Browse);
        EXPECT_FALSE(ds.hasPendingChanges());
        EXPECT_EQ(column(ds, "Id"), (QStringList{"S01", "S02", "S03", "S04", "S05"}));
        // The dataset goes on as before.
        EXPECT_EQ(ds.appendRecords(fields, {{"S11", "eleven", 1}}), 1);
        EXPECT_EQ(ds.recordCount(), 6);
    }
}

// Rows appended in one step become the records' own storage: a record
// edited afterwards, or cancelled, never changes what the others or the
// change log read, and a calculated field gives a record values of its own.
TEST_F(DataSetTest, RowsKeptAsRecordsChangeOnlyThroughTheirRecord) {
    SqlDataSet ds;
    openStorage(ds);
    QList<int> fields{ds.fieldIndex("Id"), ds.fieldIndex("Name"), ds.fieldIndex("Qty")};
    RecordRows rows(ds.fieldCount());
    for (int i = 1; i <= 3; ++i) {
        QVariant* r = rows.appendRow();
        r[fields.at(0)] = QStringLiteral("S1%1").arg(i);
        r[fields.at(1)] = QStringLiteral("n%1").arg(i);
        r[fields.at(2)] = double(i);
    }
    ASSERT_EQ(ds.appendRecords(fields, std::move(rows)), 3);
    ds.locate("Id", "S11");
    const RecordId s11 = ds.bookmark();
    EXPECT_EQ(ds.updateStatus(s11), SqlDataSet::UpdateStatus::Inserted);
    ds.edit();
    ds.setValue("Name", "typed");
    ds.cancel();
    EXPECT_EQ(ds.value("Name").toString(), "n1");
    ds.edit();
    ds.setValue("Qty", 9);
    ds.post();
    EXPECT_EQ(ds.updateStatus(s11), SqlDataSet::UpdateStatus::Inserted);  // still a new record
    EXPECT_EQ(column(ds, "Name"), (QStringList{"Alpha", "beta", "Gamma", "delta", "ALPHABET", "n1", "n2", "n3"}));
    EXPECT_EQ(column(ds, "Qty"), (QStringList{"5", "2", "", "7", "1", "9", "2", "3"}));
    {
        Transaction t(db_);
        EXPECT_EQ(ds.applyUpdates(db_), 3);
        t.commit();
    }
    EXPECT_EQ(ds.updateStatus(s11), SqlDataSet::UpdateStatus::Unmodified);
    EXPECT_EQ(db_.scalar("SELECT Qty FROM Storage WHERE Id = 'S11'").toDouble(), 9.0);

    // Written now: an edit is a change of the values written, found by them.
    ds.locate("Id", "S12");
    ds.edit();
    ds.setValue("Name", "twelve");
    ds.post();
    EXPECT_EQ(ds.updateStatus(ds.bookmark()), SqlDataSet::UpdateStatus::Modified);
    ds.locate("Id", "S13");
    ds.remove();
    ds.cancelUpdates();
    EXPECT_EQ(column(ds, "Name"), (QStringList{"Alpha", "beta", "Gamma", "delta", "ALPHABET", "n1", "n2", "n3"}));
    ds.locate("Id", "S12");
    ds.edit();
    ds.setValue("Name", "twelve");
    ds.post();
    {
        Transaction t(db_);
        EXPECT_EQ(ds.applyUpdates(db_), 1);
        t.commit();
    }
    EXPECT_EQ(db_.scalar("SELECT Name FROM Storage WHERE Id = 'S12'").toString(), "twelve");
    ds.refresh();
    EXPECT_EQ(column(ds, "Id"), (QStringList{"S01", "S02", "S03", "S04", "S05", "S11", "S12", "S13"}));

    // A calculated field, and a default written by the new-record hook.
    DataSet lines;
    lines.setFieldDefs({FieldDef{"Line", QMetaType::Int}, FieldDef{"Qty", QMetaType::Double},
                        FieldDef{"Price", QMetaType::Double},
                        FieldDef{"Sums", QMetaType::Double, 0, false, false, false, true}});
    lines.events().onNewRecord = [](DataSet& d) { d.setValue("Line", d.recordCount()); };
    lines.events().onCalcFields = [](CalcRecord& r) {
        r.setValue("Sums", r.value("Qty").toDouble() * r.value("Price").toDouble());
    };
    lines.open();
    RecordRows priced(lines.fieldCount());
    for (double qty : {2.0, 3.0}) {
        QVariant* r = priced.appendRow();
        r[1] = qty;
        r[2] = 1.5;
    }
    ASSERT_EQ(lines.appendRecords({1, 2}, std::move(priced)), 2);
    EXPECT_EQ(column(lines, "Line"), (QStringList{"1", "2"}));
    EXPECT_EQ(column(lines, "Sums"), (QStringList{"3", "4.5"}));
    lines.first();
    lines.edit();
    lines.setValue("Qty", 4);
    lines.post();
    EXPECT_EQ(column(lines, "Sums"), (QStringList{"6", "4.5"}));
}

