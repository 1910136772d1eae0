/*
 * Tests a dialog base that converts its captions from simplified to traditional characters when
 * shown and deletes itself after closing. A small dialog with one control of each relevant kind
 * records its hooks in a list, which shows where the conversion falls between them. The language,
 * the conversion table and the library's label colour are process-wide, so the fixture loads the
 * table before each test and resets the language and colour afterwards. Language and colour have
 * to be set before the dialog is shown.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include "components/controls/caption_language.h"
#include "components/controls/caption_pass_ui.h"
#include "components/controls/dialog_base_ui.h"
#include "components/controls/library_context.h"
#include "components/controls/wz_button_widget.h"
#include "components/controls/wz_panel_widget.h"
#include "components/controls/wz_small_controls_widget.h"
#include "modal_driver.h"
#include "support/fixture.h"

using namespace qv;

namespace {

// A library dialog that records its hooks and restores a setting after the
// caption pass, as the import wizards do.
class HookDialog : public TFrmDlgBase {
public:
    // The log is borrowed, not owned, and must outlive every show of the dialog because the hooks
    // write to it. Captions are given in simplified characters so that a conversion is visible.
    explicit HookDialog(QStringList* log) : log_(log) {
        setWindowTitle(QStringLiteral("导入数据"));
        auto* layout = new QVBoxLayout(body());
        label = new QLabel(QStringLiteral("第一表"), body());
        check = new TWZCheckBox(QStringLiteral("覆盖原有数据"), body());
        panel = new TWZPanel(body());
        panel->setCaption(QStringLiteral("说明"));
        button = new TWzButton(body());
        button->setCaption(QStringLiteral("开始"));
        push = new QPushButton(QStringLiteral("确定"), body());
        pages = new QTabWidget(body());
        // The page is created without a parent; addTab hands it to the tab widget, which then owns
        // it.
        pages->addTab(new QWidget, QStringLiteral("字段对应"));
        menu = new QMenu(this);
        action = menu->addAction(QStringLiteral("全部选定"));
        // This character has a different traditional form, so a pass that wrongly touched edits
        // would change it.
        edit = new QLineEdit(QStringLiteral("国"), body());
        // The element type is spelled out because the pointers have different classes and a bare
        // braced list would have no common type to deduce.
        for (QWidget* w : std::initializer_list<QWidget*>{label, check, panel, button, push, pages, edit})
            layout->addWidget(w);
    }
    QLabel* label;
    TWZCheckBox* check;
    TWZPanel* panel;
    TWzButton* button;
    QPushButton* push;
    QTabWidget* pages;
    QMenu* menu;
    QAction* action;
    QLineEdit* edit;

protected:
    // Logging the title along with the hook's name shows whether the conversion had already run at
    // that moment.
    void InitForm() override { *log_ << QStringLiteral("InitForm:") + windowTitle(); }
    void AfterShow() override {
        *log_ << QStringLiteral("AfterShow:") + windowTitle();
        // The saved value wins over whatever the pass wrote.
        label->setText(QStringLiteral("商品表"));
    }

private:
    QStringList* log_;
};

class DialogBaseTest : public ::testing::Test {
protected:
    // A missing table is a fatal failure here, so the test body does not run and report misleading
    // caption mismatches.
    void SetUp() override {
        TWZGB2BIG t;
        ASSERT_TRUE(t.loadFromFile(QDir(qvtest::programDir()).filePath(QStringLiteral("GB2BIG.tbl"))));
        gb2Big().setTable(t.table());
    }
    // Without this, a test that set language 3 or a label colour would leak it into the next one,
    // and some tests rely on the defaults.
    void TearDown() override {
        CaptionLanguage = 0;
        libraryContext().SysControl.FontColor.reset();
    }
    // Acts on a modal dialog while exec() is blocking the test.
    qvtest::ModalDriver driver_;
};

}  // namespace

TEST_F(DialogBaseTest, HooksRunAroundTheCaptionPass) {
    QStringList log;
    CaptionLanguage = 3;
    // The dialog deletes itself, so a guarded pointer is used: it turns null on deletion instead
    // of dangling.
    QPointer<HookDialog> dlg = new HookDialog(&log);
    dlg->show();
    // InitForm sees the caption as written, AfterShow the converted one.
    EXPECT_EQ(log, QStringList({QStringLiteral("InitForm:导入数据"), QStringLiteral("AfterShow:導入數據")}));
    // The text set in AfterShow is still there, so nothing in the pass overwrote it later.
    EXPECT_EQ(dlg->label->text(), QStringLiteral("商品表"));
    dlg->close();
}

TEST_F(DialogBaseTest, AtLanguageZeroEveryCaptionStays) {
    QStringList log;
    // The language is not set here; the test relies on the 0 that TearDown leaves behind.
    QPointer<HookDialog> dlg = new HookDialog(&log);
    dlg->show();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入数据"));
    EXPECT_EQ(dlg->check->text(), QStringLiteral("覆盖原有数据"));
    EXPECT_EQ(dlg->panel->Caption(), QStringLiteral("说明"));
    EXPECT_EQ(dlg->button->Caption(), QStringLiteral("开始"));
    EXPECT_EQ(dlg->pages->tabText(0), QStringLiteral("字段对应"));
    EXPECT_EQ(dlg->action->text(), QStringLiteral("全部选定"));
    dlg->close();
}

TEST_F(DialogBaseTest, AtLanguageThreeTheCaptionsAreConverted) {
    QStringList log;
    CaptionLanguage = 3;
    QPointer<HookDialog> dlg = new HookDialog(&log);
    QPalette green = dlg->label->palette();
    green.setColor(QPalette::WindowText, clGreen);
    dlg->label->setPalette(green);
    // The value reads as alpha, red, green, blue: FF, 00, 00, FF is opaque blue, the QColor(0, 0,
    // 255) expected below.
    libraryContext().SysControl.FontColor = 0xFF0000FFu;
    dlg->show();
    EXPECT_EQ(dlg->check->text(), QStringLiteral("覆蓋原有數據"));
    EXPECT_EQ(dlg->panel->Caption(), QStringLiteral("說明"));
    EXPECT_EQ(dlg->button->Caption(), QStringLiteral("開始"));
    EXPECT_EQ(dlg->push->text(), QStringLiteral("確定"));
    EXPECT_EQ(dlg->pages->tabText(0), QStringLiteral("字段對應"));
    EXPECT_EQ(dlg->action->text(), QStringLiteral("全部選定"));
    EXPECT_EQ(dlg->BtnClose()->Caption(), QStringLiteral("退出"));
    // Edits and hints are left alone.
    EXPECT_EQ(dlg->edit->text(), QStringLiteral("国"));
    EXPECT_EQ(dlg->BtnClose()->toolTip(), QStringLiteral("退出当前模块"));
    // The green marker takes the library's label colour.
    EXPECT_EQ(dlg->label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    dlg->close();
}

TEST_F(DialogBaseTest, GreenLabelsKeepTheirColourWithoutALibraryColour) {
    QWidget form;
    auto* label = new QLabel(QStringLiteral("标题"), &form);
    QPalette green = label->palette();
    green.setColor(QPalette::WindowText, clGreen);
    label->setPalette(green);
    // Runs the pass directly on a plain widget, with no dialog around it and no library colour
    // set, so the green has nothing to be replaced with.
    TranslateFormCaptions(&form);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), clGreen);
}

TEST_F(DialogBaseTest, ADialogClosedByButtonOrEscIsFreed) {
    // Covers three ways out: 0 clicks the close button, 1 presses Esc while the edit has the
    // focus, 2 calls accept().
    for (int how = 0; how < 3; ++how) {
        QStringList log;
        QPointer<HookDialog> dlg = new HookDialog(&log);
        dlg->show();
        QApplication::setActiveWindow(dlg);
        dlg->edit->setFocus();
        if (how == 0) dlg->BtnClose()->click();
        if (how == 1) QTest::keyClick(dlg->edit, Qt::Key_Escape);
        if (how == 2) dlg->accept();
        EXPECT_FALSE(dlg->isVisible()) << how;
        // Deletion is only queued on closing, and no event loop runs here to carry it out.
        // Delivering the queued deletions by hand is what lets the pointer become null; the
        // visibility check comes first because it still needs the object.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dlg.isNull()) << how;
    }
}

TEST_F(DialogBaseTest, ResultsOfAModalShowAreReadBeforeTheDialogGoes) {
    QStringList log;
    QPointer<HookDialog> dlg = new HookDialog(&log);
    // The handler has to be registered before exec(), which does not return until something closes
    // the dialog.
    driver_.onNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->accept(); });
    const int result = dlg->exec();
    EXPECT_EQ(result, QDialog::Accepted);
    // Still there to be read right after the show.
    ASSERT_FALSE(dlg.isNull());
    EXPECT_EQ(dlg->label->text(), QStringLiteral("商品表"));
    // Deletion waits for this call, which gives a caller time to read results from the controls
    // after exec() returns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull());
}
