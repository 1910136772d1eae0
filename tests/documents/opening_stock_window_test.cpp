// The opening stock windows offscreen: the entry's five ways to add lines
// and its save, the list with its row dialog, delete and filter, opened as
// the menu opens it.
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "documents/document_registration_ui.h"
#include "documents/line_entry_pickers.h"
#include "documents/opening_stock_cond_dialog.h"
#include "documents/opening_stock_list_window.h"
#include "documents/opening_stock_window.h"
#include "components/controls/number_edit_widget.h"
#include "shell/command_registry.h"
#include "stock_windows_fixture.h"

namespace {

// Drives the opening stock entry and list windows without a user by replacing the calls that would
// open a dialog and wait. Each scripted class shows the dialog, hands it to a callback set by the
// test, reads the outcome and closes it. Input then runs through the windows' own typing, buttons
// and logic, and the tests look at the lines, the messages and the database tables. Session flags,
// the line importer and the window registry are shared beyond one window, so they are set before
// the step that reads them, and the importer and registrations are cleared after use.
class ScriptedEntry : public qvtest::Scripted<qv::TFrmBillFirstStock> {
public:
    // Returning true presses the confirm button; returning false, or setting no callback, leaves
    // the dialog as if it had been cancelled.
    std::function<bool(qv::TFrmStockFirstCond&)> onLoader;

protected:
    bool execStockFirstCond(qv::TFrmStockFirstCond& dialog) override {
        dialog.show();
        if (onLoader && onLoader(dialog)) dialog.BtConfirm->click();
        // Read from the dialog after the click instead of taken for granted, because confirming
        // can be turned down by the dialog's own checks. It is read before close(), so closing
        // cannot influence it.
        const bool ok = dialog.Confirmed;
        dialog.close();
        return ok;
    }
};

class OpeningEntryTest : public qvtest::StockWindowFixture<ScriptedEntry> {
protected:
    // The goods are changed before open(), so the window starts with them. G1's price has three
    // decimals to show where rounding takes place, and the names of G2 and G3 differ just by the %
    // sign.
    void SetUp() override {
        StockWindowFixture::SetUp();
        db().execute("UPDATE Goods SET InPrice = 2.345, SortCode = '0101' WHERE Id = 'G1'");
        db().execute("UPDATE Goods SET InPrice = 3, SortCode = '01', Name = '50%螺母' WHERE Id = 'G2'");
        db().execute("UPDATE Goods SET SortCode = '02', Name = '50螺母' WHERE Id = 'G3'");
        open();
    }
    // Appends a line and types the code into it, so the goods lookup runs as it does for a user. A
    // failed ASSERT here leaves this helper but not the calling test, which goes on.
    void enter(const QString& goods) {
        lines().append();
        ASSERT_TRUE(type(lines().currentRow(), "GoodsId", goods));
    }
    // Setting the text alone does not start the search, so the handler is called directly
    // afterwards. It also empties the box when it refuses a goods.
    void codeBox(const QString& text) {
        w_->EditCode->setText(text);
        w_->EditCodeKeyPress();
    }
    QStringList goodsColumn() {
        QStringList out;
        for (int r = 0; r < lines().recordCount(); ++r) out << cell(r, "GoodsId");
        return out;
    }
    // Reads the opening of one goods in one warehouse; an empty row means that the pair was not
    // saved there.
    qv::Row first(const QString& goods, const QString& storage = "CK1") {
        return db().row("SELECT * FROM FirstStock WHERE GoodsId = :g AND StorageNo = :w", {{"g", goods}, {"w", storage}});
    }
};

TEST_F(OpeningEntryTest, AnEntryTypedByKeyboardIsSavedIntoBothTables) {
    EXPECT_EQ(w_->LbCaption->text(), QStringLiteral("期初库存"));
    ASSERT_EQ(w_->EditState, qv::DocState::Add);
    for (QWidget* hidden : QList<QWidget*>{w_->EditNo, w_->BtCopy, w_->BtFind, w_->BtPrior, w_->BtNext, w_->BtPrint})
        EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
    choose(w_->EditStorage, "CK1");
    w_->EditRemark->setText(QStringLiteral("开帐"));
    // A typed code starts at 0 at the purchase price (price decimals) in the
    // header's warehouse.
    enter("G1");
    EXPECT_DOUBLE_EQ(number(0, "Quantity"), 0);
    // The stored 2.345 is rounded to 2.35 when a code is typed, and the amounts below are worked
    // out from the rounded price: 10 * 2.35 = 23.5.
    EXPECT_DOUBLE_EQ(number(0, "Price"), 2.35);
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 0);
    EXPECT_EQ(cell(0, "StorageNo"), "CK1");
    EXPECT_TRUE(w_->linesModel()->isFieldReadOnly("Sums"));
    ASSERT_TRUE(type(0, "Quantity", "10"));
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 23.5);
    ASSERT_TRUE(type(0, "Price", "2"));
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 20);
    // A cost price below zero is refused as it is typed.
    msgs().clear();
    // The result of type() is left unchecked; the message and the price that stays at 2 tell that
    // the value was refused.
    type(0, "Price", "-5");
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("成本价不能小于零!")});
    EXPECT_DOUBLE_EQ(number(0, "Price"), 2);
    // By barcode, with a warehouse typed into its line that does not exist.
    enter("6902");
    EXPECT_EQ(cell(1, "GoodsId"), "G2");
    ASSERT_TRUE(type(1, "Quantity", "4"));
    type(1, "StorageNo", "CK9");
    EXPECT_EQ(msgs().lastText(), QStringLiteral("没有此仓库!"));
    // An unknown warehouse is not left standing in the line: the field is emptied, so the bad code
    // cannot be saved.
    EXPECT_TRUE(cell(1, "StorageNo").isEmpty());
    ASSERT_TRUE(type(1, "StorageNo", "CK2"));
    // Ends the pending edit of the current line before the totals are read: 10 + 4 = 14 in
    // quantity and 20 + 4 * 3 = 32 in amount.
    lines().checkBrowseMode();
    EXPECT_EQ(w_->Edit1->text(), "14");
    EXPECT_EQ(w_->Edit2->text(), "32");

    msgs().clear();
    msgs().answerYes();
    w_->BtSave->click();
    // The question appears although no opening exists yet, so an answer has to be scripted even
    // for a first save.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("如果同仓库同商品数据,是否覆盖以前的数据？")});
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);
    EXPECT_TRUE(w_->EditStorage->text().isEmpty());
    // Passes when the lines are closed and also when they are open but empty; either way no saved
    // line is left to be saved twice.
    EXPECT_FALSE(lines().isActive() && !lines().isEmpty());
    // Every line under the header's warehouse, no number, no ledger row.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_DOUBLE_EQ(stockCost("G1", "CK1"), 20);
    // G2's line said CK2, but the entry's header said CK1 and wins on saving. The check on
    // GoodsStock below makes sure that nothing reached CK2.
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 4);
    EXPECT_EQ(first("G2").value("Remark").toString(), QStringLiteral("开帐"));
    EXPECT_EQ(count("GoodsStock", "StorageNo = 'CK2'"), 0);
    EXPECT_EQ(count("GsInOutDlt"), 0);
    EXPECT_TRUE(stockHolds());
    // Add starts the next entry.
    w_->BtAdd->click();
    EXPECT_EQ(w_->EditState, qv::DocState::Add);
}

