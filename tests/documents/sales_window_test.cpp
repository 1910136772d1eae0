// The sales issue window driven as a user drives it: header edits, cells
// typed into the line grid, the buttons and menus.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "../components/report/report_fixture.h"
#include "components/report/print_formats.h"
#include "components/report/report_engine.h"
#include "components/report/report_renderer_ui.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/price_reference_dialog.h"
#include "documents/sales_history_link.h"
#include "documents/sales_issue_window.h"
#include "masterdata/lookup_edit_widget.h"
#include "sales_issue_fixture.h"

using qv::Messages;
using qv::Row;

namespace {

// The window with its modal dialogs answered by the test.
class ScriptedSalesWindow : public qv::TFrmBillOut {
public:
    // Reset it to act as a user who closes the cost price question without an answer.
    std::optional<double> costAnswer = 2.0;
    QStringList costAsked;
    std::optional<double> priceAnswer;  // nothing: the reference dialog cancelled
    QString priceGoods, pricePartner, priceShownName;

protected:
    // Stands in for the modal question, which would block the test. Recording the text lets a test
    // check both how often it was asked and for which goods and warehouse.
    std::optional<double> askCostPrice(const QString& goods, const QString& storage) override {
        costAsked << goods + " " + storage;
        return costAnswer;
    }
    // The dialog's fields are copied here, while it exists, for the test to read later. Returning
    // false leaves ChosenPrice untouched; true hands the scripted price to the window as a
    // confirmed choice.
    bool execPriceReference(qv::TFrmAboutPrice& d) override {
        priceGoods = d.GoodsCode;
        pricePartner = d.PartnerCode;
        priceShownName = d.EditName->text();
        if (!priceAnswer) return false;
        d.ChosenPrice = *priceAnswer;
        return true;
    }
};

class SalesWindowTest : public qvtest::SalesIssueFixture {
protected:
    // The base comes first, because the goods updated here and the session are its work. The
    // window is created last, when settings and prices are in place.
    void SetUp() override {
        SalesIssueFixture::SetUp();
        auto& s = qv::session();
        s.MaxBillRows = 80;
        s.DefaultTaxRate = 0;
        // The tests' sums rest on these values: G1 costs 3 at retail and 12 pieces make one second
        // unit.
        db().execute("UPDATE Goods SET SinglePrice = 3, QtyRate = 12, Unit1 = '箱' WHERE Id = 'G1'");
        db().execute("UPDATE Goods SET SinglePrice = 5 WHERE Id = 'G2'");
        msgs().setFallback(Messages::Button::Ok);
        w_ = new ScriptedSalesWindow;
        w_->show();  // a new bill at once for a user who may add
    }
    void TearDown() override {
        // Many tests end with a bill still open. Going to Browse first lets the window be
        // destroyed without an edit in progress, and it goes before the fixture it works on.
        w_->SetEditState(qv::DocState::Browse);
        delete w_;
        // The history tests set an opener that refers to a list on their own stack, so it must not
        // remain for a later test to call.
        qv::setSalesHistoryOpener(nullptr);
        SalesIssueFixture::TearDown();
    }

    qv::DataSet& lines() { return w_->logic().lines(); }
    QVariant at(int row, const char* field) { return lines().valueAt(row, field); }

    // Fills both lookup boxes and runs their lookups without moving the focus. What happens on
    // leaving the client box, such as filling in the delivery address, needs a separate
    // EditClientExit. CurrentStorageNo is set by hand for the same reason.
    void pickHeader(const QString& client, const QString& storage) {
        w_->EditClient->setText(client);
        w_->EditClient->setHint(client);
        w_->EditClient->lookupText();
        w_->EditStorage->setText(storage);
        w_->EditStorage->setHint(storage);
        w_->EditStorage->lookupText();
        w_->CurrentStorageNo = storage;
    }
    // Goes through the model as a cell editor does, so the window's rules for the field run. A
    // true result does not mean the value was taken: "abc" as a price also returns true, yet the
    // old price stays.
    bool type(int row, const QString& field, const QString& text) {
        auto* m = w_->linesModel();
        return m->setData(m->index(row, m->columnOfField(field)), text, Qt::EditRole);
    }
    // A new line at the end with goods and quantity typed; its row.
    int enterLine(const QString& goods, const QString& qty) {
        w_->lineEntry().appendLine();
        // Rows count from 0 here and in the model, while the data set's recNo counts from 1.
        const int row = lines().recordCount() - 1;
        EXPECT_TRUE(type(row, "GoodsId", goods));
        EXPECT_TRUE(type(row, "Quantity", qty));
        return row;
    }
    // The grid's cursor moved from Quantity to the next column, as Enter does.
    void leaveQuantity(int row) {
        // The stock warning comes on leaving the cell, not on setting the value. The cursor
        // therefore has to stand on Quantity before Return is sent.
        auto* m = w_->linesModel();
        w_->DBGrid1->setCurrentIndex(m->index(row, m->columnOfField("Quantity")));
        QTest::keyClick(w_->DBGrid1, Qt::Key_Return);
    }

