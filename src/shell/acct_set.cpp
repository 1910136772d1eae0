#include "shell/acct_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "foundation/acct_file_copies.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/password_hash.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "foundation/set_in_use.h"
#include "foundation/shared_file_rights.h"
#include "foundation/shared_journal.h"
#include "shell/startup.h"

namespace qv {

namespace {

// True when `folder` is a direct child of `dataRoot`, both resolved on disk.
bool liesDirectlyUnder(const QString& folder, const QString& dataRoot) {
    const QString f = QFileInfo(folder).canonicalFilePath();
    const QString r = QFileInfo(dataRoot).canonicalFilePath();
    if (f.isEmpty() || r.isEmpty()) return false;
    return QFileInfo(f).absolutePath() == r && f != r;
}

// True when `folder` is the set this program has open.
bool isOwnOpenSet(const QString& folder) {
    const QString open = QFileInfo(session().AcctDataPath).canonicalFilePath();
    return db().isOpen() && !open.isEmpty() && open == QFileInfo(folder).canonicalFilePath();
}

// The names a set's folder holds of its own: the database and SQLite's files
// beside it, the copies that a restore or a repair writes there, and the
// set's file moved aside by a deletion.
QStringList setFileNames(const QString& folder) {
    QStringList names;
    for (const QString& file : {QDir(folder).filePath(setFileName()), restoreCopyFile(folder), compactCopyFile(folder),
                                deletingSetFile(folder)}) {
        const QString name = QFileInfo(file).fileName();
        names << name;
        for (const QString& suffix : databaseSidecarSuffixes()) names << name + suffix;
    }
    return names;
}

// Removes the folder of a deleted set. Programs that opened the set while
// it was deleted leave their marks there for the moment they need to find
// it gone: the folder goes once they have, within the usual busy wait.
void removeEmptiedFolder(const QString& folder) {
    const auto until = std::chrono::steady_clock::now() + kBusyWait;
    for (;;) {
        if (QDir().rmdir(folder)) return;
        // Something is still there. Anything but marks is not ours; the
        // marks of programs that have ended go on the way, and a program
        // still putting or holding its mark is waited for.
        const QStringList present =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (!std::all_of(present.cbegin(), present.cend(), SetInUseMark::isMarkFileName)) return;
        if (!setInUseElsewhere(folder) && QDir().rmdir(folder)) return;
        if (std::chrono::steady_clock::now() >= until) return;
        pauseBeforeTryingAgain();
    }
}

void failCreation() { messages().info(QStringLiteral("创建不成功!")); }
void failDeletion() { messages().error(QStringLiteral("删除出错！")); }

void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool renameFile(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) return false;
    syncFolder(QFileInfo(to).absolutePath());
    return true;
}

// What a set that no longer has a catalogue row leaves in its folder goes:
// SQLite's files, the copies of a restore or repair, and last the file
// moved aside, so that a deletion cut off here is still found and finished.
void removeSetFiles(const QString& folder) {
    const QString file = QDir(folder).filePath(setFileName());
    for (const QString& suffix : databaseSidecarSuffixes()) QFile::remove(file + suffix);
    QFile::remove(file);
    removeDatabaseFile(restoreCopyFile(folder));
    removeDatabaseFile(compactCopyFile(folder));
    for (const QString& suffix : databaseSidecarSuffixes()) QFile::remove(deletingSetFile(folder) + suffix);
    QFile::remove(deletingSetFile(folder));
}

void reached(AccountSets::DeletionStep step) {
    if (AccountSets::deletionStepHook()) AccountSets::deletionStepHook()(step);
}
}  // namespace

std::function<void(AccountSets::DeletionStep)>& AccountSets::deletionStepHook() {
    static std::function<void(DeletionStep)> hook;
    return hook;
}

bool AccountSets::fileIsGone(const QString& setFolder) {
    const QFileInfo folder(setFolder);
    if (!folder.exists() && !folder.isSymLink()) return true;
    if (!folder.isDir() || !folder.isReadable()) return false;
    return !QFileInfo::exists(QDir(setFolder).filePath(setFileName())) && !QFileInfo::exists(deletingSetFile(setFolder));
}

