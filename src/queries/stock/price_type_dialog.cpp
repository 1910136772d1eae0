/*
 * Offers the price kinds as radio buttons and returns the number of the one chosen. The captions
 * come in PriceKind order, so a radio's position in Rb is the kind itself. The static choose runs
 * the whole exchange: it stores the starting kind, lets FormShow select its radio and reads
 * PriceKind back after the dialog closes.
 */
#include "queries/stock/price_type_dialog.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv {

TFrmPriceType::TFrmPriceType(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPriceType"));
    setWindowTitle(QStringLiteral("价格方式"));
    // The title bar has no close button, but Escape still rejects the dialog, and choose then
    // returns the kind it was given.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* v = new QVBoxLayout(this);
    const QStringList captions = priceKindCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        auto* r = new QRadioButton(captions.at(i), this);
        r->setObjectName(QStringLiteral("Rb%1").arg(i + 1));
        v->addWidget(r);
        Rb << r;
    }
    Rb.first()->setChecked(true);
    BitBtn1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    v->addWidget(BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        BitBtn1Click();
        accept();
    });
}

void TFrmPriceType::FormShow() {
    if (PriceKind >= 0 && PriceKind < Rb.size()) Rb.at(PriceKind)->setChecked(true);
}

void TFrmPriceType::BitBtn1Click() {
    for (int i = 0; i < Rb.size(); ++i)
        if (Rb.at(i)->isChecked()) {
            PriceKind = i;
            return;
        }
}

int TFrmPriceType::choose(QWidget* owner, int kind) {
    TFrmPriceType d(owner);
    d.PriceKind = kind;
    d.FormShow();
    return d.exec() == QDialog::Accepted ? d.PriceKind : kind;
}

}  // namespace qv
