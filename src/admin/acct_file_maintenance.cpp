#include "admin/acct_file_maintenance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <optional>
#include <fcntl.h>
#include <sqlite3.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "foundation/acct_file_copies.h"
#include "foundation/acct_upgrade.h"
#include "foundation/common.h"
#include "foundation/schema.h"
#include "foundation/set_in_use.h"
#include "foundation/shared_file_rights.h"
#include "foundation/shared_journal.h"

namespace qv {

namespace {

// Where SQLite's database header (DatabaseHeader) keeps what the
// completeness check reads, numbers big-endian.
namespace header {
constexpr int kPageSizeAt = 16;       // 2 bytes; the value 1 stands for 65536
constexpr int kChangeCounterAt = 24;  // 4 bytes
constexpr int kPageCountAt = 28;      // 4 bytes: the database's size in pages
constexpr int kValidForAt = 92;       // 4 bytes: the page count holds only when this equals the change counter
// SQLite writes pages of a power of two from 512 to 65536 bytes; any other
// size is a damaged header.
constexpr int kMinPageSize = 512;
constexpr int kMaxPageSize = 65536;
}  // namespace header

// A connection of its own, outside the program's Database layer: no busy
// wait, no pragmas, nothing cached.
class RawConnection {
public:
    RawConnection(const QString& file, bool readOnly) {
        name_ = QStringLiteral("qv_maint_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            db.setDatabaseName(file);
            QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=0");
            if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
            db.setConnectOptions(options);
            ok_ = db.open();
        }
    }
    ~RawConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    bool ok() const { return ok_; }
    // SQLite's own connection, none when not open.
    sqlite3* handle() const {
        const QSqlDatabase db = QSqlDatabase::database(name_, false);
        const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
        return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.constData())
                                                                     : nullptr;
    }
    // Runs one statement; the first column of its first row, or an invalid
    // value when it failed (`error` then says why).
    QVariant value(const QString& sql, QString* error = nullptr) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(sql)) {
            if (error) *error = sqliteErrorText(q.lastError());
            return {};
        }
        if (!q.next()) return QVariant(QString());
        return q.value(0);
    }
    // The first column of every row, or nothing when the statement failed.
    std::optional<QStringList> column(const QString& sql, QString* error = nullptr) {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        if (!q.exec(sql)) {
            if (error) *error = sqliteErrorText(q.lastError());
            return std::nullopt;
        }
        QStringList out;
        while (q.next()) out << q.value(0).toString();
        return out;
    }

private:
    QString name_;
    bool ok_ = false;
};

// The file is as long as its header says: a copy cut short anywhere, even by
// one byte, is caught here (SQLite itself reads the missing end as zeros).
// The file may be one this program has open: read through SQLite's layer.
bool hasWholeLength(const QString& file, QString* why) {
    const DatabaseHeader head = readDatabaseHeader(file);
    if (!head.read) {
        *why = QStringLiteral("文件无法读取");
        return false;
    }
    if (!head.isSqlite()) {
        *why = QStringLiteral("不是帐套数据文件");
        return false;
    }
    if (head.bytes.size() < DatabaseHeader::kLength) {
        *why = QStringLiteral("文件不完整");
        return false;
    }
    qint64 pageSize = head.number(header::kPageSizeAt, 2);
    if (pageSize == 1) pageSize = header::kMaxPageSize;
    if (pageSize < header::kMinPageSize || pageSize > header::kMaxPageSize || (pageSize & (pageSize - 1)) != 0) {
        *why = QStringLiteral("文件已损坏: 页大小无效");
        return false;
    }
    const qint64 pages = head.number(header::kPageCountAt, 4);
    if (pages == 0 || head.number(header::kChangeCounterAt, 4) != head.number(header::kValidForAt, 4)) {
        *why = QStringLiteral("文件不完整: 文件头没有记录文件长度");
        return false;
    }
    if (head.fileSize != pages * pageSize) {
        *why = QStringLiteral("文件不完整: 应有%1字节,实有%2字节").arg(pages * pageSize).arg(head.fileSize);
        return false;
    }
    return true;
}

// The page size a database file's header gives (512 when it cannot tell).
qint64 pageSizeOf(const QString& file) {
    qint64 size = readDatabaseHeader(file).number(header::kPageSizeAt, 2);
    if (size == 1) size = header::kMaxPageSize;
    return size >= header::kMinPageSize ? size : header::kMinPageSize;
}

