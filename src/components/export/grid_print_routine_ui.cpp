#include "components/export/grid_print_routine_ui.h"

#include "components/report/grid_printer_window.h"

namespace qv {

report::ReportDataset GridPrintData(const ExportSource& grid) {
    grid.fetchAll();
    QStringList names;
    for (const ExportColumn& c : grid.columns()) names << c.fieldName;
    report::ReportDataset data(QStringLiteral("Grid"), names);
    for (int r = 0; r < grid.rowCount(); ++r) {
        QVariantList row;
        for (const ExportColumn& c : grid.columns()) row << grid.value(r, c);
        data.addRow(row);
    }
    return data;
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
