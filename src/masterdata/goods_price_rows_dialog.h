#pragma once

#include <QList>

#include "shell/root_window.h"

class QGridLayout;
class QLineEdit;
class QPushButton;

namespace qv {

// Base of the price list's two price dialogs ("批量调价", "个别调价"): a
// row for each of the five reference prices, each with its edit, and "确定"
// and "取消" below. Enter moves on as Tab does; Escape cancels.
//
// A subclass builds its rows on grid() in tab order, taking each price's
// edit from makePriceEdit, then calls finishForm, which sets the members.
class TFrmPriceRows : public TFrmBaseD {
    Q_OBJECT
public:
    QLineEdit* EditInPrice;
    QLineEdit* EditSinglePrice;
    QLineEdit* EditBatchPrice;
    QLineEdit* EditSalePrice1;
    QLineEdit* EditSalePrice2;
    QPushButton* BitBtn1;  // "确定"
    QPushButton* BitBtn2;  // "取消"

protected:
    explicit TFrmPriceRows(QWidget* parent);

    QGridLayout* grid() const { return grid_; }
    // The caption of price `i`'s row ("进货价=" ...).
    static QString priceCaption(int i);
    // The edit of price `i` (0 to 4), right-aligned, its keys bound.
    QLineEdit* makePriceEdit(int i);
    // Puts the rows and the buttons in place; "取消" rejects.
    void finishForm();
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

    QList<QLineEdit*> priceEdits_;

private:
    QGridLayout* grid_;
};

}  // namespace qv
