// Sorting the rows of a statement orders them exactly as the dataset's own
// comparison does: nulls first ascending, texts without letter case in the
// user's language, numbers by value, dates by day, equal keys in the order
// read.
#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/database.h"
#include "foundation/sql_dataset.h"

using namespace qv;

namespace {

TEST(SqlDataSetSort, OrdersRowsAsTheDatasetComparisonDoes) {
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(QStringLiteral("s.db")), true);
    db.execute(QStringLiteral("CREATE TABLE T (Id INTEGER, Name TEXT, Qty REAL, Num INTEGER, Day TEXT)"));
    QRandomGenerator rng(11);
    const QStringList names = {"apple", "Apple", "banana", "香蕉", "苹果", "", "Zed", "zed", "b"};
    {
        Transaction t(db);
        for (int i = 0; i < 3000; ++i) {
            const int pick = int(rng.bounded(12));
            db.execute(QStringLiteral("INSERT INTO T VALUES (:i, :n, :q, :m, :d)"),
                       {{"i", i},
                        {"n", pick < names.size() ? QVariant(names.at(pick)) : QVariant()},
                        {"q", rng.bounded(5) == 0 ? QVariant() : QVariant(double(rng.bounded(40)) / 4 - 3)},
                        {"m", rng.bounded(7) == 0 ? QVariant() : QVariant(int(rng.bounded(9)) - 4)},
                        {"d", QDate(2026, 1, 1).addDays(rng.bounded(30)).toString(Qt::ISODate)}});
        }
        t.commit();
    }
    SqlDataSet ds;
    ds.declareFields({FieldDef{.name = QStringLiteral("Day"), .type = QMetaType::QDate}});
    ds.open(db, QStringLiteral("SELECT * FROM T ORDER BY Id"));
    // The same rows in a dataset of the family's own sort.
    DataSet plain;
    plain.setFieldDefs(ds.fieldDefs());
    plain.open();
    QList<QVariantList> rows;
    for (int r = 0; r < ds.recordCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < ds.fieldCount(); ++f) row << ds.valueAt(r, f);
        rows << row;
    }
    QList<int> all;
    for (int f = 0; f < ds.fieldCount(); ++f) all << f;
    plain.appendRecords(all, rows);

    // One key of each kind both ways (nulls and equal keys among them all),
    // and several keys.
    const QStringList sorts = {"Name",          "Name DESC",    "Qty",          "Qty DESC",     "Num",
                               "Num DESC",      "Day DESC",     "Id DESC",      "Qty DESC;Name", "Num;Name DESC",
                               "Day;Qty",       "Day DESC;Num", "Name;Num;Qty", "Num DESC;Qty DESC"};
    for (const QString& sort : sorts) {
        ds.setSort(sort);
        plain.setSort(sort);
        QList<int> got, wanted;
        for (int r = 0; r < ds.recordCount(); ++r) {
            got << ds.valueAt(r, QStringLiteral("Id")).toInt();
            wanted << plain.valueAt(r, QStringLiteral("Id")).toInt();
        }
        EXPECT_EQ(got, wanted) << sort.toStdString();
    }
}

}  // namespace
