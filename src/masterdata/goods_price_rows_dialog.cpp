/*
 * Supplies what the two price dialogs share: the five price edits, the button row and the key
 * handling. A subclass calls makePriceEdit for each price and then finishForm once, which depends
 * on the edits gathered in priceEdits_.
 */
#include "masterdata/goods_price_rows_dialog.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "masterdata/goods_price_change.h"
#include "shell/ok_cancel_row_ui.h"

namespace qv {

TFrmPriceRows::TFrmPriceRows(QWidget* parent) : TFrmBaseD(parent), grid_(new QGridLayout) {}

QString TFrmPriceRows::priceCaption(int i) { return GoodsPriceChange::targetLabels().at(i) + QLatin1Char('='); }

QLineEdit* TFrmPriceRows::makePriceEdit(int i) {
    static const char* const names[] = {"EditInPrice", "EditSinglePrice", "EditBatchPrice", "EditSalePrice1",
                                        "EditSalePrice2"};
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(names[i]));
    e->setAlignment(Qt::AlignRight);
    bindFormKeys(e);
    // The edit's place in the list comes from the order of calls, not from i, so calls must run
    // from 0 to 4, once each; otherwise names, labels and prices no longer match.
    priceEdits_ << e;
    return e;
}

void TFrmPriceRows::finishForm() {
    // Five edits must exist by now, as the list is indexed without a check.
    EditInPrice = priceEdits_[0];
    EditSinglePrice = priceEdits_[1];
    EditBatchPrice = priceEdits_[2];
    EditSalePrice1 = priceEdits_[3];
    EditSalePrice2 = priceEdits_[4];
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid_);
    std::tie(BitBtn1, BitBtn2) = addOkCancelRow(outer, this);
    for (QPushButton* b : {BitBtn1, BitBtn2}) b->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmPriceRows::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through the button, so it takes the same path as a click on it.
        BitBtn2->click();
        return true;
    }
    // Enter that comes from the dialog itself, not from one of its fields, is left to the base
    // class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && source != this) {
        focusNextChild();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

}  // namespace qv