QString kindName(const QString& type) {
    if (type == QStringLiteral("table")) return QStringLiteral("表");
    if (type == QStringLiteral("view")) return QStringLiteral("视图");
    if (type == QStringLiteral("index")) return QStringLiteral("索引");
    return QStringLiteral("触发器");
}

// Every table, view, index and trigger of this version's schema is there by
// name and type, every table with at least this version's columns, and
// every view can be used; or only the tables, when `tablesOnly`. Names are
// compared as SQLite compares them, without regard to letter case.
bool holdsWholeSchema(RawConnection& c, QString* why, bool tablesOnly = false) {
    QString error;
    const auto present = c.column(QStringLiteral("SELECT type || ':' || lower(name) FROM sqlite_master"), &error);
    if (!present) {
        *why = QStringLiteral("文件已损坏: ") + error;
        return false;
    }
    const QSet<QString> objects(present->cbegin(), present->cend());
    for (const SchemaObject& o : accountSetSchema()) {
        if (tablesOnly && o.type != QStringLiteral("table")) continue;
        if (!objects.contains(o.type + QLatin1Char(':') + o.name.toLower())) {
            *why = QStringLiteral("缺少%1\"%2\"").arg(kindName(o.type), o.name);
            return false;
        }
        if (o.type == QStringLiteral("table")) {
            const auto columns = c.column(QStringLiteral("SELECT lower(name) FROM pragma_table_info(%1)")
                                              .arg(QLatin1Char('\'') + QString(o.name).replace('\'', "''") + QLatin1Char('\'')),
                                          &error);
            if (!columns) {
                *why = QStringLiteral("表\"%1\"无法读取: %2").arg(o.name, error);
                return false;
            }
            for (const QString& col : o.columns) {
                if (!columns->contains(col.toLower())) {
                    *why = QStringLiteral("表\"%1\"缺少列\"%2\"").arg(o.name, col);
                    return false;
                }
            }
        } else if (o.type == QStringLiteral("view")) {
            if (!c.value(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quotedSqlName(o.name)), &error).isValid()) {
                *why = QStringLiteral("视图\"%1\"无法使用: %2").arg(o.name, error);
                return false;
            }
        }
    }
    return true;
}

// Brings a checked copy of a set up to this version as opening it would: a
// backup taken by an earlier release of this version lacks no more than
// what the upgrade lays down (views, indexes, triggers, captions, worked-out
// figures). The copy then leaves write-ahead logging, so the file alone
// holds it when it is put in place.
bool bringUpToDate(const QString& file, QString* why) {
    try {
        Database d;
        d.open(file);
        const QStringList left = upgradeAccountSet(d);
        if (!left.isEmpty()) {
            d.close();
            *why = left.join(QLatin1Char(' '));
            return false;
        }
        const QString mode = d.scalar(QStringLiteral("PRAGMA journal_mode=DELETE")).toString();
        d.close();
        if (mode.compare(QStringLiteral("delete"), Qt::CaseInsensitive) == 0) return true;
        *why = QStringLiteral("文件无法写入");
    } catch (const DbError& e) {
        *why = QStringLiteral("文件已损坏: ") + e.fullText();
    }
    return false;
}

// ASCII letters folded as the NOCASE columns compare them.
QString keyOf(const QString& goods, const QString& storage) {
    QString k = goods + QChar(0x1f) + storage;
    for (QChar& c : k)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return k;
}

// Division result at `decimals` places, a half going to the even neighbour.
double roundHalfEven(double value, int decimals) {
    const long double scale = std::pow(10.0L, decimals);
    const long double scaled = static_cast<long double>(value) * scale;
    long double whole = std::floor(scaled);
    const long double diff = scaled - whole;
    // Float noise of a few units in the last place does not move a half.
    const long double eps = 1e-9L * std::max(1.0L, std::fabs(scaled));
    if (std::fabs(diff - 0.5L) <= eps) {
        if (std::fmod(whole, 2.0L) != 0) whole += 1;
    } else if (diff > 0.5L) {
        whole += 1;
    }
    return static_cast<double>(whole / scale);
}

