#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "foundation/database.h"

namespace qv {

// One user of an account set as read from `SystemUser`.
struct UserRecord {
    QString code;      // UseCode
    QString name;      // UseName
    QString password;  // Passwords: the stored hash, empty for no password
    QString duty;      // Duty
    bool isSuperUser() const { return duty == QStringLiteral("超级用户"); }
};

// Checks users of one account set against its `SystemUser` table. Codes are
// matched trimmed and without regard to letter case, passwords through
// verifyPassword (trimmed, without regard to case, never in the clear).
class LoginCheck {
public:
    explicit LoginCheck(Database& database) : db_(database) {}

    // Every user code, in the table's order.
    QStringList userCodes();
    // The name of a user, empty when there is no such user.
    QString userName(const QString& code);
    // The user when the code exists and the password matches.
    std::optional<UserRecord> verify(const QString& code, const QString& typedPassword);
    // True when the code and password belong to a super user.
    bool verifySuperUser(const QString& code, const QString& typedPassword);

    // The login dialog's confirm: on success fills the user part of the
    // session and returns the user's code; otherwise shows
    // "输入错误，请重新输入!" and returns an empty text. An empty code does
    // nothing and returns empty.
    QString login(const QString& code, const QString& typedPassword);

private:
    Database& db_;
};

}  // namespace qv
