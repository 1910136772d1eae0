#pragma once

#include <QString>
#include <memory>

#include "documents/bill_base_window.h"
#include "documents/cost_adjustment.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

namespace qv {

class TMyEdit;

// The cost price adjustment window ("调 价 单", module "FrmBillChgPrice"):
// one warehouse, a new unit cost per goods line; saved adjustments are
// browsed, printed and deleted, never edited or copied.
class TFrmBillChgPrice : public TMDIBaseBill {
    Q_OBJECT
public:
    explicit TFrmBillChgPrice(QWidget* parent = nullptr);
    ~TFrmBillChgPrice() override;

    QDateEdit* DateTime;
    TMyEdit* EditStorage;
    QToolButton* SpeedButton3;  // warehouse picker
    TMyEdit* EditClerk;
    QToolButton* SpeedButton4;  // clerk picker
    QLineEdit* EditDept;
    QToolButton* SpeedButton2;  // department picker
    TMyEdit* EditRemark;

    CostAdjustment& bill() { return static_cast<CostAdjustment&>(store()); }

    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton2Click();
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
    QString headerStorageCode() const override;
};

}  // namespace qv
