// The flat combo boxes, the labelled data-aware edits and their caption
// rule, the out bar and the wizard tree (offscreen).
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "components/controls/caption_pass_ui.h"
#include "components/controls/library_context.h"
#include "components/controls/record_structure.h"
#include "components/controls/wz_combo_box_widget.h"
#include "components/controls/wz_label_edit_widget.h"
#include "components/controls/wz_out_bar_widget.h"
#include "components/controls/wz_wizard_tree_widget.h"
#include "foundation/dataset.h"
#include "foundation/messages.h"
#include "mst_section_util.h"

using namespace qv;

using qvtest::section;


namespace {

// mkpath() also makes missing parent folders and accepts a folder that is already there, so
// nothing has to be prepared before a picture is saved.
QString artifactsDir() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    QDir().mkpath(dir);
    return dir;
}

// Sends the event straight to the widget and returns once it is handled. There is no hit test, so
// `local` may lie anywhere, even off the part pressed before. `buttons` is the state after the
// event: a press keeps the default, a release has to pass Qt::NoButton.
void sendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

FieldDef def(const char* name, int type = QMetaType::QString, int size = 0) {
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

QPixmap square(const QColor& c, int size = 16) {
    QPixmap pm(size, size);
    pm.fill(c);
    return pm;
}

}  // namespace

TEST(ComboBoxTest, FocusColourReturnsAlsoWhenChangedWhileFocused) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new TWZComboBox(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(combo);
    layout->addWidget(other);
    combo->addItems({QStringLiteral("甲"), QStringLiteral("乙")});
    combo->setColor(QColor(200, 220, 240));
    window.show();
    // setFocus() gives the focus only within the active window, so the window is activated first.
    QApplication::setActiveWindow(&window);

    combo->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(combo->Color(), clInfoBk(combo));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(combo->Color(), QColor(200, 220, 240));

    combo->setFocus();
    QApplication::processEvents();
    // The box wears clInfoBk while focused, so a colour set now has to replace the one kept for
    // the return. Otherwise leaving would bring back 200, 220, 240.
    combo->setColor(QColor(10, 20, 30));  // changed while it has the focus
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(combo->Color(), QColor(10, 20, 30));
}

