#pragma once

#include <QString>

class QKeyEvent;
class QLineEdit;
class QToolButton;
class QWidget;

namespace qv {

// The "..." button beside an edit that opens a picker: the pickers' hint,
// and it never takes the focus from the edit.
QToolButton* pickerButton(QWidget* parent, const QString& name);
// An edit with its picker button right beside it, in a box of their own.
QWidget* pickerBox(QWidget* parent, QLineEdit* edit, QToolButton* button);
// The key that opens an edit's picker: F5 or the keypad's plus.
bool isPickerKey(const QKeyEvent* e);

}  // namespace qv
