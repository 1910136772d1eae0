#pragma once

#include <QString>

#include "foundation/sql_dataset.h"
#include "shell/root_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace qv {

class DataSetModel;
class TNumberEdit;

// "调配料单": picks a stored recipe (a batching bill with lines). Recipes are
// searched by finished goods (its code, or a name containing the text) and
// by own number (exactly). OK, Enter or a double click in the list chooses
// the current recipe; Cancel or Esc chooses nothing (MixBillNo empty).
//
//   TFrmSelectMixBill dlg(this);
//   dlg.exec();
//   if (!dlg.MixBillNo.isEmpty()) take the lines of dlg.MixBillNo, each line's
//       Quantity x dlg.MixProcQty x dlg.MixQty
//
// A caller that wants no quantity hides Label3 and EditQty.
class TFrmSelectMixBill : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmSelectMixBill(QWidget* parent = nullptr);
    ~TFrmSelectMixBill() override;

    // Out: the chosen recipe's number, its processing quantity and price,
    // and the quantity asked for ("本次配料成品数量:").
    QString MixBillNo;
    double MixProcQty = 0;
    double MixProcPrice = 0;
    double MixQty = 0;

    QLineEdit* EditProcGoods;
    QLineEdit* EditNo;
    QPushButton* bt_find;
    QTableView* dbgrid1;
    SqlDataSet* ADOqFind;
    DataSetModel* DSFind;
    QLabel* Label3;
    TNumberEdit* EditQty;
    QPushButton* bt_ok;
    QPushButton* bt_cancel;

    void bt_findClick();
    // OK: the current recipe, nothing when the list is empty.
    void bt_okClick();
    void dbgrid1DblClick();

    // The recipes that have lines, with the search's conditions (an empty
    // text sets none): `goods` the finished goods' code or part of its name,
    // `ownNo` the own number, `goodsCodePart` part of the goods code.
    static void openRecipes(Database& db, SqlDataSet& list, const QString& goods, const QString& ownNo,
                            const QString& goodsCodePart = QString());

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

private:
    void choose();
    // The number edit changed: the list narrowed to goods codes containing
    // the goods text.
    void EditNoChange();

    QString lastGoods_;
    QString lastNo_;
};

}  // namespace qv