TEST(ComboBoxTest, KeypadPlusTogglesListAndPlusIsNeverTypedEnterMovesOn) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new TWZComboBox(&window);
    combo->setEditable(true);
    auto* next = new QLineEdit(&window);
    layout->addWidget(combo);
    layout->addWidget(next);
    combo->addItems({QStringLiteral("一"), QStringLiteral("二")});
    window.show();
    QApplication::setActiveWindow(&window);
    combo->setFocus();
    combo->setEditText(QStringLiteral("ab"));

    QTest::keyClick(combo, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(combo->droppedDown());
    combo->toggleDropDown();
    EXPECT_FALSE(combo->droppedDown());
    QTest::keyClick(combo->lineEdit(), Qt::Key_Plus);
    EXPECT_EQ(combo->currentText(), QStringLiteral("ab"));

    QTest::keyClick(combo, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(next->hasFocus());
}

TEST(ComboBoxTest, ImageNumbersArePaddedWithZeroWhenTheListIsDrawn) {
    TWZComboBox combo;
    const QList<QPixmap> images = {square(Qt::red), square(Qt::blue)};
    combo.setImageList(&images);
    combo.addItems({"a", "b", "c", "d", "e"});
    // Only the first of five items gets a number. The padding comes with the painting, so the list
    // is checked after the popup has been grabbed.
    combo.ImageNumbers() << QStringLiteral("1");
    combo.show();
    combo.showPopup();
    QApplication::processEvents();
    combo.view()->viewport()->grab();  // draws every item
    combo.hidePopup();
    EXPECT_EQ(combo.ImageNumbers(), QStringList({"1", "0", "0", "0", "0"}));
    EXPECT_EQ(combo.ImageIndexOf(0), 1);
}

TEST(ComboBoxTest, DataBoundBoxShowsSelectsAndWritesTheField) {
    DataSet ds;
    ds.setFieldDefs({def("Unit", QMetaType::QString, 8)});
    ds.open();
    for (const char* u : {"个", "箱"}) {
        ds.append();
        ds.setValue("Unit", QString::fromUtf8(u));
        ds.post();
    }
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* combo = new TWZDBComboBox(&window);
    auto* other = new QLineEdit(&window);
    layout->addWidget(combo);
    layout->addWidget(other);
    // The list offers 只, which no record holds, so finding it in the field later proves that it
    // came from the box.
    combo->setItems({QStringLiteral("个"), QStringLiteral("箱"), QStringLiteral("只")});
    combo->setStyle(csDropDownList);
    combo->setDataSource(&ds);
    combo->setDataField(QStringLiteral("Unit"));
    window.show();
    QApplication::setActiveWindow(&window);

    ds.first();
    EXPECT_EQ(combo->currentText(), QStringLiteral("个"));
    ds.next();
    EXPECT_EQ(combo->currentText(), QStringLiteral("箱"));

    combo->setFocus();
    // Choosing a value puts the dataset into edit mode without a call from the test. The focus
    // then leaves the box before post(), and the field is read after both.
    combo->setCurrentIndex(2);  // the user picks "只"
    EXPECT_TRUE(ds.isEditing());
    other->setFocus();
    QApplication::processEvents();
    ds.post();
    EXPECT_EQ(ds.value("Unit").toString(), QStringLiteral("只"));

    // The simple style cannot be chosen while the data source is fixed.
    combo->setDataSourceFixed(true);
    // A try block rather than EXPECT_THROW, because the message text is checked too. ADD_FAILURE
    // records the miss without ending the test, so the style is still compared below.
    try {
        combo->setStyle(csSimple);
        ADD_FAILURE() << "the simple style was taken";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("不能替换！！"));
    }
    EXPECT_EQ(combo->Style(), csDropDownList);
}

TEST(LabelEditTest, LabelSitsLeftOfTheControlAndFollowsIt) {
    QWidget window;
    auto* edit = new tWZDBLabelEdit(&window);
    auto* combo = new TWZDBLabelComboBox(&window);
    window.show();
    for (QWidget* control : {static_cast<QWidget*>(edit), static_cast<QWidget*>(combo)}) {
        // The loop sees both controls as plain QWidget, which has no EditLabel(), so the cast
        // decides whose label is asked for.
        QLabel* label = qobject_cast<tWZDBLabelEdit*>(control) ? edit->EditLabel() : combo->EditLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), clGreen);
        EXPECT_EQ(label->buddy(), control);
        if (auto* e = qobject_cast<tWZDBLabelEdit*>(control)) e->setLabelCaption(QStringLiteral("编号"));
        else combo->setLabelCaption(QStringLiteral("编号"));
        label->setFixedWidth(40);
        control->setGeometry(100, 50, 120, 21);
        // The label ends where the control begins: 100 - 40 = 60. Its top is two pixels lower, 50
        // + 2 = 52, and it takes the control's height of 21.
        EXPECT_EQ(label->geometry(), QRect(60, 52, 40, 21));
        control->hide();
        EXPECT_FALSE(label->isVisible());
        control->show();
        EXPECT_TRUE(label->isVisible());
        control->setEnabled(false);
        EXPECT_FALSE(label->isEnabled());
    }
}

