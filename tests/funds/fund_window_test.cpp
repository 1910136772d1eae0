/*
 * Drives the payment window and the receipt window the way a user does, by key strokes, clicks and
 * scripted answers to dialogs, then checks the widgets, the messages and the database rows behind
 * them. The tests work on bills entered through the fixture or on rows inserted directly. Driven
 * replaces the partner picker and the bill window with values set by a test, and FundWindowTest
 * adds helpers for the allocation grid and the open-bill dialog. A dialog's script has to be
 * queued before the click that opens it, because that click runs the dialog. The last two tests go
 * through the menu, the command registry and the main window, whose hooks are global and are reset
 * at the end.
 */
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "../components/report/report_fixture.h"
#include "../masterdata/picker_test_support.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/purchase_receipt_window.h"
#include "window_support.h"
#include "funds/fund_registration_ui.h"
#include "funds/partner_fund_window.h"
#include "funds/select_bill_dialog.h"
#include "masterdata/lookup_edit_widget.h"
#include "shell/command_registry.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "shell/menu_tree.h"

using qv::TFrmFundGet;
using qv::TFrmFundPay;
using qv::TFrmPartnerFund;
using qvtest::onNextModal;
using qvtest::typeText;

namespace {

// The payment and receipt windows with their partner picker and their
// view-bill window scripted too.
template <class Base>
class Driven : public qvtest::Scripted<Base> {
public:
    // Code first, then name, as in {"S01", "华东五金"}. It has no effect until pickPartnerScripted is
    // set.
    qv::CodePick partnerPick;
    // A separate switch rather than a test for an empty pick, so that an empty partnerPick can be
    // scripted as an answer too.
    bool pickPartnerScripted = false;
    // Borrowed from the test that opened it; it must stay open for as long as the view button may
    // be clicked.
    qv::TMDIBaseBill* billWindow = nullptr;

protected:
    // Once scripted, the answer is the same whatever was typed; until then the call goes on to the
    // real picker of Base.
    qv::CodePick pickPartner(const QString& typed) override {
        if (pickPartnerScripted) return partnerPick;
        return Base::pickPartner(typed);
    }
    // Locates the bill in the window the test supplied and hands that window back. With none
    // supplied the caller gets null, and no window is created here.
    qv::TMDIBaseBill* showBillInWindow(const QString& billNo) override {
        if (billWindow) billWindow->LocateBillFromQuery(billNo);
        return billWindow;
    }
};

// The helpers take the common base TFrmPartnerFund, so each serves the payment and the receipt
// window alike.
class FundWindowTest : public qvtest::FundWindowFixture {
protected:
    // Converted to std::string because gtest prints that readably when a comparison fails.
    static std::string field(TFrmPartnerFund* w) { return w->currentField().toStdString(); }
    // Types into an allocation cell as the cell's editor does.
    static bool typeCell(TFrmPartnerFund* w, int row, const QString& f, const QString& text) {
        // The row counts from 0 and the column is looked up by field name, so a change in column
        // order doesn't disturb the tests. The result tells whether the model accepted the text,
        // which callers assert.
        auto* m = w->allocationModel();
        return m->setData(m->index(row, m->columnOfField(f)), text, Qt::EditRole);
    }
    // The open-bill dialog, when it opens: the listed bills ticked, then OK.
    static void tickOnNextDialog(const QStringList& bills) {
        // The list is captured by value: the script runs when the dialog opens, after this
        // function has returned and its argument may be gone.
        onNextModal([bills](QDialog* d) {
            // A failed ASSERT inside the script leaves the script alone, not the test, so callers
            // check the allocation's record count afterwards.
            auto* dlg = qobject_cast<qv::TFrmSelectPartnerBill*>(d);
            ASSERT_NE(dlg, nullptr);
            qv::DataSetModel* m = dlg->DataSource1;
            // Bills not named stay unticked, and a named bill that the dialog doesn't list is
            // passed over without an error. The callers' record count is what reveals it.
            for (int r = 0; r < m->rowCount(); ++r)
                if (bills.contains(dlg->ADOQuery1->valueAt(r, "BillNo").toString()))
                    ASSERT_TRUE(m->setData(m->index(r, 0), Qt::Checked, Qt::CheckStateRole));
            QTest::mouseClick(dlg->bt_ok, Qt::LeftButton);
        });
    }

};

// One document goes through its whole life here, so each step builds on the one before. Account A
// ends at its starting 1000 after passing through 500 and 600.
TEST_F(FundWindowTest, APaymentByKeyboardIsSavedEditedPrintedAndDeleted) {
    // JH1 is open for 300 and JH2 for 150 + 50 = 200, which gives the 500 expected in the totals
    // below.
    purchaseBill("JH1", {2026, 12, 1}, "S01", {300});
    purchaseBill("JH2", {2026, 12, 2}, "S01", {150, 50});
    auto* w = open<Driven<TFrmFundPay>>();
    // The window opens empty, in browse.
    EXPECT_EQ(w->EditState, qv::DocState::Browse);
    EXPECT_FALSE(w->BtPrint->isEnabled());
    EXPECT_FALSE(w->BtSave->isEnabled());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("付款单"));

