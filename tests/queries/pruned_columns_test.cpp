// Query windows that read only the columns they use: each window's rows
// hold what its own code reads by name (drill keys, the kind of a receipt,
// a summary's key), even when the layout shows none of those columns, and a
// column made visible in the layout editor is read by the next query.
#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

#include "components/controls/modal_driver.h"
#include "documents/bill_base_window.h"
#include "foundation/common.h"
#include "funds/fund_registration_ui.h"
#include "funds/money_bill_window.h"
#include "funds/voucher.h"
#include "funds/voucher_window.h"
#include "queries/conditions/partner_acct_condition.h"
#include "queries/funds/bank_transfer_list_window.h"
#include "queries/funds/partner_book_window.h"
#include "queries/funds/payment_detail_window.h"
#include "queries/funds/voucher_detail_window.h"
#include "queries/movements/clerk_sales_window.h"
#include "queries/movements/purchase_detail_window.h"
#include "queries/movements/sales_detail_window.h"
#include "query_fixture.h"
#include "shell/layout_editor_dialog.h"
#include "shell/main_window.h"
#include "shell/window_metadata.h"

using namespace qv;

namespace {

// Runs query windows against a seeded database and checks that their rows hold fewer columns than
// the statement offers while drill-downs, footers and a newly shown column still work. SetUp saves
// an expense voucher and inserts a receipt and a bank transfer, then opens the main window through
// which the tests open their query windows. Tests that change layouts in TableStructure do so
// before opening the window, since the columns read follow from the layout; then they look at
// ADOQueryBill and act on the window as a user would.
class PrunedColumnsTest : public qvtest::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        msgs().setFallback(Messages::Button::Ok);
        db().execute("INSERT INTO Fare (Id) VALUES ('F01')");
        // The voucher line names F01, so that Fare row goes in first. The number is known after
        // Save, which is why fare_ is read back from the store and not written as a literal like
        // the numbers below.
        VoucherStore v(db(), VoucherKind::fare(), {});
        v.lines << Row{{"FareId", "F01"}, {"ItemSum", 80.5}, {"Brief", QString()}};
        v.header.date = QDate(2024, 3, 4);
        v.header.totalText = QStringLiteral("80.5");
        v.header.clerkCode = QStringLiteral("E01");
        EXPECT_TRUE(v.Save(FundState::Add, kNewFundBillNo)) << msgs().lastText().toStdString();
        fare_ = v.CurFundBillNo;
        // No DetailGet row goes with this receipt, so it stands as an advance. Its client and date
        // put it inside the C001 condition of the drill-down test, and its 300 is part of the
        // 477.00 expected by the last test.
        db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, DecSum) VALUES "
                     "('SK240303001', '2024-03-03', 'C001', :t, 300, 0)",
                     {{"t", QStringLiteral("应收款")}});
        // Gives the transfer list a row: prunedWith fails on an empty result, so the footer test
        // needs one.
        db().execute("INSERT INTO GoodsBank (FundBillNo, Dates, AccountNo1, AccountNo2, Sums) VALUES "
                     "('YH240306001', '2024-03-06', 'A01', 'A02', 50)");
        registerFundWindows();
        openMain();
    }

    // The layouts show the date alone: every other field a window reads
    // must come from what it keeps for its own code.
    void showDatesOnly(const QStringList& tableCodes) {
        // One update sets the Dates row to 1 and the layout's other rows to 0. A layout without a
        // Dates row ends with no visible column.
        for (const QString& t : tableCodes)
            db().execute("UPDATE TableStructure SET IsVisible = CASE WHEN ColumnsCode = 'Dates' THEN 1 ELSE 0 END "
                         "WHERE TableCode = :t",
                         {{"t", t}});
    }

    template <class W>
    W* open() {
        // className() carries the namespace, as in "qv::TFrmFareDlt"; the last section after "::"
        // is the bare name that OpenMdiChild is given.
        const QString name = QString::fromLatin1(W::staticMetaObject.className()).section(QStringLiteral("::"), -1);
        auto* w = qobject_cast<W*>(main_->OpenMdiChild(name));
        // An ASSERT cannot stand in a function that returns a value, so a failed open is recorded
        // here and null goes back to the caller.
        EXPECT_NE(w, nullptr);
        return w;
    }

    // The rows hold fewer columns than the statement has, and `field` is
    // among them.
    static ::testing::AssertionResult prunedWith(const TMDIBaseQuery* w, const QStringList& fields) {
        // An inactive or empty result is refused first, as it would prove nothing about the
        // columns read.
        const SqlDataSet& rows = w->ADOQueryBill;
        if (!rows.isActive() || rows.isEmpty()) return ::testing::AssertionFailure() << "no rows";
        // Without this comparison a window that reads its whole statement would pass too, because
        // hasField below would find the wanted names among the rest.
        if (rows.statementColumns().isEmpty() || rows.fieldCount() >= rows.statementColumns().size())
            return ::testing::AssertionFailure() << "every column read: " << rows.fieldCount();
        for (const QString& f : fields)
            if (!rows.hasField(f)) return ::testing::AssertionFailure() << "no field " << f.toStdString();
        return ::testing::AssertionSuccess();
    }

    // Gives the first row whose field has the value as text. A missing value is recorded as a
    // failure and row 0 is returned, so the caller can carry on with a usable index.
    int rowOf(const TMDIBaseQuery* w, const QString& field, const QString& value) {
        for (int i = 0; i < w->ADOQueryBill.recordCount(); ++i)
            if (w->ADOQueryBill.valueAt(i, field).toString() == value) return i;
        ADD_FAILURE() << "no row with " << field.toStdString() << " " << value.toStdString();
        return 0;
    }

    // B is the type that owns EditNo and may be a base of the window named. A window that is not
    // open, or is not a B, gives an empty string, which fails against the bill numbers expected.
    template <class B>
    QString openedNumber(const char* windowClass) {
        auto* bill = qobject_cast<B*>(main_->findMdiChild(QString::fromLatin1(windowClass)));
        return bill ? bill->EditNo->text() : QString();
    }

    QString fare_;
};

