// One user, two windows: what a return or a bill made from an order wrote
// into a document's lines survives that document being saved again from
// its window, which still shows the figures it loaded.
#include <QLabel>
#include <QLineEdit>

#include "documents/bill_audit.h"
#include "documents/loaded_version.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/bill_reversal.h"
#include "documents/document_query_kinds.h"
#include "line_typing.h"
#include "documents/order_bill.h"
#include "documents/order_window.h"
#include "documents/purchase_receipt_window.h"
#include "documents/purchase_return_window.h"
#include "documents/sales_issue_window.h"
#include "documents/sales_return_window.h"
#include "masterdata/lookup_edit_widget.h"
#include "return_fixture.h"

using qv::Messages;
using qv::Row;
using Kind = qvtest::ReturnFixture::Kind;

namespace {

class MarksWindowTest : public qvtest::ReturnFixture {
protected:
    void SetUp() override {
        ReturnFixture::SetUp();
        auto& s = qv::session();
        s.MaxBillRows = 80;
        s.DefaultTaxRate = 0;
        msgs().setFallback(Messages::Button::Ok);
    }
    // A stored document shown in its window, as the document query shows it.
    template <class W>
    W* shown(const QString& no) {
        auto* w = new W;
        w->show();
        w->SetEditState(qv::DocState::Browse);
        EXPECT_TRUE(w->ShowBillFromQuery(no));
        return w;
    }
    template <class W>
    void close(W* w) {
        w->SetEditState(qv::DocState::Browse);
        delete w;
    }
    QString marks(const QString& table, const QString& no) {
        const Row r = db().row(QStringLiteral("SELECT BackQty, BackSum, BCostSum AS BCostSum FROM %1 WHERE BillNo = :b "
                                              "ORDER BY ItemIndex LIMIT 1")
                                   .arg(table),
                               {{"b", no}});
        return QStringLiteral("%1/%2/%3")
            .arg(r.value("BackQty").toDouble())
            .arg(r.value("BackSum").toDouble())
            .arg(r.value("BCostSum").toDouble());
    }
    double firstQuantity(const QString& table, const QString& no) {
        return db().scalar(QStringLiteral("SELECT Quantity FROM %1 WHERE BillNo = :b ORDER BY ItemIndex LIMIT 1").arg(table),
                           {{"b", no}})
            .toDouble();
    }

