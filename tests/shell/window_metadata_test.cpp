// Window captions and grid layouts from the account set, saving a layout,
// and the rows the layout editor edits.
#include <gtest/gtest.h>

#include "shell/grid_layout.h"
#include "shell/layout_editor.h"
#include "foundation/session.h"
#include "shell/window_metadata.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// Gives the tests an account set holding one module, FrmBillIn, and one small layout, T. A test
// changes the layout through GridLayoutStore or LayoutEditorData, then checks the raw rows with
// stored() or what a grid would show with fields(). Layout T's columns differ in their flags, so a
// changed flag in SetUp alters the expected lists of several tests.
class WindowMetadataTest : public qvtest::AcctSetFixture {
protected:
    // The base set-up runs first, because the inserts below need the account set it provides.
    void SetUp() override {
        AcctSetFixture::SetUp();
        // OR REPLACE lets the insert go through when a row with the same unique key is already
        // there, so the caption is the one the tests expect.
        db().execute(QStringLiteral("INSERT OR REPLACE INTO SystemModule (ModuleCode, ModuleName) VALUES ('FrmBillIn', '进货入库单')"));
        // The three IsMaster values cover three cases: 1 is the master layout, 0 the line layout,
        // and NULL is neither for the editor, which then finds no layout for FrmNoLine.
        db().execute(QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode, IsMaster) VALUES "
                                    "('FrmBillIn', 'GoodsIn', 1), ('FrmBillIn', 'DetailGsM', 0), "
                                    "('FrmNoLine', 'Odd', NULL)"));
        // Layout T: A, B visible, C hidden, D visible, E not offered.
        add(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("甲"), 60, 1, true, true, true);
        add(QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("乙"), 70, 2, false, true, true);
        // Hidden but offered: gridColumns() leaves C out, while the layout editor still lists it
        // so that it can be switched on.
        add(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("丙"), 80, 3, false, false, true);
        add(QStringLiteral("T"), QStringLiteral("D"), QStringLiteral("丁"), 90, 4, false, true, true);
        // The reverse of C: E appears in a plain gridColumns() call, but drops out when the editor
        // flag is asked for and in the editor itself.
        add(QStringLiteral("T"), QStringLiteral("E"), QStringLiteral("戊"), 95, 5, false, true, false);
    }

    void add(const QString& table, const QString& code, const QString& title, int width, int order, bool key,
             bool visible, bool offered) {
        db().execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, ColumnsLength, "
                                    "TableOrder, IsKey, IsVisible, isshow) VALUES (:t, :c, :n, :w, :o, :k, :v, :s)"),
                     {{QStringLiteral("t"), table},
                      {QStringLiteral("c"), code},
                      {QStringLiteral("n"), title},
                      {QStringLiteral("w"), width},
                      {QStringLiteral("o"), order},
                      {QStringLiteral("k"), key ? 1 : 0},
                      {QStringLiteral("v"), visible ? 1 : 0},
                      {QStringLiteral("s"), offered ? 1 : 0}});
    }

    // "code:order:width" of every row of a layout, by code.
    QStringList stored(const QString& table) {
        QStringList out;
        // Sorting by code keeps the list's sequence the same after a save. A column's place in the
        // grid is therefore seen in the middle number: "D:1:91" comes fourth in the list though D
        // is the grid's first column.
        for (const Row& r : db().rows(QStringLiteral("SELECT ColumnsCode, TableOrder, ColumnsLength FROM TableStructure "
                                                     "WHERE TableCode = :t ORDER BY ColumnsCode"),
                                      {{QStringLiteral("t"), table}}))
            out << QStringLiteral("%1:%2:%3")
                       .arg(r.value(QStringLiteral("ColumnsCode")).toString())
                       .arg(r.value(QStringLiteral("TableOrder")).toInt())
                       .arg(r.value(QStringLiteral("ColumnsLength")).toInt());
        return out;
    }

    // Gives "field/title/width" in the order received, such as "A/甲/60", so comparing the lists
    // also checks the column order.
    static QStringList fields(const QList<GridColumn>& cols) {
        QStringList out;
        for (const GridColumn& g : cols) out << g.field + QLatin1Char('/') + g.title + QLatin1Char('/') +
                                                 QString::number(g.width);
        return out;
    }
};

}  // namespace

