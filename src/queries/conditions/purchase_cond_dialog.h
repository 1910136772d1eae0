#pragma once

#include "queries/conditions/date_cond_dialog.h"
#include "queries/conditions/purchase_condition.h"

class QLineEdit;
class QRadioButton;
class QToolButton;

namespace qv {

class TCodeEdit;

// The condition dialog of the purchase queries ("查询条件"): the date range,
// bill or original number, supplier, goods (read by code, name or
// category: Radio1, Radio3, Radio2), model and standard side by side,
// brand, clerk and warehouse. Choosing "按编码" or "按名称" empties the
// goods edit; "按类别" keeps it, so a goods picked before is then read as a
// category key. Confirming builds purchaseCondition; it refuses nothing.
class TFrmInCondDlt : public TFrmBaseDateCond {
    Q_OBJECT
public:
    explicit TFrmInCondDlt(QWidget* parent = nullptr);

    QLineEdit* EditBillNo;
    TCodeEdit* EditSupplier;
    QToolButton* SpeedButton1;
    TCodeEdit* EditGoods;
    QToolButton* SpeedButton2;
    QRadioButton* Radio1;  // "按编码"
    QRadioButton* Radio3;  // "按名称"
    QRadioButton* Radio2;  // "按类别"
    QLineEdit* EditModel;
    QLineEdit* EditStd;
    QLineEdit* EditBrand;
    TCodeEdit* EditOperationer;
    QToolButton* SpeedButton3;
    TCodeEdit* EditStorage;
    QToolButton* SpeedButton4;

    PurchaseConditionInput input() const;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    // "按编码" and "按名称": the goods edit and its held code are emptied.
    void Radio1Click();

protected:
    bool makeCondition(Condition& cond) override;
};

// The condition dialog of the purchase price analysis: the end date
// ("结束日期到："), supplier, goods by code (Radio1 "按商品编码") or by
// category (Radio2 "按商品类别"; either click empties the goods edit), model
// and standard, on white. Confirming builds priceCondition.
class TFrmInPriceCond : public TFrmBaseFieldCond {
    Q_OBJECT
public:
    explicit TFrmInPriceCond(QWidget* parent = nullptr);

    QDateEdit* DateTo;
    TCodeEdit* EditSupplier;
    QToolButton* SpeedButton1;
    TCodeEdit* EditGoods;
    QToolButton* SpeedButton2;
    QRadioButton* Radio1;  // "按商品编码"
    QRadioButton* Radio2;  // "按商品类别"
    QLineEdit* EditModel;
    QLineEdit* EditStd;

    PriceConditionInput input() const;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void Radio1Click();

protected:
    bool makeCondition(Condition& cond) override;
};

}  // namespace qv
