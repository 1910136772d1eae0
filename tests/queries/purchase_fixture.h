#pragma once

#include "query_fixture.h"

namespace qvtest {

// The query fixture with the purchases of March besides those it has
// (JH24020500001 in February, JH24030200001 of S02 on 03-02, both by E01
// without a department):
//
// - JH24030100001, 2024-03-01 08:15, S01, E01, no department, original
//   number FP-0100: G004 10 x 2;
// - JH24030400001, 2024-03-04, S01, E02, 采购部, FP-0088: G001 4 x 1050
//   (tax 610.26);
// - JH24030900001, 2024-03-09, S02, E02, 采购部: G002 2 x 1800, G005 6 x 7,
//   the G005 line returned in full by JT24031100001 on 2024-03-11;
// - JH24031500001, 2024-03-15 17:30, S01, E01: G003 10 x 5 (after the end
//   of a range ending on the 15th).
class PurchaseFixture : public QueryFixture {
protected:
    void SetUp() override;

    void receipt(const QString& billNo, const QString& dates, const QString& supplier, const QString& clerk,
                 const QVariant& dept, const QVariant& originalNo, const QList<Line>& lines);
    // A purchase return of one receipt line, in full or in part.
    void purchaseReturn(const QString& billNo, const QString& dates, const QString& receiptNo, int receiptLine,
                        const Line& line);
};

}  // namespace qvtest
