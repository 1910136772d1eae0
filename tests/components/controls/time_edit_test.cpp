// The time field: what is typed stays as typed, a time is read only whole,
// Up and Down step the part the cursor is in.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "components/controls/time_typing.h"
#include "components/controls/wz_time_edit_widget.h"

using namespace qv;

TEST(TimeEditTest, TypedKeysStayAsTypedAndATimeIsReadOnlyWhole) {
    TWZTimeEdit edit;
    edit.show();
    edit.setTime(QTime(4, 3, 6));
    EXPECT_EQ(edit.text(), "04:03:06");
    edit.selectAll();
    QTest::keyClicks(&edit, "16:3");
    EXPECT_EQ(edit.text(), "16:3");
    EXPECT_FALSE(edit.time().isValid());
    EXPECT_FALSE(edit.settle());
    EXPECT_EQ(edit.text(), "16:3");
    QTest::keyClicks(&edit, "0");
    EXPECT_TRUE(edit.settle());
    EXPECT_EQ(edit.text(), "16:30:00");
    EXPECT_EQ(edit.time(), QTime(16, 30));

    // Up and Down: the hour, the minute or the second the cursor is in.
    const struct {
        int cursor;
        Qt::Key key;
        const char* shown;
    } steps[] = {{1, Qt::Key_Up, "17:30:00"}, {4, Qt::Key_Down, "17:29:00"}, {7, Qt::Key_Down, "17:28:59"},
                 {0, Qt::Key_Down, "16:28:59"}};
    for (const auto& s : steps) {
        edit.setCursorPosition(s.cursor);
        QTest::keyClick(&edit, s.key);
        EXPECT_EQ(edit.text(), s.shown) << s.cursor;
    }
    EXPECT_EQ(parseTypedTime(QStringLiteral(" ２３：５９ ")), QTime(23, 59));
    EXPECT_FALSE(parseTypedTime(QStringLiteral("٠٨:٣٠")));
}
