/*
 * Drives the export dialog with simulated mouse and key events and checks the result by the files
 * on disk, the messages recorded and the files handed over for opening. The fixture gives each
 * case a fresh three-column grid and a dialog already shown, whose save-dialog hook notes the
 * suffix it was asked with and answers with chosen_. A case that wants a file from that hook must
 * set chosen_ before the click that leads to it, because an empty answer counts as cancelling. The
 * last case leaves the dialog's buttons alone and calls the print routine directly, closing the
 * preview from a timer.
 */
#include <QButtonGroup>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "components/controls/wz_edit_widget.h"
#include "components/export/tran_out_dialog.h"
#include "export_test_support.h"

using namespace qv;
using namespace exporttest;

class TranOutDialog : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        grid_ = makeGrid({
            {"Code", "编号", FieldType::String, {"A01", "B02"}},
            {"Name", "名称", FieldType::String, {"螺丝", "垫圈"}},
            {"Qty", "数量", FieldType::Float, {1.5, 2.0}},
        });
        source_ = grid_.source();
        // The dialog is built on the address of source_, so source_ has to be filled first and has
        // to stay a member of the fixture.
        dlg_ = std::make_unique<TFrmTranOut>(&source_);
        // The hook captures the fixture, not a copy of chosen_, so a case can change the answer
        // between two clicks on the same dialog.
        dlg_->setSaveDialog([this](const QString& suffix) {
            suffixes_ << suffix;
            return chosen_;
        });
        dlg_->show();
    }
    void choose(int item) { QTest::mouseClick(dlg_->RGPSelectButtons->button(item), Qt::LeftButton); }
    // The edit is cleared first because typed keys are inserted at the cursor; a second name would
    // otherwise run on from the first.
    void typeName(const QString& name) {
        dlg_->EdtFileName->clear();
        QTest::keyClicks(dlg_->EdtFileName, name);
    }
    void ok() { QTest::mouseClick(dlg_->BtnOK, Qt::LeftButton); }

    Grid grid_;
    ExportSource source_;
    // Declared after grid_ and source_, so it is destroyed before them.
    std::unique_ptr<TFrmTranOut> dlg_;
    // Empty until a case fills it, which the dialog treats as a cancelled save dialog.
    QString chosen_;
    // Gains one entry per request, so its length also tells how often the save dialog was asked
    // for.
    QStringList suffixes_;
};

TEST_F(TranOutDialog, LooksAsSpecifiedAndEnablesTheNameForFileKinds) {
    EXPECT_EQ(dlg_->windowTitle(), QStringLiteral("数据导出窗口"));
    EXPECT_EQ(dlg_->size(), QSize(452, 225));
    QStringList items;
    for (auto* b : dlg_->RGPSelectButtons->buttons()) items << b->text();
    EXPECT_EQ(items, (QStringList{"Word     OFFICE的Word格式", "Excel    OFFICE的Excel格式", "Txt      本文格式",
                                  "Html     网页格式", "DBF      文件数据库格式"}));
    // No kind is chosen at first, and the name edit is enabled in that state too.
    EXPECT_EQ(dlg_->itemIndex(), -1);
    EXPECT_TRUE(dlg_->EdtFileName->isEnabled());
    // Indexed by button id, the same number choose() takes. The first two kinds, Word and Excel,
    // disable the edit because they ask for the file through the save dialog.
    const bool enabled[] = {false, false, true, true, true};
    for (int i = 0; i < 5; ++i) {
        choose(i);
        EXPECT_EQ(dlg_->EdtFileName->isEnabled(), enabled[i]) << i;
    }
}

TEST_F(TranOutDialog, TextNeedsAFileNameThenWritesAndCloses) {
    choose(TFrmTranOut::ItemTxt);
    ok();
    EXPECT_EQ(msgs_->texts(), QStringList{"文件名不能为空"});
    EXPECT_TRUE(dlg_->isVisible());

    // The name is typed without a suffix, and the text export adds it: "out" becomes out.txt.
    typeName(path("out"));
    ok();
    EXPECT_FALSE(dlg_->isVisible());
    // One line per record without a title row, values quoted and parted by tabs. The float 2.0 is
    // written as "2".
    EXPECT_EQ(crlfLines(readFile(path("out.txt"))),
              (QStringList{"\"A01\"\t\"螺丝\"\t\"1.5\"", "\"B02\"\t\"垫圈\"\t\"2\""}));
    // Still the one message about the empty name; the successful export adds none.
    EXPECT_EQ(msgs_->texts().size(), 1);
}

TEST_F(TranOutDialog, HtmlAndDbfUseTheNameAsTyped) {
    choose(TFrmTranOut::ItemHtml);
    typeName(path("page"));
    ok();
    EXPECT_FALSE(dlg_->isVisible());
    // Read back under the bare name, so the HTML export adds no suffix, unlike the text one.
    EXPECT_TRUE(readFile(path("page")).contains("<td nowrap  >垫圈 </td>"));

    // Closing only hides the dialog: the same object is shown again for the second export.
    dlg_->show();
    choose(TFrmTranOut::ItemDbf);
    typeName(path("table"));
    ok();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_TRUE(QFile::exists(path("table")));
    EXPECT_TRUE(msgs_->shown().isEmpty());
}

