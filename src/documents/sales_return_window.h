#pragma once

#include "documents/return_bill_window.h"

namespace qv {

// The sales return window ("销售退货单", module "FrmBillOutT"): goods a client
// sends back, usually taken from a stored sales issue.
class TFrmBillOutT : public TReturnBillWindow {
    Q_OBJECT
public:
    explicit TFrmBillOutT(QWidget* parent = nullptr);

    TMyEdit* EditClient() const { return EditPartner; }
    QLineEdit* EditOutNo() const { return EditSourceNo; }

protected:
    std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables& tables) override;
    PrintStatement PrintMasterStatement() override;
    QString pickPartner() override;
    std::unique_ptr<TFrmFindReturnBill> createSourceDialog() override;
    void showPartnerCard() override;
    bool passesPartnerToChooser() const override { return false; }
};

}  // namespace qv