    QTest::mouseClick(w->BtAdd, Qt::LeftButton);
    ASSERT_EQ(w->EditState, qv::DocState::Add);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("新单"));
    ASSERT_TRUE(w->EditSupplier->hasFocus());
    // The code is typed, and Enter looks it up and puts the supplier's name in its place. The code
    // itself remains available as the edit's Hint().
    typeText(w->EditSupplier, "S01");
    key(w, Qt::Key_Return);
    EXPECT_EQ(w->EditSupplier->text(), QStringLiteral("华东五金"));
    EXPECT_EQ(w->Label16->text(), QStringLiteral("预付款:0.00"));
    ASSERT_TRUE(w->ComboBoxType->hasFocus());
    key(w, Qt::Key_Return);
    ASSERT_TRUE(w->EditAccount->hasFocus());
    typeText(w->EditAccount, "A");
    key(w, Qt::Key_Return);
    ASSERT_TRUE(w->EditPay->hasFocus());

    // The open bills, both ticked; the focus lands on the first ThisPay.
    tickOnNextDialog({"JH1", "JH2"});
    press(w->BtSelectBill);
    ASSERT_EQ(w->allocation().rows().recordCount(), 2);
    EXPECT_EQ(w->EditNotPay->text(), "500");
    ASSERT_TRUE(w->DBGrid1->hasFocus());
    EXPECT_EQ(field(w), "ThisPay");
    // Enter over an empty ThisPay moves to the next bill.
    key(w, Qt::Key_Return);
    EXPECT_EQ(w->allocation().rows().recNo(), 2);
    // Auto pay: every bill in full, the amount their total.
    press(w->BtPay);
    // Auto pay writes the plain number, 300 + 200 = 500, without decimals; the two decimals appear
    // once the saved document is loaded.
    EXPECT_EQ(w->EditPay->text(), "500");
    EXPECT_EQ(w->EditThisPay->text(), "500");
    press(w->BtSave);
    // Saving is expected to be silent. The texts are added to the failure output so that a refusal
    // shows its reason.
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
    const QString no = w->EditNo->text();
    // The number is made of FK, the date as 261214 and a three-digit counter, so this is the first
    // payment of that day.
    EXPECT_EQ(no, "FK261214001");
    EXPECT_EQ(w->EditState, qv::DocState::Browse);
    // The amount as the document shows it when it is loaded again.
    EXPECT_EQ(w->EditPay->text(), "500.00");
    // 1000 less the 500 paid.
    EXPECT_DOUBLE_EQ(accountBalance("A"), 500);
    EXPECT_EQ(count("DetailPay", "FundBillNo = :n", {{"n", no}}), 2);
    EXPECT_TRUE(moneyHolds());

    // Edit: the second bill paid 100 only, the amount following.
    QTest::mouseClick(w->BtEdit, Qt::LeftButton);
    ASSERT_EQ(w->EditState, qv::DocState::Edit);
    EXPECT_FALSE(w->EditSupplier->isEnabled());
    EXPECT_FALSE(w->ComboBoxType->isEnabled());
    // Row 1 is JH2, as rows count from 0. JH1 keeps its 300, so the rows now add up to 300 + 100 =
    // 400, the amount entered next.
    ASSERT_TRUE(typeCell(w, 1, "ThisPay", "100"));
    w->EditPay->setText("400");
    QTest::mouseClick(w->BtSave, Qt::LeftButton);
    ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
    EXPECT_EQ(w->EditNo->text(), no);
    EXPECT_EQ(w->EditPay->text(), "400.00");
    // The edit replaces the earlier payment instead of adding to it: 1000 - 400 = 600. Posting 400
    // on top of the first 500 would leave 100.
    EXPECT_DOUBLE_EQ(accountBalance("A"), 600);
    EXPECT_DOUBLE_EQ(value("SELECT PaySum FROM FundGetPayDlt WHERE FundBillNo = :n", {{"n", no}}), 400);

    // Printed through the payment's format.
    QTemporaryDir dir;
    // Set before the click, since printing starts there. The temporary directory removes the file
    // when the test ends.
    w->pdfFile = dir.filePath("pay.pdf");
    QTest::mouseClick(w->BtPrint, Qt::LeftButton);
    EXPECT_EQ(w->printedClass, "GoodsPay1");
    const QStringList pages = qvtest::pdfPages(w->pdfFile);
    // An ASSERT, because pages[0] is read below and must exist.
    ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
    for (const QString& s : {no, QStringLiteral("华东五金"), QStringLiteral("JH1"), QStringLiteral("JH2"),
                             QStringLiteral("应付款"), QStringLiteral("400")})
        EXPECT_TRUE(pages[0].contains(qvtest::squeeze(s))) << s.toStdString() << "\n" << pages[0].toStdString();

    // Deleted: everything back, the window empty.
    QTest::mouseClick(w->BtDelete, Qt::LeftButton);
    // Counted without a filter: this payment is the one document the test stored, so header and
    // detail tables must both be empty.
    EXPECT_EQ(count("GoodsPay"), 0);
    EXPECT_EQ(count("DetailPay"), 0);
    EXPECT_DOUBLE_EQ(accountBalance("A"), 1000);
    EXPECT_TRUE(w->EditNo->text().isEmpty());
    EXPECT_TRUE(w->EditSupplier->text().isEmpty());
    EXPECT_TRUE(moneyHolds());
}

