// The order windows driven as a user drives them: an order with an advance
// saved, then turned into the bill that fulfils it.
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "documents/bill_base_grid_ui.h"
#include "documents/order_window.h"
#include "documents/purchase_receipt_window.h"
#include "documents/sales_issue_window.h"
#include "masterdata/lookup_edit_widget.h"
#include "sales_issue_fixture.h"

using qv::Messages;
using qv::Row;

namespace {

// An order window whose bill window is the test's own.
template <class W>
class ScriptedOrder : public W {
public:
    // Must be set before BtToBillClick runs. It is not owned here: each test deletes the order
    // window and the bill itself.
    qv::TMDIBaseBill* bill = nullptr;

protected:
    // The argument is ignored, so the conversion fills a bill window the test already holds and
    // can inspect and save afterwards.
    qv::TMDIBaseBill* openBillWindow(const QString&) override { return bill; }
};

// The order window's header print statement, as the print button runs it.
class PrintedOrder : public qv::TFrmOrderOut {
public:
    using qv::TFrmOrderOut::PrintMasterStatement;
};

class OrderWindowTest : public qvtest::SalesIssueFixture {
protected:
    // The figures set here decide the sums below: account 01 starts at 1000, a sales line is
    // priced at 5 and a purchase line at 3. The usual order of 10 and 5 pieces therefore totals 75
    // in sales and 45 in purchases.
    void SetUp() override {
        SalesIssueFixture::SetUp();
        auto& s = qv::session();
        s.MaxBillRows = 80;
        s.DefaultTaxRate = 0;
        s.QuantityDecimals = 2;
        db().execute("INSERT INTO AccountSet (Id, BalanceSum) VALUES ('01', 1000)");
        db().execute("INSERT INTO Supplier (Id, Name) VALUES ('S01', '供应商一')");
        db().execute("UPDATE Goods SET SalePrice1 = 5, InPrice = 3");
        msgs().setFallback(Messages::Button::Ok);
    }
    template <class W>
    bool type(W* w, int row, const QString& field, const QString& text) {
        // Writing through the model in the edit role takes the same path as a cell editor, and
        // false means the model refused the text.
        auto* m = w->linesModel();
        return m->setData(m->index(row, m->columnOfField(field)), text, Qt::EditRole);
    }
    template <class W>
    void enterLine(W* w, const QString& goods, const QString& qty) {
        // The new line is the last record, so its row is the count less one. The goods go in
        // before the quantity, and no price is typed: the line takes it from the goods. A failed
        // ASSERT leaves just this helper, so the caller still goes on to save.
        w->lineEntry().appendLine();
        const int row = w->logic().lines().recordCount() - 1;
        ASSERT_TRUE(type(w, row, "GoodsId", goods));
        ASSERT_TRUE(type(w, row, "Quantity", qty));
    }
    // An order typed into its window and saved; its number.
    template <class W>
    QString typeOrder(W* w, const QString& partner, const QString& advance) {
        // The hint carries the code and the text is what the edit shows. Both are set to the code
        // before lookupText, as a pick from the list would leave them.
        w->EditPartner->setText(partner);
        w->EditPartner->setHint(partner);
        w->EditPartner->lookupText();
        w->EditStorage->setText("CK1");
        w->EditStorage->setHint("CK1");
        w->EditStorage->lookupText();
        w->EditPlace->setText(QStringLiteral("东门"));
        enterLine(w, "G1", "10");
        enterLine(w, "G2", "5");
        // An empty advance is allowed, and the account is filled in either way.
        w->EditPay->setText(advance);
        w->EditAccount->setText("01");
        // ASSERT needs a void function, so a failed save is only recorded here. Callers check the
        // returned number themselves.
        EXPECT_TRUE(w->BtSaveClick()) << msgs().texts().join("|").toStdString();
        return w->EditNo->text();
    }
};

TEST_F(OrderWindowTest, ASalesOrderWithAnAdvanceBecomesASalesIssue) {
    // Twenty pieces of each goods are more than the issue at the end needs, so its save is not
    // short of stock.
    opening("G1", "CK1", 20, 40);
    opening("G2", "CK1", 20, 40);
    auto* bill = new qv::TFrmBillOut;
    bill->show();
    auto* w = new ScriptedOrder<qv::TFrmOrderOut>;
    w->bill = bill;
    w->show();
    ASSERT_EQ(w->EditState, qv::DocState::Add);
    EXPECT_FALSE(w->BtOrder->isVisible());

    // Not saved yet: nothing to convert.
    w->BtToBillClick();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("单号不存在,请先保存!"));

