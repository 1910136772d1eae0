#pragma once

// Helpers of the grid tests.
#include <QApplication>
#include <QLineEdit>
#include <QSize>
#include <QString>
#include <QVBoxLayout>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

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
