// The fund document query: kinds, conditions, rows of the selected master,
// layouts, print and export.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <functional>

#include "components/controls/modal_driver.h"
#include "components/export/export_open_ui.h"
#include "components/report/grid_print_ui.h"
#include "foundation/session.h"
#include "foundation/sql_dataset.h"
#include "queries/conditions/bank_cond_dialog.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/fund_bill_cond_dialog.h"
#include "queries/funds/fund_bill_query.h"
#include "queries/funds/fund_bill_query_window.h"
#include "query_fixture.h"
#include "shell/command_registry.h"

using namespace qv;

namespace {

using K = FundBillQueryKind;
using Fill = std::function<void(TFrmBaseDateCond&)>;

// Checks the fund document query window against documents that SetUp stores for its kinds, with
// amounts, partners and dates chosen so that a wrong join, range or condition changes the result.
// Helpers choose a kind and run a find; the find builds the condition dialog registered for that
// kind, lets the test fill it, confirms it and hands its condition to the window. A kind must
// therefore be chosen before the find. Tests then compare the upper list, the lines of the current
// document, the captions and the saved or exported output.
class FundBillQueryTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        openMain();
        msgs().setFallback(Messages::Button::Ok);
        Database& d = db();
        // Receipts: two allocated rows; an unknown client and clerk; an
        // advance without rows; one without a client; the last day; after it.
        const char* receipts[][6] = {
            {"SK240301001", "2024-03-01", "C001", "E01", "应收款", "300"},
            {"SK240301002", "2024-03-01", "", "E01", "应收款", "40"},
            {"SK240305001", "2024-03-05", "C999", "E09", "应收款", "80"},
            {"SK240310001", "2024-03-10", "C001", "E01", "预收款", "500"},
            {"SK240315001", "2024-03-15", "C002", "", "应收款", "60"},
            {"SK240316001", "2024-03-16", "C001", "E01", "应收款", "70"},
        };
        // PaySum is converted from text to a double before it is bound, so that the column gets a
        // number.
        for (const auto& r : receipts)
            d.execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, Clerk, PayType, PaySum, AccountNo, Operator) "
                      "VALUES (:n, :d, :c, :k, :t, :s, '现金', '系统管理员')",
                      {{"n", r[0]}, {"d", r[1]}, {"c", r[2]}, {"k", r[3]}, {"t", QString::fromUtf8(r[4])},
                       {"s", QString::fromLatin1(r[5]).toDouble()}});
        // SK240301001 has two rows, 100 + 150 = 250, against a PaySum of 300, so the received and
        // the allocated amount cannot be mistaken for each other. SK240310001 has no row here.
        const char* allocations[][3] = {
            {"SK240301001", "XS24020100001", "100"}, {"SK240301001", "XS24030100001", "150"},
            {"SK240301002", "XS24030500001", "40"},  {"SK240305001", "期初欠收", "80"},
            {"SK240315001", "XS24031000001", "60"},  {"SK240316001", "XS24031500001", "70"},
        };
        for (const auto& r : allocations)
            d.execute("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) VALUES (:n, :b, :p)",
                      {{"n", r[0]}, {"b", QString::fromUtf8(r[1])}, {"p", QString::fromLatin1(r[2]).toDouble()}});
        d.execute("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, Clerk, PayType, PaySum) VALUES "
                  "('FK240302001', '2024-03-02', 'S01', 'E02', '应付款', 90), "
                  "('FK240303001', '2024-03-03', 'S02', 'E02', '应付款', 20)");
        // Both payments are allocated to the same receipt. Lines looked up by BillNo instead of
        // FundBillNo would give 2 rows where 1 is expected.
        d.execute("INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay) VALUES ('FK240302001', 'JH24030200001', 90), "
                  "('FK240303001', 'JH24030200001', 20)");
        // The three pairs of tables take the same columns, so one loop fills them. Each gets a
        // document of E01 with two lines and one of E02 with one line.
        for (const char* t : {"Fare", "Income", "Outcome"}) {
            const QString m = QStringLiteral("Goods") + t, l = QStringLiteral("Detail") + t;
            // The first letter selects the number prefix; Outcome, for instance, falls to the last
            // choice and gets QZ240304001 and QZ240306001.
            const QString p = t[0] == 'F' ? "FY" : t[0] == 'I' ? "QS" : "QZ";
            d.execute(QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, FareSum, Clerk, Remarks) VALUES "
                                     "(:a, '2024-03-04', 35, 'E01', '一'), (:b, '2024-03-06', 12, 'E02', '二')")
                          .arg(m),
                      {{"a", p + "240304001"}, {"b", p + "240306001"}});
            // The lines add up to the masters' FareSum: 20 + 15 = 35 for the first document and 12
            // for the second.
            d.execute(QStringLiteral("INSERT INTO %1 (FundBillNo, FareId, Itemsum, Brief) VALUES "
                                     "(:a, 'F1', 20, 'x'), (:a, 'F2', 15, 'y'), (:b, 'F1', 12, 'z')")
                          .arg(l),
                      {{"a", p + "240304001"}, {"b", p + "240306001"}});
        }
        // Bank transfers get a master row only; their kind has no lower list.
        d.execute("INSERT INTO GoodsBank (FundBillNo, Dates, AccountNo1, AccountNo2, Sums, Clerk) VALUES "
                  "('YH240307001', '2024-03-07', '现金', '工行', 300, 'E01')");
    }

    // A find through the kind's registered dialog, filled by `fill` and confirmed.
    static void find(TFrmQryFundBill& w, const Fill& fill = {}) {
        // The callback stays installed after find returns, so fill is captured by value: the
        // argument may be a temporary that is gone by then. The window is captured by reference
        // and must outlive the callback.
        w.askCondition = [&w, fill](int kind) -> std::optional<std::pair<Condition, QString>> {
            // The dialog comes from the registry under the name the kind gives, so a missing or
            // wrong registration shows up as a failed find.
            QWidget* made = commands().windowFactory(fundBillQueryKind(kind).condDialog)(&w);
            // The dialog has the window as its parent but is deleted here at the end of each find;
            // a deleted child leaves its parent's list, so it is not deleted twice.
            std::unique_ptr<QWidget> owned(made);
            auto* dlg = qobject_cast<TFrmBaseDateCond*>(made);
            // A widget of another type ends like a cancelled dialog, and the caller's comparison
            // of the list then fails.
            if (!dlg) return std::nullopt;
            // The dates are set before fill runs, so a case may override them, as the one-day case
            // does.
            dlg->DateFrom->setDate(QDate(2024, 3, 1));
            dlg->DateTo->setDate(QDate(2024, 3, 15));
            if (fill) fill(*dlg);
            // Called directly, without a modal loop; the condition and the caption are read only
            // after confirming.
            dlg->BtConfirmClick();
            return std::make_pair(dlg->condition(), dlg->dateCaption());
        };
        w.BtFind->click();
    }
    static QStringList listed(TFrmQryFundBill& w, const QString& field = QStringLiteral("FundBillNo")) {
        QStringList out;
        for (int i = 0; i < w.AdoqBillMast->recordCount(); ++i) out << w.AdoqBillMast->valueAt(i, field).toString();
        return out;
    }
    // Works on a copy, for comparisons where the order of the list does not matter. The expected
    // numbers must then be written in ascending order.
    static QStringList sorted(QStringList l) {
        l.sort();
        return l;
    }
    static void choose(TFrmQryFundBill& w, int kind) {
        w.CmbType->setCurrentIndex(kind);
        // Called explicitly, so the choice also takes effect when the index does not change.
        w.CmbTypeClick();
    }
    static QString title(QTableView* grid, int c) { return grid->model()->headerData(c, Qt::Horizontal).toString(); }
};