TEST(LabelEditTest, CaptionPassTakesTheStructureSection) {
    // The context outlives this test, so the test sets what it relies on and puts the defaults
    // back at the end. With no FontColor, green labels stay green in the cases below.
    libraryContext().SysControl.FontColor = std::nullopt;
    libraryContext().SysControl.LineColor = 0xFF336699;
    TWZRctStr rct;
    rct.setFieldDefs({def("ItemCode"), def("ItemName"), def("Memo")});
    TRecordStructure s;
    s.Code = QStringLiteral("BMaterial");
    // In these two calls the first flag makes the field required and the second invisible, which
    // the cases below expect as a navy label and a hidden control. Memo has no section, for the
    // case that keeps its text.
    s.MstSections.append(section(QStringLiteral("ItemCode"), QStringLiteral("商品编号"), true, false, QString()));
    s.MstSections.append(section(QStringLiteral("ItemName"), QStringLiteral("商品名称"), false, true, QString()));
    rct.setStructure(s);
    rct.open();
    DataSet plain;
    // Has the same field name ItemCode but no structure, so a matching name alone must not bring
    // in a caption.
    plain.setFieldDefs({def("ItemCode")});
    plain.open();

    struct Case {
        const char* what;
        DataSet* ds;
        const char* field;
        bool combo;
        const char* caption;
        bool visible;
        QColor colour;
    } cases[] = {
        {"required section", &rct, "ItemCode", false, "商品编号", true, clNavy},
        {"invisible section", &rct, "ItemName", false, "商品名称", false, clGreen},
        {"no section keeps the stored text", &rct, "Memo", false, "原文", true, clGreen},
        {"no data source keeps the stored text", nullptr, "ItemCode", false, "原文", true, clGreen},
        {"another dataset leaves the edit's caption", &plain, "ItemCode", false, "原文", true, clGreen},
        {"combo: required section", &rct, "ItemCode", true, "商品编号", true, clNavy},
        {"combo: another dataset keeps the stored text", &plain, "ItemCode", true, "原文", true, clGreen},
    };
    // Each case builds its own form, since the pass changes captions, colours and visibility that
    // would otherwise carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget form;
        QWidget* control;
        QLabel* label;
        if (c.combo) {
            auto* combo = new TWZDBLabelComboBox(&form);
            combo->setDataSource(c.ds);
            combo->setDataField(QString::fromLatin1(c.field));
            // 原文 marks the stored text: seeing it after the pass means that the caption was left
            // alone.
            combo->setLabelCaption(QStringLiteral("原文"));
            control = combo;
            label = combo->EditLabel();
        } else {
            auto* edit = new tWZDBLabelEdit(&form);
            edit->setDataSource(c.ds);
            edit->setDataField(QString::fromLatin1(c.field));
            edit->setLabelCaption(QStringLiteral("原文"));
            control = edit;
            label = edit->EditLabel();
        }
        form.show();
        TranslateFormCaptions(&form);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(control->isVisible(), c.visible);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.colour);
        // The line colour is expected in every case, also where the caption is kept or there is no
        // data source.
        if (auto* e = qobject_cast<tWZDBLabelEdit*>(control)) EXPECT_EQ(e->LineColor(), QColor(0x33, 0x66, 0x99));
        else EXPECT_EQ(static_cast<TWZDBLabelComboBox*>(control)->LineColor(), QColor(0x33, 0x66, 0x99));
    }
    // A green label takes the library's label colour once it is set.
    libraryContext().SysControl.FontColor = 0xFF804000;
    QWidget form;
    auto* edit = new tWZDBLabelEdit(&form);
    TranslateFormCaptions(&form);
    EXPECT_EQ(edit->LabelColor(), QColor(0x80, 0x40, 0x00));
    libraryContext().SysControl = TWZSysControl();
}