TEST_F(WindowMetadataTest, CaptionLayoutsAndKey) {
    WindowMetadata meta(db());
    // The code is found in another letter case; an unknown one gives an empty caption instead of
    // an error.
    EXPECT_EQ(meta.caption(QStringLiteral("frmbillin")), QStringLiteral("进货入库单"));
    EXPECT_TRUE(meta.caption(QStringLiteral("FrmMissing")).isEmpty());
    EXPECT_EQ(meta.layoutCode(QStringLiteral("FrmBillIn")), QStringLiteral("GoodsIn"));
    EXPECT_EQ(meta.masterLayoutCode(QStringLiteral("FrmBillIn")), QStringLiteral("GoodsIn"));
    EXPECT_EQ(meta.lineLayoutCode(QStringLiteral("FrmBillIn")), QStringLiteral("DetailGsM"));
    // The editor takes the line layout (IsMaster 0), not the master one that layoutCode() returns.
    EXPECT_EQ(meta.editorLayoutCode(QStringLiteral("FrmBillIn")), QStringLiteral("DetailGsM"));
    // A layout row without an IsMaster value is not the editor's.
    EXPECT_TRUE(meta.editorLayoutCode(QStringLiteral("FrmNoLine")).isEmpty());
    EXPECT_TRUE(meta.layoutCode(QStringLiteral("FrmMissing")).isEmpty());
    EXPECT_EQ(meta.keyColumn(QStringLiteral("T")), QStringLiteral("A"));
    EXPECT_TRUE(meta.keyColumn(QStringLiteral("Nothing")).isEmpty());
    EXPECT_TRUE(meta.gridColumns(QStringLiteral("Nothing")).isEmpty());
}

TEST_F(WindowMetadataTest, GridColumnsAreTheVisibleRowsInOrder) {
    WindowMetadata meta(db());
    EXPECT_EQ(fields(meta.gridColumns(QStringLiteral("T"))),
              (QStringList{"A/甲/60", "B/乙/70", "D/丁/90", "E/戊/95"}));
    // The document windows' rule also asks for the editor flag.
    EXPECT_EQ(fields(meta.gridColumns(QStringLiteral("T"), true)), (QStringList{"A/甲/60", "B/乙/70", "D/丁/90"}));
    // C is dropped before the conversion, so index 2 is D, not C.
    const auto model = WindowMetadata::modelColumns(meta.gridColumns(QStringLiteral("T")));
    ASSERT_EQ(model.size(), 4);
    EXPECT_EQ(model[2].field, QStringLiteral("D"));
    EXPECT_EQ(model[2].title, QStringLiteral("丁"));
    EXPECT_EQ(model[2].width, 90);
}

// Price1 stands first and its code begins with "Price", so a search by prefix alone would give
// Price the title and width of Price1. An exact match has to win over a prefix match.
TEST_F(WindowMetadataTest, ColumnWhoseCodeIsAPrefixOfAnEarlierOneKeepsItsOwnRow) {
    add(QStringLiteral("P"), QStringLiteral("Price1"), QStringLiteral("单价一"), 50, 1, false, true, true);
    add(QStringLiteral("P"), QStringLiteral("Price"), QStringLiteral("单价"), 75, 2, false, true, true);
    WindowMetadata meta(db());
    EXPECT_EQ(fields(meta.gridColumns(QStringLiteral("P"))), (QStringList{"Price1/单价一/50", "Price/单价/75"}));

    // Saving writes each column's own row.
    GridLayoutStore::write(db(), QStringLiteral("P"), {{QStringLiteral("Price"), 40}, {QStringLiteral("Price1"), 45}});
    EXPECT_EQ(stored(QStringLiteral("P")), (QStringList{"Price:1:40", "Price1:2:45"}));

    // A field that is no row's code still finds the first row it begins.
    const auto rows = meta.columns(QStringLiteral("P"));
    // "Pri" begins both codes; Price1 has the lower TableOrder, so its index 0 is returned. With
    // no match the result is -1, which callers must test before indexing.
    EXPECT_EQ(WindowMetadata::locateColumn(rows, QStringLiteral("Pri")), 0);
    EXPECT_EQ(WindowMetadata::locateColumn(rows, QStringLiteral("Qty")), -1);
}

