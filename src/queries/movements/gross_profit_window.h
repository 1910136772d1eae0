#pragma once

#include "queries/movements/summary_window.h"

namespace qv {

// "销售毛利明细": the sales lines with their gross profit and margin.
class TFrmOutGainDlt : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TFrmOutGainDlt(QWidget* parent = nullptr);
};

// "商品销售毛利": gross profit per goods; "查看明细" into the detail.
class TFrmOutGain : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmOutGain(QWidget* parent = nullptr);
};

// "客户销售毛利": gross profit per client; "查看明细" into the detail.
class TFrmOutClientGain : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmOutClientGain(QWidget* parent = nullptr);
};

}  // namespace qv
