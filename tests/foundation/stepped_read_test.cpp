// A long query read in steps: each step a short read of its own, so a save
// on another connection never waits for the rest of the query, and each
// document counts wholly or not at all in the rows read.
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

#include "foundation/database.h"
#include "foundation/sql_dataset.h"
#include "foundation/stepped_read.h"
#include "support/filesystem_as.h"
#include "support/shared_folder_views.h"
#include "support/stepped_documents.h"

using namespace qv;

namespace {

using namespace qvtest::stepped;

// Sales documents of three lines each over twenty days, read through a view
// that joins lines and masters, as the sales detail is.
class SteppedReadTest : public ::testing::Test {
protected:
    void open(qint64 filesystem) {
        file_ = dir_.filePath(QStringLiteral("set.db"));
        FilesystemAs fs(filesystem);
        db_.open(file_, true);
        // The master's key, given by its insert trigger as the program's
        // document tables give theirs.
        db_.execute(QStringLiteral("CREATE TABLE M (BillNo TEXT COLLATE NOCASE PRIMARY KEY, Dates TEXT, DocKey INTEGER)"));
        db_.execute(QStringLiteral("CREATE TRIGGER tr_M_DocKey AFTER INSERT ON M BEGIN "
                                   "UPDATE M SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid; END"));
        db_.execute(QStringLiteral("CREATE INDEX ix_M_Dates ON M (Dates)"));
        db_.execute(QStringLiteral("CREATE TABLE L (BillNo TEXT COLLATE NOCASE, ItemIndex INTEGER, Qty REAL, "
                                   "Note TEXT)"));
        db_.execute(QStringLiteral("CREATE INDEX ix_L_BillNo ON L (BillNo, ItemIndex)"));
        db_.execute(QStringLiteral("CREATE VIEW V AS SELECT l.BillNo, l.ItemIndex, m.Dates, l.Qty, l.Note "
                                   "FROM L l JOIN M m ON m.BillNo = l.BillNo"));
        Transaction t(db_);
        for (int b = 0; b < kDays * kBillsPerDay; ++b) {
            db_.execute(QStringLiteral("INSERT INTO M (BillNo, Dates) VALUES (:b, :d)"), {{"b", billNo(b)}, {"d", billDate(b)}});
            for (int i = 1; i <= kLines; ++i)
                db_.execute(QStringLiteral("INSERT INTO L VALUES (:b, :i, :q, 'n')"),
                            {{"b", billNo(b)}, {"i", i}, {"q", b + i / 10.0}});
        }
        t.commit();
    }

    // Bill -> its quantities in line order, as the rows read hold them.
    static QMap<QString, QList<double>> bills(const DataSet& ds) {
        QMap<QString, QList<double>> out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out[ds.valueAt(r, QStringLiteral("BillNo")).toString()] << ds.valueAt(r, QStringLiteral("Qty")).toDouble();
        return out;
    }
    static QList<double> original(int b) { return {b + 0.1, b + 0.2, b + 0.3}; }

    void startReading(SqlDataSet& ds, const QStringList& columns = {}) {
        ds.setStepSizes(40, 1000);
        ds.openInSteps(db_, QStringLiteral("SELECT * FROM V"), QStringLiteral(" ORDER BY Dates, BillNo, ItemIndex"),
                       {}, columns);
    }

