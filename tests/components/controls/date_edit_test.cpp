// The date field of every window: dates typed as the user types them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>
#include <variant>
#include <vector>

#include "components/controls/date_typing.h"
#include "components/controls/text_metrics_ui.h"
#include "components/controls/wz_date_edit_widget.h"
#include "foundation/messages.h"
#include "support/key_strokes.h"
#include "support/pointer_devices.h"

using namespace qv;

namespace {

// A window with an edit before and after the date, whose own filter moves
// the focus on Up, Down and Enter as the document headers and edit dialogs
// do, filed after the date field was made.
class DateWindow : public QWidget {
public:
    // `walks`: the window moves the focus on Up, Down and Enter; otherwise
    // nothing of it takes those keys (a date dialog).
    explicit DateWindow(const QDate& start = QDate(2026, 5, 16), bool walks = true) : walks_(walks) {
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
        if (!walks_ || watched != date || event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up) before->setFocus();
        else if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) after->setFocus();
        else return false;
        ++keysMovingOn;
        return true;
    }

    // A click into the field at a character position, as a user puts the
    // cursor into a section.
    void clickAt(int position) {
        QLineEdit* line = date->findChild<QLineEdit*>();
        line->setCursorPosition(position);
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier,
                          line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center());
    }

    QLineEdit* before;
    TWZDateEdit* date;
    QLineEdit* after;
    int keysMovingOn = 0;

private:
    bool walks_;
};

// Typed text or single keys, in order.
using Stroke = qvtest::KeyStroke;

using qvtest::typeStrokes;
using qvtest::typeWide;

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

// Walked into, the field leaves Up and Down to a window that walks its
// controls with them: walking through never changes the date. Once the user
// put the cursor into a section, they step it.
TEST(DateEdit, UpAndDownWalkTheWindowUntilASectionIsChosen) {
    enum Focus { Before, Date, After };
    const struct {
        std::vector<Stroke> keys;
        QDate expected;
        Focus focus;
    } cases[] = {
        {{Qt::Key_Down}, QDate(2026, 1, 31), After},
        {{Qt::Key_Up}, QDate(2026, 1, 31), Before},
        {{Qt::Key_Return}, QDate(2026, 1, 31), After},
        // What was typed is taken, and the walk goes on.
        {{"2027", Qt::Key_Down}, QDate(2027, 1, 31), After},
        {{Qt::Key_Right, "3", Qt::Key_Up}, QDate(2026, 3, 31), Before},
        // A section chosen with Right, Left, Home or End is stepped.
        {{Qt::Key_Right, Qt::Key_Up}, QDate(2026, 2, 28), Date},
        {{Qt::Key_End, Qt::Key_Up, Qt::Key_Up}, QDate(2026, 2, 2), Date},
        {{Qt::Key_End, Qt::Key_Left, Qt::Key_Left, Qt::Key_Down}, QDate(2025, 1, 31), Date},
        {{Qt::Key_Right, Qt::Key_Home, Qt::Key_Up}, QDate(2027, 1, 31), Date},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(show(c.keys).toStdString());
        DateWindow w(QDate(2026, 1, 31));
        typeStrokes(w.date, c.keys);
        EXPECT_EQ(w.date->date(), c.expected);
        QWidget* focus = c.focus == Before ? static_cast<QWidget*>(w.before)
                         : c.focus == After ? static_cast<QWidget*>(w.after)
                                            : static_cast<QWidget*>(w.date);
        EXPECT_TRUE(focus->hasFocus());
    }

    // Coming back into the field by the walk, the keys walk again.
    DateWindow w(QDate(2026, 1, 31));
    typeStrokes(w.date, {Qt::Key_Right, Qt::Key_Up});
    EXPECT_TRUE(w.date->sectionChosen());
    w.after->setFocus(Qt::TabFocusReason);
    w.date->setFocus(Qt::BacktabFocusReason);
    EXPECT_FALSE(w.date->sectionChosen());
    QTest::keyClick(w.date, Qt::Key_Down);
    EXPECT_EQ(w.date->date(), QDate(2026, 2, 28));
    EXPECT_TRUE(w.after->hasFocus());
}

// Where nothing of the window takes Up and Down, they step the section the
// cursor is in (a day, a month, a year).
TEST(DateEdit, UpAndDownStepTheSectionUnderTheCursorWhereNothingElseTakesThem) {
    DateWindow w(QDate(2026, 1, 31), /*walks=*/false);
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
    EXPECT_TRUE(w.date->hasFocus());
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
    const auto clickAt = [&](int position) { w.clickAt(position); };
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

    // An unfinished date stays as typed; the field holds no date.
    w.date->setDate(QDate(1900, 1, 1));
    typeStrokes(w.date, {"2027", Qt::Key_Tab});
    EXPECT_EQ(w.date->date(), QDate(1900, 1, 1));
    EXPECT_EQ(w.date->text(), QStringLiteral("2027--"));
}

