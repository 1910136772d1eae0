#pragma once

#include "support/fixture.h"
#include "support/golden_rows.h"

namespace qvtest {

// Rows held against a CSV file of tests/queries/golden/ (support/golden_rows.h).
inline ::testing::AssertionResult rowsMatchCsv(const qv::DataSet& rows, const QString& csvName) {
    return rowsMatchCsvFile(rows, testDataPath(QStringLiteral("golden/") + csvName));
}
inline ::testing::AssertionResult rowsMatchCsv(const QList<qv::Row>& rows, const QString& csvName) {
    return rowsMatchCsvFile(rows, testDataPath(QStringLiteral("golden/") + csvName));
}

}  // namespace qvtest
