/*
 * Condition dialog offering goods by code or by category, which hands the selector's value to
 * stockDistributionCondition.
 */
#include "queries/conditions/stock_fb_cond_dialog.h"

#include <QPushButton>
#include <QToolButton>

#include "queries/conditions/code_edit_widget.h"
#include "queries/conditions/goods_selector_ui.h"
#include "queries/conditions/radio_group_widget.h"
#include "queries/stock/stock_distribution.h"

namespace qv {

TFrmStockfbCond::TFrmStockfbCond(QWidget* parent) : TFrmBaseFieldCond(parent) {
    setObjectName(QStringLiteral("FrmStockfbCond"));
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
    Goods = new TGoodsSelector(Panel1, true);
    // Second pointer to the selector's own edit, not another widget.
    EditGoods = Goods->EditGoods;
    addPickerRow(QStringLiteral("商  品："), EditGoods, Goods->SpeedButton2);
    addWideRow(Goods->Rg);
}

bool TFrmStockfbCond::makeCondition(Condition& cond) {
    // Replaces cond entirely; an empty edit is not refused here, as the method always returns
    // true.
    cond = stockDistributionCondition(Goods->value(), Goods->choice() == GoodsChoice::Category);
    return true;
}

}  // namespace qv
