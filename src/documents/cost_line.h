#pragma once

#include <QString>

#include "foundation/database.h"

namespace qv {

// The arithmetic of lines valued at a price of their own, without tax or
// discount (production receipts, transfers): the amount is the quantity
// times the price, rounded to the account set's amount decimals.
//
// A number typed into Quantity or Price is stored as typed; an empty
// quantity or price counts as 0; Sums follows. A typed Quantity also gives
// QtyUnit := Quantity / QtyRate (quantity decimals) when the goods has a
// rate. The text is refused (false, line unchanged) when it is no number or
// a figure worked out from it is beyond what the decimals hold.
bool costLineSetText(Row& line, const QString& field, const QString& text);

// A quantity typed in the auxiliary unit: Quantity := QtyUnit x QtyRate
// (quantity decimals), then the amount as for a typed quantity. With
// `needsGoods` a line without goods only keeps the typed figure.
bool costLineQtyUnitSetText(Row& line, const QString& text, bool needsGoods);

// A unit cost the user gives the stock (a cost adjustment's new cost price,
// an opening stock's cost price) is 0 or more: below zero it would value the
// stock below nothing. The refusal of a typed `text`, "<caption>不能小于零!";
// empty when it is no number (refused as such elsewhere) or not below zero.
QString costPriceRefusal(const QString& text, const QString& caption);

}  // namespace qv
