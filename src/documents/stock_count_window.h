#pragma once

#include <QString>
#include <memory>

#include "documents/bill_base_window.h"
#include "documents/stock_count.h"
#include "documents/stock_count_entry.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

class TFrmStockCheckCond;
class TMyEdit;

// The stock count window ("盘  点  单", module "FrmBillCheck"): for one
// warehouse and one day, the book and the counted quantity of goods; the
// differences move into stock when the count is saved. A count is only
// added (no edit, no copy); a wrong one is deleted and entered again. Goods
// come onto it one by one, or all goods of the warehouse at once through the
// loader "批量录入商品(&F)".
class TFrmBillCheck : public TMDIBaseBill {
    Q_OBJECT
public:
    explicit TFrmBillCheck(QWidget* parent = nullptr);
    ~TFrmBillCheck() override;

    QDateEdit* DateTime;
    TMyEdit* EditStorage;
    QToolButton* SpeedButton3;  // warehouse picker
    TMyEdit* EditClerk;
    QToolButton* SpeedButton1;  // clerk picker
    TMyEdit* EditRemark;
    QLabel* Label11;            // "盘点数量:"
    QLineEdit* Edit4;           // total of the counted quantities
    QPushButton* BtFindGoods;   // "批量录入商品(&F)"

    StockCount& bill() { return static_cast<StockCount&>(store()); }
    // The goods known to be on the count being entered.
    const QStringList& GoodsList() const;

    bool BtAddClick() override;
    bool BtSaveClick() override;
    void BtFindGoodsClick();
    void SpeedButton3Click();
    void SpeedButton1Click();

    // Goods entry of the count.
    void EditCodeKeyPress() override;
    void DBGrid1DblClick() override;
    void DBGrid1KeyPress() override;
    void N2Click() override;
    void AdoqBillDltAfterScroll() override;
    void FillLinePrice(DataSet& lines) override;

protected:
    BillTables DefaultTables() const override;
    std::unique_ptr<BillStore> CreateStore(Database& db, const BillTables& tables) override;
    void InitForm() override;
    void ShowBill() override;
    void ClearHeader() override;
    QWidget* FirstHeaderControl() const override;
    void CollectHeader() override;
    PrintStatement PrintMasterStatement() override;
    bool LineFieldSetText(const QString& field, const QString& text) override;
    void LockUnitColumn() override;
    bool AdoqBillDltGoodsIdSetText(const QString& text) override;
    bool AdoqBillDltGoodsNameSetText(const QString& text) override;
    // The loader's condition dialog, shown modally; tests replace it.
    virtual bool execStockCheckCond(TFrmStockCheckCond& dialog);

private:
    void showCountTotals();
    // Runs a goods entry of the count; a failure shows the error box.
    template <typename F>
    void entering(F&& f);

    std::unique_ptr<StockCountEntry> countEntry_;
};

}  // namespace qv
