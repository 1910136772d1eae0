#pragma once

#include <QList>

#include "components/export/grid_chart.h"

class QChart;

namespace qv {

// Replaces what a chart shows by the series: pies side by side (slices
// labelled with their label and percentage), bars (one set per series, or
// with `comparison` one set per point, named in the legend) and lines
// (points labelled with their values).
void drawChartSeries(QChart* chart, const QList<ChartSeriesData>& series, bool comparison);

}  // namespace qv
