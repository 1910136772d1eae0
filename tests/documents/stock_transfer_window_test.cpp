// The transfer window offscreen: header, line entry, stock warnings, save,
// guards and print.
#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "../components/report/report_fixture.h"
#include "components/report/report_renderer_ui.h"
#include "stock_windows_fixture.h"

namespace {

using qvtest::ScriptedMove;

// Drives the transfer window as a user would, choosing warehouses, typing into cells and clicking
// buttons, then compares widgets, messages and stored rows. Each test opens the window itself or
// through savedAndShown, after its stock and settings are in place. The header comes before the
// lines, because a line takes its price from the out-warehouse when its goods is entered. After a
// save the tests close the bill and go to the last one, so that the window shows what the database
// holds.
class TransferWindowTest : public qvtest::StockWindowFixture<ScriptedMove> {
protected:
    void SetUp() override {
        StockWindowFixture::SetUp();
        // Two pieces make one unit of G1, which gives the tests of the unit column something to
        // convert.
        db().execute("UPDATE Goods SET QtyRate = 2 WHERE Id = 'G1'");
    }
    void header(const QString& out, const QString& in) {
        choose(w_->EditStorageOut, out);
        choose(w_->EditStorageIn, in);
        // The window keeps the current warehouse code in a field apart from the edit, so the
        // helper sets both.
        w_->CurrentStorageNo = out;
    }
    // A new line with a goods typed into its code cell.
    void enter(const QString& goods) {
        lines().append();
        // A failed assertion here ends this helper and not the test that called it, which runs on
        // with the line unfilled.
        ASSERT_TRUE(type(lines().currentRow(), "GoodsId", goods));
    }
    // A transfer of G1 from CK1 to CK2 saved in the open window, its stored
    // master then changed by `set` (the test's own SET clause) and shown
    // again. Its number.
    QString savedAndShown(const QString& set) {
        // Gives G1 a cost in CK1, so the save goes through without a question or a refusal.
        opening("G1", "CK1", 10, 50);
        open();
        header("CK1", "CK2");
        enter("G1");
        w_->BtSave->click();
        const QString no = w_->EditNo->text();
        // The clause is pasted into the statement as it is, so callers write their own quotes
        // around text values.
        db().execute("UPDATE GoodsMove SET " + set + " WHERE BillNo = :b", {{"b", no}});
        // The window still shows the bill as it was saved; closing it and going to the last one
        // brings in the changed master. It is the sole transfer, so the last one is this one.
        w_->BtClose->click();
        w_->BtLast->click();
        return no;
    }
};

TEST_F(TransferWindowTest, TheHeaderStandsInCaptionAndControlPairs) {
    open();
    QGridLayout* grid = w_->Panel2Layout();
    ASSERT_NE(grid, nullptr);
    // Where a control (or the box it shares with its picker button) stands,
    // and the caption to its left.
    const auto place = [&](QWidget* control) {
        // A control that shares a box with its picker button isn't in the grid itself; its box is,
        // so the box is looked up.
        QWidget* cell = control->parentWidget() == w_->Panel2 ? control : control->parentWidget();
        int row = -1, column = -1, rows = 0, columns = 0;
        const int index = grid->indexOf(cell);
        if (index < 0) return QString("missing");
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        // Needs a widget in the column to the left. If that widget isn't a label, the caption
        // comes out empty and the comparison fails.
        auto* caption = qobject_cast<QLabel*>(grid->itemAtPosition(row, column - 1)->widget());
        return QString("%1 %2,%3 x%4").arg(caption ? caption->text() : QString()).arg(row).arg(column).arg(columns);
    };
    EXPECT_EQ(place(w_->DateTime), QStringLiteral(" 日期: 0,1 x1"));
    EXPECT_EQ(place(w_->EditStorageIn), QStringLiteral("调入仓: 0,5 x1"));
    EXPECT_EQ(place(w_->EditOriginal), QStringLiteral("票  号: 1,1 x1"));
    EXPECT_EQ(place(w_->EditDept), QStringLiteral("部  门: 1,5 x1"));
    // The remark spans columns 1 to 5 and so ends in the same column as the department above it.
    EXPECT_EQ(place(w_->EditRemark), QStringLiteral("备  注: 2,1 x5"));
    // A picker button stands in one box with its edit.
    EXPECT_EQ(w_->SpeedButton4->parentWidget(), w_->EditDept->parentWidget());
    EXPECT_NE(w_->EditDept->parentWidget(), w_->Panel2);
}

TEST_F(TransferWindowTest, LinesArePricedAtTheOutWarehouseCostAndFollowWhatIsTyped) {
    opening("G1", "CK1", 10, 51.234);  // cost price 5.1234
    open();
    ASSERT_EQ(w_->EditState, qv::DocState::Add);
    EXPECT_EQ(w_->LbCaption->text(), QStringLiteral("调 拨 单"));
    header("CK1", "CK2");
    enter("G1");
    // 51.234 / 10 = 5.1234, shown as a price with two decimals. The sums below follow the rounded
    // price: 4 x 5.12 = 20.48.
    EXPECT_DOUBLE_EQ(number(0, "Price"), 5.12);
    EXPECT_DOUBLE_EQ(number(0, "Quantity"), 1);
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 5.12);
    ASSERT_TRUE(type(0, "Quantity", "4"));
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 20.48);
    // 4 pieces at 2 to the unit are 2 units. It works in the other direction as well: 3 units
    // typed below become 6 pieces, and the sum follows with 6 x 5.12 = 30.72.
    EXPECT_DOUBLE_EQ(number(0, "QtyUnit"), 2);
    ASSERT_TRUE(type(0, "QtyUnit", "3"));
    EXPECT_DOUBLE_EQ(number(0, "Quantity"), 6);
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 30.72);
    ASSERT_TRUE(type(0, "Price", "6"));
    EXPECT_DOUBLE_EQ(number(0, "Sums"), 36);
    // Text that is no number is reported and the cell keeps its last good value, 6.
    ASSERT_TRUE(type(0, "Price", "x"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("'x'不是有效的数值"));
    EXPECT_DOUBLE_EQ(number(0, "Price"), 6);
    // Without a stock row in the out-warehouse: the reference price.
    enter("G2");
    EXPECT_DOUBLE_EQ(number(1, "Price"), 2);
    // A service is not taken from the code cell.
    enter("SV");
    EXPECT_TRUE(cell(2, "GoodsId").isEmpty());
}

