#pragma once

#include "queries/conditions/date_cond_dialog.h"
#include "queries/statistics/sales_stat.h"

class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace qv {

class TCodeEdit;

// The condition of the monthly sales statistics (a year and a month) and,
// without the month, of the yearly ones: client, goods by code or by
// category, clerk, warehouse, model and standard. Year and month take
// digits only; an emptied one is not given. Confirming builds the
// condition (salesStatCondition); it refuses nothing.
class TFrmOutSaleDateCond : public TFrmBaseFieldCond {
    Q_OBJECT
public:
    explicit TFrmOutSaleDateCond(QWidget* parent = nullptr) : TFrmOutSaleDateCond(true, parent) {}

    TCodeEdit* EditClient;
    QToolButton* SpeedButton1;
    TCodeEdit* EditGoods;
    QToolButton* SpeedButton2;
    QRadioButton* Radio1;  // "按商品编码"
    QRadioButton* Radio2;  // "按商品类别"
    TCodeEdit* EditOperationer;
    QToolButton* SpeedButton3;
    TCodeEdit* EditStorage;
    QToolButton* SpeedButton4;
    QLineEdit* EditModel;
    QLineEdit* EditStd;
    QSpinBox* EditYear;   // 1900..3000
    QSpinBox* EditMonth;  // 1..12; null in the yearly dialog

    SalesStatInput input() const;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    // Either radio button: the goods edit and its code are emptied.
    void Radio1Click();

protected:
    TFrmOutSaleDateCond(bool withMonth, QWidget* parent);
    void InitForm() override;
    bool makeCondition(Condition& cond) override;
};

// The same without the month.
class TFrmOutSaleYearCond : public TFrmOutSaleDateCond {
    Q_OBJECT
public:
    explicit TFrmOutSaleYearCond(QWidget* parent = nullptr) : TFrmOutSaleDateCond(false, parent) {
        setObjectName(QStringLiteral("FrmOutSaleYearCond"));
    }
};

}  // namespace qv
