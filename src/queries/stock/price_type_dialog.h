#pragma once

#include <QDialog>

#include "queries/stock/current_stock.h"

class QPushButton;
class QRadioButton;

namespace qv {

// "价格方式": the price the current stock is valued at. It opens on the kind
// it is given and is left through "确定(&O)", which takes the first chosen
// of its seven radios.
class TFrmPriceType : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPriceType(QWidget* parent = nullptr);

    QList<QRadioButton*> Rb;  // Rb1..Rb7
    QPushButton* BitBtn1;

    int PriceKind = 0;

    // Selects the radio of PriceKind (none outside 0..6: "成本价" stays).
    void FormShow();
    void BitBtn1Click();

    // Shows the dialog on `kind`; the kind chosen (the same one when it is
    // closed another way).
    static int choose(QWidget* owner, int kind);
};

}  // namespace qv
