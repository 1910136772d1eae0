// Receivables and payables per partner and the partner statements: the
// figures against the debt worked out from the bills and fund documents.
#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "documents/bill_base_window.h"
#include "foundation/data_modules.h"
#include "foundation/session.h"
#include "funds/fund_registration_ui.h"
#include "funds/partner_debt.h"
#include "queries/conditions/code_edit_widget.h"
#include "components/controls/modal_driver.h"
#include "shell/layout_editor_dialog.h"
#include "components/report/report_fixture.h"
#include "components/report/report_renderer_ui.h"
#include "queries/conditions/partner_acct_condition.h"
#include "queries/conditions/payment_cond_dialog.h"
#include "queries/conditions/payment_condition.h"
#include "queries/funds/outstanding_bills_window.h"
#include "queries/funds/partner_book_window.h"
#include "queries/funds/partner_debt_window.h"
#include "queries/funds/payment_detail_window.h"
#include "queries/funds/partner_statement_window.h"
#include "golden_csv.h"
#include "printed_output.h"
#include "query_fixture.h"
#include "shell/document_base_window.h"
#include "shell/main_window.h"

using namespace qv;

namespace {

// Sets up opening debts, receipts and payments whose effect on a debt is known, and offers helpers
// that work the same debt out from the base tables. The tests compare the windows with those
// helpers, with stored result files, or with figures written in the test.
class PartnerDebtTest : public qvtest::QueryFixture {
protected:
    // The footer totals of a partner book's money columns: the sums of the
    // rows shown, with two decimals.
    static void expectMoneyTotals(const TMDIBaseQuery* w) {
        // Both columns are looked up by field name, so the check does not depend on where a layout
        // or view places them.
        for (const char* field : {"GetSum", "PaySum"}) {
            double sum = 0;
            for (const QString& v : fieldValues(w, field)) sum += v.toDouble();
            const int col = w->DBGridEh1->columnOfField(QString::fromLatin1(field));
            // A missing column ends this helper early, without stopping the test that called it.
            ASSERT_GE(col, 0) << field;
            EXPECT_EQ(w->DBGridEh1->footerText(col), QString::number(sum, 'f', 2)) << field;
        }
        EXPECT_EQ(w->DBGridEh1->footerText(0), QStringLiteral("合计:"));
    }

    // The order is data, then window registration, then the main window. The drill-down tests
    // expect fund windows such as TFrmFundGet to be found by class name.
    void SetUp() override {
        QueryFixture::SetUp();
        msgs().setFallback(Messages::Button::Ok);
        Database& d = db();
        // The opening debt is dated before 2024, so it counts as carried forward in every period
        // used here. The outstanding bills test moves the date into its period to get a row for
        // it.
        d.execute("UPDATE Client SET firstOwe = 1000, FirstDate = '2023-12-31' WHERE Id = 'C001'");
        // C005 has neither bills nor an opening debt, which makes it the client that the
        // receivables must leave out.
        d.execute("INSERT INTO Client (Id, Name, IsClient) VALUES ('C005', '新客户', 1)");
        // S01 starts with a debt of 300 and S02 with none, so both a carried balance and a zero
        // start are covered for suppliers.
        d.execute("INSERT INTO Supplier (Id, Name, Tel, Addr, FirstOwe, SortCode) VALUES "
                  "('S01', '深圳电子厂', '0755-1', '深圳', 300, '01'), ('S02', '广州食品厂', '020-2', '广州', 0, '02')");
        // Receipts of every kind: settling bills with a discount, an advance,
        // an advance applied to bills (moves no money, only its discount),
        // a receipt for a return.
        receipt("SK240301001", "2024-03-01", "C001", "应收款", 500, 20);
        // An advance lowers the debt at once by its full 200, although it settles no bill.
        receipt("SK240306001", "2024-03-06", "C002", "预收款", 200, 0);
        // The 150 was already counted when the advance came in. Applying it takes just the
        // discount of 5 off the debt; counting the 150 again would make the debt too low.
        receipt("SK240307001", "2024-03-07", "C002", "预收转应收", 150, 5);
        // Dated before March, so in the March periods it is part of the opening balance and not a
        // movement.
        receipt("SK240220001", "2024-02-20", "C001", "应收款", 100, 0);
        // One day after the usual end date of 15 March. It shows up in the statements that run to
        // the 16th and must be missing from the others.
        receipt("SK240316001", "2024-03-16", "C001", "应收款", 70, 0);
        // The first payment lowers the debt by 100 + 2 = 102. The second lies in February and so
        // belongs to the opening balance of a March period.
        d.execute("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, PaySum, DecSum) VALUES "
                  "('FK240303001', '2024-03-03', 'S02', '应付款', 100, 2), "
                  "('FK240210001', '2024-02-10', 'S01', '应付款', 400, 0)");
        registerFundWindows();
        openMain();
    }
    // Inserts one receipt header without any allocation to bills; tests that need allocations add
    // DetailGet rows themselves. The discount is stored beside the sum, not taken out of it.
    void receipt(const char* no, const char* date, const char* client, const char* type, double sum, double dec) {
        db().execute("INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum, DecSum) VALUES "
                     "(:n, :d, :c, :t, :s, :e)",
                     {{"n", no}, {"d", date}, {"c", client}, {"t", QString::fromUtf8(type)}, {"s", sum}, {"e", dec}});
    }
    // What a client owes at the end of `day` (whole days), from the base
    // tables: opening debt + sales - returns - receipts and discounts.
    double clientDebt(const QString& client, const QString& day) {
        // Bill dates may carry a time, and "2024-03-15 16:20" compares greater than "2024-03-15"
        // as text. Cutting them to ten characters keeps the sales of the last day. The receipts
        // above are stored as plain days and are compared directly.
        const Params p{{"c", client}, {"d", day}};
        // SUM over no rows gives NULL, which would turn the whole figure to nothing, so each part
        // falls back to 0. A receipt of 500 with 20 discount takes off 520; an applied advance of
        // 150 with 5 discount takes off 5.
        return db().scalar("SELECT IFNULL(firstOwe, 0) FROM Client WHERE Id = :c", p).toDouble() +
               db().scalar("SELECT IFNULL(SUM(TotalSum), 0) FROM GoodsOut WHERE Client = :c AND "
                           "substr(Dates, 1, 10) <= :d", p).toDouble() -
               db().scalar("SELECT IFNULL(SUM(TotalSum), 0) FROM GoodsOutT WHERE Client = :c AND "
                           "substr(Dates, 1, 10) <= :d", p).toDouble() -
               db().scalar("SELECT IFNULL(SUM(CASE WHEN PayType = '预收转应收' THEN 0 ELSE PaySum END + DecSum), 0) "
                           "FROM GoodsGet WHERE Client = :c AND Dates <= :d", p).toDouble();
    }
    // The supplier side of clientDebt: purchases raise the debt, returns and payments lower it,
    // and an applied advance counts with its discount alone. For S01 on 2024-03-15 that is 300 +
    // 5500 - 400 = 5400.
    double supplierDebt(const QString& supplier, const QString& day) {
        const Params p{{"s", supplier}, {"d", day}};
        return db().scalar("SELECT IFNULL(FirstOwe, 0) FROM Supplier WHERE Id = :s", p).toDouble() +
               db().scalar("SELECT IFNULL(SUM(TotalSum), 0) FROM GoodsIn WHERE Supplier = :s AND "
                           "substr(Dates, 1, 10) <= :d", p).toDouble() -
               db().scalar("SELECT IFNULL(SUM(TotalSum), 0) FROM GoodsInT WHERE Supplier = :s AND "
                           "substr(Dates, 1, 10) <= :d", p).toDouble() -
               db().scalar("SELECT IFNULL(SUM(CASE WHEN PayType = '预付转应付' THEN 0 ELSE PaySum END + DecSum), 0) "
                           "FROM GoodsPay WHERE Supplier = :s AND Dates <= :d", p).toDouble();
    }
    // Reads one figure from the first row whose key matches; later rows with the same key are not
    // looked at.
    static double value(TMDIBaseQuery* w, const QString& key, const char* keyField, const char* field) {
        for (int i = 0; i < w->ADOQueryBill.recordCount(); ++i)
            if (w->ADOQueryBill.valueAt(i, QString::fromLatin1(keyField)).toString() == key)
                return w->ADOQueryBill.valueAt(i, QString::fromLatin1(field)).toDouble();
        // A missing row fails the test but does not stop it. The 0 returned afterwards can cause
        // further failures, so look at this message first.
        ADD_FAILURE() << "no row " << key.toStdString();
        return 0;
    }
    // Sets the two dates without searching; the caller still has to click BitBtn1.
    void period(TFrmPartnerDebts* w, const QDate& from, const QDate& to) {
        w->DateFrom->setDate(from);
        w->DateTo->setDate(to);
    }
};

// Checks each client three ways: the list against the base tables, the list's own columns against
// each other, and the list against the statement opened from the row.
TEST_F(PartnerDebtTest, ReceivablesAgreeWithTheBillsAndTheStatements) {
    auto* w = child<TFrmGet>("NQryGetTotal", "TFrmGet");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DateFrom->date(), QDate(2024, 1, 1));
    EXPECT_EQ(w->DateTo->date(), QDate(2024, 3, 15));
    // Every client with a debt or a movement, by code; the new client with
    // nothing is left out.
    EXPECT_EQ(fieldValues(w, "Client"), (QStringList{"C001", "C002", "C003", "C004"}));

