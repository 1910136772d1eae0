#pragma once

#include <QString>
#include <memory>

#include "documents/bill_base_window.h"
#include "documents/bill_header_ui.h"
#include "documents/purchase_receipt.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

class TMyEdit;

// The purchase receipt window ("采购入仓单", module "FrmBillIn"): the supplier,
// warehouse, clerk and the other header fields over the document base, the
// lines priced as they are typed, the price reference popup, the supplier
// card, and saving and deleting through the purchase receipt's own rules.
class TFrmBillIn : public TMDIBaseBill {
    Q_OBJECT
public:
    explicit TFrmBillIn(QWidget* parent = nullptr);
    ~TFrmBillIn() override;

    // --- header ------------------------------------------------------------
    QDateEdit* DateTime;
    TMyEdit* EditSupplier;
    QToolButton* SpeedButton2;  // supplier picker
    TMyEdit* EditOperationer;
    QToolButton* SpeedButton1;  // clerk picker
    TMyEdit* EditStorage;
    QToolButton* SpeedButton3;  // warehouse picker
    TMyEdit* EditOriginal;
    QComboBox* CmbPiao;
    QLineEdit* EditZhe;
    QLineEdit* EditDept;
    QToolButton* SpeedButton6;  // department picker
    TMyEdit* EditRemark;
    QPushButton* Btprice;
    QPushButton* BtData;  // "供应商(&Z)": the supplier card

    PurchaseReceipt& bill() { return static_cast<PurchaseReceipt&>(store()); }

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton6Click();
    void BtpriceClick();
    void BtDataClick();
    // Whole-bill discount typed: every line's rebate follows.
    void EditZheExit() { applyWholeBillDiscount(); }
    // The stock popup's caption: the header warehouse's stock of the line's goods.
    void PopupMenu4Popup() { showBillStockMenu(); }

protected:
    BillTables DefaultTables() const override;
    std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables& tables) override;
    void InitForm() override;
    void ShowBill() override;
    void ClearHeader() override;
    QWidget* FirstHeaderControl() const override;
    void CollectHeader() override;
    PrintStatement PrintMasterStatement() override;
    void takeOrderHeader(const OrderForBill& order) override;
    void QuantityMenuAboutToShow() override { PopupMenu4Popup(); }
};

}  // namespace qv
