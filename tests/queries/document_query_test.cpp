// The document query window: kinds, find, lines, audit and drill-down.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <QFile>
#include <QTemporaryDir>

#include "components/export/export_open_ui.h"
#include "documents/bill_base_window.h"
#include "documents/bill_reversal.h"
#include "documents/document_query_kinds.h"
#include "shell/query_base.h"
#include "documents/purchase_receipt_window.h"
#include "foundation/common.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"
#include "queries/documents/document_query_window.h"
#include "query_fixture.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

// Drives the document query window on the fixture's database, with the main window open for the
// drill-down tests. A test picks a kind, presses find and then checks the upper list of bills, the
// lower list of the current bill's lines and what the buttons do to the stored data. The condition
// dialog is replaced by the askCondition callback, so a find either takes the fixed March range or
// counts as cancelled. Messages are collected instead of shown; a test that compares the whole
// message list clears it before the action.
class DocumentQueryTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        openMain();
        // Tests that only read a message's text then need no prepared answer; those where yes or
        // no matters set it just before the click.
        msgs().setFallback(Messages::Button::Ok);
    }
    // The find of every test: the condition a dialog of the kind gives for March.
    static std::optional<std::pair<Condition, QString>> march(int) {
        Condition c;
        // The upper bound is the day after the last one and is compared with <, so a bill of
        // 2024-03-15 is found and one of 2024-03-16 is not, while the caption names the 15th as
        // the end.
        c.addClause(QStringLiteral("a.Dates >= %1 AND a.Dates < %2").arg(c.bind("2024-03-01"), c.bind("2024-03-16")));
        return std::make_pair(c, dateRangeCaption(QDate(2024, 3, 1), QDate(2024, 3, 15)));
    }
    static QStringList listed(TFrmQryBill& w, const QString& field = QStringLiteral("BillNo")) {
        // Rows are read in the order the list currently has, so comparing the result also checks
        // the sorting.
        QStringList out;
        for (int i = 0; i < w.AdoqBillMast->recordCount(); ++i) out << w.AdoqBillMast->valueAt(i, field).toString();
        return out;
    }
    static QString title(QTableView* grid, int c) {
        return grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    void choose(TFrmQryBill& w, int kind) {
        w.CmbType->setCurrentIndex(kind);
        // The handler is called directly because setCurrentIndex reports no change when the kind
        // is already the current one; this way the choice takes effect for that kind too.
        w.CmbTypeClick();
    }
};

TEST_F(DocumentQueryTest, OpensOnPurchaseReceiptsLaidOutAndEmpty) {
    TFrmQryBill w(db());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("单据查询--进货入仓单"));
    // Titles and columns are laid out before any find, while the dataset is still closed.
    EXPECT_FALSE(w.AdoqBillMast->isActive());
    EXPECT_EQ(title(w.DBGridEh1, 0), QStringLiteral("单据编号"));
    EXPECT_EQ(title(w.DBGridEh1, 2), QStringLiteral("供应商"));
    EXPECT_EQ(title(w.DBGridEh2, 0), QStringLiteral("商品编号"));

    // A cancelled first find leaves the lists empty.
    w.askCondition = [](int) { return std::optional<std::pair<Condition, QString>>{}; };
    // The empty optional stands for a cancelled dialog. The count must still read 0 although no
    // list was opened.
    w.BtFind->click();
    EXPECT_EQ(w.LbBillQty->text(), QStringLiteral("单据数量:0"));
    EXPECT_FALSE(w.AdoqBillMast->isActive());

    // Every kind's statements run on the fixture.
    w.askCondition = march;
    for (int k = 0; k < w.CmbType->count(); ++k) {
        // From the second kind on, the previous find left a list open, and choosing the next kind
        // has to close it.
        choose(w, k);
        EXPECT_FALSE(w.AdoqBillMast->isActive()) << k;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("单据查询--") + w.CmbType->itemText(k));
        EXPECT_GT(w.DBGridEh1->model()->columnCount(), 0) << k;
        w.BtFind->click();
        EXPECT_TRUE(w.AdoqBillMast->isActive()) << k;
        // Messages are not cleared between kinds, so one raised by an early kind also fails the
        // checks of the later ones.
        EXPECT_TRUE(msgs().shown().isEmpty()) << k << msgs().lastText().toStdString();
    }
}