// Sets written before quantities were kept by the quantity rule hold the
// residue of binary fractions (0.2999999999999998 for 0.3): every stored
// quantity is put through the rule, only the rows that hold such a residue
// written. Table and column names are the file's own.
void mendStoredQuantities(Database& db) {
    const QList<Row> tables = db.rows(QStringLiteral(
        "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    for (const Row& t : tables) {
        const QString table = t.value(QStringLiteral("name")).toString();
        QStringList sets, residues;
        for (const QString& column : db.columns(table)) {
            if (!isQuantityColumn(column)) continue;
            // Only a stored real can hold a residue; whatever else a column
            // holds (an integer, a text an older program left) stays.
            const QString c = quotedSqlName(column);
            sets << QStringLiteral("%1 = CASE WHEN typeof(%1) = 'real' THEN stockQty(%1) ELSE %1 END").arg(c);
            residues << QStringLiteral("(typeof(%1) = 'real' AND %1 <> stockQty(%1))").arg(c);
        }
        if (sets.isEmpty()) continue;
        db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(quotedSqlName(table), sets.join(QStringLiteral(", ")), residues.join(QStringLiteral(" OR "))));
    }
}

// The mean of a supplier's last five prices was once stored as divided,
// unrounded (28.909000000000002); it is a price, kept at the price decimals.
void mendStoredAveragePrices(Database& db, int priceDecimals) {
    if (!db.hasColumn(QStringLiteral("SupplierPrice"), QStringLiteral("avrgprice"))) return;
    for (const Row& r : db.rows(QStringLiteral(
             "SELECT rowid AS r, avrgprice AS p FROM SupplierPrice WHERE typeof(avrgprice) = 'real'"))) {
        const double stored = r.value(QStringLiteral("p")).toDouble();
        const double kept = RoundTo(priceDecimals, stored);
        if (kept != stored)
            db.execute(QStringLiteral("UPDATE SupplierPrice SET avrgprice = :p WHERE rowid = :r"),
                       {{QStringLiteral("p"), kept}, {QStringLiteral("r"), r.value(QStringLiteral("r"))}});
    }
}

struct Totals {
    double qty = 0;
    double sum = 0;
};

}  // namespace

AcctFileMaintenance::AcctFileMaintenance(QString acctDataPath) : folder_(std::move(acctDataPath)) {}

QString AcctFileMaintenance::dataFile() const { return QDir(folder_).filePath(setFileName()); }

QString AcctFileMaintenance::compactFile() const { return compactCopyFile(folder_); }

QString AcctFileMaintenance::withBackupExtension(const QString& name) {
    if (name.right(4).compare(QStringLiteral(".QVB"), Qt::CaseInsensitive) == 0) return name;
    return name + QStringLiteral(".QVB");
}

bool AcctFileMaintenance::heldElsewhere(const QString& databaseFile) {
    if (!QFileInfo::exists(databaseFile)) return false;
    // Every program that has the set open keeps its mark in the set's folder,
    // which also tells of workstations whose file locks SQLite cannot see.
    if (setInUseElsewhere(QFileInfo(databaseFile).absolutePath())) return true;
    RawConnection c(databaseFile, false);
    if (!c.ok()) return true;
    // Leaving write-ahead logging needs the only connection to the file:
    // SQLite refuses while any other one, of any process, has it open.
    QString error;
    const QVariant mode = c.value(QStringLiteral("PRAGMA journal_mode=DELETE"), &error);
    return !mode.isValid() || mode.toString().compare(QStringLiteral("delete"), Qt::CaseInsensitive) != 0;
}

QString AcctFileMaintenance::refusalByMarks(const QString& folder) {
    const QList<MarkHolder> holders = otherProgramsMarks(folder);
    return holders.isEmpty() ? QString() : setInUseElsewhereText(holders);
}

