// Importing master data from a preview table: the value rule, keys,
// re-imports and the all-or-nothing transaction.
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "components/data/table_import.h"
#include "components/memtable/mem_table.h"
#include "foundation/common.h"
#include "foundation/session.h"
#include "goods_support.h"
#include "import_test_support.h"
#include "masterdata/goods_edit.h"
#include "masterdata/master_import.h"

using namespace qv;
using qvtest::fillPreview;
using qvtest::mapped;

namespace {

// Each test fills preview_ as if a sheet had been read, runs an import through a field map and
// then reads the tables back. Refilling preview_ replaces the sheet, while the database keeps what
// earlier runs in the same test wrote.
class MasterImportTest : public goodstest::GoodsFixture {
protected:
    // A new importer is built for each run, so two runs share only the database and preview_.
    // Without overwrite, records already present are left alone.
    MasterImport::Result importGoods(const QList<ImportFieldMap>& map, bool overwrite = false) {
        return MasterImport(db(), QStringLiteral("Goods")).run(map, preview_, overwrite);
    }
    // An unknown code gives an empty Row, so a test can check isEmpty() to show that nothing was
    // written.
    Row goods(const QString& id) { return db().row("SELECT * FROM Goods WHERE Id = :id", {{"id", id}}); }
    // Every goods row, every column.
    QList<Row> allGoods() { return db().rows("SELECT * FROM Goods ORDER BY AutoId"); }
    int goodsCount() { return db().scalar("SELECT COUNT(*) FROM Goods").toInt(); }

    TWzMemTable preview_;
    // The arguments of mapped are the field, the preview column, a leading text and a default.
    // Unit has no column here, so its value comes from the default 个.
    const QList<ImportFieldMap> map_ = {mapped("Id", "编码"), mapped("Name", "名称"), mapped("InPrice", "进价"),
                                        mapped("Unit", "", "", "个")};
};

}  // namespace

TEST_F(MasterImportTest, BlankRowsAddNothingAndReimportAddsOnlyNewCodesUnlessOverwriting) {
    // Model is not in map_, so its M-1 can later show that overwriting leaves unmapped fields
    // alone.
    addGoods("A1", "旧名", {{"Model", "M-1"}, {"InPrice", 9.0}});
    fillPreview(preview_, {"编码", "名称", "进价"},
                {{"A1", "新名", "2.5"}, {"", "", ""}, {" B2 ", "螺丝", "1.25"}, {"", "", ""}, {"C3", "", ""}});
    MasterImport::Result r = importGoods(map_);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // Of the five rows two are blank and A1 is present, which leaves B2 and C3; with A1 that makes
    // three records.
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(goodsCount(), 3);
    EXPECT_EQ(goods("A1").value("Name").toString(), "旧名");   // present: left alone
    EXPECT_EQ(goods("B2").value("Id").toString(), "B2");       // the key is trimmed
    EXPECT_DOUBLE_EQ(goods("B2").value("InPrice").toDouble(), 1.25);
    EXPECT_EQ(goods("B2").value("Unit").toString(), "个");     // the default
    // C3 has a code but neither name nor price, and is still imported: of the mapped fields only
    // the key must have a value.
    EXPECT_EQ(goods("C3").value("Unit").toString(), "个");

    // Once more, the same file: nothing new.
    r = importGoods(map_);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(goodsCount(), 3);

    // Overwriting: mapped fields change, unmapped ones stay.
    r = importGoods(map_, true);
    ASSERT_TRUE(r.ok);
    // All three codes exist by now, and B2 and C3 count as changed although the sheet holds the
    // same values as before.
    EXPECT_EQ(r.changed, 3);
    EXPECT_EQ(goods("A1").value("Name").toString(), "新名");
    EXPECT_DOUBLE_EQ(goods("A1").value("InPrice").toDouble(), 2.5);
    EXPECT_EQ(goods("A1").value("Model").toString(), "M-1");
    EXPECT_EQ(goodsCount(), 3);
}

