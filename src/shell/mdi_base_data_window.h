#pragma once

#include <functional>
#include <memory>

#include "foundation/code_cascade.h"
#include "shell/list_base.h"
#include "shell/root_window.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace qv {

class ListGrid;
class TFrmBaseDataEdit;

// What the print menu asks of the report layer: print without preview,
// preview, or open the designer on the list's template.
enum class ListReportAction { Print, Preview, Design };

struct ListReportJob {
    QString templateFile;  // the template's path in the folder "Report"
    QString title;         // the window's caption
    DataSet* data = nullptr;  // the print query: visible columns, found rows
};

// What the print items do with the print query: by default the report
// layer lays the list's template over it (dataset "RPrint") and prints,
// previews or opens the designer. Another handler may take its place (an
// empty one restores the default).
using ListReportHandler = std::function<void(ListReportAction, const ListReportJob&, QWidget* parent)>;
void setListReportHandler(ListReportHandler handler);

// Base of the master-data list windows: one table in a read-only grid with
// its metadata-driven columns, the button bar (add, edit, delete, find,
// print, layout, close), the activity-log rows, click-to-sort on the titles
// and the print and spreadsheet menu. Every button checks the user's right
// on the window's module first; a refusal shows the right's message and
// changes nothing.
//
// A list window sets its objectName (the module code, such as
// "FrmStorageData") in its constructor and overrides what it needs:
//
//   class TFrmStorageData : public TMDIBaseData {
//   public:
//       TFrmStorageData(QWidget* p = nullptr) : TMDIBaseData(p) {
//           setObjectName("FrmStorageData");
//           ReportFile = "StorageData.rmf";
//           HelpFile = "ckzl.htm";
//       }
//   protected:
//       QString DataStatement() override { return "SELECT * FROM Storage ORDER BY Id"; }
//       TFrmBaseDataEdit* CreateEditDialog(int editMode) override { return new TFrmStorageEdit(this); }
//       bool CanDeleteRecord() override { return canDeleteCode(CodeKind::Storage); }
//   };
class TMDIBaseData : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TMDIBaseData(QWidget* parent = nullptr);
    ~TMDIBaseData() override;

    // --- fields ------------------------------------------------------------
    ListBase& list() { return *list_; }
    // The list's data (the dataset the grid and the edit dialogs work on).
    SqlDataSet& ADOqData() { return list_->data(); }
    const QString& ModuleCode() const { return list_->ModuleCode; }
    const QString& ModuleName() const { return list_->ModuleName; }
    const QString& TableCode() const { return list_->TableCode; }
    const QString& KeyColumn() const { return list_->KeyColumn; }
    const QString& IntoTime() const { return list_->IntoTime; }
    QString ReportFile;  // template file name in the folder "Report"
    QString HelpFile;    // the list's help page
    QString SortField;   // field the list is sorted by
    // False when the window has no layout (nothing was loaded).
    bool isLayoutLoaded() const { return layoutLoaded_; }

    // --- controls ----------------------------------------------------------
    QFrame* Panel2;
    QToolButton* BtHelp;
    QFrame* Panel1;  // empty top strip for the list's own controls
    QFrame* Panel4;
    ListGrid* DBGrid1;
    QFrame* Panel3;
    QCheckBox* ChkAdd;
    QLabel* Lbreco;
    QFrame* PanelBt;
    QPushButton* BtAdd;
    QPushButton* BtEdit;
    QPushButton* BtDelete;
    QPushButton* BtFind;
    QPushButton* BtPrint;
    QPushButton* BtInterface;
    QPushButton* BtExit;
    QMenu* PopupMenu2;  // print menu
    QAction* NPrint;    // "报表打印"
    QAction* N4;        // "报表预览"
    QAction* N5;        // "报表设计"
    QAction* Excel1;    // "导出Excel"
    QMenu* PopupMenu1;  // layout menu
    QAction* N1;        // "表格保存"
    QAction* N2;        // "显示控制"

    // Asks for the spreadsheet file of "导出Excel"; empty when cancelled.
    // Tests replace it.
    std::function<QString(const QString& suggestedName)> askExportFileName;

    // --- handlers ----------------------------------------------------------
    // Subclasses that handle these events call the base first; the base
    // returns false when its right check refused (stop then).
    virtual bool BtAddClick();
    virtual bool BtEditClick();
    virtual void BtDeleteClick();
    virtual void BtFindClick();
    void BtExitClick() { closeForm(); }
    void BtHelpClick();
    // Checks "Rprint"; false: the print menu does not open.
    bool PopupMenu2Popup();
    void NPrintClick();
    void N4Click();
    void N5Click();
    void Excel1Click();
    // Checks "RFace" with its message; true when granted.
    bool BtInterfaceClick();
    void N1Click();
    void N2Click();
    void DBGrid1TitleClick(int column);
    // "记录数:" and the row count.
    void RefreshCount();

protected:
    // Set-up when first shown: colours, caption and module name, the "进入"
    // row, the grid columns, then the list's data. Without a layout the
    // window stays empty.
    void InitForm() override;

    // --- hooks of the list windows -------------------------------------------
    // The list's own statement (names from the program, values in
    // DataParams). By default every row of the layout's table by Id.
    virtual QString DataStatement();
    virtual Params DataParams() { return {}; }
    // The edit dialog for adding (1) or editing (2), or nullptr for none.
    // The base sets EditMode and DSEdit, shows it modally, releases it and
    // returns to the record that was current.
    virtual TFrmBaseDataEdit* CreateEditDialog(int editMode) { return nullptr; }
    // May the current record be deleted? Shows why not. Lists that can
    // delete override it; the base refuses.
    virtual bool CanDeleteRecord() { return false; }
    // Inside the delete transaction, before the row goes. Raise DbError to
    // make the delete fail (everything rolls back).
    virtual void BeforeDeleteRecord(Database& db) {}

    // Helpers for the hooks.
    // The current record's value of the key column (or Id); empty when none.
    QString currentCode() const;
    // The delete guard of a master code kind on the current record.
    bool canDeleteCode(CodeKind kind);
    // Opens CreateEditDialog(editMode) as the caller's contract says.
    void runEditDialog(int editMode);
    // Reads the list again with DataStatement.
    void openData();
    // The spreadsheet file chosen by the user (QFileDialog by default).
    QString defaultExportFileName(const QString& suggestedName);

    void closeEvent(QCloseEvent* event) override;

private:
    void buildGridColumns();
    void runReport(ListReportAction action);
    void showPrintMenu();
    void showLayoutMenu();

    std::unique_ptr<ListBase> list_;
    std::unique_ptr<ListEditTarget> editTarget_;
    bool layoutLoaded_ = false;
};

}  // namespace qv
