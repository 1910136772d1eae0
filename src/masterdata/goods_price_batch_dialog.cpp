#include "masterdata/goods_price_batch_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "masterdata/goods_price_change.h"

namespace qv {

TFrmChangeBatch::TFrmChangeBatch(const Condition& condition, QWidget* parent) : TFrmBaseD(parent), Cond(condition) {
    setObjectName(QStringLiteral("FrmChangeBatch"));
    setWindowTitle(QStringLiteral("批量调价"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* edits[] = {"EditInPrice", "EditSinglePrice", "EditBatchPrice", "EditSalePrice1", "EditSalePrice2"};
    for (int i = 0; i < 5; ++i) {
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
        combo->addItems(GoodsPriceChange::sourceItems());
        combo->setCurrentIndex(-1);
        auto* factor = new QLineEdit(this);
        factor->setObjectName(QLatin1String(edits[i]));
        factor->setAlignment(Qt::AlignRight);
        grid->addWidget(new QLabel(GoodsPriceChange::targetLabels().at(i) + QLatin1Char('='), this), i, 0);
        grid->addWidget(combo, i, 1);
        grid->addWidget(new QLabel(QStringLiteral("*"), this), i, 2);
        grid->addWidget(factor, i, 3);
        bindFormKeys(combo);
        bindFormKeys(factor);
        combos_ << combo;
        factors_ << factor;
    }
    ComboBox1 = combos_[0];
    ComboBox2 = combos_[1];
    ComboBox3 = combos_[2];
    ComboBox4 = combos_[3];
    ComboBox5 = combos_[4];
    EditInPrice = factors_[0];
    EditSinglePrice = factors_[1];
    EditBatchPrice = factors_[2];
    EditSalePrice1 = factors_[3];
    EditSalePrice2 = factors_[4];
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmChangeBatch::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmChangeBatch::FormKeyDown(QWidget* source, QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        BitBtn2->click();
        return true;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && source != this) {
        focusNextChild();
        return true;
    }
    return TFrmBaseD::FormKeyDown(source, event);
}

void TFrmChangeBatch::BitBtn1Click() {
    std::array<std::optional<GoodsPriceChange::BatchRow>, 5> rows;
    for (int i = 0; i < 5; ++i) {
        if (combos_[i]->currentText().isEmpty() || factors_[i]->text().isEmpty()) continue;
        QString refusal;
        const std::optional<double> factor =
            GoodsPriceChange::readNumber(factors_[i]->text(), GoodsPriceChange::targetLabels().at(i), &refusal);
        if (!factor) {
            ShowInfoMsg(refusal);
            factors_[i]->setFocus();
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
