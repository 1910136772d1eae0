#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "shell/document_base.h"
#include "shell/footer_sums.h"
#include "shell/mdi_base.h"
#include "shell/root_window.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace qv {

// The base of every document window: the layout with its tool strip and
// button bar, the three editing states (browse 0, add 1, edit 2) and what
// each enables, the rights check in front of every button, the activity-log
// rows and the unsaved-data question on closing. Numbering, loading,
// saving, deleting, posting and printing belong to the derived bases.
//
// A derived base or window:
// - names itself through objectName() (its module code, e.g. "FrmBillIn"),
//   which must be set before the window is first shown;
// - places its header editors on Panel1, its totals on Panel4 and binds
//   DBGrid1 to its lines (attaching DBSumList1 to the line dataset);
// - overrides the hooks (SetBrowseButtons, BeforeEdit, BeforeSave,
//   CancelEdit, DeleteBillLinks, EnterEditState, EnterAddState) calling the
//   base version where it extends it;
// - overrides a handler by calling the base handler first and stopping
//   when it returns false (a refused right, a refused BeforeEdit):
//
//     bool TMDIBaseBill::BtEditClick() {
//         if (!TMDIBase::BtEditClick()) return false;
//         ...
//         return true;
//     }
//
// The window frees itself when it closes, so it is always made with new.
class TMDIBase : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TMDIBase(QWidget* parent = nullptr);
    ~TMDIBase() override;

    // --- components ------------------------------------------------------
    QFrame* Panel1;        // header: title, state and audit labels, editors
    QLabel* LbCaption;
    QLabel* Lbstate;
    QLabel* LbCheck;
    QFrame* Panel5;        // tool strip
    QPushButton* BtHelp;
    QPushButton* BtInterface;
    QPushButton* BtPrior;
    QPushButton* BtNext;
    QPushButton* BtFind;
    QPushButton* BtFirst;  // hidden; the derived bases decide
    QPushButton* BtLast;   // hidden; the derived bases decide
    QFrame* Panel3;
    QTableView* DBGrid1;   // the line grid
    QFrame* Panel4;        // totals of the derived windows
    QFrame* PanelBt;       // button bar
    QLabel* LbOpr;
    QPushButton* BtAdd;
    QPushButton* BtEdit;
    QPushButton* BtSave;
    QPushButton* BtClose;
    QPushButton* BtDelete;
    QPushButton* BtPrint;
    QPushButton* BtExit;
    QPushButton* BtCopy;
    SumList* DBSumList1;   // totals of the line dataset; the derived bases attach it
    QMenu* PopupMenu2;     // print menu; the derived bases give its items their actions
    QAction* N4;           // "报表预览"
    QAction* N5;           // "报表修改"
    QMenu* PopupMenu6;     // layout menu of BtInterface
    QAction* Nbgsave;      // "表格保存"
    QAction* Nbgshow;      // "表格控制"

    // --- fields ----------------------------------------------------------
    int EditState = DocState::Browse;
    QString ModuleCode;  // the window's component name: module id of every rights check
    QString ModuleName;  // from SystemModule: caption and activity-log name
    QString IntoTime;    // when the window opened

    // Stores the state and shows it in Lbstate.
    void SetEditState(int state);

    // The buttons whose enabling follows the state, by name.
    QPushButton* stateButton(DocButton button) const;

    // A document a drill-down shows only to be looked at: the tool strip
    // (help, layout, moving, find) and adding, editing, deleting and
    // printing disabled.
    void LockForLooking();

    // --- handlers: overrides call these first and stop on false ----------
    virtual bool BtAddClick();
    virtual bool BtEditClick();
    virtual bool BtCopyClick();
    virtual bool BtSaveClick();
    virtual bool BtFindClick();
    virtual bool BtPriorClick();
    virtual bool BtNextClick();
    virtual bool BtFirstClick();
    virtual bool BtLastClick();
    virtual bool NbgsaveClick();
    virtual bool NbgshowClick();
    // The base versions only check the right; the derived bases replace
    // them with their own delete and print.
    virtual bool BtDeleteClick();
    virtual bool BtPrintClick();
    // Used as they are.
    void BtCloseClick();
    bool BtInterfaceClick();
    void BtExitClick();
    void BtHelpClick();
    // Checks the print right before the print menu opens; a refusal keeps
    // it closed. Returns whether it may open.
    bool PopupMenu2Popup();
    // Opens the print menu at a screen position when PopupMenu2Popup
    // allows it (the derived bases decide where the menu is offered).
    void popupPrintMenu(const QPoint& globalPos);

protected:
    // --- hooks -----------------------------------------------------------
    // Browse buttons: everything but saving enabled.
    virtual void SetBrowseButtons();
    // Whether the shown document may be changed; the base allows it. An
    // override that refuses has shown its own message (or none).
    virtual bool BeforeEdit() { return true; }
    // The first step of every save, after the header's date fields took
    // what was typed into them (a save refused there never comes here).
    virtual void BeforeSave() {}
    // Back to browse: state 0 and the bare operator label.
    virtual void CancelEdit();
    // Undoes, inside the derived bases' delete transaction, what the shown
    // document's rows changed elsewhere.
    virtual void DeleteBillLinks() {}
    // Runs BeforeEdit; when it passes, the edit buttons. Returns false
    // (nothing changed) when it refused.
    virtual bool EnterEditState();
    // Header and totals enabled, the line grid editable, the add buttons.
    virtual void EnterAddState();

    // Checks the right an action needs on ModuleCode, with CheckRight's
    // message on refusal.
    bool checkActionRight(DocAction action) const;
    // Enables the buttons of one of the three sets.
    void applyButtonSet(DocButtonSet set);
    // Makes the line grid editable or read-only.
    void setLineGridReadOnly(bool readOnly);

    // A header editor stands for a column of the document's master table:
    // typing into it is limited to the column's width (limitToColumn) once
    // the derived base knows the table and calls applyHeaderWidths.
    void bindHeaderColumn(QWidget* editor, const QString& column);
    void applyHeaderWidths(const QString& masterTable);

    // The close action: the unsaved-data question outside browse (false
    // keeps the window), the sums switched off and the "退出" row.
    virtual bool FormClose();

    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QString& hint);

    WindowModule module_;
    QList<QPair<QWidget*, QString>> headerColumns_;
    bool entered_ = false;
    bool left_ = false;
};

}  // namespace qv
