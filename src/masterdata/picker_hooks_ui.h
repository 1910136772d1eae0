#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace qv {

// Where the pickers reach windows that other parts of the program own.
//
// A picker's add button opens the edit dialog of its table in add mode
// (owned by the picker, shown modally); the windows that own those dialogs
// register an opener once at start-up under the dialog's class name, such as
// "TFrmClientDataEdit". While none is registered the add button is disabled.
using PickerAddDialogOpener = std::function<void(QWidget* owner)>;
void registerPickerAddDialog(const QString& dialogClass, PickerAddDialogOpener opener);
void unregisterPickerAddDialog(const QString& dialogClass);
bool hasPickerAddDialog(const QString& dialogClass);
// Shows the registered dialog; false when none is registered.
bool openPickerAddDialog(const QString& dialogClass, QWidget* owner);

// The column-layout editor over the TableStructure rows of a layout code,
// shown modally; it returns true when the user saved a change. While none is
// set the pickers' layout button is disabled.
using PickerLayoutEditor = std::function<bool(QWidget* owner, const QString& layoutCode)>;
void setPickerLayoutEditor(PickerLayoutEditor editor);
bool hasPickerLayoutEditor();
bool showPickerLayoutEditor(QWidget* owner, const QString& layoutCode);

}  // namespace qv
