#include "foundation/statement_rows.h"

#include <QDate>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <cstring>
#include <string>
#include <sqlite3.h>
#include <vector>

#include "foundation/db_error.h"

namespace qv {

namespace {

// The SQLite statement under a query of the SQLite driver that hands its
// values over as doubles (the driver's default), else null.
sqlite3_stmt* sqliteStatement(const QSqlQuery& q) {
    if (!q.driver() || q.driver()->dbmsType() != QSqlDriver::SQLite || !q.result()) return nullptr;
    if (q.numericalPrecisionPolicy() != QSql::LowPrecisionDouble && q.numericalPrecisionPolicy() != QSql::HighPrecision)
        return nullptr;
    const QVariant h = q.result()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0) return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// The last text read in one column, as stored (UTF-8) and as handed over:
// lists repeat their units, warehouses, dates and names row after row, and
// a repeated text then costs neither a conversion nor an allocation.
struct LastText {
    std::vector<char> bytes;
    QVariant value;
    bool valid = false;
};

// A column of the statement's current row as the driver gives it.
QVariant columnValue(sqlite3_stmt* st, int i, LastText& last) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    default: {
        // Read as stored: the driver's UTF-16 form would make SQLite convert
        // (and allocate) in the statement first. The text the program writes
        // is valid UTF-8, which reads to the same characters either way.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const int size = sqlite3_column_bytes(st, i);
        if (last.valid && last.bytes.size() == size_t(size) && (size == 0 || std::memcmp(last.bytes.data(), text, size) == 0))
            return last.value;
        last.bytes.assign(text, text + size);
        last.valid = true;
        last.value = QVariant(QString::fromUtf8(text, size));
        return last.value;
    }
    }
}

// Steps the query's rows; newRow() gives the place of each row's values.
// The value of result column `sideColumn` (when there is a `side`) goes to
// `side`.
template <typename NewRow>
void stepRows(QSqlQuery& q, const QList<int>& columns, const QString& sql, NewRow newRow, int sideColumn = -1,
              QVariantList* side = nullptr) {
    const int n = columns.size();
    if (!side) sideColumn = -1;
    auto read = [&](auto&& valueOf) {
        QVariant* out = newRow();
        for (int k = 0; k < n; ++k)
            if (columns.at(k) >= 0) out[k] = valueOf(k, columns.at(k));
        if (sideColumn >= 0) side->append(valueOf(n, sideColumn));
    };
    sqlite3_stmt* st = sqliteStatement(q);
    // The driver has fetched the first row while running the statement (or
    // reset it when there was none: it must not be stepped then).
    if (!q.next()) return;
    if (!st) {
        do read([&](int, int c) { return q.value(c); });
        while (q.next());
        return;
    }
    // The statement stands on that first row: it is read from there too.
    std::vector<LastText> last(n + 1);
    const auto fromStatement = [&](int k, int c) { return columnValue(st, c, last[k]); };
    read(fromStatement);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) read(fromStatement);
    if (rc != SQLITE_DONE)
        throw sqliteFailure(QStringLiteral("执行失败"), sql, sqlite3_db_handle(st));
}

}  // namespace

QList<QVariantList> readQueryRows(QSqlQuery& q, const QList<int>& columns, const QString& sql) {
    QList<QVariantList> rows;
    const int n = columns.size();
    stepRows(q, columns, sql, [&] {
        rows.append(QVariantList(n));
        return rows.last().data();
    });
    return rows;
}

namespace {

// The Julian day of a "yyyy-MM-dd" text, or 0 when it is none.
qint64 dayOf(const unsigned char* t, int size) {
    if (size != 10 || t[4] != '-' || t[7] != '-') return 0;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (t[i] < '0' || t[i] > '9') return 0;
            parts[p] = parts[p] * 10 + (t[i] - '0');
        }
    const QDate d(parts[0], parts[1], parts[2]);
    return d.isValid() ? d.toJulianDay() : 0;
}

// A value of a key column that rows are grouped by, and whether the value
// the statement stands on is in its group: equal, texts without regard to
// the case of ASCII letters (as the NOCASE collation groups them; a text
// column that compares them exactly sorts no other text between such two),
// numbers by value; the row after a NULL is in its group.
struct GroupKey {
    int type = SQLITE_NULL;
    double number = 0;
    std::string bytes;