TEST_F(DocumentQueryTest, FindListsByDateThenNumberDescendingWithTheLinesOfTheRow) {
    // Adds a second bill on 5 March, so that two bills share a date and the order by number shows:
    // XS24030500002 must come before XS24030500001, although the dates themselves ascend.
    issue(QStringLiteral("XS24030500002"), QStringLiteral("2024-03-05"), QStringLiteral("C001"),
          QStringLiteral("E01"), QStringLiteral("销售一部"), {{"G003", "W02", 2, 8}});
    TFrmQryBill w(db());
    w.show();
    w.askCondition = march;
    choose(w, DocumentQueryKind::SalesIssue);
    w.BtFind->click();
    EXPECT_EQ(listed(w), (QStringList{"XS24030100001", "XS24030500002", "XS24030500001", "XS24031000001",
                                      "XS24031500001"}));
    EXPECT_EQ(w.LbBillQty->text(), QStringLiteral("单据数量:5"));
    EXPECT_EQ(w.LbCaption->text(), dateRangeCaption(QDate(2024, 3, 1), QDate(2024, 3, 15)));
    EXPECT_EQ(listed(w, "ClientName").first(), QStringLiteral("上海百货"));

    // Row 1 is the bill issued above. Its single line is G003, so one record with that goods name
    // shows that the lower list follows the selection.
    w.DBGridEh1->selectRow(1);
    ASSERT_TRUE(w.AdoqBillDlt->isActive());
    ASSERT_EQ(w.AdoqBillDlt->recordCount(), 1);
    EXPECT_EQ(w.AdoqBillDlt->value("GoodsName").toString(), QStringLiteral("饼干"));

    // A master title sorts descending.
    w.DBGridEh1->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(listed(w).first(), QStringLiteral("XS24031500001")) << listed(w).join(' ').toStdString();

    // Another kind empties both lists.
    choose(w, DocumentQueryKind::Transfer);
    EXPECT_FALSE(w.AdoqBillMast->isActive());
    EXPECT_FALSE(w.AdoqBillDlt->isActive());
}

TEST_F(DocumentQueryTest, AuditAndUnauditFromTheList) {
    session().PostOnAudit = false;
    TFrmQryBill w(db());
    w.show();
    w.askCondition = march;
    // No kind or row is chosen here: the window starts on purchase receipts, and a find leaves a
    // current row for the buttons to act on.
    w.BtFind->click();
    ASSERT_EQ(listed(w), QStringList{"JH24030200001"});
    w.SbtCheck->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("审核成功!"));
    EXPECT_EQ(listed(w, "CheckStr"), QStringList{"已审核"});
    // The list is not read again by the test, yet the answer is "already audited" and not the
    // message about a changed bill. So the first audit must have refreshed the listed row.
    w.SbtCheck->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("此单据已经审核,不能再审!"));
    w.SbtCheckt->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("反审核成功!"));
    EXPECT_EQ(listed(w, "CheckStr"), QStringList{"未审核"});
    EXPECT_TRUE(stockHolds());
}

