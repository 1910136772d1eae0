#pragma once

#include <QString>
#include <memory>

#include "funds/fund_allocation.h"
#include "funds/money_bill_window.h"

class QPushButton;

namespace qv {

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
class TMDIBaseFund : public TMDIBaseMoneyBill {
    Q_OBJECT
public:
    explicit TMDIBaseFund(QWidget* parent = nullptr);
    ~TMDIBaseFund() override;

    // --- components added to the money-document base ---------------------------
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

    // --- fields ------------------------------------------------------------------
    QString KeyField() const { return tables_.keyField; }
    // The document to show: set before ShowBill (find, stepping, drill-downs).
    QString ShowBillNo;

    FundStore& store() { return *store_; }
    FundAllocation& allocation() { return *allocation_; }
    BillLinesModel* allocationModel() const { return model_; }

    // --- handlers ------------------------------------------------------------------
    bool BtAddClick() override;
    bool DBGrid1KeyDown(QKeyEvent* event) override;
    void DBGrid1Exit() override;
    void N2Click() override;
    void DBSumList1SumListChanged() override;

protected:
    // --- what the windows give ---------------------------------------------------
    virtual std::unique_ptr<FundStore> CreateStore(Database& db, const FundTables& tables,
                                                   FundAllocation& allocation) = 0;
    // Their tables when ModuleTable has none for the module.
    virtual FundTables DefaultTables() const { return {}; }
    // Shows the stored document ShowBillNo (header, allocation, EditNo);
    // false when it is not stored.
    virtual bool ShowBill();
    bool hasEntries() override;
    // Makes the columns of the settled bill's own figures read only.
    virtual void SetupAllocationColumns();

    // --- hooks of the money-document base -------------------------------------------
    FundTables ModuleTables() override;
    std::unique_ptr<FundStore> OpenStore(Database& db, const FundTables& tables) override;
    std::unique_ptr<FundBillList> OpenBillList() override;
    DataSet& lineData() override;
    bool lineTextEntered(const QString& field, const QString& text) override;
    QList<BillGridColumn> GridColumns(bool rebuilt) override;
    bool ShowDocument(const QString& fundBillNo) override;
    void SetupLineColumns() override { SetupAllocationColumns(); }
    void BeforePrint() override;
    void InitForm() override;
    void BeforeSave() override;
    void CancelEdit() override;
    void EnterAddState() override;
    bool FormClose() override;

    // The text typed into an allocation cell: a number, or refused.
    bool allocationTextEntered(const QString& field, const QString& text);

private:
    void gridEnter();

    std::unique_ptr<FundAllocation> allocation_;
};

}  // namespace qv
