#pragma once

#include <QString>

#include "documents/bill_header_ui.h"
#include "documents/line_entry.h"
#include "funds/fund_base_window.h"
#include "funds/partner_fund.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qv {

class TMyEdit;
class TMDIBaseBill;
class TFrmSelectPartnerBill;

// The payment and receipt windows' common body: the header (partner, type,
// amount, account, clerk, ticket number, remark, date), the advance balance
// label, choosing the open bills, auto pay and the double click on ThisPay,
// the view-bill button, and the bill shown and printed. TFrmFundPay and
// TFrmFundGet only name their side.
class TFrmPartnerFund : public TMDIBaseFund {
    Q_OBJECT
public:
    TFrmPartnerFund(const PartnerFundSide& side, QWidget* parent = nullptr);
    ~TFrmPartnerFund() override;

    const PartnerFundSide& side() const { return side_; }
    PartnerFundStore& bill() { return static_cast<PartnerFundStore&>(store()); }

    // --- header ------------------------------------------------------------------
    QDateEdit* DateTime;
    TMyEdit* EditPartner;      // "EditSupplier" / "EditClient"
    QToolButton* SpeedButton1;  // partner picker
    QComboBox* ComboBoxType;
    TMyEdit* EditOriginal;
    QLineEdit* EditPay;
    TMyEdit* EditAccount;
    QToolButton* SpeedButton3;  // account picker
    TMyEdit* EditClerk;
    QToolButton* SpeedButton4;  // clerk picker
    TMyEdit* EditRemarks;
    QLabel* Label16;           // the partner's advance balance

    // The payment kind of the type chosen (PayKind).
    int PayKind() const;

    // --- handlers ------------------------------------------------------------------
    bool BtAddClick() override;
    bool BtEditClick() override;
    bool BtSaveClick() override;
    void SpeedButton1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void ComboBoxTypeChange(int index);
    void EditAccountExit();
    void BtSelectBillClick();
    void BtPayClick();
    // Double click on a ThisPay cell.
    void DBGrid1DblClick() override;
    void BtLookClick();

protected:
    std::unique_ptr<FundStore> CreateStore(Database& db, const FundTables& tables, FundAllocation& allocation) override;
    FundTables DefaultTables() const override;
    void InitForm() override;
    bool ShowBill() override;
    void OpenPrintQuery() override;
    void CollectHeader() override;
    void ClearHeader() override;
    bool hasEntries() override;
    void BeforeSave() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    bool doubleClickField(const QString& field) const override;

    // The modal windows; tests replace them.
    virtual CodePick pickPartner(const QString& typed);
    virtual CodePick pickAccount(const QString& typed);
    virtual CodePick pickClerk(const QString& typed);
    virtual bool execSelectDialog(TFrmSelectPartnerBill& dialog);
    // Shows a purchase receipt or sales issue read only in its own window,
    // opened or brought forward; null when that window cannot be opened.
    virtual TMDIBaseBill* showBillInWindow(const QString& billNo);

private:
    // The partner code changed since the edit was entered: the allocation
    // empties (not for an advance, which has none).
    void partnerChanged();
    void showBalance();
    void applyTypeState(int index);
    void focusAllocation();

    const PartnerFundSide& side_;
    HeaderKeys keys_;
    QString enteredPartner_;  // the code the partner edit held when entered
};

// "进货付款单" (module "FrmFundPay"): a payment to a supplier.
class TFrmFundPay : public TFrmPartnerFund {
    Q_OBJECT
public:
    explicit TFrmFundPay(QWidget* parent = nullptr);
    TMyEdit* EditSupplier;
};

// "销售收款单" (module "FrmFundGet"): a receipt from a client.
class TFrmFundGet : public TFrmPartnerFund {
    Q_OBJECT
public:
    explicit TFrmFundGet(QWidget* parent = nullptr);
    TMyEdit* EditClient;
};

}  // namespace qv
