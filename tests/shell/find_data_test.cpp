// The find dialog: searchable columns, collected conditions, the condition
// it returns, and the ways it closes.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "list_test_support.h"
#include "shell/find_data.h"
#include "shell/find_data_dialog.h"
#include "support/fixture.h"

using namespace qv;
using namespace qvtest;

namespace {

// Checks how chosen columns and typed values become a search condition, first with FindConditions
// alone and then through the TFrmFindData window. SetUp describes the columns of Goods, and from
// that description FindConditions decides what can be searched and how. Accepted conditions are
// collected in TempFindData; condition() turns them into a where text, its parameters and a
// caption. Most checks run that result against Goods and compare the ids found, so they do not
// depend on the wording of the statement. Metadata has to be in place before a FindConditions or a
// dialog is used.
class FindDataTest : public AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        addListMetadata(db(), QStringLiteral("FrmGoodsData"), QStringLiteral("商品资料"), QStringLiteral("Goods"),
                        {{"Id", "商品编码", "编码", 80, "Edit", true},
                         {"Name", "商品名称", "名称", 120, "Edit"},
                         {"Brand", "品牌", "品牌", 80, "ComboBox"},
                         {"SortCode", "类别", "类别", 80, "SpeedEdit"},
                         {"Unit", "单位", "单位", 40, ""},
                         {"NoSuchColumn", "不存在", "", 40, "Edit"},
                         {"Model", "型号", "型号", 40, "DateEdit"}});
    }
};

TEST_F(FindDataTest, OffersTheSearchableColumnsOfTheSchemaInIdOrder) {
    FindConditions f(db(), QStringLiteral("Goods"));
    QStringList codes;
    for (const FindColumn& c : f.columns()) codes << c.code;
    // No input kind, an unknown kind and a name that is no column are left out.
    EXPECT_EQ(codes, (QStringList{"Id", "Name", "Brand", "SortCode"}));
    // The kind follows the column and not only its input: Id and Name are both "Edit", yet "%"
    // finds the value anywhere in the code, while "=" wants the whole name. "r%" finds categories
    // that begin with the key.
    EXPECT_EQ(FindConditions::matchKindOf(*f.column("Id")), "%");
    EXPECT_EQ(FindConditions::matchKindOf(*f.column("Name")), "=");
    EXPECT_EQ(FindConditions::matchKindOf(*f.column("Brand")), "%");
    EXPECT_EQ(FindConditions::matchKindOf(*f.column("SortCode")), "r%");

    // A table code that is not a table offers nothing, so nothing of it can
    // reach a statement.
    db().execute("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsType) "
                 "VALUES ('Goods; DROP TABLE Goods', 'Id', '编码', 'Edit')");
    // The metadata row above does exist for this code, so the empty column list shows that a
    // matching row alone is not enough.
    FindConditions bad(db(), QStringLiteral("Goods; DROP TABLE Goods"));
    EXPECT_TRUE(bad.columns().isEmpty());
    EXPECT_FALSE(bad.add("Id", "x"));
    EXPECT_TRUE(bad.condition().isEmpty());
}

TEST_F(FindDataTest, ThreeConditionsFindExactlyTheMatchingRecords) {
    // Two of these records match. Each of the others fails exactly one of the three conditions, so
    // leaving out any condition would let a wrong record in.
    addGoods(db(), "A01", "abc", "0102");
    addGoods(db(), "XA01Y", "ABC", "010205");  // name without letter case, a sub-category
    addGoods(db(), "A011", "abc", "0103");     // other category
    addGoods(db(), "A02", "abc", "0102");      // code without "A01"
    addGoods(db(), "A015", "abcd", "0102");    // name only begins with the value
    addGoods(db(), "XA01", "abc", QVariant()); // no category
    addGoods(db(), "A019", "abc", "01");       // the parent category only

    FindConditions f(db(), QStringLiteral("Goods"));
    EXPECT_TRUE(f.add("Name", "abc"));
    EXPECT_TRUE(f.add("Id", "A01"));
    // The third argument is the key that is searched for; the second is only the text shown in the
    // caption.
    EXPECT_TRUE(f.add("SortCode", "饮料", "0102"));
    const Condition c = f.condition();

    EXPECT_EQ(c.whereText.count(" AND "), 2);
    // Values travel as parameters and must not appear in the statement text.
    EXPECT_FALSE(c.whereText.contains("abc"));
    EXPECT_FALSE(c.whereText.contains("0102"));
    // The caption follows the order of adding, so the name stands before the code although Id
    // comes first among the columns.
    EXPECT_EQ(c.caption, "商品名称:abc 商品编码:A01 类别:饮料");
    // XA01Y matches because its code contains A01, ABC equals abc without letter case, and 010205
    // begins with 0102.
    EXPECT_EQ(idsWhere(db(), "Goods", c.whereClause(), c.params), (QStringList{"A01", "XA01Y"}));
}

