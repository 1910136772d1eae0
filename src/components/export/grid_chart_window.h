#pragma once

#include <QDialog>
#include <QList>

#include "components/export/grid_chart.h"

class QChart;
class QChartView;
class QComboBox;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qv {

class ViewGrid;

// Draws a pie, bar or line chart from a grid's numeric columns: one series
// per column over all records ("方式一"), or one series comparing columns by
// one value each ("方式二").
class TFrmdbGridChart : public QDialog {
    Q_OBJECT
public:
    explicit TFrmdbGridChart(ViewGrid* grid, QWidget* parent = nullptr);

    QStackedWidget* Notebook = nullptr;
    QWidget* PageSetting = nullptr;
    QWidget* PageResult = nullptr;
    QListWidget* lbx1X = nullptr;
    QListWidget* lbx1Y = nullptr;
    QComboBox* cbxGType1 = nullptr;
    QPushButton* BtnOK1 = nullptr;
    QListWidget* lbxCurr = nullptr;
    QComboBox* cbxGType = nullptr;
    QComboBox* cbxData = nullptr;
    QPushButton* BtnOK2 = nullptr;
    QToolButton* BtnClose = nullptr;
    QToolButton* BtnPrint = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QChartView* dbchart = nullptr;

    // What the chart shows now, series by series.
    const QList<ChartSeriesData>& shownSeries() const { return shown_; }
    QChart* chart() const;

public slots:
    void BtnOK1Click();
    void BtnOK2Click();
    void BtnPrintClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void showSeries(const QList<ChartSeriesData>& series, bool comparison);

    ViewGrid* grid_;
    QList<ChartSeriesData> shown_;
};

// Shows the chart window for a grid, modally.
void ShowGridChart(ViewGrid* grid);

}  // namespace qv
