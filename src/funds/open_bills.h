#pragma once

#include <QDate>
#include <QString>

#include "foundation/database.h"
#include "funds/partner_fund_side.h"

namespace qv {

// Rounds to `decimals` places with ties going to the even neighbour, the
// way the open-bill lists decide whether two amounts agree.
double roundHalfEven(int decimals, double value);

// The partner's open bills, offered for a payment or receipt to settle:
// fills the working table TmpSelBill (emptied first) for one supplier
// (purchase receipts) or client (sales issues).
//
// - An opening-debt row ("期初欠付" / "期初欠收") first, when the partner's
//   opening debt (firstOwe, 0 when none) and what earlier payments applied
//   to it differ (each rounded to `amountDecimals`, ties to even): TotalSum
//   the debt, BackSum 0, BePay the applied amount, NotPay the rest (negative
//   when overpaid), dated `workDate`.
// - Then every bill of the partner that has lines, by date, unless settled:
//   its line amounts less what was returned against it and its discount
//   (DecSum) equal what payments applied to it (each rounded as above).
//   The bills and their figures are the outstanding-bills list's
//   (outstandingBillsSelect): TotalSum the line amounts, BackSum the
//   returned amounts, DecSum the bill's discount, BePay the applied amount
//   less BackSum, NotPay what the list shows still due (TotalSum less
//   BackSum, DecSum and the applied amount). A sales issue's Dates is its
//   due date (date plus limitday days).
// Amounts are copied unrounded; no row is ticked.
class OpenBillSelection {
public:
    OpenBillSelection(Database& db, const PartnerFundSide& side) : db_(db), side_(side) {}

    // Returns the number of rows offered.
    int fill(const QString& partnerId, int amountDecimals, const QDate& workDate);

private:
    Database& db_;
    const PartnerFundSide& side_;
};

}  // namespace qv
