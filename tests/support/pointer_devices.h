#pragma once

// What a mouse sends, delivered as the window system delivers it: to the
// top-level window at the pointer's place, which hands it to the widget
// under the pointer. The application then moves the focus by the widgets'
// focus policies before the widget sees the event (a press on a button
// takes the focus from the field being typed in, a wheel notch over a box
// with Qt's default policy takes it too), and an event the widget ignores
// goes on to its parents.
#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace qvtest {

// `at` in `w` (its middle when null) in its top-level window.
inline QPoint windowPoint(QWidget* w, QPoint at = QPoint()) {
    return w->mapTo(w->window(), at.isNull() ? w->rect().center() : at);
}

// Wheel notches over `w` (positive: away from the user), the pointer at
// `at` in it, wherever the focus is.
inline void wheelOver(QWidget* w, int notches, QPoint at = QPoint(), Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* top = w->window();
    QWindow* window = top->windowHandle();
    // Only a window on the screen receives the wheel.
    QTEST_ASSERT(window);
    const QPoint pos = windowPoint(w, at);
    QWheelEvent wheel(QPointF(pos), QPointF(top->mapToGlobal(pos)), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    wheel.setTimestamp(ulong(++QTest::lastMouseTimestamp));
    // As the window system's event reaches the window: spontaneous.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(window, &wheel);
    QCoreApplication::processEvents();
}

// The left button pressed over `w`, then released: each goes through the
// window system, and what they queued runs before the next comes, as when
// a user's press and release arrive apart.
inline void pressOn(QWidget* w, QPoint at = QPoint()) {
    QTest::mousePress(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPoint(w, at));
}
inline void releaseOn(QWidget* w, QPoint at = QPoint()) {
    QTest::mouseRelease(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, windowPoint(w, at));
}

// A quick click over `w`: press and release arrive together and are both
// delivered before anything they queued runs.
inline void quickClickOn(QWidget* w, QPoint at = QPoint()) {
    QWindow* window = w->window()->windowHandle();
    const QPoint pos = windowPoint(w, at);
    const QPointF global = window->mapToGlobal(pos);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    qt_handleMouseEvent(window, pos, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, QTest::lastMouseTimestamp);
    qt_handleMouseEvent(window, pos, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, ++QTest::lastMouseTimestamp);
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
    QCoreApplication::processEvents();
}

}  // namespace qvtest