namespace {

// A bar of 180 x 300 with three panels; the open one holds ten large
// buttons, more than fit.
struct OutBarFixture {
    // Panel 0 gets ten buttons and the others two each, so one bar serves for scrolling and for a
    // panel that fits. The handlers note numbers counted from zero, although the captions count
    // from one. They capture `this`, so the fixture must not be copied or moved.
    OutBarFixture() {
        bar.resize(180, 300);
        for (int i = 0; i < 10; ++i) images << square(QColor::fromHsv(i * 30, 200, 200), 32);
        bar.setImages(&images);
        for (int p = 0; p < 3; ++p) {
            TPXOutPanel panel;
            panel.Text = QStringLiteral("面板%1").arg(p + 1);
            panel.onClick = [this, p](TPXOutPanel&) { panelClicks << p; };
            for (int b = 0; b < (p == 0 ? 10 : 2); ++b) {
                TPXOutButton button;
                button.Text = QStringLiteral("按钮%1").arg(b + 1);
                button.ImageIndex = b;
                button.onClick = [this, b](TPXOutButton&) { buttonClicks << b; };
                panel.Buttons << button;
            }
            bar.Panels() << panel;
        }
        bar.PanelsChanged();
        bar.setPanelIndex(0);
        bar.show();
    }
    TWZOutBar bar;
    QList<QPixmap> images;
    QList<int> panelClicks, buttonClicks;
};

}  // namespace

TEST(OutBarTest, LaysOutAtMost128Panels) {
    TWZOutBar bar;
    // Tall enough for 129 tabs of 23 pixels, 2967 in all, so the missing last tab comes from the
    // limit and not from a lack of room.
    bar.resize(150, 4000);
    for (int i = 0; i < 129; ++i) bar.Panels() << TPXOutPanel{QStringLiteral("P%1").arg(i)};
    bar.PanelsChanged();
    // Tabs start one pixel inside the bar and follow every 23 pixels. Panel 127 thus runs from 1 +
    // 2921 = 2922 down to 2944, and the bar's width of 150 leaves it x from 1 to 148.
    EXPECT_EQ(bar.Panels()[127].TabRect, QRect(QPoint(1, 1 + 127 * 23), QPoint(148, 1 + 128 * 23 - 1)));
    EXPECT_TRUE(bar.Panels()[128].TabRect.isNull());
}

TEST(OutBarTest, ArrowsAppearAndScrollAndRepeat) {
    OutBarFixture f;
    // Large buttons: step 32 + 28 = 60; the area is 300 - 2 - 3*23 = 229 high.
    EXPECT_EQ(f.bar.PanelArea().height(), 229);
    EXPECT_EQ(f.bar.FirstButton(), 0);
    // Three buttons fit, as (229 + 1) / 60 is 3 in whole numbers, so the last one shown has index
    // 2.
    EXPECT_EQ(f.bar.LastButton(), (229 + 1) / 60 - 1);
    EXPECT_FALSE(f.bar.UpArrowShown());
    ASSERT_TRUE(f.bar.DownArrowShown());

    const QPoint down = f.bar.DownArrowRect().center();
    sendMouse(&f.bar, QEvent::MouseButtonPress, down);
    f.bar.RepeatTick();  // what the 200 ms timer does while held
    sendMouse(&f.bar, QEvent::MouseButtonRelease, down, Qt::NoButton);
    EXPECT_EQ(f.bar.FirstButton(), 2);  // one tick and the release
    EXPECT_TRUE(f.bar.UpArrowShown());

    // Held down to the end: the arrow goes and the repeat stops.
    sendMouse(&f.bar, QEvent::MouseButtonPress, down);
    // Twenty ticks are more than ten buttons can need, so the surplus ones must not scroll past
    // the last button.
    for (int i = 0; i < 20; ++i) f.bar.RepeatTick();
    sendMouse(&f.bar, QEvent::MouseButtonRelease, down, Qt::NoButton);
    EXPECT_FALSE(f.bar.DownArrowShown());
    EXPECT_EQ(f.bar.LastButton(), 9);

    // Panels whose buttons all fit show no arrows.
    f.bar.setPanelIndex(1);
    EXPECT_FALSE(f.bar.UpArrowShown());
    EXPECT_FALSE(f.bar.DownArrowShown());
    f.bar.grab().save(artifactsDir() + QStringLiteral("/out_bar.png"));
}

