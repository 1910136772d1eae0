// Sending the three messages now or at a set time, and the send log.
#include <gtest/gtest.h>

#include "sms/sms_sender.h"
#include "sms/sms_text.h"
#include "sms_fixture.h"

using namespace qv;
using namespace qvtest;

namespace {

// Runs SmsSender against a scripted gateway and the fixture's database, and checks the outcome,
// the requests, the boxes and the log. Recipients are rows of NtClientTel. Over-long texts and bad
// numbers are refused before the balance is asked for, and too little credit after it; then each
// message goes out as one request for all numbers. A readable result is logged as one NtSend row
// for each recipient row. Gateway answers have to be scripted before the send that uses them.
const QString kHan = QStringLiteral("汉");

// Each helper call makes a new SmsSender, so what carries over between two sends in a test is the
// tables, the gateway's scripts and requests, and the boxes.
class SmsSenderTest : public SmsFixture {
protected:
    SmsSender::Outcome sendNow(const SmsSender::Memos& memos) { return SmsSender(db()).sendNow(memos); }
    // A fixed time takes the place of the dialog that would ask for it; std::nullopt plays the
    // user who cancels.
    SmsSender::Outcome sendTimed(const SmsSender::Memos& memos, std::optional<QString> time) {
        ++askedCount_;
        return SmsSender(db()).sendTimed(memos, [time] { return time; });
    }
    int logRows() { return count("SELECT COUNT(*) FROM NtSend"); }
    int askedCount_ = 0;
};

}  // namespace

TEST_F(SmsSenderTest, RefusalsComeInOrderAndSendNothing) {
    addRecipient("13800000001");
    addRecipient("13800000002");
    // There are two recipients, so a balance of "1" is one short. -5 and -12 are refused with a
    // text of their own, while -13 is taken as an amount and falls below two. The over-long texts
    // have 71 characters, one above the limit, and make no balance request.
    const struct {
        const char* what;
        SmsSender::Memos memos;
        QByteArray balance;
        SmsSender::Outcome outcome;
        // A null text means that only the number of boxes and the caption are checked, not the
        // wording.
        const char* text;
        int balanceRequests;
    } cases[] = {
        {"second memo too long", {"ok", kHan.repeated(71), ""}, "100", SmsSender::Outcome::TooLong,
         "第二条短信超过70字，请修改!", 0},
        {"third memo too long", {"", "", kHan.repeated(71)}, "100", SmsSender::Outcome::TooLong,
         "第三条短信超过70字，请修改!", 0},
        {"balance not a number", {"hi", "", ""}, "oops", SmsSender::Outcome::NoBalance, nullptr, 1},
        {"authentication", {"hi", "", ""}, "-5", SmsSender::Outcome::Refused, "用户名密码认证失败", 1},
        {"gateway error", {"hi", "", ""}, "-12", SmsSender::Outcome::Refused,
         "系统出现异常，导致的通信数据传送错误", 1},
        {"too little credit", {"hi", "", ""}, "1", SmsSender::Outcome::TooLittleCredit, "余额不足,请先充值!", 1},
        {"negative code as credit", {"hi", "", ""}, "-13", SmsSender::Outcome::TooLittleCredit,
         "余额不足,请先充值!", 1},
    };
    for (const auto& c : cases) {
        msgs().clear();
        gateway->clearRequests();
        // The over-long cases never ask for the balance, so their scripted answer is left over and
        // would be served to the next case if it were not cleared.
        gateway->clearScripts();
        gateway->script(kBalancePath, c.balance);
        EXPECT_EQ(sendNow(c.memos), c.outcome) << c.what;
        EXPECT_EQ(gateway->requestsTo(kBalancePath).size(), c.balanceRequests) << c.what;
        EXPECT_TRUE(gateway->requestsTo(kSendPath).isEmpty()) << c.what;
        ASSERT_EQ(msgs().shown().size(), 1) << c.what;
        EXPECT_EQ(msgs().shown().first().caption, "提示:") << c.what;
        if (c.text) EXPECT_EQ(msgs().lastText(), QString::fromUtf8(c.text)) << c.what;
    }
    // Checked once after the loop: no case may have left a row.
    EXPECT_EQ(logRows(), 0);
}

