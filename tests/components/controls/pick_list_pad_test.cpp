/*
 * Pops up a list of candidates over a host window and checks its size, its place and the row the
 * mouse picks. The fixture stretches the host over the whole primary screen, so that the host
 * coordinates given to Popup can reach the screen's edges. Items have to be set before Popup,
 * which leaves an empty pad hidden, and a pad that is already shown is resized but not moved. Rows
 * are counted from 1, with 0 for none.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "components/controls/pick_list_pad_widget.h"
#include "components/controls/text_metrics_ui.h"

using namespace qv;

namespace {

// A mouse move straight to the pad: the platform's cursor moves that
// QTest::mouseMove goes through are not delivered reliably offscreen.
void moveMouse(QWidget* w, const QPoint& pos) {
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class PickListPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen_ = QGuiApplication::primaryScreen()->geometry();
        host_.setGeometry(screen_);
        edit_ = new QLineEdit(&host_);
        edit_->setGeometry(10, 10, 120, 22);
        host_.show();
        pad_ = new TWzIMEPad(&host_);
        pad_->setEditControl(edit_);
    }

    // The widest of the items plus 50 pixels, so a widest text of 120 gives 170. Not meant for an
    // empty list: a pad without items keeps its width of 200.
    int fittedWidth(const QStringList& items) const {
        const QFontMetrics fm(pad_->font());
        int widest = 0;
        for (const QString& s : items) widest = std::max(widest, TextWidthDBCS(fm, s));
        return widest + 50;
    }

    QRect screen_;
    QWidget host_;
    // edit_ and pad_ belong to host_ as their Qt parent, which deletes them.
    QLineEdit* edit_ = nullptr;
    TWzIMEPad* pad_ = nullptr;
};

}  // namespace

TEST_F(PickListPadTest, StartsHiddenAndStaysHiddenWithoutItems) {
    EXPECT_FALSE(pad_->isVisible());
    EXPECT_EQ(pad_->size(), QSize(200, 190));
    EXPECT_EQ(pad_->ItemIndex(), 1);
    pad_->Popup(10, 40);
    EXPECT_FALSE(pad_->isVisible());
    EXPECT_EQ(pad_->width(), 200);
}

TEST_F(PickListPadTest, WidthFitsEveryItemAndAShownPadKeepsItsPlace) {
    QStringList items;
    for (int i = 1; i <= 11; ++i) items << QStringLiteral("商品%1").arg(i);
    items << QStringLiteral("第十二个候选项的名称要比前面的都长得多");  // not among the shown rows
    pad_->setItems(items);
    pad_->Popup(10, 40);
    ASSERT_TRUE(pad_->isVisible());
    EXPECT_EQ(pad_->width(), fittedWidth(items));
    EXPECT_EQ(pad_->height(), 190);
    EXPECT_EQ(pad_->pos(), host_.mapToGlobal(QPoint(10, 40)));

    const QPoint placed = pad_->pos();
    pad_->setItems({QStringLiteral("短")});
    pad_->Popup(300, 300);
    EXPECT_EQ(pad_->pos(), placed) << "a shown pad is not moved";
    EXPECT_EQ(pad_->width(), fittedWidth({QStringLiteral("短")}));
}

// At 50 pixels from the bottom the 190-pixel pad does not fit, so it goes above the edit: on a
// screen 600 high, y is 550 - 22 - 190 = 338.
TEST_F(PickListPadTest, NearTheScreenEdgesItOpensAboveTheEditAndMovesLeft) {
    pad_->setItems({QStringLiteral("甲"), QStringLiteral("乙")});
    const QPoint nearBottom(20, screen_.height() - 50);
    pad_->Popup(nearBottom.x(), nearBottom.y());
    ASSERT_TRUE(pad_->isVisible());
    EXPECT_EQ(pad_->y(), host_.mapToGlobal(nearBottom).y() - edit_->height() - 190);
    pad_->hide();

    pad_->Popup(screen_.width() - 20, 40);
    EXPECT_EQ(pad_->geometry().right(), screen_.right());
    EXPECT_EQ(pad_->y(), host_.mapToGlobal(QPoint(0, 40)).y());
}

TEST_F(PickListPadTest, TheRowUnderTheMouseIsPicked) {
    pad_->setItems({QStringLiteral("红"), QStringLiteral("绿"), QStringLiteral("蓝")});
    pad_->Popup(10, 40);
    ASSERT_TRUE(pad_->isVisible());
    QSignalSpy picked(pad_, &TWzIMEPad::mouseDown);

    // The order matters: the last move has to follow one on row 3, since it checks that the
    // highlight is kept.
    struct Move {
        int y;
        int row;
    } moves[] = {
        {45, 2},  // second row
        {25, 1},  // first row
        {22, 1},  // the lower part of the title band already counts as row 1
        {5, 0},   // upper part of the title: no row
        {65, 3},
        {150, 3},  // below the last row: the highlight stays
    };
    for (const auto& m : moves) {
        moveMouse(pad_, QPoint(30, m.y));
        EXPECT_EQ(pad_->ItemIndex(), m.row) << "y " << m.y;
    }
    // The loop left row 3 highlighted; the pointer returns to row 2 before the click.
    moveMouse(pad_, QPoint(30, 45));
    QTest::mouseClick(pad_, Qt::LeftButton, {}, QPoint(30, 45));
    ASSERT_EQ(picked.count(), 1);
    const int row = picked.at(0).at(0).toInt();
    EXPECT_EQ(row, 2);
    EXPECT_EQ(pad_->Items().at(row - 1), "绿");
    EXPECT_FALSE(pad_->isVisible()) << "the pad hides after a click";
}
