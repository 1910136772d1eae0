// Every condition with a date range, in a dialog or on a query window: a
// range that ends before it starts is refused with its message, the dialog
// stays open with the cursor in the start date and nothing is searched; a
// range of one day is a range.
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>
#include <type_traits>

#include "documents/document_query_kinds.h"
#include "documents/find_bill_dialog.h"
#include "documents/return_source_dialog.h"
#include "queries/conditions/bank_cond_dialog.h"
#include "queries/conditions/bill_cond_dialog.h"
#include "queries/conditions/clerk_cond_dialog.h"
#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/fare_cond_dialog.h"
#include "queries/conditions/fund_bill_cond_dialog.h"
#include "queries/conditions/partner_acct_cond_dialog.h"
#include "queries/conditions/payment_cond_dialog.h"
#include "queries/conditions/purchase_cond_dialog.h"
#include "queries/conditions/sales_cond_dialog.h"
#include "queries/funds/outstanding_bills_window.h"
#include "queries/funds/partner_debt_window.h"
#include "queries/funds/partner_statement_window.h"
#include "queries/stock/stock_ledger_window.h"
#include "query_fixture.h"

using namespace qv;

namespace {

// The main window is opened for every test here, because the query windows are opened through it
// as MDI children.
class ReversedRangeTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        msgs().setFallback(Messages::Button::Ok);
        // Gives the money document search a receipt to list. With an empty list before and after,
        // the test could not see whether that search had run.
        db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, DecSum) VALUES "
                     "('SK240305001', '2024-03-05', 'C001', '应收款', 100, 0)");
        openMain();
    }
};

// One kind of condition: how it is shown, which button runs it and what a
// run changes (the condition handed over, the rows listed, the captions).
struct RangeCase {
    const char* name;
    // Creates the widget and hands it to the loop, which closes it and deletes it where nothing
    // else will.
    std::function<QWidget*()> open;
    std::function<QAbstractButton*(QWidget*)> runButton;
    // A text snapshot compared before and after a click. It must stay equal when the range is
    // refused and must differ once a search has run, so a new case needs something that a run is
    // sure to change.
    std::function<QString(QWidget*)> state;
};

// The condition dialogs: the confirm button, and what they hand over.
template <class D>
RangeCase conditionDialog(const char* name, std::function<void(D&)> prepare = {}) {
    // prepare is copied into the lambda because open is called long after this function has
    // returned. The static casts below rely on each case passing its own widget, made by its own
    // open, to the other two functions.
    return {name,
            [prepare] {
                auto* d = new D;
                if (prepare) prepare(*d);
                // show() returns at once, where a modal call would block the loop before it could
                // set dates and click.
                d->show();
                return d;
            },
            [](QWidget* w) { return static_cast<D*>(w)->BtConfirm; },
            [](QWidget* w) {
                auto* d = static_cast<D*>(w);
                // The result code is part of the snapshot, so confirming shows even if the
                // condition text were the same: a dialog's result is 0 until it is accepted and 1
                // afterwards.
                return QString::number(d->result()) + d->condition().whereText;
            }};
}

// The first column is enough to tell one list from another; an empty model gives an empty list.
QStringList listedRows(const DataSetModel* m) {
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, 0).data().toString();
    return out;
}

// The document searches: a number that matches nothing empties the list of
// any search that runs.
template <class D>
RangeCase searchDialog(const char* name, const char* master, const char* detail) {
    // Table names arrive as plain pointers to literals, so copying the pointers into the lambda is
    // enough for the later call.
    return {name,
            [master, detail] {
                auto* d = new D;
                d->MasterTable = QString::fromLatin1(master);
                // Only the stock document search has a detail table. The branch is dropped at
                // compile time for the other dialog, which passes nullptr here, so that null is
                // never converted.
                if constexpr (std::is_same_v<D, TFrmFindBill>) d->DetailTable = QString::fromLatin1(detail);
                d->show();
                // Typed after show(), so the rows listed on opening are still there for the first
                // snapshot, and only a search that runs takes them away.
                d->ed_billno->setText(QStringLiteral("无此单号"));
                return d;
            },
            [](QWidget* w) { return static_cast<D*>(w)->bt_find; },
            [](QWidget* w) {
                auto* d = static_cast<D*>(w);
                QString s = listedRows(d->DSFind).join(QLatin1Char(','));
                // The stock document search also hands over a condition, so a refused range must
                // leave that text unchanged too.
                if constexpr (std::is_same_v<D, TFrmFindBill>) s += QLatin1Char('|') + d->FindCondition();
                return s;
            }};
}

}  // namespace

