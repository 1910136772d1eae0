/*
 * Talks to the SMS gateway over HTTP: it builds a request URL from the configured base and encoded
 * values, posts it and waits, then hands the trimmed reply back as text. The Sms... calls all pass
 * through request(), which returns an empty string on failure; callers then turn the text into a
 * code with smsReplyCode and into words with SmsResultText. Settings come from the configuration
 * file unless a fixed set is in place. Account passwords travel in the query, so texts meant for
 * the screen go through withoutQuery or smsShownReply first.
 */
#include "sms/sms_gateway.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "foundation/messages.h"
#include "foundation/session.h"
#include "shell/catalogue_path.h"
#include "foundation/plain_ini_file.h"

namespace qv {

namespace {

// Holds the settings given to setSmsGatewaySettings, which take precedence over the file. An empty
// optional returns to reading the file.
std::optional<SmsGatewaySettings>& fixedSettings() {
    static std::optional<SmsGatewaySettings> s;
    return s;
}

// Bytes that smsEncode leaves unescaped. The comma is not among them, which is why
// smsEncodeMobiles has to treat it separately.
bool keptAsIs(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
    case '*': case '@': case '.': case '_': case '-': case '$': case '!': case '\'': case '(': case ')':
        return true;
    default:
        return false;
    }
}

// Drops outer blanks and trailing slashes, because the URL builders add their own leading slash:
// "host//" becomes "host", then "host/ACCOUNT.ewing".
QByteArray baseOf(const QString& base) {
    QByteArray b = base.trimmed().toUtf8();
    while (b.endsWith('/')) b.chop(1);
    return b;
}

// Only the value is encoded, so an "&" or "=" inside it cannot split the query; the key must
// already be plain.
QByteArray pair(const char* key, const QString& value) { return QByteArray(key) + '=' + smsEncode(value); }

// The transport's text without anything of the request's query, which
// carries the password.
QString withoutQuery(QString text, const QByteArray& url) {
    // Qt's message may quote the URL as sent, in its readable form or in its display form, so each
    // of the three is replaced by the address without its query. The pattern afterwards cuts
    // whatever still runs from a "?" to the next blank, in case the message spells the URL in yet
    // another way.
    const QUrl u = QUrl::fromEncoded(url);
    const QString bare = u.adjusted(QUrl::RemoveQuery).toString();
    for (const QString& form : {QString::fromUtf8(url), u.toString(), u.toDisplayString()}) {
        if (!form.isEmpty()) text.replace(form, bare);
    }
    static const QRegularExpression query(QStringLiteral("\\?[^\\s]*"));
    text.replace(query, QString());
    return text;
}

// Accepts http and https in any letter case and requires a host, so a base typed without its
// scheme is turned down before a connection is tried.
bool supportedScheme(const QUrl& u) {
    const QString scheme = u.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

// Runs one exchange and gives its reply, or an empty string on failure. An empty string has no
// integer in it, so smsReplyCode turns a failure into "no code". With showFailure false the error
// text is dropped and telling the user is left to the caller.
QString request(const QString& base, const QByteArray& url, bool showFailure, const QStringList& secrets) {
    SmsExchange x;
    // The base is tested rather than the URL, since a URL built on an empty base still has its
    // path and query and is not empty.
    if (base.trimmed().isEmpty()) {
        x.error = QStringLiteral("短信网关地址没有设置(ConSQL.ini [SMS])");
    } else {
        x = smsPost(url, smsGatewaySettings().timeoutMs);
    }
    if (x.ok) return x.reply;
    if (showFailure) showSmsBox(smsShownReply(x.error, secrets));
    return QString();
}

// Errors of the transfer itself: the connection, its time-out, a proxy, a
// broken framing. Qt turns a 4xx or 5xx status into an error code too; those
// leave the body whole and are not examined.
bool transferFailed(QNetworkReply::NetworkError e) {
    // This error stands for status 407, an HTTP answer with its own body, though Qt numbers it
    // among the proxy errors that the range below covers.
    if (e == QNetworkReply::ProxyAuthenticationRequiredError) return false;
    return (e > QNetworkReply::NoError && e <= QNetworkReply::UnknownProxyError) ||
           e == QNetworkReply::ProtocolFailure;
}

}  // namespace

// --- settings -------------------------------------------------------------------

SmsGatewaySettings readSmsGatewaySettings(const QString& iniFile) {
    SmsGatewaySettings s;
    // Read as the rest of the configuration file is.
    const PlainIniFile ini(iniFile);
    const QString section = QStringLiteral("SMS");
    s.mainGateway = ini.value(section, QStringLiteral("MainGateway")).trimmed();
    s.passwordGateway = ini.value(section, QStringLiteral("PasswordGateway")).trimmed();
    bool ok = false;
    const int seconds = ini.value(section, QStringLiteral("TimeoutSeconds")).trimmed().toInt(&ok);
    // Zero or a negative number becomes one second, while a missing or non-numeric entry keeps the
    // default of SmsGatewaySettings.
    if (ok) s.timeoutMs = std::max(1, seconds) * 1000;
    return s;
}

// Reads the file again on each call unless fixed settings exist.
SmsGatewaySettings smsGatewaySettings() {
    if (fixedSettings()) return *fixedSettings();
    return readSmsGatewaySettings(configFileName(session().AppPath));
}

void setSmsGatewaySettings(const std::optional<SmsGatewaySettings>& settings) { fixedSettings() = settings; }

// --- encoding and URLs ---------------------------------------------------------------

QByteArray smsEncode(const QString& value) {
    // Works on UTF-8 bytes, not characters: "中" is the bytes E4 B8 AD and becomes "%E4%B8%AD". "a
    // b&" becomes "a+b%26".
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    const QByteArray in = value.toUtf8();
    // The longest possible result, with every byte escaped to three characters.
    out.reserve(in.size() * 3);
    for (const char ch : in) {
        // Unsigned, so that bytes from 128 up shift to a hex index of 8 to 15 instead of a
        // negative one.
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out.append(static_cast<char>(c));
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0x0F]);
        }
    }
    return out;
}