// Another workstation audits, un-audits or reverses the listed bill after
// the list was read: the window's action is refused until the list is read
// again, and writes nothing.
TEST_F(DocumentQueryTest, ActionsOnABillChangedSinceItWasListedAreRefused) {
    const QString stale = QStringLiteral("单据已被其他用户修改,请重新打开后再修改");
    session().PostOnAudit = false;
    // A second connection to the same file changes the bill without the window knowing.
    Database elsewhere;
    elsewhere.open(db().fileName());
    TFrmQryBill w(db());
    w.show();
    w.askCondition = march;
    w.BtFind->click();
    ASSERT_EQ(listed(w), QStringList{"JH24030200001"});
    // Reads the stored state through the database, because the window's list is out of date on
    // purpose.
    const auto checkStr = [&] {
        return db().scalar("SELECT CheckStr FROM GoodsIn WHERE BillNo = 'JH24030200001'").toString();
    };

    // A reversal adds a bill, so an unchanged count shows that BtChong wrote nothing.
    const int bills = db().scalar("SELECT COUNT(*) FROM GoodsIn").toInt();
    elsewhere.execute("UPDATE GoodsIn SET CheckStr = '已审核' WHERE BillNo = 'JH24030200001'");
    msgs().clear();
    w.SbtCheck->click();
    // Un-audit would fit the stored state, which is now audited, but it is refused as well: what
    // counts is that the listed row differs from the stored one, not whether the action would be
    // possible.
    w.SbtCheckt->click();
    w.BtChong->click();
    EXPECT_EQ(msgs().texts(), (QStringList{stale, stale, stale}));
    EXPECT_EQ(checkStr(), QStringLiteral("已审核"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM GoodsIn").toInt(), bills);

    // Read again, the list shows the bill as stored and acts on it.
    w.BtFind->click();
    msgs().clear();
    w.SbtCheckt->click();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("反审核成功!")});
    EXPECT_EQ(checkStr(), QStringLiteral("未审核"));
    EXPECT_TRUE(stockHolds());
}

TEST_F(DocumentQueryTest, TheBillActedOnStaysSelectedAndIsTheOneLookedAt) {
    session().PostOnAudit = false;
    TFrmQryBill w(db());
    w.show();
    w.askCondition = march;
    choose(w, DocumentQueryKind::SalesIssue);
    w.BtFind->click();
    ASSERT_EQ(listed(w).first(), QStringLiteral("XS24030100001"));
    w.DBGridEh1->selectRow(0);
    const int before = listed(w).size();
    EXPECT_EQ(w.LbBillQty->text(), QStringLiteral("单据数量:%1").arg(before));

    // The bill's return is reversed first: a bill is reversed only once
    // nothing returned of it stands.
    w.BtChong->click();
    ASSERT_EQ(msgs().lastText(), QStringLiteral("此单已有退货单XT24031400001,不能红冲!"));
    // Runs outside the window, so the sales list keeps its rows and its selection; an empty result
    // means that the reversal failed. The listed sales bill itself stays unchanged, which is why
    // the next click is not refused as out of date.
    ASSERT_FALSE(BillReversal(db(), DocumentQueryKind::SalesReturn).reverse("XT24031400001").isEmpty())
        << msgs().lastText().toStdString();

    // The reversal keeps the reversed bill's date and a higher number: it
    // comes first in the list, and the reversed bill stays selected. The
    // count follows the list.
    w.BtChong->click();
    ASSERT_EQ(msgs().lastText(), QStringLiteral("红冲成功!"));
    const QStringList after = listed(w);
    EXPECT_EQ(after.size(), before + 1);
    EXPECT_EQ(w.LbBillQty->text(), QStringLiteral("单据数量:%1").arg(before + 1));
    ASSERT_EQ(after.mid(0, 2), (QStringList{"XS24031500002", "XS24030100001"}));
    EXPECT_EQ(w.AdoqBillMast->value("BillNo").toString(), QStringLiteral("XS24030100001"));
    // The bill stood in row 0 and the reversal was inserted above it. The selection must follow
    // the bill number, since keeping the row index would select the reversal.
    EXPECT_EQ(w.DBGridEh1->currentIndex().row(), 1);

    // Audit and un-audit leave it selected too.
    w.DBGridEh1->selectRow(2);
    const QString audited = w.AdoqBillMast->value("BillNo").toString();
    w.SbtCheck->click();
    ASSERT_EQ(msgs().lastText(), QStringLiteral("审核成功!"));
    EXPECT_EQ(w.AdoqBillMast->value("BillNo").toString(), audited);
    w.SbtCheckt->click();
    EXPECT_EQ(w.AdoqBillMast->value("BillNo").toString(), audited);
    EXPECT_EQ(w.DBGridEh1->currentIndex().row(), 2);
    EXPECT_EQ(w.LbBillQty->text(), QStringLiteral("单据数量:%1").arg(before + 1));

    // "查看单据" opens the bill selected, not the reversal.
    w.DBGridEh1->selectRow(1);
    // A yes is ready in case the bill window asks about an unsaved entry.
    msgs().answerYes();
    w.SBtLook->click();
    auto* bill = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillOut"));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->EditNo->text(), QStringLiteral("XS24030100001"));
    EXPECT_TRUE(stockHolds());
}