    // The road for a bill and its return: the bill shown, its return raised
    // from 2 to 3 in the return's window, the bill saved again unchanged,
    // then lowered below what came back.
    template <class BillWindow, class ReturnWindow>
    void road(const QString& table, const QString& bill, const QString& back, const QString& before,
              const QString& after) {
        EXPECT_EQ(marks(table, bill), before);
        auto* b = shown<BillWindow>(bill);
        EXPECT_DOUBLE_EQ(b->logic().lines().valueAt(0, "BackQty").toDouble(), 2);

        auto* r = shown<ReturnWindow>(back);
        ASSERT_TRUE(r->BtEditClick());
        ASSERT_TRUE(qvtest::typeIntoLine(r, 0, "Quantity", "3"));
        ASSERT_TRUE(r->BtSaveClick()) << msgs().texts().join("|").toStdString();
        EXPECT_EQ(marks(table, bill), after);
        EXPECT_TRUE(stockHolds());
        close(r);

        // 修改, 保存 without a change: the marks stay, on screen too.
        ASSERT_TRUE(b->BtEditClick());
        ASSERT_TRUE(b->BtSaveClick()) << msgs().texts().join("|").toStdString();
        EXPECT_EQ(marks(table, bill), after);
        EXPECT_DOUBLE_EQ(b->logic().lines().valueAt(0, "BackQty").toDouble(), 3);
        EXPECT_TRUE(stockHolds());

        // Below the 3 returned: refused, nothing written.
        const QList<Row> ledger = db().rows("SELECT * FROM GsInOutDlt ORDER BY Id");
        ASSERT_TRUE(b->BtEditClick());
        ASSERT_TRUE(qvtest::typeIntoLine(b, 0, "Quantity", "2"));
        msgs().clear();
        EXPECT_FALSE(b->BtSaveClick());
        EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G1已退货3,不能少于已退数量!")});
        EXPECT_DOUBLE_EQ(firstQuantity(table, bill), 10);
        EXPECT_EQ(marks(table, bill), after);
        EXPECT_EQ(db().rows("SELECT * FROM GsInOutDlt ORDER BY Id"), ledger);
        EXPECT_TRUE(stockHolds());
        close(b);
    }
};

TEST_F(MarksWindowTest, ASalesIssueSavedAgainKeepsWhatItsReturnTookBack) {
    opening("G1", "CK1", 20, 40);  // cost 2
    const QString xs = addOut({outLine("G1", "CK1", 10, 4.5)});
    ASSERT_FALSE(xs.isEmpty());
    const QString xt =
        addBack(Kind::Sales, {backLine(Kind::Sales, "G1", "CK1", 2, 4.5)}, backHeader(Kind::Sales, xs));
    ASSERT_FALSE(xt.isEmpty());
    road<qv::TFrmBillOut, qv::TFrmBillOutT>("DetailGsO", xs, xt, "2/9/4", "3/13.5/6");
}

TEST_F(MarksWindowTest, APurchaseReceiptSavedAgainKeepsWhatItsReturnSentBack) {
    const QString jh = addIn({inLine("G1", "CK1", 10, 4.5)});
    ASSERT_FALSE(jh.isEmpty());
    const QString jt =
        addBack(Kind::Purchase, {backLine(Kind::Purchase, "G1", "CK1", 2, 4.5)}, backHeader(Kind::Purchase, jh));
    ASSERT_FALSE(jt.isEmpty());
    road<qv::TFrmBillIn, qv::TFrmBillInT>("DetailGsIn", jh, jt, "2/9/9", "3/13.5/13.5");
}

TEST_F(MarksWindowTest, ASalesOrderSavedAgainKeepsWhatWasDelivered) {
    opening("G1", "CK1", 20, 40);
    auto* w = new qv::TFrmOrderOut;
    w->show();
    w->EditPartner->setText("C01");
    w->EditPartner->setHint("C01");
    w->EditPartner->lookupText();
    w->EditStorage->setText("CK1");
    w->EditStorage->setHint("CK1");
    w->EditStorage->lookupText();
    w->lineEntry().appendLine();
    ASSERT_TRUE(qvtest::typeIntoLine(w, 0, "GoodsId", "G1"));
    ASSERT_TRUE(qvtest::typeIntoLine(w, 0, "Quantity", "10"));
    ASSERT_TRUE(w->BtSaveClick()) << msgs().texts().join("|").toStdString();
    const QString order = w->EditNo->text();

    // 4 delivered by a sales issue made from it, while the order window
    // still shows nothing delivered.
    ASSERT_FALSE(addOut({outLine("G1", "CK1", 4, 5, 0, 0, order)}).isEmpty());
    const auto delivered = [&] {
        return db().scalar("SELECT BeQuantity FROM DetailOutOrder WHERE BillNo = :b", {{"b", order}}).toDouble();
    };
    ASSERT_DOUBLE_EQ(delivered(), 4);

    ASSERT_TRUE(w->BtEditClick());
    ASSERT_TRUE(w->BtSaveClick()) << msgs().texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(delivered(), 4);
    // The next conversion offers the 6 still open, not all 10 again.
    const qv::OrderForBill next = qv::OrderBill(db(), qv::OrderBill::Side::Sales).forBill(order);
    ASSERT_EQ(next.lines.size(), 1);
    EXPECT_DOUBLE_EQ(next.lines[0].value("Quantity").toDouble(), 6);

    // Below the 4 delivered: refused, nothing written.
    ASSERT_TRUE(w->BtEditClick());
    ASSERT_TRUE(qvtest::typeIntoLine(w, 0, "Quantity", "3"));
    msgs().clear();
    EXPECT_FALSE(w->BtSaveClick());
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("G1已发货4,不能少于已发数量!")});
    EXPECT_DOUBLE_EQ(firstQuantity("DetailOutOrder", order), 10);
    EXPECT_DOUBLE_EQ(delivered(), 4);
    EXPECT_TRUE(stockHolds());
    close(w);
}

