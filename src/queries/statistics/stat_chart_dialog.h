#pragma once

#include "queries/statistics/stat_chart.h"
#include "shell/root_window.h"

class QChartView;
class QComboBox;
class QPushButton;
class QToolButton;

namespace qv {

// "统计图": charts a column of the caller's open rows as a pie ("饼形"), bars
// ("柱形") or a line ("线形"); "统计项目：" switches between the caller's
// columns. It opens as a pie of the first item with no entry chosen, keeps
// the kind when the item changes and the item when the kind changes.
//
//   TFrmGoodsStatChart chart(this);
//   chart.Data = &ADOQueryBill;
//   chart.LabelField = "GoodsId";
//   chart.setItems("Quantity", "Sums", "GainSum");
//   chart.CmbItem->addItems({"数量", "金额", "毛利"});
//   chart.exec();
class TFrmBaseChart : public TFrmBaseD, public StatChart {
    Q_OBJECT
public:
    explicit TFrmBaseChart(QWidget* parent = nullptr);

    QComboBox* CmbItem;
    QChartView* DBChart;
    QToolButton* SbtType1;  // "饼形"
    QToolButton* SbtType2;  // "柱形"
    QToolButton* SbtType3;  // "线形"
    QPushButton* BtExit;    // "退出(&E)"

    // The rows charted (the caller's, open while the dialog is up).
    const DataSet* Data = nullptr;

    void SbtType1Click();
    void SbtType2Click();
    void SbtType3Click();
    // What is drawn now.
    const ChartSeriesData& shown() const { return shown_; }

protected:
    void InitForm() override;
    void build(ChartKind kind);

private:
    ChartSeriesData shown_;
};

class TFrmGoodsStatChart : public TFrmBaseChart {
    Q_OBJECT
public:
    explicit TFrmGoodsStatChart(QWidget* parent = nullptr);

    void CmbItemChange(int index);
};

}  // namespace qv
