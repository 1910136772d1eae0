// The condition dialogs of the document query.
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "documents/document_query_kinds.h"
#include "queries/conditions/bill_cond_dialog.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/documents/document_query.h"
#include "query_fixture.h"

using namespace qv;

namespace {

// Checks that the condition dialogs of the document query build statements that run and find the
// right documents. dialogOf creates the dialog a document kind names and fixes its date range;
// find confirms it, passes its condition to DocumentQuery::masterStatement and returns the bill
// numbers. A dialog is reused for several searches within a test, so a field or button set for one
// stays in force for the next until it is changed. Expected results rest on the fixture's
// documents and on rows the tests add or alter.
class BillCondDialogTest : public qvtest::QueryFixture {
protected:
    // The kind names its dialog class as text. A new class needs its own line here, because d
    // stays null when no name matches and is used right after.
    std::unique_ptr<TFrmBillCondBase> dialogOf(int kind) {
        const DocumentQueryKind& k = documentQueryKind(kind);
        std::unique_ptr<TFrmBillCondBase> d;
        if (k.condDialog == "TFrmInCondDlt1") d = std::make_unique<TFrmInCondDlt1>();
        if (k.condDialog == "TFrmOutCondDlt1") d = std::make_unique<TFrmOutCondDlt1>();
        if (k.condDialog == "TFrmMoveCondDlt1") d = std::make_unique<TFrmMoveCondDlt1>();
        if (k.condDialog == "TFrmStockCondDlt1") d = std::make_unique<TFrmStockCondDlt1>();
        if (k.condDialog == "TFrmOutOrderCond1") d = std::make_unique<TFrmOutOrderCond1>();
        if (k.condDialog == "TFrmInOrderCond1") d = std::make_unique<TFrmInOrderCond1>();
        d->setLineTable(k.lineTable);
        d->show();
        // A fixed month keeps the results independent of the day the test runs.
        d->DateFrom->setDate(QDate(2024, 3, 1));
        d->DateTo->setDate(QDate(2024, 3, 31));
        return d;
    }
    QStringList find(int kind, TFrmBillCondBase& d) {
        // Confirming comes before condition() is read, as it does for a user.
        d.BtConfirmClick();
        QStringList out;
        for (const Row& r : db().rows(DocumentQuery::masterStatement(documentQueryKind(kind), d.condition()),
                                      d.condition().params))
            out << r.value("BillNo").toString();
        return out;
    }
};

TEST_F(BillCondDialogTest, EveryFieldOfEveryKindRuns) {
    for (const DocumentQueryKind& k : documentQueryKinds()) {
        SCOPED_TRACE(k.name.toStdString());
        auto d = dialogOf(k.index);
        // Percent sign and underscore are LIKE wildcards, and every field the dialog has is filled
        // as well. The aim is a statement that runs with all conditions at once, so the documents
        // found are not compared.
        d->EditBillNo->setText("0%_");
        // A dialog without one of these fields leaves its pointer null, hence the test before use.
        for (TCodeEdit* e : {d->EditPartner, d->EditOperationer, d->EditStorage, d->EditStorage2, d->EditClerk})
            if (e) e->setPicked(QStringLiteral("名"), QStringLiteral("X1"));
        d->EditDept->setText(QStringLiteral("销售一部"));
        d->Chk3->setChecked(true);
        EXPECT_NO_THROW(find(k.index, *d));
        EXPECT_TRUE(d->CondCaption().isEmpty());
    }
    // Members differ in their fields.
    auto borrowed = dialogOf(DocumentQueryKind::BorrowedIn);
    EXPECT_EQ(borrowed->EditPartner, nullptr);
    EXPECT_EQ(borrowed->EditStorage, nullptr);
    ASSERT_NE(borrowed->EditOperationer, nullptr);
    auto transfer = dialogOf(DocumentQueryKind::Transfer);
    // A transfer has two warehouses; EditStorage stands for the first and EditStorage2 for the
    // second.
    EXPECT_EQ(transfer->EditStorage->objectName(), QStringLiteral("EditStorage1"));
    EXPECT_NE(transfer->EditClerk, nullptr);
}

TEST_F(BillCondDialogTest, AuditStateDepartmentAndWarehouse) {
    db().execute("UPDATE GoodsOut SET CheckStr = '已审核' WHERE BillNo = 'XS24030500001'");
    db().execute("UPDATE GoodsOut SET CheckStr = '未审核' WHERE BillNo = 'XS24031000001'");
    auto d = dialogOf(DocumentQueryKind::SalesIssue);
    const QStringList all = find(DocumentQueryKind::SalesIssue, *d);
    // The count before any filter, against which the later results are measured.
    ASSERT_EQ(all.size(), 5);
    d->Chk3->setChecked(true);
    EXPECT_EQ(find(DocumentQueryKind::SalesIssue, *d), QStringList{"XS24030500001"});
    // Not audited: the un-audited one and those never audited.
    d->Chk2->setChecked(true);
    // Five documents less the audited one leaves four: the one marked 未审核 above and three this
    // test did not mark.
    EXPECT_EQ(find(DocumentQueryKind::SalesIssue, *d).size(), 4);
    // Lifts the audit condition again, so the searches below can reach all five documents.
    d->Chk1->setChecked(true);

    d->EditDept->setText(QStringLiteral("销售二部"));
    EXPECT_EQ(find(DocumentQueryKind::SalesIssue, *d), QStringList{"XS24030500001"});
    d->EditDept->setText(QStringLiteral("销售"));  // exact, not a part
    EXPECT_TRUE(find(DocumentQueryKind::SalesIssue, *d).isEmpty());
    d->EditDept->clear();

    // A picked warehouse typed over matches the picked code and the text.
    d->EditStorage->setPicked(QStringLiteral("二号仓"), QStringLiteral("W02"));
    const QStringList w02 = find(DocumentQueryKind::SalesIssue, *d);
    // Typing over a picked entry changes the text but leaves the picked code in Hint(), so the
    // search takes W02 and W01 together. Every one of the five documents belongs to one of the
    // two, which is why the count returns to the full number.
    d->EditStorage->setText(QStringLiteral("W01"));
    EXPECT_EQ(d->EditStorage->Hint(), QStringLiteral("W02"));
    const QStringList both = find(DocumentQueryKind::SalesIssue, *d);
    EXPECT_FALSE(w02.isEmpty());
    EXPECT_GT(both.size(), w02.size());
    EXPECT_EQ(both.size(), all.size());
}

// The two transfers run in opposite directions between W01 and W02, so each warehouse occurs in
// both and only its position tells them apart.
TEST_F(BillCondDialogTest, ATransferByEitherWarehouse) {
    db().execute("INSERT INTO GoodsMove (BillNo, Dates, Clerk) VALUES ('DB1', '2024-03-03', 'E01'), ('DB2', '2024-03-04', 'E02')");
    db().execute("INSERT INTO DetailGsM (BillNo, ItemIndex, GoodsId, StorageNo1, StorageNo2, Quantity) VALUES "
                 "('DB1', 1, 'G001', 'W01', 'W02', 1), ('DB2', 1, 'G003', 'W02', 'W01', 1)");
    auto d = dialogOf(DocumentQueryKind::Transfer);
    d->EditStorage->setText("W01");
    EXPECT_EQ(find(DocumentQueryKind::Transfer, *d), QStringList{"DB1"});
    d->EditStorage2->setText("W01");
    // Both fields must hold at once, and no transfer goes from W01 to W01.
    EXPECT_TRUE(find(DocumentQueryKind::Transfer, *d).isEmpty());
    d->EditStorage->setText("W02");
    EXPECT_EQ(find(DocumentQueryKind::Transfer, *d), QStringList{"DB2"});
    d->EditStorage->clear();
    d->EditStorage2->clear();
    // GoodsMove stores the clerk's code, so it is the picked E01 that finds DB1, not the name
    // shown.
    d->EditClerk->setPicked(QStringLiteral("张三"), QStringLiteral("E01"));
    EXPECT_EQ(find(DocumentQueryKind::Transfer, *d), QStringList{"DB1"});
}

}  // namespace

