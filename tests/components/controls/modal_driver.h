#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace qvtest {

// Runs `action` on the next modal window once it is shown (the code under
// test is blocked in its modal loop meanwhile). If no modal window shows up
// within a generous number of event-loop turns, nothing is done and `missed`
// turns true, so a test fails instead of hanging.
class ModalDriver {
public:
    ModalDriver() {
        timer_.setSingleShot(true);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    }
    // Stops looking when the test ends, so an action never runs in a later test.
    ~ModalDriver() { timer_.stop(); }

    void onNextModal(std::function<void(QWidget*)> action) {
        action_ = std::move(action);
        tries_ = 0;
        missed_ = false;
        ran_ = false;
        timer_.start();
    }
    bool ran() const { return ran_; }
    bool missed() const { return missed_; }

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            ran_ = true;
            action_(modal);
            return;
        }
        if (++tries_ > 1000) {
            missed_ = true;
            return;
        }
        timer_.start();
    }

    QTimer timer_;
    std::function<void(QWidget*)> action_;
    int tries_ = 0;
    bool missed_ = false;
    bool ran_ = false;
};

// A key as the user types it: to the control that has the focus in that window.
inline void typeKey(QWidget* window, Qt::Key key) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

}  // namespace qvtest