    // March alone, so that the February movements have to turn up in the opening figure.
    period(w, QDate(2024, 3, 1), QDate(2024, 3, 15));
    w->BitBtn1->click();
    for (const QString& c : fieldValues(w, "Client")) {
        SCOPED_TRACE(c.toStdString());
        // The opening debt is what was owed at the end of the day before the start date. 2024 is a
        // leap year, hence the 29th.
        const double opening = clientDebt(c, "2024-02-29");
        const double closing = clientDebt(c, "2024-03-15");
        EXPECT_NEAR(value(w, c, "Client", "lastnotpay"), opening, 1e-9);
        EXPECT_NEAR(value(w, c, "Client", "Thisnotpay"), closing, 1e-9);
        // Opening plus billed minus received must give the closing debt, which ties the four
        // columns of a row together.
        EXPECT_NEAR(value(w, c, "Client", "lastnotpay") + value(w, c, "Client", "TotalSum") -
                        value(w, c, "Client", "Bepay"),
                    closing, 1e-9);

        // The statement of the row, by a double click: opening and closing
        // rows, the running balance ending on the closing debt.
        doubleClick(w, fieldValues(w, "Client").indexOf(c));
        auto* s = qobject_cast<TFrmPartnerStatement*>(main_->findMdiChild("TFrmGetClientDlt"));
        ASSERT_NE(s, nullptr);
        const QStringList balance = fieldValues(s, "Balance");
        // Even a statement without movements has an opening and a closing row. The assertion also
        // guards the access to the last row but one below.
        ASSERT_GE(balance.size(), 2);
        EXPECT_NEAR(balance.first().toDouble(), opening, 1e-9);
        EXPECT_NEAR(balance.last().toDouble(), closing, 1e-9);
        // The row before the closing one carries the last running balance. Without movements that
        // is the opening row, and the comparison still holds.
        EXPECT_NEAR(balance.at(balance.size() - 2).toDouble(), closing, 1e-9) << "last running balance";
        // The code has to travel along with the name, because the statement's next search selects
        // by it.
        EXPECT_EQ(s->EditPartner->Hint(), c);
    }
    // The sale at 16:20 on the last day counts in the period.
    EXPECT_NEAR(value(w, "C004", "Client", "TotalSum"), 2600, 1e-9);
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
}

// Receivables, payables and statements against figures worked out by hand
// from the fixture's bills, returns, receipts of the three kinds, payments
// with a discount and opening debts.
TEST_F(PartnerDebtTest, FiguresWorkedByHand) {
    // A return to S01 inside the period. By the rule in supplierDebt it brings the debt of S01
    // from 5400 down to 5300.
    db().execute("INSERT INTO GoodsInT (BillNo, Dates, Supplier, TotalSum) VALUES ('JT24030400001', '2024-03-04', "
                 "'S01', 100)");
    auto* get = child<TFrmGet>("NQryGetTotal", "TFrmGet");
    ASSERT_NE(get, nullptr);
    period(get, QDate(2024, 3, 1), QDate(2024, 3, 15));
    get->BitBtn1->click();
    EXPECT_TRUE(qvtest::rowsMatchCsv(get->ADOQueryBill, "debt_receivables.csv"));
    auto* pay = child<TFrmPay>("NQryPayTotal", "TFrmPay");
    ASSERT_NE(pay, nullptr);
    period(pay, QDate(2024, 3, 1), QDate(2024, 3, 15));
    pay->BitBtn1->click();
    EXPECT_TRUE(qvtest::rowsMatchCsv(pay->ADOQueryBill, "debt_payables.csv"));

    // Names a statement window, its partner and period, and the file holding the expected rows.
    // The supplier case starts on 1 January, before its purchase and payment, so both appear as
    // movements.
    struct Case {
        const char* window;
        const char* name;
        const char* code;
        QDate from, to;
        const char* csv;
    } cases[] = {
        // Up to the day after the receivables' period: a receipt sorts
        // before a sale of the same day.
        {"TFrmGetClientDlt", "上海百货", "C001", QDate(2024, 3, 1), QDate(2024, 3, 16), "debt_statement_c001.csv"},
        {"TFrmGetClientDlt", "杭州商城", "C002", QDate(2024, 3, 1), QDate(2024, 3, 15), "debt_statement_c002.csv"},
        {"TFrmPaySupplierDlt", "深圳电子厂", "S01", QDate(2024, 1, 1), QDate(2024, 3, 15), "debt_statement_s01.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        // The two client cases address the same window class one after the other, so the second
        // also checks that a new statement replaces the rows of the first.
        auto* s = qobject_cast<TFrmPartnerStatement*>(main_->OpenMdiChild(c.window));
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->showStatement(c.name, c.code, c.from, c.to));
        EXPECT_TRUE(qvtest::rowsMatchCsv(s->ADOQueryBill, c.csv));
    }
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
}

