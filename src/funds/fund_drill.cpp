/*
 * Turns a document number into the window, module and table it belongs to, and checks that table
 * for the number. Callers get the route first and pass it on to the check.
 */
#include "funds/fund_drill.h"

namespace qv {

FundDocumentRoute fundDocumentRoute(const QString& fundBillNo, const QString& brief) {
    const QString prefix = fundBillNo.left(2).toUpper();
    // A brief telling of a return blocks only the SK and FK routes; such a row falls through to
    // the empty route. The prefix is upper-cased, so "sk001" is routed like "SK001".
    const bool aReturn = brief.contains(QStringLiteral("退货"));
    if (prefix == QLatin1String("SK") && !aReturn) return {QStringLiteral("TFrmFundGet"), QStringLiteral("frmFundGet"), QStringLiteral("GoodsGet")};
    if (prefix == QLatin1String("FK") && !aReturn) return {QStringLiteral("TFrmFundPay"), QStringLiteral("frmFundPay"), QStringLiteral("GoodsPay")};
    if (prefix == QLatin1String("FY")) return {QStringLiteral("TFrmOtherFare"), QStringLiteral("frmOtherFare"), QStringLiteral("GoodsFare")};
    if (prefix == QLatin1String("QS")) return {QStringLiteral("TFrmOtherInCome"), QStringLiteral("frmOtherIncome"), QStringLiteral("GoodsIncome")};
    if (prefix == QLatin1String("QZ")) return {QStringLiteral("TFrmOtherOutCome"), QStringLiteral("frmOtherOutcome"), QStringLiteral("GoodsOutcome")};
    if (prefix == QLatin1String("YH")) return {QStringLiteral("TFrmOtherBank"), QStringLiteral("FrmOtherBank"), QStringLiteral("GoodsBank")};
    return {};
}

bool fundDocumentStored(Database& db, const FundDocumentRoute& route, const QString& fundBillNo) {
    // An empty route has no table name, and the query would not be valid SQL.
    if (route.isEmpty()) return false;
    // The table name comes from the route table above, never from input.
    return db.exists(QStringLiteral("SELECT 1 FROM %1 WHERE FundBillNo = :n").arg(route.masterTable),
                     {{QStringLiteral("n"), fundBillNo}});
}

}  // namespace qv
