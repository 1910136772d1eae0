#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "foundation/database.h"

namespace qv {

// Sending the send window's three messages to every number of the
// recipient list, now or at a time the gateway delivers them, and logging
// each message per recipient row in NtSend. Every refusal and result is
// shown in a box captioned "提示:".
class SmsSender {
public:
    using Memos = std::array<QString, 3>;
    // Asks for the delivery time of a timed send ("yyyy-MM-dd HH:mm:ss");
    // nullopt when the user cancelled.
    using AskSendTime = std::function<std::optional<QString>()>;

    enum class Outcome {
        TooLong,        // a message over 70 characters (send now only)
        BadNumbers,     // a listed number is no phone number
        NoBalance,      // the balance reply was not an integer
        Refused,        // the gateway refused the account (-50, -5, -12)
        TooLittleCredit,
        TooManyRows,
        Cancelled,      // the timed send's date dialog was cancelled
        Sent,           // each message was tried (see the boxes)
    };

    explicit SmsSender(Database& db) : db_(db) {}

    // Uses the session's SmsCorpCode, SmsUserName and SmsPassword.
    Outcome sendNow(const Memos& memos);
    Outcome sendTimed(const Memos& memos, const AskSendTime& askSendTime);

    // "第一条短信", "第二条短信", "第三条短信".
    static QString messageName(int index);

private:
    Outcome send(const Memos& memos, const AskSendTime* askSendTime);
    // Logs one message for every recipient row, in one transaction, with
    // the number as it was sent (HalfWidthCode).
    void log(const QString& memo, const QString& sendDate, const QString& remark);

    Database& db_;
};

}  // namespace qv
