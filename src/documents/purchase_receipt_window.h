#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "documents/bill_window_logic.h"
#include "documents/line_entry.h"
#include "documents/line_pricing.h"
#include "documents/purchase_receipt.h"
#include "shell/dataset_model.h"
#include "shell/document_base_window.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QAction;
class QTableView;
class QKeyEvent;
class QLabel;
class QToolButton;

namespace qv {

class TMyEdit;

// The line grid's model of a stock document: a typed cell goes to the
// window's text handler of its field (goods look-up, amounts recomputed)
// before it reaches the dataset; fields the handler leaves alone are
// written as they are.
class BillLineModel : public DataSetModel {
    Q_OBJECT
public:
    // Returns true when it took the text (also when it refused it with a
    // message); false hands the value to the dataset unchanged.
    using TextHandler = std::function<bool(const QString& field, const QString& text)>;

    BillLineModel(DataSet* lines, TextHandler handler, QObject* parent = nullptr);
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Column widths are set on the grid; the header keeps its own height.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Columns never typed into (amount of tax, units and the like).
    void setReadOnlyFields(const QStringList& fields) { readOnlyFields_ = fields; }

private:
    TextHandler handler_;
    QStringList readOnlyFields_;
};

// The current line of a dataset as a row (empty values invalid), and the
// values of a row written back into it (the line put into edit when needed).
Row currentLineRow(const DataSet& lines);
void writeLineRow(DataSet& lines, const Row& row);

// Shared by the stock-document windows: the grid's columns from the line
// table's layout, the goods and warehouse pickers, and the grid's keys in
// add and edit state (true when the key was handled; `lastEntryField` is the
// column at which Enter moves on to the next line).
void setUpLineGrid(QTableView* grid, BillLineModel* model, const QString& detailTable);
GoodsPickResult pickGoodsFor(QWidget* owner, const GoodsPickRequest& request);
CodePick pickStorageFor(QWidget* owner, const QString& storageNo);
// The header widgets of the document windows: a picker button with the
// pickers' hint, a lookup edit over a master table (a plain edit without
// one), a read-only footer number, and the picker key (keypad plus or F5).
QToolButton* pickerButton(QWidget* parent, const char* name);
TMyEdit* lookupEdit(QWidget* parent, const char* name, const QString& table, int maxLength = 0);
QLineEdit* footerEdit(QWidget* parent, const char* name);
bool isPickerKey(QKeyEvent* e);
bool lineGridKey(QTableView* grid, BillLineModel* model, LineEntry& entry, QKeyEvent* event,
                 const QString& lastEntryField);

// The purchase receipt window ("采购入仓单", module "FrmBillIn"): the supplier,
// warehouse, clerk and the other header fields, the lines priced as they are
// typed, the price reference popup, and saving, deleting and printing
// through the purchase receipt's own rules.
class TFrmBillIn : public TMDIBase, public LineEntryHooks {
    Q_OBJECT
public:
    explicit TFrmBillIn(QWidget* parent = nullptr);
    ~TFrmBillIn() override;

    // --- header ------------------------------------------------------------
    QDateEdit* DateTime;
    TMyEdit* EditSupplier;
    QToolButton* SpeedButton2;  // supplier picker
    TMyEdit* EditOperationer;
    QToolButton* SpeedButton1;  // clerk picker
    TMyEdit* EditStorage;
    QToolButton* SpeedButton3;  // warehouse picker
    TMyEdit* EditOriginal;
    QComboBox* CmbPiao;
    QLineEdit* EditZhe;
    QLineEdit* EditDept;
    QToolButton* SpeedButton6;  // department picker
    TMyEdit* EditRemark;
    QPushButton* Btprice;
    QPushButton* BtData;  // "供应商(&Z)": the supplier card
    // --- footer ------------------------------------------------------------
    // The quantity column's stock popup and its one item.
    QMenu* PopupMenu4;
    QAction* NStock;
    QLineEdit* Edit1;  // quantity total
    QLineEdit* Edit2;  // amount total
    QLineEdit* Edit3;  // tax total

    PurchaseReceipt& bill() { return *bill_; }
    BillWindowLogic& logic() { return *logic_; }
    LineEntry& entry() { return *entry_; }
    BillLineModel* lineModel() const { return model_; }
    QString& CurrentStorageNo() { return bill_->CurrentStorageNo; }

    // The text handler of the line cells: goods code or name, warehouse,
    // quantities, prices, rebate, tax rate, freight and amount. False when
    // the field has no handler of its own.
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
    void SpeedButton6Click();
    void BtpriceClick();
    void BtDataClick();
    // Whole-bill discount typed: every line's rebate follows.
    void EditZheExit();

    // Picker hooks of the line entry.
    void FillLinePrice(DataSet& lines) override;
    void QuantitySetText(DataSet& lines, const QString& text) override;
    GoodsPickResult PickGoods(const GoodsPickRequest& request) override;
    CodePick PickStorage(const QString& storageNo) override;

    // The document on screen into the header (names looked up).
    // The stock popup's caption follows the current line before it opens.
    void PopupMenu4Popup();
    void ShowBill();
    // The footer totals from the lines.
    void refreshTotals();

protected:
    void InitForm() override;
    void SetBrowseButtons() override;
    void CancelEdit() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    void clearHeader();
    void collectHeader();
    void setDefaultStorage();
    // Enter on a lookup edit: a text no row matches opens the picker.
    void lookupOrPick(TMyEdit* edit, const std::function<bool(const QString&)>& found,
                      const std::function<void()>& pick);
    QList<QWidget*> headerOrder() const;

    std::unique_ptr<PurchaseReceipt> bill_;
    std::unique_ptr<BillWindowLogic> logic_;
    std::unique_ptr<PurchaseLinePricing> pricing_;
    std::unique_ptr<LineEntry> entry_;
    BillLineModel* model_ = nullptr;
};

}  // namespace qv