TEST_F(SmsSenderTest, SeventyCharactersAndACreditEqualToTheRecipientsPass) {
    addRecipient("13800000001");
    addRecipient("");
    addRecipient("13800000003");
    // Three rows hold two numbers, and a credit of 2 is enough. The row without a number costs
    // nothing, and credit equal to the need passes.
    gateway->script(kBalancePath, "2");
    EXPECT_EQ(sendNow({kHan.repeated(70), "", ""}), SmsSender::Outcome::Sent);
    const auto sends = gateway->requestsTo(kSendPath);
    ASSERT_EQ(sends.size(), 1);
    EXPECT_EQ(sends.first().query.value("MOBILE"), "13800000001,13800000003");
    EXPECT_EQ(msgs().texts(), QStringList{"第一条短信发送成功"});
    // One log row per recipient row, the one without a number included.
    EXPECT_EQ(logRows(), 3);
    // IFNULL lets the check hold whether the missing number is stored as NULL or as an empty text.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NtSend WHERE IFNULL(HandTel, '') = ''"), 1);
}

TEST_F(SmsSenderTest, MoreThanAHundredRowsAreRefusedEvenWithFewNumbers) {
    // Only the first three of the 101 rows get a number, so the refusal shows that the limit
    // counts rows, not numbers. The balance of 1000 keeps the credit check out of the way.
    for (int i = 0; i < 101; ++i) addRecipient(i < 3 ? QStringLiteral("1380000000%1").arg(i) : QString());
    gateway->script(kBalancePath, "1000");
    EXPECT_EQ(sendNow({"hi", "", ""}), SmsSender::Outcome::TooManyRows);
    EXPECT_EQ(msgs().lastText(), "发送手机数每次不能超过100个!");
    // Removing one row leaves exactly 100, which is still allowed.
    db().execute("DELETE FROM NtClientTel WHERE id = (SELECT MAX(id) FROM NtClientTel)");
    msgs().clear();
    gateway->script(kBalancePath, "1000");
    EXPECT_EQ(sendNow({"hi", "", ""}), SmsSender::Outcome::Sent);
}

TEST_F(SmsSenderTest, EachMessageIsSentAndLoggedWithItsResult) {
    session().CurrentUserName = QStringLiteral("管理员");
    addRecipient("13800000001", QStringLiteral("李四"));
    // Two numbers in one row, parted by a blank, are two recipients.
    addRecipient("13900000002 13900000003", QStringLiteral("王五"));
    // The two rows hold three numbers, so 3 is the smallest credit that passes.
    gateway->script(kBalancePath, "3");
    gateway->script(kSendPath, "oops");   // first: not a number
    gateway->script(kSendPath, "0");      // second: a code without text
    gateway->script(kSendPath, "-13");    // third: a refusal, logged like a success
    EXPECT_EQ(sendNow({"一", " 二 ", "三"}), SmsSender::Outcome::Sent);
    // Each result has its own wording: an unreadable reply is quoted, a code without a text leaves
    // only the message's name, and -13 is a refusal here although the same value as a balance
    // counts as an amount.
    EXPECT_EQ(msgs().texts(), (QStringList{"第一条短信发送失败:错误码为oops", "第二条短信", "第三条短信余额不足"}));
    const auto sends = gateway->requestsTo(kSendPath);
    ASSERT_EQ(sends.size(), 3);
    EXPECT_EQ(sends.at(0).query.value("MOBILE"), "13800000001,13900000002,13900000003");
    // The text goes as typed, blanks included.
    EXPECT_EQ(sends.at(1).query.value("CONTENT"), " 二 ");
    const QList<Row> rows = db().rows("SELECT * FROM NtSend ORDER BY rowid");
    // Two messages times two recipient rows make four. The first message got no readable result
    // and is not logged, so rows 0 and 1 belong to the second message and rows 2 and 3 to the
    // third.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).value("SendMome").toString(), " 二 ");
    EXPECT_EQ(rows.at(0).value("Remark").toString(), "");
    EXPECT_EQ(rows.at(0).value("Sender").toString(), QStringLiteral("管理员"));
    EXPECT_EQ(rows.at(0).value("UserName").toString(), QStringLiteral("李四"));
    // The log keeps the row's text with both numbers together, while the request lists them apart.
    EXPECT_EQ(rows.at(1).value("HandTel").toString(), "13900000002 13900000003");
    EXPECT_EQ(rows.at(2).value("Remark").toString(), QStringLiteral("余额不足"));
    const QDateTime sent = QDateTime::fromString(rows.at(0).value("SendDate").toString(), "yyyy-MM-dd HH:mm:ss");
    // A send without a set time is logged with the current time. The minute of slack allows for a
    // slow run, and abs() accepts a difference either way.
    EXPECT_LT(std::abs(sent.secsTo(QDateTime::currentDateTime())), 60);
}

TEST_F(SmsSenderTest, BlankMessagesAreNotSentNow) {
    addRecipient("13800000001");
    // Blanks and line breaks alone count as no message. The outcome is still Sent, so Sent does
    // not prove that a request was made.
    EXPECT_EQ(sendNow({"  \r\n", "", ""}), SmsSender::Outcome::Sent);
    EXPECT_TRUE(gateway->requestsTo(kSendPath).isEmpty());
    EXPECT_EQ(logRows(), 0);
}

