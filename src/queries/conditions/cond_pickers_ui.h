#pragma once

#include <QString>

class QWidget;

namespace qv {

// The pickers of the condition dialogs. Each is shown modally with the
// dialog as owner and freed before it returns.
struct CondPick {
    bool chosen = false;  // false: cancelled, nothing changes
    QString code;
    QString name;
};

// Record pickers: chosen only when a row was confirmed.
CondPick pickClient(QWidget* owner);
CondPick pickSupplier(QWidget* owner, const QString& typed = {});
CondPick pickGoods(QWidget* owner);
CondPick pickOperationer(QWidget* owner);
CondPick pickStorage(QWidget* owner);
CondPick pickDepartment(QWidget* owner, const QString& typed);

// Category trees opened for choosing. Their result is always taken: closing
// the tree without a choice gives an empty key and name (chosen stays false
// only when no category tree is registered for the table). The goods tree may
// also open in its ordinary mode (`choosing` false): its editing buttons stay
// on, a choice does not close it, and the last category chosen before the
// user closes it is the result.
CondPick pickClientCategory(QWidget* owner);
CondPick pickSupplierCategory(QWidget* owner);
CondPick pickGoodsCategory(QWidget* owner, bool choosing = true);

}  // namespace qv