    QTemporaryDir dir_;
    QString file_;
    Database db_;
};

TEST_F(SteppedReadTest, ASaveBetweenStepsNeverWaitsAndEachDocumentCountsWhole) {
    FilesystemAs fs(kNfs);
    open(kNfs);
    ASSERT_EQ(db_.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    OtherConnection other(file_);

    // What the test relies on: a statement left open in the middle of its
    // rows holds the file, and a save cannot commit meanwhile.
    {
        QSqlQuery open = db_.exec(QStringLiteral("SELECT * FROM V"));
        ASSERT_TRUE(open.next());
        EXPECT_EQ(other.save("UPDATE L SET Note = 'x' WHERE BillNo = 'XS00000'"), SQLITE_BUSY);
    }

    SqlDataSet ds;
    startReading(ds);
    ASSERT_TRUE(ds.isReading());
    ASSERT_GT(ds.recordCount(), 0);
    ASSERT_LT(ds.recordCount(), kDays * kBillsPerDay * kLines);
    // Each step ends with a whole day.
    EXPECT_EQ(ds.recordCount() % (kBillsPerDay * kLines), 0);

    // Between steps nothing holds the file: each save commits at once.
    EXPECT_EQ(qvtest::locksHeldOn(file_), "");
    QElapsedTimer clock;
    clock.start();
    // A bill already read moves to the last day with other quantities: it
    // counts as it was read, once.
    EXPECT_EQ(other.save("UPDATE M SET Dates = '2026-01-20' WHERE BillNo = 'XS00000';"
                         "UPDATE L SET Qty = Qty * 100 WHERE BillNo = 'XS00000';"),
              SQLITE_OK);
    // A new bill on the last day: wholly in.
    EXPECT_EQ(other.save("INSERT INTO M (BillNo, Dates) VALUES ('XS99999', '2026-01-20');"
                         "INSERT INTO L VALUES ('XS99999', 1, 1, 'n'), ('XS99999', 2, 2, 'n'), "
                         "('XS99999', 3, 3, 'n');"),
              SQLITE_OK);
    ASSERT_TRUE(ds.readStep());
    EXPECT_EQ(qvtest::locksHeldOn(file_), "");
    // A bill not read yet gets a fourth line and new quantities: wholly
    // the new one. Another not read yet is deleted: wholly out.
    EXPECT_EQ(other.save("UPDATE L SET Qty = -Qty WHERE BillNo = 'XS00190';"
                         "INSERT INTO L VALUES ('XS00190', 4, -4, 'n');"
                         "DELETE FROM L WHERE BillNo = 'XS00191'; DELETE FROM M WHERE BillNo = 'XS00191';"),
              SQLITE_OK);
    EXPECT_LT(clock.elapsed(), 1000);
    ds.readAll();
    EXPECT_FALSE(ds.isReading());

    const auto read = bills(ds);
    QMap<QString, QList<double>> wanted;
    for (int b = 0; b < kDays * kBillsPerDay; ++b) wanted[billNo(b)] = original(b);
    wanted[QStringLiteral("XS99999")] = {1, 2, 3};
    wanted[QStringLiteral("XS00190")] = {-190.1, -190.2, -190.3, -4};
    wanted.remove(QStringLiteral("XS00191"));
    EXPECT_EQ(read, wanted);
    // The rows come in the statement's order.
    for (int r = 1; r < ds.recordCount(); ++r) {
        const QString a = ds.valueAt(r - 1, QStringLiteral("Dates")).toString() +
                          ds.valueAt(r - 1, QStringLiteral("BillNo")).toString();
        const QString b = ds.valueAt(r, QStringLiteral("Dates")).toString() +
                          ds.valueAt(r, QStringLiteral("BillNo")).toString();
        ASSERT_LE(a, b) << "row " << r;
    }
}

TEST_F(SteppedReadTest, AReadLeftAfterItsFirstStepKeepsNoStatementOpen) {
    // On a local disk, in the write-ahead log: the log folds back whole
    // while the rows wait for their next step.
    open(kExt4);
    ASSERT_EQ(db_.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    OtherConnection other(file_);
    {
        QSqlQuery open = db_.exec(QStringLiteral("SELECT * FROM V"));
        ASSERT_TRUE(open.next());
        EXPECT_EQ(other.save("UPDATE L SET Note = 'x' WHERE BillNo = 'XS00000'"), SQLITE_OK);
        EXPECT_FALSE(other.checkpointWhole());
    }
    SqlDataSet ds;
    startReading(ds);
    ASSERT_TRUE(ds.isReading());
    EXPECT_EQ(other.save("UPDATE L SET Note = 'y' WHERE BillNo = 'XS00001'"), SQLITE_OK);
    EXPECT_TRUE(other.checkpointWhole());
    EXPECT_EQ(QFileInfo(file_ + QStringLiteral("-wal")).size(), 0);
}

// Rows edited, deleted and added while the rest still come in steps: the
// record added stays one to be inserted (to be written, or dropped by a
// cancel) though the steps' rows come after it, and cancelling the edits
// gives back every row as read, in the order read; without edits, the
// order as loaded is the whole order read.
TEST_F(SteppedReadTest, EditsBetweenStepsAreCancelledBackToTheRowsAsRead) {
    open(kExt4);
    const auto keys = [](const SqlDataSet& ds) {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, QStringLiteral("BillNo")).toString() + QLatin1Char('/') +
                       ds.valueAt(r, QStringLiteral("ItemIndex")).toString();
        return out;
    };
    SqlDataSet whole;
    whole.open(db_, QStringLiteral("SELECT * FROM V ORDER BY Dates, BillNo, ItemIndex"));
    const QStringList asRead = keys(whole);
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        SqlDataSet ds;
        startReading(ds);
        ASSERT_TRUE(ds.readStep());
        if (edit) {
            ds.first();
            ds.edit();
            ds.setValue(QStringLiteral("Note"), QStringLiteral("changed"));
            ds.post();
            for (int i = 0; i < 5; ++i) ds.next();
            ds.remove();
            ds.append();
            ds.setValue(QStringLiteral("BillNo"), QStringLiteral("NEW"));
            ds.post();
        }
        const RecordId made = edit ? ds.bookmark() : kNoRecord;
        ds.readAll();
        EXPECT_EQ(ds.hasPendingChanges(), edit);
        if (edit) EXPECT_EQ(ds.updateStatus(made), SqlDataSet::UpdateStatus::Inserted);
        ds.cancelUpdates();
        EXPECT_EQ(keys(ds), asRead);
        EXPECT_EQ(ds.valueAt(0, QStringLiteral("Note")).toString(), QStringLiteral("n"));
    }
}

TEST_F(SteppedReadTest, OnlyTheColumnsAskedForAreReadAndADayLongerThanAStepStaysWhole) {
    open(kExt4);
    // Every bill on one day: the step grows until it holds the whole day.
    db_.execute(QStringLiteral("UPDATE M SET Dates = '2026-02-01'"));
    SqlDataSet ds;
    startReading(ds, {QStringLiteral("Qty")});
    EXPECT_FALSE(ds.isReading());
    EXPECT_EQ(ds.recordCount(), kDays * kBillsPerDay * kLines);
    // The key and the bill number come along; the note is not read.
    EXPECT_TRUE(ds.hasField(QStringLiteral("Qty")));
    EXPECT_TRUE(ds.hasField(QStringLiteral("Dates")));
    EXPECT_TRUE(ds.hasField(QStringLiteral("BillNo")));
    EXPECT_FALSE(ds.hasField(QStringLiteral("Note")));
    EXPECT_FALSE(ds.hasField(QStringLiteral("ItemIndex")));
}

TEST_F(SteppedReadTest, StatementsThatCannotBeSteppedAreReadInOnePass) {
    open(kExt4);
    const struct {
        const char* select;
        const char* order;
    } cases[] = {
        {"SELECT BillNo, SUM(Qty) AS Qty FROM V GROUP BY BillNo", " ORDER BY BillNo"},
        {"SELECT * FROM V", " ORDER BY Qty"},
        {"SELECT * FROM V", " ORDER BY Dates || BillNo"},
        {"SELECT BillNo, Qty FROM V", " ORDER BY Dates"},
        // A table made by a grouped sub-select: its groups are the rows.
        {"SELECT * FROM (SELECT BillNo, MAX(Dates) AS Dates, SUM(Qty) AS Qty FROM V GROUP BY BillNo) g", " ORDER BY Dates"},
        {"SELECT m.BillNo, m.Dates, g.Qty FROM M m JOIN (SELECT BillNo, SUM(Qty) AS Qty FROM L GROUP BY BillNo) g "
         "ON g.BillNo = m.BillNo",
         " ORDER BY Dates"},
    };
    for (const auto& c : cases) {
        SqlDataSet ds;
        ds.setStepSizes(40, 1000);
        ds.openInSteps(db_, QString::fromUtf8(c.select), QString::fromUtf8(c.order), {});
        EXPECT_FALSE(ds.isReading()) << c.select << c.order;
        EXPECT_GT(ds.recordCount(), 0) << c.select << c.order;
    }
}

// The last bill saved, read by the first step, is deleted, and a new bill
// saved on the last day takes its row (a table without AUTOINCREMENT gives
// the highest row's number again): the new bill is another document, read
// whole; the deleted one counts as it was read.
TEST_F(SteppedReadTest, ANewBillSavedIntoADeletedBillsRowCountsAsANewDocument) {
    FilesystemAs fs(kNfs);
    open(kNfs);
    db_.execute(QStringLiteral("INSERT INTO M (BillNo, Dates) VALUES ('XS88888', '2026-01-01')"));
    db_.execute(QStringLiteral("INSERT INTO L VALUES ('XS88888', 1, 7, 'n'), ('XS88888', 2, 8, 'n')"));
    const QVariant row = db_.scalar(QStringLiteral("SELECT rowid FROM M WHERE BillNo = 'XS88888'"));
    OtherConnection other(file_);
    SqlDataSet ds;
    startReading(ds);
    ASSERT_TRUE(ds.isReading());
    ASSERT_EQ(other.save("DELETE FROM L WHERE BillNo = 'XS88888'; DELETE FROM M WHERE BillNo = 'XS88888';"
                         "INSERT INTO M (BillNo, Dates) VALUES ('XS99999', '2026-01-20');"
                         "INSERT INTO L VALUES ('XS99999', 1, 1, 'n'), ('XS99999', 2, 2, 'n'), ('XS99999', 3, 3, 'n');"),
              SQLITE_OK);
    ASSERT_EQ(db_.scalar(QStringLiteral("SELECT rowid FROM M WHERE BillNo = 'XS99999'")), row);
    ds.readAll();
    QMap<QString, QList<double>> wanted;
    for (int b = 0; b < kDays * kBillsPerDay; ++b) wanted[billNo(b)] = original(b);
    wanted[QStringLiteral("XS88888")] = {7, 8};
    wanted[QStringLiteral("XS99999")] = {1, 2, 3};
    EXPECT_EQ(bills(ds), wanted);
}

TEST_F(SteppedReadTest, ADocumentRenumberedBetweenStepsCountsOnce) {
    FilesystemAs fs(kNfs);
    open(kNfs);
    OtherConnection other(file_);
    SqlDataSet ds;
    startReading(ds);
    ASSERT_TRUE(ds.isReading());
    // A bill already read gets another number and a date after the steps
    // read so far: it is still the one document, read once as it was.
    ASSERT_EQ(other.save("UPDATE M SET BillNo = 'XS77777', Dates = '2026-01-20' WHERE BillNo = 'XS00000';"
                         "UPDATE L SET BillNo = 'XS77777', Qty = Qty * 100 WHERE BillNo = 'XS00000';"),
              SQLITE_OK);
    ds.readAll();
    QMap<QString, QList<double>> wanted;
    for (int b = 0; b < kDays * kBillsPerDay; ++b) wanted[billNo(b)] = original(b);
    EXPECT_EQ(bills(ds), wanted);
}

}  // namespace

