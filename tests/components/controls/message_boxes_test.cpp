/*
 * Opens message boxes in real modal loops and checks both sides: what the window shows and what
 * the blocked caller gets back. A test arms a ModalDriver first and then makes the call; the
 * driver's timer fires inside the box's own event loop, where the action reads the window and
 * answers it. Widgets are found by object name (Label, Image, btn0 upwards), so the tests rely on
 * those names. The message service is shared state set through setMessages, and tests that install
 * one put nullptr back.
 */
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include "components/controls/message_boxes.h"
#include "components/controls/message_boxes_ui.h"
#include "components/controls/text_metrics_ui.h"
#include "modal_driver.h"
#include "foundation/messages.h"

using namespace qv;
using qvtest::ModalDriver;
using qvtest::typeKey;

namespace {

// What a box showed, read off the live window.
struct Seen {
    QString caption;
    QString text;
    QStringList buttons;
    QString focused;  // caption of the button with the focus
    bool hasPicture = false;
};

// Buttons are numbered from btn0 without gaps: the loop stops at the first missing number, so a
// skipped index would hide the buttons after it. A box with no Label leaves text empty.
Seen look(QWidget* w) {
    Seen s;
    s.caption = w->windowTitle();
    if (auto* label = w->findChild<QLabel*>(QStringLiteral("Label"))) s.text = label->text();
    for (int i = 0;; ++i) {
        auto* b = w->findChild<QPushButton*>(QStringLiteral("btn%1").arg(i));
        if (!b) break;
        s.buttons << b->text();
        // The window's focusWidget() is used instead of hasFocus(), since it names the chosen
        // child even when the window is not the active one.
        if (w->focusWidget() == b) s.focused = b->text();
    }
    s.hasPicture = w->findChild<QLabel*>(QStringLiteral("Image")) != nullptr;
    return s;
}

QPushButton* button(QWidget* w, int i) { return w->findChild<QPushButton*>(QStringLiteral("btn%1").arg(i)); }

class DialogMessagesTest : public ::testing::Test {
protected:
    void SetUp() override { setMessages(std::make_shared<DialogMessages>()); }
    void TearDown() override { setMessages(nullptr); }

    // Runs `call` while the next box is read and answered with `key`.
    template <typename F>
    auto answerWithKey(Qt::Key key, F call) {
        driver_.onNextModal([this, key](QWidget* w) {
            seen_ = look(w);
            typeKey(w, key);
        });
        // The call must return a value, because auto cannot hold void; boxes without a result are
        // wrapped in lambdas that return 0.
        auto result = call();
        EXPECT_TRUE(driver_.ran()) << "no box was shown";
        return result;
    }

    ModalDriver driver_;
    Seen seen_;
};

}  // namespace

TEST_F(DialogMessagesTest, ExitQuestionShowsYesNoWithNoPreselected) {
    const bool answer = answerWithKey(Qt::Key_Return, [] { return ConfirmExitUnsaved(); });
    EXPECT_FALSE(answer) << "Enter answers the preselected 否";
    EXPECT_EQ(seen_.caption, "提示！");
    EXPECT_EQ(seen_.text, "数据未存盘，是否退出？");
    EXPECT_EQ(seen_.buttons, (QStringList{"是", "否"}));
    EXPECT_EQ(seen_.focused, "否");
    EXPECT_TRUE(seen_.hasPicture);

    driver_.onNextModal([](QWidget* w) { button(w, 0)->click(); });
    EXPECT_TRUE(ConfirmExitUnsaved()) << "clicking 是 answers yes";
}