TEST_F(TranOutDialog, ExporterErrorIsShownAndTheDialogStays) {
    choose(TFrmTranOut::ItemTxt);
    // The folder does not exist, so the exporter cannot create the file.
    typeName(path("no/such/dir/out.txt"));
    ok();
    ASSERT_EQ(msgs_->shown().size(), 1);
    EXPECT_TRUE(msgs_->lastText().startsWith(QStringLiteral("无法写入文件：")));
    EXPECT_TRUE(dlg_->isVisible());
}

TEST_F(TranOutDialog, OkWithoutAChoiceClosesWithoutExporting) {
    typeName(path("nothing"));
    ok();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_TRUE(suffixes_.isEmpty());
    EXPECT_FALSE(QFile::exists(path("nothing")));
    // Both spellings are checked because the text export would have added the suffix.
    EXPECT_FALSE(QFile::exists(path("nothing.txt")));
}

TEST_F(TranOutDialog, TheNameButtonFillsTheEdit) {
    chosen_ = path("picked.txt");
    dlg_->EdtFileName->ButtonClick();
    EXPECT_EQ(dlg_->EdtFileName->text(), path("picked.txt"));
    // The name button asks without a suffix. A null string compares equal to an empty one here.
    EXPECT_EQ(suffixes_, QStringList{QString()});
    // The keypad "+" presses the same button and types nothing.
    chosen_ = path("other.txt");
    QTest::keyClick(dlg_->EdtFileName, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(dlg_->EdtFileName->text(), path("other.txt"));
}

TEST_F(TranOutDialog, SpreadsheetAsksForTheFileWritesItAndOpensIt) {
    // Cancelling the save dialog closes without a file.
    choose(TFrmTranOut::ItemExcel);
    // chosen_ is still empty here, so this OK ends in a cancelled save dialog.
    ok();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_TRUE(opened_.isEmpty());

    dlg_->show();
    chosen_ = path("grid.xlsx");
    // Excel is not chosen again: the choice survives the close and the second show().
    ok();
    EXPECT_FALSE(dlg_->isVisible());
    // Two requests, one from the cancelled round and one from the round that wrote the file.
    EXPECT_EQ(suffixes_, (QStringList{"xlsx", "xlsx"}));
    EXPECT_EQ(opened_, QStringList{path("grid.xlsx")});
    const QJsonObject book = readWorkbook(path("grid.xlsx"));
    EXPECT_EQ(cell(book, "A1").value("value").toString(), QStringLiteral("编号"));
    EXPECT_EQ(cell(book, "C1").value("fill").toString(), QStringLiteral("FFC0C0C0"));
    // The titles take row 1, so B3 is the name in the second record, and B4 below is the first row
    // past the data.
    EXPECT_EQ(cell(book, "B3").value("value").toString(), QStringLiteral("垫圈"));
    EXPECT_EQ(cell(book, "C3").value("border").toArray(), (QJsonArray{"thin", "thin", "thin", "thin"}));
    EXPECT_TRUE(cell(book, "B4").isEmpty());
}

TEST_F(TranOutDialog, WordAsksForTheFileAndOpensIt) {
    // Given without a suffix; the file is written and opened as grid.odt.
    chosen_ = path("grid");
    choose(TFrmTranOut::ItemWord);
    ok();
    EXPECT_FALSE(dlg_->isVisible());
    EXPECT_EQ(suffixes_, QStringList{"odt"});
    EXPECT_EQ(opened_, QStringList{path("grid.odt")});
    EXPECT_TRUE(odfContent(path("grid.odt")).contains("垫圈"));
}

#include <QApplication>
#include <QTimer>

#include "components/export/grid_print_routine_ui.h"
#include "components/report/report_preview_window.h"

// The print choice the dialog never offers: its routine previews the grid
// through the grid printer with the titles and footer text given, and
// returns once the preview is closed.
TEST_F(TranOutDialog, PrintRoutinePreviewsTheGridWithItsTitles) {
    QStringList texts;
    int pages = 0;
    // PrintGridReport does not return while the preview is open, so the reading and closing must
    // happen from a timer that fires inside that call.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The routine does not hand out its window, so the preview is looked up among the
        // top-level widgets. Until it has finished, a tick does nothing and the next one, 10 ms
        // later, tries again.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* preview = qobject_cast<report::TfrmNetScapePreview*>(w);
            if (!preview || !preview->isVisible() || preview->state() != report::TfrmNetScapePreview::State::Finished)
                continue;
            pages = preview->PageCount();
            // Pages are made as they are shown: ask the preview for each.
            for (int i = 1; i <= pages; ++i) texts << preview->Page(i).texts();
            // This close is what lets PrintGridReport return; without it the test would wait for
            // ever.
            preview->close();
        }
    });
    poll.start(10);
    // The footer is passed with single quotes inside the string, and the text expected on the page
    // has none.
    PrintGridReport(source_, QStringLiteral("商品一览"), QString(), true, QStringLiteral("'打印人: 张三'"), dlg_.get());
    poll.stop();
    EXPECT_EQ(pages, 1);
    for (const char* t : {"商品一览", "编号", "螺丝", "垫圈", "1.5", "第 1 页 ", "打印人: 张三"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << " in " << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dlg_->isEnabled());
    const QList<report::GridPrintColumn> columns = GridPrintColumns(source_);
    ASSERT_EQ(columns.size(), 3);
    // Column 2 is the float column, which prints to the right.
    EXPECT_EQ(columns[2].align, report::HAlign::Right);
}