namespace {

// SQLite's integrity check of the whole file, which on a large set takes
// seconds, most of them matching every index with its table. It is run a
// table (with its indexes) at a time, then the quick check of the whole
// file, which covers what is left (the free pages, every page used once):
// together the full check. `progress` (0..99) moves with the work: a
// table's share by its rows and indexes, and within a table by SQLite's
// steps against the steps a row and an index took in the tables before.
// The first column of the first row that is not "ok", "ok", or an invalid
// value when a statement failed (`error` then says why).
QVariant integrityCheck(RawConnection& c, const std::function<void(int)>& progress, QString* error) {
    struct Table {
        QString name;
        double weight;
    };
    QList<Table> tables;
    double total = 0;
    if (const auto names = c.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        for (const QString& name : *names) {
            const double rows = c.value(QStringLiteral("SELECT max(rowid) FROM %1").arg(quotedSqlName(name))).toDouble();
            const double indexes = c.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                                                          "AND tbl_name = '%1'")
                                               .arg(QString(name).replace('\'', QStringLiteral("''"))))
                                       .toDouble();
            tables.append({name, std::max(0.0, rows) * (1 + indexes) + 1});
            total += tables.last().weight;
        }
    }
    // A schema that cannot be read is the whole check's to tell.
    if (tables.isEmpty()) return c.value(QStringLiteral("PRAGMA integrity_check"), error);
    std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.weight < b.weight; });
    struct Counting {
        const std::function<void(int)>* progress;
        double done = 0, total = 0, weight = 0;
        double steps = 0, stepsBefore = 0, weightBefore = 0;
        int shown = -1;
    } count{&progress};
    count.total = total * 1.05;  // the quick check's share
    constexpr int kStepsPerCall = 1000;
    sqlite3* handle = c.handle();
    if (progress && handle)
        sqlite3_progress_handler(
            handle, kStepsPerCall,
            [](void* p) {
                auto* n = static_cast<Counting*>(p);
                n->steps += kStepsPerCall;
                // Steps a unit of weight took so far; a first guess before.
                const double perUnit = n->weightBefore > 0 ? n->stepsBefore / n->weightBefore : 20;
                const double within = std::min(0.99, n->steps / std::max(1.0, perUnit * n->weight));
                const int now = int(99 * (n->done + within * n->weight) / n->total);
                if (now > n->shown) (*n->progress)(n->shown = now);
                return 0;
            },
            &count);
    QVariant result = QStringLiteral("ok");
    for (const Table& t : tables) {
        count.weight = t.weight;
        count.steps = 0;
        result = c.value(QStringLiteral("PRAGMA integrity_check(%1)").arg(quotedSqlName(t.name)), error);
        if (!result.isValid() || result.toString() != QStringLiteral("ok")) break;
        count.done += t.weight;
        count.stepsBefore += count.steps;
        count.weightBefore += t.weight;
    }
    if (result.isValid() && result.toString() == QStringLiteral("ok")) {
        count.weight = total * 0.05;
        count.steps = 0;
        result = c.value(QStringLiteral("PRAGMA quick_check"), error);
    }
    if (progress && handle) sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    return result;
}

}  // namespace

bool AcctFileMaintenance::checkFile(const QString& file, Check check, QString* why,
                                    const std::function<void(int)>& progress) {
    QString reason;
    const bool sound = [&] {
        if (!hasWholeLength(file, &reason)) return false;
        if (check != Check::CopiedBackup) {
            RawConnection c(file, true);
            if (!c.ok()) {
                reason = QStringLiteral("文件无法打开");
                return false;
            }
            QString error;
            const QVariant integrity = integrityCheck(c, progress, &error);
            if (!integrity.isValid() || integrity.toString() != QStringLiteral("ok")) {
                reason = QStringLiteral("文件已损坏: ") + (error.isEmpty() ? integrity.toString() : error);
                return false;
            }
            const QVariant version = c.value(QStringLiteral("SELECT VerNo FROM AcctInfo LIMIT 1"), &error);
            if (!version.isValid() || version.toString().isEmpty()) {
                reason = QStringLiteral("不是本系统的帐套数据");
                return false;
            }
            if (version.toString() != QLatin1String(kAcctVersion)) {
                // An older set's data comes in through the data upgrade, which
                // takes each table for what it is.
                reason = QStringLiteral("帐套版本不符,请用\"数据升级\"导入");
                return false;
            }
            if (check == Check::FileOnly) return true;
            if (check == Check::WholeSet) return holdsWholeSchema(c, &reason);
            // The upgrade works on the tables: they must all be there first.
            return holdsWholeSchema(c, &reason, true);
        }
        if (!bringUpToDate(file, &reason)) return false;
        RawConnection c(file, true);
        return holdsWholeSchema(c, &reason);
    }();
    if (sound && progress) progress(100);
    // One line: SQLite's own reports (the integrity check's) run over several.
    if (!sound && why) *why = reason.simplified();
    return sound;
}

bool AcctFileMaintenance::isSoundAccountSet(const QString& file, QString* why) {
    return checkFile(file, Check::WholeSet, why);
}

