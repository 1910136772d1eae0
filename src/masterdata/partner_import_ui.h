#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qv {

class ListGrid;

// The spreadsheet import wizard the lists' "从Excel导入" items open: shown
// for the list's grid with the share text and the target table. The wizard
// belongs to the import part of the program, which installs it at start-up;
// until then the import items are disabled.
using ImportWizard = std::function<void(QWidget* owner, ListGrid* grid, const QString& share, const QString& table)>;
void setImportWizard(ImportWizard wizard);
bool hasImportWizard();
// Shows the wizard; false when none is installed.
bool runImportWizard(QWidget* owner, ListGrid* grid, const QString& share, const QString& table);

}  // namespace qv
