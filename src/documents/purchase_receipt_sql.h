#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

#include "documents/stock_posting.h"
#include "foundation/database.h"

namespace qv {

// The statements the receipts run once per line. While a Batch is open each
// statement text is prepared once and run again with new values, which
// keeps a long receipt close to the cost of the writes themselves; outside
// a batch every call prepares afresh. Values bind to "?" in order. Failures
// raise DbError, like every other statement.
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
                sql_.services_.clear();
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        ReceiptSql& sql_;
    };

    Database& database() { return db_; }

    // The first row (empty when none).
    Row row(const QString& sql, const QVariantList& values);
    // The first column of the first row (invalid when none).
    QVariant scalar(const QString& sql, const QVariantList& values);
    // Rows changed.
    int execute(const QString& sql, const QVariantList& values);

    // Whether a goods is a service; within a batch each goods is asked once.
    bool isService(TQVExportStock& stock, const QString& goods);

private:
    // Runs the statement; the caller reads it and then finishes it.
    QSqlQuery& run(const QString& sql, const QVariantList& values, std::optional<QSqlQuery>& fresh);

    Database& db_;
    QHash<QString, QSqlQuery> cache_;
    QHash<QString, bool> services_;  // by goods code, case folded
    int batches_ = 0;
};

}  // namespace qv
