// The send window as a user drives it.
#include <QApplication>
#include <QDateEdit>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "masterdata/picker_employee_dialog.h"
#include "shell/list_base_grid_widget.h"
#include "sms/sms_log_query_window.h"
#include "sms/sms_partner_pickers_dialog.h"
#include "components/controls/wz_time_edit_widget.h"
#include "sms/sms_send_date_dialog.h"
#include "sms/sms_send_window.h"
#include "sms_fixture.h"

using namespace qv;
using namespace qvtest;

namespace {

// Drives the send window, the send-time dialog and the sent-message query with simulated keys,
// clicks and input-method commits. The set-up seeds partners and an employee and opens a window,
// and each test then fills the recipient list, sends, or queries the log. A modal dialog blocks
// the call that opens it, so the code that drives one is queued on a timer beforehand. Results are
// read back from the tables, the fake gateway's recorded requests and the recorded message boxes,
// not only from the widgets.
class SmsSendWindowTest : public SmsFixture {
protected:
    void SetUp() override {
        SmsFixture::SetUp();
        addPartner("C01", QStringLiteral("甲公司"), "13800000001", true, false, "0001");
        addPartner("C02", QStringLiteral("乙公司"), "13800000002", true, false, "0001");
        db().execute("INSERT INTO Operationer (Id, Name, Htel) VALUES ('E1', '小李', '13700000001')");
        // The window reads the account itself.
        session().SmsCorpCode.clear();
        // The account code is emptied before the window is made, so a code found in the session
        // afterwards was not left there by the fixture.
        window = new TFrmNtSend;
        window->show();
    }
    // The window is closed while the fixture is still up, and the null check covers a window that
    // is already deleted.
    void TearDown() override {
        if (window) window->close();
        SmsFixture::TearDown();
    }
    // Runs `drive` on the modal dialog of type T that `open` shows.
    template <class T>
    void withModal(const std::function<void()>& open, const std::function<void(T&)>& drive) {
        bool seen = false;
        // A zero timer fires only when an event loop runs. It is set before open(), whose dialog
        // then runs the loop that calls drive. The drive function has to close the dialog, or
        // open() does not return.
        QTimer::singleShot(0, window, [&] {
            auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
            // ASSERT_NE leaves only this lambda, not the test. With no dialog or one of another
            // type, seen stays false and the check after open() fails as well.
            ASSERT_NE(d, nullptr);
            seen = true;
            drive(*d);
        });
        open();
        EXPECT_TRUE(seen);
    }
    // Gives the list in the order the rows were added, as "number/name". A row without a name ends
    // in the slash, as in "13912345678/".
    QStringList listed() {
        QStringList out;
        for (const Row& r : db().rows("SELECT HandTel, ClientName FROM NtClientTel ORDER BY id"))
            out << r.value("HandTel").toString() + "/" + r.value("ClientName").toString();
        return out;
    }
    // A QPointer turns null when its widget is deleted, so a test may close the window and
    // TearDown can still test the pointer.
    QPointer<TFrmNtSend> window;
};

}  // namespace

