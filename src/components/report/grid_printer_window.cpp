#include "components/report/grid_printer_window.h"

#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "foundation/messages.h"

namespace qv::report {

namespace {

// Clears the printing flag and gives RowsPerPage back however the run ends.
struct RunGuard {
    bool& flag;
    TWZPrintGrid& printer;
    int rows;
    RunGuard(bool& f, TWZPrintGrid& p) : flag(f), printer(p), rows(p.RowsPerPage) { flag = true; }
    ~RunGuard() {
        flag = false;
        printer.RowsPerPage = rows;
    }
};

}  // namespace

bool TGridPrintRun::build(TWZPrintGrid& printer, const ReportDataset& data, const QList<GridPrintColumn>& columns) {
    try {
        return printer.BuildReport(data, columns);
    } catch (const std::exception&) {
        messages().error(QStringLiteral("建立报表时，发生错误！"), QStringLiteral("错误"));
        return false;
    }
}

TfrmNetScapePreview* TGridPrintRun::Preview(TWZPrintGrid& printer, const ReportDataset& data,
                                            const QList<GridPrintColumn>& columns, QWidget* parent) {
    if (printing_) return nullptr;
    RunGuard guard(printing_, printer);
    if (!build(printer, data, columns)) return nullptr;
    // The pages are laid out now; the preview pulls them one by one.
    const PreparedReport all = printer.AllPages();
    auto* preview = new TfrmNetScapePreview(parent);
    preview->setAttribute(Qt::WA_DeleteOnClose, true);
    auto pages = std::make_shared<PreparedReport>(all);
    auto next = std::make_shared<int>(0);
    preview->generate(printer.PageTitle1, all.page, [pages, next](PreparedPage& page, int& percent) {
        if (*next >= pages->pages.size()) return false;
        page = pages->pages.at((*next)++);
        percent = *next * 100 / int(pages->pages.size());
        return true;
    });
    preview->showMaximized();
    return preview;
}

bool TGridPrintRun::Print(TWZPrintGrid& printer, const ReportDataset& data, const QList<GridPrintColumn>& columns,
                          QPrinter& target, QWidget* parent) {
    if (printing_) return false;
    RunGuard guard(printing_, printer);
    if (!build(printer, data, columns)) return false;
    const PreparedReport all = printer.AllPages();
    configurePrinter(target, all.page);
    PrintWithProgress(all, target, parent);
    return true;
}

}  // namespace qv::report
