/*
 * Fits the shared partner card to suppliers by giving it their captions and their memo dialog.
 */
#include "masterdata/supplier_card_dialog.h"

#include "masterdata/partner_memo_dialog.h"

namespace qv {

TFrmSupplierDetail::TFrmSupplierDetail(QWidget* parent)
    : TFrmPartnerDetail(QStringLiteral("供应商资料"), QStringLiteral("供应商:"), parent) {
    setObjectName(QStringLiteral("FrmSupplierDetail"));
}

TFrmPartnerMemo* TFrmSupplierDetail::createMemo() { return new TFrmSupplierMemo(this); }

void ShowSupplierDetail(QWidget* owner, const QString& typedText, const QString& chosenCode) {
    // The card lives only for this call, so nothing may keep a pointer to it.
    TFrmSupplierDetail card(owner);
    ShowPartnerDetail(card, typedText, chosenCode);
}

}  // namespace qv