    // Has no parent; created in SetUp and deleted in TearDown.
    ScriptedSalesWindow* w_ = nullptr;
};

TEST_F(SalesWindowTest, ABillTypedIntoTheWindowSavesAsXS) {
    // 20 for 10 pieces is a cost price of 2, below the retail price of 3, so no warning about
    // selling under cost disturbs the empty message log expected below.
    opening("G1", "CK1", 10, 20);
    ASSERT_EQ(w_->EditState, qv::DocState::Add);
    EXPECT_EQ(w_->LbCaption->text(), QStringLiteral("销售出仓单"));
    EXPECT_FALSE(w_->BtOrder->isVisible());
    EXPECT_EQ(w_->EditNo->text(), qv::kNewBillNo);
    pickHeader("C01", "CK1");
    // Leaving the box is what copies the client's address into the delivery address.
    w_->EditClientExit();
    EXPECT_EQ(w_->EditDeliAddr->text(), QStringLiteral("杭州路1号"));
    w_->EditOriginal->setText("FP-1");
    const int row = enterLine("G1", "4");
    EXPECT_DOUBLE_EQ(at(row, "Price").toDouble(), 3) << "the client's kind: the retail price";
    EXPECT_DOUBLE_EQ(at(row, "Sums").toDouble(), 12);
    EXPECT_EQ(at(row, "StorageNo").toString(), "CK1");

    w_->BtSave->click();
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join("|").toStdString();
    const QString no = w_->EditNo->text();
    // The number holds XS, the business date 2026-12-14 as six digits and a running number. Only
    // the beginning is compared, so a suffix would pass.
    ASSERT_TRUE(no.startsWith("XS26121400001")) << no.toStdString();
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 6);
    const Row m = db().row("SELECT * FROM GoodsOut WHERE BillNo = :b", {{"b", no}});
    EXPECT_EQ(m.value("Client").toString(), "C01");
    EXPECT_EQ(m.value("OriginalNo").toString(), "FP-1");
    EXPECT_EQ(m.value("DeliAddr").toString(), QStringLiteral("杭州路1号"));
    EXPECT_DOUBLE_EQ(m.value("TotalSum").toDouble(), 12);
    // After the save the box shows the client's name, while the stored row above keeps the code
    // C01.
    EXPECT_EQ(w_->EditClient->text(), QStringLiteral("客户一"));
    EXPECT_EQ(w_->LbCheck->text(), QStringLiteral("未审核"));
    EXPECT_TRUE(stockHolds());

    // Edit, save again, delete.
    w_->BtEdit->click();
    ASSERT_EQ(w_->EditState, qv::DocState::Edit);
    ASSERT_TRUE(type(0, "Quantity", "5"));
    w_->EditRemark->clear();
    w_->BtSave->click();
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join("|").toStdString();
    // The edit gives back the old 4 and takes 5: 10 - 5 leaves 5. Deleting the bill then returns
    // those 5.
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 5);
    w_->BtDelete->click();
    EXPECT_EQ(count("GoodsOut"), 0);
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK1"), 10);
    EXPECT_TRUE(stockHolds());
}

TEST_F(SalesWindowTest, FooterTotals) {
    qv::session().QuantityDecimals = 0;
    pickHeader("C01", "CK1");
    enterLine("G1", "1.5");
    enterLine("G2", "1");
    // Rounding half to even would show 2 here, so this value tells the two ways apart.
    EXPECT_EQ(w_->Edit1->text(), "3") << "2.5 at no decimals, half away from zero";
    // Writes to the data set directly, past the grid model's calculation, to get sums that price
    // and quantity would not give. The footer has to follow the posted records: 31.59 + 27 = 58.59
    // and 4.59 + 3.92 = 8.51.
    for (int r = 0; r < 2; ++r) {
        lines().setRecNo(r + 1);
        lines().edit();
        lines().setValue("Sums", r == 0 ? 31.59 : 27.0);
        lines().setValue("TaxSums", r == 0 ? 4.59 : 3.92);
        lines().post();
    }
    EXPECT_EQ(w_->Edit2->text(), "58.59");
    EXPECT_EQ(w_->Edit3->text(), "8.51");
}