    const QString no = typeOrder(w, "C01", "");
    ASSERT_FALSE(no.isEmpty());
    // "全收(&K)": the advance becomes the amount total, then the edit saves it.
    ASSERT_TRUE(w->BtEditClick());
    w->BtAllPayClick();
    // 10 x 5 plus 5 x 5 makes 75, and the account then rises from 1000 to 1075.
    EXPECT_EQ(w->EditPay->text(), "75");
    ASSERT_TRUE(w->BtSaveClick()) << msgs().texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("SELECT PaySum FROM GoodsGet").toDouble(), 75);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT BalanceSum FROM AccountSet WHERE Id = '01'").toDouble(), 1075);
    // Earlier deliveries are written straight into the order lines: 4 of 10 leaves 6 open on the
    // first, 5 of 5 leaves nothing on the second.
    db().execute("UPDATE DetailOutOrder SET BeQuantity = 4 WHERE ItemIndex = 1");
    db().execute("UPDATE DetailOutOrder SET BeQuantity = 5 WHERE ItemIndex = 2");

    // Without the add right on the sales issue: refused, nothing changes.
    refuseRight("FrmBillOut", "RAdd");
    msgs().clear();
    w->BtToBillClick();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有新增权限!")});
    EXPECT_TRUE(w->isVisible());
    // Lifts the refusal again, otherwise the conversions below would stop at the same message.
    db().execute("DELETE FROM UserModule");

    // The button works while the order is only shown.
    EXPECT_TRUE(w->BtToBill->isEnabled());

    // In edit state the close asks; No keeps the order.
    ASSERT_TRUE(w->BtEditClick());
    msgs().clear();
    // The same click is tried with both answers. After No the order must still be open and in edit
    // state, or the second click would have nothing to ask.
    msgs().answerNo();
    w->BtToBillClick();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("数据未存盘，是否退出？"));
    msgs().answerYes();
    w->BtToBillClick();
    EXPECT_FALSE(w->isVisible());

    qv::DataSet& lines = bill->logic().lines();
    ASSERT_EQ(bill->EditState, qv::DocState::Add);
    ASSERT_EQ(lines.recordCount(), 1) << "the second line is delivered";
    EXPECT_EQ(lines.valueAt(0, "GoodsId").toString(), "G1");
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Quantity").toDouble(), 6);
    EXPECT_EQ(lines.valueAt(0, "OrderNo").toString(), no);
    // Only the open 6 pieces are carried over, at the order's price of 5.
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Sums").toDouble(), 30);
    EXPECT_EQ(bill->EditClient->Hint(), "C01");
    EXPECT_EQ(bill->EditDeliAddr->text(), QStringLiteral("东门"));
    EXPECT_EQ(bill->EditStorage->Hint(), "CK1");
    EXPECT_EQ(count("GoodsOut"), 0) << "nothing is written";

    ASSERT_TRUE(bill->BtSaveClick()) << msgs().texts().join("|").toStdString();
    // Saving the issue adds its 6 to the 4 already delivered. The conversion alone wrote nothing,
    // as the empty GoodsOut above shows.
    EXPECT_DOUBLE_EQ(db().scalar("SELECT BeQuantity FROM DetailOutOrder WHERE ItemIndex = 1").toDouble(), 10);
    EXPECT_TRUE(stockHolds());
    bill->SetEditState(qv::DocState::Browse);
    delete w;
    delete bill;
}

