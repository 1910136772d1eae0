/*
 * Drives an edit that resolves typed text to a record of a seeded Operationer table, using
 * synthetic focus events in place of a user. Leaving the edit starts the look-up, after which the
 * text holds the name and the hint holds the code; entering puts the code back for editing. Each
 * widget test therefore enters, types and leaves in that order, then compares text and hint.
 * Further tests cover failed look-ups and the border drawn around the edit, and the last calls the
 * look-up function without a widget.
 */
#include <QApplication>
#include <QFocusEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "masterdata/lookup_edit.h"
#include "masterdata/lookup_edit_widget.h"
#include "picker_test_support.h"
#include "support/fixture.h"

using namespace qv;

namespace {

class LookupEditTest : public qvtest::AcctSetFixture {
protected:
    void SetUp() override {
        AcctSetFixture::SetUp();
        // The rows are chosen for their collisions: the name of E03 is the code of E01, and E04
        // and E05 share one name. The quote in O'Hara is doubled only because SQL needs it.
        db().execute("INSERT INTO Operationer (Id, Name, Department) VALUES "
                     "('E01', '王小明', '销售部'), ('E02', 'O''Hara', '采购部'), ('E03', 'E01', '仓储部'), "
                     "('E04', '同名', ''), ('E05', '同名', '')");
        // The window is the Qt parent and deletes the edit, so the fixture must not delete it as
        // well.
        edit_ = new TMyEdit(&window_);
        edit_->setObjectName("EditClerk");
        edit_->TableName = "Operationer";
        edit_->TableKey = "Id";
        edit_->setGeometry(10, 10, 120, 22);
        window_.resize(300, 100);
        window_.show();
    }

    // The user moves into the edit and out of it again (by Tab).
    void enter() {
        // sendEvent delivers at once, so the edit's handler has finished when this returns,
        // whether or not the platform gave the window real focus.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(edit_, &in);
    }
    void leave() {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit_, &out);
    }
    void typeAndLeave(const QString& text) {
        enter();
        // Entering replaces the text with the kept code, so clearing has to come after enter();
        // otherwise the typed text would be mixed with the old code.
        edit_->clear();
        qvtest::typeText(edit_, text);
        leave();
    }

    QWidget window_;
    TMyEdit* edit_ = nullptr;
};

TEST_F(LookupEditTest, ResolvesCodeExactNameAndClearsPartialName) {
    struct C {
        const char* typed;
        const char* text;  // shown after leaving
        const char* hint;  // code kept
        const char* why;
    } cases[] = {
        {"E01", "王小明", "E01", "a code shows the record's name"},
        {"e01", "王小明", "E01", "codes compare without regard to letter case"},
        {"王小明", "王小明", "E01", "the exact name keeps the name and finds the code"},
        {"王小", "", "", "part of a name matches nothing: both cleared"},
        {"O'Hara", "O'Hara", "E02", "a quote in the text is looked up like any character"},
        {"%", "", "", "a percent is no wildcard"},
    };
    // One edit runs through all cases and carries its hint along. The partial name 王小 thus starts
    // with the E01 of the case before it, which shows that the code is really cleared.
    for (const C& c : cases) {
        typeAndLeave(QString::fromUtf8(c.typed));
        EXPECT_EQ(edit_->text(), QString::fromUtf8(c.text)) << c.why;
        EXPECT_EQ(edit_->Hint(), QString::fromUtf8(c.hint)) << c.why;
    }
    EXPECT_TRUE(msgs().texts().isEmpty()) << "the look-up never shows a box";
}

TEST_F(LookupEditTest, EnteringShowsTheCodeAndPickerResultBecomesTheName) {
    // A picker hands its code to the edit as text and hint.
    edit_->setText("E02");
    edit_->setHint("E02");
    leave();
    EXPECT_EQ(edit_->text(), "O'Hara");
    enter();
    EXPECT_EQ(edit_->text(), "E02") << "entering shows the code for editing";
    leave();
    EXPECT_EQ(edit_->text(), "O'Hara");

    // Entering an edit whose hint is empty empties its text.
    edit_->setHint(QString());
    // Up to here the text still reads O'Hara, so it is the empty hint that empties it.
    enter();
    EXPECT_EQ(edit_->text(), "");
    leave();
    EXPECT_EQ(edit_->text(), "");
    EXPECT_EQ(edit_->Hint(), "");
}

