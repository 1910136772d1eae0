#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <utility>

class QAbstractItemModel;
class QBoxLayout;
class QObject;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QWidget;

namespace qv {

// Pieces the administration windows place the same way.

// A read-only notice of a fixed size that takes no focus.
QPlainTextEdit* addNotice(QWidget* form, QBoxLayout* layout, const QString& name, const QString& text,
                          const QSize& size);
// A progress bar from 0 to 100, hidden until a job runs.
QProgressBar* addProgressBar(QWidget* form, QBoxLayout* layout, const QString& name);
// A right-aligned row of buttons, each given as (name, caption); the layout
// then keeps the window at its natural size.
QList<QPushButton*> addButtonRow(QWidget* form, QBoxLayout* layout,
                                 const QList<std::pair<QString, QString>>& buttons);

// A grid that selects whole rows, takes no typing and centres its titles;
// its model is `model` (kept by the caller).
QTableView* addReadOnlyGrid(QWidget* form, const QString& name, QAbstractItemModel* model);
// Enter moves the focus to the next input of the window, as in the
// administration dialogs; returns the filter to install on each input.
QObject* enterMovesFocus(QWidget* form);

}  // namespace qv
