/*
 * Edits the five prices of one goods, identified by the code given at construction. The edits
 * start empty and are filled from the database when the window becomes active; on confirming, all
 * five are read back and written in one UPDATE.
 */
#include "masterdata/goods_price_single_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "masterdata/goods_price_change.h"

namespace qv {

TFrmChangeSingle::TFrmChangeSingle(const QString& goodsCode, QWidget* parent)
    : TFrmPriceRows(parent), GoodsCode(goodsCode) {
    setObjectName(QStringLiteral("FrmChangeSingle"));
    setWindowTitle(QStringLiteral("个别调价"));
    for (int i = 0; i < 5; ++i) {
        QLineEdit* e = makePriceEdit(i);
        grid()->addWidget(new QLabel(priceCaption(i), this), i, 0);
        grid()->addWidget(e, i, 1);
    }
    finishForm();
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmChangeSingle::BitBtn1Click);
}

bool TFrmChangeSingle::event(QEvent* e) {
    // The event is still passed on to the base class afterwards, which needs it for its own
    // handling.
    if (e->type() == QEvent::WindowActivate) readPrices();
    return TFrmBaseD::event(e);
}

void TFrmChangeSingle::readPrices() {
    try {
        const std::array<double, 5> p = GoodsPriceChange(db()).prices(GoodsCode);
        // The prices arrive in priceColumns order, the same order in which the edits were made. If
        // the read fails, the texts stay as they were.
        for (int i = 0; i < 5; ++i) priceEdits_[i]->setText(formatFixed(p[i], 4));
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

void TFrmChangeSingle::BitBtn1Click() {
    std::array<double, 5> prices{};
    for (int i = 0; i < 5; ++i) {
        QString refusal;
        const std::optional<double> v =
            GoodsPriceChange::readNumber(priceEdits_[i]->text(), GoodsPriceChange::targetLabels().at(i), &refusal);
        // Unlike in the batch dialog, an empty edit is refused here, because changeSingle writes
        // all five columns. With four good prices and a bad fifth, nothing is saved.
        if (!v) {
            ShowInfoMsg(refusal);
            priceEdits_[i]->setFocus();
            return;
        }
        prices[i] = *v;
    }
    try {
        GoodsPriceChange(db()).changeSingle(GoodsCode, prices);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        // The dialog stays open after a database error, so the user can try again or cancel.
        return;
    }
    accept();
}

}  // namespace qv
