#pragma once

#include <QString>

#include "documents/store_goods_cond_dialog.h"

class QLineEdit;
class QToolButton;

namespace qv {

// The goods loader of the opening stock entry ("选择条件"): the warehouse to
// load for (required; its picker leaves the code beside the name, typing
// drops it), and optionally a supplier, a goods code, part of a name and a
// category with its sub-categories. After OK the caller reads condition()
// (over Goods) and StorageCode, the picked warehouse's code.
class TFrmStockFirstCond : public TFrmStoreGoodsCond {
    Q_OBJECT
public:
    explicit TFrmStockFirstCond(QWidget* parent = nullptr);

    QLineEdit* EditCode;
    QLineEdit* EditName;
    QLineEdit* EditSupplier;
    QToolButton* SpeedButton3;  // supplier picker

    QString StorageCode;
    bool Confirmed = false;

    void SpeedButton3Click();
    // What the supplier picker gives: name in the edit, code beside it.
    void setPickedSupplier(const QString& code, const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    bool makeCondition(Condition& cond) override;
    bool openPickerOf(QWidget* source) override;

private:
    QString supplierHint_;
};

// The filter of the opening stock list ("选择条件"): warehouse, goods and
// goods category, each by its picker (the code or key kept beside the
// name) or typed as a code. After OK the caller reads condition() (over
// QueryFirstStock); an empty dialog selects every row.
class TFrmStockFirstCond1 : public TFrmStoreGoodsCond {
    Q_OBJECT
public:
    explicit TFrmStockFirstCond1(QWidget* parent = nullptr);

    QLineEdit* EditCode;
    QToolButton* SpeedButton1;  // goods picker

    void SpeedButton1Click();
    void setPickedGoods(const QString& code, const QString& name);

protected:
    bool makeCondition(Condition& cond) override;
    bool openPickerOf(QWidget* source) override;

private:
    QString goodsHint_;
};

}  // namespace qv
