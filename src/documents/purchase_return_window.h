#pragma once

#include "documents/return_bill_window.h"

namespace qv {

// The purchase return window ("进货退货单", module "FrmBillInT"): goods sent
// back to a supplier, usually taken from a stored purchase receipt.
class TFrmBillInT : public TReturnBillWindow {
    Q_OBJECT
public:
    explicit TFrmBillInT(QWidget* parent = nullptr);

    TMyEdit* EditSupplier() const { return EditPartner; }
    QLineEdit* EditInno() const { return EditSourceNo; }

protected:
    std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables& tables) override;
    PrintStatement PrintMasterStatement() override;
    QString pickPartner() override;
    std::unique_ptr<TFrmFindReturnBill> createSourceDialog() override;
    void showPartnerCard() override;
    bool passesPartnerToChooser() const override { return true; }
};

}  // namespace qv
