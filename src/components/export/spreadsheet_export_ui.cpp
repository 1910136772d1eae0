#include "components/export/spreadsheet_export_ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>

#include "components/controls/please_wait_window.h"
#include "components/export/export_error.h"
#include "components/export/export_open_ui.h"
#include "components/export/grid_workbook.h"
#include "foundation/messages.h"

namespace qv {

namespace {

// Lets the windows paint while a workbook is written on this thread: a
// window with the records written so far appears once the export has taken
// a moment, and the event loop turns a few times a second. Input stays
// blocked until the export ends, as it was.
class ExportProgress {
public:
    ExportProgress() {
        clock_.start();
        last_ = 0;
        // What the closed save dialog covered is painted again before the
        // first record is written.
        pump();
    }
    ~ExportProgress() { delete window_.data(); }

    bool operator()(int written, int total) {
        const qint64 now = clock_.elapsed();
        if (now - last_ < kPaintEveryMs) return true;
        last_ = now;
        if (!window_ && now >= kShowAfterMs) open(total);
        if (window_) window_->setProgress(written, total);
        pump();
        return true;
    }

    QDialog* window() const { return window_; }

private:
    static constexpr qint64 kPaintEveryMs = 50;
    static constexpr qint64 kShowAfterMs = 300;

    // The program's please-wait window, titled as the export and with the
    // records written on its bar.
    void open(int total) {
        auto* w = new TFrmShowMess(QApplication::activeWindow());
        w->setObjectName(QStringLiteral("ExportProgress"));
        w->setWindowTitle(QStringLiteral("导出Excel"));
        w->setWindowModality(Qt::ApplicationModal);
        w->setProgress(0, total);
        window_ = w;
        w->show();
    }

    static void pump() { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

    QElapsedTimer clock_;
    qint64 last_ = 0;
    QPointer<TFrmShowMess> window_;
};

bool writeAndOpen(const ExportSource& grid, const QString& fileName, const GridWorkbookLayout& layout) {
    const QString name = workbookFileName(fileName);
    QString error;
    {
        ExportProgress progress;
        error = writeGridWorkbook(grid, name, layout, std::ref(progress));
    }
    if (!error.isEmpty()) {
        messages().error(cannotWriteText(name, error));
        return false;
    }
    openExportedFile(name);
    return true;
}

}  // namespace

bool ExportGridToExcel(const QString& title, const QString& footer, const ExportSource& grid,
                       const QString& fileName) {
    GridWorkbookLayout layout;
    layout.title = title;
    layout.footer = footer;
    return writeAndOpen(grid, fileName, layout);
}

bool TWZExcelExport::ExportGrid(const ExportSource& grid, const QString& fileName) const {
    GridWorkbookLayout layout;
    layout.frame = false;
    layout.footerCell = false;
    return writeAndOpen(grid, fileName, layout);
}

bool TWZExcelExport::ExportGrid(const QString& title, const QString& footer, const ExportSource& grid,
                                const QString& fileName) const {
    GridWorkbookLayout layout;
    layout.title = title;
    layout.footer = footer;
    layout.frame = false;
    return writeAndOpen(grid, fileName, layout);
}

}  // namespace qv