TEST_F(SalesWindowTest, LeavingTheQuantityTellsTheHeaderWarehousesStock) {
    opening("G1", "CK1", 8, 16);
    pickHeader("C01", "CK1");
    enterLine("G1", "3");
    // Drops anything said while the line was entered, so the next check sees just what leaving the
    // cell adds.
    msgs().clear();
    leaveQuantity(0);
    EXPECT_TRUE(msgs().texts().isEmpty());
    ASSERT_TRUE(type(0, "Quantity", "10"));
    leaveQuantity(0);
    // 10 wanted against 8 in stock. The window breaks this text with \r, where the refusal on
    // saving uses \n, so the two must not be compared as equal.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G1 库存数量不足!\r库存为:8,少了2")});
    EXPECT_EQ(msgs().shown().last().icon, Messages::Icon::Error);

    // A stored bill took 5 out (3 left): 8 passes, 9 is short by 1.
    ASSERT_TRUE(type(0, "Quantity", "5"));
    // The warning did not lock the line: with 5 typed in, the bill saves and takes its 5 from the
    // 8.
    w_->BtSave->click();
    ASSERT_EQ(w_->EditState, qv::DocState::Browse) << msgs().texts().join("|").toStdString();
    w_->BtEdit->click();
    msgs().clear();
    ASSERT_TRUE(type(0, "Quantity", "8"));
    leaveQuantity(0);
    EXPECT_TRUE(msgs().texts().isEmpty());
    ASSERT_TRUE(type(0, "Quantity", "9"));
    leaveQuantity(0);
    // The message names the 3 left in stock, but the shortage counts the bill's own 5 too: 9 - (3
    // + 5) = 1.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G1 库存数量不足!\r库存为:3,少了1")});

    // In an edit a goods without stock there counts as none.
    int row = enterLine("G2", "1");
    msgs().clear();
    leaveQuantity(row);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G2 库存数量不足!\r库存为:0,少了1")});

    // Negative stock allowed: on a new bill a goods without stock there is
    // information.
    qv::session().AllowNegativeStock = true;
    // Has to be queued before the click, because closing asks at once and the fallback answer is
    // Ok, not Yes.
    msgs().answer(Messages::Button::Yes);  // leave the edit unsaved
    w_->BtClose->click();
    w_->BtAdd->click();
    ASSERT_EQ(w_->EditState, qv::DocState::Add);
    pickHeader("C01", "CK1");
    row = enterLine("G2", "1");
    msgs().clear();
    leaveQuantity(row);
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G2 库存数量为零!")});
    // The caption separates this notice from the error box of a real shortage.
    EXPECT_EQ(msgs().shown().last().caption, QStringLiteral("信息"));
}