TEST(DateEdit, ADateSetByTheWindowOrTheCalendarStartsTheTypingAfresh) {
    DateWindow w(QDate(2026, 5, 16));
    typeStrokes(w.date, {"2027-0"});
    w.date->setDate(QDate(2025, 3, 3));
    EXPECT_EQ(w.date->text(), QStringLiteral("2025-03-03"));
    typeStrokes(w.date, {Qt::Key_Home, "20240229"});
    EXPECT_EQ(w.date->date(), QDate(2024, 2, 29));
}

// A whole date typed after a click into the month or the day is that date;
// digits that fit the sections from there on retype them.
TEST(DateEdit, AWholeDateIsTakenWhereverTheCursorStood) {
    constexpr int kMonth = 6, kDay = 9;  // character positions clicked
    const struct {
        int clickedAt;
        std::vector<Stroke> keys;
        QDate expected;
    } cases[] = {
        {kMonth, {"20270105"}, QDate(2027, 1, 5)},
        {kMonth, {"2027-01-05"}, QDate(2027, 1, 5)},
        {kMonth, {"2027-1-5"}, QDate(2027, 1, 5)},
        {kMonth, {"2027/1/5", Qt::Key_Return}, QDate(2027, 1, 5)},
        {kDay, {"20270105"}, QDate(2027, 1, 5)},
        {kDay, {"2027-01-05"}, QDate(2027, 1, 5)},
        {kDay, {"2027-1-5", Qt::Key_Tab}, QDate(2027, 1, 5)},
        {kMonth, {"19991231"}, QDate(1999, 12, 31)},
        // The sections from the one clicked.
        {kMonth, {"03", Qt::Key_Tab}, QDate(2026, 3, 16)},
        {kMonth, {"0315"}, QDate(2026, 3, 15)},
        {kMonth, {"3-15"}, QDate(2026, 3, 15)},
        {kDay, {"20"}, QDate(2026, 5, 20)},
        {kDay, {"7", Qt::Key_Tab}, QDate(2026, 5, 7)},
        // A whole date typed after another.
        {0, {"20270105", "20280229"}, QDate(2028, 2, 29)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QString::number(c.clickedAt) + QLatin1Char(' ') + show(c.keys)).toStdString());
        DateWindow w(QDate(2026, 5, 16));
        if (c.clickedAt > 0) w.clickAt(c.clickedAt);
        typeStrokes(w.date, c.keys);
        if (w.date->hasFocus()) w.after->setFocus();
        EXPECT_EQ(w.date->date(), c.expected);
        EXPECT_EQ(w.date->text(), c.expected.toString(QStringLiteral("yyyy-MM-dd")));
    }
}

