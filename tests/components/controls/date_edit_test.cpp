// The date field of every window: dates typed as the user types them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <variant>
#include <vector>

#include "components/controls/date_typing.h"
#include "components/controls/wz_date_edit_widget.h"
#include "support/key_strokes.h"

using namespace qv;

namespace {

// A window with an edit before and after the date, whose own filter moves
// the focus on Up, Down and Enter as the document headers and edit dialogs
// do, filed after the date field was made.
class DateWindow : public QWidget {
public:
    explicit DateWindow(const QDate& start = QDate(2026, 5, 16)) {
        auto* layout = new QVBoxLayout(this);
        before = new QLineEdit(this);
        date = new TWZDateEdit(this);
        after = new QLineEdit(this);
        layout->addWidget(before);
        layout->addWidget(date);
        layout->addWidget(after);
        date->setDate(start);
        date->installEventFilter(this);
        resize(240, 120);
        show();
        QApplication::setActiveWindow(this);
        date->setFocus(Qt::TabFocusReason);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != date || event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up) before->setFocus();
        else if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) after->setFocus();
        else return false;
        ++keysMovingOn;
        return true;
    }

    QLineEdit* before;
    TWZDateEdit* date;
    QLineEdit* after;
    int keysMovingOn = 0;
};

// Typed text or single keys, in order.
using Stroke = qvtest::KeyStroke;

using qvtest::typeStrokes;

QString show(const std::vector<Stroke>& strokes) {
    QStringList out;
    for (const Stroke& s : strokes)
        out << (std::holds_alternative<const char*>(s) ? QString::fromLatin1(std::get<const char*>(s))
                                                       : QStringLiteral("<key %1>").arg(int(std::get<Qt::Key>(s))));
    return out.join(QLatin1Char(' '));
}

}  // namespace

TEST(DateTyping, WrittenDatesAreReadAsWritten) {
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"20270105", QDate(2027, 1, 5)},   {"2027-01-05", QDate(2027, 1, 5)}, {"2027-1-5", QDate(2027, 1, 5)},
        {"2027/1/5", QDate(2027, 1, 5)},   {"2027.01.05", QDate(2027, 1, 5)}, {" 2024-2-29 ", QDate(2024, 2, 29)},
        {"2027-02-30", QDate()},           {"20270230", QDate()},             {"2027-13-01", QDate()},
        {"2027-1", QDate()},               {"2027-01/05", QDate()},           {"27-1-5x", QDate()},
        {"", QDate()},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTyping::parse(QString::fromLatin1(c.text)), c.date) << c.text;
}

