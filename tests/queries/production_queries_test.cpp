// The production receipt, material issue and return and assembly queries:
// their conditions on fixture rows, their windows through the menu, the
// query button and the radio buttons, and where their rows lead.
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "documents/assembly_bill_window.h"
#include "documents/assembly_parts_grid_ui.h"
#include "documents/bill_base_window.h"
#include "documents/bill_window_logic.h"
#include "golden_csv.h"
#include "masterdata/category_tree_dialog.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/goods_selector_ui.h"
#include "queries/conditions/radio_group_widget.h"
#include "queries/conditions/stock_doc_cond_dialog.h"
#include "queries/conditions/stock_doc_condition.h"
#include "queries/movements/assembly_query_window.h"
#include "queries/movements/production_query_window.h"
#include "query_fixture.h"
#include "stock_doc_rows.h"
#include "shell/footer_sums_grid_widget.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

class ProductionQueriesTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        // The base fixture comes first: the inserts below need its database, and their goods,
        // warehouse and clerk codes are not created here.
        QueryFixture::SetUp();
        Database& d = db();
        // Material issues: one of the production department, one without a
        // department, one of 销售一部, one after the default range.
        d.execute("INSERT INTO GoodsMatOut (BillNo, Dates, Department, Clerk, OriginalNo) VALUES "
                  "('LC24030400001', '2024-03-04', '生产部', 'E01', 'WO-7'), "
                  "('LC24030600001', '2024-03-06', NULL, 'E02', ''), "
                  "('LC24030900001', '2024-03-09', '销售一部', 'E02', ''), "
                  "('LC24031600001', '2024-03-16', '生产部', 'E01', '')");
        // The issue of 16 March stays out of the default range, so it shows up only where a test
        // moves the end date. Sums are quantity times price, as in 10 x 4 = 40.
        d.execute("INSERT INTO DetailMatOut (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                  "('LC24030400001', 1, 'G003', 'W02', 10, 4, 40), ('LC24030400001', 2, 'G005', 'W02', 2, 6, 12), "
                  "('LC24030600001', 1, 'G001', 'W01', 1, 1000, 1000), "
                  "('LC24030900001', 1, 'G002', 'W01', 2, 2000, 4000), "
                  "('LC24031600001', 1, 'G003', 'W02', 5, 4, 20)");
        // A return of 3 of the 10 issued.
        d.execute("INSERT INTO GoodsMatIn (BillNo, Dates, Department, Clerk) VALUES "
                  "('LR24031100001', '2024-03-11', '生产部', 'E01')");
        d.execute("INSERT INTO DetailMatIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                  "('LR24031100001', 1, 'G003', 'W02', 3, 4, 12)");
        // A production receipt of February, outside the receipt window's
        // month list (the fixture has CR24030800001 of 生产部 in March).
        production("CR24022000001", "2024-02-20", QStringLiteral("销售二部"), {{"G005", "W02", 6, 5}});
        // Assemblies: products in DetailComb2, components out in DetailComb1.
        d.execute("INSERT INTO GoodsComb (BillNo, Dates, Department, Clerk, OriginalNo) VALUES "
                  "('ZC24030700001', '2024-03-07', '生产部', 'E01', 'ZZ-1'), "
                  "('ZC24031300001', '2024-03-13', '销售二部', 'E02', '')");
        // One product line for each assembly, so the product view gives one row per document.
        d.execute("INSERT INTO DetailComb2 (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                  "('ZC24030700001', 1, 'G002', 'W01', 1, 3000, 3000), "
                  "('ZC24031300001', 1, 'G003', 'W02', 5, 4, 20)");
        // The two components of ZC24030700001 lie in different warehouses, so a warehouse
        // condition can keep one line of the document and drop the other.
        d.execute("INSERT INTO DetailComb1 (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, Sums) VALUES "
                  "('ZC24030700001', 1, 'G001', 'W01', 1, 1500, 1500), ('ZC24030700001', 2, 'G005', 'W02', 2, 6, 12), "
                  "('ZC24031300001', 1, 'G005', 'W02', 1, 6, 6)");
    }

    // Returned by value, so each case fills a fresh input and no field carries over to the next.
    StockDocInput march() const { return qvtest::marchInput(); }
    QStringList rows(const char* view, const Condition& c) { return qvtest::docLines(db(), view, c); }
};

// --- conditions --------------------------------------------------------------------