TEST_F(PartnerDebtTest, ReceivablesConditions) {
    auto* w = child<TFrmGet>("NQryGetTotal", "TFrmGet");
    ASSERT_NE(w, nullptr);
    // partner and code are the text and the picked code of one edit, sort and sortKey those of the
    // category edit. An empty code stands for text typed without the picker.
    struct Case {
        const char* what;
        QString partner, code, sort, sortKey;
        QStringList expected;
        QString caption;
    } cases[] = {
        {"a typed code", "c002", "", "", "", {"C002"}, "客户:c002"},
        {"the exact name", "广州超市", "", "", "", {"C003"}, "客户:广州超市"},
        {"a picked client", "上海百货", "C001", "", "", {"C001"}, "客户:上海百货"},
        {"part of a name matches nothing", "上海", "", "", "", {}, "客户:上海"},
        {"a category with every category below it", "", "", "华东", "01", {"C001", "C002"}, " 客户类别:华东"},
        {"a sub-category", "", "", "上海", "0101", {"C001"}, " 客户类别:上海"},
    };
    // The typed "c002" finds C002, so case does not matter, while the partial name "上海" finds
    // nothing. The category key 01 also covers keys that begin with it: C001 sits under 0101 and
    // is listed for both.
    for (const Case& c : cases) {
        // Both edits are set in each round, empty ones too, so that no value from the previous
        // case narrows the next search.
        w->EditPartner->setPicked(c.partner, c.code);
        w->EditPartnerSort->setPicked(c.sort, c.sortKey);
        w->BitBtn1->click();
        EXPECT_EQ(fieldValues(w, "Client"), c.expected) << c.what;
        EXPECT_EQ(w->CondCaption, c.caption) << c.what;
        // The partner and category go into CondCaption and must not change the line with the
        // dates.
        EXPECT_EQ(w->DateCaption, QStringLiteral("日期: 从2024-01-01 到 2024-03-15")) << c.what;
    }

    // Movements only before the period: opening = closing, nothing moved.
    w->EditPartner->setPicked("", "");
    w->EditPartnerSort->setPicked("", "");
    // The last receipt set up here is dated 16 March, so a period from the 17th starts after it.
    period(w, QDate(2024, 3, 17), QDate(2024, 3, 31));
    w->BitBtn1->click();
    // C003 stays in the list because it still owes something, even though nothing moved.
    EXPECT_EQ(value(w, "C003", "Client", "TotalSum"), 0);
    EXPECT_EQ(value(w, "C003", "Client", "Bepay"), 0);
    EXPECT_DOUBLE_EQ(value(w, "C003", "Client", "lastnotpay"), value(w, "C003", "Client", "Thisnotpay"));
    // From after to is no period: refused with its message, the rows and
    // the caption of the last search stay.
    const QStringList listed = fieldValues(w, "Client");
    const QString caption = w->DateCaption;
    period(w, QDate(2024, 3, 10), QDate(2024, 3, 1));
    // The message list is cleared so that the comparison below sees the refusal alone.
    msgs().clear();
    w->BitBtn1->click();
    EXPECT_EQ(msgs().texts(), QStringList{"开始日期不能大于结束日期"});
    EXPECT_EQ(fieldValues(w, "Client"), listed);
    EXPECT_EQ(w->DateCaption, caption);

    // Entering one edit empties the other; clearing empties the partner only.
    w->EditPartnerSort->setPicked("华东", "01");
    w->EditPartner->setText("C001");
    // The event is sent straight to the edit, so the test does not depend on the window being
    // active. sendEvent works synchronously and does not delete the event, which is why one object
    // on the stack can serve both edits.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(w->EditPartner, &in);
    EXPECT_TRUE(w->EditPartnerSort->text().isEmpty());
    QApplication::sendEvent(w->EditPartnerSort, &in);
    EXPECT_TRUE(w->EditPartner->text().isEmpty());
    w->EditPartner->setText("C001");
    w->EditPartnerSort->setText("华东");
    w->BtClear->click();
    EXPECT_TRUE(w->EditPartner->text().isEmpty());
    EXPECT_EQ(w->EditPartnerSort->text(), QStringLiteral("华东"));
    // Clearing also closes the query, so the old rows do not remain under emptied conditions.
    EXPECT_FALSE(w->ADOQueryBill.isActive());
}

