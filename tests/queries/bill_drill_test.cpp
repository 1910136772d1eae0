// Documents opened from query windows: the receipts shown read-only in their
// own windows, by window class and by the prefix of the bill number.
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "documents/bill_base_window.h"
#include "documents/bill_kinds.h"
#include "documents/bill_base_grid_ui.h"
#include "documents/purchase_receipt_window.h"
#include "query_fixture.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

// Opens and locates bills by number through the static calls of TMDIBaseBill, then checks which
// window answers, what it shows and which buttons stay enabled. The two-letter prefix or a window
// class name picks the window, and an instance already open is reused. The main window has to be
// open first, since the tests reach bill windows through its menu and its MDI children.
class BillDrillTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        openMain();
        msgs().setFallback(Messages::Button::Ok);
    }

    // Names come out in the order of this list, so comparing with a single name also proves that
    // the other five buttons are off. BtExit is not in the list, so its state goes unchecked.
    static QStringList enabled(TMDIBaseBill* w) {
        QStringList out;
        for (QPushButton* b : {w->BtAdd, w->BtEdit, w->BtDelete, w->BtClose, w->BtCopy, w->BtPrint})
            if (b->isEnabled()) out << b->objectName();
        return out;
    }
};

TEST_F(BillDrillTest, PrefixesLeadToTheirWindows) {
    struct Case {
        const char* billNo;
        const char* window;
        const char* module;
    };
    // The lower-case jt shows that case does not matter, and XS1 that the length of the number
    // does not. XS, XT and XD differ only in their second letter, so one letter cannot decide.
    for (const Case& c : {Case{"JH24030200001", "TFrmBillIn", "frmBillIn"},
                          Case{"jt24030200001", "TFrmBillInT", "frmBillInT"},
                          Case{"XS1", "TFrmBillOut", "frmBillOut"}, Case{"XT1", "TFrmBillOutT", "frmBillOutT"},
                          Case{"CR1", "TFrmBillProdIn", "frmBillProdIn"}, Case{"ZC1", "TFrmBillComb", "frmBillComb"},
                          Case{"XD1", "TFrmOrderOut", "frmOrderOut"}}) {
        SCOPED_TRACE(c.billNo);
        const BillKind* k = billKindOfNumber(QString::fromLatin1(c.billNo));
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->windowClass, QString::fromLatin1(c.window));
        EXPECT_EQ(k->moduleId, QString::fromLatin1(c.module));
    }
    EXPECT_EQ(billKindOfNumber("SK2403150001"), nullptr);  // fund documents open elsewhere
    // One letter is no prefix: it gives null, not the first kind beginning with X.
    EXPECT_EQ(billKindOfNumber("X"), nullptr);

    for (const char* w : {"TFrmBillIn", "TFrmBillProdIn", "TFrmBillOut", "TFrmBillInT", "TFrmBillOutT", "TFrmOrderOut",
                          "TFrmOrderIn"})
        EXPECT_TRUE(TMDIBaseBill::CanOpenBillWindow(QString::fromLatin1(w))) << w;
    TMDIBaseBill* issue = TMDIBaseBill::OpenBillByNumber("XS24030100001");
    ASSERT_NE(issue, nullptr);
    EXPECT_EQ(issue->EditNo->text(), QStringLiteral("XS24030100001"));
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(BillDrillTest, ReceiptOpensAloneAndReadOnlyDroppingAnEntry) {
    // The receipt window is open on a new receipt with a line typed in.
    main_->menuAction("Nin")->trigger();
    auto* w = qobject_cast<TFrmBillIn*>(main_->findMdiChild("TFrmBillIn"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->EditState, DocState::Add);
    w->lineEntry().appendLine();
    auto* m = w->linesModel();
    ASSERT_TRUE(m->setData(m->index(0, m->columnOfField("GoodsId")), "G001", Qt::EditRole));
    // Counted with the typed line still unsaved, so an equal count after the drill proves that the
    // entry was not stored on the way.
    const int receipts = db().scalar("SELECT COUNT(*) FROM GoodsIn").toInt();
    msgs().clear();

    // The same pointer comes back: the drill takes over the open window instead of adding a second
    // one.
    ASSERT_EQ(TMDIBaseBill::OpenBillByNumber("JH24030200001"), w);
    EXPECT_TRUE(msgs().shown().isEmpty());  // dropped without a question
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsIn").toInt(), receipts);
    EXPECT_EQ(w->EditState, DocState::Browse);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH24030200001"));
    EXPECT_EQ(w->logic().master().recordCount(), 1);
    ASSERT_EQ(w->logic().lines().recordCount(), 1);
    // The typed line held G001, so G003 can only come from the stored bill.
    EXPECT_EQ(w->logic().lines().value("GoodsId").toString(), QStringLiteral("G003"));
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("30"));
    EXPECT_EQ(enabled(w), QStringList{"BtPrint"});

    // A number that is not there shows nothing and offers nothing to print.
    EXPECT_EQ(TMDIBaseBill::OpenBillInWindow("TFrmBillIn", "JH99999999999"), w);
    // The call still returned the window, so a non-null result does not mean that the bill was
    // found; the empty number does.
    EXPECT_TRUE(w->EditNo->text().isEmpty());
    EXPECT_EQ(enabled(w), QStringList{});
}

TEST_F(BillDrillTest, LocatedBillOutsideTheMonthListIsTheOneShown) {
    main_->menuAction("Nin")->trigger();
    auto* w = qobject_cast<TFrmBillIn*>(main_->findMdiChild("TFrmBillIn"));
    ASSERT_NE(w, nullptr);

    // In the month list: located there, the list stays.
    ASSERT_EQ(TMDIBaseBill::LocateBillInWindow("TFrmBillIn", "jh24030200001"), w);
    // Asked for in lower case, the bill is found and shown with its number as stored.
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH24030200001"));
    EXPECT_EQ(w->logic().master().recordCount(), 1);

    // February's receipt is not in March's list: it is loaded alone.
    ASSERT_EQ(TMDIBaseBill::LocateBillInWindow("TFrmBillIn", "JH24020500001"), w);
    EXPECT_EQ(w->EditNo->text(), QStringLiteral("JH24020500001"));
    EXPECT_EQ(w->logic().lines().value("GoodsId").toString(), QStringLiteral("G001"));
    // Loaded alone, a located bill is as read-only as an opened one: no adding, only printing.
    EXPECT_FALSE(w->BtAdd->isEnabled());
    EXPECT_TRUE(w->BtPrint->isEnabled());
}

TEST_F(BillDrillTest, DrillNeedsTheBrowseRightOnTheDocument) {
    refuseRight("frmBillIn", "RBrow");
    msgs().clear();
    // A refused right gives null, unlike an unknown number, which still gives the window.
    EXPECT_EQ(TMDIBaseBill::OpenBillInWindow("TFrmBillIn", "JH24030200001"), nullptr);
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
    // The refusal leaves no empty window behind.
    EXPECT_EQ(main_->findMdiChild("TFrmBillIn"), nullptr);
}

}  // namespace
