#pragma once

#include <QString>

#include "documents/bill_base_window.h"

class QDateEdit;
class QPushButton;
class QToolButton;

namespace qv {

class TFrmStockFirstCond;
class TMyEdit;

// The opening stock entry ("期初库存", module "FrmBillFirstStock"): what
// one warehouse holds when the books begin, goods by goods with quantity,
// unit cost and amount. The lines stay in the window until saved; saving
// (OpeningStockEntry) writes the opening rows and the stock rows of the
// header warehouse, draws no number and writes no ledger row. Opened
// modally by the opening stock list. Goods come onto lines by code,
// barcode or name typed into a line, the goods picker, the code box
// (quantity 1, others 0), the line import, and the loader "批量录入商品(&F)".
class TFrmBillFirstStock : public TMDIBaseBill {
    Q_OBJECT
public:
    explicit TFrmBillFirstStock(QWidget* parent = nullptr);
    ~TFrmBillFirstStock() override;

    QDateEdit* DateTime;        // hidden; the business date
    TMyEdit* EditStorage;       // "仓  库:"
    QToolButton* SpeedButton3;  // warehouse picker
    TMyEdit* EditRemark;        // "备  注:"
    QPushButton* BtFindGoods;   // "批量录入商品(&F)"

    bool BtAddClick() override;
    bool BtSaveClick() override;
    void BtFindGoodsClick();
    void SpeedButton3Click();
    void EditCodeKeyPress() override;
    void FillLinePrice(DataSet& lines) override;
    void QuantitySetText(DataSet& lines, const QString& text) override;

protected:
    BillTables DefaultTables() const override;
    QString LineStatement() const override;
    void InitForm() override;
    void ClearHeader() override;
    QWidget* FirstHeaderControl() const override;
    void QuantityMenuAboutToShow() override;
    bool LineFieldSetText(const QString& field, const QString& text) override;
    // The loader's condition dialog, shown modally; tests replace it.
    virtual bool execStockFirstCond(TFrmStockFirstCond& dialog);
};

}  // namespace qv