TEST_F(LookupEditTest, CodeOfOneRecordWinsOverTheNameOfAnother) {
    typeAndLeave("E01");  // E01 is the code of 王小明 and the name of E03
    EXPECT_EQ(edit_->Hint(), "E01");
    EXPECT_EQ(edit_->text(), "王小明");
    typeAndLeave("同名");
    EXPECT_EQ(edit_->Hint(), "E04") << "among equal names the smallest code";
}

TEST_F(LookupEditTest, ExitHandlerSeesTheValuesBeforeTheLookup) {
    QString seenText, seenHint;
    // The signal comes inside leave(), ahead of the look-up: the handler reads the typed E01 with
    // no code yet, and only afterwards does the name replace the text.
    QObject::connect(edit_, &TMyEdit::exited, [&] {
        seenText = edit_->text();
        seenHint = edit_->Hint();
    });
    enter();
    qvtest::typeText(edit_, "E01");
    leave();
    EXPECT_EQ(seenText, "E01");
    EXPECT_EQ(seenHint, "");
    EXPECT_EQ(edit_->text(), "王小明");
}

TEST_F(LookupEditTest, FailedLookupAndPlainEditChangeNothing) {
    Database closed;
    edit_->setAConnection(&closed);
    typeAndLeave("anything");
    EXPECT_EQ(edit_->text(), "anything") << "no connection: text and hint stay";
    // The connection works again but the table is unknown. E01 would resolve in Operationer, so
    // its staying as typed shows that the failure left the text alone.
    edit_->TableName = "NoSuchTable";
    edit_->setAConnection(&db());
    typeAndLeave("E01");
    EXPECT_EQ(edit_->text(), "E01");

    edit_->TableName.clear();
    edit_->setHint(QString());
    typeAndLeave("自由文字");
    EXPECT_EQ(edit_->text(), "自由文字") << "an edit without a table keeps what is typed";
    // With a table set, entering on an empty hint would empty the text; without one the text has
    // to survive.
    enter();
    EXPECT_EQ(edit_->text(), "自由文字");
    EXPECT_TRUE(msgs().texts().isEmpty());
}

TEST_F(LookupEditTest, LeavingWithTheWholeWindowIsNoExit) {
    enter();
    qvtest::typeText(edit_, "王小");
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(edit_, &out);
    EXPECT_EQ(edit_->text(), "王小") << "a picker opening over the window must still see the typed text";
}

TEST_F(LookupEditTest, BorderFollowsTheEditsSize) {
    EXPECT_EQ(edit_->Shape1->size(), QSize(0, 0)) << "no border drawn until a type is set";
    edit_->setBorderType(TBorderType::btUnder);
    EXPECT_FALSE(edit_->hasFrame());
    // For an edit of 120 by 22 the underline starts at x 1, is 120 - 1 = 119 wide and lies on the
    // last pixel row, 22 - 1 = 21.
    EXPECT_EQ(edit_->Shape1->geometry(), QRect(1, 21, 119, 1));
    EXPECT_EQ(edit_->Shape1->penColor(), QColor(Qt::black));
    edit_->resize(200, 30);
    EXPECT_EQ(edit_->Shape1->geometry(), QRect(1, 29, 199, 1)) << "the underline moves to the new bottom edge";
    edit_->setBorderType(TBorderType::btSingle);
    // The box is inset by one pixel on each side: 200 - 2 = 198 wide and 30 - 2 = 28 high.
    EXPECT_EQ(edit_->Shape1->geometry(), QRect(1, 1, 198, 28));
    EXPECT_EQ(edit_->Shape1->penColor(), QColor(0xC0, 0xC0, 0xC0));
    edit_->setBorderType(TBorderType::btNone);
    EXPECT_EQ(edit_->Shape1->size(), QSize(0, 0));
}

TEST(LookupEditCore, UnknownTableOrClosedConnectionFails) {
    Database closed;
    // Failed is an outcome of its own, apart from finding nothing: in the edit tests a failure
    // keeps the text while an unmatched text is cleared. A null connection counts as a failure
    // too.
    EXPECT_EQ(lookupCodeOrName(&closed, "Operationer", "x").outcome, LookupEditResult::Failed);
    EXPECT_EQ(lookupCodeOrName(nullptr, "Operationer", "x").outcome, LookupEditResult::Failed);
}

}  // namespace
