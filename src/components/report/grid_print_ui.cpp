#include "components/report/grid_print_ui.h"

#include <QHeaderView>
#include <QTableView>
#include <optional>

#include "components/report/expression.h"
#include "components/report/report_renderer_ui.h"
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

GridTable buildTable(const QAbstractItemModel& model, const QList<int>& modelColumns, const QList<double>& widths,
                     const QList<int>& sumColumns, const QString& dataset) {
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
            } else if (!display.isNull() && !display.toString().isEmpty()) {
                numeric[i] = false;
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
        out.columns << c;
    }
    out.data.add(ds);
    return out;
}

}  // namespace

GridTable gridTable(const QTableView& view, const QList<int>& sumColumns, const QString& dataset) {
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
    return buildTable(*model, cols, widths, sumColumns, dataset);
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
