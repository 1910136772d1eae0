/*
 * Runs the modal pickers and turns their outcome into a CondPick by two routes: record() reads the
 * dialog's fields after a confirm, category() passes on what pickCategory returns. The public
 * functions only name the picker class or the table, so the rules for accepting a result sit in
 * those two helpers.
 */
#include "queries/conditions/cond_pickers_ui.h"

#include "masterdata/goods_picker_dialog.h"
#include "masterdata/picker_code_list_dialog.h"
#include "masterdata/picker_employee_dialog.h"
#include "masterdata/picker_partner_dialog.h"
#include "masterdata/picker_storage_dialog.h"
#include "shell/find_data_dialog.h"

namespace qv {

namespace {

// FindCode works in both directions: it carries the typed text into the picker and the chosen code
// out of it.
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

CondPick category(const QString& tableCode, QWidget* owner, bool choosing = true) {
    const std::optional<PickedCategory> picked =
        pickCategory(tableCode, owner, choosing ? CategoryPickMode::Choose : CategoryPickMode::Browse);
    // No value leaves chosen false. A value with an empty key still counts as chosen, which is how
    // a caller learns that it has to empty its edit.
    if (!picked) return {};
    return {true, picked->key, picked->name};
}

}  // namespace

CondPick pickClient(QWidget* owner) { return record<TFrmFindClient>(owner); }
CondPick pickSupplier(QWidget* owner, const QString& typed) { return record<TFrmFindSupplier>(owner, typed); }
CondPick pickGoods(QWidget* owner) { return record<TFrmFindGoods>(owner); }
CondPick pickOperationer(QWidget* owner) { return record<TFrmFindOperationer>(owner); }
CondPick pickStorage(QWidget* owner) { return record<TFrmFindStorage>(owner); }
CondPick pickDepartment(QWidget* owner, const QString& typed) { return record<TFrmFindDepartment>(owner, typed); }
CondPick pickClientCategory(QWidget* owner) { return category(QStringLiteral("Client"), owner); }
CondPick pickSupplierCategory(QWidget* owner) { return category(QStringLiteral("Supplier"), owner); }
CondPick pickGoodsCategory(QWidget* owner, bool choosing) { return category(QStringLiteral("Goods"), owner, choosing); }

}  // namespace qv
