#pragma once

#include <QVariant>
#include <QVariantList>
#include <cstddef>
#include <vector>

namespace qv {

// Rows of values of one width, laid out one after the other in a few large
// blocks instead of one allocation per row.
//
// A loader of many rows reads them here (readQueryRecords), and a dataset
// that takes the rows (SqlDataSet::open, DataSet::appendRecords) keeps the
// blocks for as long as it keeps its records: each record's value list is
// then a view of its row (rowList), read in place. Writing to such a list
// first copies it into storage of its own (Qt's copy on write), so the row
// itself never changes once its record is stored, and copies of the list
// taken meanwhile (the loaded values in a change log) keep reading it.
//
// Such a view must not outlive the rows; the dataset that keeps them hands
// its record lists only to its own logs and to its members, which drop
// them before the rows go (DataSet::clearRecords). Large blocks ask the
// system for huge pages, so tens of megabytes of values cost a few page
// faults instead of thousands, and some of them are kept for the next rows
// once they are given back.
class RecordRows {
public:
    // `width` values per row.
    explicit RecordRows(int width = 0);
    ~RecordRows();
    RecordRows(RecordRows&& other) noexcept;
    RecordRows& operator=(RecordRows&& other) noexcept;
    RecordRows(const RecordRows&) = delete;
    RecordRows& operator=(const RecordRows&) = delete;

    int width() const { return width_; }
    qsizetype size() const { return qsizetype(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }

    // A new last row of `width` null values.
    QVariant* appendRow();
    // Takes the last `count` rows off again (their values destroyed): a
    // reader that read past where it stops.
    void dropLast(qsizetype count);
    // Makes room for this many more rows in the row table (not the values).
    void reserve(qsizetype rows) { rows_.reserve(rows_.size() + size_t(rows)); }
    QVariant* row(qsizetype i) { return rows_[size_t(i)]; }
    const QVariant* row(qsizetype i) const { return rows_[size_t(i)]; }
    // The row (its first `count` values; all when -1) as a value list that
    // reads it in place (see above).
    QVariantList rowList(qsizetype i, int count = -1) const;
    // Whether the values lie in one of these rows.
    bool holds(const QVariant* values) const;
    // Whether a list reads values it does not own (a view made by rowList).
    static bool isView(const QVariantList& values) { return !values.isEmpty() && values.capacity() == 0; }
    // Gives the blocks kept for the next rows back to the system.
    static void releaseKeptBlocks();

private:
    struct Block {
        QVariant* values = nullptr;
        size_t capacity = 0;  // values
        size_t used = 0;
        size_t bytes = 0;
        bool mapped = false;
    };
    void addBlock();
    void release();

    int width_ = 0;
    std::vector<Block> blocks_;
    std::vector<QVariant*> rows_;
};

}  // namespace qv
