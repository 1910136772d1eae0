/*
 * Sets prices of many goods at once, each as another price times a factor. The constructor builds
 * five rows of a source combo and a factor edit. On confirming, the filled rows are read first and
 * then handed to GoodsPriceChange::changeBatch with the condition copied at construction, so a
 * factor that can't be read stops the run before the database is touched.
 */
#include "masterdata/goods_price_batch_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "masterdata/goods_price_change.h"

namespace qv {

TFrmChangeBatch::TFrmChangeBatch(const Condition& condition, QWidget* parent)
    : TFrmPriceRows(parent), Cond(condition) {
    setObjectName(QStringLiteral("FrmChangeBatch"));
    setWindowTitle(QStringLiteral("批量调价"));
    for (int i = 0; i < 5; ++i) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
        combo->addItems(GoodsPriceChange::sourceItems());
        // addItems selects the first entry of an empty combo, so the selection is taken back here;
        // otherwise each row would start with a source already chosen.
        combo->setCurrentIndex(-1);
        bindFormKeys(combo);
        QLineEdit* factor = makePriceEdit(i);
        grid()->addWidget(new QLabel(priceCaption(i), this), i, 0);
        grid()->addWidget(combo, i, 1);
        grid()->addWidget(new QLabel(QStringLiteral("*"), this), i, 2);
        grid()->addWidget(factor, i, 3);
        combos_ << combo;
    }
    ComboBox1 = combos_[0];
    ComboBox2 = combos_[1];
    ComboBox3 = combos_[2];
    ComboBox4 = combos_[3];
    ComboBox5 = combos_[4];
    // finishForm reads all five edits and sets BitBtn1, so it comes after the loop and before the
    // connect below.
    finishForm();
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmChangeBatch::BitBtn1Click);
}

void TFrmChangeBatch::BitBtn1Click() {
    std::array<std::optional<GoodsPriceChange::BatchRow>, 5> rows;
    for (int i = 0; i < 5; ++i) {
        // A factor made of blanks only is not empty here; it goes on to readNumber, which trims it
        // and refuses it.
        if (combos_[i]->currentText().isEmpty() || priceEdits_[i]->text().isEmpty()) continue;
        QString refusal;
        const std::optional<double> factor =
            GoodsPriceChange::readNumber(priceEdits_[i]->text(), GoodsPriceChange::targetLabels().at(i), &refusal);
        if (!factor) {
            ShowInfoMsg(refusal);
            priceEdits_[i]->setFocus();
            return;
        }
        rows[i] = GoodsPriceChange::BatchRow{combos_[i]->currentIndex(), *factor};
    }
    try {
        GoodsPriceChange(db()).changeBatch(Cond, rows);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return;
    }
    accept();
}

}  // namespace qv
