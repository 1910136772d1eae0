#pragma once

#include "foundation/condition.h"
#include "foundation/sql_dataset.h"
#include "shell/root_window.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace qv {

class TWZDBGrid;

// "商品调价": goods with their five reference prices, listed by code, name
// or category, with the single and the batch price change. The batch
// change covers the goods of the last 查询 (every goods before the first).
class TFrmChangePrice : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmChangePrice(QWidget* parent = nullptr);

    QLineEdit* EditCode;
    QLineEdit* EditName;
    QLineEdit* EditSort;
    QToolButton* SpeedButton1;
    QPushButton* BitBtn4;  // "查询"
    TWZDBGrid* DBGrid1;
    QPushButton* BitBtn1;  // "个别调整"
    QPushButton* BitBtn2;  // "批量调整"
    QPushButton* BitBtn3;  // "退出"
    SqlDataSet ADOQuery1;

    // The condition of the last 查询; empty: every goods.
    Condition Cond;
    // The category chosen with SpeedButton1 (the edit's hint shows it too).
    QString SortKey;

    void SpeedButton1Click();
    void BitBtn4Click();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    void reload();
};

}  // namespace qv