// Encodes the numbers one by one and joins them with bare commas; encoding the whole list would
// turn its separators into "%2C". Entries are not trimmed, so "12, 34" gives "12,+34".
QByteArray smsEncodeMobiles(const QString& mobiles) {
    QList<QByteArray> parts;
    for (const QString& entry : mobiles.split(QLatin1Char(','))) parts << smsEncode(entry);
    return parts.join(',');
}

QByteArray smsBalanceUrl(const QString& base, const QString& corpCode, const QString& userName,
                         const QString& password) {
    return baseOf(base) + "/ACCOUNT.ewing?" + pair("ECODE", corpCode) + '&' + pair("USERNAME", userName) + '&' +
           pair("PASSWORD", password);
}

QByteArray smsSendUrl(const QString& base, const QString& corpCode, const QString& userName, const QString& password,
                      const QString& mobiles, const QString& content) {
    return baseOf(base) + "/MSMSEND.ewing?" + pair("ECODE", corpCode) + '&' + pair("USERNAME", userName) + '&' +
           pair("PASSWORD", password) + "&MOBILE=" + smsEncodeMobiles(mobiles) + '&' + pair("CONTENT", content);
}

QByteArray smsSendTimedUrl(const QString& base, const QString& corpCode, const QString& userName,
                           const QString& password, const QString& mobiles, const QString& content,
                           const QString& sendTime) {
    // The time is one more encoded value at the end of the ordinary send URL: "08:30" travels as
    // "08%3A30".
    return smsSendUrl(base, corpCode, userName, password, mobiles, content) + '&' + pair("SENDTIME", sendTime);
}

QByteArray smsChangePasswordUrl(const QString& base, const QString& corpCode, const QString& userName,
                                const QString& oldPassword, const QString& newPassword) {
    return baseOf(base) + "/UPDATEPASSWORD.ewing?" + pair("ECODE", corpCode) + '&' + pair("USERNAME", userName) +
           '&' + pair("PASSWORD", oldPassword) + '&' + pair("NEWPASSWORD", newPassword);
}

// Cuts bytes up to 32 (blanks, line ends, control characters) from both ends, so "\r\n-13\r\n"
// gives "-13". The casts matter where char is signed: the bytes of Chinese text would be negative
// there and be cut as well. A body of blanks alone gives an empty string.
QString smsTrimReply(const QByteArray& body) {
    qsizetype from = 0;
    qsizetype to = body.size();
    while (from < to && static_cast<unsigned char>(body.at(from)) <= 32) ++from;
    while (to > from && static_cast<unsigned char>(body.at(to - 1)) <= 32) --to;
    return QString::fromUtf8(body.mid(from, to - from));
}

// --- one exchange ------------------------------------------------------------------------

