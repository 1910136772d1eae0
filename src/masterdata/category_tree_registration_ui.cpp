#include "masterdata/category_tree_registration_ui.h"

#include "masterdata/category_tree_dialog.h"
#include "shell/command_registry.h"
#include "shell/find_data_dialog.h"

namespace qv {

namespace {

// What a tree window gives a pick: the node chosen in it, or the empty
// category when it was closed without a choice.
template <typename Tree>
PickedCategory chooseCategory(QWidget* parent, CategoryPickMode mode) {
    Tree tree(parent);
    tree.SelectMode = mode == CategoryPickMode::Choose ? 1 : 0;
    tree.exec();
    return PickedCategory{tree.ChosenKey, tree.ChosenName};
}

}  // namespace

void registerCategoryTreeWindows() {
    CommandRegistry& r = commands();
    r.registerWindow(QStringLiteral("TFrmGoodsSort"), [](QWidget* owner) { return new TFrmGoodsSort(owner); });
    r.registerWindow(QStringLiteral("TFrmClientSort"), [](QWidget* owner) { return new TFrmClientSort(owner); });
    r.registerWindow(QStringLiteral("TFrmSupplierSort"), [](QWidget* owner) { return new TFrmSupplierSort(owner); });
    // Every category pick: the list windows' find dialog, the record
    // dialogs and the condition dialogs.
    registerCategoryPicker(QStringLiteral("Goods"), chooseCategory<TFrmGoodsSort>);
    registerCategoryPicker(QStringLiteral("Client"), chooseCategory<TFrmClientSort>);
    registerCategoryPicker(QStringLiteral("Supplier"), chooseCategory<TFrmSupplierSort>);
}

}  // namespace qv
