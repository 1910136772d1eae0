#pragma once

#include <QString>
#include <memory>

#include "documents/bill_print.h"
#include "documents/bill_window_logic_layout.h"
#include "funds/fund_allocation.h"
#include "funds/fund_store.h"
#include "shell/document_base_window.h"

class QAction;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace qv {

namespace report {
class TFrmReport;
}
class TFrmFindFundBill;
class BillLinesModel;
class BillLinesDelegate;

// The base of the payment and receipt windows: a header of the window's own
// controls (on Panel2) under the number, the allocation grid over the
// window's rows of TmpFund with its keys and rounded footer totals, and the
// document buttons. Saving and deleting go through the kind's FundStore
// (numbering, transaction, posting hooks); find, stepping through the
// stored documents (passing over the return pay types), printing through
// the print-format manager and the grid's layout are the base's.
//
// A window derived from it gives its store (CreateStore), shows a stored
// document (ShowBill, for ShowBillNo), collects its header before a save
// (CollectHeader), empties its header (ClearHeader) and builds its print
// statements (OpenPrintQuery).
//
// The window opens in browse state with nothing shown.
class TMDIBaseFund : public TMDIBase {
    Q_OBJECT
public:
    explicit TMDIBaseFund(QWidget* parent = nullptr);
    ~TMDIBaseFund() override;

    // --- components added to the document base ---------------------------------
    QLabel* Label5;        // "单据编号:"
    QLineEdit* EditNo;     // number shown, "新单" or nothing
    QFrame* Panel2;        // the window's header controls
    QLabel* LbTotal;       // footer labels, relabelled by the windows
    QLabel* LbBack;
    QLabel* LbBepay;
    QLabel* LbNotPay;
    QLabel* LbThisPay;
    QLineEdit* EditTotal;
    QLineEdit* EditBack;
    QLineEdit* EditBepay;
    QLineEdit* EditNotPay;
    QLineEdit* EditThisPay;
    QPushButton* BtSelectBill;
    QPushButton* BtPay;
    QPushButton* BtLook;
    QMenu* PopupMenu1;
    QAction* N2;           // "删除明细(F3)"

    QGridLayout* Panel2Layout() const;

    // --- fields ------------------------------------------------------------------
    QString MasterTable() const { return tables_.masterTable; }
    QString DetailTable() const { return tables_.detailTable; }
    QString KeyField() const { return tables_.keyField; }
    // The document to show: set before ShowBill (find, stepping, drill-downs).
    QString ShowBillNo;
    // The document being saved or shown.
    QString CurFundBillNo() const { return store_ ? store_->CurFundBillNo : QString(); }
    QString ReportClass;
    PrintStatement PrintMaster;  // header print statement (ADOqPrint)
    PrintStatement PrintDetail;  // allocation print statement (ADOqPrintDlt)

    FundStore& store() { return *store_; }
    TQVExportStock& ExportStock() { return store_->ExportStock(); }
    FundAllocation& allocation() { return *allocation_; }
    BillLinesModel* allocationModel() const { return model_; }

    // --- handlers ------------------------------------------------------------------
    bool BtAddClick() override;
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
    bool DBGrid1KeyDown(QKeyEvent* event);
    void DBGrid1Exit();
    void N2Click();
    void DBSumList1SumListChanged();

    // Shows one stored document, for the drill-downs of other windows: a
    // document being entered is left first (asking when it has entries);
    // false when the user keeps it, or the document is not stored.
    bool ShowStoredBill(const QString& fundBillNo);

    // The field of the grid's current column (empty: none).
    QString currentField() const;
    // Puts the grid on the current row in the column of a field.
    void focusField(const QString& field);

protected:
    // --- what the windows give ---------------------------------------------------
    virtual std::unique_ptr<FundStore> CreateStore(Database& db, const FundTables& tables,
                                                   FundAllocation& allocation) = 0;
    // Their tables when ModuleTable has none for the module.
    virtual FundTables DefaultTables() const { return {}; }
    // Shows the stored document ShowBillNo (header, allocation, EditNo);
    // false when it is not stored.
    virtual bool ShowBill();
    // Builds ReportClass, PrintMaster and PrintDetail for the document shown.
    virtual void OpenPrintQuery() {}
    // Puts the header controls into the store before a save.
    virtual void CollectHeader() {}
    // Empties the header (every return to browse, every new document).
    virtual void ClearHeader() {}
    // Whether the document being entered holds anything worth a question
    // before it is left.
    virtual bool hasEntries();
    // Makes the columns of the settled bill's own figures read only.
    virtual void SetupAllocationColumns();

    // --- hooks of the document base -------------------------------------------------
    void InitForm() override;
    void SetBrowseButtons() override;
    bool BeforeEdit() override;
    void BeforeSave() override;
    void CancelEdit() override;
    bool EnterEditState() override;
    void EnterAddState() override;
    bool FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Modal windows the base opens; tests replace them.
    virtual bool execFindDialog(TFrmFindFundBill& dialog);
    virtual void execPrintManager(report::TFrmReport& dialog);
    virtual bool execLayoutEditor();

    bool inEntryState() const { return EditState == DocState::Add || EditState == DocState::Edit; }
    // Leaves add or edit for browse; asks first when there are entries.
    // False when the user keeps them.
    bool leaveEntry();
    // The footer sums off and on: totals computed afresh.
    void refreshSums();
    // The text typed into an allocation cell: a number, or refused.
    bool allocationTextEntered(const QString& field, const QString& text);

private:
    void step(FundBillList::Move move);
    void showFound(const QString& fundBillNo);
    void applyGridColumns(const QList<BillGridColumn>& columns);
    void gridEnter();
    void showLineMenu(const QPoint& pos);
    void onFocusChanged(QWidget* old, QWidget* now);

    FundTables tables_;
    std::unique_ptr<FundAllocation> allocation_;
    std::unique_ptr<FundStore> store_;
    std::unique_ptr<FundBillList> list_;
    BillLinesModel* model_ = nullptr;
    BillLinesDelegate* delegate_ = nullptr;
    QList<BillGridColumn> gridColumns_;
};

}  // namespace qv