SmsExchange smsPost(const QByteArray& url, int timeoutMs) {
    // x.ok stays false until a complete answer has been read, so every earlier return reports a
    // failure.
    SmsExchange x;
    // Strict parsing makes a malformed URL invalid instead of letting Qt repair it and send
    // something else.
    const QUrl u = QUrl::fromEncoded(url, QUrl::StrictMode);
    if (!u.isValid() || !supportedScheme(u)) {
        x.error = QStringLiteral("短信网关地址无效: ") + withoutQuery(QString::fromUtf8(url), url);
        return x;
    }
    // A manager and request of its own for this exchange alone, released
    // whatever happens.
    QNetworkAccessManager manager;
    QNetworkRequest req(u);
    // The header's name is sent without a trailing colon: a colon inside a
    // header name is not valid on the wire.
    req.setRawHeader("Content-type", "text/xml;charset=UTF-8");
    // Qt aborts the transfer when this time passes without progress, which also ends the wait
    // below. Zero would switch the time-out off, hence the minimum of 1.
    req.setTransferTimeout(std::max(1, timeoutMs));
    // A redirect is not followed: its own answer is taken as the reply, and the query with the
    // password is not passed on to another address.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The parameters are all in the URL, so the posted body is empty. The reply is declared after
    // the manager and is therefore destroyed before it.
    std::unique_ptr<QNetworkReply> reply(manager.post(req, QByteArray()));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Waits in a local event loop, so the call is synchronous for its caller while timers and
    // repaints go on. User input is held back, so a second click cannot start another request
    // meanwhile. A reply that has already finished would not emit finished again and the loop
    // would never quit, hence the test.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

    // A server that answered, whatever its status, gave the reply, but only
    // when all of it arrived: a body cut short would read as another code
    // (the first byte of "-13" is "-", of "10" is "1").
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        const QByteArray body = reply->readAll();
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        // A server that announces no length is judged by the transfer error alone. With 3 bytes
        // announced for "-13" and 1 received, the answer is rejected instead of being read as "-".
        const bool lengthShort = announced.isValid() && announced.toLongLong() != body.size();
        if (!transferFailed(reply->error()) && !lengthShort) {
            x.ok = true;
            x.reply = smsTrimReply(body);
            return x;
        }
        x.error = QStringLiteral("短信网关的应答不完整");
        if (announced.isValid())
            x.error += QStringLiteral("(应有%1字节,收到%2字节)").arg(announced.toLongLong()).arg(body.size());
        return x;
    }
    // No HTTP status arrived at all, so Qt's own error text is the explanation, with the query
    // taken out.
    x.error = withoutQuery(reply->errorString(), url);
    if (x.error.trimmed().isEmpty()) x.error = QStringLiteral("短信网关没有应答");
    return x;
}

QString SmsQueryBalance(const QString& corpCode, const QString& userName, const QString& password) {
    const QString base = smsGatewaySettings().mainGateway;
    return request(base, smsBalanceUrl(base, corpCode, userName, password), true, {password});
}

QString SmsSend(const QString& corpCode, const QString& userName, const QString& password, const QString& mobiles,
                const QString& content) {
    const QString base = smsGatewaySettings().mainGateway;
    return request(base, smsSendUrl(base, corpCode, userName, password, mobiles, content), false, {password});
}

QString SmsSendTimed(const QString& corpCode, const QString& userName, const QString& password,
                     const QString& mobiles, const QString& content, const QString& sendTime) {
    const QString base = smsGatewaySettings().mainGateway;
    return request(base, smsSendTimedUrl(base, corpCode, userName, password, mobiles, content, sendTime), false,
                   {password});
}

// Uses the password gateway's address, which is configured apart from the main one that the
// balance and send calls use.
QString SmsChangePassword(const QString& corpCode, const QString& userName, const QString& oldPassword,
                          const QString& newPassword) {
    const QString base = smsGatewaySettings().passwordGateway;
    return request(base, smsChangePasswordUrl(base, corpCode, userName, oldPassword, newPassword), false,
                   {oldPassword, newPassword});
}

// --- secrets in shown texts -------------------------------------------------------------

