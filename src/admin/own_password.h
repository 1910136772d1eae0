#pragma once

#include <QString>

#include "foundation/database.h"

namespace qv {

// The logged-in user replaces his own password.
class OwnPassword {
public:
    enum class Outcome { Changed, Mismatch, WrongOld };

    // New password and confirmation must be equal as typed ("两次输入密码不一致，
    // 请重新输入!"), the old one must be the stored one, compared as at login
    // ("旧密码输入错误，请重新输入!"; an empty old password matches a user
    // without one). On success the new hash is stored and the session's copy
    // refreshed, so the screen lock takes the new password at once.
    static Outcome change(Database& db, const QString& userCode, const QString& oldPassword,
                          const QString& newPassword, const QString& confirm);
};

}  // namespace qv
