#pragma once

#include "shell/base_data_edit_dialog.h"
#include "shell/mdi_base_data_window.h"

class QLineEdit;

namespace qv {

class TFrmBillFirstStock;
class TFrmStockFirstCond1;
class TNumberEdit;

// The row dialog of the opening stock list ("期初库存"): quantity, cost
// price, amount and remark of one opening row; goods and warehouse are
// shown read-only. Saving (OpeningStockList::SaveRow) changes the row and
// its stock row together; a failure keeps the dialog open.
class TFrmFirstStockEdit : public TFrmBaseDataEdit {
    Q_OBJECT
public:
    explicit TFrmFirstStockEdit(QWidget* parent = nullptr);

    QLineEdit* EditGoods;
    QLineEdit* EditStorage;
    TNumberEdit* EditQuantity;
    TNumberEdit* EditPrice;
    TNumberEdit* EditSum;
    QLineEdit* EditRemarks;

    // The row edited: FirstStock's Id and the values shown.
    void showRow(qint64 id, const QString& goods, const QString& storage, const QVariant& quantity,
                 const QVariant& price, const QVariant& sums, const QString& remark);
    // Leaving quantity or price: an empty box becomes "0", the amount
    // follows (amount decimals).
    void amountFromBoxes();
    bool SaveData() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    qint64 id_ = 0;
};

// The opening stock list ("期初库存", module "FrmFirstStock") over the view
// QueryFirstStock: the footer's cost sum, adding through the entry window,
// editing one row, deleting one (its opening values taken back out of the
// stock), a filter, printing ("FirstStock.rmf"). Once a month has been
// closed, editing and deleting are disabled.
class TFrmFirstStock : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmFirstStock(QWidget* parent = nullptr);

    QLabel* Label1;    // "成本金额 ："
    QLineEdit* EditSum;

    bool BtAddClick() override;
    bool BtEditClick() override;
    void BtDeleteClick() override;
    void BtFindClick() override;
    // The footer: the sum of Sums over the rows shown.
    void DBSumList1SumListChanged();

protected:
    void InitForm() override;
    // Coming back to the window (a month closed or reopened meanwhile)
    // shows whether the opening stock is frozen now.
    void changeEvent(QEvent* event) override;
    QString DataStatement() override;
    bool CanDeleteRecord() override { return true; }
    // The modal windows; tests replace them.
    virtual void execEntry(TFrmBillFirstStock& entry);
    virtual void execRowDialog(TFrmFirstStockEdit& dialog);
    virtual bool execFilter(TFrmStockFirstCond1& dialog);

private:
    void showFrozen();
    // Reads the list again (its filter kept) and puts it on the opening
    // row `id` when it is still there, else on the first row.
    void reload(const QVariant& id);

    TFrmStockFirstCond1* filter_ = nullptr;
};

}  // namespace qv
