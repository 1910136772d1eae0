// A grouped statement over a large detail view: its source rows copied in
// short steps into a temporary table and grouped there, so a save on another
// connection never waits for the rest of the read, each document counts
// wholly or not at all, and the result is what the statement gives at once.
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

#include "foundation/database.h"
#include "foundation/sql_dataset.h"
#include "foundation/staged_read.h"
#include "support/filesystem_as.h"
#include "support/shared_folder_views.h"
#include "support/stepped_documents.h"

using namespace qv;

namespace {

using namespace qvtest::stepped;

// Sales documents of three lines over twenty days, a view joining lines and
// masters, a compound view of sales and returns, and a view of per-line
// month columns over the first view (the shapes of the program's views).
class StagedReadTest : public ::testing::Test {
protected:
    void open(qint64 filesystem) {
        file_ = dir_.filePath(QStringLiteral("set.db"));
        FilesystemAs fs(filesystem);
        db_.open(file_, true);
        for (const char* sql : {
                 // The master's key, given by its insert trigger as the
                 // program's document tables give theirs.
                 "CREATE TABLE M (BillNo TEXT COLLATE NOCASE PRIMARY KEY, Dates TEXT, Client TEXT COLLATE NOCASE, DocKey INTEGER)",
                 "CREATE TRIGGER tr_M_DocKey AFTER INSERT ON M BEGIN UPDATE M SET DocKey = random() | 4611686018427387904 WHERE rowid = NEW.rowid; END",
                 "CREATE INDEX ix_M_Dates ON M (Dates)",
                 "CREATE TABLE L (BillNo TEXT COLLATE NOCASE, ItemIndex INTEGER, Goods TEXT COLLATE NOCASE, "
                 "Qty REAL, Note TEXT)",
                 "CREATE INDEX ix_L_BillNo ON L (BillNo, ItemIndex)",
                 "CREATE TABLE R (BillNo TEXT COLLATE NOCASE PRIMARY KEY, Dates TEXT, Goods TEXT COLLATE NOCASE, "
                 "Qty REAL)",
                 "CREATE INDEX ix_R_Dates ON R (Dates)",
                 "CREATE VIEW V AS SELECT l.BillNo, l.ItemIndex, m.Dates, m.Client, l.Goods, l.Qty, l.Note "
                 "FROM L l JOIN M m ON m.BillNo = l.BillNo",
                 "CREATE VIEW VB AS SELECT BillNo, Dates, Goods, Qty AS OutQty, 0 AS BackQty FROM V "
                 "UNION ALL SELECT BillNo, Dates, Goods, 0, Qty FROM R",
                 "CREATE VIEW VM AS SELECT q.Goods, CASE WHEN q.Dates < '2026-01-10' THEN q.Qty ELSE 0 END AS Early, "
                 "CASE WHEN q.Dates >= '2026-01-10' THEN q.Qty ELSE 0 END AS Late FROM V q WHERE q.Dates >= '2026-01-03'",
             })
            db_.execute(QString::fromUtf8(sql));
        Transaction t(db_);
        for (int b = 0; b < kDays * kBillsPerDay; ++b) {
            // Clients and goods in two letter cases: grouping without case.
            db_.execute(QStringLiteral("INSERT INTO M (BillNo, Dates, Client) VALUES (:b, :d, :c)"),
                        {{"b", billNo(b)}, {"d", billDate(b)}, {"c", (b % 2 ? QStringLiteral("c") : QStringLiteral("C")) + QString::number(b % 7)}});
            for (int i = 1; i <= kLines; ++i)
                db_.execute(QStringLiteral("INSERT INTO L VALUES (:b, :i, :g, :q, :n)"),
                            {{"b", billNo(b)}, {"i", i}, {"g", (i == 2 ? QStringLiteral("g") : QStringLiteral("G")) + QString::number(b % 5)},
                             {"q", b + i / 10.0}, {"n", i == 3 ? QStringLiteral("N") : QStringLiteral("n")}});
            if (b % 9 == 0)
                db_.execute(QStringLiteral("INSERT INTO R VALUES (:b, :d, :g, :q)"),
                            {{"b", QStringLiteral("XT%1").arg(b)}, {"d", billDate(b)}, {"g", QStringLiteral("G%1").arg(b % 5)}, {"q", 0.5}});
        }
        // A line without a date, and one with a date of another form.
        db_.execute(QStringLiteral("INSERT INTO M (BillNo, Dates, Client) VALUES ('XN1', NULL, 'C1'), ('XN2', 'someday', 'C2')"));
        db_.execute(QStringLiteral("INSERT INTO L VALUES ('XN1', 1, 'G1', 7, 'n'), ('XN2', 1, 'G2', 8, 'n')"));
        t.commit();
    }