TEST_F(FundWindowTest, TabWalksTheHeaderInTheOrderOfEnter) {
    // Both windows are opened before the loop body first runs. The casts give the initializer list
    // a single element type.
    for (TFrmPartnerFund* w : {static_cast<TFrmPartnerFund*>(open<Driven<TFrmFundPay>>()),
                               static_cast<TFrmPartnerFund*>(open<Driven<TFrmFundGet>>())}) {
        SCOPED_TRACE(w->objectName().toStdString());
        activate(w);
        QTest::mouseClick(w->BtAdd, Qt::LeftButton);
        ASSERT_EQ(w->EditState, qv::DocState::Add);
        // EditPartner is the name shared by both windows for the field that takes the focus after
        // Add; the tab walk starts from it.
        ASSERT_TRUE(w->EditPartner->hasFocus());
        // The date's sections are walked by typing, Left and Right: Tab
        // goes on through it.
        expectTabWalk(w, w->EditPartner, {w->ComboBoxType, w->EditAccount, w->EditPay, w->DateTime, w->EditOriginal,
                                          w->EditClerk, w->EditRemarks});
    }
}

// Every amount of the open-bill dialog shows with the account set's two
// decimals, the discount too, whether the bill has one or not.
TEST_F(FundWindowTest, TheOpenBillDialogShowsEveryAmountWithTwoDecimals) {
    purchaseBill("JH1", {2026, 12, 1}, "S01", {300});
    // The second bill has a return of 20 and a discount of 12.5, so 150.50 - 20.00 - 12.50 =
    // 118.00 is left open. The return counts once, although it also shows as -20.00 under BePay.
    purchaseBill("JH2", {2026, 12, 2}, "S01", {150.5}, 20, 12.5);
    salesBill("XS1", {2026, 12, 1}, "C01", {80});
    struct Case {
        const char* side;
        // A factory instead of a ready dialog, so each dialog is created inside the loop, after
        // its case has been named in the trace, and is gone before the next one.
        std::function<qv::TFrmSelectPartnerBill*()> make;
        QString partner;
        // One list of texts for each bill, in the order the dialog lists the bills; the columns
        // follow the order of fields below.
        QList<QStringList> rows;  // TotalSum, BackSum, DecSum, BePay, NotPay
    };
    const Case cases[] = {
        {"supplier", [] { return new qv::TFrmSelectSupplierBill; }, "S01",
         {{"300.00", "0.00", "0.00", "0.00", "300.00"}, {"150.50", "20.00", "12.50", "-20.00", "118.00"}}},
        {"client", [] { return new qv::TFrmSelectClientBill; }, "C01", {{"80.00", "0.00", "0.00", "0.00", "80.00"}}},
    };
    const QStringList fields{"TotalSum", "BackSum", "DecSum", "BePay", "NotPay"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        std::unique_ptr<qv::TFrmSelectPartnerBill> d(c.make());
        // The partner has to be known before the dialog is shown, and pending events are run
        // before its rows are read.
        d->PartnerId = c.partner;
        d->show();
        QCoreApplication::processEvents();
        qv::DataSetModel* m = d->DataSource1;
        // An ASSERT, because the loop indexes the model by the expected rows and both must have
        // the same count.
        ASSERT_EQ(m->rowCount(), c.rows.size());
        for (int r = 0; r < c.rows.size(); ++r)
            for (int f = 0; f < fields.size(); ++f) {
                const int col = m->columnOfField(fields[f]);
                ASSERT_GE(col, 0) << fields[f].toStdString();
                // The display role is compared, not the stored value: 300 and 300.00 are equal as
                // numbers, and the decimals are what is being tested.
                EXPECT_EQ(m->index(r, col).data(Qt::DisplayRole).toString().toStdString(), c.rows[r][f].toStdString())
                    << "row " << r << " " << fields[f].toStdString();
            }
    }
}

