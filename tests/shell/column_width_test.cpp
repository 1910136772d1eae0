#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "shell/column_width_ui.h"

using namespace qv;

TEST(ColumnWidth, EditsTakeNoMoreThanTheirColumnHolds) {
    QLineEdit name;
    limitToColumn(&name, "goods", "NAME");  // names match without regard to case
    QTest::keyClicks(&name, QString(101, QLatin1Char('n')));
    EXPECT_EQ(name.text().size(), 100);

    // A stricter limit of the window's own stays.
    QLineEdit ticket;
    ticket.setMaxLength(15);
    limitToColumn(&ticket, "GoodsIn", "OriginalNo");
    EXPECT_EQ(ticket.maxLength(), 15);

    // Long texts and unknown columns are not limited.
    QLineEdit free;
    limitToColumn(&free, "Goods", "Remarks");
    limitToColumn(&free, "NoSuchTable", "Name");
    EXPECT_EQ(free.maxLength(), 32767);

    QComboBox kind;
    kind.setEditable(true);
    limitToColumn(&kind, "Operationer", "Type");
    EXPECT_EQ(kind.lineEdit()->maxLength(), 20);
}

TEST(ColumnWidth, AFullMemoTakesNothingMoreWhereverTheCursorIs) {
    QPlainTextEdit memo;
    limitToWidth(&memo, 5);
    QTest::keyClicks(&memo, "abcdef");
    EXPECT_EQ(memo.toPlainText(), "abcde");
    // Pasted into the middle of a full memo: the text stays as it was.
    QTextCursor c = memo.textCursor();
    c.setPosition(2);
    memo.setTextCursor(c);
    memo.insertPlainText("XY");
    EXPECT_EQ(memo.toPlainText(), "abcde");
    EXPECT_EQ(memo.textCursor().position(), 2);
    // With room for one: the first character of what was pasted goes in.
    memo.setPlainText("abcd");
    c = memo.textCursor();
    c.setPosition(1);
    memo.setTextCursor(c);
    memo.insertPlainText("XY");
    EXPECT_EQ(memo.toPlainText(), "aXbcd");
}
