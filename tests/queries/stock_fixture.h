#pragma once

#include <QDate>
#include <QString>

#include "foundation/database.h"
#include "main_window_support.h"
#include "support/fixture.h"

namespace qvtest {

// A bare account set for the stock ledger and the cost repair, business
// date 2024-03-31: goods G1 螺丝 (M6, 20mm, last purchase price 6), G2 螺母,
// G3 垫片, warehouses W1 一号仓 and W2 二号仓, two decimals for prices and
// amounts. Stock-ledger rows are written as given, with the stock row kept
// equal to the opening stock plus the ledger.
class StockFixture : public AcctSetFixture, public MainWindowUser {
protected:
    StockFixture() { workDate_ = QDate(2024, 3, 31); }
    void SetUp() override;
    void TearDown() override;

    // An opening stock row (FirstStock) and the stock row it starts.
    void opening(const QString& goods, const QString& storage, double qty, double sums);
    // A ledger row; In figures for a receipt, Out figures for an issue.
    // Returns its Id.
    qint64 ledger(const QString& date, const QString& billNo, int item, const QString& opType, const QString& goods,
                  const QString& storage, double inQty, double inCost, double outQty, double outCost);
    // The movements the ledger and its windows are tried on. G1: 10 for
    // 50.00 in W1 (and 4 for 20.00 in W2), a receipt of 5 for 30 and an issue
    // of 8 at cost 44 in March, a transfer out of W2, a receipt after March.
    // G2: two March receipts whose amounts carry a fifth decimal. G3: an
    // amount without quantity and no movement.
    void ledgerSample();
    qv::Row stock(const QString& goods, const QString& storage);
    ::testing::AssertionResult stockHolds();
};

}  // namespace qvtest
