#include "foundation/database.h"

#include "foundation/common.h"
#include "foundation/connection_settings.h"
#include "foundation/database_wait.h"
#include "foundation/record_code.h"
#include "foundation/set_in_use.h"
#include "foundation/shared_journal.h"
#include "foundation/sqlite_statement.h"
#include "foundation/statement_rows.h"
#include "foundation/wal_checkpointer.h"
#include "foundation/wal_write_gathering.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <utility>
#include <vector>

namespace qv {

namespace {
QAtomicInt g_connectionCounter;
constexpr int kBusyTimeoutMs = int(kBusyWait.count());

// The connections of the process that keep their file in the write-ahead
// log, each with the thread it is used on, and how many of them were asked
// to leave it.
struct LogKeepers {
    std::mutex mutex;
    std::vector<std::pair<Database*, std::thread::id>> all;
};
LogKeepers& logKeepers() {
    static LogKeepers* keepers = new LogKeepers;  // outlives static connections
    return *keepers;
}
std::atomic<int> g_leavesAsked{0};

// The open connections by their SQLite handle: a failure on a bare handle
// (a stepped read) tells its connection that its file is lost.
struct OpenHandles {
    std::mutex mutex;
    std::vector<std::pair<sqlite3*, Database*>> all;
};
OpenHandles& openHandles() {
    static OpenHandles* handles = new OpenHandles;  // outlives static connections
    return *handles;
}

// While a statement runs again on a connection opened afresh: not a third
// time.
class Retrying {
public:
    explicit Retrying(bool& flag) : flag_(flag) { flag_ = true; }
    ~Retrying() { flag_ = false; }
    Retrying(const Retrying&) = delete;
    Retrying& operator=(const Retrying&) = delete;

private:
    bool& flag_;
};

// A read that may run again once its connection was opened afresh: it
// changed nothing the first time.
bool plainRead(const QString& sql) {
    return sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive);
}

std::vector<std::function<void(Database&)>>& openHooks() {
    static std::vector<std::function<void(Database&)>> hooks;
    return hooks;
}

// money(x) in SQL is money() of common.h: a statement that adds to a stored
// figure in place ("Balance = money(Balance + :a)") keeps it as money by the
// same rule as a figure worked out in the program. NULL stays NULL.
void moneyFunction(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, money(sqlite3_value_double(args[0])));
}

// stockQty(x) in SQL is stockQty() of common.h, for quantities changed in
// place ("Quantity = stockQty(Quantity - :q)"). NULL stays NULL.
void stockQtyFunction(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_double(context, stockQty(sqlite3_value_double(args[0])));
}

// tenThousandths(x) in SQL is tenThousandths() of common.h, NULL counting
// as 0: a statement that sums figures exactly sums SUM(tenThousandths(x)).
void tenThousandthsFunction(sqlite3_context* context, int, sqlite3_value** args) {
    sqlite3_result_int64(context, sqlite3_value_type(args[0]) == SQLITE_NULL
                                      ? 0
                                      : tenThousandths(sqlite3_value_double(args[0])));
}

