#pragma once

#include <QString>

#include "foundation/database.h"
#include "support/fixture.h"

namespace qvtest {

// An account set with a few goods, warehouses and helpers to read and set
// stock rows, for the posting and document tests.
class DocFixture : public AcctSetFixture {
protected:
    void SetUp() override;

    void addGoods(const QString& id, double lastInPrice = 0, double inPrice = 0,
                  const QString& kind = QStringLiteral("库存商品"));
    void setStock(const QString& goods, const QString& storage, double qty, double costPrice, double costSum);
    // Stock at the start: a stock row and the opening stock that explains it.
    void opening(const QString& goods, const QString& storage, double qty, double sum);
    // The stock row (empty when none).
    qv::Row stock(const QString& goods, const QString& storage);
    double stockQty(const QString& goods, const QString& storage);
    double stockCost(const QString& goods, const QString& storage);
    int count(const QString& table, const QString& where = QString(), const qv::Params& params = {});
    // INSERT of one row; column names are the test's own literals.
    void insertRow(const QString& table, const qv::Row& row);
    // A stored document of a document query kind (DocumentQueryKind), as
    // its save leaves it with stock posted at audit: dated 2026-12-01,
    // unaudited, not posted, `extra` over that; the lines numbered from 1.
    void document(int kind, const QString& billNo, const QList<qv::Row>& lines, const qv::Row& extra = {});
    // The stock agrees with the opening stock and the ledger; the failure
    // lists every pair that does not.
    ::testing::AssertionResult stockHolds();
};

}  // namespace qvtest