TEST_F(SmsSenderTest, AnEmptyListStillAsksTheGatewayAndLogsNothing) {
    // No recipients need no credit, so a balance of 0 is not too little. The request goes out with
    // an empty MOBILE, and with no recipient rows there is nothing to log.
    gateway->script(kBalancePath, "0");
    EXPECT_EQ(sendNow({"hi", "", ""}), SmsSender::Outcome::Sent);
    ASSERT_EQ(gateway->requestsTo(kSendPath).size(), 1);
    EXPECT_EQ(gateway->requestsTo(kSendPath).first().query.value("MOBILE"), "");
    EXPECT_EQ(logRows(), 0);
}

TEST_F(SmsSenderTest, TimedSendSkipsTheLengthCheckSendsBlanksAndLogsTheScheduledTime) {
    addRecipient("13800000001");
    // sendNow refuses 71 characters and skips a message of blanks; sendTimed sends both. The empty
    // third message is still left out, hence two requests. The time given is long past and goes
    // out as it is.
    EXPECT_EQ(sendTimed({kHan.repeated(71), "   ", ""}, QStringLiteral("2020-01-02 03:04:05")),
              SmsSender::Outcome::Sent);
    const auto sends = gateway->requestsTo(kSendPath);
    ASSERT_EQ(sends.size(), 2);
    EXPECT_EQ(sends.at(0).query.value("SENDTIME"), "2020-01-02 03:04:05");
    EXPECT_EQ(sends.at(1).query.value("CONTENT"), "   ");
    EXPECT_EQ(db().scalar("SELECT MIN(SendDate) FROM NtSend").toString(), "2020-01-02 03:04:05");
    // The smallest and the largest SendDate are the same, so both logged rows carry the scheduled
    // time and not the current one.
    EXPECT_EQ(db().scalar("SELECT MAX(SendDate) FROM NtSend").toString(), "2020-01-02 03:04:05");
}

