#pragma once

#include <QString>
#include <memory>

#include "documents/bill_base_window.h"
#include "documents/bill_header_ui.h"
#include "documents/production_receipt.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

namespace qv {

class TMyEdit;

// The production receipt window ("产品入仓单", module "FrmBillProdIn"):
// finished products into a warehouse at the cost the user states, with the
// date, warehouse, clerk, department, ticket number and remark in the header.
class TFrmBillProdIn : public TMDIBaseBill {
    Q_OBJECT
public:
    explicit TFrmBillProdIn(QWidget* parent = nullptr);
    ~TFrmBillProdIn() override;

    QDateEdit* DateTime;
    TMyEdit* EditClerk;
    QToolButton* SpeedButton1;  // clerk picker
    TMyEdit* EditStorage;
    QToolButton* SpeedButton3;  // warehouse picker
    QLineEdit* EditDept;
    QToolButton* SpeedButton2;  // department picker
    TMyEdit* EditOriginal;
    TMyEdit* EditRemark;

    ProductionReceipt& bill() { return static_cast<ProductionReceipt&>(store()); }

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // The stock popup's caption: the line's own warehouse's stock.
    void PopupMenu4Popup();

    void FillLinePrice(DataSet& lines) override;
    void QuantitySetText(DataSet& lines, const QString& text) override;

protected:
    BillTables DefaultTables() const override;
    std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables& tables) override;
    void InitForm() override;
    void ShowBill() override;
    void ClearHeader() override;
    QWidget* FirstHeaderControl() const override;
    void CollectHeader() override;
    PrintStatement PrintMasterStatement() override;
    void QuantityMenuAboutToShow() override { PopupMenu4Popup(); }
    bool LineFieldSetText(const QString& field, const QString& text) override;
};

}  // namespace qv
