#include "components/report/grid_print_ui.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <optional>

#include "components/report/expression.h"
#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "foundation/dataset.h"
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

// A grid cell as the print reads it: numbers as their raw value (so that
// totals add up exactly), other texts as the grid shows them, and an empty
// cell as no value (totals pass over it).
QVariant printedValue(const QAbstractItemModel& model, const QModelIndex& idx) {
    const QVariant display = model.data(idx, Qt::DisplayRole);
    if (display.isNull()) return {};
    const QVariant edit = model.data(idx, Qt::EditRole);
    if (isNumeric(edit)) return edit;
    if (!display.toString().isEmpty()) return display;
    return {};
}

// The grid's rows read from its model when a page asks for them: a print
// or preview of any length holds no copy of them. The rows are those the
// model held when the print began.
class ModelRows : public ReportRowSource {
public:
    ModelRows(const QAbstractItemModel& model, QList<int> columns)
        : model_(const_cast<QAbstractItemModel*>(&model)), columns_(std::move(columns)), rows_(model.rowCount()) {
        // A dataset's model: its values read from the dataset itself, as
        // the model would give them, without its lookups a cell.
        if (const auto* m = qobject_cast<const DataSetModel*>(&model); m && m->dataSet()) {
            dataSet_ = m->dataSet();
            for (int c : columns_) fields_ << m->fieldOfColumn(c);
        }
    }
    int rowCount() const override { return model_ ? std::min(rows_, model_->rowCount()) : 0; }
    QVariant value(int row, int column) const override {
        if (!model_ || column < 0 || column >= columns_.size()) return {};
        if (dataSet_ && row >= 0 && row < dataSet_->recordCount()) {
            // Display text and value as DataSetModel gives them: a flag
            // shows no text, a number prints as its value, other values as
            // their text unless it is empty.
            const int field = fields_.at(column);
            if (field < 0 || dataSet_->fieldDef(field).type == QMetaType::Bool) return {};
            const QVariant v = dataSet_->valueAt(row, field);
            if (!v.isValid() || v.isNull()) return {};
            if (isNumeric(v)) return v;
            const QString text = dataSet_->displayText(field, v);
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        const QModelIndex idx = model_->index(row, columns_[column]);
        return idx.isValid() ? printedValue(*model_, idx) : QVariant();
    }

private:
    QPointer<QAbstractItemModel> model_;
    QList<int> columns_;
    int rows_;
    QPointer<DataSet> dataSet_;
    QList<int> fields_;
};

GridTable buildTable(const QAbstractItemModel& model, const QList<int>& modelColumns, const QList<double>& widths,
                     const QList<int>& sumColumns, const QString& dataset) {
    GridTable out;
    QStringList fields;
    for (int i = 0; i < modelColumns.size(); ++i) fields << QStringLiteral("c%1").arg(i);
    const int rows = model.rowCount();
    // A column is numeric when its field is declared so; only a model that
    // declares nothing is judged by what its rows hold.
    QList<std::optional<bool>> declared;
    bool allDeclared = true;
    for (int c : modelColumns) {
        const QVariant type = model.headerData(c, Qt::Horizontal, DataSetModel::FieldTypeRole);
        if (!type.isValid()) {
            declared << std::nullopt;
            allDeclared = false;
        } else {
            declared << isNumeric(QVariant(QMetaType(type.toInt())));
        }
    }
    // The rows are looked at for how numbers show (the first texts of each
    // column tell decimals and grouping) and, for what is not declared,
    // whether a column holds numbers at all; a declared grid of any length
    // is looked at only so far.
    constexpr int kSamples = 200;
    constexpr int kDeclaredRowsLooked = 20000;
    QList<bool> numeric(modelColumns.size(), true);
    QList<bool> seen(modelColumns.size(), false);
    QList<QStringList> shown(modelColumns.size());
    const int looked = allDeclared ? std::min(rows, kDeclaredRowsLooked) : rows;
    for (int r = 0; r < looked; ++r) {
        bool wanted = !allDeclared;
        for (int i = 0; i < modelColumns.size(); ++i) {
            if (allDeclared && (!*declared[i] || shown[i].size() >= kSamples)) continue;
            wanted = true;
            const QModelIndex idx = model.index(r, modelColumns[i]);
            const QVariant display = model.data(idx, Qt::DisplayRole);
            if (display.isNull()) continue;
            seen[i] = true;
            const QVariant edit = model.data(idx, Qt::EditRole);
            if (isNumeric(edit)) {
                if (shown[i].size() < kSamples) shown[i] << display.toString();
            } else if (!display.toString().isEmpty()) {
                numeric[i] = false;
            }
        }
        if (!wanted) break;
    }
    out.data.add(ReportDataset(dataset, fields, std::make_shared<ModelRows>(model, modelColumns)));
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
    const GridTable t = gridTable(view, sumColumns);
    TableReportOptions o;
    o.title = title;
    o.subtitle = subtitle;
    PreviewPages(std::make_unique<ReportPager>(buildTableReport(t.columns, o), t.data), parent);
}

bool printGrid(QWidget* parent, const QTableView& view, const QString& title, const QString& subtitle,
               const QList<int>& sumColumns) {
    return printWithDialog(prepareGridReport(view, title, subtitle, sumColumns), parent);
}

}  // namespace qv::report
