/*
 * Sets up the purchase price analysis on its opener statement and condition dialog, with a label
 * built from the dialog's end date alone.
 */
#include "queries/movements/purchase_price_window.h"

#include "queries/conditions/date_cond_dialog.h"

namespace qv {

TFrmINSupPrice::TFrmINSupPrice(QWidget* parent) : TQryCondWindow(parent) {
    describe("FrmINSupPrice", openerStatement(QStringLiteral("NQryInPrice")), QStringLiteral("TFrmInPriceCond"));
}

QString TFrmINSupPrice::dialogDateCaption(const QWidget* dialog) const {
    return endDateCaption(conditionDateTo(dialog));
}

}  // namespace qv
