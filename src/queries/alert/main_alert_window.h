#pragma once

#include "queries/alert/stock_alert.h"
#include "shell/query_base_window.h"

class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv {

class TCodeEdit;
class TRadioGroup;

// "启动报警": the stock rows short of their lower limit (or of a quantity),
// above their upper limit (or a quantity), and those whose cost price lies
// more than a percentage above the last purchase price; the last list turns
// into a new cost price adjustment. It keeps the query windows' grid,
// footer, sorting, print and layout menu, with the texts of its own.
class TFrmMainAlert : public TMDIBaseQuery {
    Q_OBJECT
public:
    explicit TFrmMainAlert(QWidget* parent = nullptr);

    QToolButton* btLook;  // "查看单据": nothing for these lists
    QPushButton* SbtStock2;
    QPushButton* SbtStock1;
    QPushButton* SbtStock3;
    QLabel* LbCap;
    QPushButton* SbtFind;
    QPushButton* SbtClear;  // "清理条件": nothing
    QGroupBox* GRB1;
    TCodeEdit* EditGoods;
    QToolButton* SpeedButton2;
    QRadioButton* Radio1;
    QRadioButton* Radio2;
    TCodeEdit* EditStorage;
    QToolButton* SpeedButton3;
    TRadioGroup* Rg1;  // "超储条件"
    QDoubleSpinBox* Editqty;
    TRadioGroup* Rg2;  // "缺货条件"
    QDoubleSpinBox* EditQty2;
    QGroupBox* GRB2;
    TCodeEdit* EditStorage1;
    QToolButton* SpeedButton1;
    QDoubleSpinBox* Editpc;
    QPushButton* BtChgPrice;

    AlertKind Kind = AlertKind::Shortage;
    QString AlertCaption;

    void SbtStock1Click();
    void SbtStock2Click();
    void SbtStock3Click();
    bool SbtFindClick();
    // "进调价单": the rows from the current one to the last into a new cost
    // price adjustment; the alert then closes.
    bool BtChgPriceClick();
    AlertConditions conditions() const;

    QList<FooterCell> footerCells() const override;
    QStringList printHeaderLines() const override;

protected:
    void InitForm() override;

private:
    void showList(AlertKind kind);
    bool N3LayoutClick();
};

}  // namespace qv