TEST_F(SteppedReadTest, AValueSummedForEachRowByASubSelectStillReadsInSteps) {
    open(kExt4);
    // One row a document, its total a value of its own row: the sub-select's
    // aggregate, a quoted text with a parenthesis and a name like a keyword
    // do not make the list a grouped one.
    const QString select = QStringLiteral(
        "SELECT m.BillNo, m.Dates, (SELECT SUM(l.Qty) FROM L l WHERE l.BillNo = m.BillNo) AS Qty, "
        "'(' AS \"Group\", (SELECT COUNT(*) FROM L l WHERE l.BillNo = m.BillNo AND l.Note <> ')') AS Lines FROM M m");
    const QString order = QStringLiteral(" ORDER BY Dates, BillNo");
    SqlDataSet ds;
    ds.setStepSizes(40, 1000);
    ds.openInSteps(db_, select, order, {});
    EXPECT_TRUE(ds.isReading());
    ds.readAll();
    SqlDataSet once;
    once.open(db_, select + order);
    ASSERT_EQ(ds.recordCount(), once.recordCount());
    for (int r = 0; r < once.recordCount(); ++r) {
        EXPECT_EQ(ds.valueAt(r, QStringLiteral("BillNo")), once.valueAt(r, QStringLiteral("BillNo"))) << r;
        EXPECT_DOUBLE_EQ(ds.valueAt(r, QStringLiteral("Qty")).toDouble(), once.valueAt(r, QStringLiteral("Qty")).toDouble()) << r;
        EXPECT_EQ(ds.valueAt(r, QStringLiteral("Lines")).toInt(), kLines) << r;
    }
}

