/*
 * Runs parameterised statements by one of two paths, chosen by whether a batch is open. Within a
 * batch, bound() finds or prepares the SQLite statement for the text and binds the values, and the
 * public methods step it directly. Outside one, bound() returns null and run() prepares a
 * QSqlQuery for that single call. Each public method has to leave its statement finished, since
 * the next call with the same text reuses it.
 */
#include "documents/purchase_receipt_sql.h"

#include "foundation/common.h"
#include "foundation/goods_kinds.h"

#include <QSqlError>
#include <QSqlRecord>

namespace qv {

// Statements are keyed by their full text, so values belong in the list, not in the text;
// otherwise each value would add another entry. The pointer leads into the hash and is good only
// until the next insertion or the end of the batch, so callers use it at once.
ReceiptSql::Raw* ReceiptSql::bound(const QString& sql, const QVariantList& values) {
    if (batches_ == 0) return nullptr;
    auto it = raw_.find(sql);
    if (it == raw_.end()) {
        Raw raw;
        raw.statement = std::make_shared<SqliteStatement>(db_, sql);
        // Quotes are dropped so that a column reported as "Id" in quotes is stored in the row
        // under plain Id.
        for (int i = 0; i < raw.statement->columnCount(); ++i)
            raw.columns << raw.statement->columnName(i).remove(QLatin1Char('"'));
        it = raw_.insert(sql, std::move(raw));
    }
    SqliteStatement& st = *it->statement;
    // Checked before binding, so a list that is too short or too long raises an error instead of
    // running with wrong values.
    if (st.parameterCount() != values.size())
        throw DbError(QStringLiteral("执行失败"), sql, QStringLiteral("Parameter count mismatch"));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        RequireFigure(v);
        // Positions count from 1 here and the list from 0: values[0] goes to parameter 1.
        st.bind(i + 1, v);
    }
    return &it.value();
}

// Outside a batch the query lives in the caller's fresh, so fresh must outlast the use of the
// returned reference.
QSqlQuery& ReceiptSql::run(const QString& sql, const QVariantList& values, std::optional<QSqlQuery>& fresh) {
    QSqlQuery* q = nullptr;
    bool prepare = true;
    if (batches_ > 0) {
        auto it = cache_.find(sql);
        if (it == cache_.end()) {
            it = cache_.insert(sql, QSqlQuery(db_.handle()));
        } else {
            prepare = false;
        }
        q = &it.value();
    } else {
        q = &fresh.emplace(db_.handle());
    }
    if (prepare) {
        // Qt wants this mode set before the query is prepared; the callers only ever step forward.
        q->setForwardOnly(true);
        if (!q->prepare(sql)) {
            // The error is copied first, because q points into the cache and the removal below
            // destroys the query.
            const DbError err = db_.statementFailure(QStringLiteral("语句准备失败"), sql, q->lastError());
            if (batches_ > 0) cache_.remove(sql);
            throw err;
        }
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        RequireFigure(v);
        // Booleans are stored as 0/1 everywhere.
        q->bindValue(i, v.typeId() == QMetaType::Bool ? QVariant(v.toBool() ? 1 : 0) : v);
    }
    if (!q->exec()) {
        // Built before finish(), which can reset the query's last error.
        const DbError err = db_.statementFailure(QStringLiteral("执行失败"), sql, q->lastError());
        q->finish();
        throw err;
    }
    return *q;
}

Row ReceiptSql::row(const QString& sql, const QVariantList& values) {
    if (Raw* raw = bound(sql, values)) {
        SqliteStatement& st = *raw->statement;
        Row r;
        if (st.next()) {
            for (int i = 0; i < raw->columns.size(); ++i) r.insert(raw->columns.at(i), st.value(i));
            // Only one row was stepped, so the statement is still in mid-result. SQLite refuses
            // new values in that state, and the read would stay open. The values are taken out
            // before the reset.
            st.reset();
        }
        return r;
    }
    std::optional<QSqlQuery> fresh;
    QSqlQuery& q = run(sql, values, fresh);
    Row r;
    if (q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i), q.value(i));
    }
    // A read left open would hold its snapshot until the statement runs again.
    q.finish();
    return r;
}

QList<Row> ReceiptSql::rows(const QString& sql, const QVariantList& values) {
    QList<Row> out;
    if (Raw* raw = bound(sql, values)) {
        SqliteStatement& st = *raw->statement;
        // Stepping runs until there are no more rows, so the early reset that row() and scalar()
        // need is not needed here.
        while (st.next()) {
            Row r;
            for (int i = 0; i < raw->columns.size(); ++i) r.insert(raw->columns.at(i), st.value(i));
            out.append(r);
        }
        return out;
    }
    std::optional<QSqlQuery> fresh;
    QSqlQuery& q = run(sql, values, fresh);
    while (q.next()) {
        const QSqlRecord rec = q.record();
        Row r;
        for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i), q.value(i));
        out.append(r);
    }
    q.finish();
    return out;
}

// With no row the result is an invalid QVariant, which converts to 0 or empty text; a caller that
// must tell a missing row from a zero has to test isValid().
QVariant ReceiptSql::scalar(const QString& sql, const QVariantList& values) {
    if (Raw* raw = bound(sql, values)) {
        SqliteStatement& st = *raw->statement;
        QVariant v;
        if (st.next()) {
            v = st.value(0);
            st.reset();
        }
        return v;
    }
    std::optional<QSqlQuery> fresh;
    QSqlQuery& q = run(sql, values, fresh);
    QVariant v;
    if (q.next()) v = q.value(0);
    q.finish();
    return v;
}

int ReceiptSql::execute(const QString& sql, const QVariantList& values) {
    if (Raw* raw = bound(sql, values)) return raw->statement->run();
    std::optional<QSqlQuery> fresh;
    QSqlQuery& q = run(sql, values, fresh);
    // Read before finish(), as an inactive query reports -1.
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

// Case folding lets "ab1" and "AB1" share one answer. That answer holds until the outermost batch
// ends, so a change of the goods' kind made during the batch is not noticed.
bool ReceiptSql::isService(TQVExportStock& stock, const QString& goods) {
    if (batches_ == 0) return stock.IsService(goods);
    const QString key = goods.toCaseFolded();
    auto it = services_.constFind(key);
    if (it != services_.constEnd()) return it.value();
    // The posting component's goods kind, asked through a statement kept for
    // the batch.
    const bool service =
        scalar(QStringLiteral("SELECT GsProp FROM Goods WHERE Id = ? LIMIT 1"), {goods}).toString() ==
        kGoodsKindService;
    services_.insert(key, service);
    return service;
}

}  // namespace qv
