// Files the user picks while the program has its set and its catalogue open
// in the log: the catalogue and the set offered as an import's source (a
// workbook, a CSV file, a dBASE table), as a backup's target or as the file
// of an export of any kind are refused with a message before anything opens
// them, and every lock SQLite holds on either file, and on the index beside
// it, stays as it was. Another set's file, which this program does not hold
// (another workstation may), is no backup's or export's target either.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardItemModel>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "admin/acct_file_commands_ui.h"
#include "admin/acct_file_maintenance.h"
#include "admin/backup_exit.h"
#include "admin_fixture.h"
#include "components/controls/file_copy.h"
#include "components/controls/wave_sound.h"
#include "components/export/dbf_export.h"
#include "components/export/export_error.h"
#include "components/export/html_export.h"
#include "components/export/spreadsheet_export_ui.h"
#include "components/export/text_export.h"
#include "components/export/word_export_ui.h"
#include "components/memtable/mem_table.h"
#include "components/report/print_formats.h"
#include "components/report/report_labels.h"
#include "components/report/report_pages.h"
#include "components/report/report_renderer_ui.h"
#include "components/report/text_export_filter.h"
#include "foundation/acct_file_copies.h"
#include "foundation/data_modules.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "masterdata/import_workspace.h"
#include "support/shared_folder_views.h"

using namespace qv;
using namespace qvtest;