AcctFileMaintenance::Result AcctFileMaintenance::replaceWith(const QString& newFile, Check check,
                                                             const std::function<void(int)>& progress) {
    QString why;
    if (!syncDatabaseFile(newFile) || !checkFile(newFile, check, &why, progress)) {
        error_ = why.isEmpty() ? QStringLiteral("文件无法写入磁盘") : why;
        removeDatabaseFile(newFile);
        return Result::Damaged;
    }
    // What the checks left beside the new file under its present name.
    for (const QString& suffix : databaseSidecarSuffixes()) QFile::remove(newFile + suffix);
    // No program of this version opens the set while this job's mark is
    // there (beginWork). Held alone besides, the set is read and written by
    // no connection at all, of whatever program, until it has been
    // replaced: whatever lies beside it now is nobody's journal or log, and
    // is removed so that it is never laid over the new file. Nothing beside
    // the new file is touched once it is in place: a program that opens it
    // then may be writing its journal there.
    const bool present = QFileInfo::exists(dataFile());
    std::optional<DatabaseFileHeldAlone> alone;
    if (present) alone.emplace(dataFile(), kBusyWait);
    if (alone && alone->state() != DatabaseFileHeldAlone::State::Held) {
        const bool busy = alone->state() == DatabaseFileHeldAlone::State::HeldElsewhere;
        error_ = busy ? setInUseElsewhereText(folder_) : QStringLiteral("帐套文件无法打开: ") + alone->error();
        removeDatabaseFile(newFile);
        return busy ? Result::Busy : Result::Failed;
    }
    // The mark of use through a network folder stays: it tells of the
    // folder's workstations, not of the file, and a backup made before the
    // set was marked carries no mark of its own.
    const QString sharedMark = sharedUseMarkOf(dataFile());
    for (const QString& suffix : databaseSidecarSuffixes())
        if (dataFile() + suffix != sharedMark) QFile::remove(dataFile() + suffix);
    // One rename puts the new file in place: a crash leaves the old file or
    // the new one, never a mixture. It keeps the rights of the file it
    // replaces, so that every user of the folder can still write the set.
    if (!putInPlace(newFile, dataFile())) {
        error_ = QStringLiteral("无法替换帐套文件");
        removeDatabaseFile(newFile);
        return Result::Failed;
    }
    // `alone` lets go of the replaced file.
    return Result::Done;
}

AcctFileMaintenance::Result AcctFileMaintenance::beginWork() {
    error_.clear();
    // The job's mark first, then the look for others: an opening that comes
    // later waits for this job, one that came earlier is found here. The
    // mark also tells others that the copy beside the set is being written
    // (their opening of the set removes copies left behind).
    if (!working_.acquire(folder_, SetInUseMark::Kind::Job)) {
        error_ = working_.failure();
        return Result::Failed;
    }
    // Whose mark it met, so that its user can tell a colleague at work from
    // a computer that is off; a connection without a mark (a program of
    // another kind) is named by the plain text.
    const QList<MarkHolder> holders = otherProgramsMarks(folder_);
    if (holders.isEmpty() && !heldElsewhere(dataFile())) {
        reached(Step::Begun);
        return Result::Done;
    }
    error_ = setInUseElsewhereText(holders);
    working_.release();
    return Result::Busy;
}

std::function<void(AcctFileMaintenance::Step)>& AcctFileMaintenance::stepHook() {
    static std::function<void(Step)> hook;
    return hook;
}

void AcctFileMaintenance::reached(Step step) {
    if (stepHook()) stepHook()(step);
}