// 10.125 is exactly representable in binary, so it is a true tie at two decimals. Rounding half to
// even would give 10.12, and rounding half upwards would turn -10.125 into -10.12; both differ
// from the expected texts.
TEST_F(FundWindowTest, FooterTotalsRoundHalfAwayFromZero) {
    auto* w = open<Driven<TFrmFundGet>>();
    QTest::mouseClick(w->BtAdd, Qt::LeftButton);
    for (double v : {10.125, -10.125}) {
        // The row of the previous pass has to go first, otherwise 10.125 and -10.125 would add up
        // to zero.
        db().execute("DELETE FROM TmpFund");
        // The row carries the owner of this window's allocation, so that the window reads it as
        // its own.
        db().execute("INSERT INTO TmpFund (Owner, BillNo, NotPay, ThisPay) VALUES (:o, 'XS1', :v, :v)",
                     {{"o", w->allocation().owner()}, {"v", v}});
        // The row was inserted behind the window's back, so the allocation is opened again and the
        // footer's handler is called by hand to recompute the totals.
        w->allocation().open();
        w->DBSumList1SumListChanged();
        EXPECT_EQ(w->EditThisPay->text(), v > 0 ? "10.13" : "-10.13");
        EXPECT_EQ(w->EditNotPay->text(), v > 0 ? "10.13" : "-10.13");
    }
}

TEST_F(FundWindowTest, ChangingPartnerOrChoosingAnAdvanceEmptiesTheAllocation) {
    purchaseBill("JH1", {2026, 12, 1}, "S01", {300});
    auto* w = open<Driven<TFrmFundPay>>();
    QTest::mouseClick(w->BtAdd, Qt::LeftButton);
    typeText(w->EditSupplier, "S01");
    key(w, Qt::Key_Return);
    tickOnNextDialog({"JH1"});
    QTest::mouseClick(w->BtSelectBill, Qt::LeftButton);
    ASSERT_EQ(w->allocation().rows().recordCount(), 1);

    // The same partner again keeps it.
    w->pickPartnerScripted = true;
    // The picker button now gets this answer. Each change of partnerPick below decides what the
    // next click on SpeedButton1 chooses.
    w->partnerPick = {"S01", QStringLiteral("华东五金")};
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(w->allocation().rows().recordCount(), 1);
    // A trading partner without a row in the supplier register is refused
    // and the edit keeps its supplier.
    w->partnerPick = {"C01", QStringLiteral("东方商场")};
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("供应商资料中没有编码为“C01”的供应商,请先登记供应商资料!"));
    // Hint() holds the code while the text shows the name, so the code tells whether the supplier
    // really stayed.
    EXPECT_EQ(w->EditSupplier->Hint(), "S01");
    EXPECT_EQ(w->allocation().rows().recordCount(), 1);
    // Another supplier empties it.
    w->partnerPick = {"S02", QStringLiteral("华南机电")};
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(w->allocation().isEmpty());

    // Back to the first supplier with its bill chosen again, because the advance below needs rows
    // that it can empty.
    w->partnerPick = {"S01", QStringLiteral("华东五金")};
    QTest::mouseClick(w->SpeedButton1, Qt::LeftButton);
    tickOnNextDialog({"JH1"});
    QTest::mouseClick(w->BtSelectBill, Qt::LeftButton);
    // Without rows here the next check would pass for nothing, as the allocation would be empty
    // beforehand.
    ASSERT_FALSE(w->allocation().isEmpty());
    // An advance settles no bill.
    w->ComboBoxType->setCurrentIndex(1);
    EXPECT_TRUE(w->allocation().isEmpty());
    EXPECT_FALSE(w->BtSelectBill->isEnabled());
    // The third type allows bills again but takes no account. The rows emptied by the advance
    // don't come back with it.
    w->ComboBoxType->setCurrentIndex(2);
    EXPECT_TRUE(w->allocation().isEmpty());
    EXPECT_TRUE(w->BtSelectBill->isEnabled());
    EXPECT_FALSE(w->EditAccount->isEnabled());
}

