#pragma once

#include "queries/conditions/date_cond_dialog.h"
#include "queries/conditions/stock_doc_condition.h"

class QComboBox;
class QLineEdit;
class QToolButton;

namespace qv {

class TCodeEdit;
class TGoodsSelector;

// The condition dialogs of the stock queries without a partner. Each reads
// its fields into a StockDocInput and builds its condition from it.

// "仓  库：" (TFrmStockCondDlt): the stock-count and cost-adjustment
// queries, and the base of the other receipt and issue dialogs.
class TFrmStockCondDlt : public TFrmBaseDateCond {
    Q_OBJECT
public:
    explicit TFrmStockCondDlt(QWidget* parent = nullptr);

    QLineEdit* EditBillNo;
    TGoodsSelector* Goods;
    TCodeEdit* EditGoods;
    TCodeEdit* EditStorage;
    QToolButton* SpeedButton4;
    QLineEdit* EditModel;
    QLineEdit* EditStd;
    QLineEdit* EditBrand;

    virtual StockDocInput input() const;
    void SpeedButton4Click();

protected:
    bool makeCondition(Condition& cond) override;
};

// "调出仓：", "调入仓：" (TFrmMoveCondDlt): the transfer query.
class TFrmMoveCondDlt : public TFrmBaseDateCond {
    Q_OBJECT
public:
    explicit TFrmMoveCondDlt(QWidget* parent = nullptr);

    QLineEdit* EditBillNo;
    TGoodsSelector* Goods;
    TCodeEdit* EditGoods;
    TCodeEdit* EditStorage1;
    QToolButton* SpeedButton4;
    TCodeEdit* EditStorage2;
    QToolButton* SpeedButton1;
    QLineEdit* EditModel;
    QLineEdit* EditStd;
    QLineEdit* EditBrand;

    StockDocInput input() const;
    void SpeedButton4Click();
    void SpeedButton1Click();

protected:
    bool makeCondition(Condition& cond) override;
};

// The other issue (`issue`) or receipt dialog: the single-warehouse dialog
// with the type, the department and the clerk.
class TFrmOtherStockCondDlt : public TFrmStockCondDlt {
    Q_OBJECT
public:
    TFrmOtherStockCondDlt(bool issue, QWidget* parent);

    QComboBox* EditType;
    QLineEdit* EditDept;
    QToolButton* SpeedButton1;
    TCodeEdit* EditClerk;  // keeps a picked code when typed over
    QToolButton* SpeedButton3;

    StockDocInput input() const override;
    void SpeedButton1Click();
    void SpeedButton3Click();

protected:
    bool makeCondition(Condition& cond) override;

private:
    bool issue_;
};

class TFrmOtherOutCondDlt : public TFrmOtherStockCondDlt {
    Q_OBJECT
public:
    explicit TFrmOtherOutCondDlt(QWidget* parent = nullptr) : TFrmOtherStockCondDlt(true, parent) {}
};

class TFrmOtherInCondDlt : public TFrmOtherStockCondDlt {
    Q_OBJECT
public:
    explicit TFrmOtherInCondDlt(QWidget* parent = nullptr) : TFrmOtherStockCondDlt(false, parent) {}
};

// The borrowing queries: bill number, goods, warehouse, movement type,
// counterparty, model, standard, brand; no caption.
class TFrmBorrInOutCondDlt : public TFrmBaseDateCond {
    Q_OBJECT
public:
    explicit TFrmBorrInOutCondDlt(QWidget* parent = nullptr);

    QLineEdit* EditBillNo;
    TGoodsSelector* Goods;
    TCodeEdit* EditGoods;
    TCodeEdit* EditStorage;
    QToolButton* SpeedButton4;
    QComboBox* CbxInType;
    QLineEdit* EditDept;
    QToolButton* SpeedButton1;
    QLineEdit* EditModel;
    QLineEdit* EditStd;
    QLineEdit* EditBrand;

    StockDocInput input() const;
    void SpeedButton4Click();
    void SpeedButton1Click();

protected:
    bool makeCondition(Condition& cond) override;
};

}  // namespace qv