TEST_F(ProductionQueriesTest, ProductionDialogFieldsSelectTheirRows) {
    const auto prod = [](StockDocInput& in) { return prodInCondition(in); };
    // Each case names the view to read, the fields it fills on top of the March dates, and the
    // lines that must remain.
    struct Case {
        const char* name;
        const char* view;
        std::function<void(StockDocInput&)> fill;
        QStringList expected;
    };
    // The first case is the baseline: the four issue lines from 1 to 15 March. The later cases on
    // the issue view are measured against it.
    const QList<Case> cases{
        {"dates only", "QueryMatOut", [](auto&) {}, {"LC04/1", "LC04/2", "LC06/1", "LC09/1"}},
        // "按编码": code contained or bar code whole; a picked goods by its code.
        {"code typed", "QueryMatOut", [](auto& in) { in.goods = {"003", ""}; }, {"LC04/1"}},
        {"bar code typed", "QueryMatOut", [](auto& in) { in.goods = {"6901005", ""}; }, {"LC04/2"}},
        {"goods picked", "QueryMatOut", [](auto& in) { in.goods = {"G002", "G002"}; }, {"LC09/1"}},
        // "按名称": the name contains the text; a held code plays no part.
        {"name contained", "QueryMatOut",
         [](auto& in) {
             // The held G003 would give LC04/1. Expecting LC06/1, the line of G001, shows that the
             // text was used instead.
             in.goods = {QStringLiteral("手机"), "G003"};
             in.goodsBy = GoodsChoice::Name;
         },
         {"LC06/1"}},
        // "按类别" with nothing held: every goods that has a category.
        {"category without pick", "QueryMatOut",
         [](auto& in) {
             // Without a held code the typed text does not narrow anything, so the result equals
             // the baseline.
             in.goods = {QStringLiteral("食"), ""};
             in.goodsBy = GoodsChoice::Category;
         },
         {"LC04/1", "LC04/2", "LC06/1", "LC09/1"}},
        {"category picked", "QueryMatOut",
         [](auto& in) {
             // With a code held, the category decides: 02 covers G003 and G005, the two lines of
             // LC04.
             in.goods = {QStringLiteral("食品"), "02"};
             in.goodsBy = GoodsChoice::Category;
         },
         {"LC04/1", "LC04/2"}},
        // Warehouse: a picked one typed over matches the code and the text.
        {"warehouse picked then typed over", "QueryMatOut",
         [](auto& in) { in.storage = {QStringLiteral("二号仓"), "W01"}; },
         {"LC04/1", "LC04/2", "LC06/1", "LC09/1"}},
        {"warehouse code typed", "QueryMatOut", [](auto& in) { in.storage = {"w02", ""}; }, {"LC04/1", "LC04/2"}},
        // Department exact.
        {"department exact", "QueryMatOut", [](auto& in) { in.department = QStringLiteral("生产部"); },
         {"LC04/1", "LC04/2"}},
        {"department partly", "QueryMatOut", [](auto& in) { in.department = QStringLiteral("生产"); }, {}},
        // Clerk: typed code, typed name, or the code held under other text.
        {"clerk code typed", "QueryMatOut", [](auto& in) { in.clerk = {"E01", ""}; }, {"LC04/1", "LC04/2"}},
        {"clerk name typed", "QueryMatOut", [](auto& in) { in.clerk = {QStringLiteral("李四"), ""}; },
         {"LC06/1", "LC09/1"}},
        {"clerk held, other name typed", "QueryMatOut", [](auto& in) { in.clerk = {QStringLiteral("李四"), "E01"}; },
         {"LC04/1", "LC04/2", "LC06/1", "LC09/1"}},
        {"original number contained", "QueryMatOut", [](auto& in) { in.billNo = "WO-"; }, {"LC04/1", "LC04/2"}},
        {"bill number contained", "QueryMatOut", [](auto& in) { in.billNo = "0309"; }, {"LC09/1"}},
        {"model standard brand", "QueryMatOut",
         [](auto& in) {
             // The three fields are filled in one input, so this checks them combined; the G005
             // line is the one that is left.
             in.model = "C-";
             in.standard = "350";
             in.brand = QStringLiteral("欧");
         },
         {"LC04/2"}},
        {"percent matches itself", "QueryMatOut", [](auto& in) { in.brand = "%"; }, {}},
        // The same condition on the other views.
        {"returns", "QueryMatIn", [](auto& in) { in.department = QStringLiteral("生产部"); }, {"LR11/1"}},
        {"issues and returns", "QueryMatOutIn", [](auto& in) { in.clerk = {"E01", ""}; },
         {"LC04/1", "LC04/2", "LR11/1"}},
        {"production receipts", "QueryProdIn", [](auto& in) { in.goods = {QStringLiteral("饼干"), "G003"}; },
         {"CR08/1"}},
    };
    for (const Case& c : cases) {
        // The cases share the assertion below, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        StockDocInput in = march();
        c.fill(in);
        EXPECT_EQ(rows(c.view, prod(in)), c.expected);
    }
}