// Auto pay with nothing to pay says what is missing: the partner, then the
// bills. Entered by Tab or a click, the amount is selected whole, so what
// is typed replaces it.
TEST_F(FundWindowTest, AutoPaySaysWhatIsMissingAndTypingReplacesTheAmount) {
    purchaseBill("JH1", {2026, 12, 1}, "S01", {300});
    // The 30 is the credit term in days, not money: 80 stays open and is what auto pay is expected
    // to enter.
    salesBill("XS1", {2026, 12, 1}, "C01", {80}, 30);
    struct Case {
        TFrmPartnerFund* w;
        QString partner, bill, noPartner, noBills, paid;
    };
    // Both windows are opened while this array is built; the loop then brings each to the front in
    // turn.
    const Case cases[] = {
        {open<Driven<TFrmFundPay>>(), "S01", "JH1", QStringLiteral("请先选择供应商!"),
         QStringLiteral("请先点击'选择应付进货单'选择要付款的进货单!"), "300"},
        {open<Driven<TFrmFundGet>>(), "C01", "XS1", QStringLiteral("请先选择客户!"),
         QStringLiteral("请先点击'选择应收销售单'选择要收款的销售单!"), "80"},
    };
    for (const Case& c : cases) {
        TFrmPartnerFund* w = c.w;
        SCOPED_TRACE(w->objectName().toStdString());
        activate(w);
        QTest::mouseClick(w->BtAdd, Qt::LeftButton);
        ASSERT_EQ(w->EditState, qv::DocState::Add);
        // A known text, so the check after the refusals can show that auto pay left the amount
        // alone.
        w->EditPay->setText("0");
        msgs().clear();
        press(w->BtPay);
        // Comparing the whole list requires exactly one message: the missing partner is reported
        // without the missing bills as well.
        EXPECT_EQ(msgs().texts(), QStringList{c.noPartner});
        w->EditPartner->setFocus();
        typeText(w->EditPartner, c.partner);
        key(w, Qt::Key_Return);
        msgs().clear();
        press(w->BtPay);
        EXPECT_EQ(msgs().texts(), QStringList{c.noBills});
        EXPECT_EQ(w->EditPay->text(), "0");

        // Tab into the amount, type: the 0 is gone.
        w->EditAccount->setFocus();
        key(w, Qt::Key_Tab);
        ASSERT_TRUE(w->EditPay->hasFocus());
        EXPECT_EQ(w->EditPay->selectedText(), "0");
        // Had the 0 not been selected, the digits would have been added to it and the text would
        // not be 120.
        QTest::keyClicks(w->EditPay, "120");
        EXPECT_EQ(w->EditPay->text(), "120");
        // A click into it from elsewhere, then typing.
        w->EditRemarks->setFocus();
        QTest::mouseClick(w->EditPay, Qt::LeftButton, {}, w->EditPay->rect().center());
        // Pending events run first, so a selection made after the mouse press has been handled
        // counts too.
        QCoreApplication::processEvents();
        EXPECT_EQ(w->EditPay->selectedText(), "120");
        QTest::keyClicks(w->EditPay, "5");
        EXPECT_EQ(w->EditPay->text(), "5");

        // With the bill chosen, auto pay pays it in full, silently.
        tickOnNextDialog({c.bill});
        press(w->BtSelectBill);
        ASSERT_EQ(w->allocation().rows().recordCount(), 1);
        msgs().clear();
        press(w->BtPay);
        EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join('|').toStdString();
        EXPECT_EQ(w->EditPay->text(), c.paid);
        // An advance has nothing to pay automatically and says nothing.
        w->ComboBoxType->setCurrentIndex(1);
        // The advance has just emptied the allocation, yet the message about missing bills must
        // not come up for this type.
        press(w->BtPay);
        EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().texts().join('|').toStdString();
        w->BtClose->click();
        msgs().clear();
    }
}

// Auto receipt under "预收转应收" spends the advance, not the open total; an
// edited set-off may spend its own earlier amount again.
TEST_F(FundWindowTest, AutoPayOfASetOffSpendsAtMostTheAdvance) {
    // 300 + 291 = 591 is open against an advance of 200, so paying every bill in full is
    // impossible.
    salesBill("XS1", {2026, 12, 1}, "C01", {300});
    salesBill("XS2", {2026, 12, 2}, "C01", {291});
    db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum) "
                 "VALUES ('SK261201001', '2026-12-01', 'C01', '预收款', 200)");
    // The advance above was inserted directly and posts nothing, so the client's balance is set by
    // hand to agree with it.
    db().execute("UPDATE Client SET Balance = 200 WHERE Id = 'C01'");
    auto* w = open<Driven<TFrmFundGet>>();
    QTest::mouseClick(w->BtAdd, Qt::LeftButton);
    w->EditClient->setText("C01");
    w->EditClient->lookupText();
    w->ComboBoxType->setCurrentIndex(2);
    tickOnNextDialog({"XS1", "XS2"});
    press(w->BtSelectBill);
    ASSERT_EQ(w->allocation().rows().recordCount(), 2);
    w->EditPay->setText("200");
    press(w->BtPay);
    EXPECT_EQ(w->EditPay->text(), "200");
    QList<double> paid;
    for (const qv::Row& r : w->allocation().allocationRows()) paid << r.value("ThisPay").toDouble();
    // The rows are filled in order: XS1 takes the whole 200 and XS2 gets 0 but stays in the
    // allocation.
    EXPECT_EQ(paid, (QList<double>{200, 0}));
    msgs().clear();
    press(w->BtSave);
    ASSERT_EQ(w->EditState, qv::DocState::Browse) << msgs().texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 0);
    const QString no = w->EditNo->text();

    // Edited: its own 200 is there to spend again, and no more.
    press(w->BtEdit);
    ASSERT_EQ(w->EditState, qv::DocState::Edit);
    // The stored balance is 0 by now. What may be spent is that balance plus the document's own
    // earlier amount, 0 + 200 = 200.
    press(w->BtPay);
    EXPECT_EQ(w->EditPay->text(), "200");
    // Typed beyond it, the save is refused and names the balance.
    auto* m = w->allocationModel();
    ASSERT_TRUE(m->setData(m->index(1, m->columnOfField("ThisPay")), "1", Qt::EditRole));
    // The amount is raised together with the row, 200 + 1 = 201, so that rows and amount agree and
    // the balance is the reason for the refusal.
    w->EditPay->setText("201");
    msgs().clear();
    press(w->BtSave);
    // The balance named is 200.00 although the client's row holds 0, because the document's own
    // 200 is counted back in.
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("预收转应收金额201.00大于客户的预收款余额200.00,不能保存!")});
    EXPECT_EQ(w->EditState, qv::DocState::Edit);
    // A refused save must leave both the balance and the stored document as they were.
    EXPECT_DOUBLE_EQ(clientBalance("C01"), 0);
    EXPECT_DOUBLE_EQ(value("SELECT PaySum FROM GoodsGet WHERE FundBillNo = :n", {{"n", no}}), 200);
}

