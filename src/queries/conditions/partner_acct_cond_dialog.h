#pragma once

#include <functional>

#include "queries/conditions/cond_pickers_ui.h"
#include "queries/conditions/date_cond_dialog.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace qv {

class TCodeEdit;

// The condition dialog of the partner books: the dates, the partner, the
// clerk, the number and, only when the caller shows it, the warehouse.
class TFrmPartnerAcctCond : public TFrmBaseDateCond {
    Q_OBJECT
public:
    TCodeEdit* EditPartner;     // EditClient / EditSupplier
    QToolButton* SpeedButton1;
    TCodeEdit* EditOperationer;
    QToolButton* SpeedButton3;
    QLineEdit* EditBillNo;
    TCodeEdit* EditStorage;
    QToolButton* Sbtn4;

    // Shows or hides the warehouse row.
    void showStorage(bool shown);

    // The pickers; tests replace them.
    std::function<CondPick(QWidget* owner)> pickPartner;
    std::function<CondPick(QWidget* owner)> pickClerk;
    std::function<CondPick(QWidget* owner)> pickStore;

protected:
    TFrmPartnerAcctCond(QWidget* parent, bool clients);
    bool makeCondition(Condition& cond) override;

private:
    bool clients_;
    QLabel* storageLabel_;
    QWidget* storageBox_;
};

class TFrmClientAcctCond : public TFrmPartnerAcctCond {
    Q_OBJECT
public:
    explicit TFrmClientAcctCond(QWidget* parent = nullptr);
};

class TFrmSupplierAcctCond : public TFrmPartnerAcctCond {
    Q_OBJECT
public:
    explicit TFrmSupplierAcctCond(QWidget* parent = nullptr);
};

}  // namespace qv
