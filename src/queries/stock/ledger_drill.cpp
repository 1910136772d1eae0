/*
 * Finds the document kind behind a stock-ledger row's bill number and lets it through if its
 * prefix is on a fixed list.
 */
#include "queries/stock/ledger_drill.h"

#include <QStringList>

namespace qv {

const BillKind* ledgerDrillKind(const QString& billNo) {
    static const QStringList prefixes{QStringLiteral("PD"), QStringLiteral("TJ"), QStringLiteral("JH"),
                                      QStringLiteral("JT"), QStringLiteral("DB"), QStringLiteral("QJ"),
                                      QStringLiteral("QC"), QStringLiteral("XS"), QStringLiteral("XT"),
                                      QStringLiteral("LC"), QStringLiteral("LR"), QStringLiteral("CR"),
                                      QStringLiteral("JC"), QStringLiteral("JR")};
    const BillKind* kind = billKindOfNumber(billNo);
    // Null covers both a number without a kind and a kind whose prefix is not listed.
    return kind && prefixes.contains(kind->prefix) ? kind : nullptr;
}

}  // namespace qv