    static QList<QVariantList> rowsOf(const DataSet& ds) {
        QList<QVariantList> out;
        for (int r = 0; r < ds.recordCount(); ++r) {
            QVariantList row;
            for (int f = 0; f < ds.fieldCount(); ++f) row << ds.valueAt(r, ds.fieldDef(f).name);
            out << row;
        }
        return out;
    }
    QList<QVariantList> onePass(const QString& sql, const Params& params) {
        QList<QVariantList> out;
        QSqlQuery q = db_.exec(sql, params);
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < q.record().count(); ++c) row << q.value(c);
            out << row;
        }
        return out;
    }
    int stagedObjects() {
        // The copies, a view over them, the documents read.
        return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master WHERE type IN ('table', 'view') AND "
                                         "(name LIKE 'qv_stage%' OR name LIKE 'qv_read%')"))
            .toInt();
    }

    QTemporaryDir dir_;
    QString file_;
    Database db_;
};

bool sameRows(const QList<QVariantList>& a, const QList<QVariantList>& b, std::string* why) {
    if (a.size() != b.size()) {
        *why = "rows " + std::to_string(a.size()) + " against " + std::to_string(b.size());
        return false;
    }
    for (qsizetype r = 0; r < a.size(); ++r) {
        if (a[r].size() != b[r].size()) return *why = "width", false;
        for (qsizetype c = 0; c < a[r].size(); ++c) {
            const QVariant &x = a[r][c], &y = b[r][c];
            const bool same = x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double
                                  ? std::abs(x.toDouble() - y.toDouble()) <= 1e-9 * std::max(1.0, std::abs(y.toDouble()))
                                  : x.toString() == y.toString() && x.isNull() == y.isNull();
            if (!same) {
                *why = "row " + std::to_string(r) + " column " + std::to_string(c) + ": " + x.toString().toStdString() +
                       " against " + y.toString().toStdString();
                return false;
            }
        }
    }
    return true;
}

