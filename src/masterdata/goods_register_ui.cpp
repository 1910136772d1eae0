#include "masterdata/goods_register_ui.h"

#include "masterdata/goods_edit_dialog.h"
#include "shell/command_registry.h"

namespace qv {

void registerGoodsWindows() {
    CommandRegistry& r = commands();
    // A picker's add button: the dialog reads goods itself.
    r.registerWindow(QStringLiteral("TFrmGoodsDataEdit"), [](QWidget* owner) {
        auto* dialog = new TFrmGoodsDataEdit(owner);
        dialog->useOwnQuery();
        return dialog;
    });
}

}  // namespace qv