TEST_F(OpeningEntryTest, TheSaveDropsBlankLinesAndRefusesLinesWithoutAWarehouse) {
    msgs().clear();
    // The window is in the Add state without any line, so the save stops at the check and asks no
    // question.
    w_->BtSave->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("请输入业务明细数据,否则不能保存!")});
    enter("G1");  // no warehouse in the header yet
    // A second line stays blank. It is gone after the save even though that save is refused, so
    // the refusal names G1 and the user keeps the one real line.
    lines().append();
    lines().checkBrowseMode();
    msgs().clear();
    w_->BtSave->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G1仓库编码为空,不能存盘!")});
    EXPECT_EQ(w_->EditState, qv::DocState::Add);
    EXPECT_EQ(goodsColumn(), QStringList{"G1"});
    EXPECT_EQ(count("FirstStock"), 0);
    // The header's warehouse goes to the current line without one.
    choose(w_->EditStorage, "CK2");
    // No affects pairs that already have an opening. G1 in CK2 has none, so the line is written
    // all the same.
    msgs().answerNo();
    w_->BtSave->click();
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);
    EXPECT_FALSE(first("G1", "CK2").isEmpty());
}

TEST_F(OpeningEntryTest, NamesPickersAndTheCodeBox) {
    choose(w_->EditStorage, "CK1");
    // A name shared by two goods goes to the picker, whose ticks fill the
    // line and append the rest up to the lines' limit.
    db().execute("UPDATE Goods SET Name = '同名' WHERE Id IN ('G1', 'G3')");
    qv::session().MaxBillRows = 2;
    // Three goods are ticked while the limit is two lines: G3 fills the line being typed, G1 is
    // appended and G2 no longer fits.
    w_->goodsAnswer = {true, 1, {"G3", "G1", "G2"}, {}};
    lines().append();
    type(0, "GoodsName", QStringLiteral("同名"));
    ASSERT_EQ(w_->goodsAsked.size(), 1);
    EXPECT_EQ(w_->goodsAsked[0].FindCode, QStringLiteral("同名"));
    EXPECT_EQ(goodsColumn(), (QStringList{"G3", "G1"}));
    // Goods taken from the picker start at quantity 0, unlike those from the code box, which start
    // at 1.
    EXPECT_DOUBLE_EQ(number(1, "Quantity"), 0);
    // The code box: quantity 1 and its amount; a goods on the lines by its
    // code or barcode, in any case, is refused; no line limit.
    msgs().clear();
    codeBox("6902");
    ASSERT_EQ(msgs().texts(), QStringList{});
    // G2 becomes a third line although MaxBillRows is 2, as the limit does not apply to the code
    // box. Its amount is 1 * 3 = 3.
    ASSERT_EQ(goodsColumn(), (QStringList{"G3", "G1", "G2"}));
    EXPECT_DOUBLE_EQ(number(2, "Quantity"), 1);
    EXPECT_DOUBLE_EQ(number(2, "Sums"), 3);
    // The three texts find goods already on the lines in different ways: a code in lower case, a
    // barcode and the exact code. The box is emptied after each refusal, ready for the next input.
    for (const QString& again : {QStringLiteral("g1"), QStringLiteral("6902"), QStringLiteral("G3")}) {
        msgs().clear();
        codeBox(again);
        EXPECT_EQ(msgs().lastText(), QStringLiteral("此商品已经加入单据了")) << again.toStdString();
        EXPECT_TRUE(w_->EditCode->text().isEmpty());
    }
    EXPECT_EQ(lines().recordCount(), 3);
    // Nothing found and the picker cancelled: no line.
    w_->goodsAnswer = {};
    codeBox("nothing");
    EXPECT_EQ(lines().recordCount(), 3);
}

