/*
 * Saves a handful of vouchers and reads them back through the expense and other-income queries at
 * three levels: the SQL condition against a view, the cross table as data, and the windows a user
 * clicks through. The expected figures are worked out by hand from the amounts in SetUp, so
 * changing a voucher there shifts sums throughout the tests. In the period 1 to 15 March, F01
 * comes to 100 + 40.25 + 1.5 = 141.75 and F02 to 30 + 7 = 37. The window tests start at a totals
 * window, drill into the detail window and from there into the voucher itself.
 */
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "components/controls/modal_driver.h"
#include "foundation/common.h"
#include "foundation/session.h"
#include "funds/fund_registration_ui.h"
#include "funds/voucher.h"
#include "funds/voucher_window.h"
#include "queries/conditions/fare_cond_dialog.h"
#include "queries/conditions/fare_condition.h"
#include "queries/funds/fare_cross_table.h"
#include "queries/funds/fare_cross_window.h"
#include "queries/funds/voucher_detail_window.h"
#include "query_fixture.h"

using namespace qv;

namespace {

// Expense vouchers of March 2024 over the items F01..F03 (F03 without
// lines), the fixture's departments and clerks: one line without a
// department or clerk, one of a department that is not listed.
class VoucherQueryTest : public qvtest::QueryFixture {
protected:
    // The base set-up runs first, because the database and the message recorder used below come
    // from it.
    void SetUp() override {
        QueryFixture::SetUp();
        msgs().setFallback(Messages::Button::Ok);
        // F03 gets no voucher on purpose: the cross tables must still list it with zeros, while
        // the totals window leaves it out.
        db().execute("INSERT INTO Fare (Id) VALUES ('F01'), ('F02'), ('F03')");
        db().execute("INSERT INTO OtherType (Id, Type) VALUES ('R01', '收入')");
        // Two codes with one name, so that the table by employee has something to merge.
        db().execute("INSERT INTO Operationer (Id, Name) VALUES ('E09', 'Amy'), ('E10', 'Amy')");
        // The number is kept because the drill from the detail's first line must open exactly this
        // voucher.
        fy1_ = voucher(VoucherKind::fare(), {2024, 3, 2}, "E01", QStringLiteral("销售一部"), {{"F01", 100}, {"F02", 30}});
        voucher(VoucherKind::fare(), {2024, 3, 5}, "E02", QStringLiteral("生产部"), {{"F01", 40.25}});
        // Without clerk and department these 7 belong to no column and must turn up under the
        // cross table's other amount.
        voucher(VoucherKind::fare(), {2024, 3, 6}, "", "", {{"F02", 7}});
        // The department is not in the Department table but the clerk is listed, so the 1.5 is
        // "other" by department and falls in a named column by employee.
        voucher(VoucherKind::fare(), {2024, 3, 7}, "E09", QStringLiteral("旧部门"), {{"F01", 1.5}});
        // The answer is queued before the save it is meant for. A query that let this voucher
        // through would show 1141.75 for F01 instead of 141.75.
        msgs().answerYes();  // after the business date: outside the period
        voucher(VoucherKind::fare(), {2024, 3, 16}, "E01", QStringLiteral("销售一部"), {{"F01", 1000}});
        // Kept out of the expense figures: counted there, it would make the five lines of the
        // period six.
        qs_ = voucher(VoucherKind::otherIncome(), {2024, 3, 3}, "E01", "", {{"R01", 55}});
    }
    // Saves one voucher through VoucherStore and returns the number the save left in
    // CurFundBillNo. The header total is summed from the lines, so 100 and 30 go in as the text
    // 130.
    QString voucher(const VoucherKind& kind, const QDate& date, const QString& clerk, const QString& dept,
                    const QList<QPair<QString, double>>& lines) {
        VoucherStore v(db(), kind, {});
        double total = 0;
        for (const auto& l : lines) {
            v.lines << Row{{"FareId", l.first}, {"ItemSum", l.second}, {"Brief", QString()}};
            total += l.second;
        }
        v.header.date = date;
        v.header.totalText = formatNumber(total);
        v.header.clerkCode = clerk;
        v.header.department = dept;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. After a failed save the tests go on with whatever number is there.
        EXPECT_TRUE(v.Save(FundState::Add, kNewFundBillNo)) << msgs().lastText().toStdString();
        return v.CurFundBillNo;
    }
    // The clause is appended straight after the view's name, so whereClause() has to bring its own
    // leading blank. The values travel separately as bound parameters.
    int rows(const char* view, const Condition& c) {
        return db().rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(view)) + c.whereClause(), c.params).size();
    }
    // Amounts pass through formatNumber, so the comparison rests on the value and not on how the
    // database stores it. The record order is kept, which makes the expected lists
    // order-sensitive.
    static QStringList col(const DataSet& ds, const QString& field) {
        QStringList out;
        for (int i = 0; i < ds.recordCount(); ++i) out << formatNumber(ds.valueAt(i, field).toDouble());
        return out;
    }
    QString fy1_, qs_;
};

