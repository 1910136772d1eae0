#pragma once

#include "foundation/condition.h"
#include "shell/root_window.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qv {

// "批量调价": for the goods of the price list's last search, chosen prices
// become another price of the same goods times a factor, in one statement.
// A row takes part when both its source and its factor are given.
class TFrmChangeBatch : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmChangeBatch(const Condition& condition, QWidget* parent = nullptr);

    Condition Cond;  // empty: every goods
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QComboBox* ComboBox5;
    QLineEdit* EditInPrice;
    QLineEdit* EditSinglePrice;
    QLineEdit* EditBatchPrice;
    QLineEdit* EditSalePrice1;
    QLineEdit* EditSalePrice2;
    QPushButton* BitBtn1;  // "确定"
    QPushButton* BitBtn2;  // "取消"

    // Runs the statement (when a row takes part) and closes; an unreadable
    // factor is refused and the dialog stays open with nothing changed.
    void BitBtn1Click();

protected:
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    QList<QComboBox*> combos_;
    QList<QLineEdit*> factors_;
};

}  // namespace qv
