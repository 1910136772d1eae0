#include "masterdata/category_tree_registration_ui.h"

#include "masterdata/category_tree_dialog.h"
#include "shell/command_registry.h"

namespace qv {

void registerCategoryTreeWindows() {
    CommandRegistry& r = commands();
    r.registerWindow(QStringLiteral("TFrmGoodsSort"), [](QWidget* owner) { return new TFrmGoodsSort(owner); });
    r.registerWindow(QStringLiteral("TFrmClientSort"), [](QWidget* owner) { return new TFrmClientSort(owner); });
    r.registerWindow(QStringLiteral("TFrmSupplierSort"), [](QWidget* owner) { return new TFrmSupplierSort(owner); });
}

}  // namespace qv
