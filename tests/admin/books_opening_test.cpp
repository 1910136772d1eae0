// Opening the books and reversing the opening.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "admin/admin_registration_ui.h"
#include "admin/books_opening.h"
#include "admin/books_opening_window.h"
#include "admin_fixture.h"
#include "foundation/session.h"
#include "shell/command_registry.h"

using namespace qv;

namespace {
// Opens the books and reverses the opening, through the window's buttons, through BooksOpening
// directly and through the command registry. Opening sets IsStart to 1 and stores the business
// date as StartDate; reversing sets IsStart back to 0 unless certain documents exist. Results are
// read back from AcctInfo, from session().BooksStarted and from the recorded messages. The
// session's WorkDate and CurrentAcctName are inputs: they decide the date stored and the row
// changed.
class BooksOpeningTest : public qvtest::AdminFixture {
protected:
    // Queries the table anew on each call, so it shows what was stored. It has no WHERE, so it
    // suits tests with a single AcctInfo row; the test with two rows counts instead.
    Row parameters() { return db().row("SELECT IsStart, StartDate FROM AcctInfo"); }
};
}  // namespace

TEST_F(BooksOpeningTest, OpeningWritesTheBusinessDateAndReversalKeepsIt) {
    // The old date differs from the business date, so the change to 2024-03-20 is visible. The
    // session flag is set separately because this SQL does not touch it.
    db().execute("UPDATE AcctInfo SET IsStart = 0, StartDate = '2023-12-01'");
    session().BooksStarted = false;
    TFrmStartAcct win(db());
    win.show();
    EXPECT_EQ(win.windowTitle(), "开帐");
    EXPECT_TRUE(win.Memo1->toPlainText().startsWith("    期初建帐后,必须先进行开帐,才能进行业\n\n务录入"));
    EXPECT_TRUE(win.BitBtn1->isEnabled());

    QTest::mouseClick(win.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(parameters().value("IsStart").toInt(), 1);
    EXPECT_EQ(parameters().value("StartDate").toString(), "2024-03-20");
    EXPECT_TRUE(session().BooksStarted);
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown().last().text, "开帐成功!");
    EXPECT_EQ(msgs().shown().last().caption, "Quorvant仓库管理系统8.1");

    // Reversing keeps the start date; opening again takes the new business date.
    QTest::mouseClick(win.BitBtn2, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "反开帐成功!");
    EXPECT_EQ(parameters().value("IsStart").toInt(), 0);
    EXPECT_EQ(parameters().value("StartDate").toString(), "2024-03-20");
    EXPECT_FALSE(session().BooksStarted);
    // Moving the business date tells a newly taken date from the kept one: StartDate goes from
    // 2024-03-20 to 2024-04-02.
    session().WorkDate = QDateTime(QDate(2024, 4, 2), QTime(0, 0));
    QTest::mouseClick(win.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(parameters().value("StartDate").toString(), "2024-04-02");
    QTest::mouseClick(win.BitBtn3, Qt::LeftButton);
    EXPECT_FALSE(win.isVisible());

    // Opened books: "开帐" is disabled, "反开帐" stays.
    TFrmStartAcct again(db());
    again.show();
    EXPECT_FALSE(again.BitBtn1->isEnabled());
    EXPECT_TRUE(again.BitBtn2->isEnabled());
}

TEST_F(BooksOpeningTest, TheRowNamedLikeTheOpenSetIsTheOneOpened) {
    db().execute("UPDATE AcctInfo SET Acctname = 'other', IsStart = 0");
    insert("AcctInfo", {{"Acctname", "DEMO"}, {"IsStart", 0}});
    // "Demo" must find the row "DEMO", so the name is matched without regard to case.
    session().CurrentAcctName = "Demo";
    BooksOpening(db()).open();
    EXPECT_EQ(count("AcctInfo", "IsStart = 1"), 1);
    EXPECT_EQ(count("AcctInfo", "IsStart = 1 AND Acctname = 'DEMO'"), 1);
    session().CurrentAcctName = "nowhere";  // no match: the first row
    BooksOpening(db()).open();
    // Only 'other' is counted, since 'DEMO' was opened by the call before and is not closed again.
    EXPECT_EQ(count("AcctInfo", "IsStart = 1 AND Acctname = 'other'"), 1);
}

TEST_F(BooksOpeningTest, OnlyStockAndBankDocumentsPreventTheReversal) {
    // An empty key marks opening stock, which is inserted by goods and storage instead of a
    // document number; `reversed` is the expected result.
    struct Case {
        QString table, key;
        bool reversed;
    } cases[] = {
        {"FirstStock", "", true},  // opening stock alone
        {"GoodsPay", "FundBillNo", true},
        {"GoodsGet", "FundBillNo", true},
        {"GoodsFare", "FundBillNo", true},
        {"GoodsInOrder", "BillNo", true},
        {"GoodsMatOut", "BillNo", true},
        {"GoodsIn", "BillNo", false},
        {"GoodsBank", "FundBillNo", false},
        {"GoodsChgPrice", "BillNo", false},
        {"GoodsIncome", "FundBillNo", false},
    };
    for (const Case& c : cases) {
        // All ten tables are emptied for each case, so the answer depends on that case's row
        // alone. Otherwise the GoodsIn row would still be there to refuse the GoodsBank case.
        for (const QString& t : {"FirstStock", "GoodsPay", "GoodsGet", "GoodsFare", "GoodsInOrder", "GoodsMatOut",
                                 "GoodsIn", "GoodsBank", "GoodsChgPrice", "GoodsIncome"})
            db().execute(QStringLiteral("DELETE FROM %1").arg(t));
        if (c.key.isEmpty())
            insert(c.table, {{"GoodsId", "G1"}, {"StorageNo", "W1"}, {"Quantity", 1}});
        else
            insert(c.table, {{c.key, "X1"}, {"Dates", "2024-03-01"}});
        // A successful reversal leaves IsStart at 0, so it is set again each time; GoodsIn, which
        // follows the reversed GoodsMatOut case, expects to find 1 after its refusal.
        db().execute("UPDATE AcctInfo SET IsStart = 1");
        msgs().clear();
        EXPECT_EQ(BooksOpening(db()).reverse(), c.reversed) << c.table.toStdString();
        EXPECT_EQ(msgs().texts(), QStringList{c.reversed ? "反开帐成功!" : "已经有业务数据,不能反开帐"});
        EXPECT_EQ(parameters().value("IsStart").toInt(), c.reversed ? 0 : 1) << c.table.toStdString();
    }
}

TEST_F(BooksOpeningTest, TheCommandChecksTheRunRight) {
    registerAdminWindows();
    EXPECT_TRUE(commands().isAvailable("NStartAcct"));
    EXPECT_TRUE(commands().admit("NStartAcct"));
    // The right is kept under the window's name, FrmStartAcct, while the command is called
    // NStartAcct. The same command that was admitted above is now turned away with a message.
    refuseRight("FrmStartAcct", "RRun");
    EXPECT_FALSE(commands().admit("NStartAcct"));
    EXPECT_EQ(msgs().lastText(), "对不起,你没有运行权限!");
}
