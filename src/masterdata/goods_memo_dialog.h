#pragma once

#include "masterdata/partner_memo_dialog.h"

namespace qv {

// The larger window for a goods' remarks: OK takes the text, Cancel leaves
// the remarks as they were. The same remarks window as the partners'.
class TFrmGoodsMemo : public TFrmPartnerMemo {
    Q_OBJECT
public:
    explicit TFrmGoodsMemo(QWidget* parent = nullptr) : TFrmPartnerMemo(QStringLiteral("商品备注"), parent) {
        setObjectName(QStringLiteral("FrmGoodsMemo"));
        resize(420, 260);
    }
};

}  // namespace qv
