/*
 * Opens an exported document through the function set with setExportedFileOpener, or through the
 * desktop's URL service while none is set.
 */
#include "components/export/export_open_ui.h"

#include <QDesktopServices>
#include <QUrl>

namespace qv {

namespace {
ExportedFileOpener& opener() {
    static ExportedFileOpener o;
    return o;
}
}  // namespace

void setExportedFileOpener(ExportedFileOpener o) { opener() = std::move(o); }

void openExportedFile(const QString& fileName) {
    if (opener()) {
        opener()(fileName);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

}  // namespace qv
