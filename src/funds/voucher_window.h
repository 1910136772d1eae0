#pragma once

#include "documents/bill_header_ui.h"
#include "funds/voucher_base_window.h"

class QDateEdit;
class QLabel;
class QToolButton;

namespace qv {

class TMyEdit;

// The three vouchers' common header: the date, the total, the account, the
// clerk, the department, the ticket number and the remark, with their keys
// and pickers. TFrmOtherFare, TFrmOtherInCome and TFrmOtherOutCome only
// name their kind.
class TFrmOtherVoucher : public TFrmBaseOther {
    Q_OBJECT
public:
    TFrmOtherVoucher(const VoucherKind& kind, QWidget* parent = nullptr);
    ~TFrmOtherVoucher() override;

    QDateEdit* DateTime;
    TMyEdit* EditFareSum;
    TMyEdit* EditClerk;
    QToolButton* SpeedButton3;  // clerk picker
    TMyEdit* EditOriginal;
    TMyEdit* EditRemarks;
    TMyEdit* EditAccount;
    QToolButton* SpeedButton2;  // account picker
    TMyEdit* EditDept;
    QToolButton* SpeedButton4;  // department picker

    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void EditAccountExit();

protected:
    void InitForm() override;
    void ShowHeader() override;
    void CollectHeader() override;
    void ClearHeader() override;
    QWidget* FirstHeaderControl() const override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

    // The header pickers; tests replace them.
    virtual CodePick pickAccount(const QString& typed);
    virtual CodePick pickClerk(const QString& typed);
    virtual CodePick pickDepartment(const QString& typed);

private:
    HeaderKeys keys_;
};

// "费用单" (module "FrmOtherFare"): expenses on the items of Fare.
class TFrmOtherFare : public TFrmOtherVoucher {
    Q_OBJECT
public:
    explicit TFrmOtherFare(QWidget* parent = nullptr) : TFrmOtherVoucher(VoucherKind::fare(), parent) {}
};

// "其他收入单" (module "FrmOtherInCome"): income on the income types.
class TFrmOtherInCome : public TFrmOtherVoucher {
    Q_OBJECT
public:
    explicit TFrmOtherInCome(QWidget* parent = nullptr) : TFrmOtherVoucher(VoucherKind::otherIncome(), parent) {}
};

// "其他支出单" (module "FrmOtherOutCome"): expenses on the expense types.
class TFrmOtherOutCome : public TFrmOtherVoucher {
    Q_OBJECT
public:
    explicit TFrmOtherOutCome(QWidget* parent = nullptr) : TFrmOtherVoucher(VoucherKind::otherExpense(), parent) {}
};

}  // namespace qv
