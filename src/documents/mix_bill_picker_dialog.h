#pragma once

#include <QDialog>
#include <QList>

#include "foundation/database.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv {

// The batching-recipe picker ("调配料单"): every recipe with at least one
// component line, narrowed by the product's code or name and by the
// recipe's ticket number, and the number of products to make this time
// ("本次配料成品数量:", 1 by default). OK (or Enter in the list, or a double
// click) on a recipe fills MixBillNo, ProcQty, ProcPrice and ProductQty;
// otherwise MixBillNo stays empty.
class TFrmSelectMixBill : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSelectMixBill(QWidget* parent = nullptr);

    QLineEdit* EditGoods;     // product code or name
    QLineEdit* EditOriginal;  // ticket number
    QTableWidget* DBGrid1;
    QLineEdit* EditQty;       // "本次配料成品数量:"
    QPushButton* BtOk;
    QPushButton* BtCancel;

    QString MixBillNo;
    double ProcQty = 0;
    double ProcPrice = 0;
    double ProductQty = 1;

    // The recipes listed now (BillNo, ProcGoodsId, ProcQty, ProcPrice,
    // GoodsName, Dates, OriginalNo, Sums).
    const QList<Row>& recipes() const { return rows_; }
    // Chooses the listed recipe at `row` as OK does.
    void choose(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();

    QList<Row> rows_;
};

}  // namespace qv
