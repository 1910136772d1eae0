/*
 * Exports small grids to dBASE files and reads them back with shapelib directly, independent of
 * the program's own importer. makeGrid supplies the model and column descriptors, an ExportSource
 * refers to them, and the exporter refers to that source, so the grid and the source have to
 * outlive the save. The tests look at field layout and values, at the choice between date and text
 * for date-times, and at refusals, which must leave an existing target file unchanged.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <shapefil.h>

#include "components/export/dbf_export.h"
#include "components/export/export_error.h"
#include "export_test_support.h"

using namespace qv;
using namespace exporttest;

namespace {

// Owns the shapelib handle for as long as the object lives. A failed open leaves h null, so check
// it before reading fields.
struct DbfReader {
    DBFHandle h = nullptr;
    // The reader only opens names ending in ".dbf": other names are read
    // through a copy.
    explicit DbfReader(const QString& path) {
        QString name = path;
        if (!name.endsWith(QStringLiteral(".dbf"))) {
            name = path + QStringLiteral(".copy.dbf");
            // QFile::copy does not overwrite, so a copy left by an earlier read would otherwise be
            // read in place of the current file.
            QFile::remove(name);
            QFile::copy(path, name);
        }
        h = DBFOpen(QFile::encodeName(name).constData(), "rb");
    }
    ~DbfReader() {
        if (h) DBFClose(h);
    }
    // Pass null for the details that are not needed. The type is the letter stored in the file,
    // such as C or N, and the name is decoded from GBK like the text values.
    QString field(int i, char* type = nullptr, int* width = nullptr, int* decimals = nullptr) const {
        char name[XBASE_FLDNAME_LEN_READ + 1] = {};
        int w = 0, d = 0;
        DBFGetFieldInfo(h, i, name, &w, &d);
        if (type) *type = DBFGetNativeFieldType(h, i);
        if (width) *width = w;
        if (decimals) *decimals = d;
        return QTextCodec::codecForName("GBK")->toUnicode(name);
    }
    QString text(int r, int f) const {
        // shapelib reuses its string buffer on the next read; decoding at once gives a QString
        // that stays valid.
        return QTextCodec::codecForName("GBK")->toUnicode(DBFReadStringAttribute(h, r, f));
    }
};

}  // namespace

class DbfExport : public ExportFixture {};

TEST_F(DbfExport, EveryFieldReadsBackWithTypesAndChineseText) {
    // The values mix several forms of the same type: booleans as 1, 0 and true, dates as text and
    // as QDate, with nulls in between. Each column must still come out in one file form.
    Grid g = makeGrid({
        {"GoodsCode", "编号", FieldType::String, {"A01", "B02", "C03"}},
        {"GoodsName", "名称", FieldType::String, {"螺丝钉", "", "垫圈"}, false},  // hidden: still a field
        {"Qty", "数量", FieldType::Integer, {10, -3, QVariant()}},
        {"Price", "单价", FieldType::Float, {1.5, 0.125, 2.0}},
        {"Used", "停用", FieldType::Boolean, {1, 0, true}},
        {"Dates", "日期", FieldType::Date, {"2026-12-14", QVariant(), QDate(2025, 1, 2)}},
        {"Stamp", "时间", FieldType::DateTime, {"2026-12-14 08:30:00", "2026-01-01", QVariant()}},
    });
    const ExportSource src = g.source();
    TWZDataSetToDBF dbf;
    dbf.DataSet = &src;
    dbf.SaveToFile(path("goods"));
    // The name is used as given.
    ASSERT_TRUE(QFile::exists(path("goods")));
    EXPECT_FALSE(QFile::exists(path("goods.dbf")));
    // Nothing else is left beside it.
    EXPECT_EQ(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"goods"});

    DbfReader rd(path("goods"));
    ASSERT_NE(rd.h, nullptr);
    // shapelib reports the language byte of the header as LDID/ and its decimal value when no
    // separate code page file lies beside the table.
    EXPECT_STREQ(DBFGetCodePage(rd.h), "LDID/122");
    ASSERT_EQ(DBFGetFieldCount(rd.h), 7);
    ASSERT_EQ(DBFGetRecordCount(rd.h), 3);

    // Text widths follow the longest value in GBK bytes: A01 takes 3, 螺丝钉 takes 3 x 2 = 6, and a
    // full date-time takes 19. The 11 places of an integer fit the lowest 32-bit value with its
    // sign, and the 3 decimals of Price are what 0.125 needs.
    struct F {
        const char* name;
        char type;
        int width;
        int decimals;
    } fields[] = {{"GoodsCode", 'C', 3, 0}, {"GoodsName", 'C', 6, 0}, {"Qty", 'N', 11, 0}, {"Price", 'N', 20, 3},
                  {"Used", 'L', 1, 0},      {"Dates", 'D', 8, 0},    {"Stamp", 'C', 19, 0}};
    for (int i = 0; i < 7; ++i) {
        char type = 0;
        int width = 0, decimals = 0;
        EXPECT_EQ(rd.field(i, &type, &width, &decimals), QString::fromLatin1(fields[i].name));
        EXPECT_EQ(type, fields[i].type) << fields[i].name;
        EXPECT_EQ(width, fields[i].width) << fields[i].name;
        EXPECT_EQ(decimals, fields[i].decimals) << fields[i].name;
    }

    EXPECT_EQ(rd.text(0, 0), QStringLiteral("A01"));
    EXPECT_EQ(rd.text(0, 1), QStringLiteral("螺丝钉"));
    EXPECT_EQ(rd.text(2, 1), QStringLiteral("垫圈"));
    // The arguments are record, then field, both counted from 0: this is Qty of the second record.
    EXPECT_EQ(DBFReadIntegerAttribute(rd.h, 1, 2), -3);
    EXPECT_TRUE(DBFIsAttributeNULL(rd.h, 2, 2));
    EXPECT_DOUBLE_EQ(DBFReadDoubleAttribute(rd.h, 1, 3), 0.125);
    EXPECT_STREQ(DBFReadLogicalAttribute(rd.h, 0, 4), "T");
    EXPECT_STREQ(DBFReadLogicalAttribute(rd.h, 1, 4), "F");
    EXPECT_STREQ(DBFReadLogicalAttribute(rd.h, 2, 4), "T");
    // Date fields hold eight digits without separators, whichever form the source value had.
    EXPECT_EQ(rd.text(0, 5), QStringLiteral("20261214"));
    EXPECT_TRUE(DBFIsAttributeNULL(rd.h, 1, 5));
    EXPECT_EQ(rd.text(2, 5), QStringLiteral("20250102"));
    EXPECT_EQ(rd.text(0, 6), QStringLiteral("2026-12-14 08:30:00"));
    // One time of day in the column makes the whole field text, and a value given without a time
    // is not padded with zeros.
    EXPECT_EQ(rd.text(1, 6), QStringLiteral("2026-01-01"));
}

TEST_F(DbfExport, DateTimesWithoutTimeBecomeDateFieldsAndEmptyDatasetGivesEmptyTable) {
    // Neither value has a time other than midnight, so a date field loses nothing. The Stamp
    // column above holds 08:30 and becomes text instead.
    Grid g = makeGrid({{"Dates", "日期", FieldType::DateTime, {"2026-12-14", "2026-01-01 00:00:00"}}});
    const ExportSource src = g.source();
    TWZDataSetToDBF dbf;
    dbf.DataSet = &src;
    dbf.SaveToFile(path("d.dbf"));
    {
        // The inner scope closes this reader before the same path is written again.
        DbfReader rd(path("d.dbf"));
        char type = 0;
        rd.field(0, &type);
        EXPECT_EQ(type, 'D');
        EXPECT_EQ(rd.text(1, 0), QStringLiteral("20260101"));
    }

    Grid empty = makeGrid({{"Code", "编号", FieldType::String, {}}, {"Qty", "数量", FieldType::Float, {}}});
    const ExportSource esrc = empty.source();
    // The exporter is used a second time; the field count of 2 shows that nothing of the first
    // table is carried over.
    dbf.DataSet = &esrc;
    dbf.SaveToFile(path("d.dbf"));  // replaces the earlier table
    DbfReader rd(path("d.dbf"));
    ASSERT_NE(rd.h, nullptr);
    EXPECT_EQ(DBFGetFieldCount(rd.h), 2);
    EXPECT_EQ(DBFGetRecordCount(rd.h), 0);
}

TEST_F(DbfExport, RefusesWhatATableCannotHoldAndKeepsTheOldFile) {
    QFile old(path("t.dbf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These bytes are no table at all, so even a partial write to the target would show in the
    // comparison below.
    old.write("old");
    old.close();

    // The memo holds 200 characters of 2 GBK bytes each, 400 in all and over the limit of 254.
    // Both supplier names shorten to SupplierCo in 10 bytes, and the message names the second one
    // in full.
    struct Case {
        const char* what;
        QList<Col> cols;
        const char* message;
    } cases[] = {
        {"binary", {{"Pic", "图片", FieldType::Blob, {QByteArray("x")}}}, "字段类型不能导出到DBF：Pic"},
        {"long text", {{"Note", "备注", FieldType::Memo, {QString(200, QChar(0x4E2D))}}},
         "字段内容超过254字节，不能导出到DBF：Note"},
        {"names alike in 10 bytes",
         {{"SupplierCode1", "甲", FieldType::String, {"a"}}, {"SupplierCode2", "乙", FieldType::String, {"b"}}},
         "字段名重复：SupplierCode2"},
    };
    for (const Case& c : cases) {
        Grid g = makeGrid(c.cols);
        const ExportSource src = g.source();
        TWZDataSetToDBF dbf;
        dbf.DataSet = &src;
        // Caught by hand because the message text has to be compared as well; ADD_FAILURE covers
        // the case where nothing is thrown.
        try {
            dbf.SaveToFile(path("t.dbf"));
            ADD_FAILURE() << c.what << ": no error";
        } catch (const TWZDBToTextError& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.message)) << c.what;
        }
        EXPECT_EQ(readFile(path("t.dbf")), QByteArray("old")) << c.what;
    }
    // DataSet was never set, which ends in the same error type.
    TWZDataSetToDBF none;
    EXPECT_THROW(none.SaveToFile(path("t.dbf")), TWZDBToTextError);
}
