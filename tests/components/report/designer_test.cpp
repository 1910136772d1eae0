/*
 * Drives the report designer as a user would, with mouse and key events sent to the canvas and
 * actions triggered by object name, then checks the template held in memory and the file on disk.
 * The fixture gives the tests a writable copy of a shipped template and a recorder that captures
 * messages and answers questions. Canvas positions are in pixels and template measures in
 * millimetres, so the tests convert through the canvas scale. Preview and printing are covered
 * only for a missing file.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "components/report/design_canvas_widget.h"
#include "components/report/report_designer_window.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/template_file.h"
#include "report_fixture.h"
#include "foundation/messages.h"
#include "support/fixture.h"

using namespace qv::report;

namespace {

// buttons is the state after the event, so a release passes NoButton. sendEvent returns once the
// widget has handled the event, which lets callers check the result straight away.
void mouse(QWidget* w, QEvent::Type type, const QPointF& pos, Qt::MouseButtons buttons) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The stop halfway makes the canvas handle a drag in two moves, so the final offset must match the
// whole distance and not just the last step.
void drag(QWidget* w, const QPointF& from, const QPointF& to) {
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Returns the first band of the kind, or -1 if there is none; -1 must not be used as an index.
int bandIndex(const ReportTemplate& t, BandKind k) {
    for (int i = 0; i < t.bands.size(); ++i)
        if (t.bands[i].kind == k) return i;
    return -1;
}

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = std::make_shared<qv::MessageRecorder>();
        // The recorder replaces the message handler for the whole program, so it has to be in
        // place before a window can report or ask something.
        qv::setMessages(recorder_);
        file_ = dir_.filePath(QStringLiteral("GoodsIn1.rmf"));
        ASSERT_TRUE(QFile::copy(QDir(qvtest::programDir()).filePath(QStringLiteral("Report/GoodsIn1.rmf")), file_));
        // QFile::copy carries the permissions over as well. A read-only original would give a copy
        // that the designer could not save.
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override { qv::setMessages(nullptr); }

    QTemporaryDir dir_;
    QString file_;
    std::shared_ptr<qv::MessageRecorder> recorder_;
};

}  // namespace

// One long session in which each step starts from the state the previous one left, so the steps
// cannot be reordered freely.
TEST_F(DesignerTest, ItemsAreMovedResizedPlacedEditedAndSavedBack) {
    ReportDesignerWindow w;
    ASSERT_TRUE(w.openFile(file_));
    w.setSampleData(qvtest::documentData(3));
    w.show();
    DesignCanvasWidget* canvas = w.canvas();
    // Pixels per millimetre: a drag of 10 * k pixels moves an item by 10 in template units.
    const double k = canvas->scale();
    const int master = bandIndex(w.reportTemplate(), BandKind::Master);
    ASSERT_GE(master, 0);

    // Click the "单号" field and drag it 10 mm to the right.
    int item = -1;
    for (int i = 0; i < w.reportTemplate().bands[master].items.size(); ++i)
        if (w.reportTemplate().bands[master].items[i].field == QStringLiteral("单号")) item = i;
    ASSERT_GE(item, 0);
    // A copy, so it still holds the original rectangle after the drags change the template.
    const QRectF before = w.reportTemplate().bands[master].items[item].rect;
    const QPointF center = canvas->itemRect(master, item).center();
    drag(canvas, center, center + QPointF(10 * k, 0));
    EXPECT_EQ(canvas->selectedBand(), master);
    EXPECT_EQ(canvas->selectedItem(), item);
    EXPECT_NEAR(w.reportTemplate().bands[master].items[item].rect.x(), before.x() + 10, 0.01);
    EXPECT_TRUE(w.isModified());
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("*")));
    // The property panel shows the selected field.
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("LbKind"))->text(), QStringLiteral("字段"));
    EXPECT_NEAR(w.findChild<QDoubleSpinBox*>(QStringLiteral("SpinX"))->value(), before.x() + 10, 0.01);

    // Its lower right handle makes it 5 mm wider and 2 mm taller.
    const QPointF corner = canvas->itemRect(master, item).bottomRight();
    drag(canvas, corner, corner + QPointF(5 * k, 2 * k));
    EXPECT_NEAR(w.reportTemplate().bands[master].items[item].rect.width(), before.width() + 5, 0.01);
    EXPECT_NEAR(w.reportTemplate().bands[master].items[item].rect.height(), before.height() + 2, 0.01);

    // The master band's lower edge dragged down 5 mm.
    const double height = w.reportTemplate().bands[master].height;
    const QRectF band = canvas->bandRect(master);
    drag(canvas, QPointF(band.center().x(), band.bottom()), QPointF(band.center().x(), band.bottom() + 5 * k));
    EXPECT_NEAR(w.reportTemplate().bands[master].height, height + 5, 0.01);

    // A new text placed in the summary band and given its words.
    const int summary = bandIndex(w.reportTemplate(), BandKind::Summary);
    const int count = static_cast<int>(w.reportTemplate().bands[summary].items.size());
    // The action only arms the tool; the next press on the canvas creates the text at that spot.
    w.findChild<QAction*>(QStringLiteral("ActText"))->trigger();
    const QRectF sum = canvas->bandRect(summary);
    mouse(canvas, QEvent::MouseButtonPress, sum.topLeft() + QPointF(130 * k, 10 * k), Qt::LeftButton);
    mouse(canvas, QEvent::MouseButtonRelease, sum.topLeft() + QPointF(130 * k, 10 * k), Qt::NoButton);
    ASSERT_EQ(w.reportTemplate().bands[summary].items.size(), count + 1);
    auto* text = w.findChild<QLineEdit*>(QStringLiteral("EditText"));
    text->setText(QStringLiteral("谢谢惠顾"));
    // setText does not emit editingFinished, so the signal is sent by hand to make the panel apply
    // the text.
    emit text->editingFinished();
    // A reference into the item list, used only before the next drag takes the item out of it.
    const ReportItem& added = w.reportTemplate().bands[summary].items.last();
    EXPECT_EQ(added.kind, ItemKind::Text);
    EXPECT_EQ(added.text, QStringLiteral("谢谢惠顾"));
    EXPECT_NEAR(added.rect.x(), 130, 0.01);

    // Dropped on the page footer, the new text moves into that band.
    const int footer = bandIndex(w.reportTemplate(), BandKind::PageFooter);
    // count, the number of items before the insertion, is also the index of the new one.
    const QPointF from = canvas->itemRect(summary, count).center();
    // The item is held by its centre, so adding half its height puts its top edge 1 mm below the
    // top of the footer.
    drag(canvas, from, QPointF(from.x(), canvas->bandRect(footer).top() + 1 * k + canvas->itemRect(summary, count).height() / 2));
    EXPECT_EQ(w.reportTemplate().bands[summary].items.size(), count);
    EXPECT_EQ(w.reportTemplate().bands[footer].items.last().text, QStringLiteral("谢谢惠顾"));

    // Saved and read back, the file holds what the designer shows.
    w.findChild<QAction*>(QStringLiteral("ActSave"))->trigger();
    EXPECT_FALSE(w.isModified());
    EXPECT_TRUE(w.wasSaved());
    ReportTemplate reread;
    QString error;
    ASSERT_TRUE(loadTemplate(file_, &reread, &error)) << error.toStdString();
    EXPECT_TRUE(reread == w.reportTemplate());

    // Delete removes the selected item.
    canvas->select(footer, static_cast<int>(w.reportTemplate().bands[footer].items.size()) - 1);
    QTest::keyClick(canvas, Qt::Key_Delete);
    // Reading the last item needs the footer to have one of its own from the shipped template.
    EXPECT_NE(w.reportTemplate().bands[footer].items.last().text, QStringLiteral("谢谢惠顾"));
    EXPECT_TRUE(w.isModified());

    // Leaving with unsaved changes asks first; "否" stays.
    recorder_->answerNo();
    w.reject();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(recorder_->lastText(), QStringLiteral("数据未存盘，是否退出？"));
    recorder_->answerYes();
    w.reject();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(DesignerTest, BrokenFileIsRefusedAndNewFileStartsBlank) {
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{ not json");
    // Closing flushes the text to disk before the designer reads the file.
    f.close();
    ReportDesignerWindow w;
    EXPECT_FALSE(w.openFile(file_));
    EXPECT_TRUE(recorder_->lastText().contains(QStringLiteral("报表文件格式错误")));

    const QString fresh = dir_.filePath(QStringLiteral("New1.rmf"));
    // A path without a file is accepted, unlike a file with broken content, and opens a blank
    // template of seven bands that save then writes.
    ASSERT_TRUE(w.openFile(fresh));
    EXPECT_EQ(w.reportTemplate().bands.size(), 7);
    ASSERT_TRUE(w.save());
    EXPECT_TRUE(QFile::exists(fresh));
}

TEST_F(DesignerTest, MissingTemplateIsReportedInsteadOfPreviewed) {
    const QString missing = dir_.filePath(QStringLiteral("NoSuch.rmf"));
    EXPECT_FALSE(previewTemplate(nullptr, missing, qvtest::documentData(1)));
    EXPECT_FALSE(printTemplate(nullptr, missing, qvtest::documentData(1)));
    // Comparing the complete list shows one message per call, one for preview and one for print,
    // and no others.
    EXPECT_EQ(recorder_->texts(), QStringList(2, QStringLiteral("报表文件不存在: ") + missing));
}

// The designer with the shipped purchase receipt open, as a picture for
// people to look at (build/artifacts/report_designer.png).
TEST_F(DesignerTest, ScreenshotOfTheDesignerWithATemplate) {
    ReportDesignerWindow w;
    ASSERT_TRUE(w.openFile(file_));
    w.setSampleData(qvtest::documentData(3));
    w.resize(1280, 820);
    w.show();
    const int master = bandIndex(w.reportTemplate(), BandKind::Master);
    // Selects an item so that the picture also shows the property panel filled in.
    w.canvas()->select(master, 1);
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.width(), w.width());
    const QString dir = QDir(qvtest::programDir()).filePath(QStringLiteral("../artifacts"));
    // save does not create directories; mkpath also succeeds when the directory is already there.
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("report_designer.png"))));
}