AcctFileMaintenance::Result AcctFileMaintenance::restore(const QString& backupFile,
                                                         const std::function<void(int)>& progress) {
    if (const Result begun = beginWork(); begun != Result::Done) return begun;
    const QString copy = restoreCopyFile(folder_);
    removeDatabaseFile(copy);
    Result result = Result::Failed;
    // The backup is checked in full before the set is touched at all: while
    // it is copied into the set's folder, from the file the user picked (on
    // this computer's disk, mostly, where reading it again costs little
    // beside writing it over a network). The copy is the same bytes.
    // The figure shown is the part of both done: on a local disk the check
    // is the longer, into a network folder the copy.
    QString why;
    bool sound = false;
    std::mutex mutex;
    std::condition_variable moved;
    int copiedPart = 0, checkedPart = 0, shown = -1;
    bool checked = false;
    const auto tell = [&] {
        // On this thread, with `mutex` held.
        const int now = 95 * std::min(copiedPart, checkedPart) / 100;
        if (progress && now > shown) progress(shown = now);
    };
    std::thread checking([&] {
        const bool ok = checkFile(backupFile, Check::Backup, &why, [&](int p) {
            std::lock_guard lock(mutex);
            checkedPart = p;
            moved.notify_all();
        });
        std::lock_guard lock(mutex);
        sound = ok;
        checked = true;
        checkedPart = 100;
        moved.notify_all();
    });
    // The backup may be any file the user picked, even one this program
    // has open (the catalogue): copied through SQLite's file layer.
    const bool copied = copyDatabaseFile(backupFile, copy, [&](qint64 done, qint64 total) {
        std::lock_guard lock(mutex);
        copiedPart = total > 0 ? int(100 * done / total) : 100;
        tell();
    });
    {
        std::unique_lock lock(mutex);
        copiedPart = 100;
        while (!checked) {
            tell();
            moved.wait(lock);
        }
        tell();
    }
    checking.join();
    if (!copied) {
        error_ = QStringLiteral("备份文件无法复制");
        removeDatabaseFile(copy);
    } else if (!sound) {
        error_ = why;
        removeDatabaseFile(copy);
        result = Result::Damaged;
    } else if (!markNewSetFileForSharedUse(copy, dataFile())) {
        // In a folder that workstations use, the restored set is theirs too
        // from its first opening on (the checks below open it), even when
        // the backup was made before.
        error_ = QStringLiteral("文件无法写入");
        removeDatabaseFile(copy);
    } else {
        // Any sound database would do for SQLite; the set must be a whole
        // account set of this program, schema and all.
        reached(Step::CopyWritten);
        result = replaceWith(copy, Check::CopiedBackup);
        if (result == Result::Done && progress) progress(100);
    }
    working_.release();
    return result;
}

AcctFileMaintenance::Result AcctFileMaintenance::compact(const std::function<void(int)>& progress) {
    if (const Result begun = beginWork(); begun != Result::Done) return begun;
    // A stale copy of an earlier run is replaced.
    removeDatabaseFile(compactFile());
    Result result = Result::Failed;
    {
        RawConnection c(dataFile(), true);
        QString error;
        // The compacted copy grows as the pages in use are written into it:
        // its length against theirs is how far the compaction has come,
        // the first half of the job; the check of the copy the second.
        struct Writing {
            QString file;
            qint64 bytes;
            const std::function<void(int)>* progress;
            int shown = -1;
        } writing{compactFile(), 0, &progress};
        if (c.ok()) {
            const QVariant pages = c.value(QStringLiteral("PRAGMA page_count"));
            const QVariant freePages = c.value(QStringLiteral("PRAGMA freelist_count"));
            writing.bytes = qMax<qint64>(1, (pages.toLongLong() - freePages.toLongLong()) * pageSizeOf(dataFile()));
        }
        if (progress && c.handle())
            sqlite3_progress_handler(
                c.handle(), 20000,
                [](void* p) {
                    auto* w = static_cast<Writing*>(p);
                    const int now = int(qMin<qint64>(49, 50 * QFileInfo(w->file).size() / w->bytes));
                    if (now != w->shown) (*w->progress)(w->shown = now);
                    return 0;
                },
                &writing);
        if (!c.ok() || !c.value(QStringLiteral("VACUUM INTO '%1'").arg(QString(compactFile()).replace('\'', "''")),
                                &error)
                           .isValid()) {
            error_ = error.isEmpty() ? QStringLiteral("帐套文件无法打开") : error;
            removeDatabaseFile(compactFile());
        } else {
            result = Result::Done;
        }
        if (progress && c.handle()) sqlite3_progress_handler(c.handle(), 0, nullptr, nullptr);
    }
    // The compacted copy holds what the set holds: it must be whole, but a
    // set that lacks part of the schema is still compacted and repaired.
    if (result == Result::Done) {
        reached(Step::CopyWritten);
        if (progress) progress(50);
        result = replaceWith(compactFile(), Check::FileOnly, [&progress](int p) {
            if (progress) progress(50 + p / 2);
        });
    }
    working_.release();
    return result;
}

// --- stock repair ------------------------------------------------------------------

