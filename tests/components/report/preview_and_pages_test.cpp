// Page files, page orders for copies, printing them to PDF, the print dialog
// and the preview window (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QMenu>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>
#include <QtEndian>

#include "components/report/library_functions.h"
#include "components/report/report_pages.h"
#include "components/report/report_preview_window.h"
#include "components/report/report_renderer_ui.h"
#include "foundation/messages.h"
#include "report_fixture.h"

using namespace qv::report;

namespace {

// A report of n pages, page k printing "页码k".
PreparedReport numberedReport(int n) {
    // The page set-up keeps its defaults; tests that print pass r.page to configurePrinter()
    // first. With n at 0 the report has a name and no pages.
    PreparedReport r;
    r.name = QStringLiteral("测试报表");
    for (int k = 1; k <= n; ++k) {
        PreparedPage page;
        PreparedElement e;
        e.rect = QRectF(20, 20, 80, 10);
        e.text = QStringLiteral("页码%1").arg(k);
        page.elements << e;
        r.pages << page;
    }
    return r;
}

// The page numbers a PDF printed, in order.
QList<int> printedPages(const QString& pdf) {
    QList<int> out;
    for (const QString& page : qvtest::pdfPages(pdf)) {
        const int at = page.indexOf(QStringLiteral("页码"));
        // Takes one digit after the two-character label, so "页码3" gives 3 but page 12 would give
        // 1: reports checked this way must stay below ten pages. A page without the label counts
        // as 0, which keeps its position in the list instead of shifting the later ones.
        out << (at < 0 ? 0 : page.mid(at + 2).left(1).toInt());
    }
    return out;
}

// Swaps the program's messages for a recorder, so a refusal can be checked by its text without a
// message box waiting for a user. The test framework builds a new fixture for each test, hence a
// new directory as well: "a.qrp" in one test never meets the "a.qrp" of another.
class ReportPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder_ = std::make_shared<qv::MessageRecorder>();
        qv::setMessages(recorder_);
    }
    // Takes the recorder out again, so messages raised after this test don't land in it.
    void TearDown() override { qv::setMessages(nullptr); }
    QString file(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir_;
    std::shared_ptr<qv::MessageRecorder> recorder_;
};

}  // namespace

