#include "foundation/sql_dataset.h"

#include <QCollator>
#include <QDate>

#include "foundation/database_wait.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <numeric>
#include <vector>

namespace qv {

// A sort of many rows keeps the windows painting: every so many pieces of
// its work (rows read, keys compared) it lets the event loop turn, which it
// does when its time has come (KeepPainting), the program's wait window
// showing once the sort lasts. Nothing the turns run changes the rows: they
// take no input and run no timers.
class SortTurns {
public:
    void tick() {
        if (++count_ % kEvery == 0) painting_.turn();
    }

private:
    static constexpr unsigned kEvery = 4096;
    KeepPainting painting_;
    unsigned count_ = 0;
};

namespace {

// A row's sort key as an unsigned number of the same order, beside the row.
// (The row is the record's id, or its place among the rows.)
struct KeyRow {
    quint64 key;
    qint64 row;
};

// The order of doubles as unsigned numbers: negatives below positives, each
// by value; both zeros one key.
quint64 orderedBits(double x) {
    x += 0.0;  // -0.0 becomes 0.0
    const auto bits = std::bit_cast<quint64>(x);
    return bits >> 63 ? ~bits : bits | (quint64(1) << 63);
}

quint64 orderedBits(qint64 x) { return quint64(x) ^ (quint64(1) << 63); }

// Orders by key, equal keys in the order given: a radix sort by bytes, the
// lowest first, each pass keeping the order of the one before; a byte that
// every key shares needs no pass. About what sorting the bare keys costs.
void sortKeyRows(std::vector<KeyRow>& items, SortTurns& turns) {
    const size_t n = items.size();
    if (n < 2) return;
    if (n < 64) {
        std::stable_sort(items.begin(), items.end(), [](const KeyRow& a, const KeyRow& b) { return a.key < b.key; });
        return;
    }
    std::array<std::array<quint32, 256>, 8> counts{};
    for (const KeyRow& it : items) {
        for (int b = 0; b < 8; ++b) ++counts[size_t(b)][(it.key >> (8 * b)) & 0xFF];
        turns.tick();
    }
    std::vector<KeyRow> other;
    for (int b = 0; b < 8; ++b) {
        auto& c = counts[size_t(b)];
        if (c[(items.front().key >> (8 * b)) & 0xFF] == n) continue;
        quint32 sum = 0;
        for (quint32& x : c) {
            const quint32 here = x;
            x = sum;
            sum += here;
        }
        if (other.empty()) other.resize(n);
        for (const KeyRow& it : items) {
            other[c[(it.key >> (8 * b)) & 0xFF]++] = it;
            turns.tick();
        }
        items.swap(other);
    }
}

// A cell's number read from its own storage when it holds the field's type.
double fractionOf(const QVariant& v) {
    return v.typeId() == QMetaType::Double ? *static_cast<const double*>(v.constData()) : v.toDouble();
}

qint64 wholeOf(const QVariant& v) {
    return v.typeId() == QMetaType::LongLong ? *static_cast<const qint64*>(v.constData()) : v.toLongLong();
}

// The rank of each text among them in the order the dataset compares texts
// (without letter case, in the user's language); texts that compare equal
// share a rank.
std::vector<qint64> textRanks(const std::vector<QString>& texts, SortTurns& turns) {
    std::vector<qint64> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(order.begin(), order.end(), [&](qint64 a, qint64 b) {
        turns.tick();
        return collator.compare(texts[size_t(a)], texts[size_t(b)]) < 0;
    });
    std::vector<qint64> rank(texts.size());
    qint64 next = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || collator.compare(texts[size_t(order[i - 1])], texts[size_t(order[i])]) != 0) ++next;
        rank[size_t(order[i])] = next;
    }
    return rank;
}

}  // namespace