void AccountSets::settleCutDeletions() {
    const QString root = QFileInfo(cat_.fileName()).absolutePath();
    const QString dataRoot = QDir(root).filePath(QStringLiteral("Data"));
    const QStringList codes = QDir(dataRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    const auto listed = [this](const QString& code) {
        return cat_.exists(QStringLiteral("SELECT 1 FROM AcctSet WHERE AcctCode = :c"), {{QStringLiteral("c"), code}});
    };
    for (const QString& code : codes) {
        const QString folder = QDir(dataRoot).filePath(code);
        if (!liesDirectlyUnder(folder, dataRoot)) continue;
        if (!QFileInfo::exists(deletingSetFile(folder))) {
            // Cut off after the files went, before the folder did: nothing
            // but the deletion's mark is left (a set being made holds a
            // mark of another kind, and a file soon).
            const QStringList present =
                QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            const bool onlyMarks = std::all_of(present.cbegin(), present.cend(), SetInUseMark::isMarkFileName);
            const bool deletionMark = std::any_of(present.cbegin(), present.cend(), [](const QString& name) {
                return name.endsWith(QStringLiteral(".job.inuse"), Qt::CaseInsensitive);
            });
            try {
                if (onlyMarks && deletionMark && !setInUseElsewhere(folder) && !listed(code)) QDir().rmdir(folder);
            } catch (const DbError&) {
            }
            continue;
        }
        // The settling is a job on the folder: a deletion under way keeps
        // its file aside, and none begins meanwhile.
        SetInUseMark settling;
        if (!settling.acquire(folder, SetInUseMark::Kind::Job)) continue;
        if (!otherProgramsMarks(folder, true).isEmpty()) continue;
        try {
            const QString file = QDir(folder).filePath(setFileName());
            if (listed(code)) {
                // Cut off before its row went: the set stays, whole.
                if (!QFileInfo::exists(file)) renameFile(deletingSetFile(folder), file);
                continue;
            }
        } catch (const DbError&) {
            continue;
        }
        // Cut off after: what is left of it goes, the folder too unless a
        // program that tried to open the set is still about to find it gone.
        removeSetFiles(folder);
        settling.release();
        if (!setInUseElsewhere(folder)) QDir().rmdir(folder);
    }
}

QList<AcctSetRow> AccountSets::list() {
    settleCutDeletions();
    QList<AcctSetRow> out;
    for (const Row& r : cat_.rows(QStringLiteral("SELECT AcctCode, Acctname, Dates, IsShow, IsUse, VerNo FROM AcctSet "
                                                  "ORDER BY rowid"))) {
        AcctSetRow a;
        a.AcctCode = r.value(QStringLiteral("AcctCode")).toString();
        a.Acctname = r.value(QStringLiteral("Acctname")).toString();
        a.Dates = r.value(QStringLiteral("Dates")).toString();
        a.IsShow = r.value(QStringLiteral("IsShow")).toInt() != 0;
        a.IsUse = r.value(QStringLiteral("IsUse")).toInt() != 0;
        a.VerNo = r.value(QStringLiteral("VerNo")).toString();
        out << a;
    }
    return out;
}

bool AccountSets::isCurrentVersion(const QString& verNo) { return verNo == QString::fromLatin1(kAcctVersion); }

bool AccountSets::choose(const std::optional<AcctSetRow>& row, const QString& catalogueFolder) {
    if (!row) {
        showPlainMessage(QStringLiteral("请选择一个帐套!"));
        return false;
    }
    if (!isCurrentVersion(row->VerNo)) {
        showPlainMessage(QStringLiteral("非本软件版本帐套,请重新选择一个帐套!"));
        return false;
    }
    Session& s = session();
    s.CurrentAcctName = row->Acctname;
    s.CurrentAcctCode = row->AcctCode;
    s.AcctDataPath = dataFolder(catalogueFolder, row->AcctCode);
    return true;
}

bool AccountSets::isSafeCode(const QString& code) {
    if (code.isEmpty() || code == QStringLiteral(".")) return false;
    if (code.contains(QStringLiteral(".."))) return false;
    if (QDir::isAbsolutePath(code)) return false;
    for (QChar c : code) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control) return false;
    }
    return true;
}

QString AccountSets::unsafeCodeText() {
    return QStringLiteral("帐套编码不能含有路径符号、\"..\"或控制字符,请重新输入帐套编码!");
}

QString AccountSets::dataFolder(const QString& root, const QString& code) {
    return QDir(QDir(root).filePath(QStringLiteral("Data"))).filePath(code);
}

bool AccountSets::makeSetFolder(const QString& dataRoot, const QString& folder) {
    if (!QFileInfo(dataRoot).isDir() && !makeSharedFolder(dataRoot) && !QFileInfo(dataRoot).isDir()) return false;
    return makeSharedFolder(folder);
}

bool AccountSets::isOpenElsewhere(const QString& setFolder) { return setInUseElsewhere(setFolder); }

QString AccountSets::deleteQuestionText() {
    return QStringLiteral("是否确定删除此帐套,\n\n请确定无人使用帐套？");
}

