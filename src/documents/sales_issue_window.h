#pragma once

#include <QString>
#include <memory>

#include "documents/bill_base_window.h"
#include "documents/sales_issue.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

class TMyEdit;
class TFrmSelectMixBill;

// The sales issue window ("销售出仓单", module "FrmBillOut"): the client,
// clerk, department, invoice, warehouse, delivery address and whole-bill
// discount over the document base; lines priced from the client's price
// kind as they are typed, with the sales price warnings; the reference
// prices; the goods' sales history; saving and deleting through the sales
// issue's own rules.
class TFrmBillOut : public TMDIBaseBill {
    Q_OBJECT
public:
    explicit TFrmBillOut(QWidget* parent = nullptr);
    ~TFrmBillOut() override;

    // --- header ------------------------------------------------------------
    QDateEdit* DateTime;
    TMyEdit* EditClient;
    QToolButton* SpeedButton2;  // client picker
    TMyEdit* EditOperationer;
    QToolButton* SpeedButton1;  // clerk picker
    QLineEdit* EditDept;
    QToolButton* SpeedButton5;  // department picker
    TMyEdit* EditOriginal;
    TMyEdit* EditStorage;
    QToolButton* SpeedButton3;  // warehouse picker
    QLineEdit* EditDeliAddr;
    QComboBox* CmbPiao;
    QLineEdit* EditZhe;
    TMyEdit* EditRemark;
    QPushButton* Btprice;       // "参考价"
    QPushButton* SpeedButton4;  // "查销售历史(&Z)"
    QPushButton* BtGetProc;     // "调配料单(&L)"

    SalesIssue& bill() { return static_cast<SalesIssue&>(store()); }

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton5Click();
    // Leaving the client edit: the client's delivery address.
    void EditClientExit();
    void EditZheExit() { applyWholeBillDiscount(); }
    void BtpriceClick();
    // The goods' sales history, for the client when one is chosen.
    void SpeedButton4Click();
    void PopupMenu4Popup() { showBillStockMenu(); }
    // "调配料单(&L)": lines taken from a recipe, in add and edit state only.
    void BtGetProcClick();

protected:
    BillTables DefaultTables() const override;
    std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables& tables) override;
    void InitForm() override;
    void ShowBill() override;
    void ClearHeader() override;
    QWidget* FirstHeaderControl() const override;
    void CollectHeader() override;
    PrintStatement PrintMasterStatement() override;
    void QuantityMenuAboutToShow() override { PopupMenu4Popup(); }
    void takeOrderHeader(const OrderForBill& order) override;
    // Shows the recipe chooser modally; tests replace it.
    virtual void execRecipeDialog(TFrmSelectMixBill& dialog);

private:
    // The client (code and name) of the order the bill was made from, whose
    // delivery place the bill keeps until another client is chosen.
    QString orderClientCode_;
    QString orderClientName_;
};

}  // namespace qv
