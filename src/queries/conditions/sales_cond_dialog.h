#pragma once

#include "queries/conditions/date_cond_dialog.h"
#include "queries/conditions/sales_condition.h"

class QLineEdit;
class QToolButton;

namespace qv {

class TCodeEdit;
class TRadioGroup;

// The condition dialog of the sales queries ("查询条件"): the date range,
// bill number, client (by code or by category, Rg2), goods (by code, name
// or category, Rg1), model, standard, brand, clerk, warehouse and the
// goods' supplier. Confirming builds the condition (salesCondition) and its
// caption; it refuses nothing.
class TFrmOutCondDlt : public TFrmBaseDateCond {
    Q_OBJECT
public:
    explicit TFrmOutCondDlt(QWidget* parent = nullptr);

    QLineEdit* EditBillNo;
    TCodeEdit* EditClient;
    QToolButton* SpeedButton1;
    TRadioGroup* Rg2;  // "按客户编号", "按客户类别"
    TCodeEdit* EditGoods;
    QToolButton* SpeedButton2;
    TRadioGroup* Rg1;  // "按编号", "按名称", "按类别"
    QLineEdit* EditModel;
    QLineEdit* EditStd;
    QLineEdit* EditBrand;
    TCodeEdit* EditOperationer;
    QToolButton* SpeedButton3;
    TCodeEdit* EditStorage;
    QToolButton* SpeedButton4;
    TCodeEdit* EditSupplier;
    QToolButton* SpeedButton5;

    // What the fields hold now.
    SalesConditionInput input() const;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();

protected:
    bool makeCondition(Condition& cond) override;
};

}  // namespace qv