TEST_F(OpeningEntryTest, TheLoaderAppendsEveryMatchingGoodsForItsWarehouse) {
    // Leaves the entry that open() started, since loading goods is allowed just while a new entry
    // is being made. After Add the same button goes on to the dialog.
    w_->BtClose->click();
    msgs().clear();
    w_->BtFindGoods->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("请先按新增!")});
    w_->BtAdd->click();
    // Without a warehouse nothing is loaded.
    w_->onLoader = [](qv::TFrmStockFirstCond&) { return true; };
    msgs().clear();
    w_->BtFindGoods->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("请选择仓库,否则不能继续!")});
    EXPECT_EQ(goodsColumn(), QStringList{});
    // A category with its sub-categories, and a name with a literal %.
    w_->onLoader = [](qv::TFrmStockFirstCond& d) {
        d.setPickedStorage("CK2", "CK2");
        d.setPickedCategory("01", QStringLiteral("五金"));
        return true;
    };
    w_->BtFindGoods->click();
    // Category 01 covers G2 directly and G1 through 0101; G3 in 02 stays out. The warehouse picked
    // in the dialog also becomes the entry's, which the save needs.
    EXPECT_EQ(goodsColumn(), (QStringList{"G1", "G2"}));
    EXPECT_EQ(w_->EditStorage->Hint(), "CK2");
    // The loader copies the stored price unrounded, while a typed code would give 2.35 here.
    EXPECT_DOUBLE_EQ(number(0, "Price"), 2.345);  // as stored
    EXPECT_EQ(cell(1, "StorageNo"), "CK2");
    w_->onLoader = [](qv::TFrmStockFirstCond& d) {
        d.setPickedStorage("CK2", "CK2");
        d.EditName->setText("50%");
        return true;
    };
    w_->BtFindGoods->click();
    // The second load appends to the first and does not look for goods already there, so G2 now
    // stands on two lines. As a wildcard the % would have brought in G3's 50螺母 too.
    EXPECT_EQ(goodsColumn(), (QStringList{"G1", "G2", "G2"}));
    // Saved with No: the later line of one new goods does not overwrite.
    ASSERT_TRUE(type(1, "Quantity", "5"));
    msgs().answerNo();
    w_->BtSave->click();
    EXPECT_DOUBLE_EQ(first("G2", "CK2").value("Quantity").toDouble(), 5);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK2"), 5);
    EXPECT_TRUE(stockHolds());
}

