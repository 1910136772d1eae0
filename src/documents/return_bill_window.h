#pragma once

#include <QString>
#include <memory>

#include "documents/bill_base_window.h"
#include "documents/return_bill.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

class TMyEdit;
class TFrmFindReturnBill;

// What the purchase return (TFrmBillInT) and the sales return (TFrmBillOutT)
// windows share: the partner, clerk, department, ticket number, warehouse,
// returned bill number, invoice kind and remark over the document base;
// lines priced from the partner's price kind; the lines taken from a stored
// receipt or sales issue ("调进货单(&O)" / "调销售单(&O)"); the partner's card;
// the red-reversal guards. The two windows only name their side.
class TReturnBillWindow : public TMDIBaseBill {
    Q_OBJECT
public:
    ~TReturnBillWindow() override;

    // --- header ------------------------------------------------------------
    QDateEdit* DateTime;
    TMyEdit* EditPartner;       // EditSupplier / EditClient
    QToolButton* SpeedButton2;  // partner picker
    TMyEdit* EditOperationer;
    QToolButton* SpeedButton1;  // clerk picker
    QLineEdit* EditDept;
    QToolButton* BtDeptPicker;  // SpeedButton4 / SpeedButton6
    TMyEdit* EditOriginal;
    TMyEdit* EditStorage;
    QToolButton* SpeedButton3;  // warehouse picker
    QLineEdit* EditSourceNo;    // EditInno / EditOutNo: the returned bill
    QComboBox* CmbPiao;
    TMyEdit* EditRemark;
    QPushButton* BtData;        // the partner's card

    ReturnBill& bill() { return static_cast<ReturnBill&>(store()); }

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void DeptPickerClick();
    // "调进货单(&O)" / "调销售单(&O)": lines from a stored bill.
    void BtOrderClick();
    void BtDataClick();

protected:
    struct Side {
        const char* objectName;     // "FrmBillInT"
        QString caption;            // "进货退货单"
        const char* partnerEdit;    // "EditSupplier"
        QString partnerLabel;       // "供应商:"
        QString storageLabel;       // "退货仓:"
        const char* deptButton;     // "SpeedButton4"
        const char* sourceEdit;     // "EditInno"
        QString sourceLabel;        // "进货单号:"
        QString ticketLabel;        // "票 号:"
        QString orderCaption;       // "调进货单(&O)"
        QString dataCaption;        // "供应商(&Z)"
        QString dataHint;           // "查看供应商资料"
        LinePricingProfile profile;
        bool warehouseCell;         // a warehouse code typed into a line is looked up
        QString quantityExitTable;  // the stock warning on leaving Quantity (none: empty)
        QString partnerFlag;        // "IsSupplier" / "IsClient"
        QString masterTable;
        QString detailTable;
        QString reportName;         // "GoodsInT"
        QString printView;
    };
    TReturnBillWindow(const Side& side, QWidget* parent);

    BillTables DefaultTables() const override;
    void InitForm() override;
    void ShowBill() override;
    void ClearHeader() override;
    QWidget* FirstHeaderControl() const override;
    void CollectHeader() override;
    void QuantityMenuAboutToShow() override { showBillStockMenu(); }

    // The side's partner picker and bill chooser.
    virtual QString pickPartner() = 0;
    virtual std::unique_ptr<TFrmFindReturnBill> createSourceDialog() = 0;
    // Shows the chooser modally; tests replace it.
    virtual void execSourceDialog(TFrmFindReturnBill& dialog);
    virtual void showPartnerCard() = 0;
    // Whether the chooser is handed the partner (the purchase return's is).
    virtual bool passesPartnerToChooser() const = 0;

private:
    // The header warehouse taken from the chosen bill's lines.
    void takeSourceStorage(const QList<Row>& sourceLines);

    Side side_;
};

}  // namespace qv