// Checks for each condition both the number of lines it finds and the caption that describes it to
// the user.
TEST_F(VoucherQueryTest, ConditionsOnClerkAndItem) {
    const QDate from(2024, 3, 1), to(2024, 3, 15);
    struct Case {
        const char* what;
        CodeText clerk;
        QString item;
        int lines;
        QString caption;
    };
    // The caller passes this label in. It appears in the caption just when an item is given, after
    // the clerk if there is one.
    const QString item = QStringLiteral("  费用类型：");
    // A clerk is a text plus a code, and the code is empty when the text was typed and not picked.
    // Typed text must match a name or a code. 张三 (E01) gives 2 lines, 100 and 30, and with F01
    // added 1 line. An unknown name must find nothing rather than drop the filter and return all
    // 5.
    for (const Case& c : {Case{"period", {}, "", 5, ""},
                          Case{"picked clerk", {QStringLiteral("张三"), "E01"}, "", 2, QStringLiteral("经办人：张三")},
                          Case{"typed name", {QStringLiteral("张三"), ""}, "", 2, QStringLiteral("经办人：张三")},
                          Case{"typed code", {"E02", ""}, "", 1, QStringLiteral("经办人：E02")},
                          Case{"typed nobody", {QStringLiteral("无名"), ""}, "", 0, QStringLiteral("经办人：无名")},
                          Case{"item", {}, "F02", 2, item + "F02"},
                          Case{"both", {QStringLiteral("张三"), "E01"}, "F01", 1, QStringLiteral("经办人：张三") + item + "F01"}}) {
        SCOPED_TRACE(c.what);
        const Condition cond = fareCondition(from, to, c.clerk, c.item, item);
        EXPECT_EQ(rows("QueryFare", cond), c.lines);
        EXPECT_EQ(cond.caption, c.caption);
    }
    // Reversed dates are not swapped; they give an empty result.
    EXPECT_EQ(rows("QueryFare", fareCondition(to, from, {}, "", item)), 0) << "from after to";
    // A period of one day finds that day's line, so both ends count.
    EXPECT_EQ(rows("QueryFare", fareCondition({2024, 3, 7}, {2024, 3, 7}, {}, "", item)), 1) << "inclusive";
}

