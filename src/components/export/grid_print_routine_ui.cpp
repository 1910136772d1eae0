#include "components/export/grid_print_routine_ui.h"

#include <algorithm>
#include <memory>

#include "components/report/grid_printer_window.h"

namespace qv {

namespace {

// The grid's rows read from it when a page asks for them: a print or
// preview of any length holds no copy of them. The rows are those the grid
// held when the print began.
class ExportRows : public report::ReportRowSource {
public:
    explicit ExportRows(const ExportSource& grid) : grid_(grid), rows_(grid.rowCount()) {
        for (const ExportColumn& c : grid_.columns()) readers_ << grid_.reader(c);
    }
    int rowCount() const override { return grid_.isActive() ? std::min(rows_, grid_.rowCount()) : 0; }
    QVariant value(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= readers_.size()) return {};
        return readers_.at(column).value(row);
    }

private:
    const ExportSource grid_;
    const int rows_;
    QList<ExportSource::ColumnReader> readers_;
};

}  // namespace

report::ReportDataset GridPrintData(const ExportSource& grid) {
    grid.fetchAll();
    QStringList names;
    for (const ExportColumn& c : grid.columns()) names << c.fieldName;
    return report::ReportDataset(QStringLiteral("Grid"), names, std::make_shared<const ExportRows>(grid));
}

QList<report::GridPrintColumn> GridPrintColumns(const ExportSource& grid) {
    QList<report::GridPrintColumn> out;
    for (const ExportColumn& c : grid.columns()) {
        // A column that declares no kind is numeric when all it holds is.
        bool numeric = isNumericType(c.type);
        if (c.type == FieldType::Unknown) {
            bool other = false;
            for (int r = 0; r < grid.rowCount() && !other; ++r) {
                const FieldType t = grid.effectiveType(r, c);
                numeric = numeric || isNumericType(t);
                other = t != FieldType::Unknown && !isNumericType(t);
            }
            numeric = numeric && !other;
        }
        out << report::GridPrintColumn{c.fieldName, c.title, c.width, c.visible,
                                       numeric ? report::HAlign::Right : report::HAlign::Left};
    }
    return out;
}

void PrintGridReport(const ExportSource& grid, const QString& title1, const QString& title2, bool preview,
                     const QString& footText, QWidget* parent) {
    report::TWZPrintGrid printer;
    printer.Measure = report::ScreenGridMeasure();
    printer.PageTitle1 = title1;
    printer.PageTitle2 = title2;
    printer.PageFootExpr = footText.isEmpty() ? QStringList() : footText.split(QLatin1Char('\n'));
    report::TGridPrintRun::PrintReport(printer, GridPrintData(grid), GridPrintColumns(grid), preview, parent);
}

}  // namespace qv
