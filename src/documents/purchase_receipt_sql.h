#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

#include "documents/stock_posting.h"
#include "foundation/database.h"
#include "foundation/sqlite_statement.h"

namespace qv {

// The statements the receipts run once per line. While a Batch is open each
// statement text is prepared once and run again with new values, which
// keeps a long receipt close to the cost of the writes themselves; outside
// a batch every call prepares afresh. Values bind to the placeholders in
// order ("?", or named ones in the order they first appear). Failures raise
// DbError, like every other statement.
//
// Within a batch the statements run on SQLite directly: a value goes in with
// the storage class Qt's driver gives it (text, integer, real or null, a
// bool as 0/1) and comes back as the driver would hand it out, so what is
// written and read does not depend on the path.
class ReceiptSql {
public:
    explicit ReceiptSql(Database& db) : db_(db) {}
    ReceiptSql(const ReceiptSql&) = delete;
    ReceiptSql& operator=(const ReceiptSql&) = delete;

    // Prepared statements are kept from its start to its end (batches nest);
    // nothing prepared outlives it, so none outlives the connection.
    class Batch {
    public:
        explicit Batch(ReceiptSql& sql) : sql_(sql) { ++sql_.batches_; }
        ~Batch() {
            if (--sql_.batches_ == 0) {
                sql_.cache_.clear();
                sql_.raw_.clear();
                sql_.services_.clear();
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ReceiptSql& sql_;
    };

    Database& database() { return db_; }
    bool batched() const { return batches_ > 0; }

    // The first row (empty when none).
    Row row(const QString& sql, const QVariantList& values);
    // Every row, in the statement's order.
    QList<Row> rows(const QString& sql, const QVariantList& values);
    // The first column of the first row (invalid when none).
    QVariant scalar(const QString& sql, const QVariantList& values);
    // Rows changed.
    int execute(const QString& sql, const QVariantList& values);

    // Whether a goods is a service; within a batch each goods is asked once.
    bool isService(TQVExportStock& stock, const QString& goods);

private:
    // Runs the statement; the caller reads it and then finishes it.
    QSqlQuery& run(const QString& sql, const QVariantList& values, std::optional<QSqlQuery>& fresh);
    struct Raw {
        std::shared_ptr<SqliteStatement> statement;
        QStringList columns;  // result column names, as the driver names them
    };
    // The batch's statement with the values bound; null outside a batch.
    Raw* bound(const QString& sql, const QVariantList& values);

    Database& db_;
    QHash<QString, QSqlQuery> cache_;
    QHash<QString, Raw> raw_;
    QHash<QString, bool> services_;  // by goods code, case folded
    int batches_ = 0;
};

}  // namespace qv