// The dates of a condition are typed as the user types them; a date that
// does not exist is refused where it is typed and the range keeps its end.
TEST_F(BillCondDialogTest, TheTypedDatesBoundTheQuery) {
    auto d = dialogOf(DocumentQueryKind::SalesIssue);
    QApplication::setActiveWindow(d.get());
    // Qt selects the first section of a date edit when focus arrives by Tab, so the typing starts
    // at the year. The window has to be active for the focus to take effect.
    d->DateFrom->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d->DateFrom, "2024-3-5");
    d->DateTo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d->DateTo, "2024");
    // Moves on to the next section, so this end is typed part by part while the first was typed
    // with its separators.
    QTest::keyClick(d->DateTo, Qt::Key_Right);
    QTest::keyClicks(d->DateTo, "03");
    QTest::keyClick(d->DateTo, Qt::Key_Right);
    QTest::keyClicks(d->DateTo, "10");
    // The whole month gives five documents; the range from the 5th to the 10th leaves two.
    EXPECT_EQ(find(DocumentQueryKind::SalesIssue, *d), (QStringList{"XS24030500001", "XS24031000001"}));

    // The dialog again, as its query window shows it once more.
    d->show();
    QApplication::setActiveWindow(d.get());
    d->DateTo->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d->DateTo, "20240230");
    // February has no 30th, so the typed digits do not replace the end date, and the search below
    // finds the same two documents.
    EXPECT_EQ(d->DateTo->date(), QDate(2024, 3, 10));
    EXPECT_EQ(find(DocumentQueryKind::SalesIssue, *d), (QStringList{"XS24030500001", "XS24031000001"}));
}