// The assembly condition follows rules of its own: several inputs that find rows in the production
// condition find none here, such as a typed goods or warehouse code.
TEST_F(ProductionQueriesTest, AssemblyDialogFieldsSelectTheirRows) {
    struct Case {
        const char* name;
        std::function<void(StockDocInput&)> fill;
        QStringList expected;
    };
    // The cases read the product view, where ZC07/1 is G002 in W01 and ZC13/1 is G003 in W02.
    // Typing G002 therefore finds nothing although such a row exists; a goods has to be picked or
    // its whole name typed.
    const QList<Case> cases{
        {"dates only", [](auto&) {}, {"ZC07/1", "ZC13/1"}},
        // Under "按商品编码" a typed name matches only that whole name.
        {"part of a name typed", [](auto& in) { in.goods = {QStringLiteral("平板"), ""}; }, {}},
        {"whole name typed", [](auto& in) { in.goods = {QStringLiteral("平板B"), ""}; }, {"ZC07/1"}},
        {"code typed", [](auto& in) { in.goods = {"G002", ""}; }, {}},
        {"goods picked", [](auto& in) { in.goods = {QStringLiteral("饼干"), "G003"}; }, {"ZC13/1"}},
        {"category",
         [](auto& in) {
             // Category 01 keeps G002 and drops G003, which belongs to 02.
             in.goods = {QStringLiteral("电子产品"), "01"};
             in.goodsBy = GoodsChoice::Category;
         },
         {"ZC07/1"}},
        // Warehouses by the held code or the name, not by a typed code.
        {"warehouse code typed", [](auto& in) { in.storage = {"W01", ""}; }, {}},
        {"warehouse name typed", [](auto& in) { in.storage = {QStringLiteral("一号仓"), ""}; }, {"ZC07/1"}},
        {"clerk code typed", [](auto& in) { in.clerk = {"E02", ""}; }, {"ZC13/1"}},
        {"clerk name typed", [](auto& in) { in.clerk = {QStringLiteral("张三"), ""}; }, {"ZC07/1"}},
        {"department exact", [](auto& in) { in.department = QStringLiteral("销售二部"); }, {"ZC13/1"}},
        {"original number", [](auto& in) { in.billNo = "ZZ"; }, {"ZC07/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StockDocInput in = march();
        c.fill(in);
        EXPECT_EQ(rows("QueryCombIn", combCondition(in)), c.expected);
    }
    // The components of the same documents come from the other view.
    StockDocInput in = march();
    // In W02 lie the second component of ZC07 and the single one of ZC13; the first component of
    // ZC07 is in W01 and drops out.
    in.storage = {QStringLiteral("二号仓"), "W02"};
    EXPECT_EQ(rows("QueryCombOut", combCondition(in)), (QStringList{"ZC07/2", "ZC13/1"}));
}

TEST_F(ProductionQueriesTest, CaptionsToTheLetter) {
    // With only the dates set both captions stay empty: the date range is not part of them.
    StockDocInput in = march();
    EXPECT_TRUE(prodInCondition(in).caption.isEmpty());
    EXPECT_TRUE(combCondition(in).caption.isEmpty());
    in.billNo = "LC";
    in.goods = {QStringLiteral("饼干"), "G003"};
    in.storage = {QStringLiteral("二号仓"), "W02"};
    in.department = QStringLiteral("生产部");
    in.clerk = {QStringLiteral("张三"), "E01"};
    // Filled so that their absence from both captions is really tested; an empty field would be
    // absent anyway. The brand shows up in the production caption only.
    in.model = "M";
    in.standard = "S";
    in.brand = QStringLiteral("香园");
    // Model and standard are not captioned.
    EXPECT_EQ(prodInCondition(in).caption,
              QStringLiteral("单号/票号:LC  商品:饼干  仓库:二号仓  部门:生产部  经办人:张三品牌:香园"));
    // The assembly caption lists the bill number last.
    EXPECT_EQ(combCondition(in).caption,
              QStringLiteral("商品:饼干  仓库:二号仓  经办人:张三部门：生产部单号/票号:LC  "));
}

// --- dialogs -----------------------------------------------------------------------

TEST_F(ProductionQueriesTest, DialogEditsKeepOrDropTheirCodes) {
    // The dialog is built directly, without a window, so the first checks see its own default
    // dates.
    TFrmProdInCond prod;
    EXPECT_EQ(prod.DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(prod.DateTo->date(), QDate(2024, 3, 15));
    // Picking stores text and code together. One typed character must drop the code, or the
    // condition would select a warehouse the text no longer names.
    prod.EditStorage->setPicked(QStringLiteral("一号仓"), "W01");
    QTest::keyClicks(prod.EditStorage, "x");
    EXPECT_TRUE(prod.EditStorage->Hint().isEmpty());
    // The clerk keeps the picked code when typed over.
    prod.EditClerk->setPicked(QStringLiteral("张三"), "E01");
    // The opposite of the warehouse edit: the text becomes "张三x" while E01 stays held.
    QTest::keyClicks(prod.EditClerk, "x");
    EXPECT_EQ(prod.EditClerk->value().code, "E01");
    prod.EditDept->setText(QStringLiteral("生产部"));
    // A warehouse no picker would list is refused with its text.
    msgs().clear();
    // The edit now holds "一号仓x" and no code, so confirming is refused with one message and the
    // caption is not built.
    prod.BtConfirm->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("没有编码或名称为\"一号仓x\"的仓库!")});
    EXPECT_TRUE(prod.CondCaption().isEmpty());
    // A name typed in full is the warehouse the picker would give.
    prod.EditStorage->setText(QStringLiteral("一号仓"));
    prod.BtConfirm->click();
    // Confirming resolved the full name and wrote its code back into the edit, as a pick would
    // have done.
    EXPECT_EQ(prod.EditStorage->Hint(), "W01");
    // The clerk is captioned with the text as typed, although the code held behind it is still
    // E01.
    EXPECT_EQ(prod.CondCaption(), QStringLiteral("仓库:一号仓  部门:生产部  经办人:张三x"));

    TFrmCombCondDlt comb;
    // The assembly dialog's clerk drops its code when typed over.
    comb.EditClerk->setPicked(QStringLiteral("张三"), "E01");
    QTest::keyClicks(comb.EditClerk, "x");
    EXPECT_TRUE(comb.EditClerk->Hint().isEmpty());
    // "按商品类别" keeps the goods; "按商品编码" empties it.
    ASSERT_EQ(comb.Goods->Rg->count(), 2);
    EXPECT_EQ(comb.Goods->Rg->button(0)->text(), QStringLiteral("按商品编码"));
    // Picked while the first button is active, so the next steps show what each switch does to an
    // existing pick: going to the category keeps it, going back clears text and code.
    comb.EditGoods->setPicked(QStringLiteral("饼干"), "G003");
    comb.Goods->Rg->button(1)->click();
    EXPECT_EQ(comb.Goods->choice(), GoodsChoice::Category);
    EXPECT_EQ(comb.EditGoods->value().code, "G003");
    comb.Goods->Rg->button(0)->click();
    EXPECT_TRUE(comb.EditGoods->text().isEmpty());
    EXPECT_TRUE(comb.EditGoods->Hint().isEmpty());
}

TEST_F(ProductionQueriesTest, AssemblyCategoryTreeStaysOpenUntilClosed) {
    TFrmCombCondDlt comb;
    comb.Goods->Rg->button(1)->click();
    qvtest::ModalDriver driver;
    // Both flags are written by the handler, which runs inside the click below. They start as
    // false, so a handler that meets some other dialog and returns early fails the test.
    bool editing = false;
    bool openAfterChoice = false;
    driver.onNextModal([&](QWidget* w) {
        auto* tree = qobject_cast<TFrmSortData*>(w);
        if (!tree) return;
        // The add button tells whether the tree was opened for editing.
        editing = tree->TbtAdd->isEnabled();
        tree->Tvtemp->setCurrentItem(tree->FindSortNode("02"));
        tree->TbtOkClick();
        // Visibility is taken between the choice and the exit, the one moment that tells whether
        // choosing closed the tree.
        openAfterChoice = tree->isVisible();
        // The choice leaves the tree open, so the handler has to close it itself; otherwise its
        // modal loop would go on and the click that opened it would not return.
        tree->TbtExitClick();
    });
    comb.Goods->SpeedButton2->click();
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(editing);
    EXPECT_TRUE(openAfterChoice);
    // Closing the tree keeps the choice made before it: name and code are both in the goods edit.
    EXPECT_EQ(comb.EditGoods->text(), QStringLiteral("食品"));
    EXPECT_EQ(comb.EditGoods->Hint(), "02");
}

// --- windows -----------------------------------------------------------------------

class ProductionWindowsTest : public ProductionQueriesTest {
protected:
    // The rows are inserted before the main window opens, so whatever it reads on opening already
    // includes them.
    void SetUp() override {
        ProductionQueriesTest::SetUp();
        openMain();
    }

    // One driver serves the whole fixture. It is armed anew before each action that opens a
    // condition dialog.
    qvtest::ModalDriver driver;

    // Arms the driver for the next condition dialog and must be called before the action that
    // opens it. The handler runs after this function has returned, so it holds its own copy of the
    // fill function.
    void confirmNext(std::function<void(TFrmStockDocCond&)> fill) {
        driver.onNextModal([fill](QWidget* w) {
            auto* dlg = qobject_cast<TFrmStockDocCond*>(w);
            if (!dlg) return;
            // The start date is set before the fill runs, so a test can override it. The end date
            // is left as the dialog gives it.
            dlg->DateFrom->setDate(QDate(2024, 3, 1));
            if (fill) fill(*dlg);
            dlg->BtConfirm->click();
        });
    }
    void runMenu(const char* id, std::function<void(TFrmStockDocCond&)> fill = {}) {
        confirmNext(std::move(fill));
        // Some openers have no menu item.
        main_->runCommand(QString::fromLatin1(id));
    }
    // Goes through the window's own query button instead of a menu command, which lets tests
    // compare what the two ways do to caption and view.
    void requery(TMDIBaseQuery* w, std::function<void(TFrmStockDocCond&)> fill = {}) {
        confirmNext(std::move(fill));
        w->BtFind->click();
    }
    // Shared by the caption tests as a filled field that the production caption shows.
    static void brand(TFrmStockDocCond& d) { d.EditBrand->setText(QStringLiteral("香园")); }

    static QStringList bills(const TMDIBaseQuery* w) { return qvtest::billLines(*w); }
    // Lists the fields whose footer cell is a sum; footer cells of other kinds are left out.
    static QStringList summed(const TMDIBaseQuery* w) {
        QStringList out;
        for (const FooterCell& c : w->DBGridEh1->footerCells())
            if (c.kind == FooterKind::Sum) out << c.field;
        return out;
    }
};

TEST_F(ProductionWindowsTest, EachWindowFromItsMenuHoldsItsGoldenRows) {
    struct Case {
        const char* item;
        const char* windowClass;
        const char* csv;
    };
    // Two items open different windows on the same golden file, because both list the production
    // receipt lines.
    const Case cases[] = {
        {"NQryMatOutZ", "TFrmMatOutGoodsZ", "mat_out_goods_summary.csv"},
        {"N54", "TFrmMatOutDeptZ", "mat_out_dept_summary.csv"},
        {"NQryMatOut", "TFrmMatOutGoods", "mat_out_detail.csv"},
        {"NQryMatIn", "TFrmMatInGoods", "mat_in_detail.csv"},
        {"N60", "TFrmMatOutDept", "mat_out_dept_detail.csv"},
        {"NQryProdInZ", "TFrmProdInGoodsZ", "prod_in_goods_summary.csv"},
        {"NQryProdInDeptZ", "TFrmProdInDeptZ", "prod_in_dept_summary.csv"},
        {"NQryProdIndlt", "TFrmProdInGoods", "prod_in_detail.csv"},
        {"NQryProdInDept", "TFrmProdInDept", "prod_in_detail.csv"},
        {"NQryGoodsComb", "TFrmCombGoods", "comb_in.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The fill runs after the default start of 1 March is set, so 1 February wins and the
        // receipt of 20 February comes into range.
        runMenu(c.item, [](TFrmStockDocCond& d) { d.DateFrom->setDate(QDate(2024, 2, 1)); });
        auto* w = qobject_cast<TMDIBaseQuery*>(main_->findMdiChild(QString::fromLatin1(c.windowClass)));
        // A missing window ends the test here, since the lines below dereference it; the cases
        // after it are then not run.
        ASSERT_TRUE(w);
        EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2024-02-01 到 2024-03-15"));
        EXPECT_TRUE(qvtest::rowsMatchCsv(w->ADOQueryBill, QString::fromLatin1(c.csv)));
    }
}

TEST_F(ProductionWindowsTest, MaterialSummaryNetsReturnsAndSumsOnlyTheGrossColumns) {
    runMenu("NQryMatOutZ", [](TFrmStockDocCond& d) { d.EditGoods->setText("G003"); });
    auto* z = window<TFrmMatOutGoodsZ>();
    ASSERT_TRUE(z);
    // One row for G003 within the default range. The issue of 16 March is outside it; with it the
    // quantity would be 15 instead of 10.
    ASSERT_EQ(z->ADOQueryBill.recordCount(), 1);
    EXPECT_DOUBLE_EQ(z->ADOQueryBill.valueAt(0, "Quantity").toDouble(), 10);
    EXPECT_DOUBLE_EQ(z->ADOQueryBill.valueAt(0, "BackQty").toDouble(), 3);
    EXPECT_DOUBLE_EQ(z->ADOQueryBill.valueAt(0, "RealQty").toDouble(), 7);
    EXPECT_DOUBLE_EQ(z->ADOQueryBill.valueAt(0, "RealSum").toDouble(), 28);
    // Names are compared without regard to case, so the spelling of a field in the grid does not
    // matter.
    const QStringList sums = summed(z);
    for (const char* f : {"Quantity", "sums", "BackQty", "BackSum"}) EXPECT_TRUE(sums.contains(f, Qt::CaseInsensitive)) << f;
    for (const char* f : {"RealQty", "RealSum"}) EXPECT_FALSE(sums.contains(f, Qt::CaseInsensitive)) << f;
    EXPECT_EQ(z->BtLook->text(), QStringLiteral("查看明细(&L)"));
    EXPECT_EQ(z->BtLook1->text(), QStringLiteral("查退货明细"));
    runMenu("N54");
    EXPECT_EQ(window<TFrmMatOutDeptZ>()->BtLook1->text(), QStringLiteral("查看退货明细"));
}

TEST_F(ProductionWindowsTest, OpenersCopyTheConditionCaptionOrNot) {
    struct Case {
        const char* item;
        const char* windowClass;
        bool copies;
    };
    // One window class occurs twice: NQryProdIndlt leads to the class NQryProdIn has captioned
    // earlier, so the order of the cases decides which caption is there before it runs.
    const Case cases[] = {
        {"NQryMatOutZ", "TFrmMatOutGoodsZ", true}, {"N54", "TFrmMatOutDeptZ", true},
        {"NQryMatOut", "TFrmMatOutGoods", true},   {"NQryMatIn", "TFrmMatInGoods", true},
        {"NQryProdIn", "TFrmProdInGoods", true},   {"N60", "TFrmMatOutDept", false},
        {"NQryProdInZ", "TFrmProdInGoodsZ", false}, {"NQryProdInDeptZ", "TFrmProdInDeptZ", false},
        {"NQryProdInDept", "TFrmProdInDept", false}, {"NQryProdIndlt", "TFrmProdInGoods", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The window may not exist yet, in which case the caption before counts as empty. It is
        // looked up again after the command, which may have created it.
        auto* w = qobject_cast<TMDIBaseQuery*>(main_->findMdiChild(QString::fromLatin1(c.windowClass)));
        const QString before = w ? w->CondCaption : QString();
        runMenu(c.item, brand);
        w = qobject_cast<TMDIBaseQuery*>(main_->findMdiChild(QString::fromLatin1(c.windowClass)));
        ASSERT_TRUE(w);
        // An opener that does not copy has to leave the caption as it was, not clear it; hence the
        // comparison with the earlier value.
        EXPECT_EQ(w->CondCaption, c.copies ? QStringLiteral("品牌:香园") : before);
    }
    // The query button takes no caption.
    auto* goods = window<TFrmMatOutGoods>();
    // The loop left the brand caption on this window, so an empty one afterwards shows that the
    // button cleared it. The single row shows that the brand condition was applied all the same.
    requery(goods, brand);
    EXPECT_TRUE(goods->CondCaption.isEmpty());
    EXPECT_EQ(goods->ADOQueryBill.recordCount(), 1);
}

TEST_F(ProductionWindowsTest, SummaryDrillKeepsDatesConditionsAndTheDetailsCaption) {
    // The detail window carries a caption of its own.
    runMenu("NQryMatOut", [](TFrmStockDocCond& d) { d.EditBillNo->setText("LC24031"); });
    auto* detail = window<TFrmMatOutGoods>();
    ASSERT_TRUE(detail);
    // Kept to show later that a drill replaces rows and dates but not this caption.
    const QString ownCaption = detail->CondCaption;
    ASSERT_FALSE(ownCaption.isEmpty());

    // From the goods summary of the production department.
    runMenu("NQryMatOutZ", [](TFrmStockDocCond& d) {
        // Moving the end to 31 March brings LC24031600001 in, so the drill has a row that the
        // default range would miss.
        d.DateTo->setDate(QDate(2024, 3, 31));
        // The department edit belongs to the derived dialog, while the helper passes the base
        // type. The cast is valid only for commands that open this dialog.
        static_cast<TFrmProdInCond&>(d).EditDept->setText(QStringLiteral("生产部"));
    });
    auto* z = window<TFrmMatOutGoodsZ>();
    ASSERT_TRUE(z);
    ASSERT_EQ(z->ADOQueryBill.recordCount(), 2);  // G003, G005
    // The drill works on the grid's current row, so the G003 row is made current first.
    z->DBGridEh1->view()->setCurrentIndex(z->DBGridEh1->view()->model()->index(0, 0));
    ASSERT_TRUE(z->DBGridEh1DblClick());
    EXPECT_EQ(bills(detail), (QStringList{"LC24030400001/1", "LC24031600001/1"}));
    EXPECT_EQ(detail->OrderText.trimmed(), "order by dates");
    EXPECT_EQ(detail->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-31"));
    // The dates come from the summary, the caption stays the window's own.
    EXPECT_EQ(detail->CondCaption, ownCaption);
    // The returns of that goods.
    ASSERT_TRUE(z->BtLook1Click());
    EXPECT_EQ(bills(window<TFrmMatInGoods>()), QStringList{"LR24031100001/1"});

    // A department summary row without a department: the rows without one.
    runMenu("N54");
    auto* dz = window<TFrmMatOutDeptZ>();
    ASSERT_TRUE(dz);
    // Makes sure that row 0 is the one without a department before drilling from it.
    ASSERT_TRUE(dz->ADOQueryBill.valueAt(0, "Department").toString().isEmpty());
    dz->DBGridEh1->view()->setCurrentIndex(dz->DBGridEh1->view()->model()->index(0, 0));
    ASSERT_TRUE(dz->DBGridEh1DblClick());
    // This bill has NULL as its department, which an SQL comparison with an empty string would not
    // match, so the drill needs a condition of its own for it.
    EXPECT_EQ(bills(window<TFrmMatOutDept>()), QStringList{"LC24030600001/1"});
    // The inserted return has a department, so nothing matches. The drill still succeeds: an empty
    // result is not a refusal.
    ASSERT_TRUE(dz->BtLook1Click());
    EXPECT_TRUE(bills(window<TFrmMatInGoods>()).isEmpty());

    // Every drill checks the browse right on its target.
    refuseRight("FrmProdInGoods", "RBrow");
    runMenu("NQryProdInZ");
    msgs().clear();
    // The right is refused for the detail window, not for the summary, so the summary opens and
    // only the step to the detail fails, with a message.
    EXPECT_FALSE(window<TFrmProdInGoodsZ>()->DBGridEh1DblClick());
    EXPECT_FALSE(msgs().texts().isEmpty());
}

TEST_F(ProductionWindowsTest, ProductionRowsOpenTheirReceipt) {
    // The goods detail shows the receipt alone, printable, not editable.
    runMenu("NQryProdIndlt");
    auto* goods = window<TFrmProdInGoods>();
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->BtLook->text(), QStringLiteral("查看单据(&L)"));
    // On failure the collected messages are printed, since they may tell why the receipt was not
    // opened.
    ASSERT_TRUE(goods->BtLookClick()) << msgs().texts().join("|").toStdString();
    auto* doc = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillProdIn"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->EditNo->text(), QStringLiteral("CR24030800001"));
    EXPECT_TRUE(doc->BtPrint->isEnabled());
    // Opened from a query, the receipt can be printed, but neither edited nor used to start a new
    // one.
    EXPECT_FALSE(doc->BtEdit->isEnabled());
    EXPECT_FALSE(doc->BtAdd->isEnabled());

    // The department detail locates the receipt in the window's list; one
    // of another month is shown all the same.
    runMenu("NQryProdInDept", [](TFrmStockDocCond& d) {
        // The range covers February alone, so CR24022000001 is the only row and needs no selection
        // in the grid.
        d.DateFrom->setDate(QDate(2024, 2, 1));
        d.DateTo->setDate(QDate(2024, 2, 28));
    });
    auto* dept = window<TFrmProdInDept>();
    ASSERT_TRUE(dept);
    ASSERT_EQ(bills(dept), QStringList{"CR24022000001/1"});
    ASSERT_TRUE(dept->BtLookClick());
    // The pointer from the first look is still used: the receipt window already open moves on to
    // the other bill.
    EXPECT_EQ(doc->EditNo->text(), QStringLiteral("CR24022000001"));
    // The lines have to follow the header: G005 is the goods of the February receipt.
    EXPECT_EQ(doc->logic().lines().value("GoodsId").toString(), QStringLiteral("G005"));
    EXPECT_FALSE(doc->BtEdit->isEnabled());

    // The material detail opens the material issue.
    runMenu("NQryMatOut");
    ASSERT_TRUE(window<TFrmMatOutGoods>()->BtLookClick());
    auto* issue = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillMatOut"));
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->EditNo->text(), QStringLiteral("LC24030400001"));
}

TEST_F(ProductionWindowsTest, AssemblyRadiosRerunTheConditionAndTheRowOpensBothLineSets) {
    runMenu("NQryGoodsComb", [](TFrmStockDocCond& d) { d.EditBillNo->setText("ZC240307"); });
    // The same window is used to the end of the test; radio buttons, query button and menu each
    // change its rows in turn.
    auto* w = window<TFrmCombGoods>();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Rb1->isChecked());
    // The first radio button shows products, and the bill number leaves one document with one
    // product line.
    EXPECT_EQ(bills(w), QStringList{"ZC24030700001/1"});
    EXPECT_EQ(w->CondCaption, QStringLiteral("单号/票号:ZC240307  "));

    // "查出仓" runs the same condition on the components, without a dialog.
    w->Rb2->click();
    EXPECT_EQ(bills(w), (QStringList{"ZC24030700001/1", "ZC24030700001/2"}));
    EXPECT_EQ(w->OrderText.trimmed(), "order by dates");

    // The query button keeps the checked view.
    requery(w);
    // The dialog was confirmed without a bill number, so the second assembly is back, but the rows
    // are still components: two lines and one.
    EXPECT_EQ(bills(w), (QStringList{"ZC24030700001/1", "ZC24030700001/2", "ZC24031300001/1"}));

    // The menu shows the lines that entered stock and checks "查进仓".
    runMenu("NQryGoodsComb");
    // Unlike the query button, the menu resets the view to products, one line for each assembly.
    EXPECT_TRUE(w->Rb1->isChecked());
    EXPECT_EQ(bills(w), (QStringList{"ZC24030700001/1", "ZC24031300001/1"}));

    // The row's document with its products and its components, read-only.
    ASSERT_TRUE(w->BtLookClick()) << msgs().texts().join("|").toStdString();
    auto* comb = window<TFrmBillComb>();
    ASSERT_TRUE(comb);
    EXPECT_EQ(comb->EditNo->text(), QStringLiteral("ZC24030700001"));
    // The window keeps two line sets: the product line in its main grid and the two components in
    // the parts grid.
    EXPECT_EQ(comb->logic().lines().recordCount(), 1);
    EXPECT_EQ(comb->parts().lines().recordCount(), 2);
    EXPECT_FALSE(comb->BtEdit->isEnabled());
    EXPECT_TRUE(comb->BtPrint->isEnabled());

    // The browse right of the assembly window is checked.
    refuseRight("frmBillComb", "RBrow");
    msgs().clear();
    EXPECT_FALSE(w->BtLookClick());
    EXPECT_FALSE(msgs().texts().isEmpty());
}

}  // namespace
