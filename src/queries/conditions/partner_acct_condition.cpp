#include "queries/conditions/partner_acct_condition.h"

namespace qv {

Condition partnerAcctCondition(const QDate& from, const QDate& to, const QString& billNo,
                               const QString& partnerColumn, const QString& partnerWord, const CodeText& partner,
                               const CodeText& clerk, const CodeText& storage) {
    Condition c;
    addCalendarDays(c, from, to);
    addContains(c, QStringLiteral("BillNo"), billNo);
    addCodeOrText(c, partnerColumn, partner);
    addCodeOrText(c, QStringLiteral("Operationer"), clerk);
    addCodeOrText(c, QStringLiteral("StorageNo"), storage);
    if (!billNo.isEmpty()) c.addCaption(QStringLiteral("单号:") + billNo + QStringLiteral("  "));
    if (!partner.isEmpty()) c.addCaption(partnerWord + partner.text + QStringLiteral("  "));
    if (!clerk.isEmpty()) c.addCaption(QStringLiteral("业务员:") + clerk.text + QStringLiteral("  "));
    if (!storage.isEmpty()) c.addCaption(QStringLiteral("仓库:") + storage.text);
    return c;
}

}  // namespace qv