// Each row is counted by what became of it; a code repeated further down
// the file (in any letter case) leaves the first row's values, overwriting
// or not.
TEST_F(MasterImportTest, ARepeatedCodeKeepsTheFirstRowAndEveryRowIsCounted) {
    addGoods("A1", "旧名");
    fillPreview(preview_, {"编码", "名称", "进价"},
                {{"A1", "新名", "1"}, {"N1", "甲", "1"}, {"", "", ""}, {"n1", "乙", "2"}, {"N2", "丙", "3"},
                 {"N1", "丁", "4"}});
    // The order matters: the adding pass creates N1 and N2, so the overwriting pass meets three
    // existing codes, A1, N1 and N2.
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwriting" : "adding");
        const MasterImport::Result r = importGoods(map_, overwrite);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // The counts add up to the rows read. Adding: 2 new, 2 repeated, 1 existing and 1 blank
        // make 6. Overwriting: 3 changed, 2 repeated and 1 blank make 6.
        EXPECT_EQ(r.read, 6);
        EXPECT_EQ(r.added, overwrite ? 0 : 2);
        EXPECT_EQ(r.changed, overwrite ? 3 : 0);
        EXPECT_EQ(r.repeated, 2);
        EXPECT_EQ(r.existing, overwrite ? 0 : 1);
        EXPECT_EQ(r.blank, 1);
        // The skipped total is the sum of the reasons in brackets, 2 + 1 + 1 = 4 when adding and 2
        // + 1 = 3 when overwriting. A reason with a count of zero is left out of the text.
        EXPECT_EQ(r.summaryText(),
                  overwrite ? "导入完成:读入6行,新增0条,覆盖3条,跳过3行(编码与文件中前面的行重复2行,空行1行)。"
                            : "导入完成:读入6行,新增2条,覆盖0条,跳过4行(编码与文件中前面的行重复2行,"
                              "编码已存在未覆盖1行,空行1行)。");
        // Neither 乙 from n1 nor 丁 from the later N1 gets in, even when overwriting: a repeat is
        // judged against the file, before the question of existing records.
        EXPECT_EQ(goods("N1").value("Name").toString(), "甲");
        EXPECT_DOUBLE_EQ(goods("N1").value("InPrice").toDouble(), 1);
        EXPECT_EQ(goods("A1").value("Name").toString(), overwrite ? "新名" : "旧名");
        EXPECT_EQ(goodsCount(), 3);
    }
}

TEST_F(MasterImportTest, LeadingTextIsPartOfTheKeyLookedUpAndWritten) {
    fillPreview(preview_, {"编码", "名称", "备注"}, {{"001", "甲", ""}, {"002", "乙", "x"}});
    // The leading text goes in front of the source value, so 001 becomes the key SP001. SortName
    // names no column and takes its default in both rows.
    const QList<ImportFieldMap> map = {mapped("Id", "编码", "SP"), mapped("Name", "名称"),
                                       mapped("Remarks", "备注", "备:"), mapped("SortName", "", "", "未分类")};
    ASSERT_TRUE(importGoods(map).ok);
    EXPECT_EQ(goods("SP001").value("Name").toString(), "甲");
    // A leading text with an empty source value is written on its own.
    EXPECT_EQ(goods("SP001").value("Remarks").toString(), "备:");
    EXPECT_EQ(goods("SP002").value("Remarks").toString(), "备:x");
    // A default that names no category is written as the name alone.
    EXPECT_EQ(goods("SP001").value("SortName").toString(), "未分类");
    EXPECT_TRUE(goods("SP001").value("SortCode").toString().isEmpty());
    // The re-import finds what it wrote instead of failing on a duplicate.
    const MasterImport::Result again = importGoods(map);
    // A look-up by the bare 001 would miss the record and try to insert SP001 a second time.
    EXPECT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(goodsCount(), 2);
}

// The list's "类别" column is the category's name: mapped, it puts new and
// overwritten records into the category it names (by name or by key), its
// key going with it, and leaves the unmapped columns as they were. A name
// of no category, or of two, refuses the import: nothing is written.
TEST_F(MasterImportTest, AMappedCategoryPutsNewAndOverwrittenRecordsIntoIt) {
    // The name 其他 stands under both 01 and 02, which makes it ambiguous; the other names occur
    // once.
    db().execute("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES ('01', '饮料', '00'), ('02', '食品', '00'), "
                 "('0201', '饼干', '02'), ('0101', '其他', '01'), ('0202', '其他', '02')");
    addGoods("A1", "旧名", {{"Model", "M-1"}, {"SortCode", "02"}, {"SortName", "食品"}});
    const QList<ImportFieldMap> map = {mapped("Id", "编码"), mapped("Name", "名称"), mapped("SortName", "类别")};
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwriting" : "adding");
        // The three rows cover a name framed by blanks, a category given by its key, and no
        // category at all. The preview is the same in both passes; only A1, B2 and C3 being
        // present differs in the second.
        fillPreview(preview_, {"编码", "名称", "类别"}, {{"A1", "可乐", " 饮料 "}, {"B2", "曲奇", "0201"}, {"C3", "散装", ""}});
        const MasterImport::Result r = importGoods(map, overwrite);
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        // In the second pass A1 is overwritten together with B2 and C3, which the first pass
        // added.
        EXPECT_EQ(r.changed, overwrite ? 3 : 0);
        const Row a1 = goods("A1");
        // The key and the name of the category have to move together: A1 goes from 02 and 食品 to 01
        // and 饮料, or keeps both.
        EXPECT_EQ(a1.value("SortCode").toString(), overwrite ? "01" : "02");
        EXPECT_EQ(a1.value("SortName").toString(), overwrite ? "饮料" : "食品");
        EXPECT_EQ(a1.value("Model").toString(), "M-1");
        EXPECT_EQ(goods("B2").value("SortCode").toString(), "0201");
        // The sheet gave the key 0201, and the record still gets the category's name from the
        // tree.
        EXPECT_EQ(goods("B2").value("SortName").toString(), "饼干");
        EXPECT_TRUE(goods("C3").value("SortCode").toString().isEmpty());
    }
    // Taken after both passes, so the comparison below covers the values of all goods and not just
    // their number.
    const QList<Row> before = allGoods();
    for (const auto& [name, why] : {std::pair{"糖果", "第2行\"SortName\"的值\"糖果\"不是已有的类别"},
                                    std::pair{"其他", "第2行\"SortName\"的值\"其他\"是多个类别的名称,请改用类别编号"}}) {
        // The valid new record D4 comes first and the bad category second. The refusal therefore
        // has to undo a row that was acceptable, as well as leave A1 unchanged.
        fillPreview(preview_, {"编码", "名称", "类别"}, {{"D4", "软糖", "饮料"}, {"A1", "可乐", QString::fromUtf8(name)}});
        const MasterImport::Result r = importGoods(map, true);
        EXPECT_FALSE(r.ok);
        // Only the start is compared, since more text follows the reason. The field appears as
        // SortName because this map gives it no caption.
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(why))) << r.message.toStdString();
        EXPECT_EQ(allGoods(), before);
    }

    // A partner's category comes from the partners' tree the same way.
    db().execute("INSERT INTO ClientSort (sKey, SortName, ParentKey) VALUES ('01', '华东', '00')");
    // Key 01 is 饮料 in the goods tree and 华东 in the partners' tree, so the stored pair shows which
    // tree was searched.
    fillPreview(preview_, {"编码", "名称", "类别"}, {{"K1", "华东商贸", "华东"}});
    const MasterImport::Result r = MasterImport(db(), QStringLiteral("Client")).run(map, preview_, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const Row k1 = db().row("SELECT SortCode, SortName FROM Client WHERE Id = 'K1'");
    EXPECT_EQ(k1.value("SortCode").toString(), "01");
    EXPECT_EQ(k1.value("SortName").toString(), "华东");
}

