#include "queries/stepped_sums.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/common.h"
#include "foundation/sqlite_statement.h"

namespace qv {

namespace {

const char* const kRangeType = "qv::SteppedSums::Range";

std::string_view textOf(sqlite3_value* v) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? std::string_view(t, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

bool exec(sqlite3* conn, const char* sql) { return sqlite3_exec(conn, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

// A range of the step column read by one step (or the rows where it is
// null): the sums of each key, the rows summed and the rows it holds.
struct SteppedSums::Range {
    QVariant lo, hi;  // lo <= column < hi; invalid: no bound
    bool null = false;
    struct Group {
        std::string key;  // as the first row of the group spelled it
        std::vector<std::int64_t> units;
    };
    std::unordered_map<std::string, Group> sums;  // by the folded key
    QList<QVariantList> grouped;  // the rows of a grouped read
    qint64 rows = 0;  // summed (the rows wanted)
    qint64 all = 0;   // every row of the range, wanted or not
    // While the range is read: the sums of the key of the row before.
    std::vector<std::int64_t>* current = nullptr;
    bool currentWhole = false;
    std::int64_t currentNumber = 0;
    std::string currentKey, foldBuffer;

    void clear() {
        sums.clear();
        grouped.clear();
        rows = all = 0;
        current = nullptr;
    }
};

namespace {

// qvStepSums(range, key, value...): adds one row to the range's sums of its
// key, each value in whole ten-thousandths (NULL as 0).
void stepSumsStep(sqlite3_context* context, int argc, sqlite3_value** args) {
    auto* range = static_cast<SteppedSums::Range*>(sqlite3_value_pointer(args[0], kRangeType));
    if (!range) {
        sqlite3_result_error(context, "qvStepSums: no range", -1);
        return;
    }
    // Rows of one key tend to follow each other; a key is folded as NOCASE
    // folds it into a buffer kept for the next row. A whole number (a class
    // a CASE gives) is looked at as a number.
    const bool whole = sqlite3_value_type(args[1]) == SQLITE_INTEGER;
    const sqlite3_int64 number = whole ? sqlite3_value_int64(args[1]) : 0;
    const std::string_view key = whole ? std::string_view() : textOf(args[1]);
    if (!range->current || whole != range->currentWhole ||
        (whole ? number != range->currentNumber : key != range->currentKey)) {
        range->currentWhole = whole;
        range->currentNumber = number;
        range->currentKey.assign(key);
        range->foldBuffer = whole ? std::to_string(number) : std::string(key);
        for (char& c : range->foldBuffer)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        auto it = range->sums.find(range->foldBuffer);
        if (it == range->sums.end())
            it = range->sums
                     .emplace(range->foldBuffer, SteppedSums::Range::Group{whole ? range->foldBuffer : range->currentKey,
                                                                           std::vector<std::int64_t>(size_t(argc - 2), 0)})
                     .first;
        range->current = &it->second.units;
    }
    std::vector<std::int64_t>& sums = *range->current;
    for (int i = 2; i < argc; ++i)
        if (sqlite3_value_type(args[i]) != SQLITE_NULL) sums[size_t(i - 2)] += tenThousandths(sqlite3_value_double(args[i]));
    ++range->rows;
}

void stepSumsFinal(sqlite3_context* context) { sqlite3_result_null(context); }

void registerStepSums(sqlite3* connection) {
    sqlite3_stmt* probe = nullptr;
    const bool known = sqlite3_prepare_v2(connection, "SELECT qvStepSums(NULL, '')", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (known) return;
    if (sqlite3_create_function_v2(connection, "qvStepSums", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr,
                                   &stepSumsStep, &stepSumsFinal, nullptr) != SQLITE_OK)
        throw DbError(QStringLiteral("执行失败"), {}, QString::fromUtf8(sqlite3_errmsg(connection)));
}

// Whether the ledger numbers its rows with AUTOINCREMENT: an Id it gave is
// never given again, so the rows written after a step are those above the
// last Id the step saw.
bool numbersRowsOnce(Database& db, const QString& table) {
    static const QRegularExpression once(QStringLiteral("\\bautoincrement\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString sql = db.scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = :t"),
                                  {{QStringLiteral("t"), table}})
                            .toString();
    return once.match(sql).hasMatch();
}

bool comparesWithoutCase(sqlite3* conn, const QString& table, const QString& column) {
    const char* collation = nullptr;
    if (sqlite3_table_column_metadata(conn, "main", table.toUtf8().constData(), column.toUtf8().constData(), nullptr,
                                      &collation, nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    return collation && QString::fromUtf8(collation).compare(QLatin1String("NOCASE"), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString SteppedSums::foldedKey(const QString& key) {
    QString out = key;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
    return out;
}

SteppedSums::SteppedSums(Database& db, SteppedSumsSpec spec) : db_(db), spec_(std::move(spec)) {
    sqlite3* conn = sqliteConnectionOf(db_);
    if (!conn) throw DbError(QStringLiteral("执行失败"), {}, QStringLiteral("not an open SQLite connection"));
    registerStepSums(conn);
    steppable_ = numbersRowsOnce(db_, spec_.table);
    nocase_ = comparesWithoutCase(conn, spec_.table, spec_.stepColumn);
    QString values;
    for (const QString& v : std::as_const(spec_.values)) values += QStringLiteral(", ") + v;
    const QString key = spec_.key.isEmpty() ? QStringLiteral("''") : spec_.key;
    sumSql_ = spec_.groupBy.isEmpty()
                  ? QStringLiteral("SELECT qvStepSums(:qvRange, %1%2) FROM %3 WHERE ").arg(key, values, spec_.table)
                  : QStringLiteral("SELECT %1%2 FROM %3 WHERE ").arg(key, values, spec_.table);
}

SteppedSums::~SteppedSums() = default;

qint64 SteppedSums::lastId() {
    return db_.scalar(QStringLiteral("SELECT IFNULL(MAX(rowid), 0) FROM ") + spec_.table).toLongLong();
}

int SteppedSums::compare(const QVariant& a, const QVariant& b) const {
    return nocase_ ? foldedKey(a.toString()).compare(foldedKey(b.toString())) : a.toString().compare(b.toString());
}

bool SteppedSums::holds(const Range& r, const QVariant& value) const {
    if (value.isNull()) return r.null;
    if (r.null) return false;
    return (!r.lo.isValid() || compare(value, r.lo) >= 0) && (!r.hi.isValid() || compare(value, r.hi) < 0);
}

QString SteppedSums::bounds(const Range& r) const {
    const QString& c = spec_.stepColumn;
    if (r.null) return c + QStringLiteral(" IS NULL");
    QStringList parts;
    if (r.lo.isValid()) parts << c + QStringLiteral(" >= :qvLo");
    if (r.hi.isValid()) parts << c + QStringLiteral(" < :qvHi");
    if (!spec_.to.isEmpty()) parts << c + QStringLiteral(" < :qvTo");
    if (parts.isEmpty()) parts << c + QStringLiteral(" IS NOT NULL");
    return parts.join(QStringLiteral(" AND "));
}

QVariant SteppedSums::valueFrom(const QVariant& at, bool after, qint64 skip) {
    const QString& c = spec_.stepColumn;
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %1 ").arg(c, spec_.table);
    sql += at.isValid() ? (after ? QStringLiteral("> :qvAt") : QStringLiteral(">= :qvAt")) : QStringLiteral("IS NOT NULL");
    if (!spec_.to.isEmpty()) sql += QStringLiteral(" AND %1 < :qvTo").arg(c);
    sql += QStringLiteral(" ORDER BY %1 LIMIT 1 OFFSET %2").arg(c).arg(skip);
    SqliteStatement q(db_, sql);
    for (int i = 1; i <= q.parameterCount(); ++i) {
        const QString name = q.parameterName(i).mid(1);
        q.bind(i, name == QLatin1String("qvAt") ? at : QVariant(spec_.to));
    }
    if (!q.next()) return QVariant();
    const QVariant v = q.value(0);
    q.reset();
    return v;
}

void SteppedSums::readRange(Range& r) {
    r.clear();
    const QString where = bounds(r);
    const auto bindAll = [&](SqliteStatement& q) {
        for (int i = 1; i <= q.parameterCount(); ++i) {
            const QString name = q.parameterName(i).mid(1);
            if (name == QLatin1String("qvRange")) q.bindPointer(i, &r, kRangeType);
            else if (name == QLatin1String("qvLo")) q.bind(i, r.lo);
            else if (name == QLatin1String("qvHi")) q.bind(i, r.hi);
            else if (name == QLatin1String("qvTo")) q.bind(i, spec_.to);
            else q.bind(i, spec_.where.params.value(name));
        }
    };
    {
        QString sql = sumSql_ + where;
        if (!spec_.where.isEmpty()) sql += QStringLiteral(" AND (") + spec_.where.whereText + QLatin1Char(')');
        if (!spec_.groupBy.isEmpty()) sql += QStringLiteral(" GROUP BY ") + spec_.groupBy;
        SqliteStatement q(db_, sql);
        bindAll(q);
        if (spec_.groupBy.isEmpty()) {
            q.run();
        } else {
            while (q.next()) {
                QVariantList row;
                for (int c = 0; c < q.columnCount(); ++c) row << q.value(c);
                r.grouped << row;
            }
        }
        r.current = nullptr;
    }
    // Every row of the range, from the step column's index alone: fewer of
    // them at a later step means some went meanwhile.
    SqliteStatement count(db_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(spec_.table) + where);
    bindAll(count);
    if (count.next()) r.all = count.integer(0);
    count.reset();
}

void SteppedSums::begin() {
    begun_ = true;
    ranges_.clear();
    next_ = spec_.from.isEmpty() ? QVariant() : QVariant(spec_.from);
}

bool SteppedSums::changedSinceLastStep() {
    sqlite3* conn = sqliteConnectionOf(db_);
    const qint64 version = db_.scalar(QStringLiteral("PRAGMA data_version")).toLongLong();
    const qint64 changes = sqlite3_total_changes64(conn);
    const bool changed = version != version_ || changes != changes_;
    version_ = version;
    changes_ = changes;
    return changed;
}

// Each range already read whose rows changed since the step before is read
// again: one that holds a row written since, or holds fewer rows than it
// did.
void SteppedSums::rereadChanged() {
    std::vector<Range*> again;
    const qint64 last = lastId();
    if (last > last_) {
        SqliteStatement q(db_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid > ?1").arg(spec_.stepColumn, spec_.table));
        q.bind(1, last_);
        while (q.next()) {
            const QVariant v = q.value(0);
            for (auto& r : ranges_)
                if (holds(*r, v) && std::find(again.begin(), again.end(), r.get()) == again.end()) again.push_back(r.get());
        }
        last_ = last;
    }
    for (auto& r : ranges_) {
        if (std::find(again.begin(), again.end(), r.get()) != again.end()) continue;
        SqliteStatement count(db_, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ").arg(spec_.table) + bounds(*r));
        for (int i = 1; i <= count.parameterCount(); ++i) {
            const QString name = count.parameterName(i).mid(1);
            count.bind(i, name == QLatin1String("qvLo") ? r->lo : name == QLatin1String("qvHi") ? r->hi : QVariant(spec_.to));
        }
        if (count.next() && count.integer(0) < r->all) again.push_back(r.get());
        count.reset();
    }
    for (Range* r : again) {
        readRange(*r);
        ++rereads_;
    }
}

bool SteppedSums::readStep() {
    if (!reading_) return false;
    QElapsedTimer clock;
    clock.start();
    sqlite3* conn = sqliteConnectionOf(db_);
    // One short transaction a step: what it reads is read as it stood at
    // one moment, and the file is let go when it ends.
    const bool own = sqlite3_get_autocommit(conn) != 0;
    if (own && !exec(conn, "BEGIN"))
        throw DbError(QStringLiteral("执行失败"), QStringLiteral("BEGIN"), QString::fromUtf8(sqlite3_errmsg(conn)));
    qint64 rows = 0;
    try {
        // The first read of the step takes the file as it stands now.
        const qint64 last = lastId();
        if (!begun_) {
            begin();
            last_ = last;
            changedSinceLastStep();
            if (spec_.withNull) {
                auto r = std::make_unique<Range>();
                r->null = true;
                readRange(*r);
                rows += r->all;
                ranges_.push_back(std::move(r));
            }
        } else if (steppable_ && changedSinceLastStep()) {
            rereadChanged();
        }
        const QVariant first = valueFrom(next_, false);
        if (first.isNull()) {
            reading_ = false;
        } else {
            auto r = std::make_unique<Range>();
            r->lo = next_;
            if (steppable_) {
                // About as many rows as a step reads in the time wanted, and
                // every row of the last value it reaches into.
                r->hi = valueFrom(first, false, stepRows_);
                if (!r->hi.isNull() && compare(r->hi, first) == 0) r->hi = valueFrom(first, true);
            }
            if (r->hi.isNull()) r->hi = QVariant();  // to the end
            readRange(*r);
            rows += r->all;
            next_ = r->hi;
            ranges_.push_back(std::move(r));
            if (!next_.isValid()) reading_ = false;
        }
        if (steppable_) {
            last_ = std::max(last_, lastId());
            changedSinceLastStep();
        }
        if (own && !exec(conn, "COMMIT"))
            throw DbError(QStringLiteral("执行失败"), QStringLiteral("COMMIT"), QString::fromUtf8(sqlite3_errmsg(conn)));
    } catch (...) {
        if (own) exec(conn, "ROLLBACK");
        reading_ = false;
        throw;
    }
    // The next step reads about as many rows as read in the time wanted at
    // the best rate seen (a step that waited for another workstation's save
    // does not make the next ones shorter), at most four times the rows of
    // the step before: the first steps are small, so a small result comes
    // at once.
    const double took = double(std::max<qint64>(1, clock.elapsed()));
    bestRate_ = std::max(bestRate_, double(rows) / took);
    const double wanted = bestRate_ * stepMs_;
    stepRows_ = qint64(std::clamp(wanted, std::max(1.0, stepRows_ / 2.0), stepRows_ * 4.0));
    return reading_;
}

QList<SteppedSums::Group> SteppedSums::groups() const {
    QList<Group> out;
    QHash<QString, qsizetype> at;  // by the folded key
    for (const auto& r : ranges_) {
        for (const auto& [folded, group] : r->sums) {
            const QString key = QString::fromUtf8(folded.data(), qsizetype(folded.size()));
            auto it = at.find(key);
            if (it == at.end()) {
                it = at.insert(key, out.size());
                out.append({QString::fromUtf8(group.key.data(), qsizetype(group.key.size())), Sums(spec_.values.size())});
            }
            Sums& s = out[*it].sums;
            for (size_t i = 0; i < group.units.size(); ++i) s[qsizetype(i)] += Fixed4::fromUnits(group.units[i]);
        }
    }
    return out;
}

QHash<QString, SteppedSums::Sums> SteppedSums::sums() const {
    QHash<QString, Sums> out;
    for (const Group& g : groups()) out.insert(foldedKey(g.key), g.sums);
    return out;
}

qint64 SteppedSums::rowsRead() const {
    qint64 n = 0;
    for (const auto& r : ranges_) n += r->all;
    return n;
}

QList<QVariantList> SteppedSums::rows() const {
    QList<QVariantList> out;
    for (const auto& r : ranges_) out += r->grouped;
    return out;
}

QHash<QString, SteppedSums::Sums> steppedSums(Database& db, SteppedSumsSpec spec,
                                              const std::function<void()>& betweenSteps) {
    SteppedSums sums(db, std::move(spec));
    while (sums.readStep())
        if (betweenSteps) betweenSteps();
    return sums.sums();
}

}  // namespace qv
