// The stock count window offscreen: goods entry, the four totals, save, the
// goods loader and print.
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "../components/report/report_fixture.h"
#include "components/report/report_renderer_ui.h"
#include "stock_windows_fixture.h"
#include "support/golden_rows.h"

namespace {

using qvtest::ScriptedCount;

// Works the stock count window through its own edits, buttons and grid, with stock for G1 and G2
// opened in CK1 beforehand. Dialogs that would wait for a user are scripted: goodsAnswer is what
// the goods picker returns and goodsAsked records how it was called, while onCondition and onPrint
// act on the loader and report dialogs. A test picks a warehouse, enters goods in the lines or the
// code box, types the counts and then looks at the lines, the messages and the database.
class CountWindowTest : public qvtest::StockWindowFixture<ScriptedCount> {
protected:
    void SetUp() override {
        StockWindowFixture::SetUp();
        opening("G1", "CK1", 8, 20);  // 2.5 each
        opening("G2", "CK1", 4, 12);  // 3 each
        open();
    }
    // Fills both the edit and CurrentStorageNo. A test that leaves this out has a new count
    // without a warehouse, for which goods entry is refused.
    void storage(const QString& code) {
        choose(w_->EditStorage, code);
        w_->CurrentStorageNo = code;
    }
    // Appends a line even when an empty one is waiting. The ASSERT only leaves this helper, so
    // after a failed entry the test itself goes on.
    void enter(const QString& goods) {
        lines().append();
        ASSERT_TRUE(type(lines().currentRow(), "GoodsId", goods));
    }
    void codeBox(const QString& text) {
        w_->EditCode->setText(text);
        w_->EditCodeKeyPress();
    }
    // Blank lines are listed too, so one comparison checks the order of the lines, their number
    // and that none is empty.
    QStringList goodsColumn() {
        QStringList out;
        for (int r = 0; r < lines().recordCount(); ++r) out << cell(r, "GoodsId");
        return out;
    }
};

TEST_F(CountWindowTest, ACountIsOnlyAddedAndItsLinesStartAtTheBookQuantity) {
    EXPECT_EQ(w_->LbCaption->text(), QStringLiteral("盘  点  单"));
    EXPECT_TRUE(w_->BtEdit->isHidden());
    EXPECT_TRUE(w_->BtCopy->isHidden());
    EXPECT_FALSE(w_->BtFindGoods->isHidden());
    storage("CK1");
    enter("6901");  // G1's barcode
    EXPECT_EQ(cell(0, "GoodsId"), "G1");
    EXPECT_EQ(cell(0, "GoodsName"), QStringLiteral("螺丝"));
    EXPECT_DOUBLE_EQ(number(0, "Quantity1"), 8);
    EXPECT_DOUBLE_EQ(number(0, "Quantity2"), 8);
    EXPECT_DOUBLE_EQ(number(0, "Quantity"), 0);
    EXPECT_DOUBLE_EQ(number(0, "Price"), 2.5);
    ASSERT_TRUE(type(0, "Quantity2", "5"));
    EXPECT_DOUBLE_EQ(number(0, "Quantity"), -3);
    EXPECT_DOUBLE_EQ(number(0, "Sums"), -7.5);
    // The figures that follow from the count are not typed into.
    EXPECT_FALSE(w_->linesModel()->flags(w_->linesModel()->index(0, w_->linesModel()->columnOfField("Quantity"))) &
                 Qt::ItemIsEditable);
    enter("G2");
    ASSERT_TRUE(type(1, "Quantity2", "6"));
    lines().checkBrowseMode();
    // Book 8 + 4 = 12, counted 5 + 6 = 11, difference -3 + 2 = -1, amount -7.5 + 6 = -1.5.
    EXPECT_EQ(w_->Edit3->text(), "12");
    EXPECT_EQ(w_->Edit4->text(), "11");
    EXPECT_EQ(w_->Edit1->text(), "-1");
    EXPECT_EQ(w_->Edit2->text(), "-1.5");

    choose(w_->EditClerk, "E01");
    w_->BtSave->click();
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
    const QString no = w_->EditNo->text();
    ASSERT_TRUE(no.startsWith("PD")) << no.toStdString();
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 5);
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK1"), 6);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT TotalSum FROM GoodsCheck").toDouble(), -1.5);
    EXPECT_TRUE(stockHolds());

    w_->BtClose->click();
    // Comes back to the count after leaving it, so the warehouse and clerk below come from what
    // was saved. The warehouse's code is kept in the edit's Hint.
    w_->BtLast->click();
    EXPECT_EQ(w_->EditStorage->Hint(), "CK1");
    EXPECT_EQ(w_->EditClerk->text(), QStringLiteral("张三"));
    w_->BtDelete->click();
    EXPECT_EQ(count("GoodsCheck"), 0);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 8);
    EXPECT_TRUE(stockHolds());
}