TEST_F(SalesWindowTest, StockMenuWarehouseCellAndSecondUnit) {
    opening("G1", "CK1", 3, 6);
    pickHeader("C01", "CK1");
    enterLine("G1", "1");
    // Called directly, since opening the real menu would wait for the user. It refreshes the
    // caption for the current line.
    w_->PopupMenu4Popup();
    EXPECT_EQ(w_->NStock->text(), QStringLiteral("库存数量:3"));
    const int sv = enterLine("SV", "1");
    // The menu works on the current record, so the service line must be the current one before its
    // case is tried.
    ASSERT_EQ(lines().recNo(), sv + 1);
    // A marker text: had the handler written any caption for the service, it would be gone.
    w_->NStock->setText(QStringLiteral("库存数量:?"));
    w_->PopupMenu4Popup();
    EXPECT_EQ(w_->NStock->text(), QStringLiteral("库存数量:?")) << "a service keeps the caption";

    // The warehouse typed in other letters' case is stored as the table has it.
    ASSERT_TRUE(type(0, "StorageNo", "ck2"));
    EXPECT_EQ(at(0, "StorageNo").toString(), "CK2");
    EXPECT_EQ(at(0, "StorageName").toString(), "CK2");
    // Back to the G1 line, now in CK2, where G1 was given no stock. A 3 can therefore come only
    // from the header's CK1.
    lines().setRecNo(1);
    w_->PopupMenu4Popup();
    EXPECT_EQ(w_->NStock->text(), QStringLiteral("库存数量:3")) << "the header warehouse, not the line's";

    // 1.5 boxes of 12.
    ASSERT_TRUE(type(0, "QtyUnit", "1.5"));
    // 1.5 × 12 = 18 pieces, and at the retail price of 3 the sum is 54. QtyUnit must keep the
    // typed 1.5 after the quantity is worked out from it.
    EXPECT_DOUBLE_EQ(at(0, "Quantity").toDouble(), 18);
    EXPECT_DOUBLE_EQ(at(0, "QtyUnit").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(at(0, "Sums").toDouble(), 54);
}

TEST_F(SalesWindowTest, PriceWarningsDiscountAndReferencePrice) {
    opening("G1", "CK1", 3, 24);  // cost price 8
    pickHeader("C01", "CK1");
    enterLine("G1", "2");
    // The line came in at the retail price of 3, already under the cost price of 8, so any message
    // from that is cleared first.
    msgs().clear();
    // 7.5 is under 8, which warns but does not refuse: the sum becomes 2 × 7.5 = 15.
    ASSERT_TRUE(type(0, "Price", "7.5"));
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("注意:销售价低于成本价!")});
    EXPECT_DOUBLE_EQ(at(0, "Sums").toDouble(), 15) << "the price stays";
    ASSERT_TRUE(type(0, "Price", "abc"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("'abc'不是有效的数值"));
    EXPECT_DOUBLE_EQ(at(0, "Price").toDouble(), 7.5);

    // The discount is typed as a percentage and stored as a factor: 95 becomes 0.95, and 15 × 0.95
    // = 14.25.
    w_->EditZhe->setText("95");
    w_->EditZheExit();
    EXPECT_DOUBLE_EQ(at(0, "Rebate").toDouble(), 0.95);
    EXPECT_DOUBLE_EQ(at(0, "Sums").toDouble(), 14.25);

    // The reference price goes in as if typed, with the warnings.
    w_->priceAnswer = 9.0;
    msgs().clear();
    w_->Btprice->click();
    EXPECT_EQ(w_->priceGoods, "G1");
    EXPECT_EQ(w_->pricePartner, "C01");
    EXPECT_EQ(w_->priceShownName, QStringLiteral("商品G1"));
    EXPECT_DOUBLE_EQ(at(0, "Price").toDouble(), 9);
    EXPECT_DOUBLE_EQ(at(0, "Sums").toDouble(), 17.1);
    EXPECT_TRUE(msgs().texts().isEmpty());
    // An empty answer makes the scripted dialog return false, as Cancel would.
    w_->priceAnswer.reset();
    w_->Btprice->click();
    EXPECT_DOUBLE_EQ(at(0, "Price").toDouble(), 9) << "cancelled: the line stays";
}

TEST_F(SalesWindowTest, ACostPriceIsAskedForAGoodsWithoutStockRow) {
    // Without this the missing stock would refuse the bill, and the second save could not succeed.
    qv::session().AllowNegativeStock = true;
    pickHeader("C01", "CK2");
    enterLine("G2", "2");
    // Refusing to name a cost price must stop the save but keep the typed bill open, so the same
    // window can try again below.
    w_->costAnswer.reset();
    w_->BtSave->click();
    EXPECT_EQ(w_->costAsked, QStringList{QStringLiteral("G2/商品G2 CK2/CK2")});
    EXPECT_EQ(w_->EditState, qv::DocState::Add) << "not confirmed: not saved";
    EXPECT_EQ(count("GoodsOut"), 0);
    w_->costAnswer = 2.0;
    w_->BtSave->click();
    EXPECT_EQ(w_->EditState, qv::DocState::Browse) << msgs().texts().join("|").toStdString();
    // Two pieces leave a stock of 0 at the answered cost price of 2: quantity -2, cost total -4.
    EXPECT_DOUBLE_EQ(stockQty("G2", "CK2"), -2);
    EXPECT_DOUBLE_EQ(stockCost("G2", "CK2"), -4);
}