TEST_F(DocumentQueryTest, DrillDownAsksBeforeDroppingAnEntryAndNeedsTheBrowseRight) {
    TFrmQryBill w(db());
    w.show();
    w.askCondition = march;
    w.BtFind->click();
    // The receipt window holds an entry in progress.
    main_->menuAction("Nin")->trigger();
    auto* bill = qobject_cast<TFrmBillIn*>(main_->findMdiChild("TFrmBillIn"));
    ASSERT_NE(bill, nullptr);
    ASSERT_EQ(bill->EditState, DocState::Add);
    msgs().clear();
    // No must leave the entry as it was; the same click answered with yes drops it and shows the
    // listed bill.
    msgs().answerNo();
    w.SBtLook->click();
    EXPECT_EQ(msgs().texts(), QStringList{"数据未存盘，是否继续？"});
    EXPECT_EQ(bill->EditState, DocState::Add);
    msgs().answerYes();
    w.SBtLook->click();
    EXPECT_EQ(bill->EditState, DocState::Browse);
    EXPECT_EQ(bill->EditNo->text(), QStringLiteral("JH24030200001"));

    // The right belongs to the window being opened, frmBillIn, not to the query window. It is
    // taken away after both windows were opened, so it has to be checked at each drill-down.
    refuseRight("frmBillIn", "RBrow");
    msgs().clear();
    w.DBGridEh1DblClick();
    EXPECT_EQ(msgs().texts(), QStringList{"对不起,你没有查询权限!"});
}

TEST_F(DocumentQueryTest, LayoutSaveKeepsTheOrderAndWidthsOfBothGrids) {
    TFrmQryBill w(db());
    w.show();
    w.DBGridEh1->horizontalHeader()->moveSection(1, 0);  // 日期 first
    // moveSection works on visual positions, setColumnWidth on logical ones: column 0 is still
    // BillNo, although it now stands second.
    w.DBGridEh1->setColumnWidth(0, 123);
    w.N2->trigger();
    const Row date = db().row("SELECT TableOrder, ColumnsLength FROM TableStructure WHERE TableCode = 'GoodsIn' AND "
                              "ColumnsCode = 'Dates'");
    // The stored order counts from 1, so visual position 0 is saved as 1 and position 1 as 2.
    EXPECT_EQ(date.value("TableOrder").toInt(), 1);
    const Row no = db().row("SELECT TableOrder, ColumnsLength FROM TableStructure WHERE TableCode = 'GoodsIn' AND "
                            "ColumnsCode = 'BillNo'");
    EXPECT_EQ(no.value("TableOrder").toInt(), 2);
    EXPECT_EQ(no.value("ColumnsLength").toInt(), 123);
}

TEST_F(DocumentQueryTest, TheListGoesToASpreadsheetWithThePrintRight) {
    QTemporaryDir dir;
    QStringList opened;
    // Records the file name instead of starting a spreadsheet program.
    setExportedFileOpener([&](const QString& f) { opened << f; });
    TFrmQryBill w(db());
    w.show();
    w.askCondition = march;
    w.BtFind->click();
    const QString file = dir.filePath(QStringLiteral("单据.xlsx"));
    w.exportFileName = [&] { return file; };

    refuseRight(QStringLiteral("frmQryBill"), QStringLiteral("RPrint"));
    msgs().clear();
    w.N7->trigger();
    EXPECT_EQ(msgs().texts(), QStringList{QStringLiteral("对不起,你没有打印权限!")});
    EXPECT_FALSE(QFile::exists(file));

    // Removes the refusal together with the user's other rows in UserModule; without rows the
    // export is allowed. The window stays open meanwhile, so the right is read at each export.
    db().execute("DELETE FROM UserModule WHERE UseCode = 'admin'");
    w.N7->trigger();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_GT(QFile(file).size(), 0);
    // A single entry also shows that the refused attempt opened nothing.
    EXPECT_EQ(opened, QStringList{file});
    // The opener outlives the test and refers to the local list, so it must be reset before that
    // list is gone.
    setExportedFileOpener({});
}

}  // namespace