TEST_F(WindowMetadataTest, SavingKeepsThePresentOrderAndLeavesHiddenColumns) {
    // The user dragged D to the front and widened A; C is hidden.
    ASSERT_TRUE(GridLayoutStore::save(db(), QStringLiteral("FrmBillIn"), QStringLiteral("T"),
                                      {{QStringLiteral("D"), 91}, {QStringLiteral("A"), 120}, {QStringLiteral("B"), 70},
                                       {QStringLiteral("E"), 95}}));
    // The four saved columns are numbered 1 to 4 as listed: D, A, B, E. C was not in the list and
    // keeps 3:80, so it now shares order 3 with B; grids leave C out, so their order is not
    // affected.
    EXPECT_EQ(stored(QStringLiteral("T")), (QStringList{"A:2:120", "B:3:70", "C:3:80", "D:1:91", "E:4:95"}));
    // The next opening shows the saved order.
    EXPECT_EQ(fields(WindowMetadata(db()).gridColumns(QStringLiteral("T"))),
              (QStringList{"D/丁/91", "A/甲/120", "B/乙/70", "E/戊/95"}));
}

TEST_F(WindowMetadataTest, SavingNeedsTheLayoutRight) {
    loginAs(QStringLiteral("op1"));
    refuseRight(QStringLiteral("FrmBillIn"), QStringLiteral("RFace"));
    EXPECT_FALSE(GridLayoutStore::save(db(), QStringLiteral("FrmBillIn"), QStringLiteral("T"),
                                       {{QStringLiteral("D"), 10}}));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有表格列权限!"));
    // The refusal comes before any write: D keeps order 4 and width 90 instead of taking 1 and 10.
    EXPECT_EQ(stored(QStringLiteral("T")), (QStringList{"A:1:60", "B:2:70", "C:3:80", "D:4:90", "E:5:95"}));
}

TEST_F(WindowMetadataTest, LayoutEditorEditsInMemoryUntilApplied) {
    LayoutEditorData editor;
    // The module code leads to its line layout, the row with IsMaster 0.
    editor.open(db(), LayoutEditorData::layoutOfModule(db(), QStringLiteral("FrmBillIn")));
    EXPECT_EQ(editor.tableCode(), QStringLiteral("DetailGsM"));

    editor.open(db(), QStringLiteral("T"));
    // This reference is used again after close() and the second open(), so the editor must keep
    // the same data set object throughout.
    SqlDataSet& rows = editor.dataSet();
    EXPECT_EQ(rows.recordCount(), 4);  // E is not offered
    ASSERT_EQ(rows.value(QStringLiteral("ColumnsName")).toString(), QStringLiteral("甲"));
    // The cursor stands on A after opening. Values are set between edit() and post(), and next()
    // then moves on to B.
    rows.edit();
    rows.setValue(QStringLiteral("IsVisible"), false);
    rows.setValue(QStringLiteral("ColumnsName"), QStringLiteral("编码"));
    rows.post();
    rows.next();
    rows.edit();
    rows.setValue(QStringLiteral("TableOrder"), 9);
    rows.post();

    // Cancelled: nothing reaches the layout.
    editor.close();
    EXPECT_EQ(fields(WindowMetadata(db()).gridColumns(QStringLiteral("T"), true)),
              (QStringList{"A/甲/60", "B/乙/70", "D/丁/90"}));

    // Opening again reads the stored rows and puts the cursor back on A, so the edits are repeated
    // from the start, this time to be applied.
    editor.open(db(), QStringLiteral("T"));
    rows.edit();
    rows.setValue(QStringLiteral("IsVisible"), false);
    rows.post();
    rows.next();
    rows.edit();
    rows.setValue(QStringLiteral("TableOrder"), 9);
    rows.post();
    editor.apply();
    // A is hidden now, and B with order 9 falls behind D (4) and E (5). E was never in the editor,
    // and applying leaves its row as it was.
    EXPECT_EQ(fields(WindowMetadata(db()).gridColumns(QStringLiteral("T"))), (QStringList{"D/丁/90", "E/戊/95", "B/乙/70"}));
}

