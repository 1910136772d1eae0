#include "masterdata/goods_price_single_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "masterdata/goods_price_change.h"

namespace qv {

TFrmChangeSingle::TFrmChangeSingle(const QString& goodsCode, QWidget* parent) : TFrmBaseD(parent), GoodsCode(goodsCode) {
    setObjectName(QStringLiteral("FrmChangeSingle"));
    setWindowTitle(QStringLiteral("个别调价"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const char* names[] = {"EditInPrice", "EditSinglePrice", "EditBatchPrice", "EditSalePrice1", "EditSalePrice2"};
    const char* captions[] = {"进货价=", "零售价=", "批发价=", "销价1=", "销价2="};
    for (int i = 0; i < 5; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(names[i]));
        e->setAlignment(Qt::AlignRight);
        grid->addWidget(new QLabel(QString::fromUtf8(captions[i]), this), i, 0);
        grid->addWidget(e, i, 1);
        bindFormKeys(e);
        edits_ << e;
    }
    EditInPrice = edits_[0];
    EditSinglePrice = edits_[1];
    EditBatchPrice = edits_[2];
    EditSalePrice1 = edits_[3];
    EditSalePrice2 = edits_[4];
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
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmChangeSingle::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFrmChangeSingle::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) readPrices();
    return TFrmBaseD::event(e);
}

void TFrmChangeSingle::readPrices() {
    try {
        const std::array<double, 5> p = GoodsPriceChange(db()).prices(GoodsCode);
        for (int i = 0; i < 5; ++i) edits_[i]->setText(formatFixed(p[i], 4));
    } catch (const DbError& e) {
        messages().error(e.fullText());
    }
}

bool TFrmChangeSingle::FormKeyDown(QWidget* source, QKeyEvent* event) {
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

void TFrmChangeSingle::BitBtn1Click() {
    std::array<double, 5> prices{};
    for (int i = 0; i < 5; ++i) {
        QString refusal;
        const std::optional<double> v =
            GoodsPriceChange::readNumber(edits_[i]->text(), GoodsPriceChange::targetLabels().at(i), &refusal);
        if (!v) {
            ShowInfoMsg(refusal);
            edits_[i]->setFocus();
            return;
        }
        prices[i] = *v;
    }
    try {
        GoodsPriceChange(db()).changeSingle(GoodsCode, prices);
    } catch (const DbError& e) {
        messages().error(e.fullText());
        return;
    }
    accept();
}

}  // namespace qv
