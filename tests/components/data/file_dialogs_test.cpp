// The dialogs in which the user picks a file, over a folder that holds a
// database in the log: every entry drawn with its icon and type, no file in
// the folder is opened, so the locks SQLite holds on the database and on
// the index beside it stay.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "components/data/file_dialogs_ui.h"
#include "foundation/database.h"
#include "support/filesystem_as.h"
#include "support/shared_folder_views.h"

using namespace qv;
using namespace qvtest;

namespace {

// Once the dialog on screen has listed `folder`: asks the list for every
// entry's text, icon and type in each column, draws the dialog, and hands
// it to `then`.
void onceListed(const QString& folder, int entries, const std::function<void(QFileDialog&)>& then) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const auto look = [=] {
            const QModelIndex root = model->index(folder);
            if (model->rowCount(root) < entries) return false;
            for (int r = 0; r < model->rowCount(root); ++r)
                for (int c = 0; c < model->columnCount(root); ++c)
                    for (const int role : {int(Qt::DisplayRole), int(Qt::DecorationRole)})
                        model->data(model->index(r, c, root), role);
            dialog->grab();
            then(*dialog);
            return true;
        };
        // The folder is read on a thread of the model's own; its entries
        // come before it says the folder is loaded.
        if (look()) return;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, [=](const QString&) { look(); });
    });
}

}  // namespace

TEST(FileDialogs, AFolderWithADatabaseInTheLogIsListedWithoutOpeningAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath();
    const QString file = QDir(folder).filePath("AcctSet.mdb");
    FilesystemAs fs(kExt4);
    Database db;
    db.open(file, true);
    createReceipts(db);
    ASSERT_EQ(journalMode(db), "wal");
    // Files whose names tell no type: a dialog as it comes reads them to
    // choose their icons.
    for (const char* name : {"notes", "Bck00120250101.QVB"}) {
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("text");
    }
    const int entries = int(QDir(folder).entryList(QDir::Files).size());
    ASSERT_GE(entries, 5);  // with the log and its index
    const std::string held = locksHeldOn(file), index = indexLocksHeldOn(file);
    ASSERT_FALSE(index.empty());

    onceListed(folder, entries, [](QFileDialog& d) { d.reject(); });
    EXPECT_EQ(pickFileToOpen(nullptr, "打开", folder), QString());
    EXPECT_EQ(locksHeldOn(file), held);
    EXPECT_EQ(indexLocksHeldOn(file), index);

    const QString chosen = QDir(folder).filePath("Bck00120250102.QVB");
    onceListed(folder, entries, [&chosen](QFileDialog& d) {
        d.selectFile(chosen);
        // As its save button does.
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_EQ(pickFileToSave(nullptr, "备份数据", QDir(folder).filePath("Bck.QVB")), chosen);
    EXPECT_EQ(locksHeldOn(file), held);
    EXPECT_EQ(indexLocksHeldOn(file), index);
}