TEST_F(SmsSendWindowTest, RecipientsComeFromThePickersAndTheGrid) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("短信发送"));
    EXPECT_TRUE(window->lb1->text().isEmpty());
    withModal<TFrmFindClient1>([this] { window->N3->trigger(); },
                               [](TFrmFindClient1& p) {
                                   QTest::keyClicks(p.Edit1, "C02");
                                   QTest::mouseClick(p.BtConfirm, Qt::LeftButton);
                               });
    withModal<TFrmFindOperationer>([this] { window->N7->trigger(); },
                                   [](TFrmFindOperationer& p) { QTest::mouseClick(p.BtConfirm, Qt::LeftButton); });
    // A whole category, the same partner twice included.
    withModal<TFrmFindClient1>([this] { window->N3->trigger(); },
                               [](TFrmFindClient1& p) { QTest::mouseClick(p.BtSortOk, Qt::LeftButton); });
    // The first pick gives C02, the second the employee, and category 0001 then adds C01 and C02.
    // C02 is therefore listed twice: picking does not drop a number that is already there.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("13800000002/乙公司"), QStringLiteral("13700000001/小李"),
                                     QStringLiteral("13800000001/甲公司"), QStringLiteral("13800000002/乙公司")}));
    EXPECT_EQ(window->ADOqData().recordCount(), 4);

    // A number typed into a new row is kept.
    QApplication::setActiveWindow(window);
    window->NAddClick();
    window->DBGrid1->SetSelectedField("HandTel");
    // Focus is looked up at each call because it moves between the keystrokes: F2 opens an editor
    // in the cell, and the digits must go to that editor. The grid stands in when nothing has
    // focus.
    const auto focused = [this] { return QApplication::focusWidget() ? QApplication::focusWidget() : window->DBGrid1; };
    QTest::keyClick(focused(), Qt::Key_F2);
    QTest::keyClicks(focused(), "13600000000");
    QTest::keyClick(focused(), Qt::Key_Return);
    // Moving to the first row leaves the edited one. The count reads the table and not the grid,
    // so the number must have been written by then.
    window->ADOqData().first();
    EXPECT_EQ(count("SELECT COUNT(*) FROM NtClientTel WHERE HandTel = '13600000000'"), 1) << listed().join(' ').toStdString();

    // Deleting the current row asks nothing.
    window->ADOqData().first();
    // BtFind deletes the current row, whatever its name suggests: the four picked rows and the
    // typed one make five, and four are left.
    QTest::mouseClick(window->BtFind, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NtClientTel"), 4);
    EXPECT_TRUE(msgs().shown().isEmpty());

    // Clearing asks; Cancel keeps the list.
    msgs().answer(Messages::Button::Cancel);
    // BtDelete empties the whole list, not one row. The same click is made twice with a different
    // prepared answer: Cancel leaves four rows, Ok leaves none in the table and none in the
    // window's own dataset.
    QTest::mouseClick(window->BtDelete, Qt::LeftButton);
    EXPECT_EQ(msgs().lastText(), "是否清空全部记录？");
    EXPECT_EQ(count("SELECT COUNT(*) FROM NtClientTel"), 4);
    msgs().answer(Messages::Button::Ok);
    QTest::mouseClick(window->BtDelete, Qt::LeftButton);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NtClientTel"), 0);
    EXPECT_EQ(window->ADOqData().recordCount(), 0);
}

