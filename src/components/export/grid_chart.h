#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "components/export/export_source.h"

namespace qv {

enum class ChartKind { Bar, Line, Pie };

// "柱形" bar, "线形" line, "饼形" pie; false for any other text.
bool chartKindOf(const QString& text, ChartKind* kind);

// What one chart series shows: a value and a label per point.
struct ChartSeriesData {
    ChartKind kind = ChartKind::Bar;
    QString title;
    QStringList labels;
    QList<double> values;
    double total() const;
};

// One series over every record: the values of column `y`, labelled by the
// texts of column `x`.
ChartSeriesData seriesOverRecords(const ExportSource& grid, const ExportColumn& x, const ExportColumn& y,
                                  ChartKind kind);

// Which value of a column the comparison chart takes.
enum class ChartValueMode { LastRecord, CurrentRecord, Sum, None };
// "最后一行", "当前行", "合计"; None for any other text.
ChartValueMode chartValueModeOf(const QString& text);

// A column's value for the comparison chart, as money (4 decimals): the last
// record's, the current record's (`currentRow`), or the sum over all records
// (0 when the grid has no field of that name). `rowAfter` gets the record the
// reading leaves the grid on: the last record after reading the last or
// summing, the current one otherwise.
double chartColumnValue(const ExportSource& grid, const QString& fieldName, ChartValueMode mode, int currentRow,
                        int* rowAfter = nullptr);

}  // namespace qv