bool SqlDataSet::orderByOneKey(QList<RecordId>& ids, SortTurns& turns) const {
    if (sortKeys().size() != 1) return false;
    const SortKey& sort = sortKeys().front();
    const int f = fieldIndex(sort.field);
    if (f < 0) return false;
    const int type = fieldDef(f).type;
    const bool text = type == QMetaType::QString;
    const bool fraction = type == QMetaType::Double || type == QMetaType::Float;
    const bool date = type == QMetaType::QDate;
    const bool truth = type == QMetaType::Bool;
    const bool whole = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                       type == QMetaType::ULongLong || type == QMetaType::Short || type == QMetaType::UShort;
    if (!text && !fraction && !date && !truth && !whole) return false;

    // One pass over the records: each row's key as a number beside its
    // record (a text first as its place among the distinct texts).
    const qsizetype n = ids.size();
    std::vector<KeyRow> items;
    items.reserve(size_t(n));
    std::vector<RecordId> nulls;
    QHash<QString, qint64> index;
    std::vector<QString> texts;
    for (qsizetype r = 0; r < n; ++r) {
        turns.tick();
        const RecordId id = ids.at(r);
        const Record* rec = storedRecord(id);
        const QVariant value = rec ? recordValue(*rec, f) : QVariant();
        const QVariant* v = &value;
        if (!v->isValid() || v->isNull()) {
            nulls.push_back(id);
            continue;
        }
        quint64 key;
        if (fraction) {
            key = orderedBits(fractionOf(*v));
        } else if (whole) {
            key = orderedBits(wholeOf(*v));
        } else if (truth) {
            key = quint64(v->toBool());
        } else if (date) {
            if (v->typeId() != QMetaType::QDate) return false;  // a text kept as read: compared as such
            key = orderedBits(qint64(v->toDate().toJulianDay()));
        } else {
            const QString t = v->toString();
            auto it = index.constFind(t);
            if (it == index.cend()) {
                it = index.insert(t, qint64(texts.size()));
                texts.push_back(t);
            }
            key = quint64(*it);
        }
        items.push_back({key, id});
    }
    const bool descending = sort.order == Qt::DescendingOrder;
    if (text) {
        const std::vector<qint64> rank = textRanks(texts, turns);
        for (KeyRow& it : items) it.key = quint64(rank[size_t(it.key)]);
    }
    if (descending)
        for (KeyRow& it : items) it.key = ~it.key;
    sortKeyRows(items, turns);
    // The nulls first ascending and last descending, in the order they are in.
    qsizetype i = 0;
    if (!descending)
        for (RecordId id : nulls) ids[i++] = id;
    for (const KeyRow& it : items) ids[i++] = it.row;
    if (descending)
        for (RecordId id : nulls) ids[i++] = id;
    return true;
}

