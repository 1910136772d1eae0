// The mouse wheel over a combo box or a spin box changes it only where the
// user works: a box without the focus stays as it is and does not take the
// focus, and the notch scrolls what lies under it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>

#include "components/controls/wz_combo_box_widget.h"
#include "components/controls/wz_date_edit_widget.h"
#include "foundation/dataset.h"
#include "support/pointer_devices.h"

using namespace qv;

namespace {

// A window whose panel scrolls, with a line edit that has the focus and one
// box of each kind, plain Qt ones as a window makes them and the program's
// own.
class ScrollingWindow : public QWidget {
public:
    ScrollingWindow() {
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        area = new QScrollArea(this);
        layout->addWidget(area);
        auto* panel = new QWidget;
        auto* boxes = new QVBoxLayout(panel);
        combo = new QComboBox(panel);
        combo->addItems({"一", "二", "三"});
        combo->setCurrentIndex(1);
        wzCombo = new TWZComboBox(panel);
        wzCombo->addItems({"一", "二", "三"});
        wzCombo->setCurrentIndex(1);
        spin = new QSpinBox(panel);
        spin->setValue(5);
        real = new QDoubleSpinBox(panel);
        real->setValue(2.5);
        plainDate = new QDateEdit(QDate(2026, 5, 16), panel);
        plainDate->setDisplayFormat("yyyy-MM-dd");
        date = new TWZDateEdit(QDate(2026, 5, 16), panel);
        for (QWidget* w : boxes_()) boxes->addWidget(w);
        // Room below the boxes, so that the panel scrolls.
        boxes->addSpacing(600);
        area->setWidget(panel);
        resize(300, 200);
        show();
        QApplication::setActiveWindow(this);
        edit->setFocus(Qt::TabFocusReason);
    }

    QList<QWidget*> boxes_() const { return {combo, wzCombo, spin, real, plainDate, date}; }

    // What each box holds, as text.
    QStringList values() const {
        return {combo->currentText(), wzCombo->currentText(), spin->text(), real->text(), plainDate->text(),
                date->text()};
    }

    QLineEdit* edit;
    QScrollArea* area;
    QComboBox* combo;
    TWZComboBox* wzCombo;
    QSpinBox* spin;
    QDoubleSpinBox* real;
    QDateEdit* plainDate;
    TWZDateEdit* date;
};

}  // namespace

TEST(WheelRule, ABoxWithoutTheFocusNeitherTakesItNorChanges) {
    ScrollingWindow w;
    const QStringList before = w.values();
    for (QWidget* box : w.boxes_()) {
        SCOPED_TRACE(box->metaObject()->className());
        w.area->verticalScrollBar()->setValue(0);
        w.area->ensureWidgetVisible(box);
        const int scrolled = w.area->verticalScrollBar()->value();
        // The pointer is over the box.
        const QWidget* under = w.childAt(qvtest::windowPoint(box));
        ASSERT_TRUE(under == box || box->isAncestorOf(under));
        // A second notch finds the box as the first left it.
        qvtest::wheelOver(box, -1);
        qvtest::wheelOver(box, -1);
        EXPECT_EQ(w.values(), before);
        EXPECT_TRUE(w.edit->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        // The notches went on to the panel under the box.
        EXPECT_GT(w.area->verticalScrollBar()->value(), scrolled);
    }
}

TEST(WheelRule, AFocusedBoxStillTurnsByTheWheel) {
    ScrollingWindow w;
    const struct {
        QWidget* box;
        std::function<QString()> value;
        const char* after;
    } cases[] = {
        {w.combo, [&] { return w.combo->currentText(); }, "三"},
        {w.wzCombo, [&] { return w.wzCombo->currentText(); }, "三"},
        {w.spin, [&] { return w.spin->text(); }, "4"},
        {w.plainDate, [&] { return w.plainDate->text(); }, "2026-05-15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box->metaObject()->className());
        c.box->setFocus(Qt::TabFocusReason);
        if (auto* d = qobject_cast<QDateEdit*>(c.box)) d->setCurrentSection(QDateTimeEdit::DaySection);
        qvtest::wheelOver(c.box, -1);
        EXPECT_EQ(c.value(), QString::fromUtf8(c.after));
    }
}
