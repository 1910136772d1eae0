// The document windows' headers as laid out on the header panel: every
// caption and control in its cell, the cells a window leaves empty, the
// controls that share a cell (an edit with its picker button, a discount
// with its "%"), the buttons of the seventh column, and the order the
// keyboard's Tab walks them in. And the warehouse a new document starts in.
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <functional>
#include <memory>

#include "bill_window_fixture.h"
#include "documents/cost_adjustment_window.h"
#include "documents/opening_stock_window.h"
#include "documents/order_window.h"
#include "documents/production_receipt_window.h"
#include "documents/purchase_receipt_window.h"
#include "documents/purchase_return_window.h"
#include "documents/recipe_bill_window.h"
#include "documents/sales_issue_window.h"
#include "documents/sales_return_window.h"
#include "documents/single_stock_window.h"
#include "documents/stock_count_window.h"
#include "documents/stock_transfer_window.h"
#include "masterdata/lookup_edit_widget.h"

namespace {

// What a widget shows in the dump: a caption's text, else its name.
QString shown(QWidget* w) {
    // A caption is put in quotes so that it can't be mistaken for a control's object name. The
    // cast comes first, so the "%" label beside a discount edit shows as "%" in quotes whatever
    // its object name is.
    if (auto* label = qobject_cast<QLabel*>(w)) return QStringLiteral("\"%1\"").arg(label->text());
    QString name = w->objectName();
    // isHidden() is true for a child that was itself hidden, not for one whose window has merely
    // not been shown yet. Controls of a window that is built but not shown therefore carry no
    // mark, and one that its window hides fails the comparison.
    if (w->isHidden()) name += QStringLiteral("(hidden)");
    return name;
}

// Turns one layout item into text, calling itself for nested layouts. An edit laid out with its
// picker button comes out as [EditSupplier SpeedButton2], and deeper nesting gives brackets within
// brackets.
QString shownItem(QLayoutItem* item) {
    QStringList parts;
    // An unnamed widget with a layout counts as a mere container and is replaced by its contents.
    // Giving such a box an object name would change the dump to that name alone and hide what
    // stands inside it.
    if (QWidget* w = item->widget()) {
        // A box of an edit with its picker button: its widgets, in order.
        if (w->objectName().isEmpty() && w->layout()) return shownItem(w->layout());
        return shown(w);
    }
    // An item that is neither a widget nor a layout, such as a spacer, adds no parts and comes out
    // as [], so a stray one in the grid still shows up in the dump.
    if (QLayout* layout = item->layout())
        for (int i = 0; i < layout->count(); ++i) parts << shownItem(layout->itemAt(i));
    return QStringLiteral("[%1]").arg(parts.join(QLatin1Char(' ')));
}

// Row by row, the cells of the header grid: "column:what" (with "xN" for a
// control spanning N columns).
QStringList headerCells(qv::TMDIBaseBill& w) {
    QGridLayout* grid = w.Panel2Layout();
    QStringList rows;
    // A row without items yields an empty string instead of being skipped, so an additional blank
    // row in the grid also fails the comparison.
    for (int row = 0; row < grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem* item = grid->itemAtPosition(row, column);
            // Empty cells leave no entry, but every entry carries its column number, so a gap
            // stays visible: the third row of the sales issue goes from column 3 to column 6.
            if (!item) continue;
            int r = 0, c = 0, rs = 0, cs = 0;
            // itemAtPosition() returns the same item for each cell it covers. The item's own
            // origin is looked up so that it is listed once, at its top left cell.
            grid->getItemPosition(grid->indexOf(item), &r, &c, &rs, &cs);
            if (r != row || c != column) continue;  // the rest of a spanning cell
            QString cell = QStringLiteral("%1:%2").arg(column).arg(shownItem(item));
            // A remark edit that starts in column 1 and covers five columns is written
            // 1:EditRemarkx5. Only the column span is recorded; a row span leaves no trace in the
            // text.
            if (cs > 1) cell += QStringLiteral("x%1").arg(cs);
            cells << cell;
        }
        rows << cells.join(QLatin1Char(' '));
    }
    return rows;
}