namespace {

const QString kInUse = QStringLiteral("所选文件正被本程序使用(帐套、帐套目录或其日志),不能在此打开: ");
const QString kOpenHere = QStringLiteral("所选文件正被本程序使用(帐套、帐套目录或其日志),不能写入: ");
const QString kBackupRefused = QStringLiteral("备份不成功！\n") + kOpenHere;

QByteArray digestOf(const QString& file) {
    // Read only for files no connection of this process has open.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

ino_t inodeOf(const QString& file) {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

class PickedFilesTest : public AdminFixture {
protected:
    void SetUp() override {
        AdminFixture::SetUp();
        session().AppPath = folder() + QLatin1Char('/');
        catalogue_ = QDir(folder()).filePath("AcctSet.mdb");
        createCatalogueDatabase(catalogue_);
        DMSystem().open(folder());
        ASSERT_EQ(DMSystem().ADOAcctConn.scalar("PRAGMA journal_mode").toString(), "wal");
        ASSERT_EQ(db().scalar("PRAGMA journal_mode").toString(), "wal");
        setFile_ = db().fileName();
        locks_ = locksNow();
        inodes_ = inodesNow();
        // A connection in the log holds its file and the index beside it
        // shared as long as it is open.
        for (const std::string& l : locks_) ASSERT_FALSE(l.empty());
        AcctFileCommands::chooseBackupTarget() = [this](QWidget*, const QString&, const QString&) { return target_; };
    }
    void TearDown() override {
        DMSystem().close();
        AdminFixture::TearDown();
    }

    // Every lock on both files and their indexes as it was; both files are
    // still the ones the connections have open.
    void expectKept() {
        EXPECT_EQ(locksNow(), locks_);
        EXPECT_EQ(inodesNow(), inodes_);
    }
    // A backup over an earlier one replaces it with the set as it is now.
    void expectBackupReplaces(const QString& earlier) {
        db().execute("INSERT INTO SystemLog (UseCode, Type) VALUES ('甲', '进入')");
        EXPECT_TRUE(BackupAtExit::copyTo(session().AcctDataPath, earlier));
        Database copy;
        copy.open(earlier);
        EXPECT_EQ(copy.scalar("SELECT count(*) FROM SystemLog WHERE UseCode = '甲'").toInt(), 1);
        copy.close();
    }
    std::vector<std::string> locksNow() const {
        return {locksHeldOn(setFile_), indexLocksHeldOn(setFile_), locksHeldOn(catalogue_),
                indexLocksHeldOn(catalogue_)};
    }
    std::vector<ino_t> inodesNow() const { return {inodeOf(setFile_), inodeOf(catalogue_)}; }

    QString setFile_;
    QString catalogue_;
    QString target_;
    std::vector<std::string> locks_;
    std::vector<ino_t> inodes_;
};

}  // namespace

TEST_F(PickedFilesTest, TheSetAndTheCatalogueAreNeitherImportedNorReplacedByABackup) {
    for (const auto& [which, file] : {std::pair{"the catalogue", catalogue_}, std::pair{"the open set", setFile_}}) {
        SCOPED_TRACE(which);
        // Under the names each reader goes by: as it is (a workbook; a
        // dBASE table read through a copy), and through links named as a
        // CSV file and as a dBASE table.
        const QString base = QDir(folder()).filePath(QFileInfo(file).completeBaseName());
        const QString asCsv = base + ".csv", asDbf = base + ".dbf";
        ASSERT_TRUE(QFile::link(file, asCsv));
        ASSERT_TRUE(QFile::link(file, asDbf));
        ImportWorkspace w;
        const std::vector<std::tuple<const char*, QString, std::function<ImportReadResult(const QString&)>>> reads = {
            {"a workbook", file, [&w](const QString& f) { return w.readSheet(f, 1, 1, 20, 30); }},
            {"a CSV file", asCsv, [&w](const QString& f) { return w.readSheet(f, 1, 1, 20, 30); }},
            {"a dBASE table", file, [&w](const QString& f) { return w.readTable(f); }},
            {"a dBASE table by its name", asDbf, [&w](const QString& f) { return w.readTable(f); }},
        };
        for (const auto& [kind, picked, read] : reads) {
            SCOPED_TRACE(kind);
            const ImportReadResult r = read(picked);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.messageText().toStdString(),
                      (QStringLiteral("没有发现Excel,或是设置有误!\n") + kInUse + QDir::toNativeSeparators(picked)).toStdString());
            expectKept();
        }

        // The backup at exit takes the name as it is chosen.
        msgs().clear();
        EXPECT_FALSE(BackupAtExit::copyTo(session().AcctDataPath, file));
        EXPECT_EQ(msgs().texts(), QStringList{kBackupRefused + QDir::toNativeSeparators(file)});
        expectKept();

        // The menu's backup adds ".QVB": a name of that kind that leads to
        // the file. The set's own connection is closed while the copy is
        // made, and opened again after.
        target_ = base + ".QVB";
        ASSERT_TRUE(QFile::link(file, target_));
        msgs().clear();
        msgs().answer(Messages::Button::Ok);
        AcctFileCommands::backup(nullptr);
        EXPECT_EQ(msgs().texts(), (QStringList{"是否确定备份数据？", kBackupRefused + QDir::toNativeSeparators(target_)}));
        EXPECT_TRUE(db().isOpen());
        expectKept();
        EXPECT_TRUE(AcctFileMaintenance::isSoundAccountSet(setFile_));
    }
    EXPECT_EQ(DMSystem().ADOAcctConn.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");
}

// The log beside a set and the index of the log are files SQLite holds too
// (the index's locks are not shared with the set's: one more descriptor of
// it, closed, would drop them); an earlier backup (a database file nobody
// has open) may be replaced, but not read as an import.
TEST_F(PickedFilesTest, WhatLiesBesideTheSetIsRefusedAndAnEarlierBackupReplaced) {
    const QString index = setFile_ + "-shm";
    ImportWorkspace w;
    EXPECT_EQ(w.readSheet(index, 1, 1, 20, 30).messageText().toStdString(),
              (QStringLiteral("没有发现Excel,或是设置有误!\n") + kInUse + QDir::toNativeSeparators(index)).toStdString());
    EXPECT_FALSE(w.readTable(index).ok);
    expectKept();
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        SCOPED_TRACE(suffix.toStdString());
        const QString file = setFile_ + suffix;
        ASSERT_TRUE(QFileInfo::exists(file));
        // The log may be empty (folded back into the set) and is refused
        // as such then.
        EXPECT_FALSE(w.readSheet(file, 1, 1, 20, 30).ok);
        EXPECT_FALSE(w.readTable(file).ok);
        msgs().clear();
        EXPECT_FALSE(BackupAtExit::copyTo(session().AcctDataPath, file));
        EXPECT_EQ(msgs().texts(), QStringList{kBackupRefused + QDir::toNativeSeparators(file)});
        expectKept();
    }

    const QString earlier = QDir(folder()).filePath("Bck001.QVB");
    ASSERT_TRUE(BackupAtExit::copyTo(session().AcctDataPath, earlier));
    EXPECT_EQ(w.readSheet(earlier, 1, 1, 20, 30).messageText().toStdString(),
              (QStringLiteral("没有发现Excel,或是设置有误!\n所选文件是数据库文件(帐套、帐套目录或其备份),不能在此打开: ") +
               QDir::toNativeSeparators(earlier))
                  .toStdString());
    expectBackupReplaces(earlier);
    expectKept();
}

namespace {

// Every writer of a file the user names, each as its window calls it, with
// the text it shows or raises.
struct Export {
    const char* kind;
    // A name of this kind the writer takes as it is: the spreadsheet and
    // the document add their extension to any other.
    const char* asName;
    std::function<QString(const QString& target)> write;
};

std::vector<Export> everyExport(const ExportSource& grid, MessageRecorder& msgs) {
    report::PreparedReport pages;
    pages.name = QStringLiteral("报表");
    pages.pages << report::PreparedPage{};
    const auto shown = [&msgs](const std::function<void()>& write) {
        msgs.clear();
        write();
        return msgs.lastText();
    };
    const auto raised = [](const std::function<void()>& write) -> QString {
        try {
            write();
        } catch (const TWZDBToTextError& e) {
            return e.text();
        } catch (const report::ReportExportError& e) {
            return e.text();
        } catch (const DataSetError& e) {
            return e.message();
        } catch (const EFileCopyError& e) {
            return e.text();
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
        return {};
    };
    const auto memTable = [] {
        auto t = std::make_shared<TWzMemTable>();
        t->AddFieldDef(QStringLiteral("Code"), ftString, 10);
        t->CreateTable();
        t->open();
        return t;
    };
    return {
        {"text", "", [=](const QString& f) { return raised([&] { TWZDatasetToText().SaveToFile(&grid, f); }); }},
        {"web page", "", [=](const QString& f) { return raised([&] { TWZDataSetToHTML().SaveToFile(&grid, f); }); }},
        {"dBASE table", "", [=](const QString& f) {
             return raised([&] {
                 TWZDataSetToDBF dbf;
                 dbf.DataSet = &grid;
                 dbf.SaveToFile(f);
             });
         }},
        {"spreadsheet", ".xlsx", [=](const QString& f) { return shown([&] { ExportGridToExcel({}, {}, grid, f); }); }},
        {"document", ".odt", [=](const QString& f) { return shown([&] { ExportToWord(grid, {}, {}, f); }); }},
        {"report pages", "", [=](const QString& f) {
             QString error;
             EXPECT_FALSE(report::SaveReportPages(pages, f, &error));
             return error;
         }},
        {"report as text", "", [=](const QString& f) { return raised([&] { report::ExportReportToText(pages, f); }); }},
        {"report as PDF", "", [=](const QString& f) {
             QString error;
             EXPECT_FALSE(report::writePdf(pages, f, &error));
             return error;
         }},
        {"print to a file", "", [=](const QString& f) {
             return shown([&] {
                 QPrinter printer;
                 printer.setOutputFormat(QPrinter::PdfFormat);
                 printer.setOutputFileName(f);
                 EXPECT_FALSE(report::printPages(pages, printer));
             });
         }},
        {"print format", "", [=](const QString& f) {
             return shown([&] {
                 report::PrintFormatManager formats(db(), session().AppPath, QStringLiteral("SalesBill"));
                 EXPECT_FALSE(formats.exportFormat(QStringLiteral("001"), f));
             });
         }},
        {"memory table", "", [=](const QString& f) { return raised([&] { memTable()->SaveToFile(f, mtfSaveData); }); }},
        {"binary memory table", "",
         [=](const QString& f) { return raised([&] { memTable()->SaveToBinaryFile(f, mtfSaveData); }); }},
        {"file copy", "", [=](const QString& f) {
             return raised([&] { FileCopy(QDir(session().AppPath).filePath(QStringLiteral("GB2BIG.tbl")), f); });
         }},
        {"sound", "", [=](const QString& f) { return raised([&] { TepWave().SaveToFile(f); }); }},
    };
}

}  // namespace

TEST_F(PickedFilesTest, NoExportWritesOverTheSetTheCatalogueOrTheIndexBesideThem) {
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name")});
    model.setData(model.index(0, 0), QStringLiteral("A01"));
    model.setData(model.index(0, 1), QStringLiteral("螺丝"));
    const ExportSource grid(&model);
    const QString index = setFile_ + "-shm";
    for (const auto& [which, file] :
         {std::pair{"the catalogue", catalogue_}, std::pair{"the open set", setFile_}, std::pair{"its index", index}}) {
        SCOPED_TRACE(which);
        const qint64 size = QFileInfo(file).size();
        for (const Export& e : everyExport(grid, msgs())) {
            SCOPED_TRACE(e.kind);
            // A writer that adds its extension is given a link of that name.
            QString target = file;
            if (*e.asName) {
                target = QDir(folder()).filePath(QFileInfo(file).fileName() + QLatin1String(e.asName));
                QFile::remove(target);
                ASSERT_TRUE(QFile::link(file, target));
            }
            EXPECT_TRUE(e.write(target).endsWith(kOpenHere + QDir::toNativeSeparators(target)));
            expectKept();
            EXPECT_EQ(QFileInfo(file).size(), size);
            EXPECT_EQ(QFileInfo(target).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
        }
    }
    EXPECT_EQ(DMSystem().ADOAcctConn.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(db().scalar("PRAGMA integrity_check").toString(), "ok");
}

// A set of the catalogue that this program does not have open may be open
// on another workstation: a backup or an export never replaces its file or
// what SQLite keeps beside it. An earlier backup beside it is replaced by a
// backup, but by no export.
TEST_F(PickedFilesTest, AnotherSetsFileIsNoBackupsOrExportsTarget) {
    const QString otherFolder = QDir(folder()).filePath("Data/002");
    ASSERT_TRUE(QDir().mkpath(otherFolder));
    const QString otherSet = QDir(otherFolder).filePath("ZevodAvuzod.mdb");
    ASSERT_TRUE(copyDatabaseFile(setFile_, otherSet));
    const QByteArray otherBefore = digestOf(otherSet);
    const ino_t otherInode = inodeOf(otherSet);
    const QString setsFile = QStringLiteral("所选文件是帐套或帐套目录的文件,不能写入: ");

    msgs().clear();
    EXPECT_FALSE(BackupAtExit::copyTo(session().AcctDataPath, otherSet));
    EXPECT_EQ(msgs().texts(), QStringList{"备份不成功！\n" + setsFile + QDir::toNativeSeparators(otherSet)});
    // Through the menu, under a backup's name that leads to it.
    target_ = QDir(folder()).filePath("Bck002.QVB");
    ASSERT_TRUE(QFile::link(otherSet, target_));
    msgs().clear();
    msgs().answer(Messages::Button::Ok);
    AcctFileCommands::backup(nullptr);
    EXPECT_EQ(msgs().texts(), (QStringList{"是否确定备份数据？", "备份不成功！\n" + setsFile + QDir::toNativeSeparators(target_)}));
    // Nor an export, nor what SQLite would keep beside it.
    QStandardItemModel model(1, 1);
    const ExportSource grid(&model);
    for (const QString& target : {otherSet, otherSet + "-journal"}) {
        try {
            TWZDatasetToText().SaveToFile(&grid, target);
            ADD_FAILURE() << "written: " << target.toStdString();
        } catch (const TWZDBToTextError& e) {
            EXPECT_EQ(e.text(), setsFile + QDir::toNativeSeparators(target));
        }
    }
    EXPECT_FALSE(QFileInfo::exists(otherSet + "-journal"));
    EXPECT_EQ(inodeOf(otherSet), otherInode);
    EXPECT_EQ(digestOf(otherSet), otherBefore);
    EXPECT_TRUE(db().isOpen());
    expectKept();

    // An earlier backup is replaced by a backup, never by an export.
    const QString earlier = QDir(otherFolder).filePath("Bck00220250101.QVB");
    ASSERT_TRUE(BackupAtExit::copyTo(session().AcctDataPath, earlier));
    const QByteArray earlierBefore = digestOf(earlier);
    try {
        TWZDatasetToText().SaveToFile(&grid, earlier);
        ADD_FAILURE() << "written: " << earlier.toStdString();
    } catch (const TWZDBToTextError& e) {
        EXPECT_EQ(e.text(), "所选文件是数据库文件(帐套、帐套目录或其备份),不能写入: " + QDir::toNativeSeparators(earlier));
    }
    EXPECT_EQ(digestOf(earlier), earlierBefore);
    expectBackupReplaces(earlier);
    EXPECT_EQ(digestOf(otherSet), otherBefore);
    expectKept();
}
