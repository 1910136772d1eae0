#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"
#include "shell/root_window.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv {

// "调配料单": picks a batching bill and the number of products to make.
// OK (or Enter in the grid) on a listed bill, or a double click on one,
// fills MixBillNo, ProcQty, ProcPrice and ProductQty and closes; cancel, or
// OK on an empty list, leaves MixBillNo empty.
class TFrmSelectMixBill : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSelectMixBill(QWidget* parent = nullptr);

    QLineEdit* EditGoods;     // product code or name
    QLineEdit* EditOriginal;  // ticket number
    QPushButton* BtFind;
    QTableWidget* DBGrid1;
    QLineEdit* EditQty;       // "本次配料成品数量:"
    QPushButton* BtOk;
    QPushButton* BtCancel;

    QString MixBillNo;
    double ProcQty = 0;
    double ProcPrice = 0;
    double ProductQty = 1;

    // Lists the bills that match the two search edits.
    void refresh();
    void BtOkClick();

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    QList<Row> rows_;
};

}  // namespace qv
