// The send-log query and the top-up list.
#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "foundation/common.h"
#include "sms/sms_log_query.h"
#include "sms/sms_log_query_window.h"
#include "sms/sms_topup_window.h"
#include "sms_fixture.h"

using namespace qv;
using namespace qvtest;

namespace {

// Fills NtSend with five rows placed around the borders of a December range and gives the tests a
// way to compare query results with stored lines as plain text.
class SmsLogTest : public SmsFixture {
protected:
    void SetUp() override {
        SmsFixture::SetUp();
        // For 1 to 14 December the first row lies one second too early and the fourth starts the
        // day after the last, so three rows remain. The fifth carries "%" and "_" and a client
        // name ending in a blank, to show how conditions are matched.
        const char* rows[][7] = {
            {"2026-11-30 23:59:59", "13800000001", "张三", "甲公司", "早", "admin", "发送成功"},
            {"2026-12-01 00:00:00", "13800000002", "李四", "乙公司", "午", "admin", "发送成功"},
            {"2026-12-14 23:59:00", "13800000003", "王五", "甲公司", "晚", "clerk", "余额不足"},
            {"2026-12-15 00:00:00", "13800000004", "赵六", "丙公司", "夜", "admin", "发送成功"},
            {"2026-12-10 10:00:00", "138%0005", "a_b", "甲公司 ", "x", "admin", ""},
        };
        for (const auto& r : rows)
            db().execute("INSERT INTO NtSend (SendDate, HandTel, UserName, ClientName, SendMome, Sender, Remark) "
                         "VALUES (:d, :t, :u, :c, :m, :s, :r)",
                         {{"d", r[0]}, {"t", r[1]}, {"u", QString::fromUtf8(r[2])}, {"c", QString::fromUtf8(r[3])},
                          {"m", QString::fromUtf8(r[4])}, {"s", r[5]}, {"r", QString::fromUtf8(r[6])}});
    }