// The header controls that take the focus, in the order Tab walks them.
QStringList tabOrder(qv::TMDIBaseBill& w) {
    QStringList order;
    // The focus chain is a ring through the widgets of the whole window, so the walk starts at the
    // panel and ends when it comes round to it again.
    QWidget* start = w.Panel2;
    // The filter keeps descendants of the panel that accept Tab and have a name, and drops the
    // inner widgets that Qt itself names with the prefix qt_. No picker button stands in an
    // expected list, so giving one Tab focus makes the test fail.
    for (QWidget* at = start->nextInFocusChain(); at && at != start; at = at->nextInFocusChain())
        if (w.Panel2->isAncestorOf(at) && at->focusPolicy() & Qt::TabFocus && !at->objectName().isEmpty() &&
            !at->objectName().startsWith(QLatin1String("qt_")))
            order << at->objectName();
    return order;
}

// What one window is expected to show. The cells and the Tab order are listed separately because
// they differ: the purchase receipt's Tab starts at DateTime, which stands in column 3, and only
// then goes to EditSupplier in column 1.
struct HeaderCase {
    const char* window;
    std::function<qv::TMDIBaseBill*()> make;
    QStringList cells;
    QStringList tabs;
};

// Adds nothing to the fixture; it only gives the tests below a suite name of their own.
class HeaderLayoutTest : public qvtest::BillWindowFixture {};

