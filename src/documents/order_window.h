#pragma once

#include <QString>
#include <memory>

#include "documents/bill_base_window.h"
#include "documents/order_bill.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

class TMyEdit;

// What the sales order (TFrmOrderOut) and the purchase order (TFrmOrderIn)
// windows share: partner, clerk, ticket number, warehouse, delivery date and
// place over the document base, the partner's balance, the advance with its
// account in the footer, the partner's card, reference prices, and turning
// the order into the bill that fulfils it.
class TOrderWindow : public TMDIBaseBill {
    Q_OBJECT
public:
    ~TOrderWindow() override;

    // --- header ------------------------------------------------------------
    QDateEdit* DateTime;
    TMyEdit* EditPartner;       // EditClient / EditSupplier
    QToolButton* SpeedButton2;  // partner picker
    TMyEdit* EditOperationer;
    QToolButton* SpeedButton1;  // clerk picker
    TMyEdit* EditOriginal;
    TMyEdit* EditStorage;
    QToolButton* BtStoragePicker;  // SpeedButton3 / SpeedButton5
    QDateEdit* DateGive;
    QLineEdit* EditPlace;
    QLabel* LbNotpay;           // "客户总欠收:" / "供应商欠付:"
    QLineEdit* EditNotpay;
    // --- footer: the advance --------------------------------------------------
    QLabel* LbPay;              // "预收订金:" / "预付订金:"
    QLineEdit* EditPay;
    QPushButton* BtAllPay;      // "全收(&K)" / "全付(&K)"
    QLabel* LbAccount;          // "收款帐户:" / "付款帐户:"
    TMyEdit* EditAccount;
    QToolButton* SpeedButton4;  // account picker
    // --- tool bar ---------------------------------------------------------------
    QPushButton* BtCard;        // BtData "客户(&Z)" / SpeedButton3 "供应商(&Z)"
    QPushButton* Btprice;       // "参考价"
    QPushButton* BtToBill;      // BtToSale "生成销售单(&O)" / BtToIn "生成进货单(&O)"

    OrderBill& order() { return static_cast<OrderBill&>(store()); }
    OrderBill::Side side() const { return side_; }

    bool BtAddClick() override;
    bool BtEditClick() override;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void StoragePickerClick();
    void SpeedButton4Click();
    // Leaving the partner edit: the partner's balance.
    void EditPartnerExit();
    // Leaving the account edit: an account code that names no account goes.
    void EditAccountExit();
    // "全收(&K)" / "全付(&K)": the advance becomes the amount total.
    void BtAllPayClick();
    void BtpriceClick();
    void BtCardClick();
    // "生成销售单(&O)" / "生成进货单(&O)": the order closes and a new bill in
    // the bill window takes its header and its open lines.
    void BtToBillClick();

protected:
    TOrderWindow(OrderBill::Side side, QWidget* parent);

    BillTables DefaultTables() const override;
    std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables& tables) override;
    void InitForm() override;
    void ShowBill() override;
    void ClearHeader() override;
    QWidget* FirstHeaderControl() const override;
    void CollectHeader() override;
    PrintStatement PrintMasterStatement() override;
    void QuantityMenuAboutToShow() override { showOrderStockMenu(side_ == OrderBill::Side::Sales); }
    void FillLinePrice(DataSet& lines) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The bill window an order turns into (TFrmBillOut / TFrmBillIn), opened
    // or brought forward; tests give their own.
    virtual TMDIBaseBill* openBillWindow(const QString& windowClass);
    // The account picker; tests replace it.
    virtual QString pickAccount(const QString& typed);

private:
    OrderBill::Side side_;
};

// The sales order window ("销售订单", module "FrmOrderOut").
class TFrmOrderOut : public TOrderWindow {
    Q_OBJECT
public:
    explicit TFrmOrderOut(QWidget* parent = nullptr) : TOrderWindow(OrderBill::Side::Sales, parent) {}
};

// The purchase order window ("采购订单", module "FrmOrderIn").
class TFrmOrderIn : public TOrderWindow {
    Q_OBJECT
public:
    explicit TFrmOrderIn(QWidget* parent = nullptr) : TOrderWindow(OrderBill::Side::Purchase, parent) {}
};

}  // namespace qv
