#include "shell/acct_set.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>

#include "foundation/acct_file_copies.h"
#include "foundation/common.h"
#include "foundation/data_modules.h"
#include "foundation/messages.h"
#include "foundation/password_hash.h"
#include "foundation/schema.h"
#include "foundation/session.h"
#include "foundation/set_in_use.h"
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
// beside it, and the copies that a restore or a repair writes there.
QStringList setFileNames(const QString& folder) {
    QStringList names;
    for (const QString& file : {QDir(folder).filePath(setFileName()), restoreCopyFile(folder), compactCopyFile(folder)}) {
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
        // Something is still there. The marks of programs that have ended go
        // on the way; with no other program's mark left (one may have gone
        // since the try above), one try more, and what stays is not ours.
        if (!setInUseElsewhere(folder)) {
            QDir().rmdir(folder);
            return;
        }
        if (std::chrono::steady_clock::now() >= until) return;
        pauseBeforeTryingAgain();
    }
}

void failCreation() { messages().info(QStringLiteral("创建不成功!")); }
void failDeletion() { messages().error(QStringLiteral("删除出错！")); }
}  // namespace

QList<AcctSetRow> AccountSets::list() {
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
    if (!QDir().mkpath(dataRoot) || QFileInfo::exists(folder) || !QDir().mkdir(folder)) {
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
    if (!isSafeCode(trimmed) || !liesDirectlyUnder(folder, dataRoot)) {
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
        failDeletion();
        return false;
    }
    const auto refuseAsInUse = [] {
        messages().error(QStringLiteral("删除出错！") + QLatin1Char('\n') + setInUseElsewhereText());
        return false;
    };
    if (isOpenElsewhere(folder)) return refuseAsInUse();
    // Only the database, its journal files and the marks of programs may be
    // there; anything else was put there by someone and is not ours to
    // delete.
    const QString file = QDir(folder).filePath(setFileName());
    QStringList allowed{setFileName()};
    for (const QString& suffix : databaseSidecarSuffixes()) allowed << setFileName() + suffix;
    const QStringList present = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : present) {
        if (!allowed.contains(entry) && !SetInUseMark::isMarkFileName(entry)) {
            failDeletion();
            return false;
        }
    }
    // It must be a database (a missing or damaged file is an error), held
    // alone while it goes: no connection of any program reads or writes it,
    // so nothing beside it is anyone's journal.
    if (!QFileInfo::exists(file)) {
        failDeletion();
        return false;
    }
    {
        DatabaseFileHeldAlone alone(file, kBusyWait);
        if (alone.state() == DatabaseFileHeldAlone::State::HeldElsewhere) return refuseAsInUse();
        if (alone.state() != DatabaseFileHeldAlone::State::Held) {
            failDeletion();
            return false;
        }
        try {
            Transaction tx(cat_);
            cat_.execute(QStringLiteral("DELETE FROM AcctSet WHERE AcctCode = :c"), {{QStringLiteral("c"), code}});
            if (!QFile::remove(file)) {
                failDeletion();
                return false;
            }
            for (const QString& suffix : databaseSidecarSuffixes()) QFile::remove(file + suffix);
            tx.commit();
        } catch (const DbError&) {
            failDeletion();
            return false;
        }
    }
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
    // Marks of ended programs go on the way.
    if (isOwnOpenSet(folder) || isOpenElsewhere(folder))
        return QStringLiteral("帐套文件夹\"%1\"正在使用中").arg(shown);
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
