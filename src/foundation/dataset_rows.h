#pragma once

#include <QVariant>
#include <QVariantList>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace qv {

// A block of at least `bytes` for rows or slots: from a huge page up mapped
// on its own in whole huge pages (and kept for the next rows once given
// back), below that, or when no mapping is had, from the heap. `bytes`
// becomes the block's size; `mapped` says which way it came, for freeBlock.
void* allocateBlock(size_t& bytes, bool& mapped);
// Gives back a block of allocateBlock (`bytes` as asked or as it became).
void freeBlock(void* p, size_t bytes, bool mapped) noexcept;

// Slots by index, grown at the end without ever moving what they hold: in
// chunks that double in size and stay where they are. A dataset's records
// sit here, so a read of hundreds of thousands of rows neither copies its
// records to a new place at each growth nor writes fresh memory twice; the
// large chunks come in huge pages (allocateBlock).
template <class T>
class SlotChunks {
public:
    SlotChunks() = default;
    ~SlotChunks() { clear(); }
    SlotChunks(SlotChunks&& other) noexcept { swap(other); }
    SlotChunks& operator=(SlotChunks&& other) noexcept {
        SlotChunks gone(std::move(other));
        swap(gone);
        return *this;
    }
    SlotChunks(const SlotChunks&) = delete;
    SlotChunks& operator=(const SlotChunks&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](size_t i) { return at(i); }
    const T& operator[](size_t i) const { return const_cast<SlotChunks*>(this)->at(i); }
    // Grows to `n` slots (new ones default-made); never shrinks.
    void resize(size_t n) {
        while (size_ < n) new (grow()) T();
    }
    T& emplace_back(T&& value) { return *new (grow()) T(std::move(value)); }
    // Destroys every slot and gives the chunks back.
    void clear() noexcept {
        for (size_t i = size_; i-- > 0;) at(i).~T();
        for (int k = 0; k < kChunks && chunks_[k]; ++k) {
            freeBlock(chunks_[k], chunkSlots(k) * sizeof(T), mapped_ >> k & 1);
            chunks_[k] = nullptr;
        }
        mapped_ = 0;
        size_ = 0;
    }
    void swap(SlotChunks& other) noexcept {
        std::swap(chunks_, other.chunks_);
        std::swap(mapped_, other.mapped_);
        std::swap(size_, other.size_);
    }

private:
    static constexpr int kFirstShift = 4;  // the first chunk has 16 slots
    static constexpr int kChunks = 40;
    static size_t chunkSlots(int k) { return size_t(1) << (kFirstShift + k); }
    // Chunk k holds the slots from 16 * (2^k - 1) on.
    static int chunkOf(size_t i) { return int(std::bit_width((i >> kFirstShift) + 1)) - 1; }
    static size_t firstOf(int k) { return chunkSlots(k) - chunkSlots(0); }
    T& at(size_t i) {
        const int k = chunkOf(i);
        return chunks_[k][i - firstOf(k)];
    }
    // The raw place of one more slot at the end (its chunk made when new),
    // counted in.
    void* grow() {
        const size_t i = size_;
        const int k = chunkOf(i);
        if (!chunks_[k]) {
            size_t bytes = chunkSlots(k) * sizeof(T);
            bool mapped = false;
            chunks_[k] = static_cast<T*>(allocateBlock(bytes, mapped));
            if (mapped) mapped_ |= std::uint64_t(1) << k;
        }
        ++size_;
        return chunks_[k] + (i - firstOf(k));
    }

    std::array<T*, kChunks> chunks_{};
    std::uint64_t mapped_ = 0;  // bit k: chunk k is mapped on its own
    size_t size_ = 0;
};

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

// Rows of values of one width held compactly, for the many rows a query
// window reads: each row one run of bytes in a few large blocks, a byte per
// value telling its kind and eight bytes per value holding a number, a date,
// a short text itself, or where a longer text's UTF-8 bytes lie (after the
// row's values, or in a row above that holds the same text in its column).
// A row of 17 values takes about a quarter of what a row of QVariants and
// QStrings takes, and reading it costs neither an allocation per text nor
// a conversion to UTF-16 (a text is converted when it is read back).
//
// Rows never change once written (a dataset that keeps them gives a record
// values of its own when it is edited), and a row's bytes stay where they
// are for as long as the rows: a record refers to its row by its address.
class PackedRows {
public:
    // How a value is held: a byte per value after the row's width.
    enum Tag : quint8 {
        Invalid = 0,  // QVariant()
        NullText,     // a null QString
        Text,         // UTF-8 bytes elsewhere: their offset from the row and their size
        Whole,        // qlonglong
        Int,          // int
        Fraction,     // double
        Date,         // QDate, its Julian day
        Truth,        // bool
        Other,        // any other value, held on its own (its address)
        ShortText,    // up to 8 UTF-8 bytes in the value's place, their size the tag's distance from ShortText
    };