TEST_F(FindDataTest, TypedQuotesAndWildcardsMatchLiterally) {
    // The records are chosen so that a wildcard taken as one would find too much: "P_" as a
    // pattern would also match P%1 and PX1, and "0_" every category here.
    addGoods(db(), "P%1", "O'Neil", "0_1");
    addGoods(db(), "P_1", "100%", "0101");
    addGoods(db(), "PX1", "100x", "0111");
    addGoods(db(), "Q1", "O'Neil's", "01");

    struct Case {
        const char* column;
        const char* value;
        const char* key;
        QStringList expected;
    } const cases[] = {
        {"Name", "O'Neil", "", {"P%1"}},
        {"Name", "100%", "", {"P_1"}},
        {"Id", "%", "", {"P%1"}},
        {"Id", "_", "", {"P_1"}},
        {"Id", "'", "", {}},
        {"Id", "P%", "", {"P%1"}},
        {"Id", "P_", "", {"P_1"}},
        {"SortCode", "类别", "0_", {"P%1"}},
    };
    for (const Case& k : cases) {
        // A fresh object for each case, since a column takes only one condition and several cases
        // use the same one.
        FindConditions f(db(), QStringLiteral("Goods"));
        ASSERT_TRUE(f.add(k.column, k.value, k.key)) << k.column << " " << k.value;
        const Condition c = f.condition();
        EXPECT_EQ(idsWhere(db(), "Goods", c.whereClause(), c.params), k.expected) << k.column << " " << k.value;
    }
    // All four records are still there after the searches with quotes.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM Goods").toInt(), 4);
}

TEST_F(FindDataTest, CollectsOneConditionPerColumnAndIgnoresEmptyValues) {
    FindConditions f(db(), QStringLiteral("Goods"));
    // The empty value is refused without using up the column, so the next add succeeds.
    EXPECT_FALSE(f.add("Name", ""));
    EXPECT_TRUE(f.add("Name", "first"));
    // A second value for the column is refused, even with its name in lower case, and the first
    // one stays.
    EXPECT_FALSE(f.add("name", "second"));
    EXPECT_FALSE(f.add("Unit", "个"));  // not searchable
    const QList<FindRow> rows = f.rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value, "first");
    EXPECT_EQ(rows[0].matchKind, "=");
    // The refused calls left no row behind in the table.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM TempFindData").toInt(), 1);

    // One condition gives no AND; none gives an empty condition.
    Condition one = f.condition();
    EXPECT_FALSE(one.isEmpty());
    EXPECT_FALSE(one.whereText.contains("AND"));
    f.reset();
    EXPECT_TRUE(f.condition().isEmpty());

    // A new dialog starts without the conditions of the last one.
    f.add("Name", "x");
    FindConditions again(db(), QStringLiteral("Goods"));
    EXPECT_TRUE(again.rows().isEmpty());
}

TEST_F(FindDataTest, ComboBoxOffersTheTableNames) {
    addGoods(db(), "B", "乙", "01");
    addGoods(db(), "A", "甲", "01");
    FindConditions f(db(), QStringLiteral("Goods"));
    // B was inserted before A, so the expected order is not the order of insertion.
    EXPECT_EQ(f.comboNames(), (QStringList{"甲", "乙"}));
}

// --- the dialog ---------------------------------------------------------------

class FindDialogTest : public FindDataTest {
protected:
    // Only A01 has both the name abc and the category 0102; A02 differs in the category and B01 in
    // the name.
    void SetUp() override {
        FindDataTest::SetUp();
        addGoods(db(), "A01", "abc", "0102");
        addGoods(db(), "A02", "abc", "0201");
        addGoods(db(), "B01", "xyz", "0102");
    }
    // Gives the index that selectColumn() expects, or -1 if the column is not offered.
    int rowOf(TFrmFindData& dlg, const QString& code) {
        for (int i = 0; i < dlg.columns().size(); ++i)
            if (dlg.columns()[i].code == code) return i;
        return -1;
    }
};