TEST_F(MasterImportTest, DayNumbersBecomeDatesInTheDateColumns) {
    fillPreview(preview_, {"工号", "姓名", "入职", "合同"}, {{"E1", "张三", "45000", ""}, {"E2", "李四", "", "1"}});
    // The default of ContractDate is written as a date, not as a day number, and is stored as it
    // stands. It applies to E1 only, since E2 has a value of its own.
    const QList<ImportFieldMap> map = {mapped("Id", "工号"), mapped("Name", "姓名"), mapped("InDate", "入职"),
                                       mapped("ContractDate", "合同", "", "2024-01-31")};
    const MasterImport::Result r = MasterImport(db(), "Operationer").run(map, preview_, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const auto op = [&](const char* id, const char* field) {
        // A column name cannot be bound as a parameter, so it is put into the statement text; the
        // code is bound.
        return db().scalar(QStringLiteral("SELECT %1 FROM Operationer WHERE Id = :id").arg(field), {{"id", id}}).toString();
    };
    // Day numbers count from 1899-12-30: day 1 is 1899-12-31 and day 45000 is 2023-03-15.
    EXPECT_EQ(op("E1", "InDate"), "2023-03-15");
    EXPECT_EQ(op("E1", "ContractDate"), "2024-01-31");
    EXPECT_EQ(op("E2", "ContractDate"), "1899-12-31");
}

TEST_F(MasterImportTest, AFailingRowRefusesTheWholeImportNamingRowAndField) {
    addGoods("OLD", "原有");
    QList<QStringList> rows;
    // Row 57 is the only bad one, with 56 good rows before it and 43 after it. None of them may
    // remain, so the count stays at the one record added beforehand.
    for (int i = 1; i <= 100; ++i) rows << QStringList{QStringLiteral("G%1").arg(i), "货", i == 57 ? "abc" : "1"};
    fillPreview(preview_, {"编码", "名称", "进价"}, rows);
    MasterImport::Result r = importGoods(map_);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("第57行")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("InPrice")) << r.message.toStdString();
    EXPECT_EQ(goodsCount(), 1);

    struct Case {
        const char* name;
        QList<QStringList> rows;
        QList<ImportFieldMap> map;
        const char* says;
    };
    const QString longKey = QString(16, QChar(0x4E00));  // 32 bytes in GBK
    // The limits differ in kind: a key is measured in bytes, so 16 Chinese characters are already
    // too long, while the text of 12 letters is measured in characters against 10. A key can be
    // missing in two ways, as an Id entry without a column or as a map without an Id entry. The
    // price 1e14 has the form of a number and is refused for its size.
    const QList<Case> cases = {
        {"blank key with values", {{"K1", "a", "1"}, {"", "b", "2"}}, map_, "第2行"},
        {"key over 30 bytes", {{longKey, "a", "1"}}, map_, "30个字节"},
        {"no key mapped", {{"K1", "a", "1"}}, {mapped("Id", ""), mapped("Name", "名称")}, "编码(Id)"},
        {"no Id row", {{"K1", "a", "1"}}, {mapped("Name", "名称")}, "编码(Id)"},
        {"date not a day number", {{"K1", "a", "1"}}, {mapped("Id", "编码"), mapped("InDate", "名称")}, "日期"},
        {"price too large", {{"K1", "a", "1e14"}}, map_, "不是有效的数值"},
        {"text over its width", {{"K1", "abcdefghijkl", "1"}}, {mapped("Id", "编码"), mapped("Id1", "名称")}, "超过10个字符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillPreview(preview_, {"编码", "名称", "进价"}, c.rows);
        // Only the date case goes to Operationer, which has the InDate column. The size test comes
        // first because one map has a single entry, where index 1 would be out of range.
        const QString table = QString::fromLatin1(c.map.size() == 2 && c.map[1].FieldName == "InDate" ? "Operationer" : "Goods");
        r = MasterImport(db(), table).run(c.map, preview_, false);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << r.message.toStdString();
        EXPECT_EQ(goodsCount(), 1);
    }
}

TEST_F(MasterImportTest, ValuesAreBoundAndMapRowsOutsideTheTableAreSkipped) {
    // Codes and names full of quotes and SQL must come back unchanged, which holds only if they
    // are bound as values and never become part of the statement.
    fillPreview(preview_, {"编码", "名称", "停用", "X"},
                {{"A'; DROP TABLE Goods; --", "x' OR '1'='1", "TRUE", "zz"}, {"B", "b", "FALSE", ""}});
    // Neither of the last two entries may reach the statement: NoSuchColumn does not exist in
    // Goods, and AutoId is the record's own number, for which zz would be no value. The import
    // passes over them and still succeeds.
    const QList<ImportFieldMap> map = {mapped("Id", "编码"), mapped("Name", "名称"), mapped("IsStop", "停用"),
                                       mapped("NoSuchColumn", "X"), mapped("AutoId", "X")};
    const MasterImport::Result r = importGoods(map);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(goods("A'; DROP TABLE Goods; --").value("Name").toString(), "x' OR '1'='1");
    // The words TRUE and FALSE of a sheet are stored as 1 and 0.
    EXPECT_EQ(goods("A'; DROP TABLE Goods; --").value("IsStop").toInt(), 1);
    EXPECT_EQ(goods("B").value("IsStop").toInt(), 0);
    // The import does not accept every table name: the same map and preview aimed at SystemUser
    // must be refused.
    EXPECT_FALSE(MasterImport(db(), "SystemUser").run(map, preview_, false).ok);
}

TEST_F(MasterImportTest, ControlCharactersInCodesAndNamesAreRefusedNamingRowAndField) {
    // This is the record that a code cut off at its NUL character would hit.
    addGoods("G", "原有");
    // These entries are filled in directly so that messages call the fields 编码 and 名称; maps made
    // with mapped() yield field names such as InPrice.
    const QList<ImportFieldMap> captioned = {{"Id", "编码", "", "编码", ""}, {"Name", "名称", "", "名称", ""}};
    // Kept as a QChar and joined on, because a NUL inside a plain string literal would end the
    // text when it is converted to QString.
    const QChar nul(0);
    struct Case {
        const char* what;
        QList<QStringList> rows;
        const char* says;
    };
    // Messages count characters from 1 and give the character's code as a number, so a NUL after G
    // is character 2 with code 0. A line break at the end of a name is refused as well, not
    // trimmed away.
    const QList<Case> cases = {
        // Two codes that the database would take for one ("G").
        {"NUL inside a code", {{"G1", "a", "1"}, {QString("G") + nul + "001", "b", "1"}, {QString("G") + nul + "002", "c", "1"}},
         "第2行\"编码\"的值含有控制字符(第2个字符,代码0)"},
        {"other C0 inside a code", {{QStringLiteral("G\x1b[2J"), "a", "1"}}, "第1行\"编码\""},
        {"control character in a name", {{"G7", "ok", "1"}, {"G8", QStringLiteral("螺\x01丝"), "1"}},
         "第2行\"名称\"的值含有控制字符(第2个字符,代码1)"},
        {"line break kept in a name", {{"G9", QStringLiteral("螺丝\n"), "1"}}, "第1行\"名称\""},
        // Control characters alone are blank: the key is missing.
        {"code of control characters only", {{QString(nul) + "\t\x1f", "a", "1"}}, "第1行没有编码"},
    };
    // One snapshot serves all cases, since each of them must leave the table exactly as it was.
    const QList<Row> before = allGoods();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fillPreview(preview_, {"编码", "名称", "进价"}, c.rows);
        const MasterImport::Result r = importGoods(captioned);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << r.message.toStdString();
        // Whatever the reason, a refusal closes by saying that nothing was imported, so the user
        // knows the whole file can be run again.
        EXPECT_TRUE(r.message.endsWith("没有导入任何记录。")) << r.message.toStdString();
        EXPECT_EQ(allGoods(), before);
    }

    // Blank tests see through control characters: they frame a code as
    // blanks do, and a row of them alone is an empty row.
    fillPreview(preview_, {"编码", "名称", "进价"},
                {{QString(nul) + " K1\t" + nul, "甲", "1"}, {QString(nul), QStringLiteral("\x02"), "\r"}});
    const MasterImport::Result r = importGoods(map_);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The first row is trimmed to the code K1, and the second counts as blank instead of being
    // refused for its control characters.
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(goods("K1").value("Name").toString(), "甲");
    // A field whose source is only control characters takes its default.
    fillPreview(preview_, {"编码", "名称", "单位"}, {{"K2", "乙", QString(nul) + "\x03"}});
    // The control characters in Unit do not cause a refusal here, because the value counts as
    // empty before the check for them matters.
    ASSERT_TRUE(importGoods({mapped("Id", "编码"), mapped("Name", "名称"), mapped("Unit", "单位", "", "箱")}).ok);
    EXPECT_EQ(goods("K2").value("Unit").toString(), "箱");
}