TEST_F(PartnerDebtTest, PayablesAgreeWithTheBills) {
    auto* w = child<TFrmPay>("NQryPayTotal", "TFrmPay");
    ASSERT_NE(w, nullptr);
    // The search runs over the window's default dates, which begin on 2024-01-01. That is why the
    // opening debts below are worked out for 2023-12-31.
    w->BitBtn1->click();
    EXPECT_EQ(fieldValues(w, "Supplier"), (QStringList{"S01", "S02"}));
    // Goes through both suppliers and checks the list against the bills, then the statement
    // against the same closing figure.
    for (const QString& s : fieldValues(w, "Supplier")) {
        SCOPED_TRACE(s.toStdString());
        EXPECT_NEAR(value(w, s, "Supplier", "Thisnotpay"), supplierDebt(s, "2024-03-15"), 1e-9);
        EXPECT_NEAR(value(w, s, "Supplier", "lastnotpay"), supplierDebt(s, "2023-12-31"), 1e-9);
        // The statement of the row ends on the same debt.
        w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(fieldValues(w, "Supplier").indexOf(s), 0));
        // BtLookClick acts on the current row, so the row has to be selected first. It returns the
        // statement window, or null if none opened.
        TFrmPartnerStatement* statement = w->BtLookClick();
        ASSERT_NE(statement, nullptr);
        const QStringList balance = fieldValues(statement, "Balance");
        EXPECT_NEAR(balance.last().toDouble(), supplierDebt(s, "2024-03-15"), 1e-9);
        EXPECT_NEAR(balance.at(balance.size() - 2).toDouble(), balance.last().toDouble(), 1e-9) << "last running";
    }
    // The supplier statement runs the balance the other way round and
    // prints the dates of its own search.
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(0, 0));
    TFrmPartnerStatement* s = w->BtLookClick();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->DateCaption, QStringLiteral("日期: 从2024-01-01 到 2024-03-15")) << "after a double click too";
    // Moving the date and searching again must renew the caption; the second search puts the first
    // period back, so the text cannot simply be left over.
    s->DateFrom->setDate(QDate(2024, 2, 1));
    s->BitBtn1->click();
    EXPECT_EQ(s->DateCaption, QStringLiteral("日期: 从2024-02-01 到 2024-03-15"));
    s->DateFrom->setDate(QDate(2024, 1, 1));
    s->BitBtn1->click();
    EXPECT_EQ(s->DateCaption, QStringLiteral("日期: 从2024-01-01 到 2024-03-15"));
    // The opening and closing rows have no document number, hence the empty text at both ends.
    EXPECT_EQ(fieldValues(s, "FundBillNo"), (QStringList{"", "JH24020500001", "FK240210001", ""}));
    // The balance starts at the opening 300, rises by the receipt of 5500 to 5800 and falls by the
    // payment of 400 to 5400. The closing row repeats the last balance.
    EXPECT_EQ(fieldValues(s, "Balance"), (QStringList{"300", "5800", "5400", "5400"}));
}

// A printed statement is sent to the partner as it stands: it names the
// partner and the period under its title, after its own search and after a
// double click in the debt list alike.
TEST_F(PartnerDebtTest, StatementsPrintTheirPartnerPeriodAndRows) {
    // The texts are what must be readable on the page: title, period, partner, and some content
    // from the rows. They are searched for one by one, so their order here has no meaning.
    struct Case {
        const char* window;
        const char* code;
        const char* name;
        QDate from;
        QStringList texts;
    } cases[] = {
        {"TFrmGetClientDlt", "C001", "上海百货", QDate(2024, 3, 1),
         {"客户往来对帐", "日期: 从2024-03-01 到 2024-03-15", "客户:上海百货", "XS24030100001", "10560"}},
        {"TFrmPaySupplierDlt", "S01", "深圳电子厂", QDate(2024, 2, 1),
         {"供应商往来对帐", "日期: 从2024-02-01 到 2024-03-15", "供应商:深圳电子厂", "JH24020500001", "付款:应付款",
          "5800"}},
    };
    // The directory and the PDF files in it are removed when the test ends.
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        auto* s = qobject_cast<TFrmPartnerStatement*>(main_->OpenMdiChild(c.window));
        ASSERT_NE(s, nullptr);
        // Replaces the picker dialog with a fixed choice, so the button click below fills name and
        // code without opening a window.
        s->pick = [&](QWidget*) { return CondPick{true, c.code, c.name}; };
        s->SpeedButton1->click();
        // The start date is set after the pick and before the search; the end date keeps its
        // default of 15 March, which the expected texts rely on.
        s->DateFrom->setDate(c.from);
        s->BitBtn1->click();
        // A fixed print time keeps the page independent of the clock.
        const report::PreparedReport r = s->prepareGridReport(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        // One page is required because the texts are looked up on the first page.
        ASSERT_EQ(r.pages.size(), 1);
        const QString pdf = dir.filePath(QString(c.window) + ".pdf");
        QString error;
        ASSERT_TRUE(report::writePdf(r, pdf, &error)) << error.toStdString();
        // The text is read back from the written PDF, which also proves that the Chinese
        // characters can be extracted from it. This needs the pdftotext program on the machine.
        const QStringList pages = qvtest::pdfPages(pdf);
        ASSERT_EQ(pages.size(), 1) << "pdftotext missing or failed";
        for (const QString& text : c.texts)
            EXPECT_TRUE(pages[0].contains(qvtest::squeeze(text))) << text.toStdString();
    }

    // Opened by a double click in the receivables, over their period.
    auto* get = child<TFrmGet>("NQryGetTotal", "TFrmGet");
    ASSERT_NE(get, nullptr);
    // Differs from the default dates of both windows, so the printed period can come only from the
    // list that was double clicked.
    period(get, QDate(2024, 2, 1), QDate(2024, 3, 10));
    get->BitBtn1->click();
    doubleClick(get, fieldValues(get, "Client").indexOf("C002"));
    auto* s = qobject_cast<TFrmPartnerStatement*>(main_->findMdiChild("TFrmGetClientDlt"));
    ASSERT_NE(s, nullptr);
    // value(0) gives an empty page if the report has none, so the checks below fail instead of the
    // program stopping.
    const QStringList texts = s->prepareGridReport(QDateTime(QDate(2024, 3, 15), QTime(9, 0))).pages.value(0).texts();
    EXPECT_TRUE(texts.contains("日期: 从2024-02-01 到 2024-03-10")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("客户:杭州商城")) << texts.join('|').toStdString();
}