TEST_F(StagedReadTest, StagedStatementsGiveWhatTheStatementGivesAtOnce) {
    open(kExt4);
    const struct {
        const char* select;
        const char* where;
        const char* tail;
    } cases[] = {
        // Grouped by a text without case, with a condition and sums.
        {"SELECT Client, COUNT(*) AS n, SUM(Qty) AS Qty FROM V", " WHERE Dates >= :from AND Goods LIKE :g",
         " GROUP BY Client ORDER BY Client"},
        {"SELECT Goods, Note, SUM(Qty) AS Qty, MAX(Dates) AS Last FROM V", "", " GROUP BY Goods, Note ORDER BY Goods, Note"},
        {"SELECT DISTINCT Client FROM V", "", " ORDER BY Client"},
        // A detail in another order than its dates.
        {"SELECT *, Qty * 2 AS Twice FROM V", " WHERE Qty > :q", " ORDER BY Goods, BillNo, ItemIndex"},
        // A compound view of sales and returns.
        {"SELECT Goods, SUM(OutQty) AS OutQty, SUM(BackQty) AS BackQty FROM VB", "", " GROUP BY Goods ORDER BY Goods"},
        // A view over the detail view, with a filter of its own.
        {"SELECT Goods, SUM(Early) AS Early, SUM(Late) AS Late FROM VM", "", " GROUP BY Goods ORDER BY Goods"},
        // No order at all.
        {"SELECT COUNT(*) AS n, SUM(Qty) AS Qty FROM V", " WHERE Qty > :q", ""},
    };
    const Params params{{"from", "2026-01-05"}, {"g", "g%"}, {"q", 50}};
    for (const auto& c : cases) {
        const QString select = QString::fromUtf8(c.select), where = QString::fromUtf8(c.where),
                      tail = QString::fromUtf8(c.tail);
        SCOPED_TRACE(c.select);
        Params used;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            if (where.contains(QLatin1Char(':') + it.key())) used.insert(it.key(), it.value());
        SqlDataSet ds;
        ds.setStepSizes(1, 1);
        ds.openStatement(db_, select, where, tail, used);
        EXPECT_TRUE(ds.isReading());
        EXPECT_EQ(ds.recordCount(), 0);
        int steps = 0;
        while (ds.readStep()) ++steps;
        EXPECT_GT(steps, 2);
        std::string why;
        EXPECT_TRUE(sameRows(rowsOf(ds), onePass(select + where + tail, used), &why)) << why;
        EXPECT_EQ(stagedObjects(), 0);
    }
}