TEST_F(MasterImportTest, CsvWithAByteOrderMarkImportsTheSameGoodsAsUtf8) {
    // Commas, quotes, a line break inside a value and Chinese text.
    QString text = QStringLiteral("编码,名称,进价,备注\r\n");
    // Inside a quoted value a doubled quote stands for one, so the first name reads 螺丝1号, "M1".
    // The remark holds a line break, so each record spans two lines of the file and a reader that
    // splits by lines would fail.
    for (int i = 1; i <= 150; ++i)
        text += QStringLiteral("G%1,\"螺丝%1号, \"\"M%1\"\"\",%2,\"加长\n镀锌\"\r\n").arg(i).arg(i * 0.25);
    const QList<ImportFieldMap> map = {mapped("Id", "编码"), mapped("Name", "名称"), mapped("InPrice", "进价"),
                                       mapped("Remarks", "备注")};
    QTemporaryDir dir;
    // Runs the whole path for one file: write the bytes, read them into preview_, import them, and
    // return the stored goods for comparison.
    const auto importFile = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closing flushes the buffered bytes, so the reader that opens the file by its path finds
        // all of it.
        f.close();
        // Without this the codes of the previous file would count as existing and be skipped, and
        // the comparison would see the old records instead of the ones just read.
        db().execute("DELETE FROM Goods");
        const ImportReadResult read = ImportExcelSheet(path, 1, 1, 20, 1000, preview_);
        EXPECT_TRUE(read.ok) << read.reason.toStdString();
        const MasterImport::Result r = importGoods(map);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        // AutoId is left out because records deleted and added again may get other numbers.
        return db().rows("SELECT Id, Name, InPrice, Remarks FROM Goods ORDER BY Id");
    };
    const auto encoded = [&](QStringConverter::Encoding e) {
        QStringEncoder enc(e, QStringConverter::Flag::WriteBom);
        // The encoder's call operator returns a lazy object that refers to the encoder and the
        // text. Turning it into a QByteArray here does the encoding while both are alive.
        return QByteArray(enc(text));
    };
    // The file without a byte order mark is the yardstick. Its own content is checked first, as
    // the other files are only compared with it.
    const QList<Row> plain = importFile("plain.csv", text.toUtf8());
    ASSERT_EQ(plain.size(), 150);
    EXPECT_EQ(plain.first().value("Name").toString(), QStringLiteral("螺丝1号, \"M1\""));
    EXPECT_EQ(plain.first().value("Remarks").toString(), QStringLiteral("加长\n镀锌"));
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"utf8-bom.csv", encoded(QStringConverter::Utf8)},
        {"utf16le.csv", encoded(QStringConverter::Utf16LE)},
        {"utf16be.csv", encoded(QStringConverter::Utf16BE)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // Each encoding has to give the same 150 records, value for value and in the same order by
        // code.
        EXPECT_EQ(importFile(f.name, f.bytes), plain);
    }
}

