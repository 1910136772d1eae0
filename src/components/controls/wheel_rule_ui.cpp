#include "components/controls/wheel_rule_ui.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace qv {

namespace {

// The boxes a wheel notch changes: combo boxes and spin boxes (numbers,
// dates).
QWidget* valueBox(QObject* o) {
    if (auto* combo = qobject_cast<QComboBox*>(o)) return combo;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(o)) return spin;
    return nullptr;
}

class WheelRule : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
            // The application hands the focus to a box under a notch before
            // any filter sees the notch: only the box's focus policy can keep
            // it where it is. Polishing comes before a widget is first shown.
            if (QWidget* box = valueBox(watched); box && box->focusPolicy() == Qt::WheelFocus)
                box->setFocusPolicy(Qt::StrongFocus);
            break;
        case QEvent::Wheel:
            // Ignored, the notch goes on to the box's parents.
            if (QWidget* box = valueBox(watched); box && !box->hasFocus()) {
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
};

}  // namespace

void installWheelRule(QApplication& app) {
    static QPointer<WheelRule> rule;
    if (rule && rule->parent() == &app) return;
    rule = new WheelRule(&app);
    app.installEventFilter(rule);
}

}  // namespace qv
