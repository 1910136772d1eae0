// The file dialogs of the program, over a folder that holds a database in
// the log: every entry drawn with its icon and type, no file in the folder
// is opened, so the locks SQLite holds on the database and on the index
// beside it stay. The rule is the program's own (filed on the application,
// as the test main does): dialogs made by Qt's static functions, a window's
// own dialog and Qt's print dialog keep it alike.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "components/controls/wz_edit_widget.h"
#include "components/export/export_source.h"
#include "components/export/tran_out_dialog.h"
#include "components/report/report_preview_window.h"
#include "foundation/database.h"
#include "support/file_dialog_answers.h"
#include "support/filesystem_as.h"
#include "support/shared_folder_views.h"

using namespace qv;
using namespace qvtest;

namespace {

// Asks `model` for every entry's text, icon and type in each column once it
// has listed `folder`, then calls `then`.
void onceListed(QFileSystemModel* model, const QString& folder, int entries, const std::function<void()>& then) {
    const auto look = [=] {
        const QModelIndex root = model->index(folder);
        if (model->rowCount(root) < entries) return false;
        for (int r = 0; r < model->rowCount(root); ++r)
            for (int c = 0; c < model->columnCount(root); ++c)
                for (const int role : {int(Qt::DisplayRole), int(Qt::DecorationRole)})
                    model->data(model->index(r, c, root), role);
        then();
        return true;
    };
    // The folder is read on a thread of the model's own; its entries come
    // before it says the folder is loaded.
    if (look()) return;
    auto done = std::make_shared<bool>(false);
    QObject::connect(model, &QFileSystemModel::directoryLoaded, model, [=](const QString&) {
        if (!*done) *done = look();
    });
}

// Once the dialog on screen is there: turned to `folder` (as the user
// does, whatever folder it opened in), drawn with every entry, and handed
// to `then`.
void onceShown(const QString& folder, int entries, const std::function<void(QFileDialog&)>& then) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Not on screen yet (or the one before it, closed, still the
        // modal one): looked for again once the events before it are
        // through.
        if (!dialog || !dialog->isVisible()) return onceShown(folder, entries, then);
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // Its list reads every file of the folder, whatever its filter
        // shows: all are shown, to see all drawn.
        model->setNameFilters({});
        dialog->setDirectory(folder);
        onceListed(model, folder, entries, [=] {
            dialog->grab();
            then(*dialog);
        });
    });
}

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = QDir(dir_.path()).canonicalPath();
        file_ = QDir(folder_).filePath("AcctSet.mdb");
        db_.open(file_, true);
        createReceipts(db_);
        ASSERT_EQ(journalMode(db_), "wal");
        // Files whose names tell no type: a dialog as it comes reads them
        // to choose their icons.
        for (const char* name : {"notes", "Bck00120250101.QVB"}) {
            QFile f(QDir(folder_).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("text");
        }
        entries_ = int(QDir(folder_).entryList(QDir::Files).size());
        ASSERT_GE(entries_, 5);  // with the log and its index
        held_ = locksHeldOn(file_);
        index_ = indexLocksHeldOn(file_);
        ASSERT_FALSE(index_.empty());
    }

    void expectLocksKept() {
        EXPECT_EQ(locksHeldOn(file_), held_);
        EXPECT_EQ(indexLocksHeldOn(file_), index_);
    }

    QTemporaryDir dir_;
    FilesystemAs fs_{kExt4};
    QString folder_;
    QString file_;
    Database db_;
    int entries_ = 0;
    std::string held_;
    std::string index_;
};

}  // namespace

TEST_F(FileDialogs, QtsOwnFunctionsListAFolderWithADatabaseInTheLogWithoutOpeningAFile) {
    // As the data upgrade, the parameters, the imports and the restore ask.
    onceShown(folder_, entries_, [](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(QFileDialog::getOpenFileName(nullptr, "打开", folder_), QString());
    expectLocksKept();

    // As the backups ask; the name chosen comes back.
    const QString chosen = QDir(folder_).filePath("Bck00120250102.QVB");
    onceShown(folder_, entries_, [&chosen](QFileDialog& d) { chooseFileName(d, chosen); });
    EXPECT_EQ(QFileDialog::getSaveFileName(nullptr, "备份数据", QDir(folder_).filePath("Bck.QVB"),
                                           "Bck file (*.QVB)", nullptr, QFileDialog::DontConfirmOverwrite),
              chosen);
    expectLocksKept();
}

TEST_F(FileDialogs, TheWindowsDialogsKeepTheLocksToo) {
    // The saved report's "打开" of the report preview.
    report::TfrmNetScapePreview preview;
    preview.show();
    onceShown(folder_, entries_, [](QFileDialog& d) { d.reject(); });
    preview.button("ToolButton1")->click();
    expectLocksKept();

    // The export dialog's file name, chosen in a dialog of its own.
    TFrmTranOut exporter(nullptr);
    exporter.show();
    const QString chosen = QDir(folder_).filePath("goods.txt");
    onceShown(folder_, entries_, [&chosen](QFileDialog& d) { chooseFileName(d, chosen); });
    exporter.EdtFileNameButtonClick();
    EXPECT_EQ(exporter.EdtFileName->text(), chosen);
    expectLocksKept();
}

// Qt's print dialog completes the name of the file to print to from a list
// of its own.
TEST_F(FileDialogs, ThePrintDialogsListOfFileNamesKeepsTheLocks) {
    QPrinter printer;
    QPrintDialog dialog(&printer);
    dialog.show();
    QFileSystemModel* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    model->setRootPath(folder_);
    bool listed = false;
    onceListed(model, folder_, entries_, [&listed] { listed = true; });
    while (!listed) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    expectLocksKept();
}


// Printing to a file, Qt's print dialog opens the file named as its print
// button is pressed: while the name is the catalogue, the log's index
// beside it or another database file, the button is disabled (so neither a
// click nor Enter reaches that step); a plain file's name enables it again.
TEST_F(FileDialogs, ThePrintDialogCannotBeToldToPrintOverADatabaseFile) {
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(folder_).filePath("page.pdf"));
    QPrintDialog dialog(&printer);
    dialog.show();
    auto* fileName = dialog.findChild<QLineEdit*>("filename");
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(fileName, nullptr);
    ASSERT_NE(buttons, nullptr);
    QAbstractButton* print = buttons->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(fileName->isEnabled());
    EXPECT_TRUE(print->isEnabled());
    const struct {
        QString name;
        bool printable;
    } cases[] = {
        {file_, false},
        {file_ + "-shm", false},
        {QDir(folder_).filePath("Bck00120250101.QVB"), true},  // text, not a backup made here
        {QDir(folder_).filePath("report.pdf"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        fileName->setText(c.name);
        EXPECT_EQ(print->isEnabled(), c.printable);
        EXPECT_EQ(print->toolTip().isEmpty(), c.printable);
        if (!c.printable) {
            print->click();
            EXPECT_TRUE(dialog.isVisible());
        }
        expectLocksKept();
    }
    dialog.reject();
    EXPECT_FALSE(QFile::exists(QDir(folder_).filePath("report.pdf")));
}