TEST_F(MasterImportTest, SearchLettersFollowTheNameAsTheDialogsSaveThem) {
    // Reads the three letter columns in the order in which dialogs() below returns them, so that
    // the two lists can be compared directly.
    const auto letters = [&](const char* table, const char* id) {
        const Row r = db().row(QStringLiteral("SELECT PY, WBH, WB FROM %1 WHERE Id = :id").arg(table), {{"id", id}});
        return QStringList{r.value("PY").toString(), r.value("WBH").toString(), r.value("WB").toString()};
    };
    // The expected letters come from the rule for goods and not from fixed strings, so the tests
    // check that import and rule agree.
    const auto dialogs = [](const char* name) {
        const GoodsSearchLetters l = GoodsEditRules::searchLetters(QString::fromUtf8(name));
        return QStringList{l.PY, l.WBH, l.WB};
    };
    // A fixed value for one name, so that the comparisons below cannot pass merely because both
    // sides are empty. PGZ are the initials of ping, guo and zhi.
    ASSERT_EQ(dialogs("苹果汁").at(0).toUpper(), "PGZ");

    // A letters column in the source is no source of letters.
    fillPreview(preview_, {"编码", "名称", "拼音"}, {{"A1", " 苹果汁 ", "XXX"}, {"A2", "", "YYY"}});
    // PY is mapped on purpose: XXX must give way to the letters of the trimmed name, and A2, which
    // has no name, gets none instead of YYY.
    QList<ImportFieldMap> map = {mapped("Id", "编码"), mapped("Name", "名称"), mapped("PY", "拼音")};
    ASSERT_TRUE(importGoods(map).ok);
    EXPECT_EQ(letters("Goods", "A1"), dialogs("苹果汁"));
    EXPECT_EQ(letters("Goods", "A2"), (QStringList{"", "", ""}));

    // Overwritten with a new name: new letters; without a name: kept.
    fillPreview(preview_, {"编码", "名称", "进价"}, {{"A1", "香蕉", "2"}});
    // The map still names the column 拼音, which this preview lacks; the import goes on regardless
    // and derives the letters from the new name.
    ASSERT_TRUE(importGoods(map, true).ok);
    EXPECT_EQ(letters("Goods", "A1"), dialogs("香蕉"));
    // The run succeeds without a Name entry in the map, so there is no new name to derive letters
    // from and the stored ones must not be emptied.
    ASSERT_TRUE(importGoods({mapped("Id", "编码"), mapped("InPrice", "进价")}, true).ok);
    EXPECT_EQ(letters("Goods", "A1"), dialogs("香蕉"));

    // Partners keep letters too.
    fillPreview(preview_, {"编码", "名称"}, {{"K1", "华光五金"}});
    // The same partner goes into both tables, and the goods rule for letters has to hold for each.
    for (const char* table : {"Client", "Supplier"}) {
        ASSERT_TRUE(MasterImport(db(), table).run({mapped("Id", "编码"), mapped("Name", "名称")}, preview_, false).ok);
        EXPECT_EQ(letters(table, "K1"), dialogs("华光五金")) << table;
    }
}

