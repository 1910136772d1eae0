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

// A stored record: its identity (slot in the record list) and one value per
// field of the table, in field order (an invalid QVariant is null).
struct MemRecord {
    int id = -1;
    QVector<QVariant> values;
};

// The records of a table, shared with the tables attached to it. Ids of
// deleted records are reused last in, first out.
class MemRecordStore {
public:
    static constexpr int kMaxId = 2147483600;

    MemRecordStore() = default;
    ~MemRecordStore();
    MemRecordStore(const MemRecordStore&) = delete;
    MemRecordStore& operator=(const MemRecordStore&) = delete;

    // Stores the record under a fresh id (the most recently freed one first)
    // and returns the id. Throws EMemTableError when the id counter is
    // exhausted.
    int store(MemRecord* record);
    // Removes and frees the record with this id; its id becomes free.
    void remove(int id);
    // Frees every record and resets the ids.
    void clear();

    MemRecord* at(int id) const { return id >= 0 && id < records_.size() ? records_.at(id) : nullptr; }
    int slotCount() const { return int(records_.size()); }
    int idCounter() const { return idCounter_; }
    const QVector<int>& freeIds() const { return freeIds_; }
    // Every stored record in id order.
    QVector<MemRecord*> all() const;

    QRecursiveMutex& mutex() { return mutex_; }

private:
    QVector<MemRecord*> records_;
    QVector<int> freeIds_;
    int idCounter_ = 0;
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
int compareKeys(const QVector<KeyField>& fields, const QVector<QVariant>& key,
                const QVector<QVariant>& record, TWzMemTableCompareOptions options, int count = -1);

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
    QVector<MemRecord*> entries;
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
    Hit search(const QVector<QVariant>& key, bool wantInsertPoint,
               TWzMemTableCompareOptions extra = {}, int keyCount = -1) const;
    // The first entry in index order equal to the key, or -1.
    int findFirst(const QVector<QVariant>& key, TWzMemTableCompareOptions extra = {},
                  int keyCount = -1) const;
    // Position of this very record in the index, or -1.
    int findRecord(const MemRecord* record) const;
    // Insertion point of a record's values in this key index.
    int insertionPoint(const QVector<QVariant>& values) const;
    // True when another record than `self` holds this key.
    bool hasDuplicate(const QVector<QVariant>& values, const MemRecord* self) const;

    // Refills from the records (id order), sorting a keyed index; fails with
    // "Duplicate index value. Operation aborted." when a unique index finds
    // two equal keys.
    void refill(const QVector<MemRecord*>& records);

private:
    int compare(const QVector<QVariant>& key, const MemRecord* entry,
                TWzMemTableCompareOptions extra, int keyCount) const;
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