TEST_F(MarksWindowTest, ACopyOfAPaidBillStartsWithNothingPaid) {
    opening("G1", "CK1", 20, 40);
    struct Case {
        const char* what;
        QString table, bill;
        std::function<qv::TMDIBaseBill*()> show;
    };
    const QString xs = addOut({outLine("G1", "CK1", 10, 4.5)});
    const QString jh = addIn({inLine("G1", "CK1", 10, 4.5)});
    const Case cases[] = {
        {"sales issue", "GoodsOut", xs, [&] { return shown<qv::TFrmBillOut>(xs); }},
        {"purchase receipt", "GoodsIn", jh, [&] { return shown<qv::TFrmBillIn>(jh); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A receipt (payment) settled the bill and granted a discount on it.
        db().execute(QStringLiteral("UPDATE %1 SET DecSum = 5, PaySum = 20, FundBillNo = 'SK1' WHERE BillNo = :b").arg(c.table),
                     {{"b", c.bill}});
        qv::TMDIBaseBill* w = c.show();
        ASSERT_TRUE(w->BtCopyClick()) << msgs().texts().join("|").toStdString();
        ASSERT_TRUE(w->BtSaveClick()) << msgs().texts().join("|").toStdString();
        const QString copy = w->EditNo->text();
        ASSERT_NE(copy, c.bill);
        const Row m = db().row(QStringLiteral("SELECT DecSum, PaySum, FundBillNo FROM %1 WHERE BillNo = :b").arg(c.table),
                               {{"b", copy}});
        EXPECT_DOUBLE_EQ(m.value("DecSum").toDouble(), 0);
        EXPECT_DOUBLE_EQ(m.value("PaySum").toDouble(), 0);
        EXPECT_EQ(m.value("FundBillNo").toString(), QString());
        // The bill copied keeps what the receipt wrote.
        EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT PaySum FROM %1 WHERE BillNo = :b").arg(c.table), {{"b", c.bill}})
                             .toDouble(),
                         20);
        EXPECT_TRUE(stockHolds());
        close(w);
    }
}

// The document query marks a bill while its window shows it: the window's
// save is refused until the bill is shown again, and then keeps the marks
// as they are stored.
TEST_F(MarksWindowTest, ABillAuditedOrReversedWhileShownIsSavedAsTheMarksNowStand) {
    using K = qv::DocumentQueryKind;
    const QString stale = QStringLiteral("单据已被其他用户修改,请重新打开后再修改");
    qv::session().PostOnAudit = true;
    opening("G1", "CK1", 20, 40);
    const QString xs = addOut({outLine("G1", "CK1", 10, 4.5)});
    ASSERT_TRUE(qv::BillAudit(db(), K::SalesIssue).audit(xs));
    auto* w = shown<qv::TFrmBillOut>(xs);
    // Audited, it cannot be edited; un-audited meanwhile (its stock goes
    // back out of the books), 修改 tells the change and shows the bill as
    // stored.
    ASSERT_TRUE(qv::BillAudit(db(), K::SalesIssue).unaudit(xs));
    msgs().clear();
    EXPECT_FALSE(w->BtEditClick());
    EXPECT_EQ(msgs().texts(), QStringList{qv::kChangedBillShownText});
    EXPECT_EQ(w->LbCheck->text(), QStringLiteral("未审核"));
    ASSERT_TRUE(w->BtEditClick()) << msgs().texts().join("|").toStdString();
    // Audited and un-audited again while being edited: the save is refused.
    ASSERT_TRUE(qv::BillAudit(db(), K::SalesIssue).audit(xs));
    ASSERT_TRUE(qv::BillAudit(db(), K::SalesIssue).unaudit(xs));
    msgs().clear();
    EXPECT_FALSE(w->BtSaveClick());
    EXPECT_EQ(msgs().texts(), QStringList{stale});
    w->SetEditState(qv::DocState::Browse);
    ASSERT_TRUE(w->ShowBillFromQuery(xs));
    ASSERT_TRUE(w->BtEditClick()) << msgs().texts().join("|").toStdString();
    ASSERT_TRUE(w->BtSaveClick()) << msgs().texts().join("|").toStdString();
    const Row m = db().row("SELECT CheckStr, isRk FROM GoodsOut WHERE BillNo = :b", {{"b", xs}});
    EXPECT_EQ(m.value("CheckStr").toString(), QStringLiteral("未审核"));
    EXPECT_EQ(m.value("isRk").toInt(), 0);
    // So it can be audited again, and posts once.
    ASSERT_TRUE(qv::BillAudit(db(), K::SalesIssue).audit(xs)) << msgs().texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(db().scalar("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G1' AND StorageNo = 'CK1'").toDouble(), 10);
    ASSERT_TRUE(qv::BillAudit(db(), K::SalesIssue).unaudit(xs));
    EXPECT_TRUE(stockHolds());

    // Reversed while being edited: the save is refused, nothing is written.
    // (The audit and un-audit above are a new version: 修改 shows it first.)
    msgs().clear();
    EXPECT_FALSE(w->BtEditClick());
    EXPECT_EQ(msgs().texts(), QStringList{qv::kChangedBillShownText});
    ASSERT_TRUE(w->BtEditClick()) << msgs().texts().join("|").toStdString();
    const QString red = qv::BillReversal(db(), K::SalesIssue).reverse(xs);
    ASSERT_FALSE(red.isEmpty());
    const QList<Row> ledger = db().rows("SELECT * FROM GsInOutDlt ORDER BY Id");
    const QList<Row> stock = db().rows("SELECT * FROM GoodsStock ORDER BY Id");
    ASSERT_TRUE(qvtest::typeIntoLine(w, 0, "Quantity", "8"));
    msgs().clear();
    EXPECT_FALSE(w->BtSaveClick());
    EXPECT_EQ(msgs().texts(), QStringList{stale});
    EXPECT_DOUBLE_EQ(firstQuantity("DetailGsO", xs), 10);
    EXPECT_EQ(db().scalar("SELECT ChongNo FROM GoodsOut WHERE BillNo = :b", {{"b", xs}}).toString(), red);
    EXPECT_EQ(db().rows("SELECT * FROM GsInOutDlt ORDER BY Id"), ledger);
    EXPECT_EQ(db().rows("SELECT * FROM GoodsStock ORDER BY Id"), stock);
    EXPECT_TRUE(stockHolds());
    close(w);
}

}  // namespace