TEST_F(MasterImportTest, MessagesNameTheRowAsTheFileNumbersIt) {
    // Preview rows that came from rows 4, 5 and 9 of the file.
    fillPreview(preview_, {"编码", "名称", "进价"}, {{"A1", "甲", "1"}, {"", "乙", "2"}, {"C3", "丙", "x"}});
    // The list runs parallel to the preview: its second entry, 5, is the file's number for the
    // second preview row. Such gaps arise when file rows do not all reach the preview.
    const QList<int> sheetRows{4, 5, 9};
    MasterImport::Result r = MasterImport(db(), "Goods").run(map_, preview_, false, {}, sheetRows);
    // The third row has a bad price too, but the first faulty row in file order is the one
    // reported.
    EXPECT_EQ(r.message, "第5行没有编码,不能导入,没有导入任何记录。");
    fillPreview(preview_, {"编码", "名称", "进价"}, {{"A1", "甲", "1"}, {"B2", "乙", "2"}, {"C3", "丙", "x"}});
    r = MasterImport(db(), "Goods").run(map_, preview_, false, {}, sheetRows);
    // With the code filled in, the fault moves to the third preview row, which is row 9 of the
    // file and not row 3.
    EXPECT_TRUE(r.message.startsWith("第9行\"InPrice\"的值\"x\"")) << r.message.toStdString();
    EXPECT_EQ(goodsCount(), 0);
}