TEST_F(ReversedRangeTest, EveryConditionWithADateRangeRefusesOneThatEndsBeforeItStarts) {
    // Returns a function instead of a window, so each window opens only when the loop reaches its
    // case. A window that fails to open is passed on as null for the loop's assertion, and an
    // empty prepare is skipped.
    const auto queryWindow = [this](const char* windowClass, std::function<void(QWidget*)> prepare) {
        return [this, windowClass, prepare] {
            QWidget* w = main_->OpenMdiChild(QString::fromLatin1(windowClass));
            if (w && prepare) prepare(w);
            return w;
        };
    };
    const auto findButton = [](QWidget* w) { return w->findChild<QPushButton*>(QStringLiteral("BitBtn1")); };
    const auto rowsAndCaption = [](QWidget* w) {
        auto* q = static_cast<TMDIBaseQuery*>(w);
        // -1 stands for a query that has not run, which keeps it apart from one that ran and found
        // 0 rows. The caption is added because a run may change it while the count stays the same.
        return QString::number(q->ADOQueryBill.isActive() ? q->ADOQueryBill.recordCount() : -1) + q->DateCaption;
    };
    const DocumentQueryKind& sales = documentQueryKind(DocumentQueryKind::SalesIssue);
    const RangeCase cases[] = {
        searchDialog<TFrmFindBill>("stock document search", "GoodsOut", "DetailGsO"),
        searchDialog<TFrmFindFundBill>("money document search", "GoodsGet", nullptr),
        {"return source search",
         [] {
             auto* d = new TFrmFindOutBill;
             d->show();
             d->ed_billno->setText(QStringLiteral("无此单号"));
             return d;
         },
         [](QWidget* w) { return static_cast<TFrmFindOutBill*>(w)->bt_find; },
         [](QWidget* w) {
             QStringList bills;
             for (const Row& b : static_cast<TFrmFindOutBill*>(w)->bills()) bills << b.value("BillNo").toString();
             return bills.join(QLatin1Char(','));
         }},
        conditionDialog<TFrmOutCondDlt>("sales query"),
        conditionDialog<TFrmInCondDlt>("purchase query"),
        conditionDialog<TFrmOutCondOper>("clerk query"),
        conditionDialog<TFrmOutCondDlt1>("document query",
                                         [&sales](TFrmOutCondDlt1& d) { d.setLineTable(sales.lineTable); }),
        conditionDialog<TFrmGetCondDlt>("receipt detail"),
        conditionDialog<TFrmGetCondDlt1>("fund document query"),
        conditionDialog<TFrmFareCondDlt>("expense query"),
        conditionDialog<TFrmBankCond>("bank transfers"),
        conditionDialog<TFrmClientAcctCond>("client account book"),
        {"partner statement", queryWindow("TFrmGetClientDlt",
                                          [](QWidget* w) {
                                              // Text and code are set together, as a pick would
                                              // leave them, so that the dates are the only thing
                                              // left to refuse.
                                              static_cast<TFrmPartnerStatement*>(w)->EditPartner->setPicked(
                                                  QStringLiteral("上海百货"), QStringLiteral("C001"));
                                          }),
         findButton, rowsAndCaption},
        {"receivables", queryWindow("TFrmGet", {}), findButton, rowsAndCaption},
        {"stock ledger", queryWindow("TFrmStockDlt",
                                     [](QWidget* w) {
                                         // The ledger is asked for one goods, with its name as the
                                         // text and its code as the hint.
                                         auto* l = static_cast<TFrmStockDlt*>(w);
                                         l->EditGoods->setText(QStringLiteral("手机A"));
                                         l->EditGoods->setHint(QStringLiteral("G001"));
                                     }),
         findButton, rowsAndCaption},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* w = c.open();
        ASSERT_NE(w, nullptr);
        // focusWidget() reports a widget only while its window is active, so the focus check
        // further down depends on this. For an MDI child, window() is the main window.
        QApplication::setActiveWindow(w->window());
        // The forms name their date edits either DateFrom and DateTo or Date1 and Date2. Looking
        // for QDateTimeEdit also finds a QDateEdit, which derives from it.
        auto* from = w->findChild<QDateTimeEdit*>(QStringLiteral("DateFrom"));
        if (!from) from = w->findChild<QDateTimeEdit*>(QStringLiteral("Date1"));
        auto* to = w->findChild<QDateTimeEdit*>(QStringLiteral("DateTo"));
        if (!to) to = w->findChild<QDateTimeEdit*>(QStringLiteral("Date2"));
        ASSERT_TRUE(from && to);
        // Taken before the dates change, and used for both comparisons: equal after the refusal,
        // different after the one-day search.
        const QString before = c.state(w);

        from->setDate(QDate(2024, 3, 10));
        to->setDate(QDate(2024, 3, 9));
        // The cursor is put in the end date on purpose, so finding it in the start date later
        // proves that the refusal moved it.
        to->setFocus();
        msgs().clear();
        QTest::mouseClick(c.runButton(w), Qt::LeftButton);
        // Comparing the whole list means one message exactly; a second warning would fail as well.
        EXPECT_EQ(msgs().texts(), QStringList{"开始日期不能大于结束日期"});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(c.state(w), before);
        EXPECT_EQ(QApplication::focusWidget(), from);

        // One day: searched without a word.
        to->setDate(QDate(2024, 3, 10));
        // Drops the refusal from the first click, so any text found now comes from the one-day
        // search.
        msgs().clear();
        QTest::mouseClick(c.runButton(w), Qt::LeftButton);
        EXPECT_TRUE(msgs().texts().isEmpty()) << msgs().lastText().toStdString();
        EXPECT_NE(c.state(w), before);
        w->close();
        // An MDI child belongs to its parent, and a widget with WA_DeleteOnClose is deleted by Qt
        // when it closes. Only the rest is deleted here; deleting the others too would free them
        // twice.
        if (!w->parentWidget() && !w->testAttribute(Qt::WA_DeleteOnClose)) delete w;
    }
}