TEST_F(ReportPagesTest, PageFileKeepsItsPagesAndCountsThemAtOffsetEight) {
    const PreparedReport r = numberedReport(3);
    ASSERT_TRUE(SaveReportPages(r, file("a.qrp")));
    {
        // Closed before the file is loaded: a file this program has open is
        // not opened again.
        QFile f(file("a.qrp"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray header = f.read(128);
        // Reads the count straight from bytes 8 to 11, lowest byte first, without the loader. A
        // layout change made to both saving and loading would still pass the round trip below but
        // fail here.
        EXPECT_EQ(qFromLittleEndian<quint32>(header.constData() + 8), 3u);
    }
    const auto back = LoadReportPages(file("a.qrp"));
    // The result is an optional that is empty on failure, so the test has to stop before it is
    // dereferenced.
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->pages.size(), 3);
    EXPECT_EQ(back->pages[2].texts(), QStringList({QStringLiteral("页码3")}));
    EXPECT_EQ(back->name, QStringLiteral("测试报表"));
    EXPECT_FALSE(LoadReportPages(file("missing.qrp")).has_value());
}

// The orders are first checked as plain lists for a report of four pages. A range of 0 to 0 means
// the whole report, and 3 to 9 is trimmed to 3, 4. Collated copies repeat the range as a block (2,
// 3, 2, 3), uncollated ones repeat the page (2, 2, 3, 3), and with one copy the two are the same.
TEST_F(ReportPagesTest, PrintOrdersForCopies) {
    struct Case {
        const char* what;
        int first, last, copies;
        bool collate;
        QList<int> expect;
    } cases[] = {
        {"uncollated 2-3 x3", 2, 3, 3, false, {2, 2, 2, 3, 3, 3}},
        {"collated 2-3 x3", 2, 3, 3, true, {2, 3, 2, 3, 2, 3}},
        {"one copy always collated", 2, 3, 1, false, {2, 3}},
        {"all pages", 0, 0, 2, true, {1, 2, 3, 4, 1, 2, 3, 4}},
        {"range past the end", 3, 9, 1, true, {3, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintSequence(4, c.first, c.last, c.copies, c.collate), c.expect) << c.what;

    // Through page files onto a PDF printer, read back.
    for (bool collate : {false, true}) {
        SCOPED_TRACE(collate);
        const QString pdf = file(collate ? "collated.pdf" : "uncollated.pdf");
        // A new printer for each order, because the output file belongs to the printer and the two
        // results are read separately.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const PreparedReport r = numberedReport(4);
        configurePrinter(printer, r.page);
        ASSERT_TRUE(PrintWithCopies(r, printer, 2, 3, 3, collate));
        // The same range and copies as the first two table rows, so the printed pages must match
        // the lists computed there.
        EXPECT_EQ(printedPages(pdf), collate ? QList<int>({2, 3, 2, 3, 2, 3}) : QList<int>({2, 2, 2, 3, 3, 3}));
    }
}

TEST_F(ReportPagesTest, MergeCodesAndMergedPages) {
    ASSERT_TRUE(SaveReportPages(numberedReport(2), file("a.qrp")));
    ASSERT_TRUE(SaveReportPages(numberedReport(3), file("b.qrp")));
    const QStringList none;
    const QStringList two = {file("a.qrp"), file("b.qrp")};
    // The codes tell the refusals apart: -1 for an empty target name, -2 for a null list, -3 for a
    // list without files.
    EXPECT_EQ(MergeReportFiles(QString(), &two), -1);
    EXPECT_EQ(MergeReportFiles(file("c.qrp"), nullptr), -2);
    EXPECT_EQ(MergeReportFiles(file("c.qrp"), &none), -3);
    // Has to come before the successful merge, which creates c.qrp: it shows that the refused
    // calls left no file behind.
    EXPECT_FALSE(QFile::exists(file("c.qrp")));
    EXPECT_EQ(MergeReportFiles(file("c.qrp"), &two), 0);
    EXPECT_EQ(ReportFilePageCount(file("c.qrp")), 5);
    // Copies and collation come before the range here, whereas PrintSequence() and
    // PrintWithCopies() take the range first. Two uncollated copies of pages 2 to 3 give 2, 2, 3,
    // 3.
    ASSERT_TRUE(CopyReportPages(file("b.qrp"), file("d.qrp"), 2, false, 2, 3));
    const auto d = LoadReportPages(file("d.qrp"));
    ASSERT_TRUE(d.has_value());
    QStringList texts;
    for (const PreparedPage& p : d->pages) texts << p.texts();
    EXPECT_EQ(texts, QStringList({"页码2", "页码2", "页码3", "页码3"}));
}

TEST_F(ReportPagesTest, PrintDialogRangeRules) {
    TRptPrintForm dialog(7);
    dialog.show();
    EXPECT_TRUE(dialog.RB1->isChecked());
    EXPECT_EQ(dialog.ToEdt->text(), QStringLiteral("7"));
    // A letter typed into the first page empties it.
    dialog.FromEdt->setFocus();
    // The keys arrive one by one: the 2 is accepted, then the letter clears the whole field, not
    // just itself. Typing also moves the choice from RB1 to RB3, the page range.
    QTest::keyClicks(dialog.FromEdt, QStringLiteral("2a"));
    EXPECT_EQ(dialog.FromEdt->text(), QString());
    EXPECT_TRUE(dialog.RB3->isChecked());
    // An empty range is refused with a message, not a failure.
    dialog.accept();
    // Rejected is also the value a dialog starts with, so this shows that accept() did not go
    // through; the recorded message shows why.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(recorder_->lastText(), QStringLiteral("请输入正确的页码范围"));
    dialog.FromEdt->setText(QStringLiteral("2"));
    dialog.ToEdt->setText(QStringLiteral("4"));
    dialog.accept();
    EXPECT_EQ(dialog.FirstPage(), 2);
    EXPECT_EQ(dialog.LastPage(), 4);
    // The printer's set-up opens on the dialog's own printer and leaves the
    // dialog usable.
    QString opened;
    // Queued before the click because the click doesn't return while the modal window is open. The
    // timer fires inside that window's own event loop, notes its name and closes it. If no window
    // opens, the name stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = w->objectName();
            w->close();
        }
    });
    dialog.PropButton->click();
    EXPECT_EQ(opened, QStringLiteral("PrinterSetupDialog"));
    EXPECT_EQ(dialog.PropButton->text(), QStringLiteral("属性(&P)"));
    TRptPrintForm current(7);
    // With RB2 chosen both ends of the range are -1, a marker and not a page number, so a caller
    // must test for it before using the range.
    current.RB2->setChecked(true);
    current.accept();
    EXPECT_EQ(current.FirstPage(), -1);
    EXPECT_EQ(current.LastPage(), -1);
}

