#pragma once

#include <QDate>

#include "queries/conditions/condition_clauses.h"

namespace qv {

// The condition of the receipt and payment details (QueryGet, QueryPay):
// the dates from..to; the partner (`column` "Client" or "Supplier") by the
// picked code, a typed code or the exact name (a text typed by hand never
// also matches through an empty code); the bill number and the receipt or
// payment number, each exact. The caption lists the filled fields:
// receipts "客户：…  销售单号:…  收款单号:…", payments "供应商：… 进货单号：…
// 付款单号：…".
Condition paymentDetailCondition(bool receipts, const QDate& from, const QDate& to, const CodeText& partner,
                                 const QString& billNo, const QString& fundBillNo);

}  // namespace qv
