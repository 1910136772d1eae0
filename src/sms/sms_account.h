#pragma once

#include <QString>

#include "foundation/database.h"

namespace qv {

// The gateway account of the account set: the first row of NtAcct (by the
// order rows were written). The password stays readable there because
// every request sends it; windows mask it and nothing logs it.
class SmsAccount {
public:
    explicit SmsAccount(Database& db) : db_(db) {}

    // The columns the registration dialog edits, in its order.
    static QStringList columns();

    // The first row's values by column; empty texts when there is no row.
    Row load() const;
    // Writes `values` (columns() only) into the first row, or a new row
    // when the table is empty; the numbers, postcode and e-mail through
    // HalfWidthCodes.
    void save(const Row& values);

    // The session's SmsCorpCode, SmsUserName and SmsPassword from the first
    // row (empty texts without one).
    void loadIntoSession() const;

private:
    Database& db_;
};

// Changing the gateway password from the password dialog.
class SmsPasswordChange {
public:
    enum class Result {
        Mismatch,  // new and confirmation differ: nothing sent
        WrongOld,  // the old password is not the stored one: nothing sent
        NoReply,   // the gateway gave no integer: nothing changed locally
        Answered,  // the gateway answered with a code (see code())
    };

    // The identifiers are read from NtAcct now, so a dialog opened after
    // the registration uses what was registered.
    explicit SmsPasswordChange(Database& db);

    // Checks, asks the gateway and, on its reply 1, stores the new password.
    // The new password is trimmed of blanks and sent as stored; the old one
    // is compared trimmed and without regard to letter case. Shows the
    // dialog's boxes; the caller moves the focus by the result.
    Result run(const QString& oldPassword, const QString& newPassword, const QString& confirmation);
    int code() const { return code_; }

private:
    Database& db_;
    QString corpCode_;
    QString userName_;
    QString stored_;
    int code_ = 0;
};

}  // namespace qv
