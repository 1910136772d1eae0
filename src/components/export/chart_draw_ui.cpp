/*
 * Replaces the contents of a chart with series built from plain data. Each pie or line entry
 * becomes a series of its own, added as it is met. All bar entries share one series, which is
 * added after the loop, when its sets are complete.
 */
#include "components/export/chart_draw_ui.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>

namespace qv {

void drawChartSeries(QChart* c, const QList<ChartSeriesData>& series, bool comparison) {
    c->removeAllSeries();
    QBarSeries* bars = nullptr;
    int pies = 0;
    // Counted beforehand because the place and size of each pie depend on the total.
    for (const ChartSeriesData& s : series)
        if (s.kind == ChartKind::Pie) ++pies;
    int pieIndex = 0;
    for (const ChartSeriesData& s : series) {
        switch (s.kind) {
        case ChartKind::Pie: {
            auto* pie = new QPieSeries;
            pie->setName(s.title);
            for (int i = 0; i < s.values.size(); ++i) pie->append(s.labels.value(i), s.values[i]);
            // Several pies stand side by side.
            pie->setHorizontalPosition((pieIndex + 0.5) / pies);
            // With two pies the centres lie at 0.25 and 0.75 and each size is 0.4, which leaves a
            // gap between them.
            pie->setPieSize(0.8 / pies);
            ++pieIndex;
            c->addSeries(pie);
            // Percentages need the full sum, so labels are set after all slices are in: values 1
            // and 3 give 25.0% and 75.0%.
            for (QPieSlice* slice : pie->slices())
                slice->setLabel(QStringLiteral("%1  %2%").arg(slice->label()).arg(slice->percentage() * 100, 0, 'f', 1));
            break;
        }
        case ChartKind::Bar: {
            if (!bars) {
                bars = new QBarSeries;
                bars->setLabelsVisible(true);
            }
            // In a comparison each value is a one-value set, so all bars fall in the first
            // category; otherwise an entry is one set spread over the categories.
            if (comparison) {
                // Each compared column is a bar of its own, named in the legend.
                for (int i = 0; i < s.values.size(); ++i) {
                    auto* set = new QBarSet(s.labels.value(i));
                    set->append(s.values[i]);
                    bars->append(set);
                }
            } else {
                auto* set = new QBarSet(s.title);
                for (double v : s.values) set->append(v);
                bars->append(set);
            }
            break;
        }
        case ChartKind::Line: {
            auto* line = new QLineSeries;
            line->setName(s.title);
            // The x value is the position, counted from 0; the entry's labels are not used for
            // lines.
            for (int i = 0; i < s.values.size(); ++i) line->append(i, s.values[i]);
            line->setPointsVisible(true);
            line->setPointLabelsVisible(true);
            line->setPointLabelsFormat(QStringLiteral("@yPoint"));
            c->addSeries(line);
            break;
        }
        }
    }
    if (bars) c->addSeries(bars);
}


}  // namespace qv
