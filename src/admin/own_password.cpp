/*
 * Replaces a user's own password after two checks, each of which ends with its own message and
 * Outcome before anything is written.
 */
#include "admin/own_password.h"

#include "foundation/password_hash.h"
#include "foundation/session.h"
#include "shell/startup.h"

namespace qv {

OwnPassword::Outcome OwnPassword::change(Database& db, const QString& userCode, const QString& oldPassword,
                                         const QString& newPassword, const QString& confirm) {
    if (newPassword != confirm) {
        showPlainMessage(QStringLiteral("两次输入密码不一致，请重新输入!"));
        return Outcome::Mismatch;
    }
    // The login code may differ in case from the stored one, so the row's own spelling is fetched
    // for the update, whose WHERE has no NOCASE.
    const Row r = db.row(QStringLiteral("SELECT UseCode, Passwords FROM SystemUser WHERE UseCode = :c COLLATE NOCASE"),
                         {{QStringLiteral("c"), userCode}});
    if (r.isEmpty() || !verifyPassword(r.value(QStringLiteral("Passwords")).toString(), oldPassword)) {
        showPlainMessage(QStringLiteral("旧密码输入错误，请重新输入!"));
        return Outcome::WrongOld;
    }
    const QString hash = hashPassword(newPassword);
    db.execute(QStringLiteral("UPDATE SystemUser SET Passwords = :p WHERE UseCode = :c"),
               {{QStringLiteral("p"), hash}, {QStringLiteral("c"), r.value(QStringLiteral("UseCode"))}});
    // Comes after the update, so an exception there leaves the session with the old hash.
    session().CurrentUserPassword = hash;
    return Outcome::Changed;
}

}  // namespace qv