    // Builds the statement from the same select, condition and order parts that the tests are
    // about, passes the condition's values as parameters and joins the cells with commas, in the
    // column order of the golden files.
    QStringList run(const SmsLogFilter& f) {
        const Condition c = smsLogCondition(f);
        QStringList out;
        for (const Row& r : db().rows(smsLogSelect() + c.whereClause() + smsLogOrder(), c.params)) {
            QStringList cells;
            for (const char* col : {"SendDate", "HandTel", "UserName", "ClientName", "SendMome", "Sender", "Remark"})
                cells << r.value(QLatin1String(col)).toString();
            out << cells.join(',');
        }
        return out;
    }
    // The rows kept beside the test; the first line names the columns.
    static QStringList golden(const char* name) {
        QFile f(testDataPath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        // Skipping empty parts drops the piece after the last line break. The file must hold at
        // least its heading line, as removeFirst() needs a list that is not empty.
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        lines.removeFirst();
        return lines;
    }
    static SmsLogFilter december() {
        SmsLogFilter f;
        f.from = QDate(2026, 12, 1);
        f.to = QDate(2026, 12, 14);
        return f;
    }
};

}  // namespace

// The row of 2026-12-14 23:59:00 belongs to the range and the one of 2026-12-15 00:00:00 does not.
// A limit at the start of the 14th would lose the former.
TEST_F(SmsLogTest, TheDayRangeHoldsTheLastDayToItsEnd) {
    EXPECT_EQ(run(december()), golden("sms_log_december.csv"));
}

// The stored text is "发送成功", so the result condition matches a part of it; client and sender, in
// contrast, need the whole value.
TEST_F(SmsLogTest, TheResultTextFindsEverySuccessfulSend) {
    SmsLogFilter f = december();
    f.result = QStringLiteral("成功");
    EXPECT_EQ(run(f), golden("sms_log_success.csv"));
}

// As wildcards, "%" and "_" would find the three December rows; taken as characters they find one
// each, "138%0005" and "a_b".
TEST_F(SmsLogTest, ConditionsAreTakenLiterally) {
    SmsLogFilter f = december();
    const struct {
        // A pointer to member lets one table set a different field of the filter in each case.
        QString SmsLogFilter::*field;
        QString value;
        int rows;
    } cases[] = {
        {&SmsLogFilter::mobile, "%", 1},      {&SmsLogFilter::mobile, "0003", 1},
        {&SmsLogFilter::name, "_", 1},         {&SmsLogFilter::name, QStringLiteral("李"), 1},
        {&SmsLogFilter::client, QStringLiteral("甲公司"), 1},  // whole name only
        {&SmsLogFilter::client, QStringLiteral("甲"), 0},
        {&SmsLogFilter::sender, "clerk", 1},   {&SmsLogFilter::sender, "cler", 0},
        {&SmsLogFilter::result, "' OR 1=1 --", 0},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so conditions of earlier cases do not add up.
        SmsLogFilter g = f;
        g.*(c.field) = c.value;
        EXPECT_EQ(run(g).size(), c.rows) << c.value.toStdString();
    }
    f.client = QStringLiteral("甲公司");
    f.mobile = "138";
    // The client comes first although the mobile number is set too, and the dates are left out, as
    // smsLogDateCaption words them.
    EXPECT_EQ(smsLogCondition(f).caption, QStringLiteral("客户:甲公司 手机:138"));
    EXPECT_EQ(smsLogCondition(december()).caption, "");
    EXPECT_EQ(smsLogDateCaption(f.from, f.to), QStringLiteral("发送日期: 从2026-12-01 到 2026-12-14"));
}

TEST_F(SmsLogTest, TheQueryWindowOpensOnTheBooksAndFindsByItsConditions) {
    // Has to be set before the window is made, which takes its first day from it.
    session().BooksStartDate = QDateTime(QDate(2026, 12, 1), QTime());
    auto* w = new TFrmQryNtSend;
    w->show();
    // The condition group finds; the tool bar's 查询 stays off the bar once shown.
    EXPECT_FALSE(w->BtFind->isVisible());
    // A tool bar shows or hides a widget through the action that holds it, so that action is
    // looked up and checked as well as the button.
    QAction* find = nullptr;
    for (QAction* a : w->ToolBar1->actions())
        if (w->ToolBar1->widgetForAction(a) == w->BtFind) find = a;
    ASSERT_NE(find, nullptr);
    EXPECT_FALSE(find->isVisible());
    EXPECT_EQ(w->DateFrom->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w->DateTo->date(), workDate_);
    // The window has already searched on opening, before any click: three of the five rows fall in
    // its range.
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 3);
    EXPECT_EQ(w->Lbrec->text(), "记录数:3");
    EXPECT_EQ(w->DateCaption, QStringLiteral("发送日期: 从2026-12-01 到 2026-12-14"));
    w->EditMemo->insert(QStringLiteral("成功"));
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 1);
    EXPECT_EQ(w->CondCaption, QStringLiteral(" 内容:成功"));

    // The emptied condition would find three rows again. The count staying at 1 shows that the
    // refused search left the old result in place.
    refuseRight("FrmQryNtSend", "RBrow");
    w->EditMemo->clear();
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "对不起,你没有查询权限!");
    EXPECT_EQ(w->ADOQueryBill.recordCount(), 1);
    w->close();
}

using SmsTopUpTest = SmsFixture;

