#pragma once

#include <QList>
#include <QString>

#include "foundation/database.h"
#include "shell/root_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace qv {

// "调配料单": a recipe and how many finished goods it is taken for. The
// caller shows it modally and, when MixBillNo is not empty, reads
// MixProcQty, MixProcPrice and MixQty (a caller that wants no quantity
// hides Label3 and EditQty). Cancel, Esc and the title bar's close leave
// MixBillNo empty.
class TFrmSelectMixBill : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSelectMixBill(QWidget* parent = nullptr);

    QString MixBillNo;
    double MixProcQty = 0;
    double MixProcPrice = 0;
    double MixQty = 0;

    QLabel* Label1;
    QLineEdit* EditProcGoods;  // "成品编码/名称:"
    QLabel* Label2;
    QLineEdit* EditNo;         // "单号/自编号:"
    QPushButton* bt_find;      // "查询"
    QTableWidget* dbgrid1;     // the recipes
    QLabel* Label3;            // "本次配料成品数量:"
    QLineEdit* EditQty;
    QPushButton* bt_ok;
    QPushButton* bt_cancel;

    // The recipes on the list (after the in-memory filter), in its order.
    const QList<Row>& listed() const { return shown_; }

    void bt_findClick();
    void bt_okClick();
    void bt_cancelClick();
    // A double click on a listed recipe: chosen without the list test.
    void dbgrid1DblClick(int row);

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    void showRows(const QList<Row>& rows);
    void filterByGoods();
    bool choose(int row);

    QList<Row> all_;
    QList<Row> shown_;
};

}  // namespace qv
