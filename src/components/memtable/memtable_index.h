#pragma once

#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

#include "components/memtable/memtable_types.h"

namespace qv {

// Identity of a stored record (the dataset family's record id).
using MemRecordId = qint64;

// Ids of the records of a table, shared with the tables attached to it. A
// new record takes the id freed last (last in, first out), else the next
// value of a counter starting at 0.
class MemIdPool {
public:
    static constexpr MemRecordId kMaxId = 2147483600;

    // Throws EMemTableError when the counter is exhausted.
    MemRecordId take();
    void release(MemRecordId id);
    void reset();
    MemRecordId counter() const { return counter_; }
    const QVector<MemRecordId>& freeIds() const { return freeIds_; }
    QRecursiveMutex& mutex() { return mutex_; }

private:
    QVector<MemRecordId> freeIds_;
    MemRecordId counter_ = 0;
    QRecursiveMutex mutex_;
};

// One field of an index key: the value slot and the field's type.
struct KeyField {
    int slot = -1;
    TFieldType type = ftUnknown;
};

// Compares two records (or a key and a record) on a list of key fields:
// the first difference decides, a null orders before any value, and
// mtcoDescending negates the result. Only the first `count` key fields are
// compared when count >= 0.
int compareKeys(const QVector<KeyField>& fields, const QVariantList& key, const QVariantList& record,
                TWzMemTableCompareOptions options, int count = -1);

// A sorted list of records over some fields, or the table's row order.
class TWzIndex {
public:
    static const QString kRowOrderName;  // "__MT__ROWORDER"
    // An index holding fewer entries than this is searched by a scan.
    static constexpr int kScanLimit = 20;

    QString name;
    QString fieldText;  // field names separated by ";"
    QVector<KeyField> fields;
    TIndexOptions options;
    TWzMemTableCompareOptions compareOptions;
    QVector<MemRecordId> entries;
    // The stored values of a record (nullptr when it is gone).
    std::function<const QVariantList*(MemRecordId)> valuesOf;
    bool sorted = true;
    bool keyed = false;
    bool rowOrder = false;
    int position = 0;  // place in the index collection

    int count() const { return int(entries.size()); }
    bool isUnique() const { return options.testFlag(ixUnique); }
    bool isMaintained() const { return !options.testFlag(ixNonMaintained); }

    struct Hit {
        int cmp = 0;   // result of the last comparison (key against entry)
        int pos = -1;  // entry found, insertion point, or -1
    };
    // Looks a key up. A sorted key index under kScanLimit entries is scanned
    // from the start, stopping at the first equal entry (and, when an
    // insertion point is wanted, at the first greater one); otherwise the
    // search is binary. Without an insertion point `pos` is -1 unless an
    // equal entry was found. `extra` adds compare options (case, partial
    // key); `count` limits the compared key fields.
    Hit search(const QVariantList& key, bool wantInsertPoint, TWzMemTableCompareOptions extra = {},
               int keyCount = -1) const;
    // The first entry in index order equal to the key, or -1.
    int findFirst(const QVariantList& key, TWzMemTableCompareOptions extra = {}, int keyCount = -1) const;
    // Position of this record in the index, or -1. `values` (the values the
    // record was filed under) narrow the search in a large sorted key index.
    int findRecord(MemRecordId id, const QVariantList* values = nullptr) const;
    // Insertion point of a record's values in this key index.
    int insertionPoint(const QVariantList& values) const;
    // True when another record than `self` holds this key.
    bool hasDuplicate(const QVariantList& values, MemRecordId self) const;

    // Refills from the records (given in id order), sorting a keyed index.
    // A unique index holding two equal keys fails with "Duplicate index
    // value. Operation aborted." and is left as it was.
    void refill(const QVector<MemRecordId>& ids);

    int compare(const QVariantList& key, MemRecordId entry, TWzMemTableCompareOptions extra,
                int keyCount) const;
};

// The indexes of a table: the row-order index and the named ones in creation
// order.
class TWzIndexes {
public:
    TWzIndexes();
    ~TWzIndexes();
    TWzIndexes(const TWzIndexes&) = delete;
    TWzIndexes& operator=(const TWzIndexes&) = delete;

    TWzIndex* rowOrder() const { return rowOrder_.get(); }
    const std::vector<std::unique_ptr<TWzIndex>>& named() const { return named_; }
    // Row order first, then the named ones.
    QList<TWzIndex*> all() const;
    TWzIndex* find(const QString& name) const;  // case-insensitive
    TWzIndex* findByFields(const QString& fieldText) const;  // exact text
    TWzIndex* add(std::unique_ptr<TWzIndex> index);
    void remove(TWzIndex* index);
    void dropNamed();

private:
    void renumber();
    std::unique_ptr<TWzIndex> rowOrder_;
    std::vector<std::unique_ptr<TWzIndex>> named_;
};

}  // namespace qv