TEST_F(SmsTopUpTest, ANewTopUpIsDatedTodayAndAnEditKeepsItsDate) {
    auto* w = new TFrmSmsAddData;
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("短信充值"));
    // The rights editor names the window as its title does.
    EXPECT_EQ(db().scalar("SELECT ModuleName FROM UserModule WHERE UseCode = '000000' AND ModuleId = 'FrmSmsAddData'")
                  .toString(),
              w->windowTitle());
    // The window has no search or print of its own: both stay hidden once shown.
    EXPECT_FALSE(w->BtFind->isVisible());
    EXPECT_FALSE(w->BtPrint->isVisible());
    // The click on BtAdd returns only when the modal dialog has closed. The steps are therefore
    // queued first and run inside the dialog's own event loop, where it is the active modal
    // widget.
    QTimer::singleShot(0, w, [] {
        auto* d = qobject_cast<TFrmSmsAddDataEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->DTPAddDate->date(), QDate::currentDate());
        d->EditClerk->insert(QStringLiteral("小王"));
        QTest::keyClicks(d->DBEdit1, "1000");
        QTest::keyClicks(d->DBEdit2, "80.5");
        QTest::mouseClick(d->BtSaveExit, Qt::LeftButton);
    });
    QTest::mouseClick(w->BtAdd, Qt::LeftButton);
    // Safe to read here only because the dialog was closed by its save button before the click
    // returned.
    Row r = db().row("SELECT * FROM NtSendAdd");
    // The column holds a date and time; the top-up's day is what counts.
    EXPECT_EQ(parseDate(r.value("AddDate")), QDate::currentDate());
    w->DateFrom->setDate(QDate::currentDate());
    w->DateTo->setDate(QDate::currentDate());
    w->SbtfindClick();  // today's search finds today's top-up to the day's end
    EXPECT_EQ(w->ADOqData().recordCount(), 1);
    EXPECT_EQ(r.value("AddQty").toDouble(), 1000);
    EXPECT_EQ(r.value("AddSum").toDouble(), 80.5);
    EXPECT_EQ(r.value("Clerk").toString(), QStringLiteral("小王"));

    // Moves the top-up to a day other than today. Otherwise an edit that wrongly stamped the
    // current date would go unnoticed.
    db().execute("UPDATE NtSendAdd SET AddDate = '2025-03-04'");
    w->SbtfindClick();  // the hidden date search finds nothing today
    EXPECT_EQ(w->ADOqData().recordCount(), 0);
    // DateTo still holds today, so the range now runs from 1 March 2025 to today and takes in the
    // 4th.
    w->DateFrom->setDate(QDate(2025, 3, 1));
    w->SbtfindClick();
    ASSERT_EQ(w->ADOqData().recordCount(), 1);
    QTimer::singleShot(0, w, [] {
        auto* d = qobject_cast<TFrmSmsAddDataEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->DTPAddDate->date(), QDate(2025, 3, 4));
        d->EditRemarks->setText(QStringLiteral("补记"));
        QTest::mouseClick(d->BtSaveExit, Qt::LeftButton);
    });
    QTest::mouseClick(w->BtEdit, Qt::LeftButton);
    // Reads the row anew: the remark has changed while the date is still the one set by the
    // UPDATE, not today.
    r = db().row("SELECT * FROM NtSendAdd");
    EXPECT_EQ(parseDate(r.value("AddDate")), QDate(2025, 3, 4));
    EXPECT_EQ(r.value("Remark").toString(), QStringLiteral("补记"));
    w->close();
}

TEST_F(SmsTopUpTest, ABadNumberIsRefusedAndNothingIsWritten) {
    auto* w = new TFrmSmsAddData;
    w->show();
    // The refusal leaves the dialog open, so the steps must end it with BtCancelExit; without that
    // the click on BtAdd below would not return. The message is checked in here, right after the
    // save that causes it.
    QTimer::singleShot(0, w, [this] {
        auto* d = qobject_cast<TFrmSmsAddDataEdit*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->DBEdit1, "12x");
        QTest::mouseClick(d->BtSaveExit, Qt::LeftButton);
        EXPECT_EQ(msgs().lastText(), "'12x'不是有效的数值");
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->BtCancelExit, Qt::LeftButton);
    });
    QTest::mouseClick(w->BtAdd, Qt::LeftButton);
    // Checked after the cancel, so it covers both the refused save and the way out.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NtSendAdd"), 0);
    w->close();
}
