#pragma once

#include <QString>
#include <memory>

#include "documents/bill_base_window.h"
#include "documents/stock_transfer.h"

class QDateEdit;
class QLineEdit;
class QToolButton;

namespace qv {

class TMyEdit;

// The transfer window ("调 拨 单", module "FrmBillMove"): goods moved from an
// out-warehouse into an in-warehouse, both chosen in the header, with the
// date, ticket number, clerk, department and remark. Lines are priced at
// the out-warehouse's cost by default; the price may be typed.
class TFrmBillMove : public TMDIBaseBill {
    Q_OBJECT
public:
    explicit TFrmBillMove(QWidget* parent = nullptr);
    ~TFrmBillMove() override;

    QDateEdit* DateTime;
    TMyEdit* EditStorageOut;
    QToolButton* SpeedButton3;  // out-warehouse picker
    TMyEdit* EditStorageIn;
    QToolButton* SpeedButton1;  // in-warehouse picker
    TMyEdit* EditOriginal;
    TMyEdit* EditClerk;
    QToolButton* SpeedButton2;  // clerk picker
    QLineEdit* EditDept;
    QToolButton* SpeedButton4;  // department picker
    TMyEdit* EditRemark;

    StockTransfer& bill() { return static_cast<StockTransfer&>(store()); }

    void SpeedButton3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton4Click();
    // The stock menu of the quantity column: the out-warehouse's stock.
    void PopupMenu4Popup();
    void DBGrid1ColExit(const QString& field) override;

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
