/*
 * Keeps the SMS gateway account in the first NtAcct row and runs the password change against the
 * gateway. SmsAccount moves that row between the table, the registration dialog and the session.
 * SmsPasswordChange takes a copy of the identifiers when it is constructed, and run() then checks
 * the typed texts, asks the gateway and writes locally after a reply of 1. The gateway therefore
 * goes first and the table follows it.
 */
#include "sms/sms_account.h"

#include "foundation/common.h"
#include "foundation/session.h"
#include "shell/startup.h"
#include "sms/sms_gateway.h"

namespace qv {

namespace {

const QString kFirstRow = QStringLiteral("SELECT rowid AS RowNo, * FROM NtAcct ORDER BY rowid LIMIT 1");

QString text(const Row& r, const char* column) { return r.value(QLatin1String(column)).toString(); }

}  // namespace

QStringList SmsAccount::columns() {
    return {QStringLiteral("CorpName"), QStringLiteral("Linker"), QStringLiteral("Fax"), QStringLiteral("Addr"),
            QStringLiteral("PostCode"), QStringLiteral("Email"), QStringLiteral("HandTel"), QStringLiteral("CorpCode"),
            QStringLiteral("UserName"), QStringLiteral("Password"), QStringLiteral("ExtendNo")};
}

// Copies just the columns of columns(), each turned into text, so a NULL reaches the dialog as an
// empty string.
Row SmsAccount::load() const {
    Row r = db_.row(kFirstRow);
    Row out;
    for (const QString& c : columns()) out.insert(c, r.value(c).toString());
    return out;
}

void SmsAccount::save(const Row& values) {
    // The transaction opens before the row is looked up, so choosing between UPDATE and INSERT and
    // the write itself belong to one unit. An exception from execute() skips the commit and goes
    // on to the caller.
    Transaction t(db_);
    const QVariant rowNo = db_.scalar(QStringLiteral("SELECT rowid FROM NtAcct ORDER BY rowid LIMIT 1"));
    Params p;
    QStringList sets, names, marks;
    Row typed = values;
    HalfWidthCodes(typed);
    // One pass builds the pieces of both statements, for example "Fax = :Fax" for the UPDATE and
    // "Fax" with ":Fax" for the INSERT. A column absent from the given values is written as empty
    // text.
    for (const QString& c : columns()) {
        p.insert(c, typed.value(c).toString());
        sets << c + QStringLiteral(" = :") + c;
        names << c;
        marks << QLatin1Char(':') + c;
    }
    if (rowNo.isValid()) {
        // Bound in this branch alone, because the INSERT has no :rowNo placeholder.
        p.insert(QStringLiteral("rowNo"), rowNo);
        db_.execute(QStringLiteral("UPDATE NtAcct SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE rowid = :rowNo"),
                    p);
    } else {
        db_.execute(QStringLiteral("INSERT INTO NtAcct (") + names.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                    p);
    }
    t.commit();
}

void SmsAccount::loadIntoSession() const {
    const Row r = load();
    Session& s = session();
    s.SmsCorpCode = text(r, "CorpCode");
    s.SmsUserName = text(r, "UserName");
    s.SmsPassword = text(r, "Password");
}

SmsPasswordChange::SmsPasswordChange(Database& db) : db_(db) {
    const Row r = SmsAccount(db).load();
    corpCode_ = text(r, "CorpCode");
    userName_ = text(r, "UserName");
    stored_ = text(r, "Password");
}

SmsPasswordChange::Result SmsPasswordChange::run(const QString& oldPassword, const QString& newPassword,
                                                 const QString& confirmation) {
    // Compared as typed, before trimming: "abc" and "abc " count as different although both would
    // be sent as "abc".
    if (newPassword != confirmation) {
        showPlainMessage(QStringLiteral("两次输入密码不一致，请重新输入!"));
        return Result::Mismatch;
    }
    // Checked here before anything travels, so a wrong guess never reaches
    // the gateway. Letter case does not count here; the gateway gets the
    // stored password as it stands.
    if (oldPassword.trimmed().compare(stored_, Qt::CaseInsensitive) != 0) {
        showPlainMessage(QStringLiteral("旧密码输入错误，请重新输入!"));
        return Result::WrongOld;
    }
    const QString fresh = newPassword.trimmed();
    const QString reply = SmsChangePassword(corpCode_, userName_, stored_, fresh);
    const std::optional<int> code = smsReplyCode(reply);
    if (!code) {
        // Neither password may reach the screen, as typed or as sent.
        const QString shown = smsShownReply(reply, {stored_, fresh, oldPassword, newPassword});
        showSmsBox(QStringLiteral("更改密码失败:短信网关没有返回结果码") +
                   (shown.isEmpty() ? QString() : QStringLiteral("(") + shown + QStringLiteral(")")));
        return Result::NoReply;
    }
    code_ = *code;
    // Other codes leave the table and stored_ alone, since the gateway still expects the old
    // password.
    if (code_ == 1) {
        db_.execute(QStringLiteral("UPDATE NtAcct SET Password = :p"), {{QStringLiteral("p"), fresh}});
        // Set after the write has succeeded, so another run() on this object checks against and
        // sends the new password.
        stored_ = fresh;
    }
    QString shown = SmsResultText(code_);
    // A code without a known text is shown by number, such as "错误码为-15".
    if (shown.isEmpty()) shown = QStringLiteral("错误码为") + QString::number(code_);
    showSmsBox(shown);
    return Result::Answered;
}

}  // namespace qv