    explicit PackedRows(int width = 0);
    ~PackedRows();
    PackedRows(PackedRows&& other) noexcept;
    PackedRows& operator=(PackedRows&& other) noexcept;
    PackedRows(const PackedRows&) = delete;
    PackedRows& operator=(const PackedRows&) = delete;

    int width() const { return width_; }
    qsizetype size() const { return qsizetype(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    const uchar* row(qsizetype i) const { return rows_[size_t(i)]; }

    // Value `field` of a row (an invalid value past the row's width).
    static QVariant value(const uchar* row, int field);
    // All the row's values.
    static QVariantList values(const uchar* row);
    static quint8 tag(const uchar* row, int field) { return field >= 0 && field < widthOf(row) ? row[2 + field] : quint8(Invalid); }
    // Whether value `field` is a text held as UTF-8 (not a null one), and
    // where its bytes lie.
    static bool text(const uchar* row, int field, const char** bytes, int* size);

    // About this many rows are coming: the first block takes room for them
    // (up to the largest block), so a reader that knows how many rows it
    // reads fills a few large blocks in huge pages rather than a run of
    // small ones.
    void expectRows(qsizetype rows);

    // Writing a row: begin() with the bytes its longer texts may take
    // (tailOf() of each), each value once (those not written stay invalid),
    // end(). A text equal to the one written last in its column (the row
    // above) is held once.
    void begin(qsizetype tailBytes);
    void setNull(int field) { current_[2 + field] = NullText; }
    void setText(int field, const char* bytes, int size);
    void setWhole(int field, qlonglong v) { put(field, Whole, v); }
    void setFraction(int field, double v) { put(field, Fraction, v); }
    void setDate(int field, qint64 julianDay) { put(field, Date, julianDay); }
    // Any value, held as its kind is: a text as UTF-8 (room for it left by
    // begin(): tailOf() of its UTF-8 size).
    void setValue(int field, const QVariant& v);
    void end();
    static qsizetype tailOf(int textSize) { return textSize > 8 ? textSize : 0; }

    // Replaces value `field` of a row written before; its kind may change
    // (a text is then held on its own).
    void replace(qsizetype row, int field, const QVariant& v);
    // Takes the last `count` rows off again.
    void dropLast(qsizetype count);
    // Lets go of the list of rows (row(), size()) once their addresses are
    // kept elsewhere; the rows themselves stay.
    void releaseIndex();

private:
    struct Block {
        uchar* bytes = nullptr;
        size_t capacity = 0;
        size_t used = 0;
        bool mapped = false;
    };
    static int widthOf(const uchar* row) {
        quint16 w;
        std::memcpy(&w, row, sizeof w);
        return w;
    }
    static size_t headOf(int width) { return (2 + size_t(width) + 7) & ~size_t(7); }
    static const uchar* slotOf(const uchar* row, int field) { return row + headOf(widthOf(row)) + 8 * size_t(field); }
    template <typename T>
    void put(int field, Tag tag, T v) {
        current_[2 + field] = tag;
        std::memcpy(current_ + headBytes_ + 8 * size_t(field), &v, sizeof v);
    }
    void write(uchar* row, int field, const QVariant& v);
    void addBlock(size_t atLeast);
    void release();

    int width_ = 0;
    size_t headBytes_ = 0;  // the width and the tags, to the values' places
    std::vector<Block> blocks_;
    std::vector<const uchar*> rows_;
    uchar* current_ = nullptr;  // the row being written
    uchar* tail_ = nullptr;     // where its next text bytes go
    qsizetype expected_ = 0;    // expectRows()
    // The text written last in each column, its bytes in the last block.
    struct LastText {
        const uchar* bytes = nullptr;
        int size = -1;
    };
    std::vector<LastText> last_;
    // Values of other kinds, each on its own, in the order written.
    std::vector<QVariant*> others_;
};

}  // namespace qv