TEST_F(StagedReadTest, ASaveBetweenStepsNeverWaitsAndEachDocumentCountsWholeAndOnce) {
    FilesystemAs fs(kNfs);
    open(kNfs);
    ASSERT_EQ(db_.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    OtherConnection other(file_);
    SqlDataSet ds;
    ds.setStepSizes(1, 1);
    ds.openStatement(db_, QStringLiteral("SELECT BillNo, COUNT(*) AS Lines, SUM(Qty) AS Qty FROM V"), QString(),
                     QStringLiteral(" GROUP BY BillNo ORDER BY BillNo"), {});
    ASSERT_TRUE(ds.isReading());
    ASSERT_TRUE(ds.readStep());
    ASSERT_TRUE(ds.readStep());
    // Between steps nothing holds the file: each save commits at once.
    EXPECT_EQ(qvtest::locksHeldOn(file_), "");
    // A bill already read, renumbered and moved to the last day: counted
    // once, as read. A new bill on the last day: wholly in.
    EXPECT_EQ(other.save("UPDATE M SET BillNo = 'XS77777', Dates = '2026-01-20' WHERE BillNo = 'XS00000';"
                         "UPDATE L SET BillNo = 'XS77777', Qty = Qty * 100 WHERE BillNo = 'XS00000';"
                         "INSERT INTO M (BillNo, Dates, Client) VALUES ('XS99999', '2026-01-20', 'C1');"
                         "INSERT INTO L VALUES ('XS99999', 1, 'G1', 1, 'n'), ('XS99999', 2, 'G1', 2, 'n');"),
              SQLITE_OK);
    ASSERT_TRUE(ds.readStep());
    EXPECT_EQ(qvtest::locksHeldOn(file_), "");
    // A bill not read yet gets a fourth line: wholly the new one. Another is
    // deleted: wholly out.
    EXPECT_EQ(other.save("INSERT INTO L VALUES ('XS00190', 4, 'G1', 1000, 'n');"
                         "DELETE FROM L WHERE BillNo = 'XS00191'; DELETE FROM M WHERE BillNo = 'XS00191';"),
              SQLITE_OK);
    EXPECT_EQ(ds.recordCount(), 0);
    ds.readAll();
    EXPECT_FALSE(ds.isReading());

    QMap<QString, QPair<int, double>> wanted;
    for (int b = 0; b < kDays * kBillsPerDay; ++b) wanted[billNo(b)] = {kLines, 3.0 * b + 0.6};
    wanted[QStringLiteral("XN1")] = {1, 7};
    wanted[QStringLiteral("XN2")] = {1, 8};
    wanted[QStringLiteral("XS99999")] = {2, 3};
    wanted[QStringLiteral("XS00190")] = {4, 3.0 * 190 + 0.6 + 1000};
    wanted.remove(QStringLiteral("XS00191"));
    QMap<QString, QPair<int, double>> read;
    for (int r = 0; r < ds.recordCount(); ++r)
        read[ds.valueAt(r, QStringLiteral("BillNo")).toString()] = {
            ds.valueAt(r, QStringLiteral("Lines")).toInt(), std::round(ds.valueAt(r, QStringLiteral("Qty")).toDouble() * 1e6) / 1e6};
    for (auto it = wanted.begin(); it != wanted.end(); ++it) it->second = std::round(it->second * 1e6) / 1e6;
    EXPECT_EQ(read, wanted);
    EXPECT_EQ(stagedObjects(), 0);
}

// A compound source has no master row to know a document by: its number
// does. A sale and a return read, then moved to the last day (the sale also
// renumbered), count once as read; so does a document known by its master
// row and moved by a save on this same connection between steps.
TEST_F(StagedReadTest, DocumentsOfACompoundSourceMovedBetweenStepsCountOnce) {
    open(kExt4);
    OtherConnection other(file_);
    SqlDataSet ds;
    ds.setStepSizes(1, 1);
    ds.openStatement(db_, QStringLiteral("SELECT BillNo, COUNT(*) AS Lines, SUM(OutQty) AS OutQty, SUM(BackQty) AS BackQty FROM VB"),
                     QString(), QStringLiteral(" GROUP BY BillNo ORDER BY BillNo"), {});
    ASSERT_TRUE(ds.readStep());
    ASSERT_TRUE(ds.readStep());
    EXPECT_EQ(other.save("UPDATE R SET Dates = '2026-01-20', Qty = 99 WHERE BillNo = 'XT0';"
                         "UPDATE M SET Dates = '2026-01-20' WHERE BillNo = 'XS00001';"
                         "UPDATE L SET Qty = Qty + 1000 WHERE BillNo = 'XS00001';"),
              SQLITE_OK);
    ASSERT_TRUE(ds.readStep());
    db_.execute(QStringLiteral("UPDATE L SET Qty = Qty + 1000 WHERE BillNo = 'XS00002'"));
    db_.execute(QStringLiteral("UPDATE M SET Dates = '2026-01-19' WHERE BillNo = 'XS00002'"));
    ASSERT_TRUE(ds.isReading());
    ds.readAll();
    QMap<QString, QList<double>> read;
    const auto rounded = [&](int r, const char* field) {
        return std::round(ds.valueAt(r, QString::fromLatin1(field)).toDouble() * 1e6) / 1e6;
    };
    for (int r = 0; r < ds.recordCount(); ++r)
        read[ds.valueAt(r, QStringLiteral("BillNo")).toString()] = {rounded(r, "Lines"), rounded(r, "OutQty"),
                                                                     rounded(r, "BackQty")};
    EXPECT_EQ(read.value(QStringLiteral("XT0")), (QList<double>{1, 0, 0.5}));
    EXPECT_EQ(read.value(QStringLiteral("XS00001")), (QList<double>{kLines, 3 * 1 + 0.6, 0}));
    EXPECT_EQ(read.value(QStringLiteral("XS00002")), (QList<double>{kLines, 3 * 2 + 0.6, 0}));
    EXPECT_EQ(read.size(), kDays * kBillsPerDay + (kDays * kBillsPerDay + 8) / 9 + 2);

    // Known by its master row, a document moved by a save of this same
    // connection between steps counts once too.
    SqlDataSet byMaster;
    byMaster.setStepSizes(1, 1);
    byMaster.openStatement(db_, QStringLiteral("SELECT BillNo, COUNT(*) AS Lines, SUM(Qty) AS Qty FROM V"), QString(),
                           QStringLiteral(" GROUP BY BillNo ORDER BY BillNo"), {});
    ASSERT_TRUE(byMaster.readStep());
    ASSERT_TRUE(byMaster.readStep());
    db_.execute(QStringLiteral("UPDATE L SET Qty = Qty + 1000 WHERE BillNo = 'XS00003'"));
    db_.execute(QStringLiteral("UPDATE M SET Dates = '2026-01-20' WHERE BillNo = 'XS00003'"));
    ASSERT_TRUE(byMaster.isReading());
    byMaster.readAll();
    ASSERT_TRUE(byMaster.locate(QStringLiteral("BillNo"), QStringLiteral("XS00003")));
    EXPECT_EQ(byMaster.value(QStringLiteral("Lines")).toInt(), kLines);
    EXPECT_DOUBLE_EQ(byMaster.value(QStringLiteral("Qty")).toDouble(), 3 * 3 + 0.6);
    EXPECT_EQ(stagedObjects(), 0);
}

// The last bill saved, copied by the first step, is deleted, and a new bill
// saved on the last day takes its row (a table without AUTOINCREMENT gives
// the highest row's number again): the new bill is another document, copied
// whole; the deleted one counts as it was copied.
TEST_F(StagedReadTest, ANewBillSavedIntoADeletedBillsRowCountsAsANewDocument) {
    open(kExt4);
    db_.execute(QStringLiteral("INSERT INTO M (BillNo, Dates, Client) VALUES ('XS88888', '2026-01-01', 'C1')"));
    db_.execute(QStringLiteral("INSERT INTO L VALUES ('XS88888', 1, 'G1', 7, 'n'), ('XS88888', 2, 'G1', 8, 'n')"));
    const QVariant row = db_.scalar(QStringLiteral("SELECT rowid FROM M WHERE BillNo = 'XS88888'"));
    const double before = db_.scalar(QStringLiteral("SELECT SUM(Qty) FROM V")).toDouble();
    OtherConnection other(file_);
    SqlDataSet ds;
    ds.setStepSizes(1, 1);
    ds.openStatement(db_, QStringLiteral("SELECT COUNT(*) AS Lines, SUM(Qty) AS Qty FROM V"), QString(), QString(), {});
    ASSERT_TRUE(ds.isReading());
    ASSERT_TRUE(ds.readStep());
    ASSERT_EQ(other.save("DELETE FROM L WHERE BillNo = 'XS88888'; DELETE FROM M WHERE BillNo = 'XS88888';"
                         "INSERT INTO M (BillNo, Dates, Client) VALUES ('XS99999', '2026-01-20', 'C1');"
                         "INSERT INTO L VALUES ('XS99999', 1, 'G1', 1, 'n'), ('XS99999', 2, 'G1', 2, 'n');"),
              SQLITE_OK);
    ASSERT_EQ(db_.scalar(QStringLiteral("SELECT rowid FROM M WHERE BillNo = 'XS99999'")), row);
    ds.readAll();
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.valueAt(0, QStringLiteral("Lines")).toInt(), kDays * kBillsPerDay * kLines + 2 + 2 + 2);
    EXPECT_DOUBLE_EQ(ds.valueAt(0, QStringLiteral("Qty")).toDouble(), before + 3);
}

