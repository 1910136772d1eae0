#pragma once

#include "queries/query_cond_base_window.h"

namespace qv {

// "进货价格分析": the purchase prices remembered per goods and supplier up
// to an end date (QuerySupPrice), by goods and then supplier, asked through
// TFrmInPriceCond; its label reads "结束日期到 " and the date. No drill.
class TFrmINSupPrice : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TFrmINSupPrice(QWidget* parent = nullptr);

protected:
    QString dialogDateCaption(const QWidget* dialog) const override;
};

}  // namespace qv
