#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "foundation/database.h"

namespace qv {

// One row of the price reference list: a kind of price, the price, and the
// document it comes from (empty number and null date for reference prices
// and for past prices that were never met).
struct PriceReferenceRow {
    QString title;
    double price = 0;
    QString billNo;
    QDateTime dates;
};

// The list the price popup offers for a document line: the goods' four
// sales reference prices, the most recent purchase price (only for users
// who may see costs), the most recent sales price and, on the sales side,
// the lowest and highest price the goods was ever sold at.
class PriceReference {
public:
    enum Mode { SalesSide = 1, PurchaseSide = 2 };

    explicit PriceReference(Database& db) : db_(db) {}

    // `partnerCode` narrows the most recent purchase (purchase side) or sale
    // (sales side) to that partner; empty takes every partner.
    QList<PriceReferenceRow> rows(const QString& goodsCode, const QString& partnerCode, int priceMode);

private:
    Database& db_;
};

}  // namespace qv
