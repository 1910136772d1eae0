#include "queries/conditions/cond_pickers_ui.h"

#include "masterdata/category_tree_dialog.h"
#include "masterdata/goods_picker_dialog.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_employee_dialog.h"
#include "masterdata/picker_partner_dialog.h"
#include "masterdata/picker_storage_dialog.h"

namespace qv {

namespace {

template <class Picker>
CondPick record(QWidget* owner, const QString& typed = {}) {
    Picker picker(owner);
    picker.FindCode = typed;
    picker.exec();
    CondPick p;
    // The close box leaves the typed text in FindCode: only a confirm chose.
    if (picker.result() == QDialog::Accepted && !picker.FindCode.isEmpty()) {
        p.chosen = true;
        p.code = picker.FindCode;
        p.name = picker.FindName;
    }
    return p;
}

template <class Tree>
CondPick category(QWidget* owner, bool choosing = true) {
    Tree tree(owner);
    tree.SelectMode = choosing ? 1 : 0;
    tree.exec();
    return {true, tree.ChosenKey, tree.ChosenName};
}

}  // namespace

CondPick pickClient(QWidget* owner) { return record<TFrmFindClient>(owner); }
CondPick pickSupplier(QWidget* owner, const QString& typed) { return record<TFrmFindSupplier>(owner, typed); }
CondPick pickGoods(QWidget* owner) { return record<TFrmFindGoods>(owner); }
CondPick pickOperationer(QWidget* owner) { return record<TFrmFindOperationer>(owner); }
CondPick pickStorage(QWidget* owner) { return record<TFrmFindStorage>(owner); }
CondPick pickDepartment(QWidget* owner, const QString& typed) { return record<TFrmFindDepartment>(owner, typed); }
CondPick pickClientCategory(QWidget* owner) { return category<TFrmClientSort>(owner); }
CondPick pickSupplierCategory(QWidget* owner) { return category<TFrmSupplierSort>(owner); }
CondPick pickGoodsCategory(QWidget* owner, bool choosing) { return category<TFrmGoodsSort>(owner, choosing); }

}  // namespace qv
