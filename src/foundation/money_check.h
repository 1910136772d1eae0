#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"

namespace qv {

// One account or partner whose balance disagrees with the documents behind it.
struct MoneyMismatch {
    QString table;  // AccountSet, Supplier or Client
    QString code;
    int rows = 0;            // rows of the code in its table (0: none)
    double balance = 0;      // AccountSet.BalanceSum, or the partner's Balance
    double expected = 0;

    // A readable line for test output and repair logs.
    QString describe() const;
};

// The money invariants, beside the stock's:
// - every account's BalanceSum equals its FirstSum plus the fund ledger's
//   GetSum less its PaySum over the account's rows (an account named only
//   by ledger rows counts with a balance of 0);
// - every supplier's advance balance (Supplier.Balance) equals what its
//   advance payments ("预付款") paid less what its payments from the advance
//   ("预付转应付") applied; every client's (Client.Balance) the same with
//   "预收款" and "预收转应收". A partner named by such payments but missing
//   from its table is a mismatch too.
// Codes are compared without regard to letter case. Returns every account
// and partner that breaks them (empty when the money agrees); amounts
// within `tolerance` count as equal.
QList<MoneyMismatch> checkMoney(Database& db, double tolerance = 1e-6);

}  // namespace qv