// Rows without a document number, and rows that share one without being one
// document (each partner's opening debt under "期初欠收"), stand alone: each
// is kept by both readers, however the steps fall.
TEST_F(StagedReadTest, RowsWithoutADocumentOrSharingANumberAreKeptByBothReaders) {
    open(kExt4);
    db_.execute(QStringLiteral("CREATE TABLE O (Client TEXT, FirstDate TEXT, Owe REAL)"));
    for (int c = 0; c < 40; ++c)
        db_.execute(QStringLiteral("INSERT INTO O VALUES (:c, :d, :o)"),
                    {{"c", QStringLiteral("C%1").arg(c)}, {"d", billDate(c * 5)}, {"o", 100 + c}});
    db_.execute(QStringLiteral("CREATE VIEW VA AS SELECT BillNo, Dates, Qty FROM V "
                               "UNION ALL SELECT '期初欠收', FirstDate, Owe FROM O "
                               "UNION ALL SELECT NULL, FirstDate, 1 FROM O UNION ALL SELECT '', FirstDate, 2 FROM O"));
    const QString select = QStringLiteral("SELECT IFNULL(BillNo, '-') AS Bill, COUNT(*) AS Lines, SUM(Qty) AS Qty FROM VA");
    const QString tail = QStringLiteral(" GROUP BY IFNULL(BillNo, '-') ORDER BY 1");
    const QList<QVariantList> wanted = onePass(select + tail, {});
    ASSERT_EQ(wanted.size(), kDays * kBillsPerDay + 2 + 3);

    SqlDataSet staged;
    staged.setStepSizes(1, 1);
    staged.openStatement(db_, select, QString(), tail, {});
    ASSERT_TRUE(staged.isReading());
    staged.readAll();
    std::string why;
    EXPECT_TRUE(sameRows(rowsOf(staged), wanted, &why)) << why;

    SqlDataSet stepped;
    stepped.setStepSizes(1, 1);
    stepped.openInSteps(db_, QStringLiteral("SELECT * FROM VA"), QStringLiteral(" ORDER BY Dates"), {});
    ASSERT_TRUE(stepped.isReading());
    stepped.readAll();
    QMap<QString, QPair<int, double>> read;
    for (int r = 0; r < stepped.recordCount(); ++r) {
        const QVariant bill = stepped.valueAt(r, QStringLiteral("BillNo"));
        auto& [lines, qty] = read[bill.isNull() ? QStringLiteral("-") : bill.toString()];
        ++lines;
        qty += stepped.valueAt(r, QStringLiteral("Qty")).toDouble();
    }
    ASSERT_EQ(read.size(), wanted.size());
    for (const QVariantList& w : wanted) {
        SCOPED_TRACE(w.at(0).toString().toStdString());
        EXPECT_EQ(read.value(w.at(0).toString()).first, w.at(1).toInt());
        EXPECT_NEAR(read.value(w.at(0).toString()).second, w.at(2).toDouble(), 1e-6);
    }
}