// 打印 › 导出Excel and the printed page of the statements and of the debts
// per partner: every money column goes out as numbers, the opening row
// without movements as well, and the printed totals line holds the sums the
// window's own footer shows.
TEST_F(PartnerDebtTest, MoneyExportsAsNumbersAndPrintsItsTotals) {
    QTemporaryDir dir;
    struct Case {
        const char* window;
        const char* name;  // the statement's partner; none: the debt list's opening rows
        const char* code;
        QDate from, to;
        QStringList money;
        // Fixed totals by column title. They are given for the statements; for the debt lists the
        // map is empty and the footer is the sole reference.
        QMap<QString, QString> totals;
    } cases[] = {
        {"TFrmGetClientDlt", "上海百货", "C001", QDate(2024, 3, 1), QDate(2024, 3, 16), {"应收金额", "收款金额", "余额"},
         {{"应收金额", "7100.00"}, {"收款金额", "590.00"}}},
        {"TFrmPaySupplierDlt", "深圳电子厂", "S01", QDate(2024, 1, 1), QDate(2024, 3, 16),
         {"付款金额", "应付金额", "余额"}, {{"付款金额", "400.00"}, {"应付金额", "5500.00"}}},
        {"TFrmGet", nullptr, nullptr, {}, {}, {"期初欠款", "本期应收", "本期已收", "期末欠款"}, {}},
        {"TFrmPay", nullptr, nullptr, {}, {}, {"期初欠款", "本期应付", "本期已付", "期末欠款"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        TMDIBaseQuery* w = nullptr;
        // A case with a partner name is a statement and is filled directly. One without is opened
        // from the menu and shows its default period.
        if (c.name) {
            auto* s = qobject_cast<TFrmPartnerStatement*>(main_->OpenMdiChild(c.window));
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(s->showStatement(c.name, c.code, c.from, c.to));
            w = s;
        } else {
            w = child<TMDIBaseQuery>(QString(c.window) == "TFrmGet" ? "NQryGetTotal" : "NQryPayTotal", c.window);
            ASSERT_NE(w, nullptr);
        }
        const int rows = w->ADOQueryBill.recordCount();
        // With at least two rows the opening row is there together with others, so a column that
        // mixes text and numbers would be noticed.
        ASSERT_GE(rows, 2);

        const qvtest::SheetCells sheet = qvtest::exportedSheet(w, dir.filePath(QString(c.window) + ".xlsx"));
        for (const QString& title : c.money) {
            const qvtest::SheetColumn column = qvtest::sheetColumn(sheet, title);
            // No cell of a money column may be stored as text. Comparing with an empty list makes
            // the offending cells appear in the failure output.
            EXPECT_EQ(column.texts, QStringList{}) << title.toStdString();
            // An empty column would pass the check above, so there must also be numbers in it.
            EXPECT_FALSE(column.numbers.isEmpty()) << title.toStdString();
        }
        // The statement's opening row holds its balance as a number too.
        if (c.name) EXPECT_EQ(qvtest::sheetColumn(sheet, "余额").numbers.size(), rows);

        // The totals under every summed column, as the footer shows them.
        const QMap<QString, QString> totals = qvtest::printedTotals(w);
        for (int col = 0; col < w->DBGridEh1->columnCount(); ++col) {
            const QString title = w->DBGridEh1->columnTitle(col);
            // Columns outside the list and money columns without a footer, where there is nothing
            // to compare, are skipped.
            if (!c.money.contains(title) || w->DBGridEh1->footerText(col).isEmpty()) continue;
            EXPECT_EQ(totals.value(title), w->DBGridEh1->footerText(col)) << title.toStdString();
        }
        // The client's receipts to 16 March are 500 + 20 and 70, together 590.00, so the discount
        // is part of the received amount. The supplier's 400.00 is the February payment.
        for (auto it = c.totals.cbegin(); it != c.totals.cend(); ++it)
            EXPECT_EQ(totals.value(it.key()), it.value()) << it.key().toStdString();
        // An expression that fails would print this error text in place of a sum, so it is
        // excluded for every total and not just for the money columns.
        for (const QString& text : totals) EXPECT_NE(text, QStringLiteral("#错误"));
    }
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
}

// Changing the layout rebuilds the grid's columns from outside the statement, so the totals are
// read before and after it.
TEST_F(PartnerDebtTest, StatementTotalsStayWhenTheLayoutIsChanged) {
    auto* s = qobject_cast<TFrmPartnerStatement*>(main_->OpenMdiChild("TFrmGetClientDlt"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->showStatement("上海百货", "C001", QDate(2024, 3, 1), QDate(2024, 3, 16)));
    // The columns are looked up anew on every call, because their positions may differ once the
    // layout has been saved.
    const auto totals = [s] {
        return QStringList{s->DBGridEh1->footerText(s->DBGridEh1->columnOfField("GetSum")),
                           s->DBGridEh1->footerText(s->DBGridEh1->columnOfField("PaySum"))};
    };
    EXPECT_EQ(totals(), (QStringList{"7100.00", "590.00"}));
    qvtest::ModalDriver driver;
    // Must be queued before N3Click, which opens the editor as a modal dialog and returns after it
    // is closed.
    driver.onNextModal([](QWidget* modal) {
        if (auto* editor = qobject_cast<TFrmSetInterfaceT*>(modal)) editor->BitBtn1->click();
    });
    EXPECT_TRUE(s->N3Click());
    // Without this, the test would also pass if the editor had not appeared and nothing had been
    // changed.
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(totals(), (QStringList{"7100.00", "590.00"}));
    EXPECT_EQ(s->DBGridEh1->footerText(0), QStringLiteral("合计:"));
}

// Follows one statement window through its states: no client, a typed name, a picked client, then
// a period without movements.
TEST_F(PartnerDebtTest, ClientStatementRowsAndDrillDown) {
    main_->menuAction("NQryGetTotal")->trigger();
    auto* s = qobject_cast<TFrmGetClientDlt*>(main_->OpenMdiChild("TFrmGetClientDlt"));
    ASSERT_NE(s, nullptr);
    msgs().clear();
    // Searching with no client at all is refused with a message, unlike the typed name below,
    // which runs and finds nothing.
    s->BitBtn1->click();
    EXPECT_EQ(msgs().lastText(), QStringLiteral("请先选择客户!"));

    // A name typed without the picker carries no code: two rows of 0.
    s->EditPartner->setText("上海百货");
    s->BitBtn1->click();
    // The statement selects by code, so without one there is no opening debt and no movement. The
    // rows appear all the same, with a balance of 0.
    EXPECT_EQ(fieldValues(s, "Balance"), (QStringList{"0", "0"}));
    // Opened by itself, the statement starts on the first of the month, whereas the receivables
    // list starts on 1 January.
    EXPECT_EQ(s->DateCaption, QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));

    s->pick = [](QWidget*) { return CondPick{true, "C001", "上海百货"}; };
    s->SpeedButton1->click();
    s->DateFrom->setDate(QDate(2024, 3, 1));
    s->BitBtn1->click();
    // Opening, then by date and, within a day, by brief ("收款:…" before
    // "销售出库"), closing.
    const QStringList numbers = fieldValues(s, "FundBillNo");
    EXPECT_EQ(numbers.first(), "");
    EXPECT_EQ(numbers.last(), "");
    // mid() drops the opening and closing rows, so just the documents are compared.
    EXPECT_EQ(numbers.mid(1, numbers.size() - 2),
              (QStringList{"SK240301001", "XS24030100001", "XT24031400001"}));
    const QStringList balance = fieldValues(s, "Balance");
    // Opening row, three documents, closing row. The assertion protects the fixed indexes used
    // below.
    ASSERT_EQ(balance.size(), 5);
    // Rows 1 to 3 are the movements: each adds its GetSum to the previous balance and takes off
    // its PaySum. Row 4 is the closing row and is left out, since it repeats a balance.
    for (int i = 1; i < 4; ++i)
        EXPECT_NEAR(balance[i].toDouble(),
                    balance[i - 1].toDouble() + s->ADOQueryBill.valueAt(i, "GetSum").toDouble() -
                        s->ADOQueryBill.valueAt(i, "PaySum").toDouble(),
                    1e-9)
            << i;
    EXPECT_NEAR(balance[0].toDouble(), clientDebt("C001", "2024-02-29"), 1e-9);

    // The opening row opens nothing; the sale opens in its own window.
    s->DBGridEh1->view()->setCurrentIndex(s->DBGridEh1->view()->model()->index(0, 0));
    // The opening row has no document number, so there is nothing to open and the call reports
    // false.
    EXPECT_FALSE(s->BtLookClick());
    // Row 2 is the sale: row 0 is the opening and row 1 the receipt of the same day.
    s->DBGridEh1->view()->setCurrentIndex(s->DBGridEh1->view()->model()->index(2, 0));
    ASSERT_TRUE(s->BtLookClick());
    auto* bill = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillOut"));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->EditNo->text(), QStringLiteral("XS24030100001"));
    EXPECT_FALSE(bill->BtEdit->isEnabled());

    // Title clicks keep the statement order.
    s->DBGridEh1TitleClick(3);
    EXPECT_EQ(fieldValues(s, "FundBillNo"), numbers);

    // A statement without movements: the opening and the closing row.
    s->DateFrom->setDate(QDate(2024, 3, 20));
    s->DateTo->setDate(QDate(2024, 3, 25));
    s->BitBtn1->click();
    EXPECT_EQ(fieldValues(s, "Balance").size(), 2);
    EXPECT_EQ(fieldValues(s, "Balance")[0], fieldValues(s, "Balance")[1]);
}

// A double click on a statement row opens the document behind it, only to
// be looked at: no moving to other documents, no adding, editing, deleting
// or printing there.
TEST_F(PartnerDebtTest, StatementDrillDownRoutesAndLocksTheDocument) {
    Database& d = db();
    // Another receipt type, for the one case in which a row with a document number must open
    // nothing.
    receipt("SK240305001", "2024-03-05", "C001", "退货退款", 30, 0);
    d.execute("INSERT INTO GoodsInT (BillNo, Dates, Supplier, TotalSum) VALUES ('JT24030400001', '2024-03-04', "
              "'S01', 100)");
    struct Case {
        const char* statement;
        const char* name;
        const char* code;
        const char* number;  // empty: the opening row
        const char* window;  // none: nothing opens
    } cases[] = {
        {"TFrmGetClientDlt", "上海百货", "C001", "SK240301001", "TFrmFundGet"},
        {"TFrmGetClientDlt", "上海百货", "C001", "XS24030100001", "TFrmBillOut"},
        {"TFrmGetClientDlt", "上海百货", "C001", "XT24031400001", "TFrmBillOutT"},
        {"TFrmGetClientDlt", "上海百货", "C001", "SK240305001", nullptr},  // its brief tells of a return
        {"TFrmGetClientDlt", "上海百货", "C001", "", nullptr},
        {"TFrmPaySupplierDlt", "深圳电子厂", "S01", "FK240210001", "TFrmFundPay"},
        {"TFrmPaySupplierDlt", "深圳电子厂", "S01", "JH24020500001", "TFrmBillIn"},
        {"TFrmPaySupplierDlt", "深圳电子厂", "S01", "JT24030400001", "TFrmBillInT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto* s = qobject_cast<TFrmPartnerStatement*>(main_->OpenMdiChild(c.statement));
        ASSERT_NE(s, nullptr);
        // The wide period brings all the documents of the cases into one statement, including the
        // February ones.
        ASSERT_TRUE(s->showStatement(c.name, c.code, QDate(2024, 1, 1), QDate(2024, 3, 16)));
        // For an empty number indexOf finds the first row without one, which is the opening row.
        const int row = fieldValues(s, "FundBillNo").indexOf(c.number);
        ASSERT_GE(row, 0);
        // Counted after the statement is open and before the double click, so any difference comes
        // from the drill-down.
        const int windows = main_->mdiArea()->subWindowList().size();
        msgs().clear();
        doubleClick(s, row);
        EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
        if (!c.window) {
            // An unchanged window count proves that no window of any kind was opened, and the
            // check above that no message was shown either.
            EXPECT_EQ(main_->mdiArea()->subWindowList().size(), windows);
            continue;
        }
        auto* doc = qobject_cast<TMDIBase*>(main_->findMdiChild(c.window));
        ASSERT_NE(doc, nullptr);
        // The edit is found by its object name because fund and bill windows are handled here
        // through their common base, TMDIBase.
        EXPECT_EQ(doc->findChild<QLineEdit*>("EditNo")->text(), QString::fromUtf8(c.number));
        // Printing is locked here as well, in contrast to a bill opened from the client book,
        // where the print button stays enabled.
        for (QPushButton* b : {doc->BtHelp, doc->BtInterface, doc->BtPrior, doc->BtNext, doc->BtFind, doc->BtAdd,
                               doc->BtEdit, doc->BtDelete, doc->BtPrint})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }

    // A second drill-down reuses the open window, which stays locked; a
    // document gone meanwhile is reported.
    auto* s = qobject_cast<TFrmPartnerStatement*>(main_->OpenMdiChild("TFrmGetClientDlt"));
    ASSERT_TRUE(s->showStatement("上海百货", "C001", QDate(2024, 1, 1), QDate(2024, 3, 16)));
    // The sales window was left open by the loop above; its pointer serves to show that no second
    // one is created.
    auto* sales = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillOut"));
    doubleClick(s, fieldValues(s, "FundBillNo").indexOf("XS24031600001"));
    EXPECT_EQ(main_->findMdiChild("TFrmBillOut"), sales);
    EXPECT_EQ(sales->EditNo->text(), QStringLiteral("XS24031600001"));
    EXPECT_FALSE(sales->BtNext->isEnabled());
    EXPECT_FALSE(sales->BtPrint->isEnabled());
    // The row is deleted while the statement is still showing it, so the double click starts from
    // a number that no longer exists in the table.
    d.execute("DELETE FROM GoodsOutT WHERE BillNo = 'XT24031400001'");
    msgs().clear();
    doubleClick(s, fieldValues(s, "FundBillNo").indexOf("XT24031400001"));
    EXPECT_EQ(msgs().texts(), QStringList{"单据不存在!"});
}

// A bill's rest is its total minus returns minus payments. The data gives bills with a rest of
// zero, below zero and above zero, and the three radios must divide them accordingly.
TEST_F(PartnerDebtTest, OutstandingBillsUnderEachFilter) {
    Database& d = db();
    // XS24030100001 settled exactly, XS24030500001 overpaid, XS24031000001
    // partly paid (its return counts too), the others untouched.
    d.execute("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) SELECT 'SK240301001', BillNo, TotalSum FROM "
              "GoodsOut WHERE BillNo = 'XS24030100001'");
    // A NULL in the returned amount must count as 0. Otherwise the rest would become NULL and the
    // settled bill would drop out of the filters.
    d.execute("UPDATE DetailGsO SET BackSum = NULL WHERE BillNo = 'XS24030100001'");
    // Allocating 10 more than the total leaves a negative rest, so the bill is neither open nor
    // exactly settled.
    d.execute("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) SELECT 'SK240307001', BillNo, TotalSum + 10 FROM "
              "GoodsOut WHERE BillNo = 'XS24030500001'");
    d.execute("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) VALUES ('SK240307001', 'XS24031000001', 1)");
    // SetUp dated the opening debt 2023-12-31, one day before the window's first date. Moving it
    // to 5 January brings its row into the list.
    d.execute("UPDATE Client SET FirstDate = '2024-01-05' WHERE Id = 'C001'");
    main_->menuAction("N5")->trigger();
    auto* w = qobject_cast<TFrmGetNot*>(main_->findMdiChild("TFrmGetNot"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DateCaption, QStringLiteral("期限日期: 从2024-01-01 到 2024-03-15"));
    const QStringList all{"期初欠收", "XS24021000001", "XS24030100001", "XS24030500001", "XS24031000001",
                          "XS24031500001"};
    // The lists are compared sorted, because the filters are tested here and not the sequence of
    // rows.
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    EXPECT_EQ(sorted(fieldValues(w, "BillNo")), sorted(all)) << "every bill of the dates, the opening debt too";
    for (const QString& no : fieldValues(w, "BillNo"))
        EXPECT_NEAR(value(w, no, "BillNo", "NotPaySum"),
                    value(w, no, "BillNo", "TotalSum") - value(w, no, "BillNo", "BackSum") -
                        value(w, no, "BillNo", "PaySum"),
                    1e-9);
    // Radio2 keeps the rows with something left to pay, Radio3 those whose rest is exactly 0.
    w->Radio2->click();
    EXPECT_EQ(sorted(fieldValues(w, "BillNo")),
              sorted({"期初欠收", "XS24021000001", "XS24031000001", "XS24031500001"}));
    w->Radio3->click();
    EXPECT_EQ(fieldValues(w, "BillNo"), QStringList{"XS24030100001"}) << "the overpaid bill only under 全部";

    // The partner of the last query stays when a radio is clicked.
    w->Radio1->click();
    w->EditPartner->setText("C001");
    w->BitBtn1->click();
    EXPECT_EQ(sorted(fieldValues(w, "BillNo")), sorted({"期初欠收", "XS24021000001", "XS24030100001"}));
    EXPECT_EQ(w->CondCaption, QStringLiteral("客户:C001"));
    // Typed but not searched. The radio click has to use the partner of the last search, C001, so
    // bills of C001 are expected here and not those of C003.
    w->EditPartner->setText("C003");
    w->Radio2->click();
    EXPECT_EQ(sorted(fieldValues(w, "BillNo")), sorted({"期初欠收", "XS24021000001"}));

    // The opening debt opens nothing; a bill opens in the sales window.
    const int opening = fieldValues(w, "BillNo").indexOf("期初欠收");
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(opening, 0));
    EXPECT_FALSE(w->BtLookClick());
    // Two rows are left, so 1 - opening is the other one whichever way they are sorted.
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(1 - opening, 0));
    ASSERT_TRUE(w->BtLookClick());
    auto* bill = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillOut"));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->EditNo->text(), QStringLiteral("XS24021000001"));
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
}

TEST_F(PartnerDebtTest, ReceiptDetailsFromTheMenu) {
    // The allocations use up the receipts including their discounts: 300 + 220 = 500 + 20 and 155
    // = 150 + 5. The advance SK240306001 gets none on purpose.
    db().execute("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay) VALUES ('SK240301001', 'XS24021000001', 300), "
                 "('SK240301001', 'XS24030100001', 220), ('SK240307001', 'XS24030500001', 155)");
    // Two drivers are needed because two modal windows are nested: confirming the condition dialog
    // opens the result window before the click returns.
    qvtest::ModalDriver dialog, window;
    // The results are copied out while the window is open, as it is closed before trigger()
    // returns.
    QStringList numbers, bills, sums;
    QString label;
    dialog.onNextModal([&](QWidget* w) {
        auto* d = qobject_cast<TFrmGetCondDlt*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->DateFrom->date(), QDate(2024, 3, 1));
        // Queued from inside the first handler, just before the confirm click, so the first driver
        // deals with the dialog and the second with the window that follows it.
        window.onNextModal([&](QWidget* q) {
            auto* g = qobject_cast<TFrmGetDlt*>(q);
            ASSERT_NE(g, nullptr);
            numbers = fieldValues(g, "FundBillNo");
            bills = fieldValues(g, "BillNo");
            sums = fieldValues(g, "PaySum");
            label = g->LbCaption->text();
            EXPECT_TRUE(g->CondCaption.isEmpty());
            // The result window is modal, so it has to be closed here for the menu action to
            // return.
            g->close();
        });
        d->BtConfirm->click();
    });
    main_->menuAction("NQryGetDlt")->trigger();
    // If the window had not opened, the lists would be empty and the comparisons below would fail
    // without saying why.
    ASSERT_TRUE(window.ran());
    // One row per allocation, an advance as one row without a bill, by date.
    EXPECT_EQ(numbers, (QStringList{"SK240301001", "SK240301001", "SK240306001", "SK240307001"}));
    EXPECT_EQ(bills, (QStringList{"XS24021000001", "XS24030100001", "", "XS24030500001"}));
    EXPECT_EQ(sums, (QStringList{"300", "220", "200", "155"}));
    EXPECT_EQ(label, QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));

    db().execute("INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay) VALUES ('FK240303001', 'JH24030200001', 98)");
    // receipts chooses between the client and the supplier side. bill and fund are document
    // numbers, and an empty one sets no restriction.
    struct Case {
        const char* what;
        bool receipts;
        CodeText partner;
        QString bill, fund;
        int rows;
        QString caption;
    } cases[] = {
        {"the exact name", true, {"杭州商城", ""}, "", "", 2, "客户：杭州商城"},
        {"a typed code", true, {"C001", ""}, "", "", 2, "客户：C001"},
        {"a picked name typed over keeps no code", true, {"上海", ""}, "", "", 0, "客户：上海"},
        {"bill and receipt both", true, {}, "XS24030100001", "SK240301001", 1,
         "  销售单号:XS24030100001  收款单号:SK240301001"},
        {"bill and another receipt", true, {}, "XS24030100001", "SK240307001", 0,
         "  销售单号:XS24030100001  收款单号:SK240307001"},
        {"a picked supplier", false, {"广州食品厂", "S02"}, "", "", 1, "供应商：广州食品厂"},
        {"the payment outside the dates", false, {"S01", ""}, "", "", 0, "供应商：S01"},
        {"bill and payment both", false, {}, "JH24030200001", "FK240303001", 1,
         " 进货单号：JH24030200001  付款单号：FK240303001"},
    };
    for (const Case& c : cases) {
        // The condition is built without a dialog and run directly against the view. Bill and fund
        // number are joined with "and": a bill together with a receipt that did not pay it finds 0
        // rows.
        const Condition cond =
            paymentDetailCondition(c.receipts, QDate(2024, 3, 1), QDate(2024, 3, 15), c.partner, c.bill, c.fund);
        EXPECT_EQ(db().rows(QStringLiteral("SELECT * FROM ") + (c.receipts ? "QueryGet" : "QueryPay") +
                                cond.whereClause(),
                            cond.params)
                      .size(),
                  c.rows)
            << c.what;
        // Captions are compared character by character, so full-width and plain colons and leading
        // blanks must match too.
        EXPECT_EQ(cond.caption, c.caption) << c.what;
    }
}