void SqlDataSet::orderRows(QList<RecordId>& ids) const {
    if (sortKeys().isEmpty() || isEditing() || ids.size() < 2) {
        DataSet::orderRows(ids);
        return;
    }
    SortTurns turns;
    if (orderByOneKey(ids, turns)) return;
    const qsizetype n = ids.size();
    std::vector<const Record*> records(size_t(n), nullptr);
    for (qsizetype r = 0; r < n; ++r) records[size_t(r)] = storedRecord(ids.at(r));
    auto valueOf = [&](qsizetype r, int f) {
        const Record* rec = records[size_t(r)];
        return rec ? recordValue(*rec, f) : QVariant();
    };
    auto isNull = [](const QVariant& v) { return !v.isValid() || v.isNull(); };

    // Each key as a number per row: whole numbers, ranks of texts, days of
    // dates; doubles for fractions. A key of another kind is compared as
    // DataSet compares it.
    enum Kind { Whole, Fraction, Generic };
    struct Key {
        int field = -1;
        bool descending = false;
        Kind kind = Whole;
        std::vector<qint64> whole;
        std::vector<double> fraction;
        std::vector<char> null;
    };
    std::vector<Key> keys;
    for (const SortKey& k : sortKeys()) {
        const int f = fieldIndex(k.field);
        if (f < 0) continue;
        Key key;
        key.field = f;
        key.descending = k.order == Qt::DescendingOrder;
        key.null.resize(size_t(n));
        const int type = fieldDef(f).type;
        if (type == QMetaType::QString) {
            // The distinct texts are ordered once; each row takes its text's rank.
            QHash<QString, qint64> index;
            std::vector<QString> texts;
            key.whole.resize(size_t(n));
            for (qsizetype r = 0; r < n; ++r) {
                turns.tick();
                const QVariant& v = valueOf(r, f);
                if ((key.null[size_t(r)] = isNull(v))) continue;
                const QString t = v.toString();
                auto it = index.constFind(t);
                if (it == index.cend()) {
                    it = index.insert(t, qint64(texts.size()));
                    texts.push_back(t);
                }
                key.whole[size_t(r)] = *it;
            }
            const std::vector<qint64> rank = textRanks(texts, turns);
            for (qsizetype r = 0; r < n; ++r)
                if (!key.null[size_t(r)]) key.whole[size_t(r)] = rank[size_t(key.whole[size_t(r)])];
        } else if (type == QMetaType::Double || type == QMetaType::Float) {
            key.kind = Fraction;
            key.fraction.resize(size_t(n));
            for (qsizetype r = 0; r < n; ++r) {
                const QVariant& v = valueOf(r, f);
                if (!(key.null[size_t(r)] = isNull(v))) key.fraction[size_t(r)] = fractionOf(v);
            }
        } else if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt ||
                   type == QMetaType::ULongLong || type == QMetaType::Short || type == QMetaType::UShort ||
                   type == QMetaType::Bool) {
            key.whole.resize(size_t(n));
            for (qsizetype r = 0; r < n; ++r) {
                const QVariant& v = valueOf(r, f);
                if (!(key.null[size_t(r)] = isNull(v)))
                    key.whole[size_t(r)] = type == QMetaType::Bool ? qint64(v.toBool()) : wholeOf(v);
            }
        } else if (type == QMetaType::QDate) {
            key.whole.resize(size_t(n));
            for (qsizetype r = 0; r < n; ++r) {
                const QVariant& v = valueOf(r, f);
                if ((key.null[size_t(r)] = isNull(v))) continue;
                if (v.typeId() != QMetaType::QDate) key.kind = Generic;  // a text kept as read
                else key.whole[size_t(r)] = v.toDate().toJulianDay();
            }
        } else {
            key.kind = Generic;
            for (qsizetype r = 0; r < n; ++r) key.null[size_t(r)] = isNull(valueOf(r, f));
        }
        keys.push_back(std::move(key));
    }
    if (keys.empty()) return;

    const QList<RecordId> was = ids;
    const bool numbers = std::none_of(keys.begin(), keys.end(), [](const Key& k) { return k.kind == Generic; });
    if (numbers && n <= qsizetype(std::numeric_limits<quint32>::max())) {
        // Sorted by the last key first, then stably by each key before it:
        // the rows end in the order of all keys, equal ones as they were.
        // For each key the nulls come first ascending and last descending,
        // in the order they are in; the others go by their numbers.
        std::vector<quint32> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), quint32(0));
        std::vector<quint32> nulls;
        std::vector<KeyRow> items;
        items.reserve(size_t(n));
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) {
            nulls.clear();
            items.clear();
            for (quint32 r : order) {
                if (k->null[r]) {
                    nulls.push_back(r);
                    continue;
                }
                quint64 bits = k->kind == Fraction ? orderedBits(k->fraction[r]) : orderedBits(k->whole[r]);
                items.push_back({k->descending ? ~bits : bits, qint64(r)});
            }
            sortKeyRows(items, turns);
            auto at = order.begin();
            if (!k->descending) at = std::copy(nulls.begin(), nulls.end(), at);
            for (const KeyRow& it : items) *at++ = quint32(it.row);
            if (k->descending) std::copy(nulls.begin(), nulls.end(), at);
        }
        for (qsizetype i = 0; i < n; ++i) ids[i] = was.at(order[size_t(i)]);
        return;
    }

    std::vector<qsizetype> rows(static_cast<size_t>(n));
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&](qsizetype a, qsizetype b) {
        turns.tick();
        for (const Key& k : keys) {
            int c;
            const bool an = k.null[size_t(a)], bn = k.null[size_t(b)];
            if (an || bn) {
                c = an == bn ? 0 : (an ? -1 : 1);
            } else if (k.kind == Whole) {
                const qint64 x = k.whole[size_t(a)], y = k.whole[size_t(b)];
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else if (k.kind == Fraction) {
                const double x = k.fraction[size_t(a)], y = k.fraction[size_t(b)];
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                c = compareValues(k.field, valueOf(a, k.field), valueOf(b, k.field));
            }
            if (k.descending) c = -c;
            if (c != 0) return c < 0;
        }
        return false;
    });
    for (qsizetype i = 0; i < n; ++i) ids[i] = was.at(rows[size_t(i)]);
}

}  // namespace qv