// A step that fails (the source gone for a moment, as a dropped folder or
// a lock held too long makes it) leaves the read unfinished, never ended
// with the rows read so far: both readers say they still have steps to
// read, and read again give the whole result.
TEST_F(StagedReadTest, AFailedStepLeavesTheReadUnfinishedAndReadAgainItEndsWhole) {
    open(kExt4);
    const QString view = db_.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'V'")).toString();
    const QString grouped = QStringLiteral("SELECT Goods, COUNT(*) AS Lines, SUM(Qty) AS Qty FROM V");
    const QString tail = QStringLiteral(" GROUP BY Goods ORDER BY Goods");
    const QList<QVariantList> wanted = onePass(grouped + tail, {});
    const int lines = db_.scalar(QStringLiteral("SELECT COUNT(*) FROM V")).toInt();
    OtherConnection other(file_);
    SqlDataSet staged, stepped;
    staged.setStepSizes(1, 1);
    staged.openStatement(db_, grouped, QString(), tail, {});
    stepped.setStepSizes(40, 1000);
    stepped.openInSteps(db_, QStringLiteral("SELECT * FROM V"), QStringLiteral(" ORDER BY Dates, BillNo, ItemIndex"), {});
    ASSERT_TRUE(staged.readStep());
    ASSERT_TRUE(staged.isReading());
    ASSERT_TRUE(stepped.isReading());
    ASSERT_EQ(other.save("DROP VIEW V;"), SQLITE_OK);
    for (SqlDataSet* ds : {&staged, &stepped}) {
        EXPECT_THROW(ds->readAll(), DbError);
        EXPECT_TRUE(ds->isReading());
    }
    EXPECT_EQ(staged.recordCount(), 0);
    EXPECT_GT(stepped.recordCount(), 0);
    EXPECT_LT(stepped.recordCount(), lines);
    ASSERT_EQ(other.save(view.toStdString() + ";"), SQLITE_OK);
    staged.readAll();
    stepped.readAll();
    EXPECT_FALSE(staged.isReading());
    EXPECT_FALSE(stepped.isReading());
    std::string why;
    EXPECT_TRUE(sameRows(rowsOf(staged), wanted, &why)) << why;
    EXPECT_EQ(stepped.recordCount(), lines);
    EXPECT_EQ(stagedObjects(), 0);
}

