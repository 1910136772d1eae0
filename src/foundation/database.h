#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QHash>
#include <QList>
#include <atomic>
#include <functional>
#include <memory>

#include "foundation/db_error.h"

struct sqlite3;

namespace qv {

class WalCheckpointer;
class LockWait;

// Bound values by placeholder name, without the leading colon:
// {{"code", "SP01"}} binds ":code".
using Params = QVariantMap;
using Row = QVariantMap;

// One open SQLite database (an account set or the catalogue). Statements take
// values only as bound parameters; every failure raises DbError.
//
// Connections take the settings of connection_settings.h: the write-ahead log
// on a local disk, the rollback journal on a file server and for every file
// that other machines use (shared_journal.h), a busy timeout so a second
// workstation sharing the file waits for a writer instead of failing, and
// full synchronous commits so a committed document survives a crash.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when asked) the file. Throws DbError when it cannot.
    void open(const QString& fileName, bool create = false);
    void close();
    bool isOpen() const;
    QString fileName() const { return fileName_; }
    QSqlDatabase handle() const;

    // Runs one statement with its bound values and returns the active query
    // (positioned before the first row for a SELECT).
    QSqlQuery exec(const QString& sql, const Params& params = {});
    // Rows changed by one statement.
    int execute(const QString& sql, const Params& params = {});
    // First column of the first row, or an invalid QVariant when none.
    QVariant scalar(const QString& sql, const Params& params = {});
    QList<Row> rows(const QString& sql, const Params& params = {});
    // The first row, or an empty map when none.
    Row row(const QString& sql, const Params& params = {});
    bool exists(const QString& sql, const Params& params = {});
    // Runs a script of statements separated by ";" at line ends. Comment
    // lines ("--") are skipped. No values are bound: for schema text only.
    void runScript(const QString& script);

    QStringList tables() const;
    QStringList columns(const QString& table);
    bool hasTable(const QString& table);
    bool hasColumn(const QString& table, const QString& column);
    QVariant lastInsertId() const { return lastInsertId_; }

    // Whether the program is being called back from inside a statement of
    // this connection (a wait for another connection's lock being shown, a
    // long job painting, database_wait.h): SQLite allows no other statement
    // on it until the call returns, and this refuses them.
    bool isCalledBack() const { return calledBack_ > 0; }
    void setCalledBack(bool on) { calledBack_ += on ? 1 : -1; }

    // Transactions nest: the outermost level is a real transaction, inner
    // levels are savepoints. Use Transaction rather than these directly.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return depth_; }

    // Called once after every successful open (working tables and the like).
    static void addOpenHook(std::function<void(Database&)> hook);

    // What folds the write-ahead log back into the file (none in rollback-
    // journal mode, nor before the first open).
    const WalCheckpointer* checkpointer() const { return checkpointer_.get(); }

    // A connection on a local disk that keeps the file in the write-ahead
    // log leaves it once a workstation has left its mark beside the file
    // (shared_journal.h), so that the workstation, which waits for that,
    // opens the file within moments. The checkpointer's thread looks for the
    // mark; the connection itself is used only on the thread that opened
    // it, as Qt's driver opens it without SQLite's own locking: the leave
    // runs there from the event loop, and before the next transaction that
    // any connection of a thread too busy to return to it begins (the
    // catalogue waits idle while a long job saves into the set). It succeeds
    // while this is the file's only connection and no transaction or
    // statement of it is under way; else it is tried again at the next look.
    // This does the same at once: true when the connection is out of the
    // log (or never was in it).
    bool leaveLogIfMarkedShared();

    // The exception of a statement run through Qt on this connection that
    // failed with `e`: SQLite's words, its result code and this file, so a
    // busy or unreachable file is told as such.
    DbError statementFailure(const QString& message, const QString& sql, const QSqlError& e);

