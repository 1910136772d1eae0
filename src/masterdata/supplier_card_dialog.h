#pragma once

#include "masterdata/partner_card_dialog.h"

namespace qv {

// "供应商资料": the card of a purchase document's supplier (see
// TFrmPartnerDetail).
class TFrmSupplierDetail : public TFrmPartnerDetail {
    Q_OBJECT
public:
    explicit TFrmSupplierDetail(QWidget* parent = nullptr);
    QString& SupplierCode = PartnerCode;

protected:
    TFrmPartnerMemo* createMemo() override;
};

// What a purchase document's supplier button does: the supplier's card,
// shown modally; empty when none matches.
void ShowSupplierDetail(QWidget* owner, const QString& typedText, const QString& chosenCode);

}  // namespace qv
