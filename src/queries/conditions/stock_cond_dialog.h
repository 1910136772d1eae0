#pragma once

#include "queries/conditions/date_cond_dialog.h"
#include "queries/conditions/stock_condition.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace qv {

class TCodeEdit;
class TNumberEdit;

// The condition dialog of the current-stock queries ("查询条件", no dates):
// goods by code, name or category, model, standard, warehouse,
// supplier, two comparisons of the stock quantity, place of origin and
// brand. Typing in the goods, warehouse or supplier edit drops the picked
// code; a quantity that is no number is refused and the dialog stays.
class TFrmStockCond : public TFrmBaseFieldCond {
    Q_OBJECT
public:
    explicit TFrmStockCond(QWidget* parent = nullptr);

    TCodeEdit* EditGoods;
    QToolButton* SpeedButton2;
    QRadioButton* Radio1;  // "按编码"
    QRadioButton* Radio3;  // "按名称"
    QRadioButton* Radio2;  // "按类别"
    QLineEdit* EditModel;
    QLineEdit* EditStd;
    TCodeEdit* EditStorage;
    QToolButton* SpeedButton4;
    TCodeEdit* EditSupplier;
    QToolButton* SpeedButton1;
    QComboBox* CmbSign;
    TNumberEdit* EditQty;
    QComboBox* CmbSign1;
    TNumberEdit* EditQty1;
    QLineEdit* EditFactory;
    QLineEdit* EditBrand;

    StockConditionInput input() const;

    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton1Click();

protected:
    bool makeCondition(Condition& cond) override;
};

}  // namespace qv
