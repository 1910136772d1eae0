#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// Where the SMS gateway lives. Both addresses are settings of the program
// folder's "ConSQL.ini" (section "SMS"), scheme and host with an optional
// port and path prefix, e.g. "https://sms.example.net"; none is built in.
//
//   [SMS]
//   MainGateway=https://...        balance and send requests
//   PasswordGateway=https://...    password change
//   TimeoutSeconds=30
struct SmsGatewaySettings {
    QString mainGateway;
    QString passwordGateway;
    int timeoutMs = 30000;
};

// Reads the section "SMS" of an ini file; missing keys stay empty (the
// time-out keeps its default, and a value below one second counts as one).
SmsGatewaySettings readSmsGatewaySettings(const QString& iniFile);
// The settings every request uses: those set by setSmsGatewaySettings, else
// the program folder's "ConSQL.ini" read afresh.
SmsGatewaySettings smsGatewaySettings();
// Fixes the settings for the rest of the run (tests); nullopt goes back to
// the configuration file.
void setSmsGatewaySettings(const std::optional<SmsGatewaySettings>& settings);

// One value of a request: UTF-8, then letters, digits and *@._-$!'() as
// they are, a blank as "+", every other byte as "%" and two upper-case
// hexadecimal digits.
QByteArray smsEncode(const QString& value);
// The mobile list: every entry between the commas encoded as above, the
// commas kept, so a typed "138&ECODE=x" stays one value of MOBILE.
QByteArray smsEncodeMobiles(const QString& mobiles);

// The request paths and queries, in the gateway's key order, after `base`
// (its trailing "/" dropped).
QByteArray smsBalanceUrl(const QString& base, const QString& corpCode, const QString& userName,
                         const QString& password);
QByteArray smsSendUrl(const QString& base, const QString& corpCode, const QString& userName, const QString& password,
                      const QString& mobiles, const QString& content);
QByteArray smsSendTimedUrl(const QString& base, const QString& corpCode, const QString& userName,
                           const QString& password, const QString& mobiles, const QString& content,
                           const QString& sendTime);
QByteArray smsChangePasswordUrl(const QString& base, const QString& corpCode, const QString& userName,
                                const QString& oldPassword, const QString& newPassword);

// The reply text with blanks and control characters (codes up to 32)
// removed at both ends.
QString smsTrimReply(const QByteArray& body);

// What one exchange with the gateway gave: the trimmed reply, or the
// transport's failure text (never holding the request's query, which
// carries the password).
struct SmsExchange {
    bool ok = false;
    QString reply;
    QString error;
};
// One POST without a body on the encoded URL, header "Content-type" =
// "text/xml;charset=UTF-8", waiting in a local event loop for the reply or
// the time-out. Whatever body comes back whole is the reply, whatever the
// HTTP status. A failure to reach the server, and an answer that did not
// arrive whole (the connection broke or timed out mid-body, or fewer bytes
// came than the announced Content-Length), fail the request.
SmsExchange smsPost(const QByteArray& url, int timeoutMs);

// The most characters of a gateway's reply a box shows: enough for any
// result code and a line of an error page, little enough that a page the
// gateway sends instead of a code cannot fill the screen.
inline constexpr int kSmsShownReplyChars = 200;

// `text` without any of the `secrets` (passwords), neither as typed nor in
// the gateway's URL encoding (either case of hexadecimal digit, a blank as
// "+" or "%20"): an error page may echo the request's query.
QString smsWithoutSecrets(QString text, const QStringList& secrets);
// A reply as a box shows it: without the secrets, then cut to
// kSmsShownReplyChars characters.
QString smsShownReply(const QString& reply, const QStringList& secrets);

// The four requests. Each returns the trimmed reply, or "" when the request
// failed. A failed balance request shows the failure's text in a box
// captioned "提示:"; the others fail silently.
QString SmsQueryBalance(const QString& corpCode, const QString& userName, const QString& password);
QString SmsSend(const QString& corpCode, const QString& userName, const QString& password, const QString& mobiles,
                const QString& content);
// `sendTime` as "yyyy-MM-dd HH:mm:ss".
QString SmsSendTimed(const QString& corpCode, const QString& userName, const QString& password,
                     const QString& mobiles, const QString& content, const QString& sendTime);
QString SmsChangePassword(const QString& corpCode, const QString& userName, const QString& oldPassword,
                          const QString& newPassword);

// The gateway's result codes as text; "" for a code without one.
QString SmsResultText(int code);

// A reply read as a whole 32-bit integer (a sign allowed); nullopt for
// anything else, the empty reply included.
std::optional<int> smsReplyCode(const QString& reply);

// How a balance reply is read by its callers.
struct SmsBalance {
    enum class Kind {
        NoBalance,  // not an integer: the caller stops
        Refused,    // -50, -5 or -12: `text` is shown and the caller stops
        Balance,    // any other integer, negative codes included
    };
    Kind kind = Kind::NoBalance;
    int balance = 0;
    QString text;
};
SmsBalance readSmsBalance(const QString& reply);

// The caption of every box the SMS windows show.
inline const char* const kSmsCaption = "提示:";
void showSmsBox(const QString& text);

}  // namespace qv
