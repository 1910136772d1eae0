#pragma once

#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include "foundation/database.h"

namespace qv {
class DataSet;
}

namespace qvtest {

// Holds rows against a CSV file worked out by hand and kept beside the
// tests. The file's first line names the fields compared (any subset of the
// rows' fields, without regard to letter case); each further line is one
// row, in order. Numbers are compared as numbers (within 1e-6), an empty
// cell stands for an empty or null value, dates are written "yyyy-MM-dd"
// (with " HH:mm:ss" when they carry a time). Cells may be quoted ("a,b").
// A failure prints expected and actual rows side by side, the differing
// ones marked.
::testing::AssertionResult rowsMatchCsvFile(const qv::DataSet& rows, const QString& csvPath);
::testing::AssertionResult rowsMatchCsvFile(const QList<qv::Row>& rows, const QString& csvPath);

}  // namespace qvtest
