#pragma once

#include <QStringList>

#include "foundation/sql_dataset.h"
#include "queries/query_cond_base_window.h"

class QToolButton;

namespace qv {

class TFrmBaseCond;

// The sales totals of a period per day ("月销售报表统计") or per month
// ("年销售报表统计"): sales, returns, their costs, gross profit, net sales
// and GainRate (gross profit on cost). The menu item is the only query:
// it asks the condition again and re-reads an open window. " 图形(&C)"
// charts sales, net sales or gross profit by period.
class TQrySalesStat : public TQryCondWindow {
    Q_OBJECT
public:
    TQrySalesStat(bool daily, QWidget* parent);

    QToolButton* BtChart;

    // The menu's opening: the condition and its caption (date and condition
    // caption alike), then the rows.
    bool showStat(const Condition& cond);
    // The chart of the rows; returns whether it was shown.
    bool BtChartClick();

    // Every column sums but the period columns.
    QList<FooterCell> footerCells() const override;

    const QStringList& periodColumns() const { return periods_; }
    const QString& labelField() const { return label_; }

private:
    bool daily_;
    QStringList periods_;
    QString label_;
};

class TFrmMonSaleStat : public TQrySalesStat {
    Q_OBJECT
public:
    explicit TFrmMonSaleStat(QWidget* parent = nullptr) : TQrySalesStat(true, parent) {}
};

class TFrmYearSaleStat : public TQrySalesStat {
    Q_OBJECT
public:
    explicit TFrmYearSaleStat(QWidget* parent = nullptr) : TQrySalesStat(false, parent) {}
};

// "月商品销售分析": per goods the sales amount and quantity of each month
// of the present year with their totals, read once when the window opens.
// " 图形(&C)" charts the current goods' months.
class TFrmMonGsSale : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TFrmMonGsSale(QWidget* parent = nullptr);

    QToolButton* BtChart;
    // The current goods' sales per month of the present year.
    SqlDataSet ADOQuery1;

    bool BtChartClick();
    QList<FooterCell> footerCells() const override;

protected:
    void InitForm() override;
};

}  // namespace qv