QString smsWithoutSecrets(QString text, const QStringList& secrets) {
    // Collects the spellings under which a secret may come back: as typed, encoded with upper-case
    // or lower-case hex, and both encoded forms with "%20" for a blank.
    QStringList forms;
    for (const QString& secret : secrets) {
        // An empty form is contained in any text and removing it changes nothing, so the loop at
        // the end would not stop.
        if (secret.isEmpty()) continue;
        const QString encoded = QString::fromLatin1(smsEncode(secret));
        QString lowerHex = encoded;
        static const QRegularExpression escape(QStringLiteral("%[0-9A-F]{2}"));
        for (QRegularExpressionMatchIterator it = escape.globalMatch(encoded); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // Positions found in encoded stay valid in lowerHex because each replacement has the
            // same length, as "%2F" and "%2f" do. Letters outside the escapes keep their case,
            // since they belong to the secret itself.
            lowerHex.replace(m.capturedStart(), m.capturedLength(), m.captured().toLower());
        }
        forms << secret << encoded << lowerHex;
        // Each "+" here stands for a blank, because smsEncode writes a real plus sign as "%2B".
        for (QString spaced : {encoded, lowerHex}) forms << spaced.replace(QLatin1Char('+'), QStringLiteral("%20"));
    }
    forms.removeDuplicates();
    // The longest first, so a secret inside another leaves no piece of it.
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // Again until nothing is left: taking one out can join the pieces of
    // another ("ppww" without "pw" is "pw").
    for (bool changed = true; changed;) {
        changed = false;
        for (const QString& form : forms) {
            if (!text.contains(form)) continue;
            text.remove(form);
            changed = true;
        }
    }
    return text;
}

QString smsShownReply(const QString& reply, const QStringList& secrets) {
    // Secrets go before the text is shortened; a secret cut in two at the limit would no longer
    // match any of its forms.
    QString shown = smsWithoutSecrets(reply, secrets);
    if (shown.size() > kSmsShownReplyChars) {
        shown.truncate(kSmsShownReplyChars);
        // The cut can fall inside a surrogate pair, and half a character must not be left at the
        // end.
        if (shown.back().isHighSurrogate()) shown.chop(1);
    }
    return shown;
}

// --- replies -----------------------------------------------------------------------------

QString SmsResultText(int code) {
    switch (code) {
    case 1: return QStringLiteral("发送成功");
    case -1: return QStringLiteral("不能初始化SO");
    case -2: return QStringLiteral("网络不通");
    case -3: return QStringLiteral("一次发送的手机号码过多");
    case -4: return QStringLiteral("内容包含不合法文字");
    case -5: return QStringLiteral("登录账户错误");
    case -6: return QStringLiteral("通信数据传送");
    case -7: return QStringLiteral("没有进行参数初始化");
    case -8: return QStringLiteral("扩展号码长度不对");
    case -9: return QStringLiteral("手机号码不合");
    case -10: return QStringLiteral("号码太长");
    case -11: return QStringLiteral("内容太长");
    case -12: return QStringLiteral("内部错误");
    case -13: return QStringLiteral("余额不足");
    case -14: return QStringLiteral("扩展号不正确");
    case -17: return QStringLiteral("发送内容为空");
    case -19: return QStringLiteral("没有找到该动作（不存在的url地址）");
    case -20: return QStringLiteral("手机号格式不正确");
    case -21: return QStringLiteral("不允许发送时段");
    case -50: return QStringLiteral("配置参数错误");
    case -52: return QStringLiteral("URL编码错误");
    case -53: return QStringLiteral("参数大小写错误");
    default: return QString();
    }
}

// The whole reply must be one decimal integer: "-13" gives -13, while "1 ok", an empty text or a
// number too large for int gives no code.
std::optional<int> smsReplyCode(const QString& reply) {
    bool ok = false;
    const int code = reply.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return code;
}

SmsBalance readSmsBalance(const QString& reply) {
    SmsBalance b;
    const std::optional<int> code = smsReplyCode(reply);
    // Without an integer the result keeps the default kind of SmsBalance.
    if (!code) return b;
    // The balance and the error codes share one integer reply, so the refusals have to be picked
    // out before the number is taken as a balance.
    if (*code == -50 || *code == -5) {
        b.kind = SmsBalance::Kind::Refused;
        b.text = QStringLiteral("用户名密码认证失败");
    } else if (*code == -12) {
        b.kind = SmsBalance::Kind::Refused;
        b.text = QStringLiteral("系统出现异常，导致的通信数据传送错误");
    } else {
        b.kind = SmsBalance::Kind::Balance;
        b.balance = *code;
    }
    return b;
}

void showSmsBox(const QString& text) {
    messages().show(text, QString::fromUtf8(kSmsCaption), Messages::Icon::Information, {Messages::Button::Ok},
                    Messages::Button::Ok);
}

}  // namespace qv
