#pragma once

// Helpers of the grid tests.
#include <QApplication>
#include <QLineEdit>
#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <ostream>

#include "foundation/dataset.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// A field of the grids' test data sets.
inline qv::FieldDef Def(const char* name, int type, int size = 0) {
    qv::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

// Puts `grid` in `window` above a line edit, returned, that can take the
// focus away from it.
inline QLineEdit* stackOverEdit(QWidget* window, QWidget* grid) {
    auto* layout = new QVBoxLayout(window);
    auto* other = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(other);
    return other;
}

// Shows `window` at `size` as the active window with the focus in `focus`.
inline void showActive(QWidget* window, const QSize& size, QWidget* focus) {
    window->resize(size);
    window->show();
    QApplication::setActiveWindow(window);
    focus->setFocus();
    QApplication::processEvents();
}
