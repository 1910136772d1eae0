/*
 * Sends up to three texts to the numbers in the recipient table and logs the answered ones per
 * recipient. Both entry points run the same send; a null askSendTime means at once. The checks
 * come before the first message, and a timed send asks for its time after them. From there each
 * message stands alone: a failed one does not hold back the next. The gateway identifiers come
 * from the session, so they must be loaded before a call.
 */
#include "sms/sms_sender.h"

#include <QDateTime>

#include "foundation/common.h"
#include "foundation/session.h"
#include "sms/sms_gateway.h"
#include "sms/sms_recipients.h"
#include "sms/sms_text.h"

namespace qv {

namespace {

// Blanks and control characters at both ends do not make a message.
bool blankMessage(const QString& text) {
    // Values up to 32 are the control characters and the space. An empty text counts as blank too,
    // because the loop finds nothing in it.
    for (const QChar c : text)
        if (c.unicode() > 32) return false;
    return true;
}

}  // namespace

// index must be 0, 1 or 2, as the loops in send count it.
QString SmsSender::messageName(int index) {
    static const char* const names[] = {"第一条短信", "第二条短信", "第三条短信"};
    return QString::fromUtf8(names[index]);
}

SmsSender::Outcome SmsSender::sendNow(const Memos& memos) { return send(memos, nullptr); }

SmsSender::Outcome SmsSender::sendTimed(const Memos& memos, const AskSendTime& askSendTime) {
    return send(memos, &askSendTime);
}

SmsSender::Outcome SmsSender::send(const Memos& memos, const AskSendTime* askSendTime) {
    const bool timed = askSendTime != nullptr;
    if (!timed) {
        for (int k = 0; k < 3; ++k) {
            // A text of exactly kSmsMaxChars passes. This loop ends before anything is sent, so a
            // third text that is too long also holds back the first two.
            if (smsCharCount(memos[k]) > kSmsMaxChars) {
                showSmsBox(messageName(k) + QStringLiteral("超过70字，请修改!"));
                return Outcome::TooLong;
            }
        }
    }

    // A number the gateway cannot send to is named before anything is asked
    // of it or sent.
    const QList<SmsRecipient> rows = SmsRecipients(db_).all();
    // The two lists run in step: names[i] belongs to numbers[i]. The client name stands in where a
    // row has no user name.
    QStringList numbers, names;
    for (const SmsRecipient& r : rows) {
        numbers << r.HandTel;
        names << (r.UserName.isEmpty() ? r.ClientName : r.UserName);
    }
    if (const QString bad = implausibleRecipientsText(numbers, names); !bad.isEmpty()) {
        showSmsBox(bad);
        return Outcome::BadNumbers;
    }

    const Session& s = session();
    const SmsBalance balance = readSmsBalance(SmsQueryBalance(s.SmsCorpCode, s.SmsUserName, s.SmsPassword));
    if (balance.kind == SmsBalance::Kind::NoBalance) {
        showSmsBox(QStringLiteral("无法取得短信余额,发送已取消!"));
        return Outcome::NoBalance;
    }
    if (balance.kind == SmsBalance::Kind::Refused) {
        showSmsBox(balance.text);
        return Outcome::Refused;
    }

    const QStringList entries = mobileEntries(numbers);
    // The credit is compared with the recipients once, not per message.
    if (entries.size() > balance.balance) {
        showSmsBox(QStringLiteral("余额不足,请先充值!"));
        return Outcome::TooLittleCredit;
    }
    // This limit counts the rows of the list, while the credit test above counts the entries made
    // from their numbers. Exactly kSmsMaxRecipients rows still pass.
    if (rows.size() > kSmsMaxRecipients) {
        showSmsBox(QStringLiteral("发送手机数每次不能超过100个!"));
        return Outcome::TooManyRows;
    }

    QString sendTime;
    if (timed) {
        const std::optional<QString> chosen = (*askSendTime)();
        // Nothing has left yet, so cancelling here leaves neither a message nor a log row.
        if (!chosen) return Outcome::Cancelled;
        sendTime = *chosen;
    }

    const QString mobiles = entries.join(QLatin1Char(','));
    for (int k = 0; k < 3; ++k) {
        const QString& memo = memos[k];
        if (timed ? memo.isEmpty() : blankMessage(memo)) continue;
        const QString reply = timed ? SmsSendTimed(s.SmsCorpCode, s.SmsUserName, s.SmsPassword, mobiles, memo, sendTime)
                                    : SmsSend(s.SmsCorpCode, s.SmsUserName, s.SmsPassword, mobiles, memo);
        const std::optional<int> code = smsReplyCode(reply);
        // A reply without a code is shown but not logged, and the loop goes on with the next
        // message.
        if (!code) {
            showSmsBox(messageName(k) + QStringLiteral("发送失败:错误码为") + smsShownReply(reply, {s.SmsPassword}));
            continue;
        }
        const QString result = SmsResultText(*code);
        showSmsBox(messageName(k) + result);
        try {
            // Any code leads here, whatever it says; its text becomes the remark. SendDate is the
            // chosen delivery time for a timed send.
            log(memo, timed ? sendTime : nowText(), result);
        } catch (const DbError& e) {
            // The message has left; only its record is missing.
            showSmsBox(messageName(k) + QStringLiteral("已发送,但发送记录没有保存:") + e.message());
        }
    }
    return Outcome::Sent;
}

void SmsSender::log(const QString& memo, const QString& sendDate, const QString& remark) {
    const QList<SmsRecipient> rows = SmsRecipients(db_).all();
    if (rows.isEmpty()) return;
    // One transaction per message: with 40 recipients and two answered messages, log runs twice
    // and adds 40 rows each time, or none for a run that fails.
    Transaction t(db_);
    for (const SmsRecipient& r : rows) {
        db_.execute(QStringLiteral("INSERT INTO NtSend (HandTel, UserName, ClientName, SendDate, SendMome, Sender, Remark) "
                                   "VALUES (:t, :u, :c, :d, :m, :s, :r)"),
                    {{QStringLiteral("t"), HalfWidthCode(r.HandTel)},
                     {QStringLiteral("u"), r.UserName},
                     {QStringLiteral("c"), r.ClientName},
                     {QStringLiteral("d"), sendDate},
                     {QStringLiteral("m"), memo},
                     {QStringLiteral("s"), session().CurrentUserName},
                     {QStringLiteral("r"), remark}});
    }
    t.commit();
}

}  // namespace qv