TEST(OutBarTest, ReleaseOutsideStillFiresThePressedButtonAndTabsOpenPanels) {
    OutBarFixture f;
    const QRect icon = f.bar.Panels()[0].Buttons[1].IconRect;
    sendMouse(&f.bar, QEvent::MouseButtonPress, icon.center());
    EXPECT_EQ(f.bar.PressedButton(), 1);
    // The point (2, 2) lies on the first panel's tab, which begins at (1, 1). The button pressed
    // before still gets its click and the tab gets none: panelClicks holds just 2 further down.
    sendMouse(&f.bar, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::NoButton);
    EXPECT_EQ(f.buttonClicks, QList<int>({1}));

    const QPoint tab = f.bar.Panels()[2].TabRect.center();
    sendMouse(&f.bar, QEvent::MouseButtonPress, tab);
    sendMouse(&f.bar, QEvent::MouseButtonRelease, tab, Qt::NoButton);
    EXPECT_EQ(f.bar.PanelIndex(), 2);
    EXPECT_EQ(f.panelClicks, QList<int>({2}));

    // Without the image list its buttons need, the area stays empty.
    f.bar.Panels()[2].SmallImages = true;
    // The fixture fills only the list given to setImages(), which the large buttons use. With
    // small images asked for, no button is laid out, so LastButton() is -1 and the icon rectangle
    // is null.
    f.bar.PanelsChanged();
    EXPECT_EQ(f.bar.LastButton(), -1);
    EXPECT_TRUE(f.bar.Panels()[2].Buttons[0].IconRect.isNull());
}

TEST(WizardTreeTest, ItemIndexRangeAndChangingVeto) {
    TWZWizardTree tree;
    tree.show();
    struct Case {
        int set;
        int expect;
    } cases[] = {{2, 2}, {-1, -1}, {4, -1}, {-2, -1}, {3, 3}};
    // The tree starts with four steps, so 0 to 3 are valid and -1 means no step; 4 and -2 fall
    // outside and end at -1. The 3 comes last because the veto check below starts from it.
    for (const Case& c : cases) {
        tree.setItemIndex(c.set);
        EXPECT_EQ(tree.ItemIndex(), c.expect) << c.set;
    }

    bool allow = false;
    int changes = 0;
    // The handler answers through its reference argument and reads `allow` at each call, so the
    // test can lift the veto between two clicks.
    tree.OnChanging = [&](int, bool& ok) { ok = allow; };
    tree.OnChange = [&] { ++changes; };
    const QPoint second = tree.StepRects()[1].topLeft() + QPoint(3, 3);
    sendMouse(&tree, QEvent::MouseButtonRelease, second, Qt::NoButton);
    EXPECT_EQ(tree.ItemIndex(), 3);
    EXPECT_EQ(changes, 0);
    allow = true;
    sendMouse(&tree, QEvent::MouseButtonRelease, second, Qt::NoButton);
    EXPECT_EQ(tree.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    tree.grab().save(artifactsDir() + QStringLiteral("/wizard_tree.png"));
}

TEST(WizardTreeTest, StepsBetweenFirstAndLastAreIndentedTwoStepsAreNot) {
    TWZWizardTree tree;
    QList<QRect> r = tree.StepRects();
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].left(), 8);
    // The inner steps sit 16 + 4 = 20 pixels further in than the first and the last: 28 against 8.
    EXPECT_EQ(r[1].left(), 8 + 16 + 4);
    EXPECT_EQ(r[2].left(), 8 + 16 + 4);
    EXPECT_EQ(r[3].left(), 8);
    EXPECT_EQ(r[1].top() - r[0].top(), 2 * 8 + 17);

    tree.setItems({QStringLiteral("开始"), QStringLiteral("完成")});
    // `r` still holds the rectangles of the four steps, so they are asked for again. Two steps
    // have no inner one, and both stay at 8.
    r = tree.StepRects();
    EXPECT_EQ(r[0].left(), 8);
    EXPECT_EQ(r[1].left(), 8);
    // Painting two steps draws no spine and does not fail.
    EXPECT_FALSE(tree.grab().isNull());
}