TEST_F(FundBillQueryTest, ReceiptConditions) {
    // A case without a fill uses the plain range of 1 to 15 March. Of the six receipts it drops
    // SK240316001, which is after the range, and SK240310001, which has no allocation row; four
    // remain.
    struct Case {
        const char* what;
        Fill fill;
        QStringList expected;
    } cases[] = {
        {"dates only: both ends included, the advance without rows left out", {},
         {"SK240301001", "SK240301002", "SK240305001", "SK240315001"}},
        {"a picked client by its code",
         [](TFrmBaseDateCond& d) { d.findChild<TCodeEdit*>("EditClient")->setPicked("上海百货", "C001"); },
         {"SK240301001"}},
        {"a typed code, never the receipts without a client",
         [](TFrmBaseDateCond& d) { d.findChild<TCodeEdit*>("EditClient")->setText("c001"); }, {"SK240301001"}},
        {"a typed name is compared with the code",
         [](TFrmBaseDateCond& d) { d.findChild<TCodeEdit*>("EditClient")->setText("上海百货"); }, {}},
        {"a picked name typed over keeps no code",
         [](TFrmBaseDateCond& d) {
             auto* e = d.findChild<TCodeEdit*>("EditClient");
             // Picking stores the code C001 with the name, and typing afterwards must discard it.
             // The typed text is then compared with the client codes and matches none; a code kept
             // by mistake would find SK240301001.
             e->setPicked("上海百货", "C001");
             e->setText("上海百");
         },
         {}},
        {"the exact number",
         [](TFrmBaseDateCond& d) { d.findChild<QLineEdit*>("EditFundBillNo")->setText("SK240305001"); },
         {"SK240305001"}},
        {"part of a number matches nothing",
         [](TFrmBaseDateCond& d) { d.findChild<QLineEdit*>("EditFundBillNo")->setText("SK2403050"); }, {}},
        {"a number with a quote is only a value",
         [](TFrmBaseDateCond& d) { d.findChild<QLineEdit*>("EditFundBillNo")->setText("x' OR '1'='1"); }, {}},
        {"one day",
         [](TFrmBaseDateCond& d) {
             // Both ends on the same day must still cover that day.
             d.DateFrom->setDate(QDate(2024, 3, 5));
             d.DateTo->setDate(QDate(2024, 3, 5));
         },
         {"SK240305001"}},
    };
    TFrmQryFundBill w(db());
    w.show();
    // One window serves all the cases, so each find must replace the rows and the count of the one
    // before, also when it finds nothing.
    for (const Case& c : cases) {
        find(w, c.fill);
        EXPECT_EQ(sorted(listed(w)), c.expected) << c.what;
        EXPECT_EQ(w.LbBillQty->text(), QStringLiteral("单据数量:") + QString::number(c.expected.size())) << c.what;
    }
    // Finding nothing must not raise a message either.
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
}