// The stepped reader alone, as a dataset drives it: each step's rows, the
// rows it keeps and those it passes over.
namespace {

// The rows a step hands over, less those it passes over, by field name.
using StepRows = QList<QVariantMap>;

class SteppedReadAloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        FilesystemAs fs(kExt4);
        db_.open(dir_.filePath(QStringLiteral("set.db")), true);
        for (const char* sql : {
                 "CREATE TABLE M (BillNo TEXT COLLATE NOCASE PRIMARY KEY, Dates TEXT, DocKey INTEGER)",
                 "CREATE TRIGGER tr_M_DocKey AFTER INSERT ON M BEGIN "
                 "UPDATE M SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid; END",
                 "CREATE INDEX ix_M_Dates ON M (Dates)",
                 "CREATE TABLE L (BillNo TEXT COLLATE NOCASE, ItemIndex INTEGER, Qty REAL)",
                 "CREATE INDEX ix_L_BillNo ON L (BillNo, ItemIndex)",
                 "CREATE VIEW V AS SELECT l.BillNo, l.ItemIndex, m.Dates, l.Qty FROM L l JOIN M m ON m.BillNo = l.BillNo",
                 // The same rows, which SQLite sorts whole for an order by date.
                 "CREATE VIEW VX AS SELECT l.BillNo, l.ItemIndex, m.Dates, l.Qty FROM L l CROSS JOIN M m ON m.BillNo = l.BillNo",
             })
            db_.execute(QString::fromUtf8(sql));
        // Days of one, two and three bills of two lines: a day of three is
        // longer than a step of three rows.
        int b = 0;
        for (int day = 0; day < 6; ++day)
            for (int n = 0; n <= day % 3; ++n) saveBill(QStringLiteral("XS%1").arg(b++, 3, 10, QLatin1Char('0')), day, 2);
    }

    void saveBill(const QString& no, int day, int lines) {
        db_.execute(QStringLiteral("INSERT INTO M (BillNo, Dates) VALUES (:b, :d)"),
                    {{"b", no}, {"d", QDate(2026, 1, 1).addDays(day).toString(Qt::ISODate)}});
        for (int i = 1; i <= lines; ++i)
            db_.execute(QStringLiteral("INSERT INTO L VALUES (:b, :i, :q)"), {{"b", no}, {"i", i}, {"q", i}});
    }

    // Reads the next step as a holder of the rows takes it.
    static StepRows take(SteppedRead& read, bool* last) {
        SteppedRead::Step step = read.readStep();
        EXPECT_LE(step.kept, step.rows.size());
        StepRows out;
        for (qsizetype r = 0; r < step.kept; ++r) {
            if (step.passOver.contains(r)) continue;
            QVariantMap row;
            for (int f = 0; f < step.layout.defs.size(); ++f)
                row.insert(step.layout.defs.at(f).name, PackedRows::value(step.rows.row(r), f));
            out << row;
        }
        *last = step.last;
        return out;
    }

    // Every step of a read, `between` run after the first.
    QList<StepRows> readAll(SteppedRead& read, const std::function<void()>& between = {}) {
        QList<StepRows> steps;
        bool last = false;
        while (!last) {
            steps << take(read, &last);
            if (steps.size() == 1 && between) between();
        }
        return steps;
    }

    // "BillNo/ItemIndex" of each row, sorted.
    static QStringList lines(const QList<QVariantMap>& rows) {
        QStringList out;
        for (const QVariantMap& r : rows)
            out << r.value(QStringLiteral("BillNo")).toString() + QLatin1Char('/') + r.value(QStringLiteral("ItemIndex")).toString();
        out.sort();
        return out;
    }
    QStringList linesOnce(const QString& sql) {
        QList<QVariantMap> rows;
        for (const Row& r : db_.rows(sql)) {
            QVariantMap row;
            row.insert(QStringLiteral("BillNo"), r.value(QStringLiteral("BillNo")));
            row.insert(QStringLiteral("ItemIndex"), r.value(QStringLiteral("ItemIndex")));
            rows << row;
        }
        return lines(rows);
    }

    QTemporaryDir dir_;
    Database db_;
};

