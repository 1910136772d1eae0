/*
 * Checks how category keys are numbered and how CategoryTree adds, renames and removes categories
 * in the database. nextCategoryKey is tested alone with a table of parents and greatest children;
 * the other tests run a tree of the goods, supplier or client kind on the fixture's database. They
 * compare the stored rows, the recorded messages and the transaction depth, which must be back at
 * 0 after success and failure alike. The answer to a delete question is queued before remove is
 * called, and without one the default, Cancel, applies.
 */
#include <gtest/gtest.h>

#include "masterdata/category_tree.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// The next key is the greatest child's key with its last two digits raised by one, or the parent's
// key plus 01 when there is no child: 0001 with 000109 gives 000110. Two digits end at 99, and a
// key may have at most 14 characters.
TEST(CategoryKeys, NextKeyFromTheGreatestChild) {
    struct C {
        const char* parent;
        const char* greatest;
        const char* key;      // expected key, empty when refused
        // Empty when a key is granted. Each row expects either a key or a refusal, not both.
        QString refusal;
    } cases[] = {
        {"00", "", "0001", {}},
        {"0001", "", "000101", {}},
        {"00", "0001", "0002", {}},
        {"00", "0008", "0009", {}},
        {"0001", "000109", "000110", {}},
        {"00", "0010", "0011", {}},
        {"00", "0098", "0099", {}},
        {"00", "0099", "", kCategoryFullText},
        {"0001", "000199", "", kCategoryFullText},
        {"000101010101", "", "00010101010101", {}},  // sixth level: 14 characters
        {"000101010101", "00010101010107", "00010101010108", {}},
        {"00010101010101", "", "", kCategoryTooDeepText},  // a seventh level would take 16
        {"00010101010101", "0001010101010199", "", kCategoryFullText},
    };
    // The last row breaks both limits at once, with a child numbered 99 and a key of 16
    // characters; the text for a full category wins.
    for (const C& c : cases) {
        const CategoryKey k = nextCategoryKey(QString::fromLatin1(c.parent), QString::fromLatin1(c.greatest));
        EXPECT_EQ(k.key, QString::fromLatin1(c.key)) << c.parent << " / " << c.greatest;
        EXPECT_EQ(k.refusal, c.refusal) << c.parent << " / " << c.greatest;
    }
}

class CategoryTreeTest : public qvtest::AcctSetFixture {
protected:
    QStringList keys(const QString& table = QStringLiteral("GoodsSort")) {
        QStringList out;
        // A table name cannot be a bound parameter in SQL, so it is put into the statement text.
        for (const Row& r : db().rows(QStringLiteral("SELECT sKey FROM %1 ORDER BY sKey").arg(table)))
            out << r.value("sKey").toString();
        return out;
    }
    // Writes a row past CategoryTree, so a test can start from a key such as 0099 without 99 adds.
    void addRow(const QString& table, const QString& key, const QString& name, const QString& parent) {
        db().execute(QStringLiteral("INSERT INTO %1 (sKey, SortName, ParentKey) VALUES (:k, :n, :p)").arg(table),
                     {{"k", key}, {"n", name}, {"p", parent}});
    }
};