// Both windows have a new document open at the same time, each with rows of its own. Neither
// loading nor cancelling in one may reach the rows of the other.
TEST_F(FundWindowTest, PaymentAndReceiptWindowsKeepTheirOwnAllocations) {
    purchaseBill("JH1", {2026, 12, 1}, "S01", {300});
    salesBill("XS1", {2026, 12, 1}, "C01", {80}, 30);
    auto* pay = open<Driven<TFrmFundPay>>();
    auto* get = open<Driven<TFrmFundGet>>();
    QTest::mouseClick(pay->BtAdd, Qt::LeftButton);
    pay->EditSupplier->setText("S01");
    pay->EditSupplier->lookupText();
    tickOnNextDialog({"JH1"});
    QTest::mouseClick(pay->BtSelectBill, Qt::LeftButton);
    activate(get);
    QTest::mouseClick(get->BtAdd, Qt::LeftButton);
    get->EditClient->setText("C01");
    get->EditClient->lookupText();
    tickOnNextDialog({"XS1"});
    QTest::mouseClick(get->BtSelectBill, Qt::LeftButton);
    // One row, not two: the payment's JH1 must not show up here.
    ASSERT_EQ(get->allocation().rows().recordCount(), 1);
    // The allocation shows the due date, not the bill's date: 1 December plus the 30 days of
    // credit is 31 December.
    EXPECT_EQ(get->allocation().rows().value("Dates").toString(), "2026-12-31");
    QTest::mouseClick(get->BtClose, Qt::LeftButton);
    // The receipt window's cancel leaves the payment's rows alone.
    ASSERT_EQ(pay->allocation().allocationRows().size(), 1);
    EXPECT_EQ(pay->allocation().allocationRows()[0].value("BillNo").toString(), "JH1");
}

TEST_F(FundWindowTest, FindAndSteppingLeaveANewDocumentOnlyWhenTheUserSaysSo) {
    purchaseBill("JH1", {2026, 12, 1}, "S01", {300});
    // The second document, a return set off against the payable, is there to be skipped: it is the
    // later of the two, and Next must not stop on it.
    db().execute("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, PaySum, AccountNo) VALUES "
                 "('FK261201001', '2026-12-01', 'S01', '预付款', 70, 'A'), "
                 "('FK261202001', '2026-12-02', 'S01', '退货冲应付', 10, '')");
    auto* w = open<Driven<TFrmFundPay>>();
    QTest::mouseClick(w->BtAdd, Qt::LeftButton);
    w->EditSupplier->setText("S01");
    w->EditSupplier->lookupText();
    w->EditSupplier->setHint("S01");

    // Entries on screen: the question first; No keeps them.
    msgs().answerNo();
    // The number the scripted search answers with. It stays set, so the second click on Find,
    // after Yes, meets the same document.
    w->foundNo = "FK261201001";
    QTest::mouseClick(w->BtFind, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("数据未存盘，是否继续？"));
    EXPECT_EQ(w->EditState, qv::DocState::Add);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("新单"));
    // Yes shows the document found, in browse.
    msgs().answerYes();
    QTest::mouseClick(w->BtFind, Qt::LeftButton);
    EXPECT_EQ(w->EditState, qv::DocState::Browse);
    EXPECT_EQ(w->EditNo->text(), "FK261201001");
    EXPECT_EQ(w->ComboBoxType->currentText(), QStringLiteral("预付款"));
    EXPECT_EQ(w->EditPay->text(), "70.00");
    EXPECT_EQ(w->EditAccount->text(), "A");
    EXPECT_TRUE(w->BtPrint->isEnabled());
    // An advance settles no bill, so the choice of bills is disabled for a loaded one as well.
    EXPECT_FALSE(w->BtSelectBill->isEnabled());
    // Next passes the return and rests: nothing changes, Next disabled.
    QTest::mouseClick(w->BtNext, Qt::LeftButton);
    // The return is the one later document and is passed over, so nothing is left to step to and
    // the window keeps showing the advance.
    EXPECT_EQ(w->EditNo->text(), "FK261201001");
    EXPECT_FALSE(w->BtNext->isEnabled());

    // A drill-down into a document of another window's making.
    EXPECT_TRUE(w->ShowStoredBill("FK261201001"));
    // The result tells whether the number was found; this one is in no stored payment.
    EXPECT_FALSE(w->ShowStoredBill("FK000000000"));
}