TEST_F(SteppedReadAloneTest, StepsEndWhereTheKeyChangesAndNeverSplitADocument) {
    // Read along the date's index to the end of a key's rows (forwards, and
    // by a key read backwards), and sorted whole by SQLite, each step a LIMIT
    // cut back to the end of its last whole key.
    const struct {
        const char* select;
        const char* order;
        const char* key;
    } cases[] = {
        {"SELECT * FROM V", " ORDER BY Dates, BillNo, ItemIndex", "Dates"},
        {"SELECT * FROM V", " ORDER BY BillNo DESC, ItemIndex", "BillNo"},
        {"SELECT * FROM VX", " ORDER BY Dates", "Dates"},
        {"SELECT * FROM VX", " ORDER BY Dates DESC", "Dates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.select) + c.order);
        const QString key = QString::fromUtf8(c.key);
        const bool descending = QByteArray(c.order).contains(" DESC");
        SteppedRead read(db_);
        read.setStepSizes(3, 1000);
        ASSERT_TRUE(read.prepare(QString::fromUtf8(c.select), QString::fromUtf8(c.order), {}));
        const QList<StepRows> steps = readAll(read);
        EXPECT_FALSE(read.isReading());
        ASSERT_GT(steps.size(), 3);
        QList<QVariantMap> all;
        QMap<QString, int> stepOfKey, stepOfBill;
        for (int s = 0; s < steps.size(); ++s) {
            for (const QVariantMap& r : steps[s]) {
                // A key, and so a document, belongs to one step only.
                EXPECT_EQ(stepOfKey.value(r.value(key).toString(), s), s) << r.value(key).toString().toStdString();
                EXPECT_EQ(stepOfBill.value(r.value(QStringLiteral("BillNo")).toString(), s), s);
                stepOfKey.insert(r.value(key).toString(), s);
                stepOfBill.insert(r.value(QStringLiteral("BillNo")).toString(), s);
            }
            all << steps[s];
        }
        EXPECT_EQ(lines(all), linesOnce(QStringLiteral("SELECT * FROM V")));
        for (qsizetype r = 1; r < all.size(); ++r) {
            const QString a = all[r - 1].value(key).toString(), b = all[r].value(key).toString();
            EXPECT_TRUE(descending ? a >= b : a <= b) << r;
        }
    }
}

// The last bill saved, read by the first step, is deleted, and a new bill
// saved on the last day takes its row (a table without AUTOINCREMENT gives
// the highest row's number again): the new bill is another document, read
// whole; the deleted one counts as it was read.
// The last bill saved, read by the first step, is deleted and a new bill
// takes its row between steps (no AUTOINCREMENT): the new one is another
// document, read whole by a later step; the deleted one counts as read.
TEST_F(SteppedReadAloneTest, ADocumentSavedIntoADeletedDocumentsRowBetweenStepsIsCountedOnce) {
    saveBill(QStringLiteral("XS888"), 0, 2);
    const QVariant row = db_.scalar(QStringLiteral("SELECT rowid FROM M WHERE BillNo = 'XS888'"));
    const QStringList before = linesOnce(QStringLiteral("SELECT * FROM V"));
    SteppedRead read(db_);
    read.setStepSizes(3, 1000);
    ASSERT_TRUE(read.prepare(QStringLiteral("SELECT * FROM V"), QStringLiteral(" ORDER BY Dates, BillNo, ItemIndex"), {}));
    const QList<StepRows> steps = readAll(read, [&] {
        db_.execute(QStringLiteral("DELETE FROM L WHERE BillNo = 'XS888'"));
        db_.execute(QStringLiteral("DELETE FROM M WHERE BillNo = 'XS888'"));
        saveBill(QStringLiteral("XS999"), 9, 3);
        ASSERT_EQ(db_.scalar(QStringLiteral("SELECT rowid FROM M WHERE BillNo = 'XS999'")), row);
    });
    ASSERT_TRUE(lines(steps.first()).contains(QStringLiteral("XS888/1")));
    QList<QVariantMap> all;
    for (const StepRows& s : steps) all << s;
    QStringList wanted = before + QStringList{QStringLiteral("XS999/1"), QStringLiteral("XS999/2"), QStringLiteral("XS999/3")};
    wanted.sort();
    EXPECT_EQ(lines(all), wanted);
}

// Rows without a number, and rows sharing one without being one document
// (each partner's opening debt under "期初欠收"), stand alone: none is ever
// passed over, while a bill read by the first step and moved to a later day
// is.
TEST_F(SteppedReadAloneTest, RowsWithoutADocumentOrSharingANumberAreEachKept) {
    db_.execute(QStringLiteral("CREATE TABLE O (Client TEXT, FirstDate TEXT, Owe REAL)"));
    for (int c = 0; c < 8; ++c)
        db_.execute(QStringLiteral("INSERT INTO O VALUES (:c, :d, :o)"),
                    {{"c", QStringLiteral("C%1").arg(c)}, {"d", QDate(2026, 1, 1).addDays(c % 6).toString(Qt::ISODate)}, {"o", 100 + c}});
    db_.execute(QStringLiteral("CREATE VIEW VA AS SELECT BillNo, ItemIndex, Dates, Qty FROM V "
                               "UNION ALL SELECT '期初欠收', 0, FirstDate, Owe FROM O "
                               "UNION ALL SELECT NULL, 0, FirstDate, 1 FROM O UNION ALL SELECT '', 0, FirstDate, 2 FROM O"));
    const QList<Row> once = db_.rows(QStringLiteral("SELECT * FROM VA"));
    SteppedRead read(db_);
    read.setStepSizes(3, 1000);
    ASSERT_TRUE(read.prepare(QStringLiteral("SELECT * FROM VA"), QStringLiteral(" ORDER BY Dates"), {}));
    const QList<StepRows> steps = readAll(read, [&] {
        db_.execute(QStringLiteral("UPDATE M SET Dates = '2026-01-06' WHERE BillNo = 'XS000'"));
    });
    ASSERT_GT(steps.size(), 3);
    QMap<QString, int> got, wanted;
    for (const Row& r : once) ++wanted[r.value(QStringLiteral("BillNo")).isNull() ? QStringLiteral("-") : r.value(QStringLiteral("BillNo")).toString()];
    for (const StepRows& s : steps)
        for (const QVariantMap& r : s)
            ++got[r.value(QStringLiteral("BillNo")).isNull() ? QStringLiteral("-") : r.value(QStringLiteral("BillNo")).toString()];
    EXPECT_EQ(wanted.value(QStringLiteral("期初欠收")), 8);
    EXPECT_EQ(wanted.value(QStringLiteral("-")), 8);
    EXPECT_EQ(wanted.value(QString()), 8);
    // XS000 counts once, as the first step read it.
    EXPECT_EQ(got, wanted);
}

}  // namespace