TEST_F(ReportPagesTest, PreviewStatusZoomAndPages) {
    TfrmNetScapePreview preview;
    preview.resize(900, 700);
    preview.show();
    preview.setReport(numberedReport(3));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("测试报表 - 共 3 页"));
    EXPECT_EQ(preview.StatusText(), QStringLiteral(" 预览处理完成"));
    EXPECT_EQ(preview.PageText(), QStringLiteral("    第 1 页 / 共 3 页"));
    EXPECT_FALSE(preview.button(QStringLiteral("btnPrevPage"))->isEnabled());
    // The End key goes to the window itself and must reach the page display. The buttons follow
    // the position: the previous one is off on page 1, the next one on page 3.
    QTest::keyClick(&preview, Qt::Key_End);
    EXPECT_EQ(preview.PageNumber(), 3);
    EXPECT_FALSE(preview.button(QStringLiteral("btnNextPage"))->isEnabled());
    preview.button(QStringLiteral("btnTop"))->click();
    EXPECT_EQ(preview.PageNumber(), 1);
    // The menu entry is found by its text. If none matches, nothing is triggered and the zoom
    // check below fails.
    for (QAction* a : preview.ProcMenu()->actions())
        if (a->text() == QStringLiteral("50%")) a->trigger();
    EXPECT_EQ(preview.Zoom(), 50);
    EXPECT_FALSE(preview.button(QStringLiteral("btn100"))->isChecked());
    preview.button(QStringLiteral("btn100"))->click();
    EXPECT_EQ(preview.Zoom(), 100);
    EXPECT_TRUE(preview.button(QStringLiteral("btn100"))->isChecked());

    // Saved and opened again; a missing file is reported.
    ASSERT_TRUE(preview.SaveFile(file("saved.qrp"), false));
    EXPECT_TRUE(preview.OpenFile(file("saved.qrp")));
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("查看已保存文件 - ") + file("saved.qrp") + QStringLiteral(" - 共 3 页"));
    // A failed open leaves the loaded report in place: the text file saved next still contains
    // page 2.
    EXPECT_FALSE(preview.OpenFile(file("gone.qrp")));
    EXPECT_EQ(recorder_->lastText(), QStringLiteral("文件不存在！"));
    // The second argument selects the form: false writes a page file that OpenFile() can read,
    // true writes plain text in GBK.
    ASSERT_TRUE(preview.SaveFile(file("saved.txt"), true));
    QFile txt(file("saved.txt"));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fromGbk(txt.readAll()).contains(QStringLiteral("页码2")));
}

TEST_F(ReportPagesTest, StoppingALongGenerationSaysUserStopped) {
    TfrmNetScapePreview preview;
    preview.show();
    int made = 0;
    // The callback fills one page per call and returns false when there are no more. It holds made
    // by reference and is called from later event rounds, so the counter has to outlive the
    // generation.
    preview.generate(QStringLiteral("长报表"), PageSetup(), [&](PreparedPage& page, int& percent) {
        if (made >= 500) return false;
        ++made;
        PreparedElement e;
        e.text = QStringLiteral("页码%1").arg(made);
        page.elements << e;
        // Multiplies before dividing: page 20 gives 2000 / 500 = 4, while 20 / 500 in whole
        // numbers would stay at 0 until the last page.
        percent = made * 100 / 500;
        return true;
    });
    EXPECT_EQ(preview.StatusText(), QStringLiteral(" 正在准备..."));
    EXPECT_EQ(preview.button(QStringLiteral("btnClose"))->text(), QStringLiteral("停止"));
    // Pages are made while events are processed, so the test drives the generation itself. Twenty
    // rounds must start it without reaching 500 pages, or there would be nothing left to stop.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(preview.StatusText(), QStringLiteral(" 正在生成..."));
    EXPECT_GT(made, 0);
    // The window stays while generating; the close button stops first.
    preview.close();
    EXPECT_TRUE(preview.isVisible());
    preview.button(QStringLiteral("btnClose"))->click();
    EXPECT_EQ(preview.StatusText(), QStringLiteral(" 用户终止"));
    // More rounds after the stop would raise the counter if the generation were still running. The
    // pages made so far are kept and can be printed, and the title counts them.
    const int stoppedAt = made;
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    EXPECT_EQ(made, stoppedAt);
    EXPECT_LT(made, 500);
    EXPECT_EQ(preview.button(QStringLiteral("btnClose"))->text(), QStringLiteral("退出"));
    EXPECT_TRUE(preview.button(QStringLiteral("btnPrint"))->isEnabled());
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("长报表 - 共 %1 页").arg(made));
    // The same button now closes the window, as the generation has ended; its first click only
    // stopped it.
    preview.button(QStringLiteral("btnClose"))->click();
    EXPECT_FALSE(preview.isVisible());
}

TEST_F(ReportPagesTest, ProgressWindowPrintsAndEndsAtHundred) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("progress.pdf"));
    const PreparedReport r = numberedReport(3);
    configurePrinter(printer, r.page);
    TPrintProgressForm form(r, printer);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("正在打印..."));
    // Runs the printing inside the form's own event loop and returns once the form closes by
    // itself. Nobody presses a button here, so a form that stayed open would hang the test.
    form.exec();
    EXPECT_TRUE(form.Finished());
    EXPECT_EQ(form.Gauge()->value(), 100);
    EXPECT_EQ(form.Info()->text(), QStringLiteral("100 %"));
    // Read after exec() has returned, when the PDF is complete; the gauge alone wouldn't show that
    // the pages were written.
    EXPECT_EQ(printedPages(file("progress.pdf")), QList<int>({1, 2, 3}));
}