// Partners marked as suppliers are in the supplier register, where payables
// and payments find them: added with the partner, kept in step when it is
// overwritten, their debts left alone; a partner that is no supplier has no
// row there. A refused import leaves neither register changed.
TEST_F(MasterImportTest, SupplierPartnersHaveTheirRowInTheSupplierRegister) {
    // The partners' first date is taken from this value, so it is fixed here to give a known
    // result. A null QTime beside a valid date means midnight.
    session().BooksStartDate = QDateTime(QDate(2026, 1, 1), QTime());
    // The default 1 makes a partner a supplier where the sheet leaves the column empty. G01 is one
    // by default and G02 by its own 1, while the 0 of K01 is a value and overrides the default.
    const QList<ImportFieldMap> map = {mapped("Id", "编码"), mapped("Name", "名称"), mapped("Tel", "电话"),
                                       mapped("IsSupplier", "供应商", "", "1")};
    const auto supplier = [&](const char* id) { return db().row("SELECT * FROM Supplier WHERE Id = :id", {{"id", id}}); };
    fillPreview(preview_, {"编码", "名称", "电话", "供应商"},
                {{"G01", "五金一厂", "0571-1", ""}, {"G02", "五金二厂", "", "1"}, {"K01", "门市客户", "", "0"}});
    ASSERT_TRUE(MasterImport(db(), "Client").run(map, preview_, false).ok);
    // K01 must be absent: being a partner alone gives no row in the register.
    EXPECT_EQ(codes("SELECT Id FROM Supplier ORDER BY Id", {}), (QStringList{"G01", "G02"}));
    Row g01 = supplier("G01");
    EXPECT_EQ(g01.value("Name").toString(), "五金一厂");
    EXPECT_EQ(g01.value("Tel").toString(), "0571-1");
    EXPECT_EQ(g01.value("FirstDate").toString(), "2026-01-01");
    EXPECT_EQ(g01.value("FirstOwe").toDouble(), 0);
    // The partners have the dialog's defaults where the sheet gives nothing.
    const Row k01 = db().row("SELECT * FROM Client WHERE Id = 'K01'");
    EXPECT_EQ(k01.value("SelPrice").toString(), "无");
    EXPECT_EQ(k01.value("SelInPrice").toString(), "无");
    EXPECT_EQ(k01.value("InPricexs").toInt(), 100);
    EXPECT_EQ(k01.value("FirstDate").toString(), "2026-01-01");

    // Overwritten: the register row follows, its opening debt stays.
    db().execute("UPDATE Supplier SET FirstOwe = 300 WHERE Id = 'G01'");
    fillPreview(preview_, {"编码", "名称", "电话", "供应商"}, {{"G01", "五金一厂(新)", "0571-9", ""}});
    ASSERT_TRUE(MasterImport(db(), "Client").run(map, preview_, true).ok);
    g01 = supplier("G01");
    EXPECT_EQ(g01.value("Name").toString(), "五金一厂(新)");
    EXPECT_EQ(g01.value("Tel").toString(), "0571-9");
    EXPECT_EQ(g01.value("FirstOwe").toDouble(), 300);

    // Refused at its last row: nothing of it in either register.
    fillPreview(preview_, {"编码", "名称", "电话", "供应商"}, {{"G03", "五金三厂", "", ""}, {"G04", "五金四厂", "", "是"}});
    // The text 是 is no valid value for the supplier flag. It stands in the second row, so G03 has
    // passed by then and has to disappear from both tables.
    EXPECT_FALSE(MasterImport(db(), "Client").run(map, preview_, false).ok);
    EXPECT_TRUE(supplier("G03").isEmpty());
    EXPECT_FALSE(db().exists("SELECT 1 FROM Client WHERE Id = 'G03'"));

    // Straight into the supplier register: the supplier dialog's first date
    // (the business date) and no opening debt.
    fillPreview(preview_, {"编码", "名称"}, {{"S01", "材料商"}});
    // Suppliers imported directly start at the session's business date, whereas those that came
    // with a partner above got the start date of the books.
    ASSERT_TRUE(MasterImport(db(), "Supplier").run({mapped("Id", "编码"), mapped("Name", "名称")}, preview_, false).ok);
    const Row s01 = supplier("S01");
    EXPECT_EQ(s01.value("FirstDate").toString(), dateText(session().workDay()));
    EXPECT_EQ(s01.value("FirstOwe").toDouble(), 0);
}

