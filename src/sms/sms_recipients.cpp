/*
 * Reads and writes the recipient table NtClientTel and makes recipients out of partner rows.
 * Nothing is cached: each read runs its statement again and gives what the table holds at that
 * moment. categoryPartners only returns rows; they join the list when a caller hands them to
 * append.
 */
#include "sms/sms_recipients.h"

#include "foundation/common.h"

namespace qv {

QList<SmsRecipient> SmsRecipients::all() const {
    QList<SmsRecipient> out;
    for (const Row& r : db_.rows(listStatement()))
        out << SmsRecipient{r.value(QStringLiteral("HandTel")).toString(), r.value(QStringLiteral("UserName")).toString(),
                            r.value(QStringLiteral("ClientName")).toString()};
    return out;
}

int SmsRecipients::count() const { return db_.scalar(QStringLiteral("SELECT COUNT(*) FROM NtClientTel")).toInt(); }

void SmsRecipients::append(const QList<SmsRecipient>& rows) {
    // An insert that throws leaves before the commit, so the rows inserted ahead of it do not stay
    // either.
    Transaction t(db_);
    for (const SmsRecipient& r : rows)
        db_.execute(QStringLiteral("INSERT INTO NtClientTel (HandTel, UserName, ClientName) VALUES (:t, :u, :c)"),
                    {{QStringLiteral("t"), HalfWidthCode(r.HandTel)},
                     {QStringLiteral("u"), r.UserName},
                     {QStringLiteral("c"), r.ClientName}});
    t.commit();
}

SmsRecipient SmsRecipients::fromPartner(const QString& name, const QString& mobile) { return {mobile, name, name}; }

QList<SmsRecipient> SmsRecipients::categoryPartners(const QString& key) const {
    QList<SmsRecipient> out;
    // The key is matched as a prefix: 01 finds SortCode 01 and also 0102. The ESCAPE character has
    // to be the one likeBeginsWith puts before wildcards.
    const QList<Row> rows = db_.rows(
        QStringLiteral("SELECT Name, HTel FROM Client WHERE SortCode LIKE :k ESCAPE '\\' ORDER BY Id"),
        {{QStringLiteral("k"), likeBeginsWith(key)}});
    for (const Row& r : rows)
        out << fromPartner(r.value(QStringLiteral("Name")).toString(), r.value(QStringLiteral("HTel")).toString());
    return out;
}

void SmsRecipients::clear() { db_.execute(QStringLiteral("DELETE FROM NtClientTel")); }

}  // namespace qv