TEST_F(FundWindowTest, DeleteAndPrintFollowTheirRights) {
    Driven<TFrmFundGet>* w = open<Driven<TFrmFundGet>>();
    db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum) "
                 "VALUES ('SK261201001', '2026-12-01', 'C01', '预收款', 50)");
    db().execute("UPDATE Client SET Balance = 50 WHERE Id = 'C01'");
    // The document is on screen before the rights are withdrawn, so the refusals below come from
    // the rights and not from an empty window.
    ASSERT_TRUE(w->ShowStoredBill("SK261201001"));
    refuseRight("FrmFundGet", "RDelete");
    refuseRight("FrmFundGet", "RPrint");
    QTest::mouseClick(w->BtDelete, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有删除权限!"));
    QTest::mouseClick(w->BtPrint, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("对不起,你没有打印权限!"));
    // Still empty, so the refusal came before any print format was used.
    EXPECT_TRUE(w->printedClass.isEmpty());
    EXPECT_EQ(count("GoodsGet"), 1);

    // Delete with no document shown.
    QTest::mouseClick(w->BtClose, Qt::LeftButton);
    // Lifts the refusals made above; otherwise the click would be answered with the missing right
    // instead of the missing document.
    db().execute("DELETE FROM UserModule");
    QTest::mouseClick(w->BtDelete, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), QStringLiteral("单据不存在!"));
}

