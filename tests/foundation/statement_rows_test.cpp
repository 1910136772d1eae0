// Rows read straight from a statement into the blocks a dataset keeps, as
// QVariants or packed: every value reads as stored (or as its field takes
// it), and a text that comes back in its column is held once.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/database.h"
#include "foundation/statement_rows.h"

using namespace qv;

namespace {

// Where a text value's characters lie: two values that share them are one.
const QChar* charactersOf(const QVariant& v) { return static_cast<const QString*>(v.constData())->constData(); }

// n rows: a text of its own each, one of seven goods, a number.
QString numbered(int n) {
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "SELECT 'U' || i AS Own, '商品' || (i % 7) AS Goods, i * 0.5 AS Qty FROM n")
        .arg(n);
}

TEST(StatementRowsTest, EveryValueReadsAsStoredAndATextEqualToTheOneAboveSharesItsStorage) {
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(QStringLiteral("rows.db")), true);
    const int rows = 40000;
    QSqlQuery q = db.exec(numbered(rows));
    const RecordRows read = readQueryRecords(q, {0, -1, 2}, q.lastQuery());
    ASSERT_EQ(read.size(), rows);
    for (qsizetype r = 0; r < read.size(); ++r) {
        const QVariant* v = read.row(r);
        ASSERT_EQ(v[0].toString(), QStringLiteral("U%1").arg(r + 1));
        ASSERT_FALSE(v[1].isValid());  // a column left out is left empty
        ASSERT_EQ(v[2].toDouble(), (r + 1) * 0.5);
    }
    QSqlQuery repeated = db.exec(QStringLiteral("SELECT column1 AS Goods FROM (VALUES ('商品0'), ('商品0'), ('商品0'), "
                                                "('商品1'), ('商品1'), ('商品1'))"));
    const RecordRows goods = readQueryRecords(repeated, {0}, repeated.lastQuery());
    ASSERT_EQ(goods.size(), 6);
    EXPECT_EQ(charactersOf(goods.row(1)[0]), charactersOf(goods.row(0)[0]));
    EXPECT_EQ(charactersOf(goods.row(2)[0]), charactersOf(goods.row(0)[0]));
    EXPECT_NE(charactersOf(goods.row(3)[0]), charactersOf(goods.row(2)[0]));
    EXPECT_EQ(goods.row(3)[0].toString(), QStringLiteral("商品1"));
}

// Where a packed text value's bytes lie: two values that share them are one.
const char* bytesOf(const uchar* row, int field) {
    const char* bytes = nullptr;
    int size = 0;
    return PackedRows::text(row, field, &bytes, &size) ? bytes : nullptr;
}

TEST(StatementRowsTest, PackedRowsHoldEveryKindAsTheFieldTakesItAndRepeatedTextsOnce) {
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(QStringLiteral("rows.db")), true);
    // Per row: a text of its own, a long text repeated in runs of three, a
    // short one, a whole number, a fraction, a date text for a date field,
    // an integer for a fraction field, a NULL for a number field and for a
    // text field, and bytes.
    const int rows = 30000;
    QSqlQuery q = db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "SELECT '单号' || i AS Own, '建材商品名称' || (i / 3) AS Goods, '件' AS Unit, i AS Item, i * 0.25 AS Qty, "
        "printf('2023-%02d-%02d', 1 + i % 12, 1 + i % 28) AS Dates, i AS Price, NULL AS Cost, NULL AS Remark, "
        "x'00ff' AS Raw FROM n").arg(rows));
    const QList<int> types{QMetaType::QString, QMetaType::QString, QMetaType::QString, QMetaType::LongLong,
                           QMetaType::Double, QMetaType::QDate, QMetaType::Double, QMetaType::Double,
                           QMetaType::QString, QMetaType::QByteArray};
    const PackedRows read = readQueryPacked(q, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, types, q.lastQuery());
    ASSERT_EQ(read.size(), rows);
    int repeated = 0, heldTwice = 0;
    for (qsizetype r = 0; r < read.size(); ++r) {
        const int i = int(r) + 1;
        const uchar* row = read.row(r);
        ASSERT_EQ(PackedRows::value(row, 0), QVariant(QStringLiteral("单号%1").arg(i)));
        ASSERT_EQ(PackedRows::value(row, 1), QVariant(QStringLiteral("建材商品名称%1").arg(i / 3)));
        ASSERT_EQ(PackedRows::value(row, 2), QVariant(QStringLiteral("件")));
        ASSERT_EQ(PackedRows::value(row, 3), QVariant(qlonglong(i)));
        ASSERT_EQ(PackedRows::value(row, 4), QVariant(i * 0.25));
        ASSERT_EQ(PackedRows::value(row, 5), QVariant(QDate(2023, 1 + i % 12, 1 + i % 28)));
        ASSERT_EQ(PackedRows::value(row, 6), QVariant(double(i)));
        ASSERT_FALSE(PackedRows::value(row, 7).isValid());  // no value, as a number field takes a NULL
        const QVariant remark = PackedRows::value(row, 8);
        ASSERT_EQ(remark.typeId(), QMetaType::QString);
        ASSERT_TRUE(remark.isNull());
        ASSERT_EQ(PackedRows::value(row, 9), QVariant(QByteArray("\x00\xff", 2)));
        ASSERT_FALSE(PackedRows::value(row, 10).isValid());  // past the row
        // A text the row above holds in its column is held once (unless the
        // rows lie in different blocks, each of many rows).
        if (r > 0 && i / 3 == (i - 1) / 3) {
            ++repeated;
            if (bytesOf(row, 1) != bytesOf(read.row(r - 1), 1)) ++heldTwice;
        }
    }
    EXPECT_LT(heldTwice * 50, repeated);
    EXPECT_EQ(bytesOf(read.row(4), 1), bytesOf(read.row(2), 1));
    EXPECT_NE(bytesOf(read.row(5), 1), bytesOf(read.row(4), 1));
    // Without the fields' kinds each value is held as read.
    QSqlQuery again = db.exec(QStringLiteral("SELECT '2023-01-02' AS Dates, 5 AS Price, NULL AS Cost"));
    const PackedRows raw = readQueryPacked(again, {0, 1, 2}, {}, again.lastQuery());
    ASSERT_EQ(raw.size(), 1);
    EXPECT_EQ(PackedRows::value(raw.row(0), 0), QVariant(QStringLiteral("2023-01-02")));
    EXPECT_EQ(PackedRows::value(raw.row(0), 1), QVariant(qlonglong(5)));
    EXPECT_TRUE(PackedRows::value(raw.row(0), 2).isNull());
}