TEST_F(SalesWindowTest, SalesHistoryOfTheCurrentGoods) {
    QList<qv::SalesHistoryRequest> asked;
    // Takes the place of the history window and keeps the request. The captured list is a local,
    // valid just for this test.
    qv::setSalesHistoryOpener([&](const qv::SalesHistoryRequest& r) {
        asked << r;
        return true;
    });
    pickHeader("C01", "CK1");
    enterLine("G1", "1");
    w_->SpeedButton4->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].goodsId, "G1");
    EXPECT_EQ(asked[0].goodsName, QStringLiteral("商品G1"));
    // The code and the shown name travel separately, because the client box displays the name once
    // the lookup has run.
    EXPECT_EQ(asked[0].clientCode, "C01");
    EXPECT_EQ(asked[0].clientText, QStringLiteral("客户一"));
}

TEST_F(SalesWindowTest, OnAShownBillTheHistoryWorksAndTheRecipePullSaysWhyNot) {
    QList<qv::SalesHistoryRequest> asked;
    qv::setSalesHistoryOpener([&](const qv::SalesHistoryRequest& r) {
        asked << r;
        return true;
    });
    opening("G1", "CK1", 10, 20);
    pickHeader("C01", "CK1");
    enterLine("G1", "1");
    // Calls the handler itself for its result, so a refused save stops the test here with its
    // messages.
    ASSERT_TRUE(w_->BtSaveClick()) << msgs().texts().join("|").toStdString();
    ASSERT_EQ(w_->EditState, qv::DocState::Browse);
    // The header is locked, these two buttons are not.
    for (QWidget* locked : std::initializer_list<QWidget*>{w_->EditClient, w_->EditDeliAddr, w_->Btprice, w_->EditNo})
        EXPECT_FALSE(locked->isEnabled()) << locked->objectName().toStdString();
    EXPECT_TRUE(w_->SpeedButton4->isEnabled());
    EXPECT_TRUE(w_->BtGetProc->isEnabled());

    // A disabled button would ignore the mouse and the list would stay empty, so this also proves
    // the button works on a locked bill.
    QTest::mouseClick(w_->SpeedButton4, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].goodsId, "G1");
    EXPECT_EQ(asked[0].clientCode, "C01");
    msgs().clear();
    QTest::mouseClick(w_->BtGetProc, Qt::LeftButton);
    // The recipe button stays enabled so that it can explain itself: it names the state it needs
    // and leaves the lines alone.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("请确认在新增或修改状态才可以使用此功能!")});
    EXPECT_EQ(lines().recordCount(), 1);

    // A new bill opens the header again; the number box stays read-only.
    w_->BtAdd->click();
    ASSERT_EQ(w_->EditState, qv::DocState::Add);
    EXPECT_TRUE(w_->EditClient->isEnabled());
    EXPECT_TRUE(w_->Btprice->isEnabled());
    EXPECT_FALSE(w_->EditNo->isEnabled());
}

TEST_F(SalesWindowTest, RedReversalsAreShownRedAndRefused) {
    opening("G1", "CK1", 10, 20);
    const QString no = addOut({outLine("G1", "CK1", 1, 3)});
    // The flag is written straight to the table, so the test depends on how a red bill is shown
    // and not on how one is made.
    db().execute("UPDATE GoodsOut SET isRed = 1, CheckStr = '已审核' WHERE BillNo = :b", {{"b", no}});
    // The window opened on a new bill; that has to be left before the last stored one can be
    // shown.
    w_->BtClose->click();
    w_->BtLast->click();
    ASSERT_EQ(w_->EditNo->text(), no);
    EXPECT_TRUE(w_->DBGrid1->styleSheet().contains("red"));
    EXPECT_EQ(w_->LbCheck->text(), QStringLiteral("已审核"));
    msgs().clear();
    // Each click must give its own refusal, in this order, and neither open an edit nor change the
    // table.
    w_->BtEdit->click();
    w_->BtCopy->click();
    w_->BtDelete->click();
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("此单是红冲单,不能修改!"), QStringLiteral("此单是红冲单,无法复制!"),
                                           QStringLiteral("此单是红冲单,不能删除!")}));
    EXPECT_EQ(count("GoodsOut"), 1);
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);
}

