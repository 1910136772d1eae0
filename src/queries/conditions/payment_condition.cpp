/*
 * Turns the fields of the receipt and payment dialogs into bound clauses and a caption, skipping
 * the empty ones.
 */
#include "queries/conditions/payment_condition.h"

namespace qv {

Condition paymentDetailCondition(bool receipts, const QDate& from, const QDate& to, const CodeText& partner,
                                 const QString& billNo, const QString& fundBillNo) {
    Condition c;
    addDateRange(c, from, to);
    const QString column = receipts ? QStringLiteral("Client") : QStringLiteral("Supplier");
    if (!partner.isEmpty()) {
        // With code C1 and text Acme for receipts this gives "Client = p1 OR Client = p2 OR Name =
        // p2", where p1 and p2 stand for the placeholders bind returns. The text is bound once and
        // used twice; an empty code adds no comparison.
        QStringList alternatives;
        if (!partner.code.isEmpty()) alternatives << QStringLiteral("%1 = %2").arg(column, c.bind(partner.code));
        const QString t = c.bind(partner.text);
        alternatives << QStringLiteral("%1 = %2").arg(column, t) << QStringLiteral("Name = %1").arg(t);
        c.addClause(alternatives.join(QStringLiteral(" OR ")));
        c.addCaption((receipts ? QStringLiteral("客户：") : QStringLiteral("供应商：")) + partner.text);
    }
    if (!billNo.isEmpty()) {
        c.addClause(QStringLiteral("BillNo = %1").arg(c.bind(billNo)));
        c.addCaption((receipts ? QStringLiteral("  销售单号:") : QStringLiteral(" 进货单号：")) + billNo);
    }
    if (!fundBillNo.isEmpty()) {
        c.addClause(QStringLiteral("FundBillNo = %1").arg(c.bind(fundBillNo)));
        c.addCaption((receipts ? QStringLiteral("  收款单号:") : QStringLiteral("  付款单号：")) + fundBillNo);
    }
    return c;
}

}  // namespace qv