// Style 1 puts the focus on the first button and style 2 on the second. ConfirmBox gives a bool,
// so its rows expect 1 or 0; AskYesNo, AskOkCancel and ShowErrorBox give the id codes.
TEST_F(DialogMessagesTest, EnterPicksTheDefaultButtonOfEachBox) {
    struct Case {
        const char* name;
        std::function<int()> call;
        int expected;
        const char* caption;
        QStringList buttons;
        const char* focused;
    } cases[] = {
        {"info", [] { ShowInfoMsg("已保存"); return 0; }, 0, "信息", {"确定"}, "确定"},
        {"grid notice", [] { ShowInfoBox(TDefaultIcons::icInformation, "提示", "数量不能为空"); return 0; }, 0, "提示",
         {"确定"}, "确定"},
        {"delete question style 2", [] { return int(ConfirmBox("询问", "您是否确定删除?", 2)); }, 0, "询问",
         {"确定", "取消"}, "取消"},
        {"ok/cancel style 1", [] { return int(ConfirmBox("询问", "您是否确定删除?", 1)); }, 1, "询问",
         {"确定", "取消"}, "确定"},
        {"yes/no style 1", [] { return AskYesNo("是否真的要屏蔽字段!", "提示", 1); }, idYes, "提示", {"是", "否"}, "是"},
        {"yes/no style 2", [] { return AskYesNo("是否真的要屏蔽字段!", "提示", 2); }, idNo, "提示", {"是", "否"}, "否"},
        {"ok/cancel codes", [] { return AskOkCancel("继续？", "提示", 2); }, idCancel, "提示", {"确定", "取消"}, "取消"},
        {"error", [] { return ShowErrorBox("文件打不开", "错误"); }, idOk, "错误", {"确定"}, "确定"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset, a case that opens no box would be compared with what the previous
        // one showed.
        seen_ = {};
        EXPECT_EQ(answerWithKey(Qt::Key_Return, c.call), c.expected);
        EXPECT_EQ(seen_.caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(seen_.buttons, c.buttons);
        EXPECT_EQ(seen_.focused, QString::fromUtf8(c.focused));
    }
}

TEST_F(DialogMessagesTest, EmptyCaptionShowsTheApplicationName) {
    QCoreApplication::setApplicationName(QStringLiteral("Quorvant"));
    EXPECT_EQ(answerWithKey(Qt::Key_Return, [] { return AskYesNo("继续？", "", 1); }), idYes);
    EXPECT_EQ(seen_.caption, "Quorvant");
}

// The class library's English captions show in Chinese, whole, and the box
// speaks in the program's font.
TEST_F(DialogMessagesTest, CaptionsShowWholeInChineseInTheProgramsFont) {
    struct Case {
        const char* given;
        const char* shown;
    } cases[] = {{"Error", "错误"}, {"Warning", "警告"}, {"Information", "信息"}, {"Confirm", "确认"},
                 {"提示！", "提示！"}, {"Quorvant仓库管理系统 数据整理与恢复", "Quorvant仓库管理系统 数据整理与恢复"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        int width = 0;
        QFont font;
        // The width and font are copied out while the window is open; show() blocks until the key
        // closes it, so the captured locals are still alive.
        driver_.onNextModal([&](QWidget* w) {
            seen_ = look(w);
            width = w->width();
            font = w->findChild<QLabel*>(QStringLiteral("Label"))->font();
            typeKey(w, Qt::Key_Return);
        });
        messages().show("好", QString::fromUtf8(c.given), Messages::Icon::Error, {Messages::Button::Ok},
                        Messages::Button::Ok);
        ASSERT_TRUE(driver_.ran());
        EXPECT_EQ(seen_.caption, QString::fromUtf8(c.shown));
        QFont bold = font;
        bold.setBold(true);
        // The message is a single character, so the text cannot be what makes the window this
        // wide; the caption has to count in the width too.
        EXPECT_GT(width, QFontMetrics(bold).horizontalAdvance(seen_.caption) + 40);
        EXPECT_EQ(font.families(), programFont().families());
        EXPECT_EQ(font.pixelSize(), programFont().pixelSize());
    }
}

// Enter would agree to the style 1 ConfirmBox, as the table above shows, so Escape must not simply
// press the focused button. Closing a three-way question counts as Cancel, not as No.
TEST_F(DialogMessagesTest, DismissingAQuestionNeverAgrees) {
    EXPECT_FALSE(answerWithKey(Qt::Key_Escape, [] { return messages().question("删除吗？", true); }));
    EXPECT_FALSE(answerWithKey(Qt::Key_Escape, [] { return ConfirmBox("询问", "您是否确定删除?", 1); }));
    driver_.onNextModal([](QWidget* w) { w->close(); });
    EXPECT_EQ(messages().yesNoCancel("保存吗？"), Messages::Button::Cancel);
}

TEST_F(DialogMessagesTest, UnknownStyleShowsNothing) {
    // Armed once for the three calls, so an unexpected box is closed instead of blocking the test.
    // The timer needs a running event loop to fire: with no box there is none, and ran() stays
    // false.
    driver_.onNextModal([](QWidget* w) { w->close(); });
    EXPECT_EQ(AskYesNo("继续？", "提示", 3), 0);
    EXPECT_EQ(AskOkCancel("继续？", "提示", 0), 0);
    EXPECT_FALSE(ConfirmBox("询问", "您是否确定删除?", 3));
    EXPECT_FALSE(driver_.ran());
}

TEST(ControlBoxesRecorded, GoThroughTheMessagesService) {
    auto rec = std::make_shared<MessageRecorder>();
    setMessages(rec);
    ShowInfoBox(TDefaultIcons::icInformation, "提示", "单价不能小于零");
    rec->answer(Messages::Button::Ok);
    EXPECT_TRUE(ConfirmBox("询问", "您是否确定删除?", 2));
    // Put back before the ASSERT, which would leave the test early on failure. rec keeps the
    // recorder alive for the checks.
    setMessages(nullptr);
    ASSERT_EQ(rec->shown().size(), 2);
    EXPECT_EQ(rec->shown()[0].caption, "提示");
    EXPECT_EQ(rec->shown()[0].icon, Messages::Icon::Information);
    EXPECT_EQ(rec->shown()[1].text, "您是否确定删除?");
    EXPECT_EQ(rec->shown()[1].buttons, (QList<Messages::Button>{Messages::Button::Ok, Messages::Button::Cancel}));
    EXPECT_EQ(rec->shown()[1].defaultButton, Messages::Button::Cancel);
}

// The built window's layout.
class MsgdlgLayoutTest : public ::testing::Test {
protected:
    struct Geometry {
        QRect window;
        QRect label;
        bool wraps = false;
        QList<QRect> buttons;
        QStringList captions;
    };

    // Executes the box once and returns the layout copied from the live window. clickButton is a
    // zero-based index that must exist; a negative value closes the window without pressing a
    // button.
    Geometry run(TWZMsgdlg& box, int clickButton = 0) {
        Geometry g;
        driver_.onNextModal([&](QWidget* w) {
            g.window = QRect(QPoint(0, 0), w->size());
            auto* label = w->findChild<QLabel*>(QStringLiteral("Label"));
            g.label = label->geometry();
            g.wraps = label->wordWrap();
            for (int i = 0; button(w, i); ++i) {
                g.buttons << button(w, i)->geometry();
                g.captions << button(w, i)->text();
            }
            if (clickButton < 0)
                w->close();
            else
                button(w, clickButton)->click();
        });
        box.Execute();
        EXPECT_TRUE(driver_.ran());
        return g;
    }

    ModalDriver driver_;
};

// The label starts 8 pixels in and 18 follow the text. A row of n buttons takes 16 + 85 * n
// pixels, 101 for one, and half of the surplus shifts it right: a window 301 wide puts the button
// at 8 + 200 / 2 = 108.
TEST_F(MsgdlgLayoutTest, OneLineIsAsWideAsItsTextAndCentresItsButton) {
    TWZMsgdlg box;
    box.Message = QStringList{QStringLiteral("这一行文字比一排按钮宽得多，窗口按它定宽")};
    const int textWidth = QFontMetrics(box.Font).horizontalAdvance(box.Message.first());
    const Geometry g = run(box);
    EXPECT_EQ(g.label.left(), 8);
    EXPECT_EQ(g.window.width(), 8 + textWidth + 18);
    ASSERT_EQ(g.buttons.size(), 1);
    EXPECT_EQ(g.captions, QStringList{"确定"}) << "no captions: one 确定 button";
    EXPECT_EQ(g.buttons[0].size(), QSize(80, 25));
    EXPECT_EQ(g.buttons[0].left(), 8 + (g.window.width() - 101) / 2);
    EXPECT_GT(g.buttons[0].top(), g.label.bottom());
    EXPECT_LE(g.buttons[0].bottom(), g.window.bottom());
}

// Two buttons need 16 + 85 * 2 = 186 pixels, more than the one-character message, so the row sets
// the width. No surplus is left to centre, and the buttons start at 8 and 8 + 85 = 93.
TEST_F(MsgdlgLayoutTest, NeverNarrowerThanTheButtonRow) {
    TWZMsgdlg box;
    box.Message = QStringList{QStringLiteral("好")};
    box.Buttons = QStringList{"是", "否", "", ""};
    const Geometry g = run(box);
    EXPECT_EQ(g.captions, (QStringList{"是", "否"})) << "trailing empty captions give no buttons";
    EXPECT_EQ(g.window.width(), 16 + 85 * 2);
    EXPECT_EQ(g.buttons[0].left(), 8);
    EXPECT_EQ(g.buttons[1].left(), 93);
}

TEST_F(MsgdlgLayoutTest, PictureMovesTheTextRight) {
    TWZMsgdlg box;
    box.Message = QStringList{QStringLiteral("有图")};
    box.Icon = TDefaultIcons::icWarning;
    const Geometry g = run(box);
    EXPECT_GT(g.label.left(), 8 + 10);
}

TEST_F(MsgdlgLayoutTest, TextWiderThanTheScreenShareWraps) {
    TWZMsgdlg box;
    box.Message = QStringList{QString(200, QChar(0x5B57))};
    // The limit is 60 percent of the primary screen's width, rounded: 1366 pixels give 819.6 and
    // so 820.
    const int widestAllowed = qRound(QGuiApplication::primaryScreen()->geometry().width() * 0.6);
    const Geometry g = run(box);
    EXPECT_EQ(g.window.width(), widestAllowed);
    EXPECT_TRUE(g.wraps);
    EXPECT_GT(g.label.height(), 2 * QFontMetrics(box.Font).height());
    EXPECT_LE(g.label.right(), g.window.right());
    EXPECT_GT(g.buttons[0].top(), g.label.bottom());
}

// Result() is the zero-based index of the last button pressed and survives a later dismissal,
// while buttonPressed() speaks for the latest run alone. A Result() of 0 therefore needs
// buttonPressed() to tell the first button from a closed window.
TEST_F(MsgdlgLayoutTest, ClosingWithoutAButtonKeepsThePreviousResult) {
    TWZMsgdlg box;
    box.Message = QStringList{QStringLiteral("选一个")};
    box.Buttons = QStringList{"甲", "乙", "丙"};
    run(box, -1);
    EXPECT_EQ(box.Result(), 0);
    EXPECT_FALSE(box.buttonPressed());
    run(box, 2);
    EXPECT_EQ(box.Result(), 2);
    EXPECT_TRUE(box.buttonPressed());
    run(box, -1);
    EXPECT_EQ(box.Result(), 2);
    EXPECT_FALSE(box.buttonPressed());
}