TEST_F(CountWindowTest, WithoutAWarehouseNoGoodsIsEntered) {
    enter("G1");
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请先输入仓库编码!"));
    // The refusal empties the cell but keeps the line that enter appended, which is why one line
    // is still there after the code box is refused too.
    EXPECT_TRUE(cell(0, "GoodsId").isEmpty());
    codeBox("G1");
    EXPECT_EQ(msgs().lastText(), QStringLiteral("仓库不能为空,请重新选择"));
    EXPECT_EQ(lines().recordCount(), 1);
    // A goods the warehouse does not hold is entered at 0 and refused at save.
    storage("CK2");
    ASSERT_TRUE(type(0, "GoodsId", "G1"));
    EXPECT_DOUBLE_EQ(number(0, "Quantity1"), 0);
    EXPECT_DOUBLE_EQ(number(0, "Price"), 0);
    msgs().clear();
    w_->BtSave->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("本仓库无商品G1,不能盘点,请删除!")});
    // A refused save leaves the window adding, so the line can be put right and saved again.
    EXPECT_EQ(w_->EditState, qv::DocState::Add);
}

TEST_F(CountWindowTest, TheCodeBoxGoesToAListedGoodsAndAddsItsBarcode) {
    storage("CK1");
    codeBox("G1");
    codeBox("6902");
    ASSERT_EQ(goodsColumn(), (QStringList{"G1", "G2"}));
    EXPECT_TRUE(w_->EditCode->text().isEmpty());
    // The code of a goods on the count: its line, no new one, no message.
    codeBox("g1");
    // The cursor stood on G2's line, so this shows that it moved back, and that lower-case g1
    // matches G1.
    EXPECT_EQ(lines().currentRow(), 0);
    EXPECT_EQ(w_->currentField(), "Quantity2");
    EXPECT_EQ(lines().recordCount(), 2);
    // Its barcode adds a second line.
    codeBox("6901");
    EXPECT_EQ(goodsColumn(), (QStringList{"G1", "G2", "G1"}));
    EXPECT_DOUBLE_EQ(number(2, "Quantity1"), 8);
    EXPECT_TRUE(msgs().shown().isEmpty());
    // A text that is one goods' code and another's barcode opens the picker
    // in its single mode; choosing nothing keeps the text and adds nothing.
    goods("G4", QStringLiteral("弹簧"), "G3");
    opening("G3", "CK1", 1, 2);
    w_->goodsAnswer = {true, 2, {}, QString()};
    codeBox("G3");
    ASSERT_EQ(w_->goodsAsked.size(), 1);
    EXPECT_EQ(w_->goodsAsked[0].PickMode, 2);
    EXPECT_EQ(w_->goodsAsked[0].StorageNo, "CK1");
    EXPECT_EQ(w_->EditCode->text(), "G3");
    EXPECT_EQ(lines().recordCount(), 3);
    w_->goodsAnswer = {true, 2, {}, "G3"};
    codeBox("G3");
    EXPECT_EQ(goodsColumn(), (QStringList{"G1", "G2", "G1", "G3"}));
    EXPECT_TRUE(w_->EditCode->text().isEmpty());
}