TEST_F(StagedReadTest, WhatCannotBeStagedIsReadAtOnceAndAClosedReadLeavesNothingBehind) {
    open(kExt4);
    // A source without document dates: read as it is.
    StagedRead staged(db_);
    EXPECT_FALSE(staged.prepare(QStringLiteral("SELECT Goods, SUM(Qty) FROM L"), QString(), QStringLiteral(" GROUP BY Goods"), {}));
    EXPECT_FALSE(staged.prepare(QStringLiteral("SELECT a.Goods FROM L a JOIN M m ON m.BillNo = a.BillNo"), QString(),
                                QStringLiteral(" GROUP BY a.Goods"), {}));
    EXPECT_EQ(stagedObjects(), 0);
    SqlDataSet whole;
    whole.openStatement(db_, QStringLiteral("SELECT Goods, SUM(Qty) AS Qty FROM L"), QString(),
                        QStringLiteral(" GROUP BY Goods ORDER BY Goods"), {});
    EXPECT_FALSE(whole.isReading());
    EXPECT_EQ(whole.recordCount(), 5);  // goods without letter case

    SqlDataSet ds;
    ds.setStepSizes(1, 1);
    ds.openStatement(db_, QStringLiteral("SELECT Goods, SUM(Qty) AS Qty FROM V"), QString(), QStringLiteral(" GROUP BY Goods"), {});
    ASSERT_TRUE(ds.readStep());
    EXPECT_EQ(stagedObjects(), 2);  // the copies and the documents read
    ds.close();
    EXPECT_EQ(stagedObjects(), 0);
    EXPECT_FALSE(ds.readStep());
}

