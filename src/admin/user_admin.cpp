/*
 * Reads, adds, changes and deletes rows of SystemUser and keeps the user's UserModule rights rows
 * in step with them. Saving goes through a confirmation question, a check for missing fields, the
 * password check and a check for duplicate codes before a transaction is opened. After the commit,
 * a change to the logged-in user is also carried into the shared session. Refusals are shown here
 * as messages, and the returned result tells the caller where to put the focus.
 */
#include "admin/user_admin.h"

#include "foundation/messages.h"
#include "foundation/password_hash.h"
#include "foundation/session.h"

namespace qv {

namespace {
// The values are positional, so their order has to stay code, name, password, duty as in
// UserRecord.
UserRecord fromRow(const Row& r) {
    return UserRecord{r.value(QStringLiteral("UseCode")).toString(), r.value(QStringLiteral("UseName")).toString(),
                      r.value(QStringLiteral("Passwords")).toString(), r.value(QStringLiteral("Duty")).toString()};
}
}  // namespace

QList<UserRecord> UserAdmin::users() {
    QList<UserRecord> out;
    for (const Row& r :
         db_.rows(QStringLiteral("SELECT UseCode, UseName, Passwords, Duty FROM SystemUser ORDER BY UseCode")))
        out << fromRow(r);
    return out;
}

// The lookup ignores ASCII letter case, so "admin" finds a row stored as "Admin"; the returned
// record carries the stored spelling. No match gives nullopt.
std::optional<UserRecord> UserAdmin::user(const QString& code) {
    const Row r = db_.row(
        QStringLiteral("SELECT UseCode, UseName, Passwords, Duty FROM SystemUser WHERE UseCode = :c COLLATE NOCASE"),
        {{QStringLiteral("c"), code}});
    if (r.isEmpty()) return std::nullopt;
    return fromRow(r);
}

bool UserAdmin::passwordsAgree(const Input& in, const QString& originalCode) {
    // With keepPassword set, in.password is ignored, as it holds only the placeholder; the
    // confirmation is verified against the stored hash instead. A user who no longer exists counts
    // as disagreement.
    if (!in.keepPassword) return in.password == in.confirm;
    const auto u = user(originalCode);
    return u && verifyPassword(u->password, in.confirm);
}

UserAdmin::Result UserAdmin::save(const Input& in, const QString& originalCode) {
    // Declining returns the default result, not saved and with Focus::None, so the dialog leaves
    // the focus where it is.
    if (!messages().question(QStringLiteral("是否确定完成!"))) return {};
    const bool adding = originalCode.isEmpty();
    // Codes are matched trimmed at login, so they are stored that way; the
    // "Admin" user keeps his code whatever is typed.
    const QString code = !adding && isAdminCode(originalCode) ? originalCode : trimBlanks(in.code);
    if (code.isEmpty() || in.name.isEmpty() || in.duty.isEmpty()) {
        ShowInfoMsg(QStringLiteral("用户数据不完整，请重新输入"));
        return {false, Focus::Password};
    }
    if (!passwordsAgree(in, originalCode)) {
        ShowInfoMsg(QStringLiteral("密码不一致，请重新输入"));
        return {false, Focus::Password};
    }
    // When changing, the user's own row is left out of the search. Recoding "bob" to "BOB"
    // therefore passes, while taking "amy" from another user is refused.
    const bool taken = adding
        ? db_.exists(QStringLiteral("SELECT 1 FROM SystemUser WHERE UseCode = :c COLLATE NOCASE"),
                     {{QStringLiteral("c"), code}})
        : db_.exists(QStringLiteral("SELECT 1 FROM SystemUser WHERE UseCode = :c COLLATE NOCASE "
                                    "AND UseCode <> :o COLLATE NOCASE"),
                     {{QStringLiteral("c"), code}, {QStringLiteral("o"), originalCode}});
    if (taken) {
        ShowInfoMsg(QStringLiteral("用户编码重复，请重新输入"));
        return {false, Focus::Code};
    }

    Transaction t(db_);
    if (adding) {
        db_.execute(QStringLiteral("INSERT INTO SystemUser (UseCode, UseName, Duty, Passwords) VALUES (:c, :n, :d, :p)"),
                    {{QStringLiteral("c"), code},
                     {QStringLiteral("n"), in.name},
                     {QStringLiteral("d"), in.duty},
                     {QStringLiteral("p"), hashPassword(in.password)}});
        // The new user gets one row for each of the template's rows, with only UseCode replaced.
        // The ordering inserts them in the template's own sequence.
        db_.execute(QStringLiteral(
                        "INSERT INTO UserModule (UseCode, ModuleId, ModuleName, RAdd, REdit, RDelete, RBrow, RPrint, "
                        "RRun, Sortmst, Sortdlt, RFace, OrderId, RCheck, RReCheck) "
                        "SELECT :c, ModuleId, ModuleName, RAdd, REdit, RDelete, RBrow, RPrint, RRun, Sortmst, "
                        "Sortdlt, RFace, OrderId, RCheck, RReCheck FROM UserModule WHERE UseCode = :t "
                        "ORDER BY OrderId, rowid"),
                    {{QStringLiteral("c"), code}, {QStringLiteral("t"), templateCode()}});
        // This has to follow the copy, because it alters one of the rows just inserted. It applies
        // only when adding; a later change of duty leaves the rights as they are.
        if (in.duty == operatorDuty())
            db_.execute(QStringLiteral("UPDATE UserModule SET RRun = 'ㄨ' WHERE UseCode = :c AND ModuleId = "
                                       "'FrmRightSet'"),
                        {{QStringLiteral("c"), code}});
    } else {
        Params p{{QStringLiteral("c"), code},
                 {QStringLiteral("n"), in.name},
                 {QStringLiteral("d"), in.duty},
                 {QStringLiteral("o"), originalCode}};
        QString sql = QStringLiteral("UPDATE SystemUser SET UseCode = :c, UseName = :n, Duty = :d");
        // The password column joins the statement only when a new password was typed, so otherwise
        // the stored hash stays untouched.
        if (!in.keepPassword) {
            sql += QStringLiteral(", Passwords = :p");
            p.insert(QStringLiteral("p"), hashPassword(in.password));
        }
        db_.execute(sql + QStringLiteral(" WHERE UseCode = :o"), p);
        // The rights rows follow the code; left behind, CheckRight would
        // find none and grant everything.
        db_.execute(QStringLiteral("UPDATE UserModule SET UseCode = :c WHERE UseCode = :o"),
                    {{QStringLiteral("c"), code}, {QStringLiteral("o"), originalCode}});
    }
    t.commit();
    Session& s = session();
    // The session is updated after the commit, so a statement that throws leaves it unchanged. The
    // password is read back from the table, which covers both a new hash and a kept one.
    if (!adding && s.CurrentUserCode.compare(originalCode, Qt::CaseInsensitive) == 0) {
        s.CurrentUserCode = code;
        s.CurrentUserName = in.name;
        s.CurrentUserDuty = in.duty;
        if (const auto u = user(code)) s.CurrentUserPassword = u->password;
    }
    return {true, Focus::None};
}

bool UserAdmin::isProtected(const UserRecord& u) {
    return isAdminCode(u.code) || u.duty == superDuty();
}

bool UserAdmin::remove(const QString& code) {
    if (!messages().question(QStringLiteral("是否确定删除!"))) return false;
    // The record is read first because both the protection check and the deletes need it: the
    // deletes use the stored spelling of the code, not the caller's.
    const auto u = user(code);
    if (!u) return false;
    if (isProtected(*u)) {
        ShowInfoMsg(QStringLiteral("此超级用户不能删除！"));
        return false;
    }
    Transaction t(db_);
    db_.execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = :c"), {{QStringLiteral("c"), u->code}});
    db_.execute(QStringLiteral("DELETE FROM SystemUser WHERE UseCode = :c"), {{QStringLiteral("c"), u->code}});
    t.commit();
    return true;
}

}  // namespace qv