// The windows are built but not shown here, so the header grid and the focus chain have to be
// complete when the constructor returns.
TEST_F(HeaderLayoutTest, EveryHeaderStandsAsDesigned) {
    using namespace qv;
    // Raw strings let the quoted captions stand unescaped. Blanks inside a caption are compared
    // too: the purchase receipt has two in "票  号:", the purchase return one in "票 号:".
    const QList<HeaderCase> cases{
        {"purchase receipt",
         [] { return new TFrmBillIn; },
         {R"(0:"供应商:" 1:[EditSupplier SpeedButton2] 2:"日期:" 3:DateTime 4:"票  号:" 5:EditOriginal 6:Btprice)",
          R"(0:"仓  库:" 1:[EditStorage SpeedButton3] 2:"业务员:" 3:[EditOperationer SpeedButton1] 4:"开票类型:" 5:CmbPiao 6:BtData)",
          R"(0:"部门:" 1:[EditDept SpeedButton6] 2:"整单折扣:" 3:[EditZhe "%"] 4:"备  注:" 5:EditRemark)"},
         {"DateTime", "EditSupplier", "EditOperationer", "EditStorage", "EditOriginal", "CmbPiao", "EditZhe", "EditDept",
          "EditRemark"}},
        {"sales issue",
         [] { return new TFrmBillOut; },
         {R"(0:"客  户:" 1:[EditClient SpeedButton2] 2:"日期:" 3:DateTime 4:"发票号:" 5:EditOriginal 6:Btprice)",
          R"(0:"仓  库:" 1:[EditStorage SpeedButton3] 2:"业务员:" 3:[EditOperationer SpeedButton1] 4:"开票类型:" 5:CmbPiao 6:SpeedButton4)",
          R"(0:"部门:" 1:[EditDept SpeedButton5] 2:"送货地址:" 3:EditDeliAddrx3 6:BtGetProc)",
          R"(0:"整单折扣:" 1:[EditZhe "%"] 2:"备  注:" 3:EditRemarkx3)"},
         {"DateTime", "EditClient", "EditOperationer", "EditDept", "EditOriginal", "EditStorage", "EditDeliAddr", "CmbPiao",
          "EditZhe", "EditRemark"}},
        {"recipe",
         [] { return new TFrmBillMix; },
         {R"(0:"日期:" 1:DateTime 2:"成品编码:" 3:[EditProcGoods SpeedButton3] 4:"数 量:" 5:EditProcQty)",
          R"(0:"经办人:" 1:[EditClerk SpeedButton1] 2:"材料出货仓:" 3:[EditStorageOut SpeedButton2] 4:"自编号:" 5:EditOriginal)",
          R"(0:"备  注:" 1:EditRemarkx5)"},
         {"DateTime", "EditProcGoods", "EditProcQty", "EditClerk", "EditStorageOut", "EditOriginal", "EditRemark"}},
        {"other receipt (a type)",
         [] { return new TFrmBillOtherIn; },
         {R"(0:"日期:" 1:DateTime 2:"入仓类型:" 3:EditType 4:"仓  库:" 5:[EditStorage SpeedButton3])",
          R"(0:"票  号:" 1:EditOriginal 2:"经办人:" 3:[EditClerk SpeedButton2] 4:"部  门:" 5:[EditDept SpeedButton1])",
          R"(0:"备  注:" 1:EditRemarkx5)"},
         {"DateTime", "EditType", "EditStorage", "EditOriginal", "EditClerk", "EditDept", "EditRemark"}},
        {"material issue (no type: its cells stay empty)",
         [] { return new TFrmBillMatOut; },
         {R"(0:"日期:" 1:DateTime 4:"仓  库:" 5:[EditStorage SpeedButton3])",
          R"(0:"票  号:" 1:EditOriginal 2:"经办人:" 3:[EditClerk SpeedButton2] 4:"部  门:" 5:[EditDept SpeedButton1])",
          R"(0:"备  注:" 1:EditRemarkx5)"},
         {"DateTime", "EditStorage", "EditOriginal", "EditClerk", "EditDept", "EditRemark"}},
        {"lent out (the department is the other party)",
         [] { return new TFrmBillBorrOut; },
         {R"(0:"日期:" 1:DateTime 2:"出库类型:" 3:EditType 4:"仓  库:" 5:[EditStorage SpeedButton3])",
          R"(0:"票  号:" 1:EditOriginal 2:"经办人:" 3:[EditClerk SpeedButton2] 4:"对方单位:" 5:[EditDept SpeedButton1])",
          R"(0:"备  注:" 1:EditRemarkx5)"},
         {"DateTime", "EditType", "EditStorage", "EditOriginal", "EditClerk", "EditDept", "EditRemark"}},
        {"purchase return",
         [] { return new TFrmBillInT; },
         {R"(0:"供应商:" 1:[EditSupplier SpeedButton2] 2:"日期:" 3:DateTime 4:"票 号:" 5:EditOriginal 6:BtData)",
          R"(0:"退货仓:" 1:[EditStorage SpeedButton3] 2:"业务员:" 3:[EditOperationer SpeedButton1] 4:"开票类型:" 5:CmbPiao)",
          R"(0:"部门:" 1:[EditDept SpeedButton4] 2:"进货单号:" 3:EditInno 4:"备  注:" 5:EditRemark)"},
         {"DateTime", "EditSupplier", "EditOperationer", "EditDept", "EditOriginal", "EditStorage", "EditInno", "CmbPiao",
          "EditRemark"}},
        {"sales return",
         [] { return new TFrmBillOutT; },
         {R"(0:"客  户:" 1:[EditClient SpeedButton2] 2:"日期:" 3:DateTime 4:"票  号:" 5:EditOriginal 6:BtData)",
          R"(0:"仓  库:" 1:[EditStorage SpeedButton3] 2:"业务员:" 3:[EditOperationer SpeedButton1] 4:"开票类型:" 5:CmbPiao)",
          R"(0:"部门:" 1:[EditDept SpeedButton6] 2:"销售单号:" 3:EditOutNo 4:"备  注:" 5:EditRemark)"},
         {"DateTime", "EditClient", "EditOperationer", "EditDept", "EditOriginal", "EditStorage", "EditOutNo", "CmbPiao",
          "EditRemark"}},
        {"sales order",
         [] { return new TFrmOrderOut; },
         {R"(0:"客户编码:" 1:[EditClient SpeedButton2] 2:"日期:" 3:DateTime 4:"客户总欠收:" 5:EditNotpay)",
          R"(0:"业务员编码:" 1:[EditOperationer SpeedButton1] 2:"票  号:" 3:EditOriginal 4:"仓  库:" 5:[EditStorage SpeedButton3])",
          R"(0:"到货日期:" 1:DateGive 2:"到货地点:" 3:EditPlacex3)"},
         {"DateTime", "DateGive", "EditClient", "EditOperationer", "EditOriginal", "EditStorage", "EditPlace"}},
        {"purchase order",
         [] { return new TFrmOrderIn; },
         {R"(0:"供应商编码:" 1:[EditSupplier SpeedButton2] 2:"日期:" 3:DateTime 4:"供应商欠付:" 5:EditNotpay)",
          R"(0:"业务员编码:" 1:[EditOperationer SpeedButton1] 2:"票 号:" 3:EditOriginal 4:"仓  库:" 5:[EditStorage SpeedButton5])",
          R"(0:"到货日期:" 1:DateGive 2:"到货地点:" 3:EditPlacex3)"},
         {"DateTime", "DateGive", "EditSupplier", "EditOperationer", "EditOriginal", "EditStorage", "EditPlace"}},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.window);
        // The window is owned by the loop body, so each one is destroyed before the next is built.
        std::unique_ptr<TMDIBaseBill> w(c.make());
        // EXPECT rather than ASSERT lets the Tab order and the remaining windows be checked after
        // a mismatch. The message prints the actual cells, one grid row per line.
        EXPECT_EQ(headerCells(*w), c.cells) << headerCells(*w).join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(tabOrder(*w), c.tabs) << tabOrder(*w).join(QLatin1Char(' ')).toStdString();
    }
}

