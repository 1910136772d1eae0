#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "documents/bill_base_window.h"
#include "documents/single_stock_bill.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qv {

class TMyEdit;
class TFrmSelectMixBill;

// The window of the single-warehouse stock documents: date, type, warehouse,
// ticket number, clerk, department (or counter-party) and remark over the
// document base's line grid. One class for the six kinds; each kind's
// values and differences come from its SingleStockKind.
class TFrmBillSingleStock : public TMDIBaseBill {
    Q_OBJECT
public:
    TFrmBillSingleStock(const SingleStockKind& kind, QWidget* parent = nullptr);
    ~TFrmBillSingleStock() override;

    QDateEdit* DateTime;
    QLabel* LbType = nullptr;
    QComboBox* EditType = nullptr;  // none for the material kinds
    TMyEdit* EditStorage;
    QToolButton* SpeedButton3;      // warehouse picker
    TMyEdit* EditOriginal;
    TMyEdit* EditClerk;
    QToolButton* SpeedButton2;      // clerk picker
    QLabel* LbDept;
    TMyEdit* EditDept;
    QToolButton* SpeedButton1;      // department picker
    TMyEdit* EditRemark;

    const SingleStockKind& kind() const { return kind_; }
    SingleStockBill& bill() { return static_cast<SingleStockBill&>(store()); }

    bool BtAddClick() override;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // "调配料单(&L)" of the material issue: lines from a batching bill.
    void BtOrderClick();
    // The stock popup's caption.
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

    // Modal dialogs; tests replace them.
    virtual bool execSelectMixBill(TFrmSelectMixBill& dialog);

private:
    SingleStockKind kind_;
};

// The six members.
class TFrmBillOtherIn : public TFrmBillSingleStock {
    Q_OBJECT
public:
    explicit TFrmBillOtherIn(QWidget* parent = nullptr);
};

class TFrmBillOtherOut : public TFrmBillSingleStock {
    Q_OBJECT
public:
    explicit TFrmBillOtherOut(QWidget* parent = nullptr);
};

class TFrmBillMatOut : public TFrmBillSingleStock {
    Q_OBJECT
public:
    explicit TFrmBillMatOut(QWidget* parent = nullptr);
};

class TFrmBillMatIn : public TFrmBillSingleStock {
    Q_OBJECT
public:
    explicit TFrmBillMatIn(QWidget* parent = nullptr);
};

class TFrmBillBorrIn : public TFrmBillSingleStock {
    Q_OBJECT
public:
    explicit TFrmBillBorrIn(QWidget* parent = nullptr);
};

class TFrmBillBorrOut : public TFrmBillSingleStock {
    Q_OBJECT
public:
    explicit TFrmBillBorrOut(QWidget* parent = nullptr);
};

// Registers the six windows under their class names.
void registerSingleStockWindows();

}  // namespace qv