TEST_F(SmsSenderTest, ACancelledTimedSendSendsAndLogsNothing) {
    addRecipient("13800000001");
    EXPECT_EQ(sendTimed({"hi", "", ""}, std::nullopt), SmsSender::Outcome::Cancelled);
    EXPECT_TRUE(gateway->requestsTo(kSendPath).isEmpty());
    EXPECT_EQ(logRows(), 0);
    // The user cancelled on purpose, so no box appears.
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(SmsSenderTest, AFailedLogIsReportedAsSuchAndLeavesNoPartialRows) {
    addRecipient("13800000001");
    addRecipient("13800000002");
    // The second row of the message cannot be written.
    db().execute("CREATE TRIGGER no_second BEFORE INSERT ON NtSend WHEN NEW.HandTel = '13800000002' "
                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The message has already gone to the gateway when logging fails, so the outcome stays Sent.
    // The second box says that the message was sent, which keeps the user from sending it again.
    EXPECT_EQ(sendNow({"hi", "", ""}), SmsSender::Outcome::Sent);
    ASSERT_EQ(msgs().texts().size(), 2);
    EXPECT_EQ(msgs().texts().at(0), "第一条短信发送成功");
    EXPECT_TRUE(msgs().texts().at(1).startsWith("第一条短信已发送")) << msgs().texts().at(1).toStdString();
    // The trigger stops only the second row. Finding none shows that the first row was taken back
    // with it.
    EXPECT_EQ(logRows(), 0);
}

TEST_F(SmsSenderTest, AnUnreachableGatewayEndsTheSendAfterTheClientsBox) {
    addRecipient("13800000001");
    gateway->refuse();
    EXPECT_EQ(sendNow({"hi", "", ""}), SmsSender::Outcome::NoBalance);
    // A balance that cannot be read gives one box in the refusal cases above; a refused connection
    // gives one more.
    ASSERT_EQ(msgs().shown().size(), 2);
    EXPECT_EQ(logRows(), 0);
}

// Numbers typed or stored through a Chinese input method are the digits
// they stand for: the gateway and the log get them in ASCII, and what else
// the user wrote stays as written.
TEST_F(SmsSenderTest, FullWidthNumbersAreSentAndLoggedAsTheirDigits) {
    addRecipient(QStringLiteral("１３９１２３４５６７８"), QStringLiteral("甲"));
    addRecipient(QStringLiteral("＋８６１３８０００００００１"), QStringLiteral("乙"));
    // An ideographic space parts two numbers as a blank does.
    addRecipient(QStringLiteral("１３７００００００００") + QChar(0x3000) + QStringLiteral("１３６００００００００"),
                 QStringLiteral("丙"));
    // The full-width hyphen becomes an ASCII one and is kept, not removed.
    addRecipient(QStringLiteral("139－1234－5678"), QStringLiteral("丁"));
    gateway->script(kBalancePath, "10");
    gateway->script(kSendPath, "1");
    EXPECT_EQ(sendNow({"hi", "", ""}), SmsSender::Outcome::Sent);
    const auto sends = gateway->requestsTo(kSendPath);
    ASSERT_EQ(sends.size(), 1);
    // Four rows give five numbers, because the third row holds two. In the log that row stays one
    // entry, with an ASCII blank in place of the ideographic space.
    EXPECT_EQ(sends.at(0).query.value("MOBILE"),
              "13912345678,+8613800000001,13700000000,13600000000,139-1234-5678");
    QStringList logged;
    for (const Row& r : db().rows("SELECT HandTel FROM NtSend ORDER BY rowid")) logged << r.value("HandTel").toString();
    EXPECT_EQ(logged, (QStringList{"13912345678", "+8613800000001", "13700000000 13600000000", "139-1234-5678"}));
}

// A number typed in groups is split at its blanks as ever, and a group that
// is no phone number is named, with its row and name, before the gateway is
// asked anything; numbers that can be sent to pass, empty rows included.
TEST_F(SmsSenderTest, ARecipientThatIsNoPhoneNumberIsNamedAndNothingIsSent) {
    // Seven digits pass and six do not; sixteen are too many. A plus may stand only in front, and
    // a hyphen only singly between digits. Brackets and letters are refused.
    const struct {
        const char* number;
        bool plausible;
    } entries[] = {
        {"13800000001", true},   {"+8613800000001", true}, {"139-1234-5678", true}, {"0571-88881234", true},
        {"1234567", true},       {"138", false},           {"0001", false},         {"123456", false},
        {"1234567890123456", false}, {"139--1234", false}, {"-13800000001", false}, {"13800000001-", false},
        {"1380000000a", false},  {"(0571)88881234", false}, {"138+00000001", false},
    };
    for (const auto& e : entries) EXPECT_EQ(plausiblePhoneNumber(QString::fromUtf8(e.number)), e.plausible) << e.number;

    addRecipient("13800000001", QStringLiteral("甲"));
    // The empty row is no error, but it counts in the numbering, so the next one is reported as
    // row 3.
    addRecipient("", QStringLiteral("无号"));
    addRecipient(QStringLiteral("138 0001 2345"), QStringLiteral("乙"));
    addRecipient(QStringLiteral("１３９") + QChar(0x3000) + QStringLiteral("１２３４５６７８"), QStringLiteral("丙"));
    addRecipient("13900000002 13900000003", QStringLiteral("丁"));
    addRecipient("1380000000x", QStringLiteral("戊"));
    // This one answer serves the last send of the test: the refused sends never ask for the
    // balance and leave it unused.
    gateway->script(kBalancePath, "100");
    for (const bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "timed" : "now");
        msgs().clear();
        const SmsSender::Outcome outcome =
            timed ? sendTimed({"hi", "", ""}, QStringLiteral("2030-01-02 08:30:00")) : sendNow({"hi", "", ""});
        EXPECT_EQ(outcome, SmsSender::Outcome::BadNumbers);
        ASSERT_EQ(msgs().shown().size(), 1);
        EXPECT_EQ(msgs().shown().first().caption, "提示:");
        // The row is quoted as stored, and the bad groups follow in ASCII digits. In row 4 only
        // '139' is named, because the eight digits after it would pass alone. Row 6 is a single
        // group, so it is not repeated.
        EXPECT_EQ(msgs().lastText(), QStringLiteral("以下手机号码无效,短信没有发送:\n"
                                                    "第3行 乙 \"138 0001 2345\": '138'、'0001'、'2345'\n"
                                                    "第4行 丙 \"１３９\u3000１２３４５６７８\": '139'\n"
                                                    "第6行 戊 \"1380000000x\"\n"
                                                    "空格和逗号分开多个号码,一个号码中间请不要加空格。"));
    }
    EXPECT_TRUE(gateway->requestsTo(kBalancePath).isEmpty());
    EXPECT_TRUE(gateway->requestsTo(kSendPath).isEmpty());
    EXPECT_EQ(logRows(), 0);

    // With the three bad rows gone, the empty row and the row with two numbers remain and do not
    // stop the send.
    db().execute("DELETE FROM NtClientTel WHERE UserName IN ('乙', '丙', '戊')");
    EXPECT_EQ(sendNow({"hi", "", ""}), SmsSender::Outcome::Sent);
    ASSERT_EQ(gateway->requestsTo(kSendPath).size(), 1);
    EXPECT_EQ(gateway->requestsTo(kSendPath).first().query.value("MOBILE"), "13800000001,13900000002,13900000003");
}
