/*
 * Keeps lists of record ids in key order, so that records can be found, placed and checked for
 * duplicates by their values. An index stores only ids and fetches the values through valuesOf at
 * each comparison, so changing a key in place breaks the order the searches rely on. Lookups by
 * key go through search, which rests on compare and compareKeys. TWzIndexes owns the named indexes
 * and one row-order index without a key. MemIdPool guards its ids with a mutex; the indexes take
 * no lock.
 */
#include "components/memtable/memtable_index.h"

#include <QMutexLocker>
#include <algorithm>

namespace qv {

namespace {
const QString kDuplicate = QStringLiteral("Duplicate index value. Operation aborted.");
// Stands for a record without values: reading past the end of the list gives an invalid QVariant,
// which compares as null.
const QVariantList kNoValues;
}  // namespace

const QString TWzIndex::kRowOrderName = QStringLiteral("__MT__ROWORDER");

MemRecordId MemIdPool::take() {
    QMutexLocker lock(&mutex_);
    // The id freed last goes out first, and the limit matters only when no freed id is waiting.
    if (!freeIds_.isEmpty()) return freeIds_.takeLast();
    if (counter_ >= kMaxId)
        throw EMemTableError(QStringLiteral("Bookmark counter is out of range. Please close and reopen table."));
    return counter_++;
}

void MemIdPool::release(MemRecordId id) {
    QMutexLocker lock(&mutex_);
    // An id listed twice would later be handed to two records, so repeats and ids never handed out
    // are ignored.
    if (id >= 0 && id < counter_ && !freeIds_.contains(id)) freeIds_.append(id);
}

void MemIdPool::reset() {
    QMutexLocker lock(&mutex_);
    freeIds_.clear();
    counter_ = 0;
}

// Both lists are read by field slot, so a key must be laid out like a whole record. A negative
// count compares all fields, a smaller one only the leading fields, and 0 makes everything equal.
int compareKeys(const QVector<KeyField>& fields, const QVariantList& key, const QVariantList& record,
                TWzMemTableCompareOptions options, int count) {
    const int n = count < 0 ? int(fields.size()) : std::min<int>(count, int(fields.size()));
    for (int i = 0; i < n; ++i) {
        const KeyField& f = fields.at(i);
        const QVariant a = key.value(f.slot);
        const QVariant b = record.value(f.slot);
        const bool an = !a.isValid() || a.isNull();
        const bool bn = !b.isValid() || b.isNull();
        int c;
        // Null sorts before any value and equals another null: null against 5 gives 0 - 1 = -1.
        if (an || bn) c = int(!an) - int(!bn);
        else c = compareFieldValues(f.type, a, b, options);
        if (c != 0) return options.testFlag(mtcoDescending) ? -c : c;
    }
    return 0;
}

int TWzIndex::compare(const QVariantList& key, MemRecordId entry, TWzMemTableCompareOptions extra,
                      int keyCount) const {
    const QVariantList* values = valuesOf ? valuesOf(entry) : nullptr;
    return compareKeys(fields, key, values ? *values : kNoValues, compareOptions | extra, keyCount);
}

TWzIndex::Hit TWzIndex::search(const QVariantList& key, bool wantInsertPoint, TWzMemTableCompareOptions extra,
                               int keyCount) const {
    Hit hit;
    const int n = count();
    // A short list is scanned from the front, so a match is the first of its equals, and an
    // insertion point is the first entry not below the key.
    if (sorted && !rowOrder && n < kScanLimit) {
        for (int i = 0; i < n; ++i) {
            hit.cmp = compare(key, entries.at(i), extra, keyCount);
            if (hit.cmp == 0 || (wantInsertPoint && hit.cmp < 0)) {
                hit.pos = i;
                return hit;
            }
        }
        hit.pos = wantInsertPoint ? n : -1;
        return hit;
    }
    int low = 0, high = n - 1, mid = -1;
    hit.cmp = 1;
    while (low <= high) {
        mid = (low + high + 1) / 2;
        hit.cmp = compare(key, entries.at(mid), extra, keyCount);
        if (hit.cmp == 0) {
            hit.pos = mid;
            return hit;
        }
        if (hit.cmp < 0) high = mid - 1;
        else low = mid + 1;
    }
    // The last probe lies beside the gap and its sign tells the side. With keys 10, 20, 30, a
    // search for 25 probes 20, then 30 at position 2, and returns 2; 35 returns 3. An empty list
    // leaves mid at -1 and gives 0.
    if (wantInsertPoint) hit.pos = mid < 0 ? 0 : (hit.cmp > 0 ? mid + 1 : mid);
    else hit.pos = -1;
    return hit;
}

int TWzIndex::findFirst(const QVariantList& key, TWzMemTableCompareOptions extra, int keyCount) const {
    int pos = search(key, false, extra, keyCount).pos;
    if (pos < 0) return -1;
    // Several entries may share the key; the search stops at any of them.
    while (pos > 0 && compare(key, entries.at(pos - 1), extra, keyCount) == 0) --pos;
    return pos;
}

int TWzIndex::findRecord(MemRecordId id, const QVariantList* values) const {
    const int n = count();
    int start = 0;
    if (rowOrder) {
        if (sorted) {
            // A row order that only ever appended ascends by id.
            int low = 0, high = n - 1;
            // A miss here is not final: the full scan below still finds an id that is out of
            // ascending order.
            while (low <= high) {
                const int mid = (low + high) / 2;
                const MemRecordId e = entries.at(mid);
                if (e == id) return mid;
                if (e < id) low = mid + 1;
                else high = mid - 1;
            }
        }
    } else if (sorted && n > kScanLimit && values) {
        // The values only choose where to start. The two loops below cover the whole list between
        // them, so values that no longer match cost time, not the result.
        start = std::max(0, findFirst(*values));
    }
    for (int i = start; i < n; ++i)
        if (entries.at(i) == id) return i;
    for (int i = 0; i < start && i < n; ++i)
        if (entries.at(i) == id) return i;
    return -1;
}

int TWzIndex::insertionPoint(const QVariantList& values) const {
    if (rowOrder) return count();
    return search(values, true).pos;
}

bool TWzIndex::hasDuplicate(const QVariantList& values, MemRecordId self) const {
    const int first = findFirst(values);
    if (first < 0) return false;
    for (int i = first; i < count(); ++i) {
        if (compare(values, entries.at(i), {}, -1) != 0) break;
        // A record already in the index does not clash with itself. Null keys compare equal, so
        // two of them count as duplicates.
        if (entries.at(i) != self) return true;
    }
    return false;
}

void TWzIndex::refill(const QVector<MemRecordId>& ids) {
    QVector<MemRecordId> list = ids;
    if (keyed && !fields.isEmpty()) {
        // Equal keys keep their incoming order. The sort works on a copy, so if the duplicate
        // check throws, entries still holds the old list.
        std::stable_sort(list.begin(), list.end(), [this](MemRecordId a, MemRecordId b) {
            const QVariantList* va = valuesOf(a);
            return compare(va ? *va : kNoValues, b, {}, -1) < 0;
        });
        if (isUnique()) {
            // Sorting has made equal keys neighbours, so comparing each entry with the one before
            // it is enough.
            for (int i = 1; i < list.size(); ++i) {
                const QVariantList* prev = valuesOf(list.at(i - 1));
                if (compare(prev ? *prev : kNoValues, list.at(i), {}, -1) == 0) throw EMemTableError(kDuplicate);
            }
        }
    }
    entries = list;
    sorted = true;
}

TWzIndexes::TWzIndexes() : rowOrder_(std::make_unique<TWzIndex>()) {
    rowOrder_->name = TWzIndex::kRowOrderName;
    rowOrder_->rowOrder = true;
    // Without a key, refill keeps the ids in the order given.
    rowOrder_->keyed = false;
}

TWzIndexes::~TWzIndexes() = default;

QList<TWzIndex*> TWzIndexes::all() const {
    QList<TWzIndex*> out;
    out << rowOrder_.get();
    for (const auto& i : named_) out << i.get();
    return out;
}

TWzIndex* TWzIndexes::find(const QString& name) const {
    // Named indexes come first, so one bearing the row-order name would hide the row order.
    for (const auto& i : named_)
        if (i->name.compare(name, Qt::CaseInsensitive) == 0) return i.get();
    if (name.compare(TWzIndex::kRowOrderName, Qt::CaseInsensitive) == 0) return rowOrder_.get();
    return nullptr;
}

TWzIndex* TWzIndexes::findByFields(const QString& fieldText) const {
    for (const auto& i : named_)
        if (i->fieldText == fieldText) return i.get();
    return nullptr;
}

TWzIndex* TWzIndexes::add(std::unique_ptr<TWzIndex> index) {
    // The vector holds pointers, so the returned address survives its growth and stays valid until
    // remove or dropNamed destroys the index.
    named_.push_back(std::move(index));
    renumber();
    return named_.back().get();
}

void TWzIndexes::remove(TWzIndex* index) {
    named_.erase(std::remove_if(named_.begin(), named_.end(),
                                [index](const std::unique_ptr<TWzIndex>& p) { return p.get() == index; }),
                 named_.end());
    renumber();
}

void TWzIndexes::dropNamed() { named_.clear(); }

void TWzIndexes::renumber() {
    rowOrder_->position = 0;
    // Positions are kept without gaps: once the index at 1 is removed, the former 2 becomes 1, so
    // a position noted earlier may be stale.
    int p = 1;
    for (auto& i : named_) i->position = p++;
}

}  // namespace qv