// Each window with a header warehouse: the edit a new document shows the
// session's default warehouse in (none: the order keeps its warehouse
// empty).
struct DefaultStorageCase {
    const char* window;
    std::function<qv::TMDIBaseBill*()> make;
    // Finds the warehouse edit through the base class, so that windows of unrelated types fit into
    // one list.
    std::function<qv::TMyEdit*(qv::TMDIBaseBill&)> edit;
    bool takesDefault;
};

// W has to be named at the call: it can't be deduced from a lambda, but once it is known the
// captureless generic lambda converts to the plain function pointer.
template <class W>
DefaultStorageCase storageCase(const char* name, qv::TMyEdit* (*edit)(W&), bool takesDefault = true) {
    // The downcast holds because make() of the same case creates exactly a W. Passing edit a
    // window made by another case would be undefined behaviour.
    return {name, [] { return new W; }, [edit](qv::TMDIBaseBill& w) { return edit(static_cast<W&>(w)); },
            takesDefault};
}

TEST_F(HeaderLayoutTest, ANewDocumentStartsInTheSessionsDefaultWarehouse) {
    using namespace qv;
    // The transfer and the recipe are checked on EditStorageOut, the others on EditStorage. Only
    // the sales order is expected to ignore the default.
    const QList<DefaultStorageCase> cases{
        storageCase<TFrmBillIn>("purchase receipt", [](auto& w) { return w.EditStorage; }),
        storageCase<TFrmBillOut>("sales issue", [](auto& w) { return w.EditStorage; }),
        storageCase<TFrmBillInT>("purchase return", [](auto& w) { return w.EditStorage; }),
        storageCase<TFrmBillOutT>("sales return", [](auto& w) { return w.EditStorage; }),
        storageCase<TFrmBillProdIn>("production receipt", [](auto& w) { return w.EditStorage; }),
        storageCase<TFrmBillChgPrice>("cost adjustment", [](auto& w) { return w.EditStorage; }),
        storageCase<TFrmBillMove>("transfer (the out warehouse)", [](auto& w) { return w.EditStorageOut; }),
        storageCase<TFrmBillOtherIn>("other receipt", [](auto& w) { return w.EditStorage; }),
        storageCase<TFrmBillMix>("recipe (the material warehouse)", [](auto& w) { return w.EditStorageOut; }),
        storageCase<TFrmBillFirstStock>("opening stock", [](auto& w) { return w.EditStorage; }),
        storageCase<TFrmBillCheck>("stock count", [](auto& w) { return w.EditStorage; }),
        storageCase<TFrmOrderOut>("sales order", [](auto& w) { return w.EditStorage; }, false),
    };
    // The default is set before the loop because each window is expected to have taken it by the
    // time show() returns.
    session().DefaultStorage = "CK2";
    for (const DefaultStorageCase& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<TMDIBaseBill> w(c.make());
        // CK1 differs from the default CK2, so the checks can tell a window that took the default
        // from one that left the current warehouse alone.
        w->CurrentStorageNo = "CK1";  // the warehouse chosen last
        w->show();
        // show() alone has to bring the window into a new document. Otherwise the checks below
        // would say nothing about new documents, so the test stops here.
        ASSERT_EQ(w->EditState, DocState::Add);
        TMyEdit* edit = c.edit(*w);
        EXPECT_EQ(edit->Hint(), c.takesDefault ? "CK2" : "");
        // The edit and the current warehouse must agree where the default is taken: both become
        // CK2. For the sales order the edit stays empty while CK1 remains current.
        EXPECT_EQ(w->CurrentStorageNo, c.takesDefault ? "CK2" : "CK1");
    }
    // Without a default the warehouse chosen last stays in force.
    session().DefaultStorage.clear();
    // The purchase receipt, which took CK2 above, now shows an empty edit: the warehouse chosen
    // last stays current but is not written into the header.
    std::unique_ptr<TFrmBillIn> w(new TFrmBillIn);
    w->CurrentStorageNo = "CK1";
    w->show();
    EXPECT_EQ(w->EditStorage->Hint(), "");
    EXPECT_EQ(w->CurrentStorageNo, "CK1");
}

}  // namespace