TEST_F(OpeningEntryTest, TheLoaderStartsWithTheEntrysWarehouseAndARefusalKeepsIt) {
    db().execute("UPDATE Storage SET Name = '二号仓' WHERE Id = 'CK2'");
    choose(w_->EditStorage, "CK2");
    ASSERT_EQ(w_->EditStorage->Hint(), "CK2");
    // Offered as it opens, and confirmed: the entry's warehouse.
    QString offered;
    // The callback notes the warehouse before changing anything, so offered holds what the entry
    // passed in and not something the test chose. It sets a category but no warehouse, so the
    // confirmed one is the entry's.
    w_->onLoader = [&](qv::TFrmStockFirstCond& d) {
        offered = d.storageHint();
        d.setPickedCategory("01", QStringLiteral("五金"));
        return true;
    };
    w_->BtFindGoods->click();
    EXPECT_EQ(offered, "CK2");
    EXPECT_EQ(goodsColumn(), (QStringList{"G1", "G2"}));
    EXPECT_EQ(w_->EditStorage->Hint(), "CK2");
    // A warehouse that is none: refused, the entry's warehouse kept.
    w_->onLoader = [](qv::TFrmStockFirstCond& d) {
        d.EditStorage->setText(QStringLiteral("无此仓"));
        return true;
    };
    msgs().clear();
    w_->BtFindGoods->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("仓库不能为空,请重新选择")});
    EXPECT_EQ(w_->EditStorage->Hint(), "CK2");
    EXPECT_EQ(goodsColumn(), (QStringList{"G1", "G2"}));
    // Typed, not picked: a code or a whole name, looked up as the header's.
    for (const QString& typed : {QStringLiteral("CK1"), QStringLiteral("二号仓")}) {
        SCOPED_TRACE(typed.toStdString());
        w_->onLoader = [typed](qv::TFrmStockFirstCond& d) {
            d.EditStorage->setText(typed);
            d.EditCode->setText("G3");
            return true;
        };
        w_->BtFindGoods->click();
        const QString code = typed == "CK1" ? "CK1" : "CK2";
        EXPECT_EQ(w_->EditStorage->Hint(), code);
        EXPECT_EQ(cell(lines().recordCount() - 1, "GoodsId"), "G3");
        EXPECT_EQ(cell(lines().recordCount() - 1, "StorageNo"), code);
    }
}

TEST_F(OpeningEntryTest, ImportedLinesGoThroughTheEntrysOwnTyping) {
    choose(w_->EditStorage, "CK1");
    // Stands in for the real import and writes through the sink it is given. A line must be
    // appended before its values are typed, and the goods come before the quantity, so that a
    // price is there when the amount is worked out.
    qv::setLineImporter([](const qv::LineImportRequest& r) {
        for (const auto& [goods, qty] : {std::pair{"G2", "4"}, std::pair{"6901", "2"}}) {
            r.sink.appendLine();
            r.sink.typeText("GoodsId", goods);
            r.sink.typeText("Quantity", qty);
        }
        // Reported once after the last line, not after each one.
        r.sink.linesChanged();
    });
    w_->NExcel->trigger();
    // The importer is set for the whole program, so it is removed as soon as the import has run;
    // otherwise a later test could run into it.
    qv::setLineImporter(nullptr);
    ASSERT_EQ(goodsColumn(), (QStringList{"G2", "G1"}));
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 12);
    // 2 * 2.35 = 4.7 shows that the imported barcode took the typing path with its rounded price;
    // the stored 2.345 would give 4.69.
    EXPECT_DOUBLE_EQ(number(1, "Sums"), 4.7);
    EXPECT_EQ(cell(1, "StorageNo"), "CK1");
}

// --- the list ------------------------------------------------------------------------

