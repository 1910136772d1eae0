#pragma once

#include <QObject>

#include "queries/conditions/stock_doc_condition.h"

class QToolButton;
class QWidget;

namespace qv {

class TCodeEdit;
class TRadioGroup;

// The goods selector of the stock query dialogs: the goods edit
// (EditGoods) with its picker button (SpeedButton2) and the three choices
// "按编码", "按名称", "按类别" (Rg). The picker is the goods picker for the
// first two (the edit shows the code or the name and holds the code) and
// the category tree for the third (name and key, taken as they come).
// Choosing "按编码" or "按名称" empties the edit; "按类别" keeps it, so a goods
// picked before filters by its code as a category key.
//
// The two-choice form (`twoChoices`) offers "按商品编码" (Radio1) and
// "按商品类别" (Radio2): the goods picker shows the name, the category tree
// opens in its ordinary mode, and only "按商品编码" empties the edit.
class TGoodsSelector : public QObject {
    Q_OBJECT
public:
    explicit TGoodsSelector(QWidget* parent, bool twoChoices = false);

    TCodeEdit* EditGoods;
    QToolButton* SpeedButton2;
    TRadioGroup* Rg;

    GoodsChoice choice() const;
    CodeText value() const;
    void SpeedButton2Click();

private:
    QWidget* owner_;
    bool twoChoices_;
};

}  // namespace qv