TEST_F(WindowMetadataTest, SessionWithoutCostRightKeepsCostColumnsOutOfTheEditor) {
    // This layout stands alone, without the one the account set ships.
    db().execute(QStringLiteral("DELETE FROM TableStructure WHERE TableCode = 'DetailGsM'"));
    add(QStringLiteral("DetailGsM"), QStringLiteral("GoodsId"), QStringLiteral("编码"), 60, 1, true, true, true);
    add(QStringLiteral("DetailGsM"), QStringLiteral("Price"), QStringLiteral("单价"), 60, 2, false, true, true);
    // The flag must be set before the layout is read, since it decides which rows the editor and
    // the grid get. Price is marked visible and offered, yet both leave it out.
    session().CostColumnsHidden = true;
    LayoutEditorData editor;
    editor.open(db(), QStringLiteral("DetailGsM"));
    EXPECT_EQ(editor.dataSet().recordCount(), 1);
    EXPECT_EQ(fields(WindowMetadata(db()).gridColumns(QStringLiteral("DetailGsM"))), QStringList{"GoodsId/编码/60"});

    // Saving that grid leaves the hidden cost column's row alone.
    GridLayoutStore::write(db(), QStringLiteral("DetailGsM"), {{QStringLiteral("GoodsId"), 66}});
    // Price keeps 2:60, so the column returns with its old place and width for a session that may
    // see costs.
    EXPECT_EQ(stored(QStringLiteral("DetailGsM")), (QStringList{"GoodsId:1:66", "Price:2:60"}));
}

TEST(WindowMetadata, FooterSumsTakeTheExactFieldName) {
    // Letter case counts: "Sums" and "sums" are both summed, but "SUMS" and "quantity" are not.
    for (const char* f : {"Quantity", "BeQuantity", "sums", "Sums", "TaxSums", "BackSum", "BackQty"})
        EXPECT_TRUE(WindowMetadata::sumsInFooter(QString::fromLatin1(f))) << f;
    for (const char* f : {"quantity", "SUMS", "CostSum", "Qty", ""})
        EXPECT_FALSE(WindowMetadata::sumsInFooter(QString::fromLatin1(f))) << f;
}

TEST(LayoutRules, CostColumnsAreThoseOfTheListedLayouts) {
    struct Case {
        const char* table;
        const char* column;
        bool cost;
    };
    // The layout and the column are judged together, ignoring letter case. Price is a cost in
    // DetailGsM but not in QryStock, where CostPrice is; the pair DetailGsM and CostPrice is not
    // one either.
    const Case cases[] = {
        {"DetailGsM", "Price", true},       {"detailgsm", "sums", true},       {"QryBorrInOutZ", "OutSum", true},
        {"QryStock", "CostPrice", true},    {"QryStockZong", "Sums", true},    {"QryStock", "Price", false},
        {"DetailGsM", "CostPrice", false},  {"Goods", "Price", false},         {"QueryMoveGoods", "InPrice", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayoutRules::isCostColumn(QString::fromUtf8(c.table), QString::fromUtf8(c.column)), c.cost)
            << c.table << "." << c.column;
    // The list sizes are pinned, so adding or dropping a layout in either list means changing the
    // number here too.
    EXPECT_EQ(LayoutRules::costDocumentTables().size(), 19);
    EXPECT_EQ(LayoutRules::costStockTables().size(), 4);
}
