#pragma once

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "documents/bill_print.h"
#include "documents/bill_window_logic_layout.h"
#include "funds/fund_store.h"
#include "shell/document_base_window.h"

namespace qv {

namespace report {
class TFrmReport;
}
class DataSet;
class TFrmFindFundBill;
class BillLinesModel;
class BillLinesDelegate;

// What the windows of the money documents (payments and receipts on
// TMDIBaseFund, the vouchers on TFrmBaseOther) share: the number row and
// the header panel (Panel2), the line grid over the window's own rows with
// its layout and menu, the footer sums, and the document buttons. Saving
// and deleting go through the window's FundStore; find, stepping through
// the stored documents, printing through the print-format manager and the
// grid's layout are the base's.
//
// A window derived from it gives its store (OpenStore), its rows
// (lineData), the typing into its cells (lineTextEntered), its grid columns
// (GridColumns), how a stored document is shown (ShowDocument), its keys,
// and its header (CollectHeader, ClearHeader); it calls openInBrowse at the
// end of its InitForm.
class TMDIBaseMoneyBill : public TMDIBase {
    Q_OBJECT
public:
    ~TMDIBaseMoneyBill() override;

    // --- components added to the document base ---------------------------------
    QLabel* Label5;        // "单据编号:"
    QLineEdit* EditNo;     // number shown, "新单" or nothing
    QFrame* Panel2;        // the window's header controls
    QMenu* PopupMenu1;
    QAction* N2;           // "删除明细(F3)"

    QGridLayout* Panel2Layout() const;

    // --- fields ------------------------------------------------------------------
    QString MasterTable() const { return tables_.masterTable; }
    QString DetailTable() const { return tables_.detailTable; }
    // The document being saved or shown.
    QString CurFundBillNo() const { return store_ ? store_->CurFundBillNo : QString(); }
    QString ReportClass;
    PrintStatement PrintMaster;  // header print statement (ADOqPrint)
    PrintStatement PrintDetail;  // lines print statement (ADOqPrintDlt)

    TQVExportStock& ExportStock() { return store_->ExportStock(); }

    // --- handlers ------------------------------------------------------------------
    bool BtSaveClick() override;
    bool BtDeleteClick() override;
    bool BtFindClick() override;
    bool BtPrintClick() override;
    bool BtPriorClick() override;
    bool BtNextClick() override;
    bool BtFirstClick() override;
    bool BtLastClick() override;
    bool NbgsaveClick() override;
    bool NbgshowClick() override;
    // Grid keys; true when handled.
    virtual bool DBGrid1KeyDown(QKeyEvent* event) = 0;
    // A double click on a cell of a field that opens something (see
    // doubleClickField), in add or edit.
    virtual void DBGrid1DblClick() {}
    virtual void DBGrid1Exit() = 0;
    virtual void N2Click() = 0;
    virtual void DBSumList1SumListChanged() = 0;

    // Shows one stored document, for the drill-downs of other windows: a
    // document being entered is left first (asking when it has entries);
    // false when the user keeps it, or the document is not stored.
    bool ShowStoredBill(const QString& fundBillNo);

    // The field of the grid's current column (empty: none).
    QString currentField() const;
    // Puts the grid on the current row in the column of a field.
    void focusField(const QString& field);

protected:
    // `linesModelName`: the object name of the grid's model.
    TMDIBaseMoneyBill(const QString& linesModelName, QWidget* parent);

    // --- what the windows give ---------------------------------------------------
    // The tables of the window's module; the base's: what ModuleTable names.
    virtual FundTables ModuleTables();
    virtual std::unique_ptr<FundStore> OpenStore(Database& db, const FundTables& tables) = 0;
    // The stored documents stepped through, in their order.
    virtual std::unique_ptr<FundBillList> OpenBillList();
    // The rows of the line grid.
    virtual DataSet& lineData() = 0;
    // Text typed into a cell; true when the window took it (see BillLinesModel).
    virtual bool lineTextEntered(const QString& field, const QString& text) = 0;
    // The grid's columns from the detail table's layout (`rebuilt` after the
    // layout editor).
    virtual QList<BillGridColumn> GridColumns(bool rebuilt) = 0;
    // Shows a stored document (header, lines, EditNo), rests the list on it,
    // sums and builds its print statements; false when it is not stored.
    virtual bool ShowDocument(const QString& fundBillNo) = 0;
    // Builds ReportClass, PrintMaster and PrintDetail for the document shown.
    virtual void OpenPrintQuery() {}
    // Puts the header controls into the store before a save.
    virtual void CollectHeader() {}
    // Empties the header (every return to browse, every new document).
    virtual void ClearHeader() {}
    // Whether the document being entered holds anything worth a question
    // before it is left.
    virtual bool hasEntries() = 0;
    // Makes the columns never typed into read only (add and edit).
    virtual void SetupLineColumns() {}
    // Inside the save's guard, before the store saves.
    virtual void PrepareSave() {}
    // Before the print-format manager opens.
    virtual void BeforePrint() {}
    // Whether the grid's context menu opens.
    virtual bool lineMenuOffered() const { return true; }
    // Whether a double click on a cell of the field runs DBGrid1DblClick.
    virtual bool doubleClickField(const QString& field) const { return false; }

    // --- hooks of the document base -------------------------------------------------
    // Tables, store, list, the grid on lineData() and its columns.
    void InitForm() override;
    void SetBrowseButtons() override;
    bool BeforeEdit() override;
    bool EnterEditState() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Modal windows the base opens; tests replace them.
    virtual bool execFindDialog(TFrmFindFundBill& dialog);
    virtual void execPrintManager(report::TFrmReport& dialog);
    virtual bool execLayoutEditor();

    // The end of a window's InitForm: browse with nothing shown (nothing to
    // save or print yet), the footer summing `sumFields` of lineData().
    void openInBrowse(const QStringList& sumFields);
    bool inEntryState() const { return EditState == DocState::Add || EditState == DocState::Edit; }
    // Leaves add or edit for browse; asks first when there are entries.
    // False when the user keeps them.
    bool leaveEntry();
    // The footer sums off and on: totals computed afresh.
    void refreshSums();
    void applyGridColumns(const QList<BillGridColumn>& columns);
    // An amount typed into a cell: a number (empty is 0) stored in `field`
    // of the current row, or refused with its message. Always true.
    bool enterAmount(DataSet& rows, const QString& field, const QString& text);
    // The current row removed.
    void deleteLine();
    // F3: the current row removed when the user confirms.
    void askDeleteLine();

    FundTables tables_;
    std::unique_ptr<FundStore> store_;
    std::unique_ptr<FundBillList> list_;
    BillLinesModel* model_ = nullptr;
    BillLinesDelegate* delegate_ = nullptr;

private:
    // Panel1, Panel4 and the grid open to typing or closed.
    void setEntryOpen(bool open);
    // Closed, and printing off.
    void lockEntry();
    // A stepping button: when the store is there and `allowed` (the
    // document base's check), the list moves.
    bool stepWhen(const std::function<bool()>& allowed, FundBillList::Move move);
    void step(FundBillList::Move move);
    void showLineMenu(const QPoint& pos);
    void onFocusChanged(QWidget* old, QWidget* now);

    QString linesModelName_;
};

}  // namespace qv