TEST_F(StagedReadTest, VouchersKnownByTheirOwnNumberAreStagedAndSteppedWholeAndOnce) {
    FilesystemAs fs(kNfs);
    open(kNfs);
    // Vouchers numbered in FundBillNo (no BillNo at all), two lines each,
    // three a day over twenty days, and the view of their lines.
    for (const char* sql :
         {"CREATE TABLE FM (FundBillNo TEXT COLLATE NOCASE PRIMARY KEY, Dates TEXT)", "CREATE INDEX ix_FM_Dates ON FM (Dates)",
          "CREATE TABLE FL (FundBillNo TEXT COLLATE NOCASE, FareId TEXT, ItemSum REAL)",
          "CREATE INDEX ix_FL ON FL (FundBillNo)",
          "CREATE VIEW FV AS SELECT d.FundBillNo, f.Dates, d.FareId, d.ItemSum FROM FL d JOIN FM f ON f.FundBillNo = d.FundBillNo"})
        db_.execute(QString::fromUtf8(sql));
    {
        Transaction t(db_);
        for (int v = 0; v < 60; ++v) {
            const QString no = QStringLiteral("FY%1").arg(v, 4, 10, QLatin1Char('0'));
            db_.execute(QStringLiteral("INSERT INTO FM VALUES (:n, :d)"),
                        {{"n", no}, {"d", QDate(2026, 1, 1).addDays(v / 3).toString(Qt::ISODate)}});
            db_.execute(QStringLiteral("INSERT INTO FL VALUES (:n, 'A', 1), (:n, 'B', 2)"), {{"n", no}});
        }
        t.commit();
    }
    OtherConnection other(file_);
    // The first voucher, once read, is renumbered, moved to the last day and
    // given ten times its amounts: it counts once, as read.
    const char* move = "UPDATE FM SET FundBillNo = 'FY9999', Dates = '2026-01-20' WHERE FundBillNo = 'FY0000';"
                       "UPDATE FL SET FundBillNo = 'FY9999', ItemSum = ItemSum * 10 WHERE FundBillNo = 'FY0000';";
    SqlDataSet grouped;
    grouped.setStepSizes(1, 1);
    grouped.openStatement(db_, QStringLiteral("SELECT FareId, COUNT(*) AS n, SUM(ItemSum) AS S FROM FV"), QString(),
                          QStringLiteral(" GROUP BY FareId ORDER BY FareId"), {});
    ASSERT_TRUE(grouped.isReading());
    ASSERT_TRUE(grouped.readStep());
    EXPECT_EQ(other.save(move), SQLITE_OK);
    grouped.readAll();
    ASSERT_EQ(grouped.recordCount(), 2);
    EXPECT_EQ(grouped.valueAt(0, QStringLiteral("n")).toInt(), 60);
    EXPECT_DOUBLE_EQ(grouped.valueAt(0, QStringLiteral("S")).toDouble(), 60);
    EXPECT_DOUBLE_EQ(grouped.valueAt(1, QStringLiteral("S")).toDouble(), 120);

    // Back as it was, and the lines read in steps by date.
    EXPECT_EQ(other.save("UPDATE FM SET FundBillNo = 'FY0000', Dates = '2026-01-01' WHERE FundBillNo = 'FY9999';"
                         "UPDATE FL SET FundBillNo = 'FY0000', ItemSum = ItemSum / 10 WHERE FundBillNo = 'FY9999';"),
              SQLITE_OK);
    SqlDataSet lines;
    lines.setStepSizes(1, 1);
    lines.openStatement(db_, QStringLiteral("SELECT * FROM FV"), QString(), QStringLiteral(" ORDER BY Dates"), {});
    ASSERT_TRUE(lines.isReading());
    EXPECT_EQ(other.save(move), SQLITE_OK);
    lines.readAll();
    EXPECT_EQ(lines.recordCount(), 120);
    double total = 0;
    for (int r = 0; r < lines.recordCount(); ++r) total += lines.valueAt(r, QStringLiteral("ItemSum")).toDouble();
    EXPECT_DOUBLE_EQ(total, 180);
}

// A grouped statement that finishes within a step's time is read at once,
// without copies; one that does not is stopped at that time and staged.
// Either gives what the statement gives at once.
TEST_F(StagedReadTest, AStatementReadWithinAStepIsNotStagedAndOneTakingLongerIs) {
    open(kExt4);
    const QString select = QStringLiteral("SELECT Dates, COUNT(*) AS n, SUM(Qty) AS Qty");
    const QString tail = QStringLiteral(" GROUP BY Dates ORDER BY Dates");
    // A value made of twenty million random bytes, the same for every row:
    // a statement that takes far longer than a step of 20 ms.
    const QString slow = QStringLiteral(", (SELECT length(hex(randomblob(20000000)))) AS Slow");
    for (const bool takesLong : {false, true}) {
        SCOPED_TRACE(takesLong);
        const QString sel = select + (takesLong ? slow : QString()) + QStringLiteral(" FROM V");
        SqlDataSet ds;
        ds.setStepSizes(1, takesLong ? 20 : 2000);
        ds.openStatement(db_, sel, QString(), tail, {});
        EXPECT_EQ(ds.isReading(), takesLong);
        EXPECT_EQ(stagedObjects() > 0, takesLong);
        ds.readAll();
        std::string why;
        EXPECT_TRUE(sameRows(rowsOf(ds), onePass(sel + tail, {}), &why)) << why;
        EXPECT_EQ(stagedObjects(), 0);
        // Read again as it was opened.
        ds.refresh();
        EXPECT_TRUE(sameRows(rowsOf(ds), onePass(sel + tail, {}), &why)) << why;
    }
}

}  // namespace