// A barcode typed in full-width digits finds the goods in the line and in
// the code box as the scanner's digits do.
TEST_F(CountWindowTest, ABarcodeTypedInFullWidthFindsTheGoods) {
    storage("CK1");
    enter(QStringLiteral("６９０１"));
    codeBox(QStringLiteral("６９０２"));
    EXPECT_EQ(goodsColumn(), (QStringList{"G1", "G2"}));
    // An unopened picker shows that both texts matched a barcode by themselves.
    EXPECT_TRUE(w_->goodsAsked.isEmpty());
    EXPECT_TRUE(w_->EditCode->text().isEmpty());
}

TEST_F(CountWindowTest, ASharedNameOpensThePickerAndOnlyASingleChoiceIsTaken) {
    // G2 already bears this name, so it now stands for two goods and cannot settle the line alone.
    db().execute("UPDATE Goods SET Name = '螺母' WHERE Id = 'G3'");
    storage("CK1");
    lines().append();
    // Mode 1 brings back a ticked list. The name cell fills one line, so two ticked goods are not
    // taken and the line is left empty.
    w_->goodsAnswer = {true, 1, {"G2", "G3"}, QString()};
    ASSERT_TRUE(type(0, "GoodsName", QStringLiteral("螺母")));
    ASSERT_EQ(w_->goodsAsked.size(), 1);
    EXPECT_EQ(w_->goodsAsked[0].PickMode, 0);
    EXPECT_TRUE(cell(0, "GoodsId").isEmpty());
    EXPECT_TRUE(cell(0, "GoodsName").isEmpty());
    w_->goodsAnswer = {true, 2, {}, "G2"};
    ASSERT_TRUE(type(0, "GoodsName", QStringLiteral("螺母")));
    EXPECT_EQ(cell(0, "GoodsId"), "G2");
    EXPECT_DOUBLE_EQ(number(0, "Quantity1"), 4);
}

TEST_F(CountWindowTest, TickedGoodsStopAtTheLinesLimit) {
    qv::session().MaxBillRows = 3;
    storage("CK1");
    lines().append();
    go(0, "GoodsId");
    // The first goods fills the waiting empty line and two more are appended; at the limit of 3
    // the fourth, SV, is dropped without a message.
    w_->goodsAnswer = {true, 1, {"G1", "G2", "G3", "SV"}, QString()};
    w_->DBGrid1DblClick();
    EXPECT_EQ(goodsColumn(), (QStringList{"G1", "G2", "G3"}));
    EXPECT_TRUE(msgs().shown().isEmpty());
    // The cursor goes on to the last filled line's count, as after a typed code.
    EXPECT_EQ(w_->DBGrid1->currentIndex().row(), 2);
    EXPECT_EQ(w_->currentField(), "Quantity2");
    // The double click only works on the goods code.
    go(0, "GoodsName");
    w_->DBGrid1DblClick();
    EXPECT_EQ(w_->goodsAsked.size(), 1);
}

TEST_F(CountWindowTest, EnterOnAGoodsTypedAgainGoesToItsLoadedLine) {
    // Plays the user in the loader's dialog: picks CK1 and confirms. The return value says whether
    // the dialog was accepted.
    w_->onCondition = [](qv::TFrmStockCheckCond& d) {
        d.setPickedStorage("CK1", "CK1");
        d.BtConfirm->click();
        return d.result() == QDialog::Accepted;
    };
    w_->BtFindGoods->click();
    ASSERT_EQ(goodsColumn(), (QStringList{"G1", "G2"}));
    EXPECT_EQ(w_->GoodsList(), (QStringList{"G1", "G2"}));
    EXPECT_EQ(w_->currentField(), "Quantity2");
    w_->CurrentStorageNo = "CK1";
    lines().append();
    // Typing alone leaves an extra line at row 2; Enter is what finds the loaded G2, drops the
    // typed line and moves to row 1.
    ASSERT_TRUE(type(2, "GoodsId", "G2"));
    go(2, "GoodsId");
    w_->DBGrid1KeyPress();
    EXPECT_EQ(goodsColumn(), (QStringList{"G1", "G2"}));
    EXPECT_EQ(lines().currentRow(), 1);
    EXPECT_EQ(w_->currentField(), "Quantity2");
    // Enter on the counted quantity goes on to the next line's goods.
    w_->DBGrid1KeyPress();
    EXPECT_EQ(lines().recordCount(), 3);
    EXPECT_EQ(w_->currentField(), "GoodsId");
}