class ScriptedList : public qv::TFrmFirstStock {
public:
    std::function<void(qv::TFrmBillFirstStock&)> onEntry;
    std::function<void(qv::TFrmFirstStockEdit&)> onRow;
    std::function<bool(qv::TFrmStockFirstCond1&)> onFilter;

protected:
    void execEntry(qv::TFrmBillFirstStock& entry) override {
        entry.show();
        if (onEntry) onEntry(entry);
        entry.close();
    }
    void execRowDialog(qv::TFrmFirstStockEdit& dialog) override {
        dialog.show();
        if (onRow) onRow(dialog);
        dialog.close();
    }
    bool execFilter(qv::TFrmStockFirstCond1& dialog) override {
        dialog.show();
        // The filter dialog is kept between uses, so an Accepted from the last time could still
        // stand and make a cancelled filter look confirmed. It is reset before the callback runs.
        dialog.setResult(QDialog::Rejected);
        if (onFilter && onFilter(dialog)) dialog.BtConfirm->click();
        // Read before close(), because closing a visible QDialog rejects it and would overwrite
        // the result.
        const bool ok = dialog.result() == QDialog::Accepted;
        dialog.close();
        return ok;
    }
};

class OpeningListWindowTest : public qvtest::StockWindowFixture<ScriptedEntry> {
protected:
    // The list goes before the base fixture takes its own things down, since it still has a
    // dataset open on them. Deleting a null list_ does nothing.
    void TearDown() override {
        delete list_;
        StockWindowFixture::TearDown();
    }
    // Checks that the registry builds the right window under its name, then opens a scripted one
    // in its place. list_ owns the window, so a test that calls this twice must delete the first
    // and set list_ to null.
    ScriptedList& openList() {
        qv::registerDocumentWindows();
        const qv::WindowFactory factory = qv::commands().windowFactory(QStringLiteral("TFrmFirstStock"));
        EXPECT_TRUE(factory);
        {
            // EXPECT_TRUE does not stop the test, so a missing factory is not called here. The
            // block ends the life of the trial window before the registrations are cleared.
            std::unique_ptr<QWidget> made(factory ? factory(nullptr) : nullptr);
            EXPECT_NE(qobject_cast<qv::TFrmFirstStock*>(made.get()), nullptr);
        }
        // Registrations and goods pickers are program-wide, so they are taken back before the
        // scripted list is built and do not reach other tests.
        qv::commands().clearRegistrations();
        qv::setGoodsPickers({}, {});
        list_ = new ScriptedList;
        list_->show();
        return *list_;
    }
    // Joins goods and warehouse as in G1/CK1 and keeps the list's row order, so one comparison
    // covers content and order.
    QStringList listed() {
        QStringList out;
        qv::SqlDataSet& ds = list_->ADOqData();
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, "GoodsId").toString() + "/" + ds.valueAt(r, "StorageNo").toString();
        return out;
    }
    ScriptedList* list_ = nullptr;
};

TEST_F(OpeningListWindowTest, TheListAddsThroughTheEntryAndEditsAndDeletesRows) {
    ScriptedList& l = openList();
    EXPECT_EQ(l.windowTitle(), QStringLiteral("期初库存"));
    EXPECT_EQ(l.Label1->text(), QStringLiteral("成本金额 ："));
    EXPECT_EQ(listed(), QStringList{});
    // An entry typed by keyboard and saved; the list then shows it and its sum.
    l.onEntry = [this](qv::TFrmBillFirstStock& e) {
        ASSERT_EQ(e.EditState, qv::DocState::Add);
        choose(e.EditStorage, "CK1");
        for (const auto& [goods, qty] : {std::pair{"G1", "10"}, std::pair{"G2", "4"}}) {
            e.logic().lines().append();
            ASSERT_TRUE(e.typeLineValue("GoodsId", goods));
            ASSERT_TRUE(e.typeLineValue("Quantity", qty));
        }
        // Typed into the current line, which is G2's, so its amount is 4 * 2.5 = 10. With G1's 10
        // * 2 = 20 the list shows 30.
        ASSERT_TRUE(e.typeLineValue("Price", "2.5"));
        msgs().answerYes();
        e.BtSave->click();
        EXPECT_EQ(e.EditState, qv::DocState::Browse);
    };
    l.BtAdd->click();
    EXPECT_EQ(listed(), (QStringList{"G1/CK1", "G2/CK1"}));
    EXPECT_EQ(l.EditSum->text(), "30");

    // The row dialog: 10 -> 12 at 2 adds 2 to the stock.
    l.ADOqData().first();
    l.onRow = [](qv::TFrmFirstStockEdit& d) {
        EXPECT_TRUE(d.EditGoods->isReadOnly());
        EXPECT_EQ(d.EditGoods->text(), "G1");
        d.EditQuantity->setText("12");
        // Setting a box by code does not work out the amount here, so the recalculation is called
        // after each change. An emptied quantity turns into 0 and gives an amount of 0.0000
        // instead of an error.
        d.amountFromBoxes();
        EXPECT_EQ(d.EditSum->text(), "24.0000");
        d.EditQuantity->clear();
        d.amountFromBoxes();
        EXPECT_EQ(d.EditQuantity->text(), "0");
        EXPECT_EQ(d.EditSum->text(), "0.0000");
        d.EditQuantity->setText("12");
        d.amountFromBoxes();
        d.BtSaveExit->click();
    };
    l.BtEdit->click();
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 12);
    EXPECT_DOUBLE_EQ(stock("G1", "CK1").value("FirstQty").toDouble(), 12);
    // The list is still on the edited row after it has been read again, and its sum has moved from
    // 30 to 24 + 10 = 34.
    EXPECT_EQ(l.ADOqData().value("GoodsId").toString(), "G1");
    EXPECT_EQ(l.EditSum->text(), "34");
    EXPECT_TRUE(stockHolds());

    // Delete: Cancel keeps everything, OK takes the opening out.
    l.ADOqData().locate("GoodsId", "G2");
    msgs().clear();
    // The answer is set before the click, as the question is asked while the click is handled.
    // Cancel must leave both rows; the same button is pressed again with Ok.
    msgs().answer(qv::Messages::Button::Cancel);
    l.BtDelete->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("是否删除此记录？")});
    EXPECT_EQ(listed().size(), 2);
    msgs().answer(qv::Messages::Button::Ok);
    l.BtDelete->click();
    EXPECT_EQ(listed(), QStringList{"G1/CK1"});
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 0);
    EXPECT_TRUE(stockHolds());
}

