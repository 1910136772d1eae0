#pragma once

#include <QString>
#include <memory>

#include "documents/bill_window_logic.h"
#include "documents/line_entry.h"
#include "documents/production_receipt.h"
#include "documents/purchase_receipt_window.h"
#include "shell/document_base_window.h"

class QDateEdit;
class QLineEdit;
class QMenu;
class QAction;
class QToolButton;

namespace qv {

class TMyEdit;

// The production receipt window ("产品入仓单", module "FrmBillProdIn"):
// finished products into a warehouse at the cost the user states, with the
// date, warehouse, clerk, department, ticket number and remark in the header.
class TFrmBillProdIn : public TMDIBase, public LineEntryHooks {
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
    // The quantity column's stock popup and its one item.
    QMenu* PopupMenu4;
    QAction* NStock;
    QLineEdit* Edit1;  // quantity total
    QLineEdit* Edit2;  // amount total
    QLabel* Label9;    // "金额合计:"

    ProductionReceipt& bill() { return *bill_; }
    BillWindowLogic& logic() { return *logic_; }
    LineEntry& entry() { return *entry_; }
    BillLineModel* lineModel() const { return model_; }

    // The text handler of the line cells (see TFrmBillIn::setLineText).
    bool setLineText(const QString& field, const QString& text);

    bool BtAddClick() override;
    bool BtEditClick() override;
    bool BtCopyClick() override;
    bool BtSaveClick() override;
    bool BtDeleteClick() override;
    bool BtPrintClick() override;
    bool BtPriorClick() override;
    bool BtNextClick() override;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    void FillLinePrice(DataSet& lines) override;
    void QuantitySetText(DataSet& lines, const QString& text) override;
    GoodsPickResult PickGoods(const GoodsPickRequest& request) override;
    CodePick PickStorage(const QString& storageNo) override;

    // The stock popup's caption follows the current line before it opens.
    void PopupMenu4Popup();
    void ShowBill();
    void refreshTotals();

protected:
    void InitForm() override;
    void SetBrowseButtons() override;
    void CancelEdit() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    void clearHeader();
    void collectHeader();
    QList<QWidget*> headerOrder() const;

    std::unique_ptr<ProductionReceipt> bill_;
    std::unique_ptr<BillWindowLogic> logic_;
    std::unique_ptr<LineEntry> entry_;
    BillLineModel* model_ = nullptr;
};

}  // namespace qv
