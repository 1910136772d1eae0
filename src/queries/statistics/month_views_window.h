#pragma once

#include <optional>

#include "queries/statistics/month_views.h"
#include "shell/query_base_window.h"

class QGroupBox;
class QPushButton;
class QSpinBox;

namespace qv {

// A month table row by row, filtered by the year and month typed above it
// ("年份:", "月份:", "查询"). It opens on every row whatever the fields show
// (the business year and month). A field left empty is not given; only
// digits can be typed.
class TQryMonthView : public TMDIBaseQuery {
    Q_OBJECT
public:
    TQryMonthView(MonthTable table, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QSpinBox* EditYear;   // 1900..3000, empty below
    QSpinBox* EditMonth;  // 1..12, empty below
    QPushButton* BitBtn1;  // "查询"

    std::optional<int> year() const;
    std::optional<int> month() const;
    bool BtFindClick() override;
    QList<FooterCell> footerCells() const override;

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    MonthViewKind kind_;
};

// "月业务金额统计" (modal): the month business totals of month closing.
class TFrmMonStat : public TQryMonthView {
    Q_OBJECT
public:
    explicit TFrmMonStat(QWidget* parent = nullptr) : TQryMonthView(MonthTable::Monstat, parent) {}
};

// "月利润统计".
class TFrmMonGainStat : public TQryMonthView {
    Q_OBJECT
public:
    explicit TFrmMonGainStat(QWidget* parent = nullptr) : TQryMonthView(MonthTable::MonGainStat, parent) {}
};

// "月资产统计".
class TFrmMonAcctStat : public TQryMonthView {
    Q_OBJECT
public:
    explicit TFrmMonAcctStat(QWidget* parent = nullptr) : TQryMonthView(MonthTable::MonAcctStat, parent) {}
};

}  // namespace qv