TEST_F(OpeningListWindowTest, TheFilterNarrowsTheListAndAClosedMonthFreezesIt) {
    // The last argument is the cost amount, not a price: with the filter on CK2 the sum shown is
    // 12 for a quantity of 4.
    opening("G1", "CK1", 10, 20);
    opening("G2", "CK2", 4, 12);
    ScriptedList& l = openList();
    EXPECT_EQ(listed(), (QStringList{"G1/CK1", "G2/CK2"}));
    l.onFilter = [](qv::TFrmStockFirstCond1& d) {
        d.EditStorage->setText("CK2");  // typed as a code
        return true;
    };
    l.BtFind->click();
    EXPECT_EQ(listed(), QStringList{"G2/CK2"});
    EXPECT_EQ(l.EditSum->text(), "12");
    // The dialog stays with the list and keeps what was typed.
    l.onFilter = [](qv::TFrmStockFirstCond1& d) {
        EXPECT_EQ(d.EditStorage->text(), "CK2");
        d.EditStorage->clear();
        return true;
    };
    l.BtFind->click();
    EXPECT_EQ(listed().size(), 2);
    delete list_;
    // Set to null so that TearDown does not delete the same window twice if the test stops before
    // a new one is opened.
    list_ = nullptr;

    // Set before the window opens, so the buttons are already disabled when it first appears.
    // Adding stays possible, because an entry can still bring in pairs without an opening.
    qv::session().HasClosedMonths = true;
    ScriptedList& frozen = openList();
    EXPECT_FALSE(frozen.BtEdit->isEnabled());
    EXPECT_FALSE(frozen.BtDelete->isEnabled());
    EXPECT_TRUE(frozen.BtAdd->isEnabled());
    frozen.onRow = [](qv::TFrmFirstStockEdit&) { ADD_FAILURE() << "the row dialog opened"; };
    // Called directly because a disabled button takes no clicks. The handler has to refuse by
    // itself, and the callback above reports a failure if the dialog opens anyway.
    EXPECT_FALSE(frozen.BtEditClick());

    // The last closed month reopened while the list is open: coming back
    // to the window, editing and deleting are offered again, and frozen
    // again after a new closing.
    for (const bool closed : {false, true}) {
        qv::session().HasClosedMonths = closed;
        QApplication::setActiveWindow(&frozen);
        QEvent activated(QEvent::ActivationChange);
        // The event is sent by hand, so the refresh of the buttons does not depend on the
        // offscreen platform reporting a change of the active window.
        QCoreApplication::sendEvent(&frozen, &activated);
        EXPECT_EQ(frozen.BtEdit->isEnabled(), !closed);
        EXPECT_EQ(frozen.BtDelete->isEnabled(), !closed);
    }
}

}  // namespace