AccountSets::Outcome AccountSets::create(const NewAcctSet& input, const QString& templateFile, const QString& root) {
    // The duplicate test compares the code as typed; the database compares
    // without regard to letter case.
    if (cat_.exists(QStringLiteral("SELECT 1 FROM AcctSet WHERE AcctCode = :c COLLATE NOCASE"),
                    {{QStringLiteral("c"), input.code}})) {
        showPlainMessage(QStringLiteral("冲突,请重新输入帐套编码!"));
        return Outcome::Refused;
    }
    const QString code = trimBlanks(input.code);
    if (code.isEmpty()) {
        failCreation();
        return Outcome::Failed;
    }
    if (!isSafeCode(code)) {
        showPlainMessage(unsafeCodeText());
        return Outcome::Refused;
    }

    const QString dataRoot = QDir(root).filePath(QStringLiteral("Data"));
    const QString folder = dataFolder(root, code);
    if (!makeSetFolder(dataRoot, folder)) {
        failCreation();
        return Outcome::Failed;
    }
    // Until the catalogue lists the new set, its folder looks like one left
    // by a run cut short: this program's mark in it tells a year-end on
    // another workstation that it is in use.
    SetInUseMark building;
    // From here on every failure removes what was made.
    const auto undoFolder = [&] {
        building.release();
        if (liesDirectlyUnder(folder, dataRoot)) QDir(folder).removeRecursively();
    };
    if (!liesDirectlyUnder(folder, dataRoot)) {
        QDir().rmdir(folder);
        failCreation();
        return Outcome::Failed;
    }
    building.acquire(folder);
    const QString file = QDir(folder).filePath(setFileName());
    if (!copyDatabaseFile(templateFile, file)) {
        undoFolder();
        failCreation();
        return Outcome::Failed;
    }
    // Writable by every user of the folder, as the sets beside it are.
    giveSharedRights(file, file);
    // In a folder that workstations use, the set is theirs too from the
    // start: the opening below keeps it out of the write-ahead log.
    if (!markNewSetFileForSharedUse(file)) {
        undoFolder();
        failCreation();
        return Outcome::Failed;
    }

    const QString name = trimBlanks(input.name);
    const QString corp = trimBlanks(input.corp);
    const QString date = dateText(input.date.isValid() ? input.date : QDate::currentDate());
    try {
        Transaction catalogueTx(cat_);
        cat_.execute(QStringLiteral("INSERT INTO AcctSet (AcctCode, Acctname, Dates, IsShow, IsUse, VerNo) "
                                    "VALUES (:c, :n, :d, 0, 0, :v)"),
                     {{QStringLiteral("c"), code},
                      {QStringLiteral("n"), name},
                      {QStringLiteral("d"), date},
                      {QStringLiteral("v"), QString::fromLatin1(kAcctVersion)}});
        {
            Database set;
            set.open(file);
            Transaction setTx(set);
            set.execute(QStringLiteral("DELETE FROM AcctInfo"));
            set.execute(
                QStringLiteral("INSERT INTO AcctInfo (Acctname, CorpName, Tel, Addr, QuantDeci, PriceDeci, SumDeci, "
                               "IfExcess, IfBackup, IfAlert, IfTaxPrice, ReportTitle, BillLen, IsStart, StartDate, "
                               "VerNo) VALUES (:n, :corp, :tel, :addr, 2, 2, 2, 1, 1, 1, 0, :corp, 80, 1, :d, :v)"),
                {{QStringLiteral("n"), name},
                 {QStringLiteral("corp"), corp},
                 {QStringLiteral("tel"), trimBlanks(HalfWidthCode(input.tel))},
                 {QStringLiteral("addr"), trimBlanks(input.addr)},
                 {QStringLiteral("d"), date},
                 {QStringLiteral("v"), QString::fromLatin1(kAcctVersion)}});
            setTx.commit();
            set.close();
        }
        catalogueTx.commit();
    } catch (const DbError&) {
        undoFolder();
        failCreation();
        return Outcome::Failed;
    }
    building.release();
    messages().info(QStringLiteral("创建成功!"));
    return Outcome::Created;
}

