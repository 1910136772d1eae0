#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"
#include "shell/login.h"

namespace qv {

// The users of the account set (`SystemUser`) and the rights rows that go
// with them (`UserModule`): add with a copy of the template user "000000",
// change, delete. Passwords are stored only as hashes.
class UserAdmin {
public:
    explicit UserAdmin(Database& database) : db_(database) {}

    static QString templateCode() { return QStringLiteral("000000"); }
    static QString operatorDuty() { return QStringLiteral("操作员"); }
    static QString superDuty() { return QStringLiteral("超级用户"); }
    // The set's own super user, whose code never changes and who is never
    // deleted, whatever the letter case his code is stored in.
    static bool isAdminCode(const QString& code) {
        return code.compare(QStringLiteral("Admin"), Qt::CaseInsensitive) == 0;
    }

    // Every user, ordered by code.
    QList<UserRecord> users();
    std::optional<UserRecord> user(const QString& code);

    // What the user dialog hands over. `keepPassword`: in edit mode the
    // password box still holds its placeholder, so the stored hash stays
    // and the confirmation must be the current password.
    struct Input {
        QString code;
        QString name;
        QString duty;
        QString password;
        QString confirm;
        bool keepPassword = false;
    };
    // Where a refused save puts the focus.
    enum class Focus { None, Code, Password };
    struct Result {
        bool saved = false;
        Focus focus = Focus::None;
    };

    // True when password and confirmation agree (for an untouched password
    // box in edit mode: the confirmation is the password stored for
    // `originalCode`).
    bool passwordsAgree(const Input& in, const QString& originalCode);

    // The dialog's save: asks "是否确定完成!", then refuses incomplete data,
    // disagreeing passwords and a code another user has, each with its
    // message. `originalCode` empty adds a user (with the template's rights,
    // an operator refused the users window), else changes that user (his
    // rights rows follow a changed code; the "Admin" user keeps his). One
    // transaction either way.
    Result save(const Input& in, const QString& originalCode);

    // Deletes a user with his rights rows after "是否确定删除!"; a super
    // user (code "Admin" in any case, or duty "超级用户") is refused.
    bool remove(const QString& code);
    static bool isProtected(const UserRecord& u);

private:
    Database& db_;
};

}  // namespace qv
