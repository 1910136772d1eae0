#pragma once

#include "queries/query_cond_base_window.h"

class QToolButton;

namespace qv {

class TFrmBankDlt;
class TFrmQryAccountEdit;

// "帐户余额" (module FrmOtherAccount): one row per cash or bank account with
// its balance. "查日记帐" (and a double click) opens the account's journal
// of the business month; "余额调整" sets an account's balance.
class TFrmOtherAccount : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TFrmOtherAccount(QWidget* parent = nullptr);

    QToolButton* BtLook;    // "查日记帐"
    QToolButton* BtAdjust;  // "余额调整"

    // The journal window of the current account; null when there are no
    // rows or it cannot open.
    TFrmBankDlt* BtLookClick();
    // The adjustment of the current account; true when it was saved.
    bool BtAdjustClick();

protected:
    void InitForm() override;
    // Shows the adjustment dialog; tests replace it.
    virtual bool execAdjust(TFrmQryAccountEdit& dialog);
};

}  // namespace qv