    // A network folder that drops leaves the program's open files dead for
    // good, also once the folder is back. A connection whose statement
    // failed because its file could not be reached is lost: before its next
    // statement outside a transaction it is opened again by `reopen`, which
    // its owner gives (the set's connection puts its in-use mark again
    // first, as every opening does). While the folder is still away the
    // reopening fails with its reason and the connection stays lost, to be
    // tried again at the next statement. Without `reopen` nothing is tried.
    void setReopen(std::function<void()> reopen) { reopen_ = std::move(reopen); }
    // Whether the connection is lost (see setReopen).
    bool isLost() const { return lost_; }
    // Opens a lost connection again now (see setReopen); nothing when it is
    // not lost, has no way to reopen, or is inside a transaction or a call
    // from one of its statements. Throws DbError when the reopening fails.
    void reopenIfLost();

private:
    void prepareAndBind(QSqlQuery& q, const QString& sql, const Params& params);
    // After a failed statement: true when the file had been switched to the
    // write-ahead log under this connection and is back in the rollback
    // journal now. Throws DbError when another program still holds it there.
    bool takenBackFromWriteAheadLog();
    // Runs a prepared statement kept per statement text.
    QSqlQuery& cached(const QString& sql, const Params& params);

    QString connectionName_;
    QString fileName_;
    int depth_ = 0;
    // A statement failed because the file could not be reached (set also
    // by a failure on the bare connection, from the thread that uses it).
    std::atomic<bool> lost_{false};
    std::function<void()> reopen_;
    bool reopening_ = false;
    bool retried_ = false;  // a statement runs again after a reopening
    // Reopens a lost connection (reopenIfLost) for a statement that found it
    // lost, unless that statement runs again already; true when it is no
    // longer lost.
    bool reopenOnce();
    // The connection's SQLite handle while it is open, for markLost.
    sqlite3* raw_ = nullptr;
    static void markLost(sqlite3* connection);
    bool registered_ = false;
    // Opened through a network folder.
    bool onFileServer_ = false;
    QVariant lastInsertId_;
    struct CachedStatement {
        QSqlQuery query;
        // The parameter names of the last run as given, and as placeholders.
        QStringList boundKeys;
        QStringList boundNames;
    };
    QHash<QString, CachedStatement> cache_;
    // SQLite's busy handler of this connection, shown to the user when the
    // wait lasts.
    std::unique_ptr<LockWait> lockWait_;
    int calledBack_ = 0;
    // Refuses a statement while this connection waits inside SQLite, and
    // ends a wait shown once a statement has run.
    void requireNotWaiting(const QString& sql) const;
    void statementRan();
    // Lives in the thread that opened the connection: the leave that the
    // checkpointer's thread asks for runs there.
    std::unique_ptr<QObject> owner_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // Asked by the checkpointer's thread: the leave to try before the next
    // transaction, and whether a call to it waits in the event loop.
    std::atomic<bool> leaveAsked_{false};
    std::atomic<bool> leavePosted_{false};
    // On the checkpointer's thread, at each look that finds the mark.
    void askToLeaveLog();
    // Before a transaction: the leave of every connection of this thread
    // that was asked to leave.
    static void leaveLogWhereAsked();
};

// Begins on construction and rolls back on destruction unless commit() was
// called, so an early return or an exception never leaves a transaction open.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Database& db_;
    bool open_ = true;
};

// What a failed opening of an account set tells the user: the reason when the
// set could not be brought into the journal that several machines can share
// (another workstation still holds it in the write-ahead log, or SQLite's own
// text of what else failed) or while another program restores, repairs or
// deletes it; `usual`, the program's request to check the connection,
// followed by why when the folder cannot be reached or the file is not
// there; else `usual` alone.
QString openingFailureText(const DbError& e,
                           const QString& usual = QStringLiteral("连接失败,请重新设置数据连接！"));
// Whether Database::open failed because the file is not there (its folder,
// or the folder above, being there): a set deleted, not a folder that
// cannot be reached.
bool isMissingFileError(const DbError& e);

// A table, view or column name between double quotes, any quote in it
// doubled, so no name can end the statement it is written into.
QString quotedSqlName(const QString& name);

// The names of the columns `select` gives, with its bound values, without
// reading a row. For a table or view: "SELECT * FROM " + quotedSqlName(name).
QStringList resultColumnNames(Database& db, const QString& select, const Params& params = {});

// Escapes % and _ (and the escape character itself) so typed text matches
// literally in `LIKE ... ESCAPE '\'`.
QString escapeLike(const QString& text);
// Patterns for the three usual searches, already escaped; use with
// "LIKE :p ESCAPE '\'".
QString likeContains(const QString& text);
QString likeBeginsWith(const QString& text);

}  // namespace qv