// foldCode(x) in SQL is FoldCode() of record_code.h. Most codes are plain
// ASCII without a blank at either end and come back as they are without
// being decoded, so a search that folds every code of a list stays a plain
// scan. NULL stays NULL; a number is not text and is left as it is.
void foldCodeFunction(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, args[0]);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const int size = sqlite3_value_bytes(args[0]);
    const auto blank = [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    bool plain = size == 0 || (!blank(text[0]) && !blank(text[size - 1]));
    for (int i = 0; plain && i < size; ++i) plain = static_cast<unsigned char>(text[i]) < 0x80;
    if (plain) {
        sqlite3_result_value(context, args[0]);
        return;
    }
    const QByteArray folded = FoldCode(QString::fromUtf8(text, size)).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

void addProgramFunctions(sqlite3* connection, const QString& fileName) {
    const auto add = [&](const char* name, void (*function)(sqlite3_context*, int, sqlite3_value**)) {
        if (sqlite3_create_function_v2(connection, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, function,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("无法打开数据库"), {}, fileName);
    };
    add("money", &moneyFunction);
    add("stockQty", &stockQtyFunction);
    add("tenThousandths", &tenThousandthsFunction);
    add("foldCode", &foldCodeFunction);
}

const QString& missingFileMessage() {
    static const QString text = QStringLiteral("数据库文件不存在");
    return text;
}

// Why a file that is not found cannot be reached, as the system says it;
// empty when only the file is missing: from its folder, or with its folder
// from a folder that is there (a set whose folder another program deleted,
// under a catalogue folder that can be reached).
QString unreachableFileReason(const QString& fileName) {
    struct stat st {};
    if (::stat(QFile::encodeName(fileName).constData(), &st) != 0 && errno != ENOENT)
        return QString::fromLocal8Bit(std::strerror(errno));
    const QFileInfo info(fileName);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    if (::stat(folder.constData(), &st) != 0) {
        const int error = errno;
        const QByteArray above = QFile::encodeName(QFileInfo(info.absolutePath()).absolutePath());
        if (error == ENOENT && ::stat(above.constData(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
        return QString::fromLocal8Bit(std::strerror(error));
    }
    if (!S_ISDIR(st.st_mode)) return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    return {};
}

}  // namespace

bool isMissingFileError(const DbError& e) { return e.message() == missingFileMessage() && e.sql().isEmpty(); }

QString openingFailureText(const DbError& e, const QString& usual) {
    if (isJournalRefusal(e.message()) || isSetMarkRefusalText(e.message())) return e.message();
    // A folder that cannot be reached is named, so that a user knows what
    // to look at before trying again; a file that is no longer there (a set
    // deleted meanwhile) is named as missing.
    if (e.failure() == DbFailure::Unreachable || isMissingFileError(e)) return usual + QLatin1Char('\n') + e.fullText();
    return usual;
}

Database::Database()
    : connectionName_(QStringLiteral("qv_conn_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1))) {}

Database::~Database() { close(); }

void Database::addOpenHook(std::function<void(Database&)> hook) { openHooks().push_back(std::move(hook)); }

// Every file is opened with the settings of connection_settings.h: the
// write-ahead log on a local disk, the rollback journal on a file server,
// full synchronous commits, and the caches chosen there; and through the
// file layer that writes a commit's log frames in large pieces. Every
// connection knows the SQL functions money(x), stockQty(x),
// tenThousandths(x) and foldCode(x) (above).
void Database::open(const QString& fileName, bool create) {
    close();
    installWalWriteGathering();
    if (!create && !QFileInfo::exists(fileName)) {
        // A file whose folder cannot be reached (a network folder that
        // dropped, a folder gone) is told as such, as a statement on it
        // would be: it was not deleted.
        if (const QString why = unreachableFileReason(fileName); !why.isEmpty())
            throw DbError(QStringLiteral("无法打开数据库"), {}, why, SQLITE_CANTOPEN, fileName);
        throw DbError(missingFileMessage(), {}, fileName);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
        db.setDatabaseName(fileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            const QSqlError err = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName_);
            throw DbError(QStringLiteral("无法打开数据库"), {}, sqliteErrorText(err), err.nativeErrorCode().toInt(),
                          fileName);
        }
    }
    registered_ = true;
    fileName_ = fileName;
    depth_ = 0;
    try {
        ConnectionSettings settings = connectionSettingsFor(fileName);
        sqlite3* connection = sqliteConnectionOf(*this);
        if (settings.inMemory || !connection) {
            exec(journalStatement(settings));
        } else if (settings.journal == JournalKind::RollbackJournal) {
            // Through a network folder (shared_journal.h).
            takeForSharedUse(connection, fileName);
            onFileServer_ = true;
        } else {
            // On a local disk: the log, unless other machines use the file.
            settings.journal = chooseLocalJournal(connection, fileName);
        }
        for (const QString& statement : tuningStatements(settings)) exec(statement);
        if (sqlite3* connection = sqliteConnectionOf(*this)) {
            addProgramFunctions(connection, fileName);
            // The same busy wait as Qt's, which the user sees once it lasts.
            lockWait_ = std::make_unique<LockWait>();
            lockWait_->installOn(connection, &calledBack_);
        }
        if (settings.journal == JournalKind::WriteAheadLog && !settings.inMemory) {
            if (sqlite3* connection = sqliteConnectionOf(*this)) {
                owner_ = std::make_unique<QObject>();
                checkpointer_ = std::make_unique<WalCheckpointer>(connection, fileName, settings.walAutoCheckpointPages,
                                                                  WalCheckpointer::kIdle, [this] { askToLeaveLog(); });
                LogKeepers& keepers = logKeepers();
                std::lock_guard lock(keepers.mutex);
                keepers.all.emplace_back(this, std::this_thread::get_id());
            }
        }
        for (auto& hook : openHooks()) hook(*this);
    } catch (...) {
        close();
        throw;
    }
    if ((raw_ = sqliteConnectionOf(*this))) {
        static const bool observing = [] {
            setUnreachableConnectionObserver(&Database::markLost);
            return true;
        }();
        (void)observing;
        OpenHandles& handles = openHandles();
        std::lock_guard lock(handles.mutex);
        handles.all.emplace_back(raw_, this);
    }
    lost_ = false;
}

void Database::markLost(sqlite3* connection) {
    OpenHandles& handles = openHandles();
    std::lock_guard lock(handles.mutex);
    for (const auto& [handle, database] : handles.all)
        if (handle == connection) database->lost_ = true;
}

void Database::reopenIfLost() {
    if (!lost_ || !reopen_ || reopening_ || depth_ > 0 || isCalledBack()) return;
    reopening_ = true;
    // A copy: the reopening may give the connection its way to reopen anew.
    const std::function<void()> reopen = reopen_;
    try {
        reopen();
    } catch (...) {
        reopening_ = false;
        // Still lost, whatever the attempt left open.
        lost_ = true;
        throw;
    }
    reopening_ = false;
}

void Database::close() {
    // Closed on purpose, a connection is no longer lost: nothing opens it
    // again behind its owner's back, also when a reopening that failed left
    // it closed already.
    if (!reopening_) lost_ = false;
    // Only touch Qt's connection registry when this object registered a
    // connection: a static Database may be destroyed after that registry.
    if (!registered_) return;
    registered_ = false;
    if (raw_) {
        OpenHandles& handles = openHandles();
        std::lock_guard lock(handles.mutex);
        handles.all.erase(std::remove_if(handles.all.begin(), handles.all.end(),
                                         [this](const auto& h) { return h.second == this; }),
                          handles.all.end());
        raw_ = nullptr;
    }
    // Its thread stops before the connection it watches goes, and asks for
    // nothing more; a call it asked for goes with the object it was sent to.
    checkpointer_.reset();
    owner_.reset();
    {
        LogKeepers& keepers = logKeepers();
        std::lock_guard lock(keepers.mutex);
        keepers.all.erase(std::remove_if(keepers.all.begin(), keepers.all.end(),
                                         [this](const auto& k) { return k.first == this; }),
                          keepers.all.end());
    }
    if (leaveAsked_.exchange(false)) g_leavesAsked.fetch_sub(1);
    leavePosted_ = false;
    cache_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isOpen()) {
            if (depth_ > 0) db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName_);
    // Only once the connection that calls it is gone.
    lockWait_.reset();
    depth_ = 0;
    onFileServer_ = false;
    fileName_.clear();
}

bool Database::isOpen() const {
    return registered_ && QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase Database::handle() const { return QSqlDatabase::database(connectionName_, false); }

DbError Database::statementFailure(const QString& message, const QString& sql, const QSqlError& e) {
    // Qt's driver keeps SQLite's primary result code; the connection still
    // knows the extended one of the same failure.
    int code = e.nativeErrorCode().toInt();
    if (sqlite3* connection = sqliteConnectionOf(*this)) {
        const int extended = sqlite3_extended_errcode(connection);
        if ((extended & 0xFF) == (code & 0xFF)) code = extended;
    }
    DbError err(message, sql, sqliteErrorText(e), code, fileName_);
    if (err.failure() == DbFailure::Unreachable) lost_ = true;
    return err;
}

void Database::prepareAndBind(QSqlQuery& q, const QString& sql, const Params& params) {
    if (!q.prepare(sql)) throw statementFailure(QStringLiteral("语句准备失败"), sql, q.lastError());
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QString name = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        QVariant v = it.value();
        // No statement writes a figure that does not fit, whoever calls.
        RequireFigure(v);
        // Booleans are stored as 0/1 everywhere.
        if (v.typeId() == QMetaType::Bool) v = v.toBool() ? 1 : 0;
        q.bindValue(name, v);
    }
}

QSqlQuery Database::exec(const QString& sql, const Params& params) {
    reopenIfLost();
    if (!isOpen()) throw DbError(QStringLiteral("数据库未打开"), sql);
    requireNotWaiting(sql);
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    bool ran = false;
    if (params.isEmpty()) {
        ran = q.exec(sql) || (takenBackFromWriteAheadLog() && q.exec(sql));
    } else {
        prepareAndBind(q, sql, params);
        ran = q.exec() || (takenBackFromWriteAheadLog() && q.exec());
    }
    statementRan();
    if (!ran) {
        DbError err = statementFailure(QStringLiteral("执行失败"), sql, q.lastError());
        // A read on a connection that turns out lost runs once more on the
        // connection opened afresh (a statement that writes never does:
        // it may have been written before the file stopped answering).
        if (plainRead(sql) && reopenOnce()) {
            const Retrying once(retried_);
            return exec(sql, params);
        }
        throw err;
    }
    lastInsertId_ = q.lastInsertId();
    return q;
}

bool Database::reopenOnce() {
    if (!lost_ || !reopen_ || reopening_ || retried_ || depth_ > 0 || isCalledBack()) return false;
    // Still away: the statement's own failure is the one told.
    try {
        reopenIfLost();
    } catch (const DbError&) {
        return false;
    }
    return !lost_;
}

QSqlQuery& Database::cached(const QString& sql, const Params& params) {
    reopenIfLost();
    if (!isOpen()) throw DbError(QStringLiteral("数据库未打开"), sql);
    requireNotWaiting(sql);
    auto it = cache_.find(sql);
    if (it == cache_.end()) {
        // A small cache: a program runs a bounded set of statement texts,
        // but never let an unusual caller grow it without end.
        if (cache_.size() >= 256) cache_.clear();
        QSqlQuery q(handle());
        q.setForwardOnly(true);
        if (!q.prepare(sql)) throw statementFailure(QStringLiteral("语句准备失败"), sql, q.lastError());
        it = cache_.insert(sql, CachedStatement{q, {}});
    }
    CachedStatement& st = *it;
    QSqlQuery& q = st.query;
    // A statement run many times is usually given the same names each time:
    // their placeholder spellings are then those of the run before.
    const qsizetype n = params.size();
    bool sameNames = n == st.boundKeys.size();
    qsizetype k = 0;
    for (auto p = params.cbegin(); p != params.cend(); ++p, ++k) {
        if (sameNames && p.key() != st.boundKeys.at(k)) sameNames = false;
        QVariant v = p.value();
        RequireFigure(v);
        if (v.typeId() == QMetaType::Bool) v = v.toBool() ? 1 : 0;
        if (sameNames) {
            q.bindValue(st.boundNames.at(k), v);
        } else {
            const QString name = p.key().startsWith(QLatin1Char(':')) ? p.key() : QLatin1Char(':') + p.key();
            q.bindValue(name, v);
        }
    }
    if (!sameNames) {
        // A placeholder the caller leaves out this time must not keep the
        // value of the previous run.
        QStringList keys, bound;
        keys.reserve(n);
        bound.reserve(n);
        for (auto p = params.cbegin(); p != params.cend(); ++p) {
            keys << p.key();
            bound << (p.key().startsWith(QLatin1Char(':')) ? p.key() : QLatin1Char(':') + p.key());
        }
        for (const QString& old : std::as_const(st.boundNames))
            if (!bound.contains(old)) q.bindValue(old, QVariant());
        st.boundKeys = keys;
        st.boundNames = bound;
    }
    const bool ran = q.exec();
    statementRan();
    if (!ran) {
        DbError err = statementFailure(QStringLiteral("执行失败"), sql, q.lastError());
        q.finish();
        bool again = false;
        if (takenBackFromWriteAheadLog()) {
            again = q.exec();
            statementRan();
            if (!again) {
                err = statementFailure(QStringLiteral("执行失败"), sql, q.lastError());
                q.finish();
            }
        }
        if (!again) {
            // As in exec(): a read runs once more on a connection opened
            // afresh (`q` went with the old one).
            if (plainRead(sql) && reopenOnce()) {
                const Retrying once(retried_);
                return cached(sql, params);
            }
            throw err;
        }
    }
    lastInsertId_ = q.lastInsertId();
    return q;
}

// The statements below consume their result before returning, so they can
// reuse one prepared statement per text; exec() hands its query to the
// caller and always prepares afresh.
int Database::execute(const QString& sql, const Params& params) {
    QSqlQuery& q = cached(sql, params);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

QVariant Database::scalar(const QString& sql, const Params& params) {
    QSqlQuery& q = cached(sql, params);
    QVariant v;
    if (q.next()) v = q.value(0);
    q.finish();
    return v;
}

QList<Row> Database::rows(const QString& sql, const Params& params) {
    QSqlQuery& q = cached(sql, params);
    const QSqlRecord rec = q.record();
    QStringList names;
    QList<int> columns;
    for (int i = 0; i < rec.count(); ++i) {
        names << rec.fieldName(i);
        columns << i;
    }
    QList<QVariantList> read;
    try {
        read = readQueryRows(q, columns, sql);
    } catch (...) {
        q.finish();
        throw;
    }
    q.finish();
    QList<Row> out;
    out.reserve(read.size());
    for (const QVariantList& values : std::as_const(read)) {
        Row r;
        for (int i = 0; i < names.size(); ++i) r.insert(names.at(i), values.at(i));
        out.append(std::move(r));
    }
    return out;
}

Row Database::row(const QString& sql, const Params& params) {
    QSqlQuery& q = cached(sql, params);
    Row r;
    if (q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i), q.value(i));
    }
    q.finish();
    return r;
}

bool Database::exists(const QString& sql, const Params& params) {
    QSqlQuery& q = cached(sql, params);
    const bool found = q.next();
    q.finish();
    return found;
}

void Database::runScript(const QString& script) {
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    bool inTrigger = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (current.isEmpty() && (line.isEmpty() || line.startsWith(QStringLiteral("--")))) continue;
        current += raw + QLatin1Char('\n');
        const QString upper = line.toUpper();
        if (upper.startsWith(QStringLiteral("CREATE TRIGGER")) || upper.contains(QStringLiteral(" TRIGGER ")))
            inTrigger = true;
        if (inTrigger) {
            if (upper == QStringLiteral("END;")) {
                exec(current.trimmed());
                current.clear();
                inTrigger = false;
            }
            continue;
        }
        if (line.endsWith(QLatin1Char(';'))) {
            exec(current.trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) exec(current.trimmed());
}

QStringList Database::tables() const {
    return handle().tables(QSql::Tables);
}

QStringList Database::columns(const QString& table) {
    // A prepared statement kept like any other: documents ask for their
    // tables' columns at every first save, and preparing the pragma each
    // time cost more than reading it.
    QStringList out;
    QSqlQuery& q = cached(QStringLiteral("SELECT name FROM pragma_table_info(:t)"), {{QStringLiteral("t"), table}});
    while (q.next()) out << q.value(0).toString();
    q.finish();
    return out;
}

bool Database::hasTable(const QString& table) {
    return exists(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = :t COLLATE NOCASE "
                                 "UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type IN ('table','view') AND name = :t COLLATE NOCASE"),
                  {{QStringLiteral("t"), table}});
}

bool Database::hasColumn(const QString& table, const QString& column) {
    for (const QString& c : columns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A file opened through a network folder that was switched to the log
// under this connection (by a program of an older version on the file
// server, or by one that ended before it could switch the file back): the
// statement failed, as the file layer offers no shared memory. Outside a
// transaction the file is taken out of the log on a connection of its own
// (which lets go of everything when it closes, whatever happened), and the
// statement runs again; while another program still holds the file in the
// log, the statement fails with that reason.
bool Database::takenBackFromWriteAheadLog() {
    if (!onFileServer_ || depth_ > 0) return false;
    sqlite3* connection = sqliteConnectionOf(*this);
    if (!connection || !headerNamesWriteAheadLog(connection)) return false;
    sqlite3* own = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fileName_).constData(), &own, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(own);
        return false;
    }
    sqlite3_busy_timeout(own, kBusyTimeoutMs);
    try {
        takeForSharedUse(own, fileName_);
    } catch (...) {
        sqlite3_close(own);
        throw;
    }
    sqlite3_close(own);
    return true;
}

void Database::askToLeaveLog() {
    if (!leaveAsked_.exchange(true)) g_leavesAsked.fetch_add(1);
    if (leavePosted_.exchange(true)) return;
    QMetaObject::invokeMethod(
        owner_.get(),
        [this] {
            leavePosted_ = false;
            leaveLogIfMarkedShared();
        },
        Qt::QueuedConnection);
}

bool Database::leaveLogIfMarkedShared() {
    if (leaveAsked_.exchange(false)) g_leavesAsked.fetch_sub(1);
    if (!checkpointer_) return true;
    if (depth_ > 0 || isCalledBack() || !hasSharedUseMark(fileName_)) return false;
    sqlite3* connection = sqliteConnectionOf(*this);
    if (!connection) return false;
    bool left = false;
    try {
        left = leaveLogForSharedUse(connection);
    } catch (const DbError&) {
        // The file stays in the log with everything it holds; the next look
        // tries again.
    }
    // Leaving set waits of its own on the connection.
    if (lockWait_) lockWait_->installOn(connection, &calledBack_);
    // No log any more to fold back, nor a mark to look for.
    if (left) checkpointer_.reset();
    return left;
}

void Database::leaveLogWhereAsked() {
    const std::thread::id here = std::this_thread::get_id();
    std::vector<Database*> asked;
    {
        LogKeepers& keepers = logKeepers();
        std::lock_guard lock(keepers.mutex);
        for (const auto& [connection, thread] : keepers.all)
            if (thread == here && connection->leaveAsked_.load()) asked.push_back(connection);
    }
    // Connections of this thread: none can close meanwhile.
    for (Database* connection : asked) connection->leaveLogIfMarkedShared();
}

void Database::begin() {
    if (depth_ == 0) {
        // A workstation waits for a file: a program too busy to return to
        // its event loop lets go of the log between its transactions, of
        // this file and of every other one its thread keeps in the log.
        if (g_leavesAsked.load(std::memory_order_relaxed) > 0) leaveLogWhereAsked();
        // IMMEDIATE takes the write lock at once, so two workstations never
        // both read a bill number and then collide on writing it. A
        // connection found lost by it is opened afresh and begins there:
        // nothing was begun on the old one.
        try {
            exec(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (const DbError&) {
            if (!reopenOnce()) throw;
            const Retrying once(retried_);
            exec(QStringLiteral("BEGIN IMMEDIATE"));
        }
    } else {
        exec(QStringLiteral("SAVEPOINT qv_sp_%1").arg(depth_));
    }
    ++depth_;
}

void Database::commit() {
    if (depth_ <= 0) throw DbError(QStringLiteral("没有进行中的事务"));
    if (depth_ == 1) {
        exec(QStringLiteral("COMMIT"));
    } else {
        exec(QStringLiteral("RELEASE SAVEPOINT qv_sp_%1").arg(depth_ - 1));
    }
    --depth_;
}

void Database::rollback() {
    if (depth_ <= 0) return;
    try {
        if (depth_ == 1) {
            exec(QStringLiteral("ROLLBACK"));
        } else {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT qv_sp_%1").arg(depth_ - 1));
            exec(QStringLiteral("RELEASE SAVEPOINT qv_sp_%1").arg(depth_ - 1));
        }
    } catch (const DbError&) {
        // A failed rollback leaves SQLite's own automatic rollback in place.
    }
    --depth_;
}

void Database::requireNotWaiting(const QString& sql) const {
    // Called back from inside SQLite's wait, where SQLite allows nothing on
    // the waiting connection; what the wait's turn of the event loop runs
    // meets this instead.
    if (isCalledBack()) throw DbError(QStringLiteral("数据库正忙,请稍后再试"), sql);
}

void Database::statementRan() {
    if (lockWait_) lockWait_->statementEnded();
}

Transaction::Transaction(Database& db) : db_(db) { db_.begin(); }

Transaction::~Transaction() {
    if (open_) db_.rollback();
}

void Transaction::commit() {
    if (!open_) return;
    db_.commit();
    open_ = false;
}

void Transaction::rollback() {
    if (!open_) return;
    open_ = false;
    db_.rollback();
}

QString quotedSqlName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QStringList resultColumnNames(Database& db, const QString& select, const Params& params) {
    const QSqlRecord rec =
        db.exec(QStringLiteral("SELECT * FROM (") + select + QStringLiteral(") LIMIT 0"), params).record();
    QStringList out;
    for (int c = 0; c < rec.count(); ++c) out << rec.fieldName(c);
    return out;
}

QString escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString likeContains(const QString& text) { return QLatin1Char('%') + escapeLike(text) + QLatin1Char('%'); }
QString likeBeginsWith(const QString& text) { return escapeLike(text) + QLatin1Char('%'); }

}  // namespace qv
