#pragma once

#include <QString>
#include <memory>

#include "documents/bill_header_ui.h"
#include "documents/line_entry.h"
#include "funds/bank_transfer.h"
#include "shell/root_window.h"

class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

class TFrmFindFundBill;
class TMyEdit;
class TNumberEdit;

// "银行存取款" (module FrmOtherBank): money moved between two cash or bank
// accounts. Its own five buttons: Add (right "RAdd"), Save, Delete
// ("Rdelete"), Find ("Rbrow") and Exit. A saved transfer is shown read-only;
// it is changed by deleting it and entering a new one. The date lies outside
// the header panel and can be changed in every state.
class TFrmOtherBank : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmOtherBank(QWidget* parent = nullptr);
    ~TFrmOtherBank() override;

    QLineEdit* EditNo;
    QDateEdit* DateTime;
    QFrame* Panel1;
    TNumberEdit* EditSum;
    TMyEdit* EditAccount1;
    QToolButton* SpeedButton1;
    TMyEdit* EditAccount2;
    QToolButton* SpeedButton2;
    TMyEdit* EditClerk;
    QToolButton* SpeedButton3;
    TMyEdit* EditOriginal;
    TMyEdit* EditRemarks;
    QPushButton* BtAdd;
    QPushButton* BtSave;
    QPushButton* BtDelete;
    QPushButton* BtFind;
    QPushButton* BtExit;

    // True while a new transfer is being entered.
    bool adding() const { return adding_; }
    BankTransferStore& store() { return *store_; }

    // The handlers; false when they ended early (a refusal or an abort).
    bool BtAddClick();
    bool BtSaveClick();
    bool BtDeleteClick();
    bool BtFindClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    // Shows a stored transfer read-only, for the drill-downs of other
    // windows: a transfer being entered is left first (asking when it holds
    // input). False when the user keeps it or the number is not stored
    // ("单据不存在!").
    bool ShowStoredBill(const QString& fundBillNo);

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // The modal steps; tests replace them.
    virtual bool execFindDialog(TFrmFindFundBill& dialog);
    virtual CodePick pickAccount(const QString& typed);
    virtual CodePick pickClerk(const QString& typed);

private:
    BankTransfer collect() const;
    void showTransfer(const BankTransfer& t);
    void clearEntry();
    void setAdding(bool on);
    void accountExit(TMyEdit* edit);

    std::unique_ptr<BankTransferStore> store_;
    HeaderKeys keys_;
    bool adding_ = false;
    bool entered_ = false;
    bool left_ = false;
};

}  // namespace qv