// What reads a query window's dates again after its search (a drill-down, a
// filter button) asks the same: a range reversed since is refused there too,
// and nothing opens or changes.
TEST_F(ReversedRangeTest, DrillDownsAndRerunsRefuseARangeReversedSince) {
    auto* debts = qobject_cast<TFrmPartnerDebts*>(main_->OpenMdiChild(QStringLiteral("TFrmGet")));
    ASSERT_NE(debts, nullptr);
    // A first search with the default dates fills the grid, because the drill-down needs a row to
    // start from. The range is reversed only afterwards.
    debts->BitBtn1->click();
    ASSERT_TRUE(debts->hasRows());
    debts->DateFrom->setDate(QDate(2024, 3, 10));
    debts->DateTo->setDate(QDate(2024, 3, 9));
    msgs().clear();
    EXPECT_EQ(debts->BtLookClick(), nullptr);
    EXPECT_EQ(msgs().texts(), QStringList{"开始日期不能大于结束日期"});
    // The statement window is what the drill-down would open, so its absence shows that the
    // refusal came before the opening.
    EXPECT_EQ(main_->findMdiChild(QStringLiteral("TFrmGetClientDlt")), nullptr);

    auto* owed = qobject_cast<TFrmOutstandingBills*>(main_->OpenMdiChild(QStringLiteral("TFrmGetNot")));
    ASSERT_NE(owed, nullptr);
    const QString caption = owed->DateCaption;
    owed->DateFrom->setDate(QDate(2024, 3, 10));
    owed->DateTo->setDate(QDate(2024, 3, 9));
    msgs().clear();
    // Changing the filter reruns the query with the dates now in the edits. The unchanged caption
    // shows that the rerun stopped before it touched the window.
    owed->Radio2->click();
    EXPECT_EQ(msgs().texts(), QStringList{"开始日期不能大于结束日期"});
    EXPECT_EQ(owed->DateCaption, caption);
}
