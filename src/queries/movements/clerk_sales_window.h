#pragma once

#include "queries/movements/summary_window.h"

namespace qv {

// "业务员销售统计": the sales lines with their clerk, amounts, payments,
// cost and gross profit, and the sales return lines by the return's own
// clerk and date (QueryOperationer), summed in the footer.
// Its own find asks the clerk dialog (TFrmOutCondOper) and lists without
// an order; "查看明细" and a double click list the clerk's sales lines
// (TFrmOutOperationerDlt) by date, within this window's condition, keeping
// that window's printed condition.
class TFrmOutOperationersa : public TQrySummary {
    Q_OBJECT
public:
    explicit TFrmOutOperationersa(QWidget* parent = nullptr);
};

}  // namespace qv
