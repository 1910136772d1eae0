#include "components/report/grid_print_ui.h"

#include <QHeaderView>
#include <QTableView>
#include <cmath>
#include <optional>

#include "components/report/expression.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/value_format.h"
#include "foundation/dataset_model.h"

namespace qv::report {

namespace {

HAlign alignOf(const QVariant& a, bool numeric) {
    if (a.isValid()) {
        const int v = a.toInt();
        if (v & Qt::AlignRight) return HAlign::Right;
        if (v & Qt::AlignHCenter) return HAlign::Center;
        return HAlign::Left;
    }
    return numeric ? HAlign::Right : HAlign::Left;
}

// The pattern that prints numbers as the grid shows them: as many decimals
// as its texts carry, grouped when the grid groups.
QString numberPattern(const QStringList& shown) {
    int decimals = 0;
    bool grouped = false;
    for (const QString& s : shown) {
        const int dot = static_cast<int>(s.lastIndexOf(QLatin1Char('.')));
        if (dot >= 0) decimals = std::max(decimals, static_cast<int>(s.size()) - dot - 1);
        grouped = grouped || s.contains(QLatin1Char(','));
    }
    QString p = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) p += QLatin1Char('.') + QString(std::min(decimals, 6), QLatin1Char('0'));
    return p;
}

// The widest any character prints, in ems: texts no longer than a width
// over this need not be measured.
constexpr double kWidestCharEms = 1.2;

// What a column's printed texts need: the widest on one line and the widest
// part that never breaks over lines.
struct TextNeed {
    double widest = 0;
    double unbreakable = 0;
    void add(const QString& s) {
        const double most = s.size() * kWidestCharEms;
        if (most > widest) widest = std::max(widest, textEms(s));
        if (most > unbreakable) unbreakable = std::max(unbreakable, unbreakableEms(s));
    }
};

GridTable buildTable(const QAbstractItemModel& model, const QList<int>& modelColumns, const QList<double>& widths,
                     const QList<int>& sumColumns, const QString& dataset, const QStringList& totals) {
    GridTable out;
    QStringList fields;
    for (int i = 0; i < modelColumns.size(); ++i) fields << QStringLiteral("c%1").arg(i);
    ReportDataset ds(dataset, fields);
    const int rows = model.rowCount();
    // A column is numeric when its field is declared so; only a model that
    // declares nothing is judged by what its rows hold.
    QList<std::optional<bool>> declared;
    for (int c : modelColumns) {
        const QVariant type = model.headerData(c, Qt::Horizontal, DataSetModel::FieldTypeRole);
        if (!type.isValid()) declared << std::nullopt;
        else declared << isNumeric(QVariant(QMetaType(type.toInt())));
    }
    QList<bool> numeric(modelColumns.size(), true);
    QList<bool> seen(modelColumns.size(), false);
    QList<QStringList> shown(modelColumns.size());
    QList<TextNeed> texts(modelColumns.size());
    // The extremes of a column's numbers print widest; the sums print
    // under the summed columns.
    QList<double> lowest(modelColumns.size(), 0), highest(modelColumns.size(), 0);
    QList<long double> sums(modelColumns.size(), 0);
    QList<bool> anyNumber(modelColumns.size(), false);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        for (int i = 0; i < modelColumns.size(); ++i) {
            const QModelIndex idx = model.index(r, modelColumns[i]);
            const QVariant display = model.data(idx, Qt::DisplayRole);
            const QVariant edit = model.data(idx, Qt::EditRole);
            QVariant v = display;
            if (isNumeric(edit) && !display.isNull()) {
                v = edit;  // raw numbers, so the totals add up exactly
                if (shown[i].size() < 200) shown[i] << display.toString();
                const double d = edit.toDouble();
                if (std::isfinite(d)) {
                    lowest[i] = anyNumber[i] ? std::min(lowest[i], d) : d;
                    highest[i] = anyNumber[i] ? std::max(highest[i], d) : d;
                    anyNumber[i] = true;
                    sums[i] += d;
                }
            } else if (!display.isNull() && !display.toString().isEmpty()) {
                numeric[i] = false;
                texts[i].add(display.toString());
            } else {
                v = QVariant();  // an empty cell is no value: the totals pass over it
            }
            if (!display.isNull()) seen[i] = true;
            row << v;
        }
        ds.addRow(row);
    }
    for (int i = 0; i < modelColumns.size(); ++i) {
        TableColumn c;
        c.field = fields[i];
        c.title = model.headerData(modelColumns[i], Qt::Horizontal, Qt::DisplayRole).toString();
        c.width = widths.value(i, 80);
        const bool isNum = declared[i] ? *declared[i] : numeric[i] && seen[i];
        c.align = alignOf(rows > 0 ? model.data(model.index(0, modelColumns[i]), Qt::TextAlignmentRole) : QVariant(),
                          isNum);
        if (isNum) c.format = numberPattern(shown[i]);
        c.sum = sumColumns.contains(modelColumns[i]);
        // A number prints in the column's format; what is no number prints
        // as the grid shows it.
        TextNeed need = texts[i];
        if (anyNumber[i]) {
            need.add(formatValue(lowest[i], c.format));
            need.add(formatValue(highest[i], c.format));
        }
        if (c.sum) {
            const QString total = totals.value(modelColumns[i]);
            c.total = total.isEmpty() ? formatValue(static_cast<double>(sums[i]), c.format) : total;
        }
        c.widestEm = need.widest;
        c.unbreakableEm = need.unbreakable;
        out.columns << c;
    }
    out.data.add(ds);
    return out;
}

}  // namespace

GridTable gridTable(const QTableView& view, const QList<int>& sumColumns, const QString& dataset,
                    const QStringList& totals) {
    const QAbstractItemModel* model = view.model();
    if (!model) return {};
    const QHeaderView* header = view.horizontalHeader();
    QList<int> cols;
    QList<double> widths;
    // Columns in the order the user sees them.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || view.isColumnHidden(logical)) continue;
        cols << logical;
        widths << view.columnWidth(logical);
    }
    return buildTable(*model, cols, widths, sumColumns, dataset, totals);
}

PreparedReport prepareGridReport(const QTableView& view, const QString& title, const QString& subtitle,
                                 const QList<int>& sumColumns) {
    const GridTable t = gridTable(view, sumColumns);
    TableReportOptions o;
    o.title = title;
    o.subtitle = subtitle;
    return prepareReport(buildTableReport(t.columns, o), t.data);
}

void previewGrid(QWidget* parent, const QTableView& view, const QString& title, const QString& subtitle,
                 const QList<int>& sumColumns) {
    previewReport(prepareGridReport(view, title, subtitle, sumColumns), parent);
}

bool printGrid(QWidget* parent, const QTableView& view, const QString& title, const QString& subtitle,
               const QList<int>& sumColumns) {
    return printWithDialog(prepareGridReport(view, title, subtitle, sumColumns), parent);
}

}  // namespace qv::report
