#pragma once

#include <QString>
#include <stdexcept>

namespace qv {

// A failed export: a missing grid, a closed dataset, a file that cannot be
// written or a field the target format cannot hold. The export dialog shows
// the text; nothing half-written is left behind.
class TWZDBToTextError : public std::runtime_error {
public:
    explicit TWZDBToTextError(const QString& text)
        : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Texts shared by the exporters.
QString missingGridText();      // "网格参数不存在"
QString inactiveDatasetText();  // "Dataset is not active"
QString cannotWriteText(const QString& fileName, const QString& reason);

// Throws TWZDBToTextError with the reason when the program may not write
// `fileName` (writeTargetRefusal: the set, the catalogue, a file open here,
// another set's file, any database file). Asked before anything is written.
void refuseUnwritableTarget(const QString& fileName);

}  // namespace qv
