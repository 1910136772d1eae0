#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <utility>

class QBoxLayout;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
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

}  // namespace qv