TEST_F(PartnerDebtTest, ClientBookViewsAndDrillDown) {
    auto* w = qobject_cast<TFrmClientAcct*>(main_->OpenMdiChild("TFrmClientAcct"));
    ASSERT_NE(w, nullptr);
    // "2403" is part of a number and selects the documents that contain it, whatever their prefix:
    // the sale, the receipt and the return all match.
    const Condition cond = partnerAcctCondition(QDate(2024, 3, 1), QDate(2024, 3, 15), "2403", "Client", "客户:",
                                                {"上海百货", "C001"}, {}, {});
    EXPECT_EQ(cond.caption, QStringLiteral("单号:2403  客户:上海百货  "));
    w->showCondition(w->OwnStatement, cond, "d", cond.caption);
    // On the same day the book lists the sale before the receipt, the reverse of the partner
    // statement, which sorts by brief within a day.
    EXPECT_EQ(fieldValues(w, "BillNo"), (QStringList{"XS24030100001", "SK240301001", "XT24031400001"}));
    expectMoneyTotals(w);

    // The per-line view runs the same condition at once, one row per line.
    w->Rb2->click();
    EXPECT_EQ(w->TableCode, QStringLiteral("QryClientAcctDlt"));
    expectMoneyTotals(w);
    // The expected count is read from the detail table, so the check holds if the fixture's bill
    // gets more lines.
    EXPECT_EQ(fieldValues(w, "BillNo").count("XS24030100001"),
              db().scalar("SELECT COUNT(*) FROM DetailGsO WHERE BillNo = 'XS24030100001'").toInt());
    EXPECT_FALSE(fieldValues(w, "GoodsId").first().isEmpty());
    // A warehouse and whole days: the sale at 16:20 on the last day counts.
    const Condition lines = partnerAcctCondition(QDate(2024, 3, 15), QDate(2024, 3, 15), "", "Client", "客户:", {},
                                                 {}, {"一号仓", "W01"});
    w->showCondition(w->OwnStatement, lines, "d", lines.caption);
    EXPECT_EQ(fieldValues(w, "BillNo"), QStringList{"XS24031500001"});
    EXPECT_EQ(lines.caption, QStringLiteral("仓库:一号仓"));

    // Per document under that condition: the documents with a line there,
    // without an error.
    msgs().clear();
    w->Rb1->click();
    EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().texts().join('|').toStdString();
    EXPECT_EQ(fieldValues(w, "BillNo"), QStringList{"XS24031500001"});
    // The first condition is put back, in the per-document view, so that row 2 is the return
    // again.
    w->showCondition(w->OwnStatement, cond, "d", cond.caption);
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(2, 0));
    ASSERT_TRUE(w->BtLookClick());
    auto* bill = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillOutT"));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->EditNo->text(), QStringLiteral("XT24031400001"));
    // A bill opened from the book may be printed but not edited.
    EXPECT_TRUE(bill->BtPrint->isEnabled());
    EXPECT_FALSE(bill->BtEdit->isEnabled());
}