QStringList repairGoodsStock(Database& db, int priceDecimals, const std::function<void(int)>& progress) {
    const auto report = [&progress](int p) {
        if (progress) progress(p);
    };
    Transaction t(db);
    // The history first, so the stock rows are rebuilt from it as kept.
    mendStoredQuantities(db);
    mendStoredAveragePrices(db, priceDecimals);
    report(40);
    QHash<QString, Totals> opening;
    for (const Row& r : db.rows(QStringLiteral("SELECT GoodsId, StorageNo, SUM(Quantity) AS q, SUM(Sums) AS s "
                                               "FROM FirstStock GROUP BY GoodsId, StorageNo")))
        opening.insert(keyOf(r.value("GoodsId").toString(), r.value("StorageNo").toString()),
                       {r.value("q").toDouble(), money(r.value("s").toDouble())});
    report(50);
    struct Moves {
        double inQty = 0, inSum = 0, outQty = 0, outSum = 0;
    };
    QHash<QString, Moves> ledger;
    {
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT GoodsId, StorageNo, SUM(InQty), SUM(InCostSum), SUM(OutQty), SUM(OutCostSum) "
            "FROM GsInOutDlt GROUP BY GoodsId, StorageNo"));
        while (q.next())
            ledger.insert(keyOf(q.value(0).toString(), q.value(1).toString()),
                          {q.value(2).toDouble(), money(q.value(3).toDouble()), q.value(4).toDouble(),
                           money(q.value(5).toDouble())});
    }
    report(60);
    QHash<QString, double> lastIn;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Id, LastInPrice FROM Goods"));
        while (q.next()) {
            const QString key = keyOf(q.value(0).toString(), QString());
            if (!lastIn.contains(key)) lastIn.insert(key, q.value(1).toDouble());
        }
    }

    struct StockRow {
        qint64 id;
        QString goods, storage;
        double qty, sum, price;
    };
    QList<StockRow> rows;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Id, GoodsId, StorageNo, Quantity, CostSum, CostPrice "
                                             "FROM GoodsStock ORDER BY GoodsId, StorageNo, Id"));
        while (q.next())
            rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                         q.value(4).toDouble(), q.value(5).toDouble()});
    }
    report(70);

    QString lastKey;
    bool first = true;
    int done = 0;
    for (const StockRow& row : rows) {
        const QString key = keyOf(row.goods, row.storage);
        if (!first && key == lastKey) {
            db.execute(QStringLiteral("DELETE FROM GoodsStock WHERE Id = :id"), {{QStringLiteral("id"), row.id}});
            continue;
        }
        first = false;
        lastKey = key;
        const Totals open = opening.value(key);
        const Moves moves = ledger.value(key);
        const double qty = stockQty(open.qty + moves.inQty - moves.outQty);
        const double sum = money(open.sum + moves.inSum - moves.outSum);
        // A row whose figures stand as the history gives them keeps its price:
        // the posting rounded it from the same quotient, and a half rounded the
        // other way here would move a price that nothing moved.
        const bool unchanged = qty == stockQty(row.qty) && money(row.sum) == sum;
        // Without a move in the ledger an empty row's price is the one it was
        // given: the next issue from that warehouse is costed at it.
        const bool priceKept = qty == 0 && !ledger.contains(key);
        const double price = priceKept   ? row.price
                             : qty == 0  ? RoundTo(priceDecimals, lastIn.value(keyOf(row.goods, QString()), 0.0))
                             : unchanged ? RoundTo(priceDecimals, row.price)
                                         : RoundTo(priceDecimals, roundHalfEven(sum / qty, priceDecimals));
        db.execute(QStringLiteral("UPDATE GoodsStock SET Quantity = :q, CostSum = :s, CostPrice = :p WHERE Id = :id"),
                   {{QStringLiteral("q"), qty},
                    {QStringLiteral("s"), sum},
                    {QStringLiteral("p"), price},
                    {QStringLiteral("id"), row.id}});
        if (++done % 2000 == 0) report(70 + static_cast<int>(29.0 * done / std::max<qsizetype>(1, rows.size())));
    }
    // With one row per goods and warehouse, the unique index that the
    // repeated rows kept out (and whatever else opening could not bring up
    // to date because of it) can be made now.
    const QStringList left = upgradeAccountSet(db);
    t.commit();
    report(100);
    return left;
}

}  // namespace qv