// A run of keys that forms no date, whether read from the section clicked
// or from the year, is refused: the field keeps the date it held, and what
// is typed after the refusal begins anew in the year.
TEST(DateEdit, ARunThatFormsNoDateIsRefusedWhereverTyped) {
    constexpr int kMonth = 6, kDay = 9;
    const struct {
        int clickedAt;
        std::vector<Stroke> keys;
        const char* shown = "2026-05-16";
    } cases[] = {
        {kMonth, {"2027-13-05"}}, {kMonth, {"20270230"}}, {kMonth, {"2027-02-30"}},
        {kDay, {"20271301"}, "01-05-16"}, {kDay, {"2027-04-31"}}, {kDay, {"56", Qt::Key_Return}},
        {kMonth, {"0230"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QString::number(c.clickedAt) + QLatin1Char(' ') + show(c.keys)).toStdString());
        DateWindow w(QDate(2026, 5, 16));
        w.clickAt(c.clickedAt);
        typeStrokes(w.date, c.keys);
        EXPECT_EQ(w.date->date(), QDate(2026, 5, 16));
        EXPECT_EQ(w.date->text(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(w.date->hasFocus());
    }
}

// Digits and separators as a Chinese input method types them in full width
// are the same date.
TEST(DateEdit, FullWidthDigitsAreDigits) {
    for (const char* typed : {"２０２７０１０５", "２０２７－０１－０５", "２０２７．１．５"}) {
        SCOPED_TRACE(typed);
        DateWindow w(QDate(2026, 5, 16));
        typeWide(w.date, QString::fromUtf8(typed));
        EXPECT_EQ(w.date->date(), QDate(2027, 1, 5));
    }
    EXPECT_EQ(DateTyping::parse(QString::fromUtf8("２０２７／１／５")), QDate(2027, 1, 5));
}

// A save that takes no focus settles what is being typed: a date is taken,
// a text that forms none stays as typed to be finished.
TEST(DateEdit, SettlingTakesATypedDateAndKeepsAnUnfinishedOne) {
    DateWindow w(QDate(2026, 5, 16));
    typeStrokes(w.date, {"2027-01-0"});
    const QDate held = w.date->date();
    EXPECT_FALSE(w.date->settle());
    EXPECT_EQ(w.date->text(), QStringLiteral("2027-01-0"));
    EXPECT_EQ(w.date->date(), held);
    EXPECT_TRUE(w.date->hasFocus());
    typeStrokes(w.date, {"5"});
    EXPECT_TRUE(w.date->settle());
    EXPECT_EQ(w.date->date(), QDate(2027, 1, 5));

    // Year and month typed: the day stays, as when the field is left.
    typeStrokes(w.date, {Qt::Key_Home, "2028-2"});
    EXPECT_TRUE(w.date->settle());
    EXPECT_EQ(w.date->date(), QDate(2028, 2, 5));

    // Named in the refusal of the window's save, the text kept.
    auto recorder = std::make_shared<qv::MessageRecorder>();
    qv::setMessages(recorder);
    typeStrokes(w.date, {Qt::Key_Home, "2029-0"});
    EXPECT_FALSE(settleDateFields(&w));
    EXPECT_EQ(recorder->texts(), QStringList{QStringLiteral("日期'2029-0-05'不是有效的日期!")});
    EXPECT_EQ(w.date->text(), QStringLiteral("2029-0-05"));
    qv::setMessages(nullptr);
}

// The focus leaving a text that forms no date leaves it as typed: the date
// held before stays, and once the focus has gone the user is told, the
// field named, and the cursor comes back to finish it.
TEST(DateEdit, LeavingAnUnfinishedTextKeepsItAndTellsTheUser) {
    auto recorder = std::make_shared<qv::MessageRecorder>();
    qv::setMessages(recorder);
    constexpr int kMonth = 6, kDay = 9;
    const struct {
        int clickedAt;
        std::vector<Stroke> keys;
        const char* left;
    } cases[] = {
        {0, {"2027-02", Qt::Key_Tab}, "2027-02-30"},  // a day the month lacks
        {0, {"202", Qt::Key_Tab}, "202-05-30"},        // a year of three digits
        {kMonth, {"13", Qt::Key_Tab}, "13-05-30"},     // read as a year
        {kDay, {"32", Qt::Key_Tab}, "32-05-30"},
        {kMonth, {"2027-01-0", Qt::Key_Tab}, "2027-01-0"},
        {0, {"2027-01-0", Qt::Key_Down}, "2027-01-0"},  // the window's walk
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((QString::number(c.clickedAt) + QLatin1Char(' ') + show(c.keys)).toStdString());
        recorder->clear();
        DateWindow w(QDate(2026, 5, 30));
        if (c.clickedAt > 0) w.clickAt(c.clickedAt);
        typeStrokes(w.date, c.keys);
        EXPECT_FALSE(w.date->hasFocus());
        EXPECT_EQ(w.date->text(), QString::fromLatin1(c.left));
        EXPECT_EQ(w.date->date(), QDate(2026, 5, 30));
        // Told when the focus change is over.
        EXPECT_TRUE(recorder->texts().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder->texts(), QStringList{QStringLiteral("日期'%1'不是有效的日期!").arg(c.left)});
        EXPECT_TRUE(w.date->hasFocus());
        EXPECT_EQ(w.date->text(), QString::fromLatin1(c.left));
    }

    // Finished where it was left.
    DateWindow w(QDate(2026, 5, 30));
    typeStrokes(w.date, {"2027-01-0", Qt::Key_Tab});
    QCoreApplication::processEvents();
    typeStrokes(w.date, {"5", Qt::Key_Tab});
    EXPECT_EQ(w.date->date(), QDate(2027, 1, 5));
    EXPECT_TRUE(w.after->hasFocus());

    // Told once: leaving the same text again tells nothing more, and an
    // action that takes the date still refuses it.
    recorder->clear();
    w.date->setFocus(Qt::TabFocusReason);
    typeStrokes(w.date, {"2028-0", Qt::Key_Tab});
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->texts().size(), 1);
    w.after->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->texts().size(), 1);
    EXPECT_TRUE(w.after->hasFocus());
    EXPECT_FALSE(settleDateFields(&w));
    EXPECT_EQ(recorder->texts().size(), 2);
    EXPECT_TRUE(w.date->hasFocus());

    // The window losing its activation, a popup opening, the window closed:
    // nothing is told, the text waits.
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        recorder->clear();
        DateWindow d(QDate(2026, 5, 30));
        typeStrokes(d.date, {"2027-01-0"});
        d.after->setFocus(reason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(recorder->texts().isEmpty()) << reason;
        d.date->setFocus(reason);
        EXPECT_EQ(d.date->text(), QStringLiteral("2027-01-0"));
        typeStrokes(d.date, {"5"});
        EXPECT_EQ(d.date->date(), QDate(2027, 1, 5));
    }
    recorder->clear();
    {
        DateWindow d(QDate(2026, 5, 30));
        typeStrokes(d.date, {"2027-01-0", Qt::Key_Tab});
        d.close();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(recorder->texts().isEmpty());
    qv::setMessages(nullptr);
}

// Another of the main window's child windows taking the focus is the
// window left, not the field: nothing is told, the text waits there.
TEST(DateEdit, AnotherChildWindowTakingTheFocusTellsNothing) {
    auto recorder = std::make_shared<qv::MessageRecorder>();
    qv::setMessages(recorder);
    QMdiArea area;
    auto* first = new QWidget;
    auto* date = new TWZDateEdit(QDate(2026, 5, 30), first);
    (new QVBoxLayout(first))->addWidget(date);
    auto* second = new QWidget;
    auto* other = new QLineEdit(second);
    (new QVBoxLayout(second))->addWidget(other);
    QMdiSubWindow* firstFrame = area.addSubWindow(first);
    area.addSubWindow(second);
    area.resize(640, 400);
    area.show();
    QApplication::setActiveWindow(&area);
    area.tileSubWindows();
    area.setActiveSubWindow(firstFrame);
    date->setFocus(Qt::TabFocusReason);
    typeStrokes(date, {"2027-01-0"});
    qvtest::pressOn(other);
    qvtest::releaseOn(other);
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join('|').toStdString();
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(date->text(), QStringLiteral("2027-01-0"));
    EXPECT_EQ(date->date(), QDate(2026, 5, 30));
    qv::setMessages(nullptr);
}

// PageUp, PageDown and the wheel step a date as Up and Down do where the
// window walks with them: only in a section the user chose, never in a
// field merely walked into.
TEST(DateEdit, PageKeysAndTheWheelStepOnlyAChosenSection) {
    for (const bool walks : {true, false}) {
        SCOPED_TRACE(walks);
        DateWindow w(QDate(2024, 5, 16), walks);
        for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp}) QTest::keyClick(w.date, key);
        qvtest::wheelOver(w.date, 1);
        qvtest::wheelOver(w.date, -1);
        EXPECT_EQ(w.date->date(), QDate(2024, 5, 16));
        EXPECT_TRUE(w.date->hasFocus());

        // A click into the day: the wheel steps days, PageDown ten.
        w.clickAt(9);
        qvtest::wheelOver(w.date, 1);
        EXPECT_EQ(w.date->date(), QDate(2024, 5, 17));
        qvtest::wheelOver(w.date, -2);
        EXPECT_EQ(w.date->date(), QDate(2024, 5, 15));
        QTest::keyClick(w.date, Qt::Key_PageDown);
        EXPECT_EQ(w.date->date(), QDate(2024, 5, 5));
        // Home chooses the year.
        QTest::keyClick(w.date, Qt::Key_Home);
        QTest::keyClick(w.date, Qt::Key_PageUp);
        EXPECT_EQ(w.date->date(), QDate(2034, 5, 5));
        // Typing ends the choice.
        typeStrokes(w.date, {"2025"});
        qvtest::wheelOver(w.date, 1);
        QTest::keyClick(w.date, Qt::Key_PageDown);
        EXPECT_EQ(w.date->date(), QDate(2025, 5, 5));
    }
}

// However little room its layout gives, a date field shows a whole date
// in the program's font.
TEST(DateEdit, ShowsAWholeDateWhateverItsPlace) {
    QWidget w;
    w.setFont(programFont());
    auto* grid = new QGridLayout(&w);
    auto* from = new TWZDateEdit(QDate(2028, 8, 28), &w);
    auto* to = new TWZDateEdit(QDate(2028, 12, 28), &w);
    grid->addWidget(new QLabel(QStringLiteral("日期从："), &w), 0, 0);
    grid->addWidget(from, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("到"), &w), 0, 2);
    grid->addWidget(to, 0, 3);
    grid->addWidget(new QLineEdit(&w), 0, 4);
    w.resize(20, 20);
    w.show();
    QCoreApplication::processEvents();
    for (TWZDateEdit* date : {from, to}) {
        auto* line = date->findChild<QLineEdit*>();
        const int text = QFontMetrics(line->font()).horizontalAdvance(date->text());
        // The line's text margins (2 each side) and the cursor.
        EXPECT_GE(line->width(), text + 5) << date->text().toStdString();
    }
}