// A sheet typed with a Chinese input method: its phone, mobile and fax
// numbers are stored as the digits they stand for, in the supplier register
// too; the other columns keep what the sheet holds.
TEST_F(MasterImportTest, FullWidthPhoneColumnsAreStoredAsTheirDigits) {
    // IsSupplier has no column and is 1 for every row, so the partner also gets a register row,
    // whose telephone number is checked further down.
    const QList<ImportFieldMap> map = {mapped("Id", "编码"), mapped("Name", "名称"), mapped("Tel", "电话"),
                                       mapped("HTel", "手机"), mapped("Fax", "传真"), mapped("Addr", "地址"),
                                       mapped("IsSupplier", "", "", "1")};
    fillPreview(preview_, {"编码", "名称", "电话", "手机", "传真", "地址"},
                {{"K1", "１号店", "０５７１－８８", "１３９１２３４５６７８", "（０５７１）９９", "中山路１号"}});
    MasterImport::Result r = MasterImport(db(), "Client").run(map, preview_, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const Row k1 = db().row("SELECT * FROM Client WHERE Id = 'K1'");
    // Full-width forms lie a fixed distance above their ASCII characters, so the dash is converted
    // along with the digits: ０５７１－８８ becomes 0571-88.
    EXPECT_EQ(k1.value("Tel").toString(), "0571-88");
    EXPECT_EQ(k1.value("HTel").toString(), "13912345678");
    EXPECT_EQ(k1.value("Fax").toString(), "(0571)99");
    // Name and address keep their full-width digits, since there they are part of the wording and
    // not of a number to dial.
    EXPECT_EQ(k1.value("Name").toString(), QStringLiteral("１号店"));
    EXPECT_EQ(k1.value("Addr").toString(), QStringLiteral("中山路１号"));
    // The register must hold the converted number, not the text of the sheet, or the two tables
    // would disagree about one partner.
    EXPECT_EQ(db().scalar("SELECT Tel FROM Supplier WHERE Id = 'K1'").toString(), "0571-88");

    fillPreview(preview_, {"编码", "名称", "手机"}, {{"E1", "小李", "１３７００００００００"}});
    // The mobile column is spelled Htel in this map and HTel in the one for Client; the conversion
    // has to work for both.
    r = MasterImport(db(), "Operationer").run({mapped("Id", "编码"), mapped("Name", "名称"), mapped("Htel", "手机")},
                                              preview_, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(db().scalar("SELECT Htel FROM Operationer WHERE Id = 'E1'").toString(), "13700000000");
}

// The same sheet's codes (postcode, QQ, bank account, tax number, barcode,
// ID-card number) are stored as the characters they stand for, and its
// full-width quantities and prices are read as a typed number field reads
// them; a text that is no number stays refused.
TEST_F(MasterImportTest, FullWidthCodesAndFiguresAreTakenAsTheirCharacters) {
    // The account number contains an ideographic space, U+3000, which becomes an ordinary space
    // and is not dropped: the result is 6222 0200.
    fillPreview(preview_, {"编码", "名称", "邮编", "QQ", "帐号", "税号", "邮箱"},
                {{"K1", "甲", "２０００３０", "１２３４５", "６２２２\u3000０２００", "ＡＢ１２３", "ａ＠ｑｑ．ｃｏｍ"}});
    MasterImport::Result r = MasterImport(db(), "Client").run(
        {mapped("Id", "编码"), mapped("Name", "名称"), mapped("PostCode", "邮编"), mapped("QQ", "QQ"),
         mapped("BankNo", "帐号"), mapped("TaxNo", "税号"), mapped("Email", "邮箱")},
        preview_, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const Row k1 = db().row("SELECT * FROM Client WHERE Id = 'K1'");
    EXPECT_EQ(k1.value("PostCode").toString(), "200030");
    EXPECT_EQ(k1.value("QQ").toString(), "12345");
    EXPECT_EQ(k1.value("BankNo").toString(), "6222 0200");
    EXPECT_EQ(k1.value("TaxNo").toString(), "AB123");
    // Letters, the at sign and the full stop are converted as well as digits, and the letters keep
    // their case.
    EXPECT_EQ(k1.value("Email").toString(), "a@qq.com");

    // The rows mix full-width figures with plain ones: the sign and decimal point of －０．２５ are
    // full-width too, and 1e3 is an exponent in ordinary characters.
    fillPreview(preview_, {"编码", "名称", "进价", "条码", "最高"},
                {{"G1", "螺丝", "１２．５", "６９０１２３４５６７８９", "１００"}, {"G2", "螺母", "－０．２５", "", "1e3"}});
    const QList<ImportFieldMap> goodsMap = {mapped("Id", "编码"), mapped("Name", "名称"), mapped("InPrice", "进价"),
                                            mapped("Barcode", "条码"), mapped("MaxQuantity", "最高")};
    r = importGoods(goodsMap);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_DOUBLE_EQ(goods("G1").value("InPrice").toDouble(), 12.5);
    // The barcode is compared as text, because it is a code and not a quantity.
    EXPECT_EQ(goods("G1").value("Barcode").toString(), "690123456789");
    EXPECT_DOUBLE_EQ(goods("G1").value("MaxQuantity").toDouble(), 100);
    // A negative price passes: the import checks that the value is a number within range, not that
    // it is above zero.
    EXPECT_DOUBLE_EQ(goods("G2").value("InPrice").toDouble(), -0.25);
    EXPECT_DOUBLE_EQ(goods("G2").value("MaxQuantity").toDouble(), 1000);

    // Converted to ordinary characters these read 12a, 1,200 and 12.5.1. A letter, a thousands
    // separator and a second decimal point each make the text no number, and none is cut down to
    // its valid start.
    for (const char* price : {"１２ａ", "１，２００", "１２．５．１"}) {
        SCOPED_TRACE(price);
        fillPreview(preview_, {"编码", "名称", "进价"}, {{"G9", "垫片", QString::fromUtf8(price)}});
        r = importGoods(map_);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.contains("不是有效的数值")) << r.message.toStdString();
    }
    // G9 was used in all three attempts, so one look-up at the end shows that none of them wrote a
    // record.
    EXPECT_TRUE(goods("G9").isEmpty());

    fillPreview(preview_, {"编码", "名称", "身份证"}, {{"E1", "小李", "３３０１０６１９９００１０１００１ｘ"}});
    r = MasterImport(db(), "Operationer").run({mapped("Id", "编码"), mapped("Name", "名称"), mapped("CardId", "身份证")},
                                              preview_, false);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The closing full-width ｘ becomes a small x: only the width changes, and the letter is not
    // raised to a capital.
    EXPECT_EQ(db().scalar("SELECT CardId FROM Operationer WHERE Id = 'E1'").toString(), "33010619900101001x");
}