bool AccountSets::remove(const QString& code, const QString& root) {
    const QString trimmed = trimBlanks(code);
    const QString dataRoot = QDir(root).filePath(QStringLiteral("Data"));
    const QString folder = dataFolder(root, trimmed);
    const auto unlist = [&] {
        Transaction tx(cat_);
        cat_.execute(QStringLiteral("DELETE FROM AcctSet WHERE AcctCode = :c"), {{QStringLiteral("c"), code}});
        tx.commit();
    };
    if (!isSafeCode(trimmed)) {
        failDeletion();
        return false;
    }
    // A listed set whose folder is gone altogether: only its row is left.
    if (const QFileInfo info(folder); !info.exists() && !info.isSymLink() && QFileInfo(dataRoot).isDir()) {
        try {
            unlist();
        } catch (const DbError&) {
            failDeletion();
            return false;
        }
        return true;
    }
    if (!liesDirectlyUnder(folder, dataRoot)) {
        failDeletion();
        return false;
    }
    // The set this program has open cannot go away underneath it.
    if (isOwnOpenSet(folder)) {
        failDeletion();
        return false;
    }
    // Nor underneath another workstation or program. The deletion's mark
    // goes in first: a program that opens the set from now on waits for the
    // deletion, and one that came earlier is found by the look after it.
    SetInUseMark deleting;
    if (!deleting.acquire(folder, SetInUseMark::Kind::Job)) {
        messages().error(QStringLiteral("删除出错！") + QLatin1Char('\n') + deleting.failure());
        return false;
    }
    const auto refuseAsInUse = [](const QList<MarkHolder>& holders) {
        messages().error(QStringLiteral("删除出错！") + QLatin1Char('\n') + setInUseElsewhereText(holders));
        return false;
    };
    if (const QList<MarkHolder> holders = otherProgramsMarks(folder); !holders.isEmpty()) return refuseAsInUse(holders);
    reached(DeletionStep::Marked);
    const QString file = QDir(folder).filePath(setFileName());
    const QString aside = deletingSetFile(folder);
    // An earlier deletion of this set, cut off before its row went, left
    // the file aside: it is the set's file still.
    if (QFileInfo::exists(aside) && !QFileInfo::exists(file) && !renameFile(aside, file)) {
        failDeletion();
        return false;
    }
    // Only the set's own files and the marks of programs may be there;
    // anything else was put there by someone and is not ours to delete.
    const QStringList own = setFileNames(folder);
    const QStringList present = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : present) {
        if (!own.contains(entry) && !SetInUseMark::isMarkFileName(entry)) {
            failDeletion();
            return false;
        }
    }
    // The file goes aside while it is held alone: no connection of any
    // program reads or writes it, so nothing beside it is anyone's journal,
    // and no program finds it under its name afterwards. A set whose file is
    // gone already loses only its row and folder.
    const bool hadFile = QFileInfo::exists(file);
    if (hadFile) {
        DatabaseFileHeldAlone alone(file, kBusyWait);
        if (alone.state() == DatabaseFileHeldAlone::State::HeldElsewhere)
            return refuseAsInUse(otherProgramsMarks(folder));
        if (alone.state() != DatabaseFileHeldAlone::State::Held || !renameFile(file, aside)) {
            failDeletion();
            return false;
        }
    }
    reached(DeletionStep::MovedAside);
    // The row's going decides: before it the set comes back whole, after it
    // the set is gone.
    try {
        unlist();
    } catch (const DbError&) {
        if (hadFile) renameFile(aside, file);
        failDeletion();
        return false;
    }
    reached(DeletionStep::Unlisted);
    removeSetFiles(folder);
    reached(DeletionStep::Emptied);
    // The set is gone. A program that opened it meanwhile waited for this
    // deletion and now finds no set: its mark goes with its refusal, and
    // the folder once it has.
    deleting.release();
    removeEmptiedFolder(folder);
    return true;
}

QString AccountSets::clearUnlistedFolder(const QString& root, const QString& code) {
    const QString dataRoot = QDir(root).filePath(QStringLiteral("Data"));
    const QString folder = dataFolder(root, code);
    const QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) return {};
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    // Only a real folder directly under Data is ever emptied: a link or a
    // file of that name leads somewhere that is not ours.
    if (info.isSymLink() || !info.isDir() || !liesDirectlyUnder(folder, dataRoot))
        return QStringLiteral("\"%1\"不是帐套文件夹").arg(shown);
    // Marks of ended programs go on the way; the programs of live ones are
    // named.
    const QString inUse = QStringLiteral("帐套文件夹\"%1\"正在使用中").arg(shown);
    if (isOwnOpenSet(folder)) return inUse;
    if (const QList<MarkHolder> holders = otherProgramsMarks(folder); !holders.isEmpty())
        return inUse + markHoldersText(holders);
    const QStringList own = setFileNames(folder);
    const QStringList present =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : present) {
        if (!own.contains(entry) || !QFileInfo(QDir(folder).filePath(entry)).isFile())
            return QStringLiteral("帐套文件夹\"%1\"中有其他文件").arg(shown);
    }
    for (const QString& entry : present) QFile::remove(QDir(folder).filePath(entry));
    if (!QDir().rmdir(folder)) return QStringLiteral("帐套文件夹\"%1\"无法删除").arg(shown);
    return {};
}

}  // namespace qv
