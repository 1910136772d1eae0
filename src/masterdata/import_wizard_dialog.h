#pragma once

#include <QString>

#include "components/controls/dialog_base_ui.h"
#include "masterdata/import_workspace.h"
#include "masterdata/line_import.h"

class QLabel;
class QProgressBar;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace qv {

class ListGrid;
class TWZBitBtn;
class TWZCheckBox;
class TWZDBGrid;
class TWZEdit;
class TWZLabel;

// The import wizards' common pages: the source ("ImportType": kind, file
// and the spreadsheet range), the preview ("PreData") and the field map
// ("SetField"), moved through with "下一步>>" and "<<上一步". The field map
// comes from the map file "bmp/<window>-<grid>" under the program folder
// when it exists, else from the caller's grid. Every opening starts from
// the defaults: the wizard keeps nothing between openings.
class TFrmImportBase : public TFrmDlgBase {
    Q_OBJECT
public:
    TFrmImportBase(QWidget* parent, const QString& windowName, const QString& gridName);

    QString MapFile;

    TWZPanel* Panel1 = nullptr;
    QStackedWidget* Notebook = nullptr;
    TWZBitBtn* BtnNext = nullptr;
    TWZBitBtn* BtnPre = nullptr;
    TWZBitBtn* BtnCancel = nullptr;
    QRadioButton* RbBtnExcel = nullptr;
    QRadioButton* RadioButton2 = nullptr;  // "Word", not offered
    QRadioButton* RadioButton3 = nullptr;  // "HTML", not offered
    QRadioButton* RbBtndbf = nullptr;
    QRadioButton* RadioButton5 = nullptr;  // "Txt", not offered
    QRadioButton* RBtnDefault = nullptr;
    TWZEdit* EdtFile = nullptr;
    TWZEdit* EdtFirstRow = nullptr;
    TWZEdit* EdtRows = nullptr;
    TWZEdit* EdtFirstCol = nullptr;
    TWZEdit* EdtCols = nullptr;
    TWZDBGrid* dbgImportdata = nullptr;
    // Under the preview: the sheet's data rows that the row count left unread.
    QLabel* LblUnreadRows = nullptr;
    TWZDBGrid* dbgSetFields = nullptr;
    TWZCheckBox* ckbUpdate = nullptr;
    QProgressBar* Process = nullptr;
    ImportWorkspace data;
    DataSet& tblImportData() { return data.preview(); }
    DataSet& tblSetFields() { return data.fieldMap(); }

    QString currentPage() const;
    void BtnNextClick();
    void BtnPreClick();
    void EdtFileButtonClick();

protected:
    void InitForm() override;
    // The field map from the caller's grid (no map file).
    virtual void fillFieldMapFromGrid() = 0;
    // Runs the import; false (after its message) keeps the wizard open.
    virtual bool runImport() = 0;
    void showProgress(int position, int max);
    // A refused import: the progress bar back at its start, then the reason.
    void refusedImport(const QString& message);
    // After an import: its figures, and the sheet's data rows left unread.
    void closingFigures(const QString& summary);

private:
    void showPage(const QString& name);
    // Reads the source into the preview; false (after the message) when the
    // file could not be read or a number is missing.
    bool readSource(bool forBack);
    bool readNumbers(int& firstRow, int& firstCol, int& cols, int& rows, bool forBack);
    // The four numbers of the "Excel" page with what they are.
    QList<std::pair<TWZEdit*, QString>> numberBoxes() const;

    QString windowName_;
    QString gridName_;
};

// Imports goods, partners, suppliers or employees from a file.
class TFrmImportData : public TFrmImportBase {
    Q_OBJECT
public:
    TFrmImportData(QWidget* parent, ListGrid* grid, const QString& windowName);

    ListGrid* SourceGrid = nullptr;
    QString ImportMode;
    QString TargetTable;

protected:
    void fillFieldMapFromGrid() override;
    bool runImport() override;
};

// Appends document lines from a file to the document on screen.
class TFrmImportData3 : public TFrmImportBase {
    Q_OBJECT
public:
    TFrmImportData3(QWidget* parent, const LineImportSink& sink, const QString& windowName, const QString& gridName,
                    const QString& lineTableCode);

    QString LineTableCode;

protected:
    void fillFieldMapFromGrid() override;
    bool runImport() override;

private:
    LineImportSink sink_;
};

// Open the wizards modally; they free themselves when closed.
void ShowImportData(QWidget* owner, ListGrid* grid, const QString& mode, const QString& targetTable);
void ShowImportData3(QWidget* owner, const LineImportSink& sink, const QString& windowName, const QString& gridName,
                     const QString& lineTableCode);

}  // namespace qv