TEST_F(SmsSendWindowTest, AMessageTypedAndSentIsFoundInTheLog) {
    // This row goes straight into the table after the set-up opened its window, so a second window
    // is made that starts with the row present.
    addRecipient("13800000001", QStringLiteral("甲公司"));
    window->close();
    window = new TFrmNtSend;
    window->show();
    EXPECT_EQ(session().SmsCorpCode, "E01");
    window->Memo1->insertPlainText(QStringLiteral("周末促销 a1"));
    // The text has seven characters with its blank, yet the label shows 6, so the label is not the
    // plain length of the text.
    EXPECT_EQ(window->lb1->text(), "6");
    QTest::mouseClick(window->BtAdd, Qt::LeftButton);
    EXPECT_EQ(msgs().texts(), QStringList{"第一条短信发送成功"});
    // The count is an ASSERT because first() on an empty list is not allowed; the test must stop
    // here if nothing was sent.
    ASSERT_EQ(gateway->requestsTo(kSendPath).size(), 1);
    EXPECT_EQ(gateway->requestsTo(kSendPath).first().query.value("CONTENT"), QStringLiteral("周末促销 a1"));
    EXPECT_EQ(gateway->requestsTo(kSendPath).first().query.value("ECODE"), "E01");

    // The test leaves the query's date fields alone, so the session dates are set before that
    // window is made. They run from yesterday to today, which takes in the row just logged.
    session().BooksStartDate = QDateTime(QDate::currentDate().addDays(-1), QTime());
    session().WorkDate = QDateTime(QDate::currentDate(), QTime());
    auto* q = new TFrmQryNtSend;
    q->show();
    // "0001" is only the end of 13800000001; part of a number is enough to find the message.
    QTest::keyClicks(q->EditHtel, "0001");
    QTest::keyClick(q->EditHtel, Qt::Key_Tab);
    QTest::mouseClick(q->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(q->ADOQueryBill.recordCount(), 1);
    EXPECT_EQ(q->ADOQueryBill.valueAt(0, "SendMome").toString(), QStringLiteral("周末促销 a1"));
    EXPECT_EQ(q->ADOQueryBill.valueAt(0, "Remark").toString(), QStringLiteral("发送成功"));
    q->close();
}

TEST_F(SmsSendWindowTest, TimedSendAsksTheDateAndCancelSendsNothing) {
    addRecipient("13800000001");
    // askSendTime is the hook the window calls for the time of a timed send. An empty optional
    // means the user cancelled, and a text is the time to send at.
    window->askSendTime = [this] {
        std::optional<QString> chosen;
        // The dialog does not exist yet when this timer is set, so the lambda looks it up as the
        // active modal widget once exec() runs.
        QTimer::singleShot(0, window, [] {
            auto* d = qobject_cast<TFrmNtDate*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("定时发送日期时间"));
            QTest::mouseClick(d->BtCancel, Qt::LeftButton);
        });
        TFrmNtDate d(window);
        d.exec();
        if (d.Confirmed) chosen = d.SendTime;
        return chosen;
    };
    window->Memo2->setPlainText("hi");
    QTest::mouseClick(window->BtEdit, Qt::LeftButton);
    // Cancelling leaves no trace at the send address or in the log, although the second message
    // has text.
    EXPECT_TRUE(gateway->requestsTo(kSendPath).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM NtSend"), 0);

    window->askSendTime = [this] {
        TFrmNtDate d(window);
        // Here the dialog is made first, so the timer can hold it by reference and belongs to it.
        QTimer::singleShot(0, &d, [&d] {
            d.DtpDate->setDate(QDate(2030, 1, 2));
            d.DtpTime->setTime(QTime(8, 30, 0));
            QTest::mouseClick(d.BtOK, Qt::LeftButton);
        });
        d.exec();
        return d.Confirmed ? std::optional<QString>(d.SendTime) : std::nullopt;
    };
    QTest::mouseClick(window->BtEdit, Qt::LeftButton);
    // The cancelled click sent nothing, so this is the first request. Only Memo2 has text, which
    // makes it one request and not one for each message box.
    ASSERT_EQ(gateway->requestsTo(kSendPath).size(), 1);
    EXPECT_EQ(gateway->requestsTo(kSendPath).first().query.value("SENDTIME"), "2030-01-02 08:30:00");
    // The log holds the time the message is set for, not the moment of the click, in the same text
    // form the gateway receives.
    EXPECT_EQ(db().scalar("SELECT SendDate FROM NtSend").toString(), "2030-01-02 08:30:00");
}

// What a Chinese input method commits into a focused editor.
static void commitText(QWidget* w, const QString& text) {
    // The text arrives as one commit string, not as key presses, which is how an input method
    // delivers it. sendEvent returns after the widget has handled it, so the caller can read the
    // result at once.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(w, &commit);
}

// A number typed in full-width digits, and a partner's mobile stored so by
// an earlier import, reach the list, the gateway and the log as ASCII
// digits; the sent-message query finds them typed either way.
TEST_F(SmsSendWindowTest, FullWidthNumbersAreListedSentAndFoundAsTheirDigits) {
    // The mobile is stored in full-width digits here and expected in ASCII in the list below, so
    // picking a partner converts it.
    addPartner("C03", QStringLiteral("丙公司"), QStringLiteral("１３８０００００００３"), true, false, "0001");
    withModal<TFrmFindClient1>([this] { window->N3->trigger(); },
                               [](TFrmFindClient1& p) {
                                   QTest::keyClicks(p.Edit1, "C03");
                                   QTest::mouseClick(p.BtConfirm, Qt::LeftButton);
                               });
    QApplication::setActiveWindow(window);
    window->NAddClick();
    window->DBGrid1->SetSelectedField("HandTel");
    const auto focused = [this] { return QApplication::focusWidget() ? QApplication::focusWidget() : window->DBGrid1; };
    QTest::keyClick(focused(), Qt::Key_F2);
    commitText(focused(), QStringLiteral("１３９１２３４５６７８"));
    QTest::keyClick(focused(), Qt::Key_Return);
    window->ADOqData().first();
    // Both ways in are covered: the picked partner keeps its name, and the number committed into
    // the grid has none.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("13800000003/丙公司"), QStringLiteral("13912345678/")}));

    window->Memo1->setPlainText(QStringLiteral("到货通知"));
    QTest::mouseClick(window->BtAdd, Qt::LeftButton);
    EXPECT_EQ(msgs().texts(), QStringList{"第一条短信发送成功"});
    ASSERT_EQ(gateway->requestsTo(kSendPath).size(), 1);
    EXPECT_EQ(gateway->requestsTo(kSendPath).first().query.value("MOBILE"), "13800000003,13912345678");

    session().BooksStartDate = QDateTime(QDate::currentDate().addDays(-1), QTime());
    session().WorkDate = QDateTime(QDate::currentDate(), QTime());
    auto* q = new TFrmQryNtSend;
    q->show();
    // Only 13912345678 contains 45678, so one of the two logged rows must come back although the
    // search text is full-width.
    q->EditHtel->setText(QStringLiteral("４５６７８"));
    QTest::mouseClick(q->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(q->ADOQueryBill.recordCount(), 1);
    EXPECT_EQ(q->ADOQueryBill.valueAt(0, "HandTel").toString(), "13912345678");
    q->close();
}

// The sent-message query with its start after its end says so, keeps the
// rows it shows and puts the cursor into the start date; one day is a range.
TEST_F(SmsSendWindowTest, TheLogQueryRefusesARangeThatEndsBeforeItStarts) {
    db().execute("INSERT INTO NtSend (HandTel, SendDate, SendMome) VALUES ('13800000001', :d, 'hi')",
                 {{"d", QDate::currentDate().toString("yyyy-MM-dd") + " 09:00:00"}});
    session().BooksStartDate = QDateTime(QDate::currentDate().addDays(-1), QTime());
    session().WorkDate = QDateTime(QDate::currentDate(), QTime());
    auto* q = new TFrmQryNtSend;
    q->show();
    QApplication::setActiveWindow(q);
    // The row is there before the button is pressed: the window queries once on opening. The
    // checks below need this row to show that a refused query leaves it in place.
    ASSERT_EQ(q->ADOQueryBill.recordCount(), 1);
    const QString caption = q->LbCaption->text();
    q->DateFrom->setDate(QDate::currentDate().addDays(1));
    q->DateTo->setDate(QDate::currentDate());
    // Focus is put elsewhere first, so finding it in the start date later shows that the refusal
    // moved it.
    q->EditHtel->setFocus();
    QTest::mouseClick(q->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(msgs().texts(), QStringList{"开始日期不能大于结束日期"});
    EXPECT_EQ(q->ADOQueryBill.recordCount(), 1);
    EXPECT_EQ(q->LbCaption->text(), caption);
    EXPECT_EQ(QApplication::focusWidget(), q->DateFrom);

    msgs().clear();
    // From today to today is accepted. The row at 09:00 is still found, so the end date takes in
    // times after its midnight. The caption changes because the range no longer starts yesterday.
    q->DateFrom->setDate(QDate::currentDate());
    QTest::mouseClick(q->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(msgs().texts().isEmpty());
    EXPECT_EQ(q->ADOQueryBill.recordCount(), 1);
    EXPECT_NE(q->LbCaption->text(), caption);
    q->close();
}

// The time of a timed send is taken only whole: a half-typed or impossible
// time is refused with the field named and the dialog stays; a whole time
// is taken as typed, in plain or full-width digits, with or without seconds.
TEST_F(SmsSendWindowTest, TheTimedSendTakesOnlyAWholeTime) {
    // Cases are the text typed and the time expected from it. "0830" needs no colon and gets
    // seconds 00, "8:30" gains a leading zero, but "083" and "08:3" are refused as half-typed.
    // "24:00" is refused too: the last hour is 23.
    const struct {
        const char* typed;
        const char* sendTime;  // nullptr: refused
    } cases[] = {
        {"08:3", nullptr},      {"08:30:0", nullptr}, {"083", nullptr},    {"8", nullptr},
        {"", nullptr},          {"25:00:00", nullptr}, {"24:00", nullptr}, {"08:60:00", nullptr},
        {"08:30:61", nullptr},  {"8:3o", nullptr},     {"08:30:00", "2030-01-02 08:30:00"},
        {"8:30", "2030-01-02 08:30:00"},               {"0830", "2030-01-02 08:30:00"},
        {"235959", "2030-01-02 23:59:59"},             {"０８：３０：１５", "2030-01-02 08:30:15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        msgs().clear();
        TFrmNtDate d(window);
        // show() is used instead of exec(), so the test keeps control and can look at the dialog
        // after the click. A new dialog for each case keeps Confirmed and the text from carrying
        // over.
        d.show();
        QApplication::setActiveWindow(&d);
        // With a date already past, a whole time would bring up the question about it, and the
        // accepted cases expect no box at all.
        d.DtpDate->setDate(QDate(2030, 1, 2));
        d.DtpTime->setFocus();
        d.DtpTime->selectAll();
        // The field is emptied first so that it holds just the committed text. For the empty case
        // the commit adds nothing and the field stays blank.
        QTest::keyClick(d.DtpTime, Qt::Key_Delete);
        commitText(d.DtpTime, QString::fromUtf8(c.typed));
        QTest::mouseClick(d.BtOK, Qt::LeftButton);
        if (c.sendTime) {
            EXPECT_TRUE(msgs().shown().isEmpty()) << msgs().lastText().toStdString();
            EXPECT_TRUE(d.Confirmed);
            EXPECT_EQ(d.SendTime, QString::fromLatin1(c.sendTime));
            EXPECT_FALSE(d.isVisible());
        } else {
            EXPECT_EQ(msgs().texts(),
                      QStringList{QStringLiteral("定时发送时间'%1'不是有效的时间!").arg(QString::fromUtf8(c.typed))});
            EXPECT_FALSE(d.Confirmed);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.DtpTime->hasFocus());
            // The refused text stays in the field as typed, full-width or not, so the user can
            // correct it and need not start again.
            EXPECT_EQ(d.DtpTime->text(), QString::fromUtf8(c.typed));
        }
    }
}

// A time already past is sent as a timed send only when the user says so;
// otherwise nothing is sent and the dialog stays to correct it.
TEST_F(SmsSendWindowTest, ATimedSendAtATimePastIsSentOnlyAfterTheQuestion) {
    addRecipient("13800000001");
    const QDate yesterday = QDate::currentDate().addDays(-1);
    bool stayed = false;
    window->askSendTime = [&] {
        TFrmNtDate d(window);
        // The click returns only after the question has been answered, so isVisible() tells at
        // once whether the dialog stayed. If it did, it has to be cancelled here, or exec() would
        // not return.
        QTimer::singleShot(0, &d, [&] {
            d.DtpDate->setDate(yesterday);
            d.DtpTime->setText("04:03:06");
            QTest::mouseClick(d.BtOK, Qt::LeftButton);
            stayed = d.isVisible();
            if (stayed) d.BtCancelClick();
        });
        d.exec();
        return d.Confirmed ? std::optional<QString>(d.SendTime) : std::nullopt;
    };
    window->Memo1->setPlainText("hi");
    const QString past = yesterday.toString("yyyy-MM-dd") + " 04:03:06";
    const QString question = QStringLiteral("定时发送时间%1已经过去,是否仍按这个时间发送?").arg(past);

    // The answer is prepared before the click because the question is asked and answered inside
    // it.
    msgs().answerNo();
    QTest::mouseClick(window->BtEdit, Qt::LeftButton);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(msgs().texts(), QStringList{question});
    // No is the default button, so pressing Enter without reading does not send the message.
    EXPECT_EQ(msgs().shown().first().defaultButton, Messages::Button::No);
    EXPECT_TRUE(gateway->requestsTo(kSendPath).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM NtSend"), 0);

    msgs().clear();
    msgs().answerYes();
    QTest::mouseClick(window->BtEdit, Qt::LeftButton);
    EXPECT_FALSE(stayed);
    EXPECT_EQ(msgs().texts(), (QStringList{question, "第一条短信发送成功"}));
    ASSERT_EQ(gateway->requestsTo(kSendPath).size(), 1);
    // The past time reaches the gateway unchanged; it is not replaced by the current time.
    EXPECT_EQ(gateway->requestsTo(kSendPath).first().query.value("SENDTIME"), past);
}