TEST_F(FundWindowTest, TheViewButtonShowsTheBillReadOnlyOutsideTheBusinessMonth) {
    // JH1 lies in November, before the business month of December, and JH2 inside it. The one
    // viewed below is JH1.
    purchaseBill("JH1", {2026, 11, 20}, "S01", {300});
    purchaseBill("JH2", {2026, 12, 3}, "S01", {100});
    auto* bills = open<qv::TFrmBillIn>();
    auto* w = open<Driven<TFrmFundPay>>();
    w->billWindow = bills;
    QTest::mouseClick(w->BtAdd, Qt::LeftButton);
    w->EditSupplier->setText("S01");
    w->EditSupplier->lookupText();
    tickOnNextDialog({"JH1", "JH2"});
    QTest::mouseClick(w->BtSelectBill, Qt::LeftButton);
    ASSERT_EQ(w->allocation().rows().recordCount(), 2);
    // The view button shows the bill of the current row, so the cursor is put on JH1 first.
    w->allocation().rows().first();
    QTest::mouseClick(w->BtLook, Qt::LeftButton);
    EXPECT_EQ(bills->EditNo->text(), "JH1");
    EXPECT_EQ(bills->EditSupplier->Hint(), "S01");
    EXPECT_EQ(bills->Edit2->text(), "300");
    // Everything that could change or leave the document is disabled, while printing stays
    // possible.
    for (QPushButton* b : {bills->BtAdd, bills->BtEdit, bills->BtDelete, bills->BtClose}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(bills->BtPrint->isEnabled());
}

TEST_F(FundWindowTest, PaymentsAndReceiptsOpenFromTheTradingMenuInAnOpenMonth) {
    const qv::MenuEntry* bills = qv::findMenuEntry("MenuBill");
    ASSERT_NE(bills, nullptr);
    QStringList ids;
    // Separators keep a place in the list, so the positions compared below mean directly adjacent
    // entries. An absent NFundPay would give -1, which no position plus one can equal.
    for (const qv::MenuEntry& e : bills->items) ids << (e.separator ? QStringLiteral("-") : e.id);
    EXPECT_EQ(ids.indexOf("NFundPay"), ids.indexOf("NInT") + 1);
    EXPECT_EQ(ids.indexOf("NFundGet"), ids.indexOf("NOutT") + 1);
    EXPECT_EQ(qv::findMenuEntry("NFundPay")->caption, QStringLiteral("付款单"));
    EXPECT_EQ(qv::findMenuEntry("NFundGet")->caption, QStringLiteral("收款单"));

    qv::registerFundWindows();
    EXPECT_TRUE(qv::commands().isAvailable("NFundPay"));
    EXPECT_TRUE(qv::commands().admit("NFundGet"));
    // Created without a parent, so the unique_ptr is its sole owner.
    std::unique_ptr<QWidget> w(qv::commands().windowFactory("TFrmFundGet")(nullptr));
    EXPECT_NE(qobject_cast<TFrmFundGet*>(w.get()), nullptr);
    // A closed business month refuses.
    qv::session().WorkMonthOpen = false;
    // The month is checked when the command is asked for, so closing it after the registration is
    // enough to have it refused.
    EXPECT_FALSE(qv::commands().admit("NFundPay"));
    EXPECT_EQ(msgs().lastText(), QStringLiteral("2026年12月已经月结,不能再录入数据!"));
    // The registry is shared by the whole process; later tests must not find these windows
    // registered.
    qv::commands().clearRegistrations();
}

// A new user's road: "付款单" from the main window's menu pays a purchase
// receipt, typed and clicked as on the desktop.
TEST_F(FundWindowTest, PaymentFromTheMenuPaysAPurchaseReceipt) {
    purchaseBill("JH26121000001", {2026, 12, 10}, "S01", {120, 80});
    db().execute("UPDATE AcctInfo SET IfAlert = 0, IsFirstIn = 0, IfBackup = 0");
    qv::registerFundWindows();
    // No user is set any more, so the main window has to open its session through the login below.
    qv::session().CurrentUserCode.clear();
    // The dialog is replaced but the login is not: LoginCheck still runs against the test
    // database.
    qv::TFrmMain::loginDialog() = [] { return qv::LoginCheck(qv::db()).login("admin", {}); };
    // Does nothing, so the start doesn't wait for someone to confirm a date.
    qv::TFrmMain::businessDateDialog() = [] {};
    {
        qv::TFrmMain main;
        main.resize(1200, 900);
        main.show();
        // QTRY_VERIFY runs the event loop until the session is open. On a timeout it returns from
        // its function, here just the lambda, so the clean-up at the end is still reached.
        [&] { QTRY_VERIFY(main.isSessionOpen()); }();
        // Messages from the start are dropped, so the check after the save sees those of the
        // payment alone.
        msgs().clear();

        main.menuAction("NFundPay")->trigger();
        // The menu creates the plain window without Driven, so the partner lookup is the real one.
        auto* w = qobject_cast<TFrmFundPay*>(main.findMdiChild("TFrmFundPay"));
        ASSERT_NE(w, nullptr);
        activate(&main);
        QTest::mouseClick(w->BtAdd, Qt::LeftButton);
        ASSERT_EQ(w->EditState, qv::DocState::Add);
        ASSERT_TRUE(w->EditSupplier->hasFocus());
        typeText(w->EditSupplier, "S01");
        key(w, Qt::Key_Return);
        EXPECT_EQ(w->EditSupplier->text(), QStringLiteral("华东五金"));
        key(w, Qt::Key_Return);  // the payment type as offered
        typeText(w->EditAccount, "A");
        key(w, Qt::Key_Return);
        tickOnNextDialog({"JH26121000001"});
        QTest::mouseClick(w->BtSelectBill, Qt::LeftButton);
        ASSERT_EQ(w->allocation().rows().recordCount(), 1);
        QTest::mouseClick(w->BtPay, Qt::LeftButton);
        // Both lines of the receipt, 120 + 80 = 200, which takes account A from 1000 to 800 below.
        EXPECT_EQ(w->EditPay->text(), "200");
        QTest::mouseClick(w->BtSave, Qt::LeftButton);
        ASSERT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
        EXPECT_EQ(w->EditNo->text(), "FK261214001");
        EXPECT_DOUBLE_EQ(value("SELECT ThisPay FROM DetailPay WHERE BillNo = 'JH26121000001'"), 200);
        EXPECT_DOUBLE_EQ(accountBalance("A"), 800);
        EXPECT_TRUE(moneyHolds());

        // Paid in full: the receipt is no longer offered.
        QTest::mouseClick(w->BtAdd, Qt::LeftButton);
        typeText(w->EditSupplier, "S01");
        key(w, Qt::Key_Return);
        // Starts as true, so the test also fails when the dialog doesn't open at all. Capturing it
        // by reference works because the dialog runs within the click below.
        bool offered = true;
        qvtest::onNextModal([&](QDialog* d) {
            auto* dlg = qobject_cast<qv::TFrmSelectPartnerBill*>(d);
            ASSERT_NE(dlg, nullptr);
            offered = dlg->DataSource1->rowCount() > 0;
            // The dialog has to be closed here, as the click that opened it doesn't return before
            // that.
            QTest::mouseClick(dlg->bt_cancel, Qt::LeftButton);
        });
        QTest::mouseClick(w->BtSelectBill, Qt::LeftButton);
        EXPECT_FALSE(offered);
        // The new document is still unsaved when the main window is destroyed at the end of this
        // block; a question raised then is answered with Yes.
        msgs().setFallback(qv::Messages::Button::Yes);
    }
    // Objects released with deleteLater wait for the event loop, which no longer runs here, so
    // they are deleted now, before the hooks and registrations go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Both hooks outlive the test and would otherwise stay in force for any main window opened
    // later.
    qv::TFrmMain::loginDialog() = nullptr;
    qv::TFrmMain::businessDateDialog() = nullptr;
    qv::commands().clearRegistrations();
}

}  // namespace