TEST_F(SalesWindowTest, ABillPrintsToPdfWithItsHeader) {
    // Acctname is set to the same name that is passed to loadPrintData below, so the report title
    // can be found under it.
    db().execute("UPDATE AcctInfo SET Acctname = :a, ReportTitle = :t",
                 {{"a", qv::session().CurrentAcctName}, {"t", QStringLiteral("测试贸易有限公司")}});
    opening("G1", "CK1", 10, 20);
    auto h = outHeader();
    h.deliveryAddress = QStringLiteral("西湖仓库");
    h.originalNo = "FP-9";
    opening("G2", "CK1", 1, 4);
    // The half piece checks that fractions survive: 4 + 0.5 gives the total of 4.5 expected in the
    // print header.
    const QString saved = addOut({outLine("G1", "CK1", 4, 3), outLine("G2", "CK1", 0.5, 10)}, h);
    ASSERT_FALSE(saved.isEmpty()) << msgs().texts().join("|").toStdString();
    w_->BtClose->click();
    w_->BtLast->click();
    ASSERT_EQ(w_->EditNo->text(), saved);

    // The job carries SQL and parameters, not data. The query is run here first, so a wrong header
    // value shows up before the PDF is involved.
    const qv::BillPrintJob job = w_->printJob();
    EXPECT_EQ(job.reportClass, "GoodsOut");
    const qv::Row header = db().row(job.master.sql, job.master.params);
    // The print header's columns have Chinese names; dropping or adding one changes this count.
    EXPECT_EQ(QStringList(header.keys()).size(), 14);
    EXPECT_EQ(header.value(QStringLiteral("送货地址")).toString(), QStringLiteral("西湖仓库"));
    EXPECT_EQ(header.value(QStringLiteral("联系人")).toString(), QStringLiteral("李经理"));
    EXPECT_EQ(header.value(QStringLiteral("客户地址")).toString(), QStringLiteral("杭州路1号"));
    EXPECT_DOUBLE_EQ(header.value(QStringLiteral("总数量")).toDouble(), 4.5);

    // From here the whole print path runs: load the data, load the format for GoodsOut, lay out
    // the pages and write the PDF. The temporary directory removes the file when the test ends.
    const auto data = qv::report::PrintFormatManager::loadPrintData(db(), job.master.sql, job.master.params,
                                                                   job.detail.sql, job.detail.params,
                                                                   qv::session().CurrentAcctName);
    qv::report::PrintFormatManager formats(db(), qv::session().AppPath, "GoodsOut");
    qv::report::ReportTemplate t;
    QString error;
    ASSERT_TRUE(formats.loadFormat("GoodsOut", &t, &error)) << error.toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("bill.pdf");
    ASSERT_TRUE(qv::report::writePdf(qv::report::prepareReport(t, data), pdf, &error)) << error.toStdString();
    const QStringList pages = qvtest::pdfPages(pdf);
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    // The texts come from different sources: the account's title, the bill number, header fields
    // and both goods lines. A failure prints the missing text with the page.
    for (const QString& s : {QStringLiteral("测试贸易有限公司"), saved, QStringLiteral("客户一"), QStringLiteral("张三"),
                             QStringLiteral("FP-9"), QStringLiteral("西湖仓库"), QStringLiteral("商品G1"),
                             QStringLiteral("商品G2")})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();
}

}  // namespace

// The sales issue's barcode entry: a barcode typed through a Chinese input
// method in full-width mode adds the goods as the scanner's digits do, and
// once it is on the bill either form is refused as a duplicate.
TEST_F(SalesWindowTest, TheBarcodeEntryFindsTheGoodsTypedInFullWidth) {
    opening("G1", "CK1", 10, 20);
    // Stored with plain digits, so the full-width entry below cannot match by simple comparison
    // and has to be converted first.
    db().execute("UPDATE Goods SET Barcode = '6901234567892' WHERE Id = 'G1'");
    pickHeader("C01", "CK1");
    w_->EditCode->setText(QStringLiteral("６９０１２３４５６７８９２"));
    // Return starts the search. Afterwards the box must be empty, ready for the next code.
    QTest::keyClick(w_->EditCode, Qt::Key_Return);
    ASSERT_EQ(lines().recordCount(), 1);
    EXPECT_EQ(at(0, "GoodsId").toString(), "G1");
    EXPECT_TRUE(w_->EditCode->text().isEmpty());
    EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join("|").toStdString();
    // Trying both forms shows that the duplicate check, like the search, sees the same goods
    // behind either spelling.
    for (const QString& again : {QStringLiteral("6901234567892"), QStringLiteral("６９０１２３４５６７８９２")}) {
        msgs().clear();
        w_->EditCode->setText(again);
        QTest::keyClick(w_->EditCode, Qt::Key_Return);
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("此商品已经加入单据了")});
    }
    // Neither repeat may have added a line.
    EXPECT_EQ(lines().recordCount(), 1);
}
