#include "masterdata/goods_register_ui.h"

#include "masterdata/goods_edit_dialog.h"
#include "masterdata/goods_list_window.h"
#include "masterdata/goods_price_change_window.h"
#include "shell/command_registry.h"

namespace qv {

void registerGoodsWindows() {
    CommandRegistry& r = commands();
    // 【资料】 > 商品资料 and the first-use guide.
    r.registerWindow(QStringLiteral("TFrmGoodsData"), [](QWidget* owner) { return new TFrmGoodsData(owner); });
    // A picker's add button: the dialog reads goods itself.
    r.registerWindow(QStringLiteral("TFrmGoodsDataEdit"), [](QWidget* owner) {
        auto* dialog = new TFrmGoodsDataEdit(owner);
        dialog->useOwnQuery();
        return dialog;
    });
    // 【辅助】 > 物价调整.
    r.registerWindow(QStringLiteral("TFrmChangePrice"), [](QWidget* owner) { return new TFrmChangePrice(owner); });
}

}  // namespace qv
