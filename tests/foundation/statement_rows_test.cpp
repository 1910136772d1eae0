// Rows read straight from a statement into the blocks a dataset keeps: a
// text that comes back in its column, in this statement or in a later one
// read with the same pool, is held once, and every value reads as stored
// whether its column is pooled or has too many different texts to be.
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

TEST(StatementRowsTest, RepeatedTextsAreHeldOnceAcrossStatementsAndEveryValueReadsAsStored) {
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(QStringLiteral("rows.db")), true);
    TextPool pool;
    // More rows than a column's texts are pooled for: the column of a text a
    // row stops being pooled, and still reads right.
    const int rows = 40000;
    RecordRows first, second;
    {
        QSqlQuery q = db.exec(numbered(rows));
        first = readQueryRecords(q, {0, 1, 2}, q.lastQuery(), &pool);
    }
    {
        QSqlQuery q = db.exec(numbered(14));
        second = readQueryRecords(q, {-1, 1, 2}, q.lastQuery(), &pool);
    }
    ASSERT_EQ(first.size(), rows);
    ASSERT_EQ(second.size(), 14);
    for (qsizetype r = 0; r < first.size(); ++r) {
        const QVariant* v = first.row(r);
        ASSERT_EQ(v[0].toString(), QStringLiteral("U%1").arg(r + 1));
        ASSERT_EQ(v[1].toString(), QStringLiteral("商品%1").arg((r + 1) % 7));
        ASSERT_EQ(v[2].toDouble(), (r + 1) * 0.5);
    }
    // The goods of the later statement are those of the first, held once;
    // a column left out is left empty.
    for (qsizetype r = 0; r < second.size(); ++r) {
        const QVariant* v = second.row(r);
        EXPECT_FALSE(v[0].isValid());
        EXPECT_EQ(v[1].toString(), first.row(r)[1].toString());
        EXPECT_EQ(charactersOf(v[1]), charactersOf(first.row(r)[1])) << r;
        EXPECT_EQ(charactersOf(v[1]), charactersOf(first.row(r + 7)[1])) << r;
    }
    // Without a pool only a text equal to the one above it is shared.
    QSqlQuery q = db.exec(numbered(14));
    const RecordRows alone = readQueryRecords(q, {0, 1, 2}, q.lastQuery());
    EXPECT_NE(charactersOf(alone.row(0)[1]), charactersOf(first.row(0)[1]));
    EXPECT_EQ(alone.row(7)[1].toString(), alone.row(0)[1].toString());
}

}  // namespace