TEST_F(FundBillQueryTest, ReceiptMastersSumTheirRowsAndNameThePartners) {
    TFrmQryFundBill w(db());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("单据查询--销售收款单"));
    EXPECT_FALSE(w.AdoqBillMast->isActive()) << "nothing is read before the first find";
    EXPECT_EQ(title(w.DBGridEh1, 0), QStringLiteral("单号"));
    EXPECT_EQ(title(w.DBGridEh2, 0), QStringLiteral("销售单号"));
    find(w);
    EXPECT_EQ(w.LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));
    ASSERT_TRUE(w.AdoqBillMast->locate("FundBillNo", "SK240301001"));
    // PaySum comes from the master and ThisPay from its two rows. A join that repeated the master
    // for each row before summing would give 600 here.
    EXPECT_DOUBLE_EQ(w.AdoqBillMast->value("PaySum").toDouble(), 300);
    EXPECT_DOUBLE_EQ(w.AdoqBillMast->value("ThisPay").toDouble(), 250);
    EXPECT_EQ(w.AdoqBillMast->value("Clientname").toString(), QStringLiteral("上海百货"));
    EXPECT_EQ(w.AdoqBillMast->value("ClerkName").toString(), QStringLiteral("张三"));
    // Client C999 and clerk E09 do not exist. The receipt must still be listed, with empty names.
    ASSERT_TRUE(w.AdoqBillMast->locate("FundBillNo", "SK240305001"));
    EXPECT_TRUE(w.AdoqBillMast->value("Clientname").toString().isEmpty());
    EXPECT_TRUE(w.AdoqBillMast->value("ClerkName").toString().isEmpty());

    // The lower grid follows the row chosen in the upper one.
    const int row = listed(w).indexOf("SK240301001");
    w.DBGridEh1->selectRow(row);
    ASSERT_TRUE(w.AdoqBillDlt->isActive());
    QStringList bills;
    for (int i = 0; i < w.AdoqBillDlt->recordCount(); ++i) bills << w.AdoqBillDlt->valueAt(i, "BillNo").toString();
    EXPECT_EQ(sorted(bills), (QStringList{"XS24020100001", "XS24030100001"}));

    // Titles sort ascending, the second click too.
    const int date = w.DBGridEh1->model()->columnCount() > 1 ? 1 : 0;
    for (int click = 0; click < 2; ++click) {
        w.DBGridEh1->horizontalHeader()->sectionClicked(date);
        EXPECT_EQ(listed(w, "Dates").first(), QStringLiteral("2024-03-01")) << click;
        EXPECT_EQ(listed(w, "Dates").last(), QStringLiteral("2024-03-15")) << click;
    }
}

