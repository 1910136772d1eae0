/*
 * Checks the dBASE import against files made by the program's own exporter, so a failure here can
 * come from either side. writeGoodsDbf fills a model, exports it into a temporary directory, and
 * ImportTableFile then loads the file into the shared table and reports success, a reason and
 * record numbers. One test follows values, types and deleted records through that path. The other
 * damages the bytes of a good file and expects a refusal that leaves the table empty.
 */
#include <QDate>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <shapefil.h>

#include "components/data/table_import.h"
#include "components/export/dbf_export.h"
#include "components/memtable/mem_table.h"

using namespace qv;

namespace {

class TableFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A dBASE file written by the program's own exporter.
    void writeGoodsDbf(const QString& file) {
        // The rows carry the edge cases: an empty name, a zero quantity, a null date, a negative
        // quantity, and a space with brackets inside Chinese text.
        const QList<QVariantList> rows = {
            {"A01", "螺丝钉", 12, 1.25, true, QDate(2026, 12, 14)},
            {"B02", "", 0, 0.5, false, QVariant()},
            {"C03", "垫圈 (大)", -3, 100.0, true, QDate(2023, 3, 15)},
        };
        // The 6 is the number of values in each row and of entries in defs below; these and the
        // inner loop have to change together.
        QStandardItemModel model(rows.size(), 6);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 6; ++c) model.setData(model.index(r, c), rows[r][c], Qt::EditRole);
        QList<ExportColumn> cols;
        const QList<std::pair<QString, FieldType>> defs = {
            {"Id", FieldType::String},      {"Name", FieldType::String},  {"Qty", FieldType::Integer},
            {"Price", FieldType::Float},    {"IsStop", FieldType::Boolean}, {"InDate", FieldType::Date}};
        for (int c = 0; c < defs.size(); ++c) {
            ExportColumn e;
            e.modelColumn = c;
            e.fieldName = defs[c].first;
            e.title = defs[c].first;
            e.type = defs[c].second;
            cols << e;
        }
        ExportSource src(&model, cols);
        // The exporter holds only a pointer to the source, which therefore has to live until
        // SaveToFile returns.
        TWZDataSetToDBF out;
        out.DataSet = &src;
        out.SaveToFile(file);
    }

    QTemporaryDir dir_;
    // Each import replaces what the one before it left here.
    TWzMemTable table_;
};

}  // namespace

TEST_F(TableFile, DbaseRoundTripKeepsFieldsTypesAndChineseText) {
    const QString file = path("goods.dbf");
    writeGoodsDbf(file);
    const ImportReadResult r = ImportTableFile(file, table_);
    ASSERT_TRUE(r.ok) << r.reason.toStdString();
    EXPECT_EQ(table_.fieldNames(), (QStringList{"Id", "Name", "Qty", "Price", "IsStop", "InDate"}));
    ASSERT_EQ(table_.recordCount(), 3);
    EXPECT_EQ(table_.valueAt(0, "Name").toString(), QStringLiteral("螺丝钉"));
    EXPECT_EQ(table_.valueAt(2, "Name").toString(), QStringLiteral("垫圈 (大)"));
    EXPECT_DOUBLE_EQ(table_.valueAt(0, "Price").toDouble(), 1.25);
    EXPECT_EQ(table_.valueAt(2, "Qty").toLongLong(), -3);
    EXPECT_EQ(table_.valueAt(0, "IsStop").toBool(), true);
    EXPECT_EQ(table_.valueAt(1, "IsStop").toBool(), false);
    EXPECT_EQ(table_.valueAt(2, "InDate").toDate(), QDate(2023, 3, 15));
    EXPECT_TRUE(table_.valueAt(1, "InDate").isNull());

    // A record marked deleted is left out; a name without ".dbf" still reads.
    {
        DBFHandle h = DBFOpen(QFile::encodeName(file).constData(), "rb+");
        ASSERT_NE(h, nullptr);
        // shapelib counts records from 0, so this marks B02. DBFClose writes the mark out before
        // the file is copied.
        DBFMarkRecordDeleted(h, 1, 1);
        DBFClose(h);
    }
    const QString renamed = path("goods.data");
    QFile::copy(file, renamed);
    const ImportReadResult read = ImportTableFile(renamed, table_);
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(table_.recordCount(), 2);
    // With B02 left out, C03 moves up to row 1, while its record number, counted from 1, stays 3.
    EXPECT_EQ(table_.valueAt(1, "Id").toString(), QStringLiteral("C03"));
    // Rows are named by their record numbers: the deleted one keeps its place.
    EXPECT_EQ(read.rowNumbers, (QList<int>{1, 3}));
}

TEST_F(TableFile, DamagedDbaseIsRefusedWhole) {
    const QString good = path("good.dbf");
    writeGoodsDbf(good);
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();
    g.close();
    // Overwrites bytes in a copy, so each case starts from the undamaged file and the length stays
    // the same.
    const auto patched = [&](int at, QByteArray with) {
        QByteArray b = bytes;
        b.replace(at, with.size(), with);
        return b;
    };
    // The length is stored low byte first: E1 00 gives 225. Without the uchar casts a byte of 0x80
    // or more would turn negative where char is signed.
    const quint16 headerLen = quint16(uchar(bytes[8]) | uchar(bytes[9]) << 8);
    struct Case {
        const char* name;
        QByteArray content;
    };
    // Offsets 4, 8 and 10 hold the record count, header length and record length of a dBASE
    // header, low byte first. FFFFFF7F thus claims 2147483647 records, FFFF a header of 65535
    // bytes and 0200 records of 2 bytes. Cutting 40 bytes off the header removes its end and at
    // least one whole 32-byte field entry.
    const QList<Case> cases = {
        {"empty", QByteArray()},
        {"header only", bytes.left(20)},
        {"truncated records", bytes.left(bytes.size() - 10)},
        {"too many records claimed", patched(4, QByteArray::fromHex("FFFFFF7F"))},
        {"header longer than file", patched(8, QByteArray::fromHex("FFFF"))},
        {"record length disagrees", patched(10, QByteArray::fromHex("0200"))},
        {"field list cut", bytes.left(headerLen - 40)},
        {"a text file", QByteArray("Id,Name\nA1,x\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good file is loaded first in every round, so the zero counts below prove that a
        // refusal clears the earlier contents.
        ASSERT_TRUE(ImportTableFile(good, table_).ok);
        const QString p = path(QStringLiteral("bad.dbf"));
        QFile f(p);
        // All cases share one file name; truncating keeps the tail of a longer case out of a
        // shorter one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        // Closing flushes the buffered bytes before the import opens the file.
        f.close();
        const ImportReadResult r = ImportTableFile(p, table_);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.isEmpty());
        EXPECT_EQ(table_.fieldCount(), 0);
        EXPECT_EQ(table_.recordCount(), 0);
    }
    EXPECT_FALSE(ImportTableFile(path("none.dbf"), table_).ok);
}