TEST_F(TransferWindowTest, TheQuantityColumnTellsTheOutWarehouseStock) {
    opening("G1", "CK1", 3, 15);
    open();
    header("CK1", "CK2");
    enter("G1");
    ASSERT_TRUE(type(0, "Quantity", "5"));
    // The check is made when the cursor leaves the quantity. The cursor is therefore put there
    // first and earlier messages are cleared, so that the one counted below comes from the move to
    // the price.
    go(0, "Quantity");
    msgs().clear();
    go(0, "Price");
    ASSERT_EQ(msgs().shown().size(), 1);
    // 5 wanted against 3 in stock is 2 short. The text breaks with \r here, while the refusal at
    // save has \n in the same place.
    EXPECT_EQ(msgs().lastText(), QStringLiteral("G1 库存数量不足!\r库存为:3,少了2"));
    EXPECT_EQ(msgs().shown()[0].icon, qv::Messages::Icon::Error);
    // Opening the popup menu is what fills in the stock of the current line.
    go(0, "Quantity");
    w_->PopupMenu4Popup();
    EXPECT_EQ(w_->NStock->text(), QStringLiteral("库存数量:3"));
    // Without an out-warehouse nothing is told.
    w_->EditStorageOut->clear();
    msgs().clear();
    go(0, "Price");
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(TransferWindowTest, SavingStoresTheHeaderAndTheHiddenTotalAndANewBillKeepsDepartmentAndRemark) {
    // Without this right the window hides the total, but the total must still be worked out and
    // stored.
    refuseRight("SysCostPrice", "RRun");
    opening("G1", "CK1", 10, 50);
    // Set before the window opens, since a new bill takes its out-warehouse from here. That is why
    // this test chooses the in-warehouse alone.
    qv::session().DefaultStorage = "CK1";
    open();
    EXPECT_TRUE(w_->Edit2->isHidden());
    EXPECT_EQ(w_->EditStorageOut->Hint(), "CK1");
    EXPECT_EQ(w_->CurrentStorageNo, "CK1");
    choose(w_->EditStorageIn, "CK2");
    choose(w_->EditClerk, "E01");
    w_->EditOriginal->setText("T-7");
    w_->EditDept->setText(QStringLiteral("仓储部"));
    w_->EditRemark->setText(QStringLiteral("补货"));
    enter("G1");
    ASSERT_TRUE(type(0, "Quantity", "4"));
    w_->BtSave->click();
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
    const QString no = w_->EditNo->text();
    ASSERT_TRUE(no.startsWith("DB")) << no.toStdString();
    const qv::Row m = db().row("SELECT * FROM GoodsMove WHERE BillNo = :b", {{"b", no}});
    // 4 pieces at the cost 5, stored although the field showing it is hidden.
    EXPECT_DOUBLE_EQ(m.value("TotalSum").toDouble(), 20);
    EXPECT_EQ(m.value("Clerk").toString(), "E01");
    EXPECT_EQ(m.value("OriginalNo").toString(), "T-7");
    EXPECT_EQ(m.value("Remark").toString(), QStringLiteral("补货"));
    const qv::Row l = db().row("SELECT * FROM DetailGsM WHERE BillNo = :b", {{"b", no}});
    EXPECT_EQ(l.value("StorageNo1").toString(), "CK1");
    EXPECT_EQ(l.value("StorageNo2").toString(), "CK2");
    EXPECT_DOUBLE_EQ(stockQty("G1", "CK2"), 4);
    EXPECT_TRUE(stockHolds());

    // Department and remark carry over to the next bill, while the in-warehouse, the clerk and the
    // original number are emptied. The out-warehouse is the default one again.
    w_->BtAdd->click();
    EXPECT_EQ(w_->EditNo->text(), qv::kNewBillNo);
    EXPECT_EQ(w_->EditDept->text(), QStringLiteral("仓储部"));
    EXPECT_EQ(w_->EditRemark->text(), QStringLiteral("补货"));
    EXPECT_TRUE(w_->EditStorageIn->text().isEmpty());
    EXPECT_TRUE(w_->EditClerk->Hint().isEmpty());
    EXPECT_TRUE(w_->EditOriginal->text().isEmpty());
    EXPECT_EQ(w_->EditStorageOut->Hint(), "CK1");

    // Shown again: the header comes back from the bill and its first line.
    w_->BtClose->click();
    w_->BtLast->click();
    EXPECT_EQ(w_->EditNo->text(), no);
    // The edit holds the code in Hint and shows a text of its own, so both are checked.
    EXPECT_EQ(w_->EditStorageIn->Hint(), "CK2");
    EXPECT_EQ(w_->EditStorageIn->text(), "CK2");
    EXPECT_EQ(w_->EditClerk->text(), QStringLiteral("张三"));
    EXPECT_EQ(w_->LbCheck->text(), QStringLiteral("未审核"));
}

TEST_F(TransferWindowTest, ARedReversalCannotBeEditedCopiedOrDeleted) {
    const QString no = savedAndShown("isRed = 1");
    ASSERT_EQ(w_->EditNo->text(), no);
    EXPECT_EQ(w_->DBGrid1->styleSheet(), QStringLiteral("color: red"));
    msgs().clear();
    w_->BtEdit->click();
    // Each click must be refused before it changes anything: the window stays in browsing for the
    // next one, and the number of transfers stays at 1.
    w_->BtCopy->click();
    w_->BtDelete->click();
    EXPECT_EQ(msgs().texts(), (QStringList{QStringLiteral("此单是红冲单,不能修改!"), QStringLiteral("此单是红冲单,无法复制!"),
                                           QStringLiteral("此单是红冲单,不能删除!")}));
    EXPECT_EQ(w_->EditState, qv::DocState::Browse);
    EXPECT_EQ(count("GoodsMove"), 1);
}

// The red "已审核" belongs to the audited bill shown: a new bill or a copy
// started from it shows "未审核".
TEST_F(TransferWindowTest, ANewBillNeverShowsThePreviousBillsAudit) {
    const QString no = savedAndShown(QStringLiteral("CheckStr = '已审核'"));
    // Joins text and style, so that one comparison catches a label with the right words in the
    // wrong colour.
    const auto shownAudit = [this] { return w_->LbCheck->text() + w_->LbCheck->styleSheet(); };
    // Makes sure the audited state is really on show first; without that, the checks after it
    // would pass even if nothing were reset.
    const auto browseAudited = [&] {
        ASSERT_EQ(w_->EditNo->text(), no);
        ASSERT_EQ(shownAudit(), QStringLiteral("已审核color: red"));
    };
    browseAudited();
    w_->BtAdd->click();
    EXPECT_EQ(w_->EditNo->text(), qv::kNewBillNo);
    EXPECT_EQ(shownAudit(), QStringLiteral("未审核color: navy"));

    // The new bill has taken the audited one's place, so that one must be shown again before it
    // can be copied.
    w_->BtClose->click();
    w_->BtLast->click();
    browseAudited();
    w_->BtCopy->click();
    EXPECT_EQ(w_->EditNo->text(), qv::kNewBillNo);
    EXPECT_EQ(shownAudit(), QStringLiteral("未审核color: navy"));
}

TEST_F(TransferWindowTest, ATransferPrintsWithBothWarehouseNames) {
    db().execute("UPDATE Storage SET Name = '总仓' WHERE Id = 'CK1'");
    db().execute("UPDATE Storage SET Name = '门店仓' WHERE Id = 'CK2'");
    opening("G1", "CK1", 10, 50);
    open();
    header("CK1", "CK2");
    choose(w_->EditClerk, "E01");
    enter("G1");
    ASSERT_TRUE(type(0, "Quantity", "3"));
    w_->BtSave->click();
    const QString no = w_->EditNo->text();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("move.pdf");
    // The hook stands in for the print dialog: it takes the first format, prepares it and writes a
    // PDF. It must be set before the click, and it uses the test's locals by reference. A failed
    // assertion inside leaves only the hook; with no PDF written, the page count below then fails.
    w_->onPrint = [&](qv::report::TFrmReport& r) {
        EXPECT_EQ(r.ReportClass, "GoodsMove");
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
    // 15.00 is the amount for 3 pieces at the cost 5.
    for (const QString& s : {no, QStringLiteral("螺丝"), QStringLiteral("张三"), QStringLiteral("15.00")})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();
    // The warehouse names are checked in the rows behind the report, by running the job's own
    // queries, and not in the PDF text.
    const qv::BillPrintJob job = w_->printJob();
    const qv::Row line = db().row(job.detail.sql, job.detail.params);
    EXPECT_EQ(line.value(QStringLiteral("转出仓名称")).toString(), QStringLiteral("总仓"));
    EXPECT_EQ(line.value(QStringLiteral("转入仓名称")).toString(), QStringLiteral("门店仓"));
    const qv::Row head = db().row(job.master.sql, job.master.params);
    EXPECT_DOUBLE_EQ(head.value(QStringLiteral("总金额")).toDouble(), 15);
    EXPECT_DOUBLE_EQ(head.value(QStringLiteral("总数量")).toDouble(), 3);
    // Whoever may not see costs prints no amount total.
    refuseRight("SysCostPrice", "RRun");
    EXPECT_TRUE(db().row(w_->printJob().master.sql, job.master.params).value(QStringLiteral("总金额")).isNull());
}

// 修改 puts the focus into the out-warehouse, which then shows its code
// for editing, as every lookup edit entered does (the supplier of a
// receipt alike); the in-warehouse shows its name. Leaving one for the
// other turns the code back into the name.
TEST_F(TransferWindowTest, EditingShowsTheCodeOfTheWarehouseEnteredAndTheNameOfTheOther) {
    // The names differ from the codes, so the text of an edit tells which of the two it shows.
    db().execute("UPDATE Storage SET Name = '门市仓' WHERE Id = 'CK1'");
    db().execute("UPDATE Storage SET Name = '总仓' WHERE Id = 'CK2'");
    // Sets a column to itself: this test needs a saved bill with nothing changed.
    savedAndShown("Remark = Remark");
    // Qt reports a focus widget only while the application has an active window, so the window is
    // made active by hand.
    QApplication::setActiveWindow(w_);
    EXPECT_EQ(w_->EditStorageOut->text(), QStringLiteral("门市仓"));
    EXPECT_EQ(w_->EditStorageIn->text(), QStringLiteral("总仓"));
    w_->BtEdit->click();
    ASSERT_EQ(QApplication::focusWidget(), w_->EditStorageOut);
    EXPECT_EQ(w_->EditStorageOut->text(), "CK1");
    EXPECT_EQ(w_->EditStorageIn->text(), QStringLiteral("总仓"));
    // One focus change does two things: the edit left goes back to its name but keeps the code in
    // Hint, and the edit entered shows its code.
    w_->EditStorageIn->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w_->EditStorageOut->text(), QStringLiteral("门市仓"));
    EXPECT_EQ(w_->EditStorageOut->Hint(), "CK1");
    EXPECT_EQ(w_->EditStorageIn->text(), "CK2");
    // The name also comes back when the focus goes to something other than a warehouse.
    w_->EditClerk->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w_->EditStorageIn->text(), QStringLiteral("总仓"));
}

}  // namespace
