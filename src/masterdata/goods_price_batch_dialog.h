#pragma once

#include "foundation/condition.h"
#include "masterdata/goods_price_rows_dialog.h"

class QComboBox;

namespace qv {

// "批量调价": for the goods of the price list's last search, chosen prices
// become another price of the same goods times a factor, in one statement.
// A row takes part when both its source and its factor are given.
class TFrmChangeBatch : public TFrmPriceRows {
    Q_OBJECT
public:
    explicit TFrmChangeBatch(const Condition& condition, QWidget* parent = nullptr);

    Condition Cond;  // empty: every goods
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QComboBox* ComboBox5;

    // Runs the statement (when a row takes part) and closes; an unreadable
    // factor is refused and the dialog stays open with nothing changed.
    void BitBtn1Click();

private:
    QList<QComboBox*> combos_;
};

}  // namespace qv
