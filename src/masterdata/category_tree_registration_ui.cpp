#include "masterdata/category_tree_registration_ui.h"

#include "masterdata/category_tree_dialog.h"
#include "shell/command_registry.h"
#include "shell/find_data_dialog.h"

namespace qv {

namespace {

// A category chosen in a tree window in its choose mode; nothing when the
// user closed it without a choice.
template <typename Tree>
std::optional<PickedCategory> chooseCategory(QWidget* parent) {
    Tree tree(parent);
    tree.SelectMode = 1;
    tree.exec();
    if (tree.ChosenKey.isEmpty()) return std::nullopt;
    return PickedCategory{tree.ChosenKey, tree.ChosenName};
}

}  // namespace

void registerCategoryTreeWindows() {
    CommandRegistry& r = commands();
    r.registerWindow(QStringLiteral("TFrmGoodsSort"), [](QWidget* owner) { return new TFrmGoodsSort(owner); });
    r.registerWindow(QStringLiteral("TFrmClientSort"), [](QWidget* owner) { return new TFrmClientSort(owner); });
    r.registerWindow(QStringLiteral("TFrmSupplierSort"), [](QWidget* owner) { return new TFrmSupplierSort(owner); });
    // The category columns of the list windows' find dialog.
    registerCategoryPicker(QStringLiteral("Goods"), chooseCategory<TFrmGoodsSort>);
    registerCategoryPicker(QStringLiteral("Client"), chooseCategory<TFrmClientSort>);
    registerCategoryPicker(QStringLiteral("Supplier"), chooseCategory<TFrmSupplierSort>);
}

}  // namespace qv