TEST(StatementRowsTest, PackedRowsReadStopsAfterItsRowsAndDropsAndReplacesValues) {
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(QStringLiteral("rows.db")), true);
    QSqlQuery q = db.exec(numbered(100));
    PackedRows read = readQueryPacked(q, {0, 1, 2}, {}, q.lastQuery(), -1, nullptr, 40);
    q.finish();
    ASSERT_EQ(read.size(), 40);
    EXPECT_EQ(PackedRows::value(read.row(39), 0), QVariant(QStringLiteral("U40")));
    // A value replaced by one of another kind, a long text among them.
    const QString longText = QStringLiteral("一个比八个字节长得多的说明");
    read.replace(3, 2, QVariant(QDate(2024, 2, 29)));
    read.replace(4, 2, QVariant(longText));
    read.replace(5, 0, QVariant());
    EXPECT_EQ(PackedRows::value(read.row(3), 2), QVariant(QDate(2024, 2, 29)));
    EXPECT_EQ(PackedRows::value(read.row(4), 2), QVariant(longText));
    EXPECT_FALSE(PackedRows::value(read.row(5), 0).isValid());
    read.replace(4, 2, QVariant(QStringLiteral("又一个比八个字节长的说明")));
    EXPECT_EQ(PackedRows::value(read.row(4), 2), QVariant(QStringLiteral("又一个比八个字节长的说明")));
    // Rows taken off the end; those before read as they did.
    read.dropLast(35);
    ASSERT_EQ(read.size(), 5);
    EXPECT_EQ(PackedRows::values(read.row(2)), (QVariantList{QStringLiteral("U3"), QStringLiteral("商品3"), 1.5}));
    EXPECT_EQ(PackedRows::value(read.row(4), 2), QVariant(QStringLiteral("又一个比八个字节长的说明")));
}

TEST(StatementRowsTest, AReadOfSomeRowsGoesOnToTheEndOfItsLastRowsGroup) {
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(QStringLiteral("rows.db")), true);
    // Keys as a step reads them: NULLs first, then groups, one of them
    // spelt in two cases.
    const QString sql = QStringLiteral(
        "SELECT column1 AS K, column2 AS N FROM (VALUES (NULL, 1), (NULL, 2), ('A', 3), ('A', 4), ('B', 5), "
        "('b', 6), ('B', 7), ('C', 8), (10, 9), (10.0, 10), (11, 11))");
    struct Case {
        qsizetype maxRows;
        qsizetype read;
        bool more;
    } cases[] = {{1, 4, true}, {2, 4, true}, {3, 4, true}, {4, 4, true}, {5, 7, true},
                 {7, 7, true}, {8, 8, true}, {9, 10, true}, {10, 10, true}, {11, 11, false}, {20, 11, false}};
    for (const Case& c : cases) {
        QSqlQuery q = db.exec(sql);
        bool more = !c.more;
        const PackedRows read = readQueryPacked(q, {0, 1}, {}, sql, -1, nullptr, c.maxRows, 0, &more);
        q.finish();
        EXPECT_EQ(read.size(), c.read) << c.maxRows;
        EXPECT_EQ(more, c.more) << c.maxRows;
        for (qsizetype r = 0; r < read.size(); ++r)
            EXPECT_EQ(PackedRows::value(read.row(r), 1), QVariant(qlonglong(r + 1))) << c.maxRows;
    }
}

}  // namespace
