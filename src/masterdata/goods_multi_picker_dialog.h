#pragma once

#include <QStringList>

#include "masterdata/goods_picker_dialog.h"

namespace qv {

// The goods picker of document lines ("选择商品"): every goods with its
// stock quantity in one warehouse or in all, to take one goods or to tick
// several and add them all at once.
//
//   TFrmFindGoodsA picker(this);
//   picker.PickMode = 0;              // 2: one goods only, no ticks
//   picker.FindCode = cellText;
//   picker.StorageNo = warehouse;     // empty: stock of all warehouses
//   if (picker.exec() == QDialog::Accepted) {
//       if (picker.PickMode == 1)      for (const QString& id : picker.tickedCodes()) ...
//       else if (picker.PickMode == 2 && !picker.FindCode.isEmpty()) ... picker.FindCode
//   }
//
// Ticks live only in the rows on screen: every reload starts unticked, and
// nothing of them is ever written.
class TFrmFindGoodsA : public TFrmFindGoodsBase {
    Q_OBJECT
public:
    explicit TFrmFindGoodsA(QWidget* parent = nullptr);

    QTableView* DBGridEh1;  // the list shown (ticks editable)
    QPushButton* BtOk;      // "选择(&C)": take the current goods
    QPushButton* BtSort;    // "分类编辑(&K)": the goods category window

    // In: the warehouse whose stock the quantity column shows (empty: all).
    QString StorageNo;
    // In: 0 both choices, 2 one goods only; out: 1 take the ticked rows,
    // 2 take FindCode.
    int PickMode = 0;
    // The category of the last tree click ("SortCode" key; empty: none or
    // the root), kept for the following searches.
    QString SortCondition;

    // The goods codes of the ticked rows, in list order.
    QStringList tickedCodes();

    // "多选加入(&D)" and F2 in the grid.
    void MultiConfirmClick();
    // "选择(&C)", a double click or Enter in the grid.
    void BtOkClick();
    void BtSortClick();
    void TvtempClick(QTreeWidgetItem* node) override;
    void DBGridEh1TitleClick(int column);

protected:
    void InitForm() override;
    void Edit1Change() override;
    void Cbx1Change(int index) override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;
    bool takeCurrentRow() override;
    QString currentGoodsId() const override;
    void sortByModeEntry() override;

private:
    void reload(const QString& typed);
    void applyColumnWidths();
    void lockAllButTicks();
};

}  // namespace qv
