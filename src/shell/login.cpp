/*
 * Checks user codes and passwords against SystemUser. The check itself sits in verify, which
 * verifySuperUser and login build on; only login shows a message or changes the session.
 */
#include "shell/login.h"

#include "foundation/password_hash.h"
#include "foundation/session.h"
#include "foundation/set_in_use.h"
#include "shell/startup.h"

namespace qv {

QStringList LoginCheck::userCodes() {
    QStringList out;
    QSqlQuery q = db_.exec(QStringLiteral("SELECT UseCode FROM SystemUser ORDER BY rowid"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

QString LoginCheck::userName(const QString& code) {
    return db_.scalar(QStringLiteral("SELECT UseName FROM SystemUser WHERE UseCode = :c COLLATE NOCASE"),
                      {{QStringLiteral("c"), code}})
        .toString();
}

std::optional<UserRecord> LoginCheck::verify(const QString& code, const QString& typedPassword) {
    const QString c = trimBlanks(code);
    if (c.isEmpty()) return std::nullopt;
    const Row r = db_.row(
        QStringLiteral("SELECT UseCode, UseName, Passwords, Duty FROM SystemUser WHERE UseCode = :c COLLATE NOCASE"),
        {{QStringLiteral("c"), c}});
    // An unknown code and a wrong password both end in nullopt, so callers cannot tell which it
    // was.
    if (r.isEmpty()) return std::nullopt;
    // The code is taken from the row, not from the typing: " abc " typed for a stored "ABC" gives
    // "ABC".
    UserRecord u{r.value(QStringLiteral("UseCode")).toString(), r.value(QStringLiteral("UseName")).toString(),
                 r.value(QStringLiteral("Passwords")).toString(), r.value(QStringLiteral("Duty")).toString()};
    if (!verifyPassword(u.password, typedPassword)) return std::nullopt;
    return u;
}

bool LoginCheck::verifySuperUser(const QString& code, const QString& typedPassword) {
    const auto u = verify(code, typedPassword);
    return u && u->isSuperUser();
}

QString LoginCheck::login(const QString& code, const QString& typedPassword) {
    // Only a zero-length code returns silently; one made of blanks goes on to verify, is trimmed
    // to nothing there and gets the message.
    if (code.isEmpty()) return {};
    const auto u = verify(code, typedPassword);
    if (!u) {
        showPlainMessage(QStringLiteral("输入错误，请重新输入!"));
        return {};
    }
    // The session is touched only after verify has succeeded, so a failed attempt leaves the
    // previous user's fields as they were.
    Session& s = session();
    s.CurrentUserCode = u->code;
    s.CurrentUserName = u->name;
    s.CurrentUserPassword = u->password;
    s.CurrentUserDuty = u->duty;
    // Others whom this program's marks keep waiting see who it is.
    setMarkUser(u->name);
    return u->code;
}

}  // namespace qv
