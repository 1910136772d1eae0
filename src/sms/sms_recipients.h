#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"

namespace qv {

// One row of the recipient list NtClientTel.
struct SmsRecipient {
    QString HandTel;
    QString UserName;
    QString ClientName;
};

// The recipient list of the send window: a table of the account set that
// stays until it is cleared, in the order rows were added (id).
class SmsRecipients {
public:
    explicit SmsRecipients(Database& db) : db_(db) {}

    static QString listStatement() { return QStringLiteral("SELECT * FROM NtClientTel ORDER BY id"); }

    QList<SmsRecipient> all() const;
    int count() const;
    // Appends rows in order, all or none, each number as HalfWidthCode
    // makes it (a partner's stored mobile may hold full-width digits). No
    // duplicate test: a number on the list already is added again.
    void append(const QList<SmsRecipient>& rows);
    // A partner becomes a row named after it (name as user and client name,
    // its mobile HTel as number).
    static SmsRecipient fromPartner(const QString& name, const QString& mobile);
    // Every partner row (clients and suppliers, stopped ones too) of the
    // category `key` and its sub-categories, by code.
    QList<SmsRecipient> categoryPartners(const QString& key) const;
    void clear();

private:
    Database& db_;
};

}  // namespace qv