TEST_F(VoucherQueryTest, CrossTablesByDepartmentAndEmployee) {
    // A department without vouchers still gets its column, filled with zeros.
    db().execute("INSERT INTO Department (Id) VALUES ('财务部')");
    const Condition march = fareCondition({2024, 3, 1}, {2024, 3, 15}, {}, "", "");
    const FareCrossTable byDept = FareCrossTable::build(
        db(), FareCrossTable::By::Department, FareCrossTable::columnsOf(db(), FareCrossTable::By::Department), march);
    ASSERT_EQ(byDept.columns, (QStringList{QStringLiteral("生产部"), QStringLiteral("财务部"), QStringLiteral("销售一部"),
                                           QStringLiteral("销售二部")}));
    ASSERT_EQ(byDept.lines.size(), 3);
    // Flattens a line to item, cells in column order, other and total, so one comparison covers
    // the whole row.
    const auto line = [](const FareCrossTable::Line& l) {
        QStringList out{l.item};
        for (double c : l.cells) out << formatNumber(c);
        return out << formatNumber(l.other) << formatNumber(l.total);
    };
    // 40.25 from 生产部 and 100 from 销售一部 sit in their columns; the 1.5 of the unlisted department
    // goes to other. Together they make the 141.75.
    EXPECT_EQ(line(byDept.lines[0]), (QStringList{"F01", "40.25", "0", "100", "0", "1.5", "141.75"}));
    EXPECT_EQ(line(byDept.lines[1]), (QStringList{"F02", "0", "0", "30", "0", "7", "37"}));
    EXPECT_EQ(line(byDept.lines[2]), (QStringList{"F03", "0", "0", "0", "0", "0", "0"}));

    // Employees by name, compared as exact text; two of one name share a
    // column.
    db().execute("UPDATE Operationer SET Name = 'amy' WHERE Id = 'E09'");
    db().execute("UPDATE Operationer SET Name = 'Amy' WHERE Id = 'E10'");
    const QStringList people = FareCrossTable::columnsOf(db(), FareCrossTable::By::Employee);
    // Names that differ just in case stay two columns; a comparison that ignored case would merge
    // them.
    EXPECT_EQ(people, (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), "amy", "Amy"}));
    // Back to one shared name. The columns are read again below, since the list in people still
    // holds both spellings.
    db().execute("UPDATE Operationer SET Name = 'Amy' WHERE Id = 'E09'");
    const FareCrossTable byClerk = FareCrossTable::build(
        db(), FareCrossTable::By::Employee, FareCrossTable::columnsOf(db(), FareCrossTable::By::Employee), march);
    EXPECT_EQ(byClerk.columns, (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), "Amy"}));
    // The 1.5 that was "other" by department now has a column, because its clerk E09 is listed.
    EXPECT_EQ(line(byClerk.lines[0]), (QStringList{"F01", "100", "40.25", "1.5", "0", "141.75"}));
    EXPECT_EQ(line(byClerk.lines[1]), (QStringList{"F02", "30", "0", "0", "7", "37"}));
}

TEST_F(VoucherQueryTest, WindowsFromTheMenuDrillIntoVouchersAndDetails) {
    // Registered ahead of the drills, which open the voucher window TFrmOtherFare.
    registerFundWindows();
    openMain();
    db().execute("INSERT INTO Department (Id) VALUES ('财务部')");
    // The totals window runs with the condition its opener hands over.
    auto* zong = new TFrmFareZong;
    zong->show();
    ASSERT_TRUE(zong->showCondition(zong->OwnStatement, fareCondition({2024, 3, 1}, {2024, 3, 15}, {}, "", ""),
                                    dateRangeCaption({2024, 3, 1}, {2024, 3, 15}), ""));
    // Grouped by item and limited to items with lines, hence two rows and no F03.
    EXPECT_EQ(col(zong->ADOQueryBill, "ItemSum"), (QStringList{"141.75", "37"}));
    EXPECT_EQ(zong->DBGridEh1->footerText(zong->DBGridEh1->columnOfField("ItemSum")), "178.75");
    // The drill takes the grid's current row and returns the detail window, which the later drills
    // must reuse.
    TFrmFareDlt* detail = zong->BtLookClick();  // F01
    ASSERT_NE(detail, nullptr);
    // The voucher of 16 March is missing here too: the drill keeps the period and adds the item.
    EXPECT_EQ(col(detail->ADOQueryBill, "ItemSum"), (QStringList{"100", "40.25", "1.5"}));
    EXPECT_EQ(detail->LbCaption->text(), QStringLiteral("日期: 从2024-03-01 到 2024-03-15"));

    // The detail's first line opens its voucher, read-only.
    detail->DBGridEh1->view()->setCurrentIndex(detail->DBGridEh1->view()->model()->index(0, 0));
    ASSERT_TRUE(detail->BtLookClick());
    auto* fare = qobject_cast<TFrmOtherFare*>(main_->findMdiChild("TFrmOtherFare"));
    ASSERT_NE(fare, nullptr);
    EXPECT_EQ(fare->EditNo->text(), fy1_);
    EXPECT_FALSE(fare->BtEdit->isEnabled());

    // A second drill replaces the detail's condition.
    zong->DBGridEh1->view()->setCurrentIndex(zong->DBGridEh1->view()->model()->index(1, 0));
    // The same pointer must come back; a second detail window would fail here.
    ASSERT_EQ(zong->BtLookClick(), detail);
    EXPECT_EQ(col(detail->ADOQueryBill, "ItemSum"), (QStringList{"30", "7"}));

    // The department cross table: footer 合计 = the columns and 其他.
    auto* cross = new TFrmFareDept;
    cross->show();
    ASSERT_TRUE(cross->showCross(fareCondition({2024, 3, 1}, {2024, 3, 15}, {}, "", ""),
                                 dateRangeCaption({2024, 3, 1}, {2024, 3, 15}), ""));
    EXPECT_EQ(cross->TblMain.recordCount(), 3);
    auto* g = cross->DBGridEh1;
    // 178.75 is 40.25 + 130 + 8.50. The C fields are numbered from 0 in column order, so C2 is
    // 销售一部 with 100 + 30, and Other is 1.5 + 7.
    EXPECT_EQ(g->footerText(g->columnOfField("Total")), "178.75");
    EXPECT_EQ(g->footerText(g->columnOfField("Other")), "8.50");
    EXPECT_EQ(g->footerText(g->columnOfField("C0")), "40.25");
    EXPECT_EQ(g->footerText(g->columnOfField("C2")), "130.00");
    cross->DBGridEh1->view()->setCurrentIndex(cross->DBGridEh1->view()->model()->index(1, 0));
    ASSERT_EQ(cross->BtLookClick(), detail);
    EXPECT_EQ(col(detail->ADOQueryBill, "ItemSum"), (QStringList{"30", "7"}));
    // The item drilled into is added at the end of the condition's caption.
    EXPECT_TRUE(detail->CondCaption.endsWith(QStringLiteral("费用类型:F02")));

    // Other income opens its voucher under the other-income right.
    auto* income = new TFrmInComeDlt;
    income->show();
    ASSERT_TRUE(income->showCondition(income->OwnStatement, fareCondition({2024, 3, 1}, {2024, 3, 15}, {}, "", ""),
                                      QString(), QString()));
    refuseRight("frmOtherIncome", "RBrow");
    // Cleared after the right is refused, so that any text found below comes from this click.
    msgs().clear();
    EXPECT_FALSE(income->BtLookClick());
    EXPECT_FALSE(msgs().texts().isEmpty());
    for (QWidget* w : {static_cast<QWidget*>(zong), static_cast<QWidget*>(cross), static_cast<QWidget*>(income)})
        w->close();
}