// Each case hides its layouts' columns, runs its window, checks that the kept fields are still in
// the rows, then drills and compares what opened. A key read from the visible columns alone would
// be missing here.
TEST_F(PrunedColumnsTest, DrillDownsFindTheirKeysInRowsReadWithTheDateAlone) {
    struct Case {
        const char* what;
        QStringList layouts;
        // Opens the window and runs its query.
        std::function<TMDIBaseQuery*()> run;
        // The fields its code reads by name.
        QStringList kept;
        // Drills from a row; what opened (a bill number, a row count).
        std::function<QString(TMDIBaseQuery*)> drill;
        // Worked out while the table is built, before a layout is changed or a window opened, so
        // the windows have no part in it.
        QString expected;
    };
    const Condition all;
    // The partner book is asked for one client, given as shown text and code. The range from 1
    // February to 15 March takes in the receipt that SetUp dates 2024-03-03.
    const Condition c001 = partnerAcctCondition(QDate(2024, 2, 1), QDate(2024, 3, 15), "", "Client", "客户:",
                                                {"上海百货", "C001"}, {}, {});
    const QList<Case> cases{
        {"sales detail",
         {"QryOutGoodsDlt"},
         [&] {
             auto* w = open<TFrmOutGoodsDlt>();
             w->showCondition(w->OwnStatement, all, "d", "");
             return w;
         },
         {"BillNo"},
         [&](TMDIBaseQuery* w) {
             // The row is made current first because the look click takes no argument: what it
             // opens depends on the selected row.
             selectRow(w, rowOf(w, "BillNo", "XS24030500001"));
             // The cast holds because run and drill of one case name the same window class; keep
             // the two in step when adding a case.
             static_cast<TFrmOutGoodsDlt*>(w)->BtLookClick();
             return openedNumber<TMDIBaseBill>("TFrmBillOut");
         },
         "XS24030500001"},
        {"purchase detail",
         {"QryInGoodsDlt"},
         [&] {
             auto* w = open<TFrmINGoodsDlt>();
             w->showCondition(w->OwnStatement, all, "d", "");
             return w;
         },
         {"BillNo"},
         [&](TMDIBaseQuery* w) {
             selectRow(w, rowOf(w, "BillNo", "JH24030200001"));
             static_cast<TFrmINGoodsDlt*>(w)->BtLookClick();
             return openedNumber<TMDIBaseBill>("TFrmBillIn");
         },
         "JH24030200001"},
        {"expense lines",
         {"QryFareDlt"},
         [&] {
             auto* w = open<TFrmFareDlt>();
             w->showCondition(w->OwnStatement, all, "d", "");
             return w;
         },
         {"FundBillNo"},
         [&](TMDIBaseQuery* w) {
             // Row 0 has to be the line of the voucher saved in SetUp, since its number is what
             // the case expects.
             selectRow(w, 0);
             static_cast<TFrmFareDlt*>(w)->BtLookClick();
             return openedNumber<TFrmOtherFare>("TFrmOtherFare");
         },
         fare_},
        {"client book, a receipt",
         {"QryClientAcct", "QryClientAcctDlt"},
         [&] {
             auto* w = open<TFrmClientAcct>();
             w->showCondition(w->OwnStatement, c001, "d", "");
             return w;
         },
         {"BillNo", "Brief"},
         [&](TMDIBaseQuery* w) {
             // The book mixes kinds of entries: this row must open TFrmFundGet, while the same
             // click on the return in the next case must open TFrmBillOutT. So the row needs Brief
             // kept beside the number.
             selectRow(w, rowOf(w, "BillNo", "SK240303001"));
             static_cast<TFrmClientAcct*>(w)->BtLookClick();
             return openedNumber<TMDIBaseMoneyBill>("TFrmFundGet");
         },
         "SK240303001"},
        {"client book per line, a sales return",
         {"QryClientAcct", "QryClientAcctDlt"},
         [&] {
             auto* w = open<TFrmClientAcct>();
             w->showCondition(w->OwnStatement, c001, "d", "");
             // Clicked after the condition is shown, so the checks and the drill see the rows as
             // they stand once the book has been switched.
             w->Rb2->click();
             return w;
         },
         {"BillNo", "Brief"},
         [&](TMDIBaseQuery* w) {
             selectRow(w, rowOf(w, "BillNo", "XT24031400001"));
             static_cast<TFrmClientAcct*>(w)->BtLookClick();
             return openedNumber<TMDIBaseBill>("TFrmBillOutT");
         },
         "XT24031400001"},
        {"clerk sales into the clerk's lines",
         {"QryOutOperationersa"},
         [&] {
             auto* w = open<TFrmOutOperationersa>();
             // The window runs here with the statement registered under this key, not with its
             // OwnStatement as in the other cases.
             const QueryOpener* o = queryOpener("NQryOutOperationer");
             w->showCondition({o->selectText, o->orderText}, all, "d", "");
             return w;
         },
         {"Operationer"},
         [&](TMDIBaseQuery* w) {
             selectRow(w, rowOf(w, "Operationer", "E02"));
             // This drill opens another query instead of a bill, so the result is its row count as
             // text. If no such window opened the text is empty, which differs even from "0".
             static_cast<TFrmOutOperationersa*>(w)->DBGridEh1DblClick();
             auto* lines = window<TFrmOutOperationerDlt>();
             return lines ? QString::number(lines->ADOQueryBill.recordCount()) : QString();
         },
         db().scalar("SELECT COUNT(*) FROM QueryOutDlt WHERE Operationer = 'E02'").toString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        showDatesOnly(c.layouts);
        TMDIBaseQuery* w = c.run();
        // A null window ends the whole test, so the cases after it do not run.
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(prunedWith(w, c.kept));
        // Drops messages left from opening and querying, so the check after the drill sees just
        // those the drill raised.
        msgs().clear();
        QString opened;
        // An exception from a drill becomes a failure of its own case and the loop goes on. opened
        // then stays empty, so the comparison below fails as well.
        try {
            opened = c.drill(w);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(opened, c.expected);
        EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
    }
}

// With an empty condition the footer must equal the SUM the database gives over the view, though
// the rows carry a part of the view's columns. The three windows share the TQryCondWindow base, so
// one loop serves them.
TEST_F(PrunedColumnsTest, FootersSumTheWholeViewFromRowsOfTheShownColumns) {
    struct Case {
        const char* windowClass;
        const char* field;
        const char* view;
    };
    for (const Case& c : {Case{"TFrmGetDlt", "PaySum", "QueryGet"}, Case{"TFrmOtherBankDlt", "Sums", "QueryBank"},
                          Case{"TFrmFareDlt", "ItemSum", "QueryFare"}}) {
        SCOPED_TRACE(c.windowClass);
        auto* w = qobject_cast<TQryCondWindow*>(main_->OpenMdiChild(QString::fromLatin1(c.windowClass)));
        ASSERT_NE(w, nullptr);
        w->showCondition(w->OwnStatement, Condition{}, "d", "");
        EXPECT_TRUE(prunedWith(w, {QString::fromLatin1(c.field)}));
        const int col = w->DBGridEh1->columnOfField(QString::fromLatin1(c.field));
        // A negative index means the grid does not show the field, and there would be no footer to
        // read.
        ASSERT_GE(col, 0);
        const double whole =
            db().scalar(QStringLiteral("SELECT SUM(%1) FROM %2").arg(QLatin1String(c.field), QLatin1String(c.view)))
                .toDouble();
        // Both sides are text with two decimals: a sum of 80.5 is compared as "80.50".
        EXPECT_EQ(w->DBGridEh1->footerText(col), QString::number(whole, 'f', 2));
    }
}

// Starts with Name hidden and so not read, ticks it in the editor, and expects the same window to
// show and read it without being reopened.
TEST_F(PrunedColumnsTest, AColumnShownInTheLayoutEditorIsReadAtOnce) {
    const QString layout = WindowMetadata(db()).layoutCode(QStringLiteral("FrmGetDlt"));
    db().execute("UPDATE TableStructure SET IsVisible = 0 WHERE TableCode = :t AND ColumnsCode = 'Name'",
                 {{"t", layout}});
    // The editor edits the window's layout when it is not marked a master one.
    db().execute("UPDATE ModuleTable SET IsMaster = 0 WHERE ModuleCode = 'FrmGetDlt'");
    // No showCondition follows: the window is expected to have run its query by the time it is
    // open.
    auto* w = open<TFrmGetDlt>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->ADOQueryBill.isActive());
    EXPECT_FALSE(w->ADOQueryBill.hasField("Name"));
    EXPECT_TRUE(w->ADOQueryBill.statementColumns().contains("Name"));

    qvtest::ModalDriver driver;
    // Set up before N3Click because the editor is modal: the call does not return until the dialog
    // closes, and this function is what works and closes it.
    driver.onNextModal([](QWidget* modal) {
        auto* editor = qobject_cast<TFrmSetInterfaceT*>(modal);
        ASSERT_NE(editor, nullptr);
        const SqlDataSet& rows = editor->data().dataSet();
        QAbstractItemModel* m = editor->DBGridEh1->model();
        // The record's position in the data set serves as the model row too, and column 1 holds
        // the check box. Setting the check state through the model stands for the user's tick.
        for (int i = 0; i < rows.recordCount(); ++i)
            if (rows.valueAt(i, "ColumnsCode").toString() == QLatin1String("Name"))
                m->setData(m->index(i, 1), Qt::Checked, Qt::CheckStateRole);
        editor->BitBtn1->click();
    });
    EXPECT_TRUE(w->N3Click());
    // Shows that the dialog did appear; otherwise the function above would have been skipped
    // without a word.
    EXPECT_TRUE(driver.ran());
    const int col = w->DBGridEh1->columnOfField("Name");
    ASSERT_GE(col, 0);
    ASSERT_TRUE(w->ADOQueryBill.hasField("Name"));
    QStringList names;
    // Read through the grid's model and not the data set, so the new column must be tied to its
    // field as well as present in the rows.
    for (int i = 0; i < w->ADOQueryBill.recordCount(); ++i)
        names << w->DBGridEh1->view()->model()->index(i, col).data().toString();
    // GROUP_CONCAT leaves out nulls, so IFNULL turns them into empty entries, as toString() does
    // in the list above: A, null, B gives "A,,B" on both sides. The inner ORDER BY puts the names
    // in date order.
    EXPECT_EQ(names.join(','), db().scalar("SELECT GROUP_CONCAT(IFNULL(Name, ''), ',') FROM "
                                            "(SELECT Name FROM QueryGet ORDER BY Dates)")
                                    .toString());
    // Two empty texts would also compare equal, so at least one name must be there.
    EXPECT_FALSE(names.join(QString()).isEmpty());
}

}  // namespace

