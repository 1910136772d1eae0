#pragma once

#include "masterdata/goods_picker_query.h"
#include "masterdata/picker_base_dialog.h"

class QAction;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv {

// What both goods pickers share: the category tree on the left of the list,
// the search-mode entries reached by F6, the stock popup and the add button
// of the goods list's edit dialog.
class TFrmFindGoodsBase : public TFrmFindCode {
    Q_OBJECT
public:
    TFrmFindGoodsBase(bool multi, QWidget* parent = nullptr);

    QSplitter* Splitter1;
    QTreeWidget* Tvtemp;    // goods categories
    QPushButton* BtStock;   // "查库存(&K)": the stock popup of the current goods
    // Search-mode entries of PopupMenu1, reached by F6.
    QAction* N1;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    QAction* N7;

    // The column the list is ordered by.
    QString SortField;

    // The goods' stock per warehouse in the popup; nothing on an empty list.
    void BtStockClick();
    virtual void TvtempClick(QTreeWidgetItem* node) = 0;

protected:
    void InitForm() override;
    bool FormKeyDown(QWidget* source, QKeyEvent* event) override;

    // The search mode in force.
    GoodsSearchMode mode() const { return goodsMode(SearchColumn, multi_); }
    // The goods code of the current row; empty when the list is empty.
    virtual QString currentGoodsId() const;
    // F6: sorts the rows on screen by the column of the mode's entry and
    // stores the mode again.
    virtual void sortByModeEntry();
    void storeMode();
    // The rows on screen ordered by a column, the list not read again.
    void sortOnScreen(const QString& field);

private:
    bool multi_;
};

// Picks one goods ("选择商品"): the picker contract of every picker, over the
// goods not stopped, at most the session's goods-list limit of rows.
class TFrmFindGoods : public TFrmFindGoodsBase {
    Q_OBJECT
public:
    explicit TFrmFindGoods(QWidget* parent = nullptr);

    QMenu* PopupMenu2;  // the grid's menu
    QAction* N6;        // "查看仓库"

    void TvtempClick(QTreeWidgetItem* node) override;

protected:
    void InitForm() override;
    void Edit1Change() override;
    void Cbx1Change(int index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload(const QString& typed, const QString& categoryKey);
};

}  // namespace qv
