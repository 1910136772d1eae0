/*
 * Builds the texts of the lock and checks a typed password against the user's row, which is read
 * anew on each call.
 */
#include "shell/screen_lock.h"

#include "foundation/password_hash.h"

namespace qv {

QString ScreenLock::ownerText(const QString& userName) {
    return QStringLiteral("本系统只能由") + userName + QStringLiteral("或管理员解除锁定。");
}

QString ScreenLock::wrongPasswordText() { return QStringLiteral("密码不对，请重新输入！"); }

bool ScreenLock::verify(Database& db, const QString& userCode, const QString& typed) {
    const Row row = db.row(QStringLiteral("SELECT Passwords FROM SystemUser WHERE UseCode = :c"),
                           {{QStringLiteral("c"), userCode}});
    // An unknown user is refused here; read as an empty stored password, the missing row would
    // accept an empty input.
    if (row.isEmpty()) return false;
    return verifyPassword(row.value(QStringLiteral("Passwords")).toString(), typed);
}

}  // namespace qv