TEST_F(FindDialogTest, CollectsConditionsFromTheInputsAndConfirms) {
    // Answers at once with a fixed category, so no picker window has to be operated.
    registerCategoryPicker("Goods", [](QWidget*, CategoryPickMode) { return PickedCategory{"0102", "饮料"}; });
    TFrmFindData dlg;
    // The table code is set before show(), which fills the column grid from it.
    dlg.TableCode = "Goods";
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "查询条件设定");
    ASSERT_EQ(dlg.DBGrid1->rowCount(), 4);
    EXPECT_EQ(dlg.DBGrid1->item(0, 0)->text(), "商品编码");
    // The first column is already selected on opening, with its plain input field.
    EXPECT_EQ(dlg.Label1->text(), "商品编码");
    EXPECT_TRUE(dlg.Edit1->isVisible());
    EXPECT_FALSE(dlg.ComboBox1->isVisible());

    // Name: typed, Enter adds it.
    dlg.selectColumn(rowOf(dlg, "Name"));
    QTest::keyClicks(dlg.Edit1, "abc");
    QTest::keyClick(dlg.Edit1, Qt::Key_Return);
    // The category column shows the picker button; the picked key is kept.
    dlg.selectColumn(rowOf(dlg, "SortCode"));
    EXPECT_TRUE(dlg.SpeedButton1->isVisible());
    // The text typed for the name must not carry over to the next column.
    EXPECT_TRUE(dlg.Edit1->text().isEmpty());
    dlg.SpeedButton1->click();
    EXPECT_EQ(dlg.Edit1->text(), "饮料");
    dlg.BtAdd->click();
    // The drop-down column offers the names, free text allowed.
    dlg.selectColumn(rowOf(dlg, "Brand"));
    EXPECT_TRUE(dlg.ComboBox1->isVisible());
    EXPECT_FALSE(dlg.Edit1->isVisible());
    EXPECT_EQ(dlg.ComboBox1->count(), 3);
    // Adding the same column twice keeps the first.
    dlg.selectColumn(rowOf(dlg, "Name"));
    QTest::keyClicks(dlg.Edit1, "xyz");
    dlg.BtAdd->click();

    // Two rows: the second value for the name was dropped, and the brand was selected but never
    // added.
    ASSERT_EQ(dlg.DBGrid2->rowCount(), 2);
    EXPECT_EQ(dlg.DBGrid2->item(0, 0)->text(), "商品名称");
    EXPECT_EQ(dlg.DBGrid2->item(0, 1)->text(), "abc");
    // The grid shows the picked name, while the search below uses its key 0102.
    EXPECT_EQ(dlg.DBGrid2->item(1, 1)->text(), "饮料");

    dlg.BtOk->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.Cancelled);
    EXPECT_EQ(idsWhere(db(), "Goods", dlg.FindCondition.whereClause(), dlg.FindCondition.params),
              QStringList{"A01"});
    // The registration outlives the dialog, so an empty picker replaces it before later tests run.
    registerCategoryPicker("Goods", {});
}

TEST_F(FindDialogTest, ResetEmptiesTheConditionsAndConfirmWithoutAnyGivesAllRows) {
    TFrmFindData dlg;
    dlg.TableCode = "Goods";
    dlg.show();
    // Goes to the code column, which is selected on opening.
    QTest::keyClicks(dlg.Edit1, "A0");
    dlg.BtAdd->click();
    EXPECT_EQ(dlg.DBGrid2->rowCount(), 1);
    dlg.BtReset->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.DBGrid2->rowCount(), 0);
    dlg.BtOk->click();
    EXPECT_FALSE(dlg.Cancelled);
    EXPECT_TRUE(dlg.FindCondition.isEmpty());
}

// Cancel sets Cancelled. Escape leaves it false and returns an empty condition, the same result as
// confirming with nothing collected.
TEST_F(FindDialogTest, CancelAndEscapeGiveDifferentResults) {
    {
        TFrmFindData dlg;
        dlg.TableCode = "Goods";
        dlg.show();
        QTest::keyClicks(dlg.Edit1, "A0");
        dlg.BtAdd->click();
        dlg.BtCancel->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(dlg.Cancelled);
    }
    // Grids, input fields and buttons each handle keys themselves, so Escape is tried on one of
    // each kind and on both grids.
    for (const char* where : {"Edit1", "DBGrid1", "DBGrid2", "BtOk"}) {
        TFrmFindData dlg;
        dlg.TableCode = "Goods";
        dlg.show();
        QTest::keyClicks(dlg.Edit1, "A0");
        dlg.BtAdd->click();
        QTest::keyClick(dlg.findChild<QWidget*>(where), Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible()) << where;
        EXPECT_FALSE(dlg.Cancelled) << where;
        // The condition on A0 had been added and must be gone after Escape.
        EXPECT_TRUE(dlg.FindCondition.isEmpty()) << where;
    }
}

TEST_F(FindDialogTest, PickerButtonOfATableWithoutCategoriesDoesNothing) {
    // The only column is of the picker kind, so its button is visible on opening without choosing
    // a column.
    addListMetadata(db(), "FrmStorageData", "仓库资料", "Storage", {{"Remarks", "备注", "", 80, "SpeedEdit"}});
    TFrmFindData dlg;
    dlg.TableCode = "Storage";
    dlg.show();
    ASSERT_TRUE(dlg.SpeedButton1->isVisible());
    dlg.SpeedButton1->click();
    EXPECT_TRUE(dlg.Edit1->text().isEmpty());
    EXPECT_TRUE(msgs().shown().isEmpty());
}

}  // namespace
