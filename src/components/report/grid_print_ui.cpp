#include "components/report/grid_print_ui.h"

#include <QHeaderView>
#include <QPointer>
#include <QTableView>
#include <cmath>
#include <optional>

#include "components/report/expression.h"
#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/value_format.h"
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

// The extremes and the sum of a column's numbers.
struct NumberSpan {
    double lowest = 0, highest = 0;
    long double sum = 0;
    bool any = false;
    void add(const QVariant& v) {
        if (!isNumeric(v)) return;
        const double d = v.toDouble();
        if (!std::isfinite(d)) return;
        lowest = any ? std::min(lowest, d) : d;
        highest = any ? std::max(highest, d) : d;
        any = true;
        sum += d;
    }
};

// The numbers of the numeric columns `wanted` (indexes into `modelColumns`)
// over every row: a dataset's own values without a lookup a cell, else the
// model's. Nothing is formatted, so a long result is gone over quickly.
void spanNumbers(const QAbstractItemModel& model, const QList<int>& modelColumns, const QList<int>& wanted,
                 QList<NumberSpan>& spans) {
    if (wanted.isEmpty()) return;
    const auto* m = qobject_cast<const DataSetModel*>(&model);
    if (m && m->dataSet()) {
        const DataSet& ds = *m->dataSet();
        QList<int> fields;
        for (int i : wanted) fields << m->fieldOfColumn(modelColumns[i]);
        const int rows = std::min(ds.recordCount(), model.rowCount());
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < wanted.size(); ++k)
                if (fields[k] >= 0) spans[wanted[k]].add(ds.valueAt(r, fields[k]));
        return;
    }
    const int rows = model.rowCount();
    for (int r = 0; r < rows; ++r)
        for (int i : wanted) {
            const QModelIndex idx = model.index(r, modelColumns[i]);
            if (!model.data(idx, Qt::DisplayRole).isNull()) spans[i].add(model.data(idx, Qt::EditRole));
        }
}

GridTable buildTable(const QAbstractItemModel& model, const QList<int>& modelColumns, const QList<double>& widths,
                     const QList<int>& sumColumns, const QString& dataset, const QStringList& totals) {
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
    // column tell decimals and grouping), how wide texts print and, for what
    // is not declared, whether a column holds numbers at all; a declared grid
    // of any length is looked at only so far. Its texts that turn out wider
    // further on wrap in rows that grow; its numbers are gone over to the
    // last row below, so none prints cut.
    constexpr int kSamples = 200;
    constexpr int kDeclaredRowsLooked = 20000;
    QList<bool> numeric(modelColumns.size(), true);
    QList<bool> seen(modelColumns.size(), false);
    QList<QStringList> shown(modelColumns.size());
    QList<TextNeed> texts(modelColumns.size());
    // The extremes of a column's numbers print widest; the sums print
    // under the summed columns.
    QList<NumberSpan> spans(modelColumns.size());
    const int looked = allDeclared ? std::min(rows, kDeclaredRowsLooked) : rows;
    for (int r = 0; r < looked; ++r) {
        for (int i = 0; i < modelColumns.size(); ++i) {
            const QModelIndex idx = model.index(r, modelColumns[i]);
            const QVariant display = model.data(idx, Qt::DisplayRole);
            if (display.isNull()) continue;
            seen[i] = true;
            const QVariant edit = model.data(idx, Qt::EditRole);
            if (isNumeric(edit)) {
                if (shown[i].size() < kSamples) shown[i] << display.toString();
                if (!allDeclared) spans[i].add(edit);
            } else if (!display.toString().isEmpty()) {
                numeric[i] = false;
                texts[i].add(display.toString());
            }
        }
    }
    const bool sampled = looked < rows;
    if (allDeclared) {
        QList<int> numbers;
        for (int i = 0; i < modelColumns.size(); ++i)
            if (*declared[i]) numbers << i;
        spanNumbers(model, modelColumns, numbers, spans);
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
        // A number prints in its field's own format, as its cells show it;
        // without one, with the decimals its cells show.
        const QString declaredFormat =
            model.headerData(modelColumns[i], Qt::Horizontal, DataSetModel::FieldFormatRole).toString();
        if (isNum) c.format = declaredFormat.isEmpty() ? numberPattern(shown[i]) : declaredFormat;
        c.sum = sumColumns.contains(modelColumns[i]);
        // A number prints in the column's format; what is no number prints
        // as the grid shows it.
        TextNeed need = texts[i];
        if (spans[i].any) {
            need.add(formatValue(spans[i].lowest, c.format));
            need.add(formatValue(spans[i].highest, c.format));
        }
        if (c.sum) {
            const QString total = totals.value(modelColumns[i]);
            c.total = total.isEmpty() ? formatValue(static_cast<double>(spans[i].sum), c.format) : total;
        }
        c.widestEm = need.widest;
        c.unbreakableEm = need.unbreakable;
        c.wrapUnmeasured = sampled && !isNum;
        out.columns << c;
    }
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
    const GridTable t = gridTable(view, sumColumns);
    TableReportOptions o;
    o.title = title;
    o.subtitle = subtitle;
    PreviewPages(std::make_unique<ReportPager>(buildTableReport(t.columns, o), t.data), parent);
}

bool printGrid(QWidget* parent, const QTableView& view, const QString& title, const QString& subtitle,
               const QList<int>& sumColumns) {
    // Pages are made as they print: a grid of any length prints in the
    // memory of a few pages while the progress window paints.
    const GridTable t = gridTable(view, sumColumns);
    TableReportOptions o;
    o.title = title;
    o.subtitle = subtitle;
    return PrintPages(std::make_unique<ReportPager>(buildTableReport(t.columns, o), t.data), parent);
}

}  // namespace qv::report