TEST_F(PartnerDebtTest, SupplierBookViewsAndDrillDown) {
    // A return with a header and no detail lines, which separates the two views: it counts per
    // document and is absent per line.
    db().execute("INSERT INTO GoodsInT (BillNo, Dates, Supplier, TotalSum) VALUES ('JT24030400001', '2024-03-04', "
                 "'S01', 100)");
    auto* w = qobject_cast<TFrmSupplierAcct*>(main_->OpenMdiChild("TFrmSupplierAcct"));
    ASSERT_NE(w, nullptr);
    const Condition cond = partnerAcctCondition(QDate(2024, 2, 1), QDate(2024, 3, 15), "", "Supplier", "供应商:",
                                                {"深圳电子厂", "S01"}, {}, {});
    EXPECT_EQ(cond.caption, QStringLiteral("供应商:深圳电子厂  "));
    w->showCondition(w->OwnStatement, cond, "d", cond.caption);
    EXPECT_EQ(fieldValues(w, "BillNo"), (QStringList{"JH24020500001", "FK240210001", "JT24030400001"}));
    // The amount of each document, under the column the book shows it in.
    EXPECT_EQ(fieldValues(w, "PaySum"), (QStringList{"5500", "0", "-100"}));
    expectMoneyTotals(w);

    // Per line: the receipt's one line with its warehouse, the payment, and
    // no line of the return that has none.
    w->Rb2->click();
    EXPECT_EQ(w->TableCode, QStringLiteral("QrySupplierAcctDlt"));
    // The payment has no goods lines either, yet it stays in the per-line view.
    EXPECT_EQ(fieldValues(w, "BillNo"), (QStringList{"JH24020500001", "FK240210001"}));
    // The warehouse is taken from the receipt's line and shown by name, not by its code.
    EXPECT_EQ(fieldValues(w, "StorageName").first(), QStringLiteral("一号仓"));
    expectMoneyTotals(w);

    // Back to one row per document before the look, so the bill is opened from the header view,
    // where row 0 is the receipt.
    w->Rb1->click();
    w->DBGridEh1->view()->setCurrentIndex(w->DBGridEh1->view()->model()->index(0, 0));
    ASSERT_TRUE(w->BtLookClick());
    auto* bill = qobject_cast<TMDIBaseBill*>(main_->findMdiChild("TFrmBillIn"));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->EditNo->text(), QStringLiteral("JH24020500001"));
    EXPECT_FALSE(bill->BtEdit->isEnabled());
}

}  // namespace
