/*
 * Turns a double click on a widget into a call of the given action, through an event filter that
 * is the widget's child and is destroyed with it.
 */
#include "masterdata/double_click_ui.h"

#include <QEvent>
#include <QWidget>

namespace qv {

namespace {

class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QWidget* target, std::function<void()> action) : QObject(target), action_(std::move(action)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return QObject::eventFilter(watched, event);
        action_();
        return true;
    }

private:
    std::function<void()> action_;
};

}  // namespace

void onDoubleClick(QWidget* target, std::function<void()> action) {
    // Qt asks the filter installed last first, so after a second call on one widget only the newer
    // action runs.
    target->installEventFilter(new DoubleClickFilter(target, std::move(action)));
}

}  // namespace qv