TEST_F(OrderWindowTest, TheIssueKeepsTheOrdersDeliveryPlaceUntilAnotherClientIsChosen) {
    // The second client needs an address of his own, different from both the order's place and the
    // first client's address.
    db().execute("INSERT INTO Client (Id, Name, Addr, IsClient) VALUES ('C02', '客户二', '广州路2号', 1)");
    auto* bill = new qv::TFrmBillOut;
    bill->show();
    auto* w = new ScriptedOrder<qv::TFrmOrderOut>;
    w->bill = bill;
    w->show();
    ASSERT_FALSE(typeOrder(w, "C01", "").isEmpty());
    w->BtToBillClick();
    ASSERT_EQ(bill->EditState, qv::DocState::Add);
    ASSERT_EQ(bill->EditDeliAddr->text(), QStringLiteral("东门"));

    // Passing through the client edit keeps the order's place.
    QApplication::setActiveWindow(bill);
    // Focus starts on another edit so that entering the client edit is a real focus change. On
    // entry the edit shows the code, on leaving it the name, and neither change of text may count
    // as a new choice of client.
    bill->EditOriginal->setFocus();
    bill->EditClient->setFocus();
    ASSERT_EQ(bill->EditClient->text(), "C01");
    bill->EditOriginal->setFocus();
    EXPECT_EQ(bill->EditClient->text(), QStringLiteral("客户一"));
    EXPECT_EQ(bill->EditDeliAddr->text(), QStringLiteral("东门"));

    // Another client picked brings his address, and so does the first one
    // picked again.
    for (const auto& [code, address] : {std::pair{"C02", "广州路2号"}, std::pair{"C01", "杭州路1号"}}) {
        bill->EditClient->setText(code);  // as the picker leaves the edit
        bill->EditClient->setHint(code);
        bill->EditClient->lookupText();
        // Entering and leaving the edit is what brings the address. Going back to C01 gives his
        // own address, not the order's place, so the choice is compared with the client before it
        // and not with the order's.
        bill->EditClient->setFocus();
        bill->EditOriginal->setFocus();
        EXPECT_EQ(bill->EditDeliAddr->text(), QString::fromUtf8(address)) << code;
    }
    bill->SetEditState(qv::DocState::Browse);
    delete w;
    delete bill;
}

TEST_F(OrderWindowTest, APurchaseOrderBecomesAPurchaseReceipt) {
    auto* bill = new qv::TFrmBillIn;
    bill->show();
    auto* w = new ScriptedOrder<qv::TFrmOrderIn>;
    w->bill = bill;
    w->show();
    const QString no = typeOrder(w, "S01", "100");
    ASSERT_FALSE(no.isEmpty());
    // A purchase advance is money paid out: it is stored in GoodsPay and lowers the account from
    // 1000 to 900. It may exceed the order's total of 45.
    EXPECT_EQ(db().scalar("SELECT count(*) FROM GoodsPay WHERE PayType = '预付款'").toInt(), 1);
    EXPECT_DOUBLE_EQ(db().scalar("SELECT BalanceSum FROM AccountSet WHERE Id = '01'").toDouble(), 900);
    // The delete is refused while the advance stands.
    msgs().clear();
    EXPECT_FALSE(w->BtDeleteClick());
    EXPECT_EQ(msgs().lastText(), QStringLiteral("单据已经预付款,请先到收款单删除!"));

    w->BtToBillClick();
    qv::DataSet& lines = bill->logic().lines();
    // Nothing has been received yet, so both lines come over in full.
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Quantity").toDouble(), 10);
    EXPECT_DOUBLE_EQ(lines.valueAt(0, "Price").toDouble(), 3);
    EXPECT_EQ(bill->EditSupplier->Hint(), "S01");
    ASSERT_TRUE(bill->BtSaveClick()) << msgs().texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("SELECT BeQuantity FROM DetailInOrder WHERE ItemIndex = 2").toDouble(), 5);
    EXPECT_TRUE(stockHolds());
    bill->SetEditState(qv::DocState::Browse);
    delete w;
    delete bill;
}

TEST_F(OrderWindowTest, ThePrintHeaderCarriesItsCaptions) {
    auto* w = new PrintedOrder;
    w->show();
    const QString no = typeOrder(w, "C01", "20");
    ASSERT_FALSE(no.isEmpty());
    const qv::PrintStatement p = w->PrintMasterStatement();
    // The statement and its parameters are kept and run again below, after the lines are gone. The
    // result's column names are the captions themselves, so renaming one in the statement breaks
    // the lookups here.
    const QList<Row> rows = db().rows(p.sql, p.params);
    ASSERT_EQ(rows.size(), 1);
    for (const char* caption : {"单号", "录单日期", "客户", "业务员", "票号", "收款额", "收款帐号", "总数量", "总金额",
                                "操作员", "到货日期", "到货地点"})
        EXPECT_TRUE(rows[0].contains(QString::fromUtf8(caption))) << caption;
    EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("总数量")).toDouble(), 15);
    EXPECT_DOUBLE_EQ(rows[0].value(QStringLiteral("收款额")).toDouble(), 20);
    // An order without lines gives no header row.
    db().execute("DELETE FROM DetailOutOrder");
    EXPECT_TRUE(db().rows(p.sql, p.params).isEmpty());
    w->SetEditState(qv::DocState::Browse);
    delete w;
}

}  // namespace