TEST_F(VoucherQueryTest, CrossTableFindRebuildsItsRowsAndACancelledDialogKeepsThem) {
    registerFundWindows();
    openMain();
    auto* cross = new TFrmFareDept;
    cross->show();
    // Reads the footer anew at each call, so it can be compared before and after a search.
    const auto total = [cross] { return cross->DBGridEh1->footerText(cross->DBGridEh1->columnOfField("Total")); };
    // The find button blocks while its dialog is open, so the handler for the dialog has to be set
    // before the click.
    qvtest::ModalDriver driver;
    // 5th to 6th March: 40.25 of F01 (生产部) and 7 of F02 (no department).
    driver.onNextModal([](QWidget* w) {
        auto* d = qobject_cast<TFrmFareCondDlt*>(w);
        ASSERT_NE(d, nullptr);
        d->DateFrom->setDate({2024, 3, 5});
        d->DateTo->setDate({2024, 3, 6});
        d->BtConfirm->click();
    });
    EXPECT_TRUE(cross->BtFindClick());
    // Without this check a search that opened no dialog could go unnoticed.
    ASSERT_TRUE(driver.ran());
    // Three rows again and not six: the search replaces the old rows, and F03 stays listed with
    // zeros.
    ASSERT_EQ(cross->TblMain.recordCount(), 3);
    EXPECT_EQ(formatNumber(cross->TblMain.valueAt(0, "Total").toDouble()), "40.25");
    EXPECT_EQ(total(), "47.25");
    EXPECT_EQ(cross->LbCaption->text(), QStringLiteral("日期: 从2024-03-05 到 2024-03-06"));
    const QString where = cross->Where.whereClause();

    driver.onNextModal([](QWidget* w) { qobject_cast<TFrmFareCondDlt*>(w)->BtCancel->click(); });
    // A cancelled dialog also returns true, so the result does not tell whether a new search ran.
    // The unchanged clause and total do.
    EXPECT_TRUE(cross->BtFindClick());
    ASSERT_TRUE(driver.ran());
    EXPECT_EQ(cross->Where.whereClause(), where);
    EXPECT_EQ(total(), "47.25");
    cross->close();
}

}  // namespace
