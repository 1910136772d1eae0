#include "queries/conditions/partner_acct_condition.h"

namespace qv {

namespace {

// The warehouse's values are bound under names of their own, so that the
// per-document view can find the clause that names the lines' warehouse.
const QString kStoreCode = QStringLiteral("acStoreCode");
const QString kStoreText = QStringLiteral("acStoreText");

// The warehouse clause as partnerAcctCondition writes it for these values.
QString storageClause(const Params& params) {
    if (params.contains(kStoreCode))
        return QStringLiteral("StorageNo = :%1 OR StorageNo = :%2").arg(kStoreCode, kStoreText);
    return QStringLiteral("StorageNo = :%1").arg(kStoreText);
}

}  // namespace

Condition partnerAcctCondition(const QDate& from, const QDate& to, const QString& billNo,
                               const QString& partnerColumn, const QString& partnerWord, const CodeText& partner,
                               const CodeText& clerk, const CodeText& storage) {
    Condition c;
    addCalendarDays(c, from, to);
    addContains(c, QStringLiteral("BillNo"), billNo);
    addCodeOrText(c, partnerColumn, partner);
    addCodeOrText(c, QStringLiteral("Operationer"), clerk);
    if (!storage.isEmpty()) {
        // By the picked code or the typed text, as addCodeOrText matches.
        Params values{{kStoreText, storage.text}};
        if (!storage.code.isEmpty() && storage.code != storage.text) values.insert(kStoreCode, storage.code);
        c.addClause(storageClause(values), values);
    }
    if (!billNo.isEmpty()) c.addCaption(QStringLiteral("单号:") + billNo + QStringLiteral("  "));
    if (!partner.isEmpty()) c.addCaption(partnerWord + partner.text + QStringLiteral("  "));
    if (!clerk.isEmpty()) c.addCaption(QStringLiteral("业务员:") + clerk.text + QStringLiteral("  "));
    if (!storage.isEmpty()) c.addCaption(QStringLiteral("仓库:") + storage.text);
    return c;
}

Condition partnerAcctDocumentCondition(const Condition& cond, const QString& linesView) {
    if (!cond.params.contains(kStoreText)) return cond;
    const QString clause = QLatin1Char('(') + storageClause(cond.params) + QLatin1Char(')');
    Condition c = cond;
    c.whereText.replace(clause, QStringLiteral("(BillNo IN (SELECT BillNo FROM %1 WHERE %2))")
                                    .arg(linesView, storageClause(cond.params)));
    return c;
}

}  // namespace qv