    void take(sqlite3_stmt* st, int c) {
        type = sqlite3_column_type(st, c);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            number = sqlite3_column_double(st, c);
        } else if (type != SQLITE_NULL) {
            const auto* b = static_cast<const char*>(type == SQLITE_BLOB ? sqlite3_column_blob(st, c)
                                                                          : static_cast<const void*>(sqlite3_column_text(st, c)));
            bytes.assign(b ? b : "", size_t(sqlite3_column_bytes(st, c)));
        }
    }
    bool groups(sqlite3_stmt* st, int c) const {
        if (type == SQLITE_NULL) return true;
        const int t = sqlite3_column_type(st, c);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return (t == SQLITE_INTEGER || t == SQLITE_FLOAT) && sqlite3_column_double(st, c) == number;
        if (t != type) return false;
        const auto* b = static_cast<const char*>(t == SQLITE_BLOB ? sqlite3_column_blob(st, c)
                                                                  : static_cast<const void*>(sqlite3_column_text(st, c)));
        const size_t n = size_t(sqlite3_column_bytes(st, c));
        if (n != bytes.size()) return false;
        if (t == SQLITE_BLOB) return n == 0 || std::memcmp(b, bytes.data(), n) == 0;
        for (size_t i = 0; i < n; ++i) {
            const char x = b[i], y = bytes[i];
            if (x != y && !(x >= 'A' && x <= 'Z' && x + 32 == y) && !(y >= 'A' && y <= 'Z' && y + 32 == x)) return false;
        }
        return true;
    }
};

// The side value of a row through a statement of its own (readQueryPacked's
// `sideLookup`), run once for each run of rows with the same value.
class SideLookup {
public:
    SideLookup(sqlite3_stmt* reading, const QString& sql) {
        if (sql.isEmpty()) return;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(sqlite3_db_handle(reading), text.constData(), int(text.size()), &lookup_, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(lookup_);
            lookup_ = nullptr;
            throw sqliteFailure(QStringLiteral("执行失败"), sql, sqlite3_db_handle(reading));
        }
        sql_ = sql;
    }
    ~SideLookup() { sqlite3_finalize(lookup_); }
    SideLookup(const SideLookup&) = delete;
    SideLookup& operator=(const SideLookup&) = delete;
    bool active() const { return lookup_ != nullptr; }

    QVariant valueFor(sqlite3_stmt* st, int column) {
        const int type = sqlite3_column_type(st, column);
        if (known_ && type == lastType_ && sameAsLast(st, column, type)) return last_;
        // The parameter takes the column's own value, of its own kind, as a
        // comparison of the two columns in the statement would.
        sqlite3_bind_value(lookup_, 1, sqlite3_column_value(st, column));
        const int rc = sqlite3_step(lookup_);
        if (rc == SQLITE_ROW) {
            LastText unused;
            last_ = columnValue(lookup_, 0, unused);
        } else if (rc == SQLITE_DONE) {
            last_ = QVariant(QMetaType::fromType<QString>());
        } else {
            sqlite3_reset(lookup_);
            throw sqliteFailure(QStringLiteral("执行失败"), sql_, sqlite3_db_handle(st));
        }
        sqlite3_reset(lookup_);
        sqlite3_clear_bindings(lookup_);
        lastType_ = type;
        if (type == SQLITE_INTEGER) {
            lastWhole_ = sqlite3_column_int64(st, column);
        } else if (type == SQLITE_FLOAT) {
            lastFraction_ = sqlite3_column_double(st, column);
        } else if (type != SQLITE_NULL) {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, column));
            lastBytes_.assign(bytes, bytes + sqlite3_column_bytes(st, column));
        }
        known_ = true;
        return last_;
    }

private:
    // Whether the row's value (of the last one's kind) equals the last one.
    bool sameAsLast(sqlite3_stmt* st, int column, int type) const {
        switch (type) {
        case SQLITE_NULL:
            return true;
        case SQLITE_INTEGER:
            return sqlite3_column_int64(st, column) == lastWhole_;
        case SQLITE_FLOAT:
            return sqlite3_column_double(st, column) == lastFraction_;
        default: {
            const void* bytes = sqlite3_column_blob(st, column);
            const size_t size = size_t(sqlite3_column_bytes(st, column));
            return size == lastBytes_.size() && (size == 0 || std::memcmp(bytes, lastBytes_.data(), size) == 0);
        }
        }
    }

    sqlite3_stmt* lookup_ = nullptr;
    QString sql_;
    bool known_ = false;
    int lastType_ = SQLITE_NULL;
    qint64 lastWhole_ = 0;
    double lastFraction_ = 0;
    std::vector<char> lastBytes_;
    QVariant last_;
};

}  // namespace

