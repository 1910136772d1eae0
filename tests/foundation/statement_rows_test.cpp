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

}  // namespace