TEST(DateEdit, KeepsTheFieldsFormatAndCalendar) {
    TWZDateEdit edit(QDate(2026, 5, 16));
    EXPECT_EQ(edit.displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(edit.calendarPopup());
    EXPECT_EQ(edit.text(), QStringLiteral("2026-05-16"));
}

TEST(DateEdit, ADateIsTakenAsTyped) {
    const struct {
        QDate start;
        std::vector<Stroke> keys;
        QDate expected;
    } cases[] = {
        {QDate(2026, 5, 16), {"20270105"}, QDate(2027, 1, 5)},
        {QDate(2026, 5, 16), {"2027-01-05"}, QDate(2027, 1, 5)},
        {QDate(2026, 5, 16), {"2027-1-5"}, QDate(2027, 1, 5)},
        {QDate(2026, 5, 16), {"2027/1/5"}, QDate(2027, 1, 5)},
        {QDate(2026, 5, 16), {"2027", Qt::Key_Right, "01", Qt::Key_Right, "05"}, QDate(2027, 1, 5)},
        {QDate(2026, 5, 16), {"2027", Qt::Key_Right, "1", Qt::Key_Right, "5"}, QDate(2027, 1, 5)},
        {QDate(2026, 5, 16), {"20261201"}, QDate(2026, 12, 1)},
        {QDate(2026, 5, 16), {"2026-12-1", Qt::Key_Return}, QDate(2026, 12, 1)},
        {QDate(2026, 5, 16), {"2024-2-29"}, QDate(2024, 2, 29)},
        // A month typed before its day may stand for a moment beside a day
        // it lacks.
        {QDate(2026, 1, 31), {"2026-02-28"}, QDate(2026, 2, 28)},
        {QDate(2026, 1, 31), {"20270228"}, QDate(2027, 2, 28)},
        // Only the year, or year and month: the rest stays.
        {QDate(2026, 5, 16), {"2027", Qt::Key_Tab}, QDate(2027, 5, 16)},
        {QDate(2026, 5, 16), {"2027-3", Qt::Key_Return}, QDate(2027, 3, 16)},
        // A section is typed again after Left, Backspace takes back a digit.
        {QDate(2026, 5, 16), {"20270105", Qt::Key_Left, "02"}, QDate(2027, 2, 5)},
        {QDate(2026, 5, 16), {"2027-0", Qt::Key_Backspace, "1-1"}, QDate(2027, 1, 1)},
        {QDate(2026, 5, 16), {"2027", Qt::Key_End, "09"}, QDate(2027, 5, 9)},
        // Letters never land in the date.
        {QDate(2026, 5, 16), {"2027x01a05"}, QDate(2027, 1, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.keys).toStdString());
        DateWindow w(c.start);
        typeStrokes(w.date, c.keys);
        if (w.date->hasFocus()) w.after->setFocus();
        EXPECT_EQ(w.date->date(), c.expected);
        EXPECT_EQ(w.date->text(), c.expected.toString(QStringLiteral("yyyy-MM-dd")));
    }
}

// A date that does not exist is refused as it is typed: the field goes back
// to the date it held and the year is typed again.
TEST(DateEdit, ADateThatDoesNotExistIsRefusedWhereItIsTyped) {
    const std::vector<Stroke> refused[] = {
        {"20270230"},      {"2027-02-30"}, {"2027-2-29"}, {"2027-04-31"},
        {"2027-13"},       {"2027-00"},    {"2027-01-00"}, {"2027-01-32"},
        {"2027-02", Qt::Key_Tab},  // 2027-02-30 left standing
        {"202", Qt::Key_Tab},      // a year of three digits
    };
    for (const auto& keys : refused) {
        SCOPED_TRACE(show(keys).toStdString());
        DateWindow w(QDate(2026, 5, 30));
        typeStrokes(w.date, keys);
        EXPECT_EQ(w.date->date(), QDate(2026, 5, 30));
        EXPECT_EQ(w.date->text(), QStringLiteral("2026-05-30"));
    }

    // After a refusal the cursor is in the year again: the whole date is
    // typed once more.
    DateWindow w(QDate(2026, 5, 16));
    typeStrokes(w.date, {"20270230", "20270228"});
    EXPECT_EQ(w.date->date(), QDate(2027, 2, 28));

    // Enter on a text that forms no date keeps the cursor in the field.
    DateWindow e(QDate(2026, 5, 30));
    typeStrokes(e.date, {"2027-02", Qt::Key_Return});
    EXPECT_TRUE(e.date->hasFocus());
    EXPECT_EQ(e.date->date(), QDate(2026, 5, 30));
    EXPECT_EQ(e.keysMovingOn, 0);
    // A date that exists goes on with Enter as the window has it.
    typeStrokes(e.date, {"2027-02-28", Qt::Key_Return});
    EXPECT_EQ(e.date->date(), QDate(2027, 2, 28));
    EXPECT_TRUE(e.after->hasFocus());
}

TEST(DateEdit, OutsideTheRangeIsRefusedToo) {
    DateWindow w(QDate(2026, 5, 16));
    w.date->setDateRange(QDate(2026, 1, 1), QDate(2026, 12, 31));
    typeStrokes(w.date, {"2027"});
    EXPECT_EQ(w.date->date(), QDate(2026, 5, 16));
    typeStrokes(w.date, {"20261231"});
    EXPECT_EQ(w.date->date(), QDate(2026, 12, 31));
}

TEST(DateEdit, UpAndDownStepTheSectionUnderTheCursor) {
    DateWindow w(QDate(2026, 1, 31));
    QTest::keyClick(w.date, Qt::Key_Up);  // the year
    EXPECT_EQ(w.date->date(), QDate(2027, 1, 31));
    QTest::keyClick(w.date, Qt::Key_Right);
    QTest::keyClick(w.date, Qt::Key_Up);  // the month: the day stays within it
    EXPECT_EQ(w.date->date(), QDate(2027, 2, 28));
    QTest::keyClick(w.date, Qt::Key_Right);
    QTest::keyClick(w.date, Qt::Key_Up);  // the day, on into the next month
    EXPECT_EQ(w.date->date(), QDate(2027, 3, 1));
    QTest::keyClick(w.date, Qt::Key_Down);
    QTest::keyClick(w.date, Qt::Key_Down);
    EXPECT_EQ(w.date->date(), QDate(2027, 2, 27));
    // The window's own Up and Down never took the keys.
    EXPECT_TRUE(w.date->hasFocus());
    EXPECT_EQ(w.keysMovingOn, 0);
    EXPECT_EQ(w.date->typingSection(), 2);

    // A section being typed is taken first, then stepped.
    typeStrokes(w.date, {Qt::Key_Home, "2028-1"});
    QTest::keyClick(w.date, Qt::Key_Down);
    EXPECT_EQ(w.date->date(), QDate(2027, 12, 27));
}

TEST(DateEdit, AClickPutsTheCursorIntoTheSectionClicked) {
    DateWindow w(QDate(2026, 5, 16));
    QLineEdit* line = w.date->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    const auto clickAt = [&](int position) {
        line->setCursorPosition(position);
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier,
                          line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
    };
    clickAt(9);  // in the day
    EXPECT_EQ(w.date->typingSection(), 2);
    EXPECT_EQ(line->selectedText(), QStringLiteral("16"));
    typeStrokes(w.date, {"20"});
    EXPECT_EQ(w.date->date(), QDate(2026, 5, 20));
    clickAt(6);  // in the month
    EXPECT_EQ(w.date->typingSection(), 1);
    QTest::keyClick(w.date, Qt::Key_Up);
    EXPECT_EQ(w.date->date(), QDate(2026, 6, 20));

    // A month that lacks the day stands while the cursor is clicked on into
    // the day, which is typed next.
    w.date->setDate(QDate(2026, 1, 31));
    clickAt(6);
    typeStrokes(w.date, {"02"});
    clickAt(9);
    EXPECT_EQ(w.date->text(), QStringLiteral("2026-02-31"));
    typeStrokes(w.date, {"28"});
    EXPECT_EQ(w.date->date(), QDate(2026, 2, 28));
}

TEST(DateEdit, AFieldWithoutADateTakesATypedOne) {
    DateWindow w(QDate(2026, 5, 16));
    w.date->setMinimumDate(QDate(1900, 1, 1));
    w.date->setSpecialValueText(QStringLiteral(" "));
    w.date->setDate(QDate(1900, 1, 1));
    w.after->setFocus();
    w.date->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.date->text(), QStringLiteral(" "));
    typeStrokes(w.date, {"20270105"});
    EXPECT_EQ(w.date->date(), QDate(2027, 1, 5));

    // An unfinished date goes back to no date.
    w.date->setDate(QDate(1900, 1, 1));
    typeStrokes(w.date, {"2027", Qt::Key_Tab});
    EXPECT_EQ(w.date->date(), QDate(1900, 1, 1));
    EXPECT_EQ(w.date->text(), QStringLiteral(" "));
}

TEST(DateEdit, ADateSetByTheWindowOrTheCalendarStartsTheTypingAfresh) {
    DateWindow w(QDate(2026, 5, 16));
    typeStrokes(w.date, {"2027-0"});
    w.date->setDate(QDate(2025, 3, 3));
    EXPECT_EQ(w.date->text(), QStringLiteral("2025-03-03"));
    typeStrokes(w.date, {Qt::Key_Home, "20240229"});
    EXPECT_EQ(w.date->date(), QDate(2024, 2, 29));
}
