/*
 * Drives the check box, list box, group box, button, panel, label and library dialog with
 * synthetic keys and mouse events, then checks their state, focus, geometry and drawn pixels. The
 * tests share no widgets: a test builds its own, so they can run in any order. Focus tests go
 * through a small window that has to be shown and active before a key is sent, while mouse tests
 * aim at points worked out from fixed sizes. The last test is mainly for the eye: it puts the
 * controls into one dialog and saves a picture of it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "components/controls/dialog_base_ui.h"
#include "components/controls/wz_button_widget.h"
#include "components/controls/wz_label_widget.h"
#include "components/controls/wz_list_box_widget.h"
#include "components/controls/wz_panel_widget.h"
#include "components/controls/wz_small_controls_widget.h"

using namespace qv;

namespace {

// A window of an edit, a check box, a check list, a group box and an edit,
// in that focus order.
class KeyWindow : public QWidget {
public:
    // The widgets are children of the window, so they go with it. They are made in the order in
    // which focus should pass, since Qt's default tab chain follows the order of creation.
    KeyWindow() {
        auto* layout = new QVBoxLayout(this);
        before = new QLineEdit(this);
        check = new TWZCheckBox(QStringLiteral("含税"), this);
        list = new TWZListBox(this);
        list->addItems({QStringLiteral("编号"), QStringLiteral("名称")});
        // The key cases read item 0 to see whether a key toggled it, so row 0 has to be the
        // current one.
        list->setCurrentRow(0);
        group = new TWZGroupBox(QStringLiteral("范围"), this);
        // Tab order skips a widget whose policy lacks tab focus; with StrongFocus the group box
        // can be a stop between the list and the last edit.
        group->setFocusPolicy(Qt::StrongFocus);
        after = new QLineEdit(this);
        // The casts give the braced list one element type; without them the range could not be
        // deduced from four different pointer types.
        for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(check), static_cast<QWidget*>(list),
                           static_cast<QWidget*>(group), static_cast<QWidget*>(after)})
            layout->addWidget(w);
        show();
        // QApplication::focusWidget() reports a widget of the active window, so without this the
        // focus checks would have nothing to compare.
        QApplication::setActiveWindow(this);
    }
    QLineEdit* before;
    TWZCheckBox* check;
    TWZListBox* list;
    TWZGroupBox* group;
    QLineEdit* after;
};

// Delivers one mouse event synchronously, with the global position derived from the local one.
// `button` is the button that caused the event and `buttons` those held after it: a left press
// passes Left and Left, a move NoButton and Left, a release Left and NoButton.
void sendMouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The folder lies beside the one holding the test program. mkpath also succeeds when the folder
// exists; its result is not looked at, so a folder that cannot be made shows up as a failed save.
QString shotsDir() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    QDir().mkpath(dir);
    return dir;
}

// A pattern whose every pixel differs from its neighbours, so that a shifted
// tiling shows.
QPixmap pattern() {
    // Red steps by 30 along a row and green by 40 down a column, reaching at most 200 and 170, so
    // no channel wraps. The odd sizes 7 and 5 matter too: a panel offset that is not a multiple of
    // them moves the pattern visibly.
    QImage img(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) img.setPixel(x, y, qRgb(30 * x + 20, 40 * y + 10, (x * 5 + y * 11) % 256));
    return QPixmap::fromImage(img);
}

}  // namespace

TEST(StandardControlsTest, FocusKeysOfCheckBoxListAndGroupBox) {
    enum Move { Stay, Next, Previous };
    struct Case {
        const char* what;
        int control;  // 0 check box, 1 list, 2 group box
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool toggles;
        Move move;
    };
    const Case cases[] = {
        {"check Ctrl", 0, Qt::Key_Control, Qt::NoModifier, true, Stay},
        {"check keypad +", 0, Qt::Key_Plus, Qt::KeypadModifier, true, Stay},
        {"check Enter", 0, Qt::Key_Return, Qt::NoModifier, false, Next},
        {"check Down", 0, Qt::Key_Down, Qt::NoModifier, false, Next},
        {"check Up", 0, Qt::Key_Up, Qt::NoModifier, false, Previous},
        {"list Ctrl", 1, Qt::Key_Control, Qt::NoModifier, true, Stay},
        {"list keypad +", 1, Qt::Key_Plus, Qt::KeypadModifier, true, Stay},
        {"list space", 1, Qt::Key_Space, Qt::NoModifier, true, Stay},
        {"list Enter", 1, Qt::Key_Return, Qt::NoModifier, false, Next},
        {"group Enter", 2, Qt::Key_Return, Qt::NoModifier, false, Next},
        {"group Right", 2, Qt::Key_Right, Qt::NoModifier, false, Next},
        {"group Left", 2, Qt::Key_Left, Qt::NoModifier, false, Previous},
    };
    for (const Case& c : cases) {
        // A new window for each case, so that neither a toggled box nor a moved focus carries over
        // into the next.
        KeyWindow w;
        QWidget* controls[] = {w.check, w.list, w.group};
        QWidget* target = controls[c.control];
        // Both arrays are indexed by the control's number and hold its neighbours in the focus
        // order: for the list (1), next is the group box and previous the check box.
        QWidget* next[] = {w.list, w.group, w.after};
        QWidget* previous[] = {w.before, w.check, w.list};
        target->setFocus();
        // If the focus never arrived, the key would prove nothing, so the test stops here instead
        // of reporting misleading moves.
        ASSERT_EQ(QApplication::focusWidget(), target) << c.what;
        const bool checkedBefore = w.check->isChecked();
        const bool listBefore = w.list->Checked(0);
        QTest::keyClick(target, c.key, c.modifiers);
        // Compared with the state before the key, not with a fixed value. The group box has no
        // state to toggle, so its cases test the focus alone.
        const bool toggled = c.control == 0 ? w.check->isChecked() != checkedBefore
                             : c.control == 1 ? w.list->Checked(0) != listBefore
                                              : false;
        EXPECT_EQ(toggled, c.toggles) << c.what;
        QWidget* expected = c.move == Stay ? target : c.move == Next ? next[c.control] : previous[c.control];
        EXPECT_EQ(QApplication::focusWidget(), expected) << c.what;
    }
}

TEST(StandardControlsTest, DisabledCheckBoxAndListDoNotToggle) {
    KeyWindow w;
    // Row 0 is current and now disabled, so Space and Ctrl, which both toggle an enabled item,
    // must leave it unchecked.
    w.list->setItemEnabled(0, false);
    w.list->setFocus();
    QTest::keyClick(w.list, Qt::Key_Space);
    QTest::keyClick(w.list, Qt::Key_Control);
    EXPECT_FALSE(w.list->Checked(0));
    // A click in the check column of an enabled item toggles it, elsewhere not.
    int clicks = 0;
    QObject::connect(w.list, &TWZListBox::clickCheck, [&] { ++clicks; });
    // The rectangle is in viewport coordinates, which is why the clicks below go to the viewport
    // and not to the list itself.
    const QRect column = w.list->checkColumn(1);
    ASSERT_TRUE(column.isValid());
    // Makes sure the point really falls on item 1 before it is clicked; a layout problem then
    // fails here and not as a missing toggle.
    ASSERT_EQ(w.list->itemAt(column.center()), w.list->item(1)) << column.x() << "," << column.y();
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, column.center());
    EXPECT_TRUE(w.list->Checked(1)) << clicks << " " << w.list->State(1) << " " << w.list->ItemEnabled(1);
    // The same row, 40 pixels right of the column's centre. The item stays checked and the signal
    // count stays at 1, so this click neither toggles nor reports a check.
    QTest::mouseClick(w.list->viewport(), Qt::LeftButton, {}, column.center() + QPoint(40, 0));
    EXPECT_TRUE(w.list->Checked(1));
    EXPECT_EQ(clicks, 1);
}

TEST(StandardControlsTest, ListBoxCyclesThroughGrayedWhenAllowed) {
    TWZListBox list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    list.setAllowGrayed(true);
    EXPECT_FALSE(list.Checked(0));
    EXPECT_EQ(list.State(0), Qt::Unchecked);
    // Starting from Unchecked, three toggles pass through grayed and checked and come back to
    // Unchecked.
    const Qt::CheckState cycle[] = {Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked};
    for (Qt::CheckState s : cycle) {
        list.toggleItem(0);
        EXPECT_EQ(list.State(0), s);
    }
    // The loop left the item unchecked; with graying off, the same toggle now goes straight to
    // Checked.
    list.setAllowGrayed(false);
    list.toggleItem(0);
    EXPECT_EQ(list.State(0), Qt::Checked);
    // The standard item API sees the same state.
    EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
}

TEST(StandardControlsTest, ItemImageIndexPadsTheSideList) {
    TWZListBox list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    list.setItemImageIndex(0, 3);
    list.setItemImageIndex(1, 2);
    ASSERT_EQ(list.imageIndexes().size(), 2);
    // Reading past the end answers 0 and also lengthens the list: two entries become six, which
    // the next line relies on. Indexes are not bounded by the number of items, here two.
    EXPECT_EQ(list.ItemImageIndex(5), 0);
    EXPECT_EQ(list.imageIndexes(), QStringList({"3", "2", "0", "0", "0", "0"}));
    // Writing pads in the same way: index 7 makes eight entries, with the new gap at 6 filled with
    // 0.
    list.setItemImageIndex(7, 4);
    EXPECT_EQ(list.imageIndexes().size(), 8);
    EXPECT_EQ(list.ItemImageIndex(7), 4);
    EXPECT_EQ(list.ItemImageIndex(6), 0);
}

TEST(StandardControlsTest, ButtonDropDownPartOpensThePopupWithoutClick) {
    QWidget w;
    auto* button = new TWzButton(&w);
    button->setGeometry(10, 10, 60, 22);
    button->setButtonStyle(sbsRightButton);
    button->setCaption(QStringLiteral("打印"));
    TWZPopupMenu menu;
    menu.addAction(QStringLiteral("预览"));
    button->setPopupMenu(&menu);
    int clicks = 0;
    QObject::connect(button, &TWzButton::clicked, [&] { ++clicks; });
    w.show();

    // The drop-down part takes the right 9 of 60 pixels, so the main part covers x 0 to 50 and the
    // arrow x 51 to 59. The clicks below at 55 and 50 fall on either side of that border.
    EXPECT_EQ(button->mainRect(), QRect(0, 0, 51, 22));
    EXPECT_EQ(button->dropDownRect(), QRect(51, 0, 9, 22));

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(55, 10));
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(menu.isVisible());
    // The menu's top left corner meets the button's bottom left one, at y 22, the button's height.
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, 22)));
    // Hidden by hand, so that the visibility checked after the next click is the result of that
    // click.
    menu.hide();

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(menu.isVisible());

    // Pressed inside, released outside: no click.
    sendMouse(button, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    // y 40 is below the button, which is 22 high.
    sendMouse(button, QEvent::MouseButtonRelease, QPoint(10, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, 1);

    // A menu button opens its menu wherever it is pressed and never clicks.
    button->setButtonStyle(sbsButtonMenu);
    // This point lay in the main part under the previous style, where a press counted as a click.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(menu.isVisible());
    menu.hide();

    // Disabled: nothing.
    button->setButtonStyle(sbsNormal);
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
}

TEST(StandardControlsTest, ButtonGlyphPlacesFollowTheLayout) {
    TWzButton button;
    button.resize(60, 40);
    QPixmap glyph(16, 12);
    glyph.fill(Qt::red);
    button.setGlyph(glyph);
    // Glyph alone: centred, halves rounded toward zero.
    EXPECT_EQ(button.glyphRect().topLeft(), QPoint(60 / 2 - 8, 40 / 2 - 6));
    button.setCaption(QStringLiteral("退出"));
    struct Case {
        TPXLayOut layout;
        QPoint glyph;
    };
    // Measured, not written as a number, because the width depends on the font of the machine
    // running the test.
    const int captionWidth = button.fontMetrics().horizontalAdvance(QStringLiteral("退出"));
    const Case cases[] = {
        {GlyphTop, {22, 4}},
        {GlyphBottom, {22, 40 - 4 - 12}},
        {GlyphLeft, {5, 14}},
        {GlyphRight, {captionWidth + 10, 14}},
    };
    for (const Case& c : cases) {
        button.setLayout(c.layout);
        EXPECT_EQ(button.glyphRect().topLeft(), c.glyph) << c.layout;
    }
    button.setButtonStyle(sbsRightButton);
    // The glyph is centred in the main part, 51 wide, not in the whole button: 51 / 2 is 25, less
    // 8 gives x 17 instead of 22.
    EXPECT_EQ(button.glyphCentre(), QPoint(51 / 2 - 8, 14));
}

TEST(StandardControlsTest, NestedPanelContinuesTheOuterPattern) {
    const QPixmap pic = pattern();
    const QImage tile = pic.toImage();
    TWZPanel outer;
    outer.resize(200, 150);
    // Without bevels every pixel of the three panels belongs to the pattern, so the whole area can
    // be compared.
    outer.setBevelOuter(bvNone);
    outer.setPicture(pic);
    auto* middle = new TWZPanel(&outer);
    middle->setBevelOuter(bvNone);
    // 13 and 17 are no multiples of the tile's 7 and 5. The inner panel starts at (18, 20) of the
    // outer one and must show tile pixel (4, 0) there; a pattern begun anew would show (0, 0).
    middle->setGeometry(13, 17, 120, 100);
    auto* inner = new TWZPanel(middle);
    inner->setBevelOuter(bvNone);
    inner->setGeometry(5, 3, 60, 50);
    const QImage shot = outer.grab().toImage();
    // Counted and checked once, so a shifted pattern gives one failure and not up to 30000.
    int mismatches = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            if (shot.pixel(x, y) != tile.pixel(x % 7, y % 5)) ++mismatches;
    EXPECT_EQ(mismatches, 0);

    // A panel with its own picture starts its own pattern.
    QPixmap plain(4, 4);
    plain.fill(Qt::blue);
    inner->setPicture(plain);
    const QImage shot2 = outer.grab().toImage();
    // One pixel inside the inner panel's corner at (18, 20).
    EXPECT_EQ(QColor(shot2.pixel(13 + 5 + 1, 17 + 3 + 1)), QColor(Qt::blue));
}

TEST(StandardControlsTest, LabelFollowsTheMouseOnlyAsALink) {
    TWZLabel label(QStringLiteral("查询"));
    label.setTextStyle(tsShadow);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &enter);
    EXPECT_EQ(label.TextStyle(), tsShadow);
    EXPECT_FALSE(label.font().bold());
    EXPECT_FALSE(label.font().underline());

    // From here the same enter event has an effect: raised, bold and underlined. The click leaves
    // the label recessed even after its release, until the mouse leaves.
    label.setLinkControl(true);
    QApplication::sendEvent(&label, &enter);
    EXPECT_EQ(label.TextStyle(), tsRaised);
    EXPECT_TRUE(label.font().bold());
    EXPECT_TRUE(label.font().underline());
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(label.TextStyle(), tsRecessed);
    QApplication::sendEvent(&label, &leave);
    // Leaving ends in tsNone; the tsShadow set at the start is not restored.
    EXPECT_EQ(label.TextStyle(), tsNone);
    EXPECT_FALSE(label.font().bold());
}

TEST(StandardControlsTest, DraggingASplitterEdgeResizesThePanel) {
    QWidget w;
    w.resize(300, 300);
    auto* layout = new QVBoxLayout(&w);
    // With no margins and no spacing the lower widget begins exactly where the panel ends, so its
    // y can be compared with the panel's height.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new TWZPanel(&w);
    top->setAlign(alTop);
    top->setSplitter(true);
    top->setFixedHeight(50);
    auto* rest = new QWidget(&w);
    layout->addWidget(top);
    layout->addWidget(rest, 1);
    w.show();
    // Lets the layout place the widgets before their geometry is read; the same is needed after
    // the drag.
    QApplication::processEvents();

    // The bottom 3 of 50 pixels, y 47 to 49; the press at y 48 below hits it.
    EXPECT_EQ(top->splitterStrip(), QRect(0, 47, top->width(), 3));
    // The strip is no room for the panel's controls.
    EXPECT_EQ(top->contentsMargins().bottom(), 1 + 2);

    sendMouse(top, QEvent::MouseButtonPress, QPoint(20, 48), Qt::LeftButton, Qt::LeftButton);
    // The pointer moves 20 pixels down from the press, so the height goes from 50 to 70.
    sendMouse(top, QEvent::MouseMove, QPoint(20, 68), Qt::NoButton, Qt::LeftButton);
    sendMouse(top, QEvent::MouseButtonRelease, QPoint(20, 68), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(top->height(), 70);
    EXPECT_EQ(rest->y(), 70);

    // Away from the edge the panel is not resized.
    sendMouse(top, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
    sendMouse(top, QEvent::MouseMove, QPoint(20, 5), Qt::NoButton, Qt::LeftButton);
    sendMouse(top, QEvent::MouseButtonRelease, QPoint(20, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(top->height(), 70);
}

// Renders a library dialog holding every standard control to
// build/artifacts/standard_controls.png, so the look can be checked by eye.
TEST(StandardControlsTest, DemoDialogScreenshot) {
    auto* dialog = new TFrmDlgBase;
    TFrmDlgBase& dlg = *dialog;
    dlg.setWindowTitle(QStringLiteral("控件示例"));
    dlg.resize(560, 420);
    EXPECT_EQ(dlg.BtnClose()->Caption(), QStringLiteral("退出"));
    EXPECT_EQ(dlg.BtnClose()->toolTip(), QStringLiteral("退出当前模块"));
    EXPECT_EQ(dlg.BtnClose()->Layout(), GlyphTop);

    auto* body = new QVBoxLayout(dlg.body());
    auto* picturePanel = new TWZPanel(dlg.body());
    picturePanel->setPicture(pattern());
    picturePanel->setAlign(alTop);
    picturePanel->setSplitter(true);
    picturePanel->setFixedHeight(70);
    auto* labels = new QHBoxLayout(picturePanel);
    const std::pair<TTextStyle, const char*> styles[] = {
        {tsNone, "普通"}, {tsRaised, "凸起"}, {tsRecessed, "凹下"}, {tsShadow, "阴影"}, {tsFrame, "边框"}};
    for (const auto& [style, caption] : styles) {
        auto* l = new TWZLabel(QString::fromUtf8(caption), picturePanel);
        l->setTextStyle(style);
        l->setShadowDepth(2);
        if (style == tsFrame) l->setFrameStyle(fsTop | fsBottom | fsLeft | fsRight);
        labels->addWidget(l);
    }
    body->addWidget(picturePanel);

    auto* row = new QHBoxLayout;
    auto* list = new TWZListBox(dlg.body());
    list->setListBoxStyle(lbsCheckBox | lbsBitmap);
    QPixmap img(12, 12);
    img.fill(Qt::darkGreen);
    list->setImageList({img});
    list->setAllowGrayed(true);
    list->addItems({QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("规格"), QStringLiteral("停用")});
    // The four rows show different looks: checked, grayed, unchecked and disabled.
    list->setChecked(0, true);
    list->setState(1, Qt::PartiallyChecked);
    list->setItemEnabled(3, false);
    row->addWidget(list);
    auto* group = new TWZGroupBox(QStringLiteral("选项"), dlg.body());
    auto* g = new QVBoxLayout(group);
    auto* check = new TWZCheckBox(QStringLiteral("含税价格"), group);
    check->setChecked(true);
    g->addWidget(check);
    g->addWidget(new TWZCheckBox(QStringLiteral("允许负库存"), group));
    g->addWidget(new TWZBitBtn(QStringLiteral("确定"), group));
    row->addWidget(group);
    body->addLayout(row);

    auto* buttons = new QHBoxLayout;
    QPixmap glyph(16, 16);
    // A new pixmap has undefined contents, so it is cleared before the circle is drawn.
    glyph.fill(Qt::transparent);
    {
        // The painter ends with this block; a pixmap should not be used elsewhere while a painter
        // is active on it.
        QPainter p(&glyph);
        p.setBrush(QColor(0x30, 0x70, 0xC0));
        p.drawEllipse(1, 1, 13, 13);
    }
    const std::pair<TPXLayOut, const char*> layouts[] = {
        {GlyphTop, "上图"}, {GlyphBottom, "下图"}, {GlyphLeft, "左图"}, {GlyphRight, "右图"}};
    for (const auto& [layout, caption] : layouts) {
        auto* b = new TWzButton(dlg.body());
        b->setGlyph(glyph);
        b->setCaption(QString::fromUtf8(caption));
        b->setLayout(layout);
        b->setFixedSize(70, 44);
        buttons->addWidget(b);
    }
    auto* menuButton = new TWzButton(dlg.body());
    menuButton->setCaption(QStringLiteral("打印"));
    menuButton->setButtonStyle(sbsRightButton);
    menuButton->setFixedSize(70, 44);
    buttons->addWidget(menuButton);
    auto* off = new TWzButton(dlg.body());
    off->setGlyph(glyph);
    off->setCaption(QStringLiteral("禁用"));
    off->setEnabled(false);
    off->setFixedSize(70, 44);
    buttons->addWidget(off);
    body->addLayout(buttons);

    dlg.show();
    // Runs the pending layout and show events, so that the grab has the final geometry.
    QApplication::processEvents();
    const QImage shot = dlg.grab().toImage();
    EXPECT_TRUE(shot.save(shotsDir() + QStringLiteral("/standard_controls.png")));
    dlg.close();
}