TEST_F(CategoryTreeTest, KeysOfFirstTopLevelFirstChildAndTenthChild) {
    CategoryTree tree(db(), CategoryKind::Goods);
    EXPECT_EQ(tree.add("00", "电器"), "0001");
    EXPECT_EQ(tree.add("0001", "电视"), "000101");
    // Fills 000102 to 000109, so the next add has to carry from 09 to 10.
    for (int i = 2; i <= 9; ++i) tree.add("0001", QStringLiteral("子类%1").arg(i));
    EXPECT_EQ(tree.add("0001", "第十个"), "000110");
    EXPECT_EQ(tree.add("00", "家具"), "0002");
    EXPECT_EQ(tree.nameOf("000110"), "第十个");
    const QList<CategoryRow> kids = tree.children("0001");
    ASSERT_EQ(kids.size(), 10);
    EXPECT_EQ(kids.first().parentKey, "0001");
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CategoryTreeTest, RefusalsLeaveNothingWrittenAndNoTransactionOpen) {
    CategoryTree tree(db(), CategoryKind::Goods);
    // 0001 to 0098 are free, but numbering looks only at the greatest child, so this single row
    // makes the top level full.
    addRow("GoodsSort", "0099", "最后一类", "00");
    EXPECT_TRUE(tree.add("00", "再加一类").isEmpty());
    EXPECT_EQ(msgs().lastText(), "该分类已用完,请重建分类!");
    EXPECT_EQ(keys(), QStringList{"0099"}) << "lower numbers stay unused once 99 is taken";

    // This key already has 14 characters; a child would need 16.
    addRow("GoodsSort", "00990101010101", "第六层", "009901010101");
    EXPECT_TRUE(tree.add("00990101010101", "第七层").isEmpty());
    EXPECT_EQ(msgs().lastText(), "分类不支持8层以上,请重新建类!");
    EXPECT_EQ(keys().size(), 2);
    EXPECT_EQ(db().transactionDepth(), 0);

    // A name the database refuses (the key taken meanwhile by another
    // workstation) fails as a whole.
    addRow("GoodsSort", "0001", "甲", "00");
    // With 0099 still there the add would be refused as full before any insert, and the trigger
    // would not be reached.
    db().execute("DELETE FROM GoodsSort WHERE sKey = '0099'");
    // Aborts only the insert of this one name, so addRow and other adds keep working.
    db().execute("CREATE TRIGGER t_refuse BEFORE INSERT ON GoodsSort WHEN NEW.SortName = '坏' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_TRUE(tree.add("00", "坏").isEmpty());
    EXPECT_EQ(msgs().lastText(), "保存失败！");
    // The failed insert must not leave the transaction of add open.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(CategoryTreeTest, DeletingTheLastKeyFreesItOthersDoNot) {
    CategoryTree tree(db(), CategoryKind::Goods);
    for (int i = 1; i <= 4; ++i) tree.add("00", QStringLiteral("类%1").arg(i));
    ASSERT_EQ(keys(), (QStringList{"0001", "0002", "0003", "0004"}));

    msgs().answer(Messages::Button::Ok);
    // 0004 is still the greatest key, so the gap at 0003 is not filled and the next add gives
    // 0005. Removing 0005 makes 0004 the greatest again, and 0005 is given out a second time.
    ASSERT_TRUE(tree.remove("0003"));
    EXPECT_EQ(tree.add("00", "新类"), "0005");
    // Each removal needs its own answer.
    msgs().answer(Messages::Button::Ok);
    ASSERT_TRUE(tree.remove("0005"));
    EXPECT_EQ(tree.add("00", "又一类"), "0005");
}

TEST_F(CategoryTreeTest, DeleteAsksRemovesTheSubtreeAndRefusesWhileInUse) {
    CategoryTree tree(db(), CategoryKind::Goods);
    tree.add("00", "电器");      // 0001
    tree.add("0001", "电视");    // 000101
    tree.add("000101", "液晶");  // 00010101
    tree.add("00", "家具");      // 0002

    msgs().answer(Messages::Button::Cancel);
    EXPECT_FALSE(tree.remove("0001"));
    ASSERT_FALSE(msgs().shown().isEmpty());
    const auto& q = msgs().shown().last();
    EXPECT_EQ(q.text, "请不要随意删除,否则会影响正常运行,是否确定删除此类及其所有子类？");
    EXPECT_EQ(q.caption, "提示！");
    EXPECT_EQ(q.defaultButton, Messages::Button::Cancel);
    EXPECT_EQ(keys().size(), 4);

    // The article belongs to the grandchild 00010101, so the test for use has to cover the whole
    // subtree of 0001.
    db().execute("INSERT INTO Goods (Id, Name, SortCode, SortName) VALUES ('G1', '电视机', '00010101', '液晶')");
    // Cleared so that the list compared below can hold the refusal alone, with no question beside
    // it.
    msgs().clear();
    EXPECT_FALSE(tree.remove("0001"));
    EXPECT_EQ(msgs().texts(), QStringList{"该类别还有商品数据,不能删除!"}) << "refused before asking";
    EXPECT_FALSE(tree.remove("0002")) << "Cancel is the question's default answer";
    EXPECT_EQ(keys().size(), 4);

    db().execute("DELETE FROM Goods");
    msgs().answer(Messages::Button::Ok);
    // Three rows go: 0001, 000101 and 00010101.
    EXPECT_TRUE(tree.remove("0001"));
    EXPECT_EQ(keys(), QStringList{"0002"}) << "the category and everything below it";

    msgs().clear();
    EXPECT_FALSE(tree.remove("00"));
    EXPECT_TRUE(msgs().texts().isEmpty()) << "the root is never deleted nor asked about";
    EXPECT_EQ(keys(), QStringList{"0002"});
}

TEST_F(CategoryTreeTest, SupplierTreeInUseLooksAtTheSupplierRegister) {
    CategoryTree tree(db(), CategoryKind::Supplier);
    EXPECT_EQ(tree.add("00", "原料"), "0001");
    // The supplier is filed under the new category by SortCode, which is enough to block the
    // removal.
    db().execute("INSERT INTO Supplier (Id, Name, SortCode) VALUES ('V1', '供应甲', '0001')");
    EXPECT_FALSE(tree.remove("0001"));
    EXPECT_EQ(msgs().lastText(), "该类别还有供应商数据,不能删除!");
}

TEST_F(CategoryTreeTest, RenameRewritesTheNameCopiesOfExactlyThatCategory) {
    CategoryTree tree(db(), CategoryKind::Client);
    tree.add("00", "批发");     // 0001
    tree.add("0001", "华东");   // 000101
    db().execute("INSERT INTO Client (Id, Name, SortCode, SortName) VALUES "
                 "('C1', '甲', '0001', '批发'), ('C2', '乙', '000101', '华东')");
    // The match is on the whole code, not on its beginning: 000101 starts with 0001, yet C2 must
    // keep 华东.
    ASSERT_TRUE(tree.rename("0001", "批发商"));
    EXPECT_EQ(tree.nameOf("0001"), "批发商");
    EXPECT_EQ(db().scalar("SELECT SortName FROM Client WHERE Id = 'C1'").toString(), "批发商");
    EXPECT_EQ(db().scalar("SELECT SortName FROM Client WHERE Id = 'C2'").toString(), "华东");

    // A name with a quote is stored as typed.
    ASSERT_TRUE(tree.rename("000101", "O'Brien's"));
    EXPECT_EQ(db().scalar("SELECT SortName FROM Client WHERE Id = 'C2'").toString(), "O'Brien's");
    EXPECT_EQ(db().transactionDepth(), 0);
}

}  // namespace
