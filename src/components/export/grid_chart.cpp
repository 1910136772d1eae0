/*
 * Turns grid records into numbers a chart can draw, and the captions of the chart choices into
 * enum values. seriesOverRecords gives one point per record, while chartColumnValue reduces a
 * column to one amount. Both call fetchAll before they read rowCount, so the count is taken after
 * the fetch.
 */
#include "components/export/grid_chart.h"

#include "foundation/common.h"

namespace qv {

// For an unknown text *kind keeps its old value, so the caller must test the result before using
// it.
bool chartKindOf(const QString& text, ChartKind* kind) {
    if (text == QStringLiteral("柱形"))
        *kind = ChartKind::Bar;
    else if (text == QStringLiteral("线形"))
        *kind = ChartKind::Line;
    else if (text == QStringLiteral("饼形"))
        *kind = ChartKind::Pie;
    else
        return false;
    return true;
}

double ChartSeriesData::total() const {
    double t = 0;
    for (double v : values) t += v;
    return t;
}

ChartSeriesData seriesOverRecords(const ExportSource& grid, const ExportColumn& x, const ExportColumn& y,
                                  ChartKind kind) {
    ChartSeriesData s;
    s.kind = kind;
    s.title = y.title;
    grid.fetchAll();
    for (int r = 0; r < grid.rowCount(); ++r) {
        s.labels << grid.asString(r, x);
        s.values << grid.asDouble(r, y);
    }
    return s;
}

ChartValueMode chartValueModeOf(const QString& text) {
    if (text == QStringLiteral("最后一行")) return ChartValueMode::LastRecord;
    if (text == QStringLiteral("当前行")) return ChartValueMode::CurrentRecord;
    if (text == QStringLiteral("合计")) return ChartValueMode::Sum;
    return ChartValueMode::None;
}

double chartColumnValue(const ExportSource& grid, const QString& fieldName, ChartValueMode mode, int currentRow,
                        int* rowAfter) {
    // Set up front so that each return leaves it defined; an empty grid keeps currentRow even for
    // the last record or the sum.
    if (rowAfter) *rowAfter = currentRow;
    const int field = grid.fieldIndex(fieldName);
    grid.fetchAll();
    const int n = grid.rowCount();
    auto money = [](double v) { return RoundTo(4, v); };
    switch (mode) {
    case ChartValueMode::LastRecord:
        if (rowAfter && n > 0) *rowAfter = n - 1;
        if (field < 0 || n == 0) return 0;
        return money(grid.asDouble(n - 1, grid.columns()[field]));
    case ChartValueMode::CurrentRecord:
        if (field < 0 || currentRow < 0 || currentRow >= n) return 0;
        return money(grid.asDouble(currentRow, grid.columns()[field]));
    case ChartValueMode::Sum: {
        if (rowAfter && n > 0) *rowAfter = n - 1;
        if (field < 0) return 0;
        double sum = 0;
        // Each amount is rounded before it is added: 1.00004 three times gives 3, where rounding
        // only the total would give 3.0001.
        for (int r = 0; r < n; ++r) sum += money(grid.asDouble(r, grid.columns()[field]));
        return money(sum);
    }
    case ChartValueMode::None:
        break;
    }
    return 0;
}

}  // namespace qv