TEST_F(CountWindowTest, TheLoaderNeedsAWarehouseAndANewCount) {
    w_->onCondition = [](qv::TFrmStockCheckCond& d) {
        d.EditStorage->setText("CK9");  // no warehouse has that code or name
        d.BtConfirm->click();
        return d.result() == QDialog::Accepted;
    };
    w_->BtFindGoods->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("仓库不能为空,请重新选择"));
    EXPECT_TRUE(w_->EditStorage->text().isEmpty());
    EXPECT_EQ(count("GoodsCheck"), 0);
    // Closed lines, no lines and a first line left blank all pass. The order matters, because the
    // cell is read only when there is a row.
    EXPECT_FALSE(lines().isActive() && lines().recordCount() > 0 && !cell(0, "GoodsId").isEmpty());

    // A least quantity that is no number keeps the dialog open.
    w_->onCondition = [](qv::TFrmStockCheckCond& d) {
        d.setPickedStorage("CK1", "CK1");
        d.EditQty->setText("abc");
        d.BtConfirm->click();
        return d.result() == QDialog::Accepted;
    };
    msgs().clear();
    w_->BtFindGoods->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("'abc'不是有效的数值")});

    w_->BtClose->click();
    msgs().clear();
    w_->BtFindGoods->click();
    // The script that types abc is still in place, so this message standing alone shows that the
    // loader's dialog did not open.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("请先按新增!")});
}

TEST_F(CountWindowTest, ACountPrintsItsSummary) {
    storage("CK1");
    choose(w_->EditClerk, "E01");
    enter("G1");
    // 10 against a book of 8 is a gain of 2 at 2.5, the 5 looked for in the summary.
    ASSERT_TRUE(type(0, "Quantity2", "10"));
    w_->BtSave->click();
    const QString no = w_->EditNo->text();
    ASSERT_TRUE(no.startsWith("PD"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("count.pdf");
    // Runs during the click on BtPrint, while the locals it captures by reference are alive. A
    // failed ASSERT ends only this callback; the page count below then fails as well if no PDF was
    // written.
    w_->onPrint = [&](qv::report::TFrmReport& r) {
        EXPECT_EQ(r.ReportClass, "GoodsCheck");
        ASSERT_FALSE(r.listedFormats().isEmpty());
        r.setCurrentFormat(0);
        qv::report::PreparedReport prepared;
        ASSERT_TRUE(r.prepareCurrent(&prepared));
        QString error;
        ASSERT_TRUE(qv::report::writePdf(prepared, pdf, &error)) << error.toStdString();
    };
    w_->BtPrint->click();
    const QStringList pages = qvtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    for (const QString& s : {no, QStringLiteral("螺丝"), QStringLiteral("张三")})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();
    // The four figures are read through the print job's own query, since a bare 2 or 5 found in
    // the page text would prove little.
    const qv::BillPrintJob job = w_->printJob();
    const qv::Row head = db().row(job.master.sql, job.master.params);
    EXPECT_DOUBLE_EQ(head.value(QStringLiteral("帐面数量")).toDouble(), 8);
    EXPECT_DOUBLE_EQ(head.value(QStringLiteral("实际数量")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(head.value(QStringLiteral("盈亏数量")).toDouble(), 2);
    EXPECT_DOUBLE_EQ(head.value(QStringLiteral("盈亏金额")).toDouble(), 5);
    EXPECT_EQ(head.value(QStringLiteral("业务员")).toString(), QStringLiteral("张三"));
}

}  // namespace