PackedRows readQueryPacked(QSqlQuery& q, const QList<int>& columns, const QList<int>& types, const QString& sql,
                           int sideColumn, QVariantList* side, qsizetype maxRows, int keyColumn, bool* more,
                           const QString& sideLookup) {
    if (more) *more = false;
    const int n = int(columns.size());
    PackedRows rows(n);
    if (!side) sideColumn = -1;
    const auto typeOf = [&](int k) { return k < types.size() ? types.at(k) : 0; };
    sqlite3_stmt* st = sqliteStatement(q);
    if (maxRows == 0 || !q.next()) return rows;
    if (maxRows > 0) {
        rows.expectRows(maxRows);
        if (side) side->reserve(side->size() + maxRows);
    }
    if (!st && !sideLookup.isEmpty() && sideColumn >= 0)
        throw DbError(QStringLiteral("执行失败"), sql, QStringLiteral("a side lookup needs SQLite's statement"));
    if (!st) {
        // Another driver: its values as it gives them.
        do {
            qsizetype tail = 0;
            for (int k = 0; k < n; ++k)
                if (columns.at(k) >= 0 && q.value(columns.at(k)).typeId() == QMetaType::QString)
                    tail += PackedRows::tailOf(int(q.value(columns.at(k)).toString().toUtf8().size()));
            rows.begin(tail);
            for (int k = 0; k < n; ++k)
                if (columns.at(k) >= 0) rows.setValue(k, q.value(columns.at(k)));
            rows.end();
            if (sideColumn >= 0) side->append(q.value(sideColumn));
            // (Read whole when a key's group is asked for: the driver's
            // values say nothing of the column's collation.)
        } while ((keyColumn >= 0 || rows.size() != maxRows) && q.next());
        return rows;
    }
    // What each column's field wants of the statement's values.
    enum Want : char { AsRead, Dates, Fractions, NoNull };
    std::vector<char> want(size_t(n), AsRead);
    for (int k = 0; k < n; ++k) {
        const int t = typeOf(k);
        if (t == QMetaType::QDate) want[size_t(k)] = Dates;
        else if (t == QMetaType::Double) want[size_t(k)] = Fractions;
        else if (t != 0 && t != QMetaType::QString) want[size_t(k)] = NoNull;
    }
    struct Read {
        sqlite3_value* value = nullptr;
        int type = SQLITE_NULL;
        const unsigned char* text = nullptr;
        int size = 0;
    };
    std::vector<Read> read{size_t(n)};
    // The last date text of each column and its day: a date repeats row
    // after row.
    struct LastDay {
        unsigned char text[10] = {};
        qint64 day = 0;
    };
    std::vector<LastDay> lastDay{size_t(n)};
    LastText lastSide;
    SideLookup lookup(st, sideColumn >= 0 ? sideLookup : QString());
    // The key of the last row read once `maxRows` are.
    GroupKey lastKey;
    // The statement stands on the first row: it is read from there too.
    int rc = SQLITE_ROW;
    do {
        // Each value is taken once from the statement (one lock of the
        // connection each), then read without further calls into it.
        qsizetype tail = 0;
        for (int k = 0; k < n; ++k) {
            if (columns.at(k) < 0) continue;
            Read& r = read[size_t(k)];
            r.value = sqlite3_column_value(st, columns.at(k));
            r.type = sqlite3_value_type(r.value);
            if (r.type == SQLITE_TEXT) {
                r.text = sqlite3_value_text(r.value);
                r.size = sqlite3_value_bytes(r.value);
                tail += PackedRows::tailOf(r.size);
            }
        }
        rows.begin(tail);
        for (int k = 0; k < n; ++k) {
            if (columns.at(k) < 0) continue;
            const Read& r = read[size_t(k)];
            switch (r.type) {
            case SQLITE_INTEGER:
                if (want[size_t(k)] == Fractions) rows.setFraction(k, double(sqlite3_value_int64(r.value)));
                else rows.setWhole(k, sqlite3_value_int64(r.value));
                break;
            case SQLITE_FLOAT:
                rows.setFraction(k, sqlite3_value_double(r.value));
                break;
            case SQLITE_NULL:
                if (want[size_t(k)] == AsRead) rows.setNull(k);
                break;
            case SQLITE_BLOB:
                rows.setValue(k, QByteArray(static_cast<const char*>(sqlite3_value_blob(r.value)),
                                            sqlite3_value_bytes(r.value)));
                break;
            default:
                if (want[size_t(k)] == Dates && r.size == 10) {
                    LastDay& last = lastDay[size_t(k)];
                    if (last.day == 0 || std::memcmp(last.text, r.text, 10) != 0) {
                        last.day = dayOf(r.text, r.size);
                        std::memcpy(last.text, r.text, 10);
                    }
                    if (last.day != 0) {
                        rows.setDate(k, last.day);
                        break;
                    }
                }
                rows.setText(k, reinterpret_cast<const char*>(r.text), r.size);
            }
        }
        rows.end();
        if (sideColumn >= 0)
            side->append(lookup.active() ? lookup.valueFor(st, sideColumn) : columnValue(st, sideColumn, lastSide));
        if (rows.size() >= maxRows && maxRows >= 0) {
            if (keyColumn < 0) break;
            // On to the end of the last row's group.
            lastKey.take(st, keyColumn);
            if ((rc = sqlite3_step(st)) != SQLITE_ROW) break;
            if (!lastKey.groups(st, keyColumn)) {
                if (more) *more = true;
                break;
            }
            continue;
        }
        rc = sqlite3_step(st);
    } while (rc == SQLITE_ROW);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw sqliteFailure(QStringLiteral("执行失败"), sql, sqlite3_db_handle(st));
    return rows;
}

RecordRows readQueryRecords(QSqlQuery& q, const QList<int>& columns, const QString& sql, int sideColumn,
                            QVariantList* side) {
    RecordRows rows(int(columns.size()));
    stepRows(q, columns, sql, [&] { return rows.appendRow(); }, sideColumn, side);
    return rows;
}

}  // namespace qv
