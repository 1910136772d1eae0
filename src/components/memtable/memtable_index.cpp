#include "components/memtable/memtable_index.h"

#include <QMutexLocker>
#include <algorithm>

namespace qv {

namespace {
const QString kDuplicate = QStringLiteral("Duplicate index value. Operation aborted.");
}

const QString TWzIndex::kRowOrderName = QStringLiteral("__MT__ROWORDER");

MemRecordStore::~MemRecordStore() { clear(); }

int MemRecordStore::store(MemRecord* record) {
    QMutexLocker lock(&mutex_);
    int id;
    if (!freeIds_.isEmpty()) {
        id = freeIds_.takeLast();
        records_[id] = record;
    } else {
        if (idCounter_ >= kMaxId)
            throw EMemTableError(QStringLiteral("Bookmark counter is out of range. Please close and reopen table."));
        id = idCounter_++;
        if (records_.size() <= id) records_.resize(id + 1);
        records_[id] = record;
    }
    record->id = id;
    return id;
}

void MemRecordStore::remove(int id) {
    QMutexLocker lock(&mutex_);
    if (id < 0 || id >= records_.size() || !records_.at(id)) return;
    delete records_.at(id);
    records_[id] = nullptr;
    freeIds_.append(id);
}

void MemRecordStore::clear() {
    QMutexLocker lock(&mutex_);
    qDeleteAll(records_);
    records_.clear();
    freeIds_.clear();
    idCounter_ = 0;
}

QVector<MemRecord*> MemRecordStore::all() const {
    QVector<MemRecord*> out;
    out.reserve(records_.size());
    for (MemRecord* r : records_)
        if (r) out.append(r);
    return out;
}

int compareKeys(const QVector<KeyField>& fields, const QVector<QVariant>& key,
                const QVector<QVariant>& record, TWzMemTableCompareOptions options, int count) {
    const int n = count < 0 ? int(fields.size()) : std::min<int>(count, int(fields.size()));
    for (int i = 0; i < n; ++i) {
        const KeyField& f = fields.at(i);
        const QVariant a = f.slot < key.size() ? key.at(f.slot) : QVariant();
        const QVariant b = f.slot < record.size() ? record.at(f.slot) : QVariant();
        int c;
        if (!a.isValid() || !b.isValid()) c = int(a.isValid()) - int(b.isValid());
        else c = compareFieldValues(f.type, a, b, options);
        if (c != 0) return options.testFlag(mtcoDescending) ? -c : c;
    }
    return 0;
}

int TWzIndex::compare(const QVector<QVariant>& key, const MemRecord* entry,
                      TWzMemTableCompareOptions extra, int keyCount) const {
    return compareKeys(fields, key, entry->values, compareOptions | extra, keyCount);
}

TWzIndex::Hit TWzIndex::search(const QVector<QVariant>& key, bool wantInsertPoint,
                               TWzMemTableCompareOptions extra, int keyCount) const {
    Hit hit;
    const int n = count();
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
    if (wantInsertPoint) hit.pos = mid < 0 ? 0 : (hit.cmp > 0 ? mid + 1 : mid);
    else hit.pos = -1;
    return hit;
}

int TWzIndex::findFirst(const QVector<QVariant>& key, TWzMemTableCompareOptions extra, int keyCount) const {
    int pos = search(key, false, extra, keyCount).pos;
    if (pos < 0) return -1;
    // Several entries may share the key; the search stops at any of them.
    while (pos > 0 && compare(key, entries.at(pos - 1), extra, keyCount) == 0) --pos;
    return pos;
}

int TWzIndex::findRecord(const MemRecord* record) const {
    if (!record) return -1;
    const int n = count();
    int start = 0;
    if (rowOrder) {
        if (sorted) {
            // Entries of a row order that was never reordered ascend by id.
            int low = 0, high = n - 1;
            while (low <= high) {
                const int mid = (low + high) / 2;
                const int id = entries.at(mid)->id;
                if (id == record->id) {
                    if (entries.at(mid) == record) return mid;
                    break;
                }
                if (id < record->id) low = mid + 1;
                else high = mid - 1;
            }
        }
    } else if (sorted && n > kScanLimit) {
        start = findFirst(record->values);
        if (start < 0) start = 0;
    }
    for (int i = start; i < n; ++i)
        if (entries.at(i) == record) return i;
    for (int i = 0; i < start && i < n; ++i)
        if (entries.at(i) == record) return i;
    return -1;
}

int TWzIndex::insertionPoint(const QVector<QVariant>& values) const {
    if (rowOrder) return count();
    return search(values, true).pos;
}

bool TWzIndex::hasDuplicate(const QVector<QVariant>& values, const MemRecord* self) const {
    const int first = findFirst(values);
    if (first < 0) return false;
    for (int i = first; i < count(); ++i) {
        if (compare(values, entries.at(i), {}, -1) != 0) break;
        if (entries.at(i) != self) return true;
    }
    return false;
}

void TWzIndex::refill(const QVector<MemRecord*>& records) {
    QVector<MemRecord*> list = records;
    if (keyed && !fields.isEmpty()) {
        std::stable_sort(list.begin(), list.end(), [this](const MemRecord* a, const MemRecord* b) {
            return compareKeys(fields, a->values, b->values, compareOptions) < 0;
        });
        if (isUnique()) {
            for (int i = 1; i < list.size(); ++i)
                if (compareKeys(fields, list.at(i - 1)->values, list.at(i)->values, compareOptions) == 0)
                    throw EMemTableError(kDuplicate);
        }
    }
    entries = list;
    sorted = true;
}

TWzIndexes::TWzIndexes() : rowOrder_(std::make_unique<TWzIndex>()) {
    rowOrder_->name = TWzIndex::kRowOrderName;
    rowOrder_->rowOrder = true;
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
    if (name.compare(TWzIndex::kRowOrderName, Qt::CaseInsensitive) == 0) return rowOrder_.get();
    for (const auto& i : named_)
        if (i->name.compare(name, Qt::CaseInsensitive) == 0) return i.get();
    return nullptr;
}

TWzIndex* TWzIndexes::findByFields(const QString& fieldText) const {
    for (const auto& i : named_)
        if (i->fieldText == fieldText) return i.get();
    return nullptr;
}

TWzIndex* TWzIndexes::add(std::unique_ptr<TWzIndex> index) {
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
    int p = 1;
    for (auto& i : named_) i->position = p++;
}

}  // namespace qv
