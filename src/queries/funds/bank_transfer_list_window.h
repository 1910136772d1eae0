#pragma once

#include "queries/query_cond_base_window.h"

namespace qv {

// "存取款明细" (module FrmOtherBankDlt): the bank transfers of a period,
// oldest first, asked through TFrmBankCond.
class TFrmOtherBankDlt : public TQryCondWindow {
    Q_OBJECT
public:
    explicit TFrmOtherBankDlt(QWidget* parent = nullptr);

protected:
    void InitForm() override;
};

}  // namespace qv