TEST_F(FundBillQueryTest, EveryKindListsItsDocumentsThroughItsDialog) {
    struct Case {
        int kind;
        const char* caption;
        Fill fill;
        QStringList expected;
        int firstRows;  // rows of the first listed master; -1: no lower list
    } cases[] = {
        {K::Payment, "单据查询--进货付款单",
         [](TFrmBaseDateCond& d) { d.findChild<TCodeEdit*>("EditSupplier")->setPicked("深圳电子厂", "S01"); },
         {"FK240302001"}, 1},
        {K::Expense, "单据查询--费用单",
         [](TFrmBaseDateCond& d) { d.findChild<TCodeEdit*>("EditOperationer")->setText("E01"); }, {"FY240304001"}, 2},
        {K::OtherIncome, "单据查询--其他收入单", {}, {"QS240304001", "QS240306001"}, 2},
        {K::OtherExpense, "单据查询--其他支出单",
         [](TFrmBaseDateCond& d) { d.findChild<TCodeEdit*>("EditOperationer")->setPicked("李四", "E02"); },
         {"QZ240306001"}, 1},
        {K::BankTransfer, "单据查询--银行存取款", {}, {"YH240307001"}, -1},
    };
    // The cases share the window and their order matters: the bank transfer comes last and is
    // checked against the layout left by the kind before it.
    TFrmQryFundBill w(db());
    w.show();
    for (const Case& c : cases) {
        // Taken before the kind changes, since the label must keep the old count even though the
        // list is closed.
        const QString before = w.LbBillQty->text();
        choose(w, c.kind);
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_FALSE(w.AdoqBillMast->isActive()) << c.kind;
        EXPECT_EQ(w.LbBillQty->text(), before) << "a new kind keeps the count until the next find";
        find(w, c.fill);
        EXPECT_EQ(sorted(listed(w)), c.expected) << c.kind;
        // The lower list is closed for this kind, but its layout code still names the table of
        // OtherExpense, the case just before.
        if (c.firstRows < 0) {
            EXPECT_FALSE(w.AdoqBillDlt->isActive());
            EXPECT_EQ(w.DltTableCode, QStringLiteral("Detailoutcome")) << "the lines keep the last layout";
            EXPECT_EQ(title(w.DBGridEh1, 2), QStringLiteral("转出帐号"));
        } else {
            ASSERT_TRUE(w.AdoqBillDlt->isActive()) << c.kind;
            // No row is selected by the test, so the find itself must load the lines of the first
            // document. For OtherIncome that is QS240304001 with 2 lines; QS240306001 has only 1.
            EXPECT_EQ(w.AdoqBillDlt->recordCount(), c.firstRows) << c.kind;
        }
    }
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
}

