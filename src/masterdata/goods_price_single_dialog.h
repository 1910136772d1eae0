#pragma once

#include "shell/root_window.h"

class QLineEdit;
class QPushButton;

namespace qv {

// "个别调价": the five reference prices of one goods. The prices are read
// again whenever the dialog becomes active.
class TFrmChangeSingle : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmChangeSingle(const QString& goodsCode, QWidget* parent = nullptr);

    QString GoodsCode;
    QLineEdit* EditInPrice;
    QLineEdit* EditSinglePrice;
    QLineEdit* EditBatchPrice;
    QLineEdit* EditSalePrice1;
    QLineEdit* EditSalePrice2;
    QPushButton* BitBtn1;  // "确定"
    QPushButton* BitBtn2;  // "取消"

    // Writes the five prices and closes; an empty or unreadable price is
    // refused and the dialog stays open.
    void BitBtn1Click();
    // Shows the stored prices.
    void readPrices();

protected:
    bool event(QEvent* e) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    QList<QLineEdit*> edits_;
};

}  // namespace qv
