/*
 * Holds callbacks that let pickers open add dialogs and a layout editor without knowing their
 * classes. The openers are kept by dialog class name, the editor as a single function, both shared
 * by the whole program.
 */
#include "masterdata/picker_hooks_ui.h"

#include <QHash>

namespace qv {

namespace {

// A static inside the function is built on first use, so registration works even from another
// file's static initialisation.
QHash<QString, PickerAddDialogOpener>& addDialogs() {
    static QHash<QString, PickerAddDialogOpener> openers;
    return openers;
}

PickerLayoutEditor& layoutEditor() {
    static PickerLayoutEditor editor;
    return editor;
}

}  // namespace

void registerPickerAddDialog(const QString& dialogClass, PickerAddDialogOpener opener) {
    // An empty opener removes the entry instead of being stored, so each stored opener can be
    // called and hasPickerAddDialog needs only to look for the key.
    if (opener)
        addDialogs().insert(dialogClass, std::move(opener));
    else
        addDialogs().remove(dialogClass);
}

void unregisterPickerAddDialog(const QString& dialogClass) { addDialogs().remove(dialogClass); }

bool hasPickerAddDialog(const QString& dialogClass) {
    return !dialogClass.isEmpty() && addDialogs().contains(dialogClass);
}

bool openPickerAddDialog(const QString& dialogClass, QWidget* owner) {
    if (!hasPickerAddDialog(dialogClass)) return false;
    // A copy: the dialog may register or unregister openers while it runs.
    const PickerAddDialogOpener opener = addDialogs().value(dialogClass);
    opener(owner);
    return true;
}

void setPickerLayoutEditor(PickerLayoutEditor editor) { layoutEditor() = std::move(editor); }

bool hasPickerLayoutEditor() { return static_cast<bool>(layoutEditor()); }

bool showPickerLayoutEditor(QWidget* owner, const QString& layoutCode) {
    if (!layoutEditor()) return false;
    // Copied for the same reason as the opener above: the editor may be replaced while it runs.
    // False can mean either no editor or the editor's own answer.
    const PickerLayoutEditor editor = layoutEditor();
    return editor(owner, layoutCode);
}

}  // namespace qv