namespace {

// Receipts list one row per bill a receipt settles (BillNo the settled
// sales bill) and one per advance (no bill): read in steps of a row or a
// few, every receipt counts, however many share a settled bill or none.
TEST_F(PrunedColumnsTest, ReceiptRowsReadInStepsSharingABillAllCount) {
    db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, DecSum) VALUES "
                 "('SK240301001', '2024-03-01', 'C001', '', 100, 0), ('SK240305001', '2024-03-05', 'C001', '', 50, 0), "
                 "('SK240306001', '2024-03-06', 'C002', '', 20, 0), ('SK240307001', '2024-03-07', 'C003', '', 7, 0)");
    // Two receipts settle the same bill while the other three have none, so BillNo cannot tell
    // these rows apart.
    db().execute("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) VALUES "
                 "('SK240301001', 'XS24030100001', 100), ('SK240305001', 'XS24030100001', 50)");
    auto* w = open<TFrmGetDlt>();
    ASSERT_NE(w, nullptr);
    // Set before the query runs, so that reading goes on a row at a time and the places where
    // steps meet fall between receipts.
    w->ADOQueryBill.setStepSizes(1, 1);
    w->showCondition(w->OwnStatement, Condition{}, "d", "");
    // Reads to the end before counting, so a missing receipt means one lost between steps and not
    // one still unread.
    w->ADOQueryBill.readAll();
    QStringList receipts;
    for (int i = 0; i < w->ADOQueryBill.recordCount(); ++i) receipts << w->ADOQueryBill.valueAt(i, "FundBillNo").toString();
    // SK240303001 comes from SetUp and falls between the inserted ones by date.
    EXPECT_EQ(receipts, (QStringList{"SK240301001", "SK240303001", "SK240305001", "SK240306001", "SK240307001"}));
    const int col = w->DBGridEh1->columnOfField("PaySum");
    ASSERT_GE(col, 0);
    // 300 from SetUp plus 100, 50, 20 and 7.
    EXPECT_EQ(w->DBGridEh1->footerText(col), QStringLiteral("477.00"));
}

}  // namespace
