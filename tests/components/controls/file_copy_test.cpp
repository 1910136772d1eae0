/*
 * Tests the copying of files on real files in temporary folders, and the block loop beneath it on
 * memory buffers. FileCopy reports failure by throwing EFileCopyError, with one text for a source
 * that cannot be opened and another for a target that cannot be created, and the tests compare
 * those texts. The helpers write a known byte pattern and read it back, so content is compared and
 * not just size.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "components/controls/file_copy.h"

using namespace qv;

namespace {

// The values run 3, 10, 17 and so on, narrowed to a byte. As 7 is odd they repeat only after 256
// bytes, so a shifted or missing stretch shows up in the comparison.
QByteArray bytesOf(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i) b[i] = static_cast<char>(i * 7 + 3);
    return b;
}

// The ASSERT leaves only this helper, not the calling test, and requires it to return void. The
// file is closed and flushed when f goes out of scope, before the copy reads it.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// The marker keeps a file that cannot be opened apart from one that is empty.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

TEST(FileCopyTest, AFolderTargetTakesTheSourcesName) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Navi1.Bmp"));
    writeFile(source, bytesOf(100));
    QDir(dir.path()).mkdir(QStringLiteral("Bmp"));
    for (const QString& target : {dir.filePath(QStringLiteral("Bmp")), dir.filePath(QStringLiteral("Bmp/"))}) {
        // Clears the result of the first round, so the spelling with a trailing slash has to
        // produce the file by itself.
        QFile::remove(dir.filePath(QStringLiteral("Bmp/Navi1.Bmp")));
        FileCopy(source, target);
        EXPECT_EQ(readFile(dir.filePath(QStringLiteral("Bmp/Navi1.Bmp"))), bytesOf(100)) << target.toStdString();
    }
    // A file name replaces an existing file.
    writeFile(dir.filePath(QStringLiteral("other.bin")), bytesOf(5000));
    FileCopy(source, dir.filePath(QStringLiteral("other.bin")));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("other.bin"))), bytesOf(100));
}

TEST(FileCopyTest, BlocksAreReadUntilAShortRead) {
    struct Case {
        int size;
        int reads;
    };
    // A block is 8192 bytes and a read that returns less ends the loop. A size that is an exact
    // multiple needs one more read, which returns nothing: 16384 gives 3, while 8191 gives 1.
    const Case cases[] = {{0, 1}, {1, 1}, {8191, 1}, {8192, 2}, {8193, 2}, {16384, 3}};
    for (const Case& c : cases) {
        QByteArray data = bytesOf(c.size);
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        QByteArray out;
        QBuffer target(&out);
        target.open(QIODevice::WriteOnly);
        EXPECT_EQ(copyBlocks(in, target), c.reads) << c.size;
        EXPECT_EQ(out, data) << c.size;
    }
}

TEST(FileCopyTest, FailuresRaiseTheirTexts) {
    QTemporaryDir dir;
    try {
        FileCopy(dir.filePath(QStringLiteral("missing.bin")), dir.filePath(QStringLiteral("x.bin")));
        ADD_FAILURE() << "no error";
    } catch (const EFileCopyError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("打开文件错误"));
    }
    const QString source = dir.filePath(QStringLiteral("a.bin"));
    writeFile(source, bytesOf(10));
    try {
        // Missing folders on the way to the target are not created; the copy fails instead.
        FileCopy(source, dir.filePath(QStringLiteral("no/such/folder/x.bin")));
        ADD_FAILURE() << "no error";
    } catch (const EFileCopyError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("创建文件出错"));
    }
    // A write that fails during the copy is an error too, not a short file.
    QByteArray data = bytesOf(20000);
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    // Never opened, so writing to it fails.
    QBuffer closed;
    EXPECT_THROW(copyBlocks(in, closed), EFileCopyError);
}

// Creating the target would empty the source: a copy onto the same file, by
// any spelling of its path, is refused and the file keeps its bytes.
TEST(FileCopyTest, ACopyOntoItselfIsRefusedAndTheFileStays) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString source = dir.filePath(QStringLiteral("sub/Navi1.Bmp"));
    writeFile(source, bytesOf(9000));
    const QString link = dir.filePath(QStringLiteral("link.Bmp"));
    ASSERT_TRUE(QFile::link(source, link));
    const QString hard = dir.filePath(QStringLiteral("hard.Bmp"));
    // A hard link is a second name for the same data, and no resolving of paths reveals it. The
    // refusal has to compare the files themselves.
    std::filesystem::create_hard_link(source.toStdString(), hard.toStdString());
    // The member initialiser saves the old folder before the constructor body changes it. Declared
    // after dir, the object is destroyed first and so leaves the temporary folder before that is
    // deleted.
    struct WorkingFolder {
        QString before = QDir::currentPath();
        explicit WorkingFolder(const QString& path) { QDir::setCurrent(path); }
        ~WorkingFolder() { QDir::setCurrent(before); }
    } inSub(dir.filePath(QStringLiteral("sub")));
    const QString targets[] = {
        source,
        dir.filePath(QStringLiteral("sub")),                // its own folder
        dir.filePath(QStringLiteral("sub/")),
        dir.filePath(QStringLiteral("sub/../sub/Navi1.Bmp")),
        QStringLiteral("./Navi1.Bmp"),
        QStringLiteral("."),
        link,
        hard,
    };
    for (const QString& target : targets) {
        try {
            FileCopy(source, target);
            ADD_FAILURE() << "copied onto itself: " << target.toStdString();
        } catch (const EFileCopyError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("创建文件出错")) << target.toStdString();
        }
        // Checked after each target, since a refusal that came after opening the target for
        // writing would already have emptied the source.
        EXPECT_EQ(readFile(source), bytesOf(9000)) << target.toStdString();
    }
    // The link as source onto the file it names, too.
    EXPECT_THROW(FileCopy(link, source), EFileCopyError);
    EXPECT_EQ(readFile(source), bytesOf(9000));
}
