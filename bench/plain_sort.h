// The yardstick of a title sort: std::stable_sort of the same keys in a
// plain vector.
#pragma once

#include <QCollator>
#include <algorithm>
#include <random>
#include <vector>

#include "bench_ratio.h"
#include "foundation/dataset.h"

namespace qvbench {

// std::stable_sort of the values of `field` over the rows `rows` shows, put
// in a shuffled order first (by `seed`): texts by the program's collation
// (without letter case), other values as doubles. Seconds of processor
// time.
inline double plainSortSeconds(const qv::DataSet& rows, int field, unsigned seed) {
    const int n = rows.recordCount();
    if (rows.fieldDef(field).isText()) {
        std::vector<QString> keys;
        keys.reserve(size_t(n));
        for (int r = 0; r < n; ++r) keys.push_back(rows.valueAt(r, field).toString());
        std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const double t0 = threadSeconds();
        std::stable_sort(keys.begin(), keys.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        return threadSeconds() - t0;
    }
    std::vector<double> keys;
    keys.reserve(size_t(n));
    for (int r = 0; r < n; ++r) keys.push_back(rows.valueAt(r, field).toDouble());
    std::shuffle(keys.begin(), keys.end(), std::mt19937(seed));
    const double t0 = threadSeconds();
    std::stable_sort(keys.begin(), keys.end());
    return threadSeconds() - t0;
}

}  // namespace qvbench
