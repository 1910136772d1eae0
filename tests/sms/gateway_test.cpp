// The gateway client: encoding, request shapes, replies and failures,
// against a fake gateway on the loopback address.
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "sms_fixture.h"

using namespace qv;
using namespace qvtest;

// Text goes out as UTF-8 with upper-case hex escapes and a blank as a plus. The signs _ . - * @ $
// ! ' ( ) stay bare while the tilde is escaped, so a general URL encoder would not pass this
// table. A real plus becomes %2B, which keeps it apart from a blank.
TEST(SmsEncode, FollowsTheGatewayRule) {
    const struct {
        QString in;
        QByteArray out;
    } cases[] = {
        {QStringLiteral("测试"), "%E6%B5%8B%E8%AF%95"},
        {QStringLiteral("abc 1"), "abc+1"},
        {QStringLiteral("a&b=c"), "a%26b%3Dc"},
        {QStringLiteral("\r\n"), "%0D%0A"},
        {QStringLiteral("Ab_1.-*@$!'()"), "Ab_1.-*@$!'()"},
        {QStringLiteral("~"), "%7E"},
        {QStringLiteral("2024-05-01 08:30:00"), "2024-05-01+08%3A30%3A00"},
        {QStringLiteral("50%+"), "50%25%2B"},
        {QString(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(smsEncode(c.in), c.out) << c.in.toStdString();
}

// The comma separates the numbers and stays bare. "&" and "=" are escaped, so a typed
// "138&ECODE=x" remains one value of MOBILE.
TEST(SmsEncode, MobileEntriesKeepTheirCommasButCannotAddKeys) {
    EXPECT_EQ(smsEncodeMobiles("13800000001,13900000002"), "13800000001,13900000002");
    EXPECT_EQ(smsEncodeMobiles("138&ECODE=x"), "138%26ECODE%3Dx");
}

TEST(SmsUrls, KeysStandInTheGatewaysOrder) {
    EXPECT_EQ(smsBalanceUrl("https://gw.test/", "E 1", "u", "p&w"),
              "https://gw.test/ACCOUNT.ewing?ECODE=E+1&USERNAME=u&PASSWORD=p%26w");
    EXPECT_EQ(smsSendUrl("https://gw.test", "E", "u", "p", "1,2", "你好"),
              "https://gw.test/MSMSEND.ewing?ECODE=E&USERNAME=u&PASSWORD=p&MOBILE=1,2&CONTENT=%E4%BD%A0%E5%A5%BD");
    EXPECT_EQ(smsSendTimedUrl("http://h:81", "E", "u", "p", "1", "x", "2024-05-01 08:30:00"),
              "http://h:81/MSMSEND.ewing?ECODE=E&USERNAME=u&PASSWORD=p&MOBILE=1&CONTENT=x"
              "&SENDTIME=2024-05-01+08%3A30%3A00");
    EXPECT_EQ(smsChangePasswordUrl("http://pw", "E", "u", "old", "new 1"),
              "http://pw/UPDATEPASSWORD.ewing?ECODE=E&USERNAME=u&PASSWORD=old&NEWPASSWORD=new+1");
}

// A code without a text of its own, such as 0, 2 or -15, yields an empty string and not a general
// message.
TEST(SmsReplies, ResultTextsAndTrimming) {
    const struct {
        int code;
        const char* text;
    } cases[] = {{1, "发送成功"}, {-1, "不能初始化SO"}, {-13, "余额不足"}, {-17, "发送内容为空"},
                 {-19, "没有找到该动作（不存在的url地址）"}, {-50, "配置参数错误"}, {-53, "参数大小写错误"},
                 {0, ""}, {-15, ""}, {-16, ""}, {-18, ""}, {-30, ""}, {-51, ""}, {-54, ""}, {2, ""}};
    for (const auto& c : cases) EXPECT_EQ(SmsResultText(c.code), QString::fromUtf8(c.text)) << c.code;

    EXPECT_EQ(smsTrimReply(" 1\r\n"), "1");
    // Control characters go along with blanks. The hex escape ends at the minus sign, so the input
    // is a tab, the byte 1, "-13", a blank and the byte 0x1f.
    EXPECT_EQ(smsTrimReply("\t\x01-13 \x1f"), "-13");
    EXPECT_EQ(smsTrimReply("  "), "");
}

TEST(SmsReplies, SecretsLeaveShownTextsInEveryForm) {
    const struct {
        const char* what;
        QString text;
        QStringList secrets;
        QString want;
    } cases[] = {
        {"plain", "bad PASSWORD=s3cret!", {"s3cret"}, "bad PASSWORD=!"},
        {"encoded", "GET /x?PASSWORD=a+b%26c%C3%A9&NEWPASSWORD=n%2B1", {QStringLiteral("a b&cé"), "n+1"},
         "GET /x?PASSWORD=&NEWPASSWORD="},
        {"lower-case escapes and %20", "a%20b%26c%c3%a9|a+b%26c%c3%a9", {QStringLiteral("a b&cé")}, "|"},
        {"pieces joined by a removal", "xppwwy", {"pw"}, "xy"},
        {"a secret inside another", "long-pw pw", {"pw", "long-pw"}, " "},
        {"empty secret removes nothing", "reply 12", {"", "zz"}, "reply 12"},
    };
    // Removal has to go on until no secret is left: taking "pw" out of "xppwwy" gives "xpwy",
    // which holds "pw" again, and then "xy". With "pw" and "long-pw" the order in the list must
    // not matter, or "long-" would stay behind.
    for (const auto& c : cases) EXPECT_EQ(smsWithoutSecrets(c.text, c.secrets), c.want) << c.what;

    EXPECT_EQ(smsShownReply(QString(300, 'x') + "pw", {"pw"}), QString(kSmsShownReplyChars, 'x'));
    // Secrets go first, then the text is cut to 200 characters. The 205 characters here shrink to
    // 201 and lose the "c"; cutting first would end the result after the 198 x.
    EXPECT_EQ(smsShownReply(QString(198, 'x') + "pwpw" + "abc", {"pw"}), QString(198, 'x') + "ab");
}

// A reply that is no whole number, or one too large for an int such as 99999999999, gives no
// balance. A negative number is not a refusal by itself: -5, -50 and -12 are, but -13 is passed on
// as a balance, although SmsResultText has a text for it.
TEST(SmsReplies, BalanceRule) {
    using K = SmsBalance::Kind;
    const struct {
        QString reply;
        K kind;
        int balance;
        const char* text;
    } cases[] = {
        {"abc", K::NoBalance, 0, ""},
        {"", K::NoBalance, 0, ""},
        {"1.5", K::NoBalance, 0, ""},
        {"99999999999", K::NoBalance, 0, ""},
        {"-5", K::Refused, 0, "用户名密码认证失败"},
        {"-50", K::Refused, 0, "用户名密码认证失败"},
        {"-12", K::Refused, 0, "系统出现异常，导致的通信数据传送错误"},
        {"-13", K::Balance, -13, ""},
        {"7", K::Balance, 7, ""},
        {"0", K::Balance, 0, ""},
    };
    for (const auto& c : cases) {
        const SmsBalance b = readSmsBalance(c.reply);
        EXPECT_EQ(b.kind, c.kind) << c.reply.toStdString();
        EXPECT_EQ(b.balance, c.balance) << c.reply.toStdString();
        EXPECT_EQ(b.text, QString::fromUtf8(c.text)) << c.reply.toStdString();
    }
}

using SmsGatewayTest = SmsFixture;

TEST_F(SmsGatewayTest, RequestsArePostsWithoutBodyCarryingTheHeaderAndTheQuery) {
    gateway->script(kSendPath, " 1\r\n");
    EXPECT_EQ(SmsSend("E01", "u1", "p w", "13800000001,13900000002", QStringLiteral("测试 a&b")), "1");
    ASSERT_EQ(gateway->requests().size(), 1);
    // Refers into the gateway's own list, which the next request may move in memory; r is
    // therefore not used after SmsSendTimed below.
    const FakeGateway::Request& r = gateway->requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, kSendPath);
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.headers.value("content-type"), "text/xml;charset=UTF-8");
    EXPECT_EQ(r.queryKeys, (QList<QByteArray>{"ECODE", "USERNAME", "PASSWORD", "MOBILE", "CONTENT"}));
    EXPECT_EQ(r.query.value("PASSWORD"), "p w");
    EXPECT_EQ(r.query.value("MOBILE"), "13800000001,13900000002");
    EXPECT_EQ(r.query.value("CONTENT"), QStringLiteral("测试 a&b"));
    EXPECT_TRUE(r.target.contains("CONTENT=%E6%B5%8B%E8%AF%95+a%26b")) << r.target.toStdString();

    // Nothing is scripted from here on, so the gateway answers with the default "1" of each path.
    SmsSendTimed("E01", "u1", "pw", "1", "x", "2024-05-01 08:30:00");
    EXPECT_EQ(gateway->requests().last().query.value("SENDTIME"), "2024-05-01 08:30:00");
    EXPECT_EQ(gateway->requests().last().queryKeys.last(), "SENDTIME");
    SmsChangePassword("E01", "u1", "old", "new");
    EXPECT_EQ(gateway->requests().last().path, kPasswordPath);
    EXPECT_EQ(gateway->requests().last().query.value("NEWPASSWORD"), "new");
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(SmsGatewayTest, TheBodyIsTheReplyWhateverTheStatus) {
    // The second field is the HTTP status. The client must hand back "1" and show no box, even for
    // a 500.
    gateway->script(kBalancePath, FakeGateway::Answer{"1", 500});
    EXPECT_EQ(SmsQueryBalance("E01", "u1", "pw"), "1");
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(SmsGatewayTest, AnUnreachableGatewayShowsOneBoxForTheBalanceAndNoneForTheOthers) {
    // The port stays the same but nobody listens on it, so each call below fails while connecting.
    gateway->refuse();
    EXPECT_EQ(SmsQueryBalance("E01", "u1", "secret-pw"), "");
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_EQ(msgs().shown().first().caption, "提示:");
    EXPECT_FALSE(msgs().shown().first().text.isEmpty());
    EXPECT_FALSE(msgs().lastText().contains("secret-pw"));
    // Without this the box of the balance query would still be counted in the last check.
    msgs().clear();
    EXPECT_EQ(SmsSend("E01", "u1", "pw", "1", "x"), "");
    EXPECT_EQ(SmsSendTimed("E01", "u1", "pw", "1", "x", "2024-05-01 08:30:00"), "");
    EXPECT_EQ(SmsChangePassword("E01", "u1", "a", "b"), "");
    EXPECT_TRUE(msgs().shown().isEmpty());
}

TEST_F(SmsGatewayTest, AStalledGatewayTimesOut) {
    SmsGatewaySettings s = smsGatewaySettings();
    s.timeoutMs = 300;
    setSmsGatewaySettings(s);
    // The third field is the stall: the request is read and recorded but gets no answer, so the
    // client's own limit of 300 ms has to end the call. The 4000 ms checked below leave room for a
    // slow machine.
    gateway->script(kBalancePath, FakeGateway::Answer{{}, 200, true});
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(SmsQueryBalance("E01", "u1", "secret-pw"), "");
    EXPECT_LT(t.elapsed(), 4000);
    ASSERT_EQ(msgs().shown().size(), 1);
    EXPECT_FALSE(msgs().lastText().contains("secret-pw"));
    // PASSWORD is a key of the query string, so its absence shows that the box does not quote the
    // request address.
    EXPECT_FALSE(msgs().lastText().contains("PASSWORD"));
}

TEST_F(SmsGatewayTest, WithoutAnAddressNothingIsSentAndTheBalanceSaysWhy) {
    // The fake gateway still listens, so its empty request list at the end proves that the client
    // did not send, not that sending failed.
    setSmsGatewaySettings(SmsGatewaySettings{});
    EXPECT_EQ(SmsQueryBalance("E01", "u1", "pw"), "");
    EXPECT_TRUE(msgs().lastText().contains("ConSQL.ini"));
    EXPECT_EQ(SmsSend("E01", "u1", "pw", "1", "x"), "");
    EXPECT_TRUE(gateway->requests().isEmpty());
}

TEST_F(SmsGatewayTest, AddressesAreReadFromTheConfigurationFile) {
    const QString ini = folder() + "/ConSQL.ini";
    {
        // The inner block closes the file, which writes out its buffer, before the settings are
        // read from it.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[SMS]\nMainGateway=https://main.test\nPasswordGateway=https://pw.test/\nTimeoutSeconds=7\n");
    }
    const SmsGatewaySettings s = readSmsGatewaySettings(ini);
    EXPECT_EQ(s.mainGateway, "https://main.test");
    EXPECT_EQ(s.passwordGateway, "https://pw.test/");
    // The file gives seconds and the settings hold milliseconds: 7 becomes 7000. Addresses are
    // kept as written, with their closing slash.
    EXPECT_EQ(s.timeoutMs, 7000);
    EXPECT_TRUE(readSmsGatewaySettings(folder() + "/none.ini").mainGateway.isEmpty());
}
