/*
 * Drives the edit controls, their pads and the calendar with simulated key and mouse events, then
 * checks text, focus, geometry and stored field values. Most edit tests place the control in an
 * EditWindow, so that Return, arrow keys and refused input show up as focus moving or staying. The
 * number, date and pick-list pads are fetched through static accessors of the edit classes, so a
 * test first opens a pad from an edit and then sends keys to the pad itself. Calendars built here
 * take their current day from fixedToday. The bound edits run against a two-row dataset set up by
 * DBEditTest, which also collects the messages shown on bad input.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

#include "components/controls/calendar_widget.h"
#include "components/controls/ini_file.h"
#include "components/controls/number_edit_widget.h"
#include "components/controls/num_pad_widget.h"
#include "components/controls/pick_list_pad_widget.h"
#include "components/controls/wz_db_edit_widget.h"
#include "components/controls/wz_edit_widget.h"
#include "foundation/dataset.h"
#include "foundation/messages.h"
#include "support/key_strokes.h"

using namespace qv;

namespace {

// A window with an edit before and after the one under test.
class EditWindow : public QWidget {
public:
    // The order of the addWidget calls puts the two line edits above and below the tested one. The
    // window has to be shown and active before a test calls setFocus, since Qt reports a
    // focusWidget only within the active window. The children belong to the window by parentage,
    // so the three pointers are good only while it lives.
    EditWindow() {
        auto* layout = new QVBoxLayout(this);
        before = new QLineEdit(this);
        edit = new TWZEdit(this);
        after = new QLineEdit(this);
        layout->addWidget(before);
        layout->addWidget(edit);
        layout->addWidget(after);
        resize(200, 120);
        show();
        QApplication::setActiveWindow(this);
    }
    QLineEdit* before;
    TWZEdit* edit;
    QLineEdit* after;
};

// Handed to the calendars as a function in place of the system clock, so that no expected date
// depends on the day of the run.
QDate fixedToday() { return QDate(2024, 3, 13); }

}  // namespace

// Checks the character filter twice: first by asking IsValidChar directly, then by typing into a
// focused edit, where a refused key must leave no trace in the text.
TEST(EditTest, ValidCharsAndKeys) {
    struct Case {
        const char* valid;
        QChar key;
        bool accepted;
    };
    // An empty set means no restriction, not that nothing is allowed: "a" passes. The control
    // characters 13 and 27 are refused even then, so Return and Esc never count as text.
    const Case cases[] = {
        {"", QLatin1Char('a'), true},     {"", QChar(13), false},           {"", QChar(27), false},
        {"1234567890", QLatin1Char('7'), true}, {"1234567890", QLatin1Char('a'), false},
        {"1234567890", QLatin1Char('-'), false}, {"1234567890", QChar(13), false},
    };
    TWZEdit edit;
    for (const Case& c : cases) {
        edit.setValidChars(QString::fromLatin1(c.valid));
        EXPECT_EQ(edit.IsValidChar(c.key), c.accepted) << c.valid << " " << int(c.key.unicode());
    }

    EditWindow w;
    w.edit->setValidChars(QStringLiteral("1234567890"));
    w.edit->setFocus();
    // The filter works key by key: "a" and "-" are dropped and the digits around them stay, giving
    // 123 rather than a refusal of the whole input.
    QTest::keyClicks(w.edit, QStringLiteral("12a-3"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("123"));
    // Return is a move to the next control here, so the text must be unchanged and the focus on
    // the edit below. Up and Down do the same towards either neighbour.
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), QStringLiteral("123"));
    EXPECT_EQ(QApplication::focusWidget(), w.after);
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w.before);
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.after);
}

TEST(EditTest, EditAndButtonRectangles) {
    TWZEdit edit;
    edit.resize(100, 22);
    // No data type has been set yet, so there is no button and the text has the full 100 by 22.
    EXPECT_EQ(edit.ButtonRect(), QRect());
    EXPECT_EQ(edit.GetEditRect(), QRect(0, 0, 100, 22));
    edit.setDataType(edtNumber);
    // Read from the edit, so the sums hold for whatever picture it carries. With a glyph 13 wide
    // the button would start at x 84 and be 16 wide, and the text would be 85 wide: it covers 0 to
    // 84 and so shares one pixel column with the button.
    const int glyph = edit.Button().Glyph.width();
    // Button at the right: glyph width + 3 wide; the text stops before it.
    EXPECT_EQ(edit.ButtonRect(), QRect(100 - glyph - 3, 0, glyph + 3, 22));
    EXPECT_EQ(edit.GetEditRect(), QRect(0, 0, 100 - (glyph + 3 - 1), 22));
    // Without its own border: the button one pixel in from top and bottom,
    // the text rectangle moved in.
    edit.setBorderSingle(false);
    EXPECT_EQ(edit.ButtonRect(), QRect(100 - glyph - 3, 1, glyph + 3, 20));
    // With the same 13-wide glyph the text is 82 wide from x 2 and ends at 83, just before the
    // button. In height it runs from 3 to 21, the last row of the edit.
    EXPECT_EQ(edit.GetEditRect(), QRect(2, 3, 100 - (glyph + 3 - 1) - 3, 19));
    // A hidden button, or one without a glyph, has no area.
    edit.setButtonVisible(false);
    EXPECT_EQ(edit.ButtonRect(), QRect());
    edit.setButtonVisible(true);
    edit.setButtonGlyph(QPixmap());
    EXPECT_EQ(edit.ButtonRect(), QRect());
    // With no button area only the border's own 3 pixels come off the width: 100 - 3 = 97.
    EXPECT_EQ(edit.GetEditRect(), QRect(2, 3, 97, 19));
}

// An edit changes its colour while it has the focus and must remember which one to put back. The
// first half checks the return, the second that a colour set in between becomes the one that is
// kept.
TEST(EditTest, FocusColourReturnsAndAColourSetWhileFocusedStays) {
    EditWindow w;
    const QColor white(Qt::white);
    w.edit->setColor(white);
    w.edit->setText(QStringLiteral("abc"));
    w.edit->setFocus();
    EXPECT_EQ(w.edit->Color(), w.edit->palette().color(QPalette::ToolTipBase));
    // Gaining the focus also selects the whole text, so the next typed key replaces it. Later
    // tests rely on this when they type without clearing first.
    EXPECT_EQ(w.edit->selectedText(), QStringLiteral("abc"));
    w.after->setFocus();
    EXPECT_EQ(w.edit->Color(), white);

    w.edit->setFocus();
    // Set after the focus colour is already showing. If the edit still held white as the colour to
    // return to, leaving it would undo this call.
    w.edit->setColor(Qt::yellow);
    EXPECT_EQ(w.edit->Color(), QColor(Qt::yellow));
    w.after->setFocus();
    EXPECT_EQ(w.edit->Color(), QColor(Qt::yellow));
}

TEST(EditTest, KeypadPlusOpensTheCalculatorWhoseEnterGivesTheValue) {
    EditWindow w;
    w.edit->setDataType(edtNumber);
    w.edit->setText(QStringLiteral("12"));
    w.edit->setFocus();
    // The keypad modifier marks this as the hot key. The pad is up as soon as the call returns,
    // and it is the shared one, so the pointer fetched next serves for the later openings in this
    // test as well.
    QTest::keyClick(w.edit, Qt::Key_Plus, Qt::KeypadModifier);
    TWZNumPad* pad = TWZEdit::sharedNumPad();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->isVisible());
    EXPECT_EQ(w.edit->text(), QStringLiteral("12"));  // no "+" typed
    // Under the edit, its right edge at the edit's.
    EXPECT_EQ(pad->geometry().top(), w.edit->mapToGlobal(QPoint(0, w.edit->height() + 1)).y());
    // QRect::right() is left + width - 1, so 1 is added to get the true edge before comparing.
    // That edge lies two pixels inside the edit's width.
    EXPECT_EQ(pad->geometry().right() + 1, w.edit->mapToGlobal(QPoint(w.edit->width() - 2, 0)).x());
    // The pad starts from the edit's text, so "*3" works on 12 and Return writes 36 back and
    // closes the pad.
    QTest::keyClicks(pad, QStringLiteral("*3"));
    QTest::keyClick(pad, Qt::Key_Return);
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(w.edit->text(), QStringLiteral("36"));

    // The edit takes the rounded result, as the pad shows it.
    w.edit->setText(QStringLiteral("1234.56"));
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(pad->isVisible());
    // 1234.56 and 0.01 have no exact binary form, so their sum may be off in its last digits. The
    // text is compared exactly and must come out as 1234.57.
    QTest::keyClicks(pad, QStringLiteral("+0.01"));
    QTest::keyClick(pad, Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), QStringLiteral("1234.57"));
    // A result goes on whole into the next operation and to the edit.
    w.edit->setText(QStringLiteral("1"));
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(pad->isVisible());
    // Operations chain from left to right. If the third were cut to the digits on show before
    // being multiplied, the result would be 0.999... and not 1.
    QTest::keyClicks(pad, QStringLiteral("/3*3"));
    QTest::keyClick(pad, Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), QStringLiteral("1"));
    w.edit->setText(QStringLiteral("36"));

    // Esc with nothing entered cancels: the old text returns.
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(pad->isVisible());
    // What is typed in the pad appears in the edit at once, before any Return. That is why
    // cancelling has to put 36 back and cannot simply close the pad.
    QTest::keyClicks(pad, QStringLiteral("5"));
    EXPECT_EQ(w.edit->text(), QStringLiteral("5"));
    QTest::keyClick(pad, Qt::Key_Escape);  // clears the entry
    EXPECT_TRUE(pad->isVisible());
    QTest::keyClick(pad, Qt::Key_Escape);  // cancels
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(w.edit->text(), QStringLiteral("36"));
}

// Follows the button through the edit's states: read-only stops the click, a handler takes the
// place of the pad, and disabling hides the button.
TEST(EditTest, ReadOnlyIgnoresTheButtonAndDisablingHidesIt) {
    EditWindow w;
    w.edit->setDataType(edtNumber);
    int handled = 0;
    w.edit->OnButtonClick = [&] { ++handled; };
    w.edit->setReadOnly(true);
    // Called directly, without a mouse event, so the read-only check has to sit in ButtonClick
    // itself and not only in the painting or hit test.
    w.edit->ButtonClick();
    EXPECT_EQ(handled, 0);
    w.edit->setReadOnly(false);
    w.edit->ButtonClick();
    EXPECT_EQ(handled, 1);
    // The handler alone runs: no pad.
    EXPECT_TRUE(!TWZEdit::sharedNumPad() || !TWZEdit::sharedNumPad()->isVisible());

    w.edit->setEnabled(false);
    EXPECT_FALSE(w.edit->Button().Visible);
    // The type becomes plain text while the edit is disabled. Enabling turns the button's Visible
    // on all the same, so the flag does not depend on the type set in between.
    w.edit->setDataType(edtText);
    w.edit->setEnabled(true);
    EXPECT_TRUE(w.edit->Button().Visible);  // enabling shows the button again

    // With no visible button "+" is typed.
    TWZEdit plain;
    plain.show();
    plain.setFocus();
    QTest::keyClick(&plain, Qt::Key_Plus);
    EXPECT_EQ(plain.text(), QStringLiteral("+"));
}

// The hint is sent on gaining the focus and withdrawn with an empty string on losing it. Comparing
// the whole list also proves that each change of focus reports just once. The type must be set
// before the focus arrives, as the hint belongs to an edit with a button.
TEST(EditTest, HotKeyHintFollowsTheButton) {
    EditWindow w;
    QStringList hints;
    w.edit->OnHotKeyHint = [&](const QString& h) { hints << h; };
    w.edit->setDataType(edtDate);
    w.edit->setFocus();
    w.after->setFocus();
    EXPECT_EQ(hints, QStringList({QStringLiteral(" [+键]: 弹出对话框选择 "), QString()}));
}

TEST(EditTest, DatePadPicksADayByKeys) {
    EditWindow w;
    w.edit->setDataType(edtDate);
    w.edit->setText(QStringLiteral("2024-02-28"));
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_Plus, Qt::KeypadModifier);
    TWZDatePad* pad = TWZEdit::sharedDatePad();
    ASSERT_NE(pad, nullptr);
    ASSERT_TRUE(pad->isVisible());
    EXPECT_EQ(pad->Date().GetDate(), QDate(2024, 2, 28));
    // The keys cross a leap day and two month ends: Right gives 29 February, Down adds a week and
    // gives 7 March, Page Down a month and gives 7 April.
    QTest::keyClick(pad, Qt::Key_Right);
    QTest::keyClick(pad, Qt::Key_Down);
    QTest::keyClick(pad, Qt::Key_PageDown);
    QTest::keyClick(pad, Qt::Key_Return);
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(w.edit->text(), QStringLiteral("2024-04-07"));

    // Esc restores what was there.
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_Plus, Qt::KeypadModifier);
    // Left has moved the pad's day before the cancel, so the text must come back as it was. One
    // Esc is enough here, while the number pad needs two when it holds an entry.
    QTest::keyClick(pad, Qt::Key_Left);
    QTest::keyClick(pad, Qt::Key_Escape);
    EXPECT_EQ(w.edit->text(), QStringLiteral("2024-04-07"));
}

// Fixes the pixel layout that drawing and mouse handling share, at the default size first and then
// with the week column and today button added.
TEST(CalendarTest, MetricsAndCellHitTest) {
    TWZCalendar cal(nullptr, fixedToday);
    EXPECT_EQ(cal.size(), QSize(141, 155));
    EXPECT_EQ(cal.rowHeight(), 18);
    EXPECT_EQ(cal.unitWidth(), 6);
    EXPECT_EQ(cal.horizontalOffset(), 3);
    // Seven columns and six rows of 18 pixels make 126 by 108. Cells count from 1 along the rows,
    // so cell 9 is the second of the second row, at (7 + 18, 42 + 18).
    EXPECT_EQ(cal.gridRect(), QRect(7, 42, 126, 108));
    EXPECT_EQ(cal.cellRect(1), QRect(7, 42, 18, 18));
    EXPECT_EQ(cal.cellRect(9), QRect(25, 60, 18, 18));
    struct Case {
        QPoint p;
        int cell;
    };
    // Each cell owns its left and top edges but not the next cell's: x 24 is still cell 1 and x 25
    // is already cell 2. The grid's last pixel (132, 149) is cell 42. A point left of the grid or
    // above it gives -1.
    const Case cases[] = {{{7, 42}, 1}, {{24, 59}, 1}, {{25, 42}, 2}, {{132, 149}, 42}, {{6, 50}, -1}, {{50, 30}, -1}};
    for (const Case& c : cases) EXPECT_EQ(cal.cellAt(c.p), c.cell) << c.p.x() << "," << c.p.y();

    cal.setOptions(coShowPopups | coShowWeeks | coShowTodayBtn);
    cal.resize(200, 200);
    // Integer division drops the rest: 170 / 8 is 21 and 192 / 25 is 7, which makes the week
    // column 28 wide. The 25 units equal its 4 plus seven days of 3, the 18 / 6 seen above.
    EXPECT_EQ(cal.rowHeight(), (200 - 30) / 8);
    EXPECT_EQ(cal.unitWidth(), (200 - 8) / 25);
    EXPECT_EQ(cal.weekColumnWidth(), 4 * cal.unitWidth());
    // A QRect made from two points includes both corners, hence the extra - 1 on each side. The
    // button covers x 4 to 195 and y 178 to 197.
    EXPECT_EQ(cal.partRect(3), QRect(QPoint(4, 200 - 22), QPoint(200 - 4 - 1, 200 - 2 - 1)));
}

// Stepping past the end of a month either turns the page or keeps it, depending on the options.
TEST(CalendarTest, RightOnTheLastDayDependsOnTheOptions) {
    TWZCalendar fresh(nullptr, fixedToday);
    fresh.Date().SetDate(QDate(2024, 3, 31));
    QTest::keyClick(&fresh, Qt::Key_Right);
    // 1 April 2024 is a Monday, so the April page begins with that very day and has no cells from
    // March.
    EXPECT_EQ(fresh.Date().FirstCellDate(), QDate(2024, 4, 1));

    TWZCalendar set(nullptr, fixedToday);
    set.setOptions(coShowPopups);
    set.Date().SetDate(QDate(2024, 3, 31));
    QTest::keyClick(&set, Qt::Key_Right);
    EXPECT_EQ(set.Date().GetDate(), QDate(2024, 4, 1));
    // The date has moved into April but the grid still shows March. Its 42 cells run from 26
    // February to 7 April, so the new day is visible without turning the page.
    EXPECT_EQ(set.Date().FirstCellDate(), QDate(2024, 2, 26));

    // Ctrl with the previous button steps a year.
    TWZCalendar c(nullptr, fixedToday);
    c.Date().SetDate(QDate(2024, 2, 29));
    const QPoint prev = c.partRect(1).center();
    QTest::mouseClick(&c, Qt::LeftButton, Qt::ControlModifier, prev);
    // 2023 has no 29 February, so the step back by a year lands on the last day of that month
    // instead of spilling into March.
    EXPECT_EQ(c.Date().GetDate(), QDate(2023, 2, 28));
}

// A press already moves the date, and the release decides whether it counts. Letting go outside
// the grid confirms the choice, unless coCancelIfOut is set, which brings the old date back.
TEST(CalendarTest, ReleaseOutsideTheGridAcceptsUnlessCancelIfOut) {
    for (bool cancelIfOut : {false, true}) {
        TWZCalendar cal(nullptr, fixedToday);
        cal.setOptions(cancelIfOut ? (coShowPopups | coCancelIfOut) : coShowPopups);
        cal.Date().SetDate(QDate(2024, 3, 13));
        int accepted = 0;
        QObject::connect(&cal, &TWZCustomCalendar::accepted, [&] { ++accepted; });
        // The cell is looked up by date, so the click hits 20 March wherever the page layout puts
        // it.
        const int cell = cal.Date().CellOfDate(QDate(2024, 3, 20));
        QTest::mousePress(&cal, Qt::LeftButton, {}, cal.cellRect(cell).center());
        EXPECT_EQ(cal.Date().GetDate(), QDate(2024, 3, 20));
        // The point (70, 5) lies above the grid, which starts at y 42 in the default size.
        QTest::mouseRelease(&cal, Qt::LeftButton, {}, QPoint(70, 5));
        EXPECT_EQ(accepted, cancelIfOut ? 0 : 1) << cancelIfOut;
        EXPECT_EQ(cal.Date().GetDate(), cancelIfOut ? QDate(2024, 3, 13) : QDate(2024, 3, 20)) << cancelIfOut;
    }
}

TEST(CalendarTest, ColoursAssignOnlyFromColours) {
    TWZCalendar a(nullptr, fixedToday), b(nullptr, fixedToday);
    b.Colors()->setColor(TWZCalendarColors::WeekEnd, Qt::blue);
    a.Colors()->Assign(b.Colors());
    EXPECT_EQ(a.Colors()->color(TWZCalendarColors::WeekEnd), QColor(Qt::blue));
    QObject other;
    try {
        // A plain QObject is no source of colours, so Assign must throw. ADD_FAILURE is reached
        // only when it returns normally.
        a.Colors()->Assign(&other);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("错误提示"));
    }
}

// Renders a calendar and both pads into one picture for a person to look at. The only thing
// asserted is that the image could be saved; its pixels are not compared.
TEST(CalendarTest, PadsScreenshot) {
    QWidget host;
    host.resize(480, 340);
    auto* cal = new TWZCalendar(&host, fixedToday);
    cal->move(10, 10);
    cal->setOptions(coShowPopups | coShowToday | coShowTodayBtn | coFullDisplay);
    cal->setTodayCaption(QStringLiteral("今天:"));
    cal->resize(180, 190);
    cal->Date().SetDate(QDate(2024, 3, 13));
    auto* pad = new TWZNumPad(&host);
    // Passing Qt::Widget makes the pad an embedded child, because host.grab() does not include
    // separate windows. Changing the parent also hides a widget, so show() has to come afterwards.
    // The date pad goes through the same steps.
    pad->setParent(&host, Qt::Widget);
    pad->move(220, 10);
    pad->setText(QStringLiteral("123.45"));
    pad->show();
    auto* datePad = new TWZDatePad(&host, fixedToday);
    datePad->setParent(&host, Qt::Widget);
    datePad->setOptions(coShowPopups | coShowWeeks);
    datePad->resize(datePad->padSize());
    datePad->move(220, 120);
    datePad->Date().SetDate(QDate(2024, 3, 13));
    datePad->show();
    host.show();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../artifacts");
    QDir().mkpath(dir);
    EXPECT_TRUE(host.grab().save(dir + QStringLiteral("/calendar_and_pads.png")));
}

namespace {

// Gives each test an open dataset with rows A01 and B02 in memory and a recorder that takes the
// messages, so a refused value can be checked by its text.
class DBEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = std::make_shared<MessageRecorder>();
        setMessages(recorder_);
        FieldDef code{QStringLiteral("Code")};
        // The lookup test expects this size again as the edit's maxLength.
        code.size = 6;
        FieldDef name{QStringLiteral("Name")};
        FieldDef qty{QStringLiteral("Qty")};
        // The number type makes the bound edit filter and check what is typed, and the values are
        // read back as doubles.
        qty.type = QMetaType::Double;
        ds_.setFieldDefs({code, name, qty});
        ds_.open();
        for (const auto& [c, n, q] : {std::tuple{"A01", "螺丝", 5.0}, std::tuple{"B02", "螺母", 7.5}}) {
            ds_.append();
            ds_.fieldByName(QStringLiteral("Code")).setValue(QString::fromUtf8(c));
            ds_.fieldByName(QStringLiteral("Name")).setValue(QString::fromUtf8(n));
            ds_.fieldByName(QStringLiteral("Qty")).setValue(q);
            ds_.post();
        }
        // Appending moves the cursor along, so it goes back to A01, the row whose values the tests
        // expect first.
        ds_.first();
    }
    // The message sink is global. Taking the recorder out keeps later tests from reporting into
    // this one's.
    void TearDown() override { setMessages(nullptr); }

    DataSet ds_;
    std::shared_ptr<MessageRecorder> recorder_;
};

}  // namespace

TEST_F(DBEditTest, ShowsTheFieldAndWritesTypedNumbersWhole) {
    EditWindow w;
    auto* qty = new TWZDBEDIT(&w);
    w.layout()->addWidget(qty);
    qty->show();
    EXPECT_TRUE(qty->isReadOnly());  // nothing bound yet
    qty->setDataSource(&ds_);
    // The source alone is not enough: the edit becomes writable once it knows both the dataset and
    // the field.
    qty->setDataField(QStringLiteral("Qty"));
    EXPECT_FALSE(qty->isReadOnly());
    EXPECT_EQ(qty->text(), QStringLiteral("5"));
    ds_.next();
    EXPECT_EQ(qty->text(), QStringLiteral("7.5"));

    qty->setFocus();
    // The focus has selected 7.5, so the first digit replaces it. The keystroke also puts the
    // dataset into editing, while the field itself gets the number only when the focus leaves.
    QTest::keyClicks(qty, QStringLiteral("12a.5"));  // the letter is refused
    EXPECT_EQ(qty->text(), QStringLiteral("12.5"));
    EXPECT_TRUE(ds_.isEditing());
    w.after->setFocus();
    EXPECT_DOUBLE_EQ(ds_.fieldByName(QStringLiteral("Qty")).asDouble(), 12.5);

    // A number past what the figures hold is refused and the focus stays.
    qty->setFocus();
    qty->selectAll();
    // The "e" gets through where "a" did not, since it can be part of a number. The check on
    // leaving therefore has to catch the size, and the field must keep 12.5.
    QTest::keyClicks(qty, QStringLiteral("1e20"));
    w.after->setFocus();
    EXPECT_EQ(recorder_->texts(), QStringList{QStringLiteral("'1e20'不是有效的数值")});
    EXPECT_EQ(QApplication::focusWidget(), qty);
    EXPECT_DOUBLE_EQ(ds_.fieldByName(QStringLiteral("Qty")).asDouble(), 12.5);

    // Full-width digits and point, as a Chinese input method types them.
    recorder_->clear();
    qty->setFocus();
    qty->selectAll();
    qvtest::typeWide(qty, QString::fromUtf8("１２．７５"));
    w.after->setFocus();
    EXPECT_TRUE(recorder_->texts().isEmpty()) << recorder_->texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(ds_.fieldByName(QStringLiteral("Qty")).asDouble(), 12.75);

    qty->setReadOnly(true);
    EXPECT_FALSE(qty->CanModify());
}

// The edit of an amount or quantity: full-width digits, point and signs
// are the plain ones, shown and read as such.
TEST(NumberEditTest, FullWidthFiguresAreTheFiguresTheyAre) {
    EditWindow w;
    auto* amount = new TNumberEdit(&w, 2);
    w.layout()->addWidget(amount);
    amount->show();
    amount->setFocus();
    qvtest::typeWide(amount, QString::fromUtf8("－１２．５"));
    // The conversion reaches the text itself, not just the number read from it.
    EXPECT_EQ(amount->text(), QStringLiteral("-12.5"));
    // number() is optional, so a text that does not read ends the test here, before the
    // dereference below.
    ASSERT_TRUE(amount->number().has_value());
    EXPECT_DOUBLE_EQ(*amount->number(), -12.5);
    EXPECT_TRUE(amount->accept());
    // Set as text, as a window fills it: read the same.
    amount->setText(QString::fromUtf8("１２"));
    EXPECT_DOUBLE_EQ(amount->number().value_or(0), 12);
}

TEST_F(DBEditTest, LookupShowsTheCodeWhileFocusedAndTheNameOtherwise) {
    EditWindow w;
    auto* partner = new TWZDBEDIT(&w);
    w.layout()->addWidget(partner);
    partner->show();
    // Names the field shown while editing, then the one shown at rest. There is no setDataField
    // call here; this pair does the binding.
    partner->LookupField = {QStringLiteral("Code"), QStringLiteral("Name"), true};
    partner->setDataSource(&ds_);
    EXPECT_EQ(partner->text(), QStringLiteral("螺丝"));
    partner->setFocus();
    EXPECT_EQ(partner->text(), QStringLiteral("A01"));
    EXPECT_EQ(partner->maxLength(), 6);
    w.after->setFocus();
    EXPECT_EQ(partner->text(), QStringLiteral("螺丝"));
}

// Typing opens a list of suggestions under the handlers' control, and Return turns the typed
// spelling into a code.
TEST(EditTest, PickListPadWhileTyping) {
    EditWindow w;
    w.edit->setImePadVisible(true);
    QStringList seen;
    // Called once per keystroke with the full text so far, first "l" and then "ls". It adds two
    // items each time, yet two are expected at the end, so the list must be emptied before each
    // call.
    w.edit->OnImeTextChange = [&](const QString& text, TWzIMEPad* pad) {
        seen << text;
        pad->Items() << QStringLiteral("螺丝") << QStringLiteral("螺母");
    };
    // Leaves code untouched for an unknown spelling. For "ls" the code replaces the typed text on
    // Return.
    w.edit->OnImeCode = [](const QString& typed, QString& code) {
        if (typed == QLatin1String("ls")) code = QStringLiteral("G001");
    };
    w.edit->setFocus();
    QTest::keyClicks(w.edit, QStringLiteral("ls"));
    EXPECT_EQ(seen, QStringList({"l", "ls"}));
    TWzIMEPad* pad = TWZCustomEdit::sharedImePad();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->isVisible());
    EXPECT_EQ(pad->EditControl(), w.edit);
    EXPECT_EQ(pad->Items().size(), 2);
    QTest::keyClick(w.edit, Qt::Key_Return);
    EXPECT_EQ(w.edit->text(), QStringLiteral("G001"));
    EXPECT_EQ(QApplication::focusWidget(), w.after);
    // Leaving the edit frees the pad.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An object given to deleteLater is destroyed only when its deferred event is handled, so the
    // event is forced above. The shared pointer must then read null, not point at the freed pad.
    EXPECT_EQ(TWZCustomEdit::sharedImePad(), nullptr);
}

TEST(CalendarTest, MonthMenuAndYearSpinOnTheTitle) {
    TWZCalendar cal(nullptr, fixedToday);
    cal.resize(220, 190);
    cal.Date().SetDate(QDate(2024, 3, 13));
    cal.show();
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.partRect(4).center());
    ASSERT_NE(cal.monthMenu(), nullptr);
    EXPECT_TRUE(cal.monthMenu()->isVisible());
    ASSERT_EQ(cal.monthMenu()->actions().size(), 12);
    // Actions count from 0, so index 7 is August. trigger() runs the action without a click and
    // leaves the menu open, hence the explicit hide().
    cal.monthMenu()->actions().at(7)->trigger();
    cal.monthMenu()->hide();
    EXPECT_EQ(cal.Date().GetDate(), QDate(2024, 8, 13));
    // 1 August 2024 is a Thursday, so the page begins with Monday 29 July.
    EXPECT_EQ(cal.Date().FirstCellDate(), QDate(2024, 7, 29));

    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.partRect(5).center());
    QSpinBox* spin = cal.yearSpin();
    ASSERT_NE(spin, nullptr);
    ASSERT_TRUE(spin->isVisible());
    EXPECT_EQ(spin->value(), 2024);
    // The keys go to the line edit inside the spin box, where real typing would arrive, so the
    // test covers the filtering at that place.
    QWidget* field = spin->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("19"));  // typing is ignored
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(spin->value(), 2025);
    // Return takes over the year and hides the spin box; day and month stay as they were.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(spin->isVisible());
    EXPECT_EQ(cal.Date().GetDate(), QDate(2025, 8, 13));

    // Esc in the spin cancels the calendar.
    int cancelled = 0;
    QObject::connect(&cal, &TWZCustomCalendar::cancelled, [&] { ++cancelled; });
    QTest::mouseClick(&cal, Qt::LeftButton, {}, cal.partRect(5).center());
    // Esc in the inner field must reach the calendar as one cancel, with the year still at 2025.
    QTest::keyClick(spin->findChild<QLineEdit*>(), Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(cal.Date().Year(), 2025);
}