TEST_F(FundBillQueryTest, DialogDatesAndCancel) {
    TFrmGetCondDlt1 get;
    // No date is set by the test: these are the dialog's own defaults, and they lie in March 2024
    // rather than in the current month.
    EXPECT_EQ(get.DateFrom->date(), QDate(2024, 3, 1));
    EXPECT_EQ(get.DateTo->date(), QDate(2024, 3, 15));
    TFrmFareCondDlt1 fare;
    EXPECT_EQ(fare.DateTo->date(), QDate(2024, 3, 15));
    // The member exists but stays null in this dialog, so code working on it must test it first.
    EXPECT_EQ(fare.EditFundBillNo, nullptr);
    // The other income and expense dialog follows the computer's clock.
    TFrmInComeCondDlt1 income;
    const QDate today = QDate::currentDate();
    EXPECT_EQ(income.DateFrom->date(), QDate(today.year(), today.month(), 1));
    EXPECT_EQ(income.DateTo->date(), today);
    // The picker's choice goes into the edit, its code kept.
    get.pick = [](QWidget*) { return CondPick{true, "C002", "杭州商城"}; };
    get.SpeedButton1->click();
    EXPECT_EQ(get.EditWho->text(), QStringLiteral("杭州商城"));
    EXPECT_EQ(get.EditWho->Hint(), QStringLiteral("C002"));
    // A default CondPick means that nothing was picked; the code of the earlier choice must
    // survive it.
    get.pick = [](QWidget*) { return CondPick{}; };
    get.SpeedButton1->click();
    EXPECT_EQ(get.EditWho->Hint(), QStringLiteral("C002")) << "a cancelled pick changes nothing";

    TFrmQryFundBill w(db());
    w.show();
    find(w);
    ASSERT_EQ(listed(w).size(), 4);
    w.askCondition = [](int) { return std::optional<std::pair<Condition, QString>>{}; };
    w.BtFind->click();
    EXPECT_EQ(listed(w).size(), 4) << "a cancelled find keeps the list";
    EXPECT_EQ(w.LbBillQty->text(), QStringLiteral("单据数量:4"));
    choose(w, K::Payment);
    w.BtFind->click();
    // Choosing the kind closed the list but left the label at 4. The cancelled find then counts
    // the closed list, which gives 0; in the case above the list was still open and stayed at 4.
    EXPECT_EQ(w.LbBillQty->text(), QStringLiteral("单据数量:0"));
}

TEST_F(FundBillQueryTest, OpensFromTheMenuAndLogsUnderItsOwnName) {
    QAction* item = main_->menuAction("N49");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("资金单据"));
    EXPECT_TRUE(item->isEnabled());
    qvtest::ModalDriver driver;
    QString title;
    // Must be set up before the trigger, which does not return until the modal window is closed.
    // The title is copied because the window is gone afterwards.
    driver.onNextModal([&](QWidget* w) {
        title = w->windowTitle();
        w->close();
    });
    item->trigger();
    EXPECT_EQ(title, QStringLiteral("单据查询--销售收款单"));
    // Opening and closing the window once leaves two log entries under this name.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM SystemLog WHERE ModuleCode = '资金单据'").toInt(), 2);
}

TEST_F(FundBillQueryTest, PrintAndSpreadsheetCarryTheUpperList) {
    QTemporaryDir dir;
    setExportedFileOpener([](const QString&) {});
    TFrmQryFundBill w(db());
    w.show();
    // C001 leaves a single receipt in the range, SK240301001, so the report fits on one page.
    find(w, [](TFrmBaseDateCond& d) { d.findChild<TCodeEdit*>("EditClient")->setText("C001"); });
    // Prepares the pages in memory, so their texts can be checked without a printer.
    const report::PreparedReport r = report::prepareGridReport(*w.DBGridEh1, w.printTitle(), w.dateCaption());
    ASSERT_EQ(r.pages.size(), 1);
    const QStringList texts = r.pages[0].texts();
    for (const QString& s : {QStringLiteral("单据查询--销售收款单"), QStringLiteral("日期: 从2024-03-01 到 2024-03-15"),
                             QStringLiteral("SK240301001"), QStringLiteral("上海百货")})
        EXPECT_TRUE(texts.contains(s)) << s.toStdString() << " in " << texts.join('|').toStdString();

    const QString file = dir.filePath(QStringLiteral("资金.xlsx"));
    w.exportFileName = [&] { return file; };
    w.N7->trigger();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_GT(QFile(file).size(), 0);
    // The opener is shared by the whole program, so the default is put back for later tests.
    setExportedFileOpener({});

    // The layout save keeps the upper grid's order and widths.
    w.DBGridEh1->horizontalHeader()->moveSection(1, 0);
    // Column 0 is the logical index and still means FundBillNo after the move. The save must
    // therefore store width 111 for it together with order 2, its new place counted from 1.
    w.DBGridEh1->setColumnWidth(0, 111);
    w.N2->trigger();
    const Row no = db().row("SELECT TableOrder, ColumnsLength FROM TableStructure WHERE TableCode = 'GoodsGet' AND "
                            "ColumnsCode = 'FundBillNo'");
    EXPECT_EQ(no.value("TableOrder").toInt(), 2);
    EXPECT_EQ(no.value("ColumnsLength").toInt(), 111);
}

}  // namespace
