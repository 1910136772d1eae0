#pragma once

#include <QDialog>
#include <functional>

#include "components/export/dbf_export.h"
#include "components/export/export_source.h"
#include "components/export/html_export.h"
#include "components/export/text_export.h"

class QAction;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qv {

class TWZEdit;

// The export dialog of a grid: word processor, spreadsheet, delimited text,
// HTML page or dBASE table.
class TFrmTranOut : public QDialog {
    Q_OBJECT
public:
    // The items of RGPSelect, in their order. The print item is never
    // offered; its routine is PrintGridReport.
    enum Item { ItemWord = 0, ItemExcel = 1, ItemTxt = 2, ItemHtml = 3, ItemDbf = 4, ItemPrint = 5 };

    // The grid must outlive the dialog.
    explicit TFrmTranOut(const ExportSource* grid, QWidget* parent = nullptr);

    // The save dialog: given the default extension (empty for none), returns
    // the chosen name or an empty text when cancelled. Tests replace it.
    using SaveDialog = std::function<QString(const QString& defaultSuffix)>;
    void setSaveDialog(SaveDialog dialog) { saveDialog_ = std::move(dialog); }

    QGroupBox* RGPSelect = nullptr;
    QButtonGroup* RGPSelectButtons = nullptr;
    TWZEdit* EdtFileName = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    TWZDataSetToHTML Html;
    TWZDatasetToText Text;
    TWZDataSetToDBF dbf;

    // The chosen item, -1 for none.
    int itemIndex() const;

public slots:
    void RGPSelectClick(int item);
    void EdtFileNameButtonClick();
    void BtnOKClick();
    void BtnCancelClick();

private:
    QString askFileName(const QString& defaultSuffix);

    const ExportSource* grid_;
    SaveDialog saveDialog_;
};

// Shows the export dialog for `grid`, modally.
void ShowTranOut(const ExportSource& grid, QWidget* parent = nullptr);

}  // namespace qv
