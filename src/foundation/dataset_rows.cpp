/*
 * Keeps rows of values in a few large memory blocks rather than one allocation per row, in two
 * layouts: plain QVariants side by side, and tagged bytes. Both get their blocks from
 * allocateBlock() and return them through freeBlock(); on Linux large blocks are mapped, and a
 * bounded stock of returned ones is shared by the process under a mutex. Rows go into the last
 * block, and a new block starts when the next row doesn't fit, so a row keeps its address until it
 * is dropped or its container released. A packed row is written by begin(), the setters and end(),
 * and read back by static functions that need only its address.
 */
#include "foundation/dataset_rows.h"

#include <QDate>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace qv {

namespace {

// Blocks grow from a few kilobytes (small lists stay small) to this size;
// from a huge page up they are mapped on their own and ask for huge pages.
constexpr size_t kFirstBlockBytes = size_t(16) << 10;
constexpr size_t kLargestBlockBytes = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;

#ifdef __linux__
// Mapped blocks given back are kept, up to this much, for the next rows
// read (a list reloaded, the next document): the system would otherwise
// clear fresh pages for each load, and a load of tens of thousands of
// records spends much of its time there.
constexpr size_t kKeptBytes = size_t(64) << 20;

// `bytes` is the sum of the sizes in `blocks`; both change together under the mutex.
struct KeptBlocks {
    std::mutex mutex;
    std::vector<std::pair<void*, size_t>> blocks;
    size_t bytes = 0;
};

KeptBlocks& keptBlocks() {
    static KeptBlocks* kept = new KeptBlocks;  // never destroyed: blocks may go back at exit
    return *kept;
}

// Takes a kept block only on an exact size match, because that size is later used for the
// accounting and for munmap. A reused block still holds its old bytes, while a fresh mapping reads
// as zeros, so callers can't count on cleared memory.
void* mapBlock(size_t bytes) {
    {
        KeptBlocks& k = keptBlocks();
        const std::lock_guard lock(k.mutex);
        for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it)
            if (it->second == bytes) {
                void* p = it->first;
                k.blocks.erase(it);
                k.bytes -= bytes;
                return p;
            }
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Null makes allocateBlock() fall back to the heap.
    if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    // Only a hint: the result is ignored because the mapping works with ordinary pages too.
    madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return p;
}

void unmapBlock(void* p, size_t bytes) {
    {
        KeptBlocks& k = keptBlocks();
        const std::lock_guard lock(k.mutex);
        // With 4 MB blocks the limit is reached at sixteen; a seventeenth goes to munmap below,
        // after the lock is released.
        if (k.bytes + bytes <= kKeptBytes) {
            k.blocks.emplace_back(p, bytes);
            k.bytes += bytes;
            return;
        }
    }
    munmap(p, bytes);
}
#endif

// Whole huge pages from a huge page up.
size_t blockBytes(size_t bytes) { return bytes >= kHugePage ? (bytes + kHugePage - 1) / kHugePage * kHugePage : bytes; }

}  // namespace

// A request of 5 MB becomes 6 MB, three huge pages; one below 2 MB keeps its size. The rounded
// size is reported even when the heap supplies the block, so the caller can use all of it.
void* allocateBlock(size_t& bytes, bool& mapped) {
    mapped = false;
    bytes = blockBytes(bytes);
#ifdef __linux__
    if (bytes >= kHugePage) {
        if (void* p = mapBlock(bytes)) {
            mapped = true;
            return p;
        }
    }
#endif
    return ::operator new(bytes);
}

void freeBlock(void* p, size_t bytes, bool mapped) noexcept {
#ifdef __linux__
    if (mapped) {
        // SlotChunks passes the size it asked for, the row classes the rounded one. Rounding a
        // second time changes nothing, so both arrive at the length that was mapped.
        unmapBlock(p, blockBytes(bytes));
        return;
    }
#else
    (void)bytes;
    (void)mapped;
#endif
    ::operator delete(p);
}

RecordRows::RecordRows(int width) : width_(std::max(width, 0)) {}

RecordRows::~RecordRows() { release(); }

// The blocks stay where they are, so row pointers and views made from `other` remain good under
// the new owner.
RecordRows::RecordRows(RecordRows&& other) noexcept
    : width_(other.width_), blocks_(std::move(other.blocks_)), rows_(std::move(other.rows_)) {
    other.blocks_.clear();
    other.rows_.clear();
}

RecordRows& RecordRows::operator=(RecordRows&& other) noexcept {
    if (this != &other) {
        // The blocks are raw pointers that the vector wouldn't free, so the old ones must go
        // before they are overwritten.
        release();
        width_ = other.width_;
        blocks_ = std::move(other.blocks_);
        rows_ = std::move(other.rows_);
        other.blocks_.clear();
        other.rows_.clear();
    }
    return *this;
}

namespace {

// Only the first `used` values were ever constructed; the rest of the block is raw memory and must
// not be destroyed.
void freeBlockValues(QVariant* values, size_t used, size_t bytes, bool mapped) {
    std::destroy_n(values, used);
    freeBlock(values, bytes, mapped);
}

}  // namespace

void RecordRows::release() {
    for (Block& b : blocks_) freeBlockValues(b.values, b.used, b.bytes, b.mapped);
    blocks_.clear();
    rows_.clear();
}

void RecordRows::dropLast(qsizetype count) {
    for (; count > 0 && !rows_.empty(); --count) {
        rows_.pop_back();
        // Rows without values have no block, so blocks_.back() below would be invalid for them.
        if (width_ == 0) continue;
        // Rows lie one after the other, so the last one ends the last block
        // that holds any.
        while (!blocks_.empty() && blocks_.back().used == 0) {
            const Block& b = blocks_.back();
            freeBlockValues(b.values, 0, b.bytes, b.mapped);
            blocks_.pop_back();
        }
        Block& b = blocks_.back();
        std::destroy_n(b.values + b.used - size_t(width_), size_t(width_));
        // The block may now be empty. It stays for appendRow() to fill again, and is freed only if
        // another row has to be dropped.
        b.used -= size_t(width_);
    }
}

void RecordRows::addBlock() {
    const size_t row = size_t(width_) * sizeof(QVariant);
    // Sizes double from 16 KB and reach 4 MB at the ninth block (16 KB << 8). The shift is capped
    // so that a long list of blocks can't push the bits out of range.
    size_t bytes = std::min(kLargestBlockBytes, kFirstBlockBytes << std::min<size_t>(blocks_.size(), 16));
    // A row wider than the usual block gets a block of its own.
    bytes = std::max(bytes, row);
    Block b;
    b.values = static_cast<QVariant*>(allocateBlock(bytes, b.mapped));
    b.bytes = bytes;
    // Computed after allocateBlock() so that rounding adds usable room. Capacity counts values and
    // is a multiple of the width: with 17 values of 32 bytes, a row takes 544 bytes, 16384 / 544
    // gives 30 rows, and the capacity is 510.
    b.capacity = bytes / row * size_t(width_);
    blocks_.push_back(b);
}

QVariant* RecordRows::appendRow() {
    if (width_ == 0) {
        // Rows without values all share one (never read) place.
        static QVariant none;
        rows_.push_back(&none);
        return &none;
    }
    // The remainder is compared with a whole row, so a row never spans two blocks.
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < size_t(width_)) addBlock();
    Block& b = blocks_.back();
    QVariant* row = b.values + b.used;
    std::uninitialized_default_construct_n(row, width_);
    b.used += size_t(width_);
    rows_.push_back(row);
    return row;
}

// Raw data has no storage header, so the list reports capacity 0, which isView() tests, and copies
// itself on its first write. The index isn't checked, and a count above the width is cut to it.
QVariantList RecordRows::rowList(qsizetype i, int count) const {
    const int n = count < 0 ? width_ : std::min(count, width_);
    if (n == 0) return {};
    return QVariantList(QArrayDataPointer<QVariant>::fromRawData(rows_[size_t(i)], n));
}

void RecordRows::releaseKeptBlocks() {
#ifdef __linux__
    std::vector<std::pair<void*, size_t>> blocks;
    {
        KeptBlocks& k = keptBlocks();
        const std::lock_guard lock(k.mutex);
        // Taken out under the lock and unmapped after it, so other threads don't wait for the
        // system calls.
        blocks.swap(k.blocks);
        k.bytes = 0;
    }
    for (const auto& [p, bytes] : blocks) munmap(p, bytes);
#endif
}

bool RecordRows::holds(const QVariant* values) const {
    // std::less orders pointers into unrelated blocks, which a plain < doesn't guarantee.
    const std::less<const QVariant*> less;
    for (const Block& b : blocks_)
        if (!less(values, b.values) && less(values, b.values + b.used)) return true;
    return false;
}

// --- PackedRows -----------------------------------------------------------------

namespace {

// Copies the bytes instead of casting the pointer, since no T object was ever created at that
// place.
template <typename T>
T loadAt(const uchar* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// The width is stored in two bytes at the start of each row, hence the limit of 65535. For 17
// values the head is 2 + 17 = 19 bytes, rounded up to 24.
PackedRows::PackedRows(int width)
    : width_(std::clamp(width, 0, 65535)), headBytes_(headOf(width_)), last_(size_t(width_)) {}

PackedRows::~PackedRows() { release(); }

// The members start out empty, so the release() inside the assignment has nothing to free.
PackedRows::PackedRows(PackedRows&& other) noexcept { *this = std::move(other); }

PackedRows& PackedRows::operator=(PackedRows&& other) noexcept {
    if (this != &other) {
        release();
        width_ = other.width_;
        headBytes_ = other.headBytes_;
        blocks_ = std::exchange(other.blocks_, {});
        rows_ = std::exchange(other.rows_, {});
        last_ = std::exchange(other.last_, {});
        others_ = std::exchange(other.others_, {});
        current_ = std::exchange(other.current_, nullptr);
        tail_ = std::exchange(other.tail_, nullptr);
        expected_ = std::exchange(other.expected_, 0);
    }
    return *this;
}

// The estimate shapes only the first block, so it has to come before the first begin(); later
// blocks just double.
void PackedRows::expectRows(qsizetype rows) {
    expected_ = std::max<qsizetype>(rows, 0);
    rows_.reserve(size_t(expected_));
}

// Values held on their own live outside the blocks and are deleted through others_, without
// walking the rows. last_ is left alone, which suits the two callers: the destructor, and the
// assignment that replaces it.
void PackedRows::release() {
    for (QVariant* v : others_) delete v;
    others_.clear();
    for (const Block& b : blocks_) freeBlock(b.bytes, b.capacity, b.mapped);
    blocks_.clear();
    rows_.clear();
    current_ = tail_ = nullptr;
}

void PackedRows::addBlock(size_t atLeast) {
    size_t bytes = kFirstBlockBytes;
    if (!blocks_.empty()) {
        bytes = std::min(kLargestBlockBytes, blocks_.back().capacity * 2);
    } else if (expected_ > 0) {
        // Room for the rows expected if they are like the first; from half
        // a huge page up a whole one, as the block is then mapped.
        bytes = std::clamp(atLeast * size_t(expected_), kFirstBlockBytes, kLargestBlockBytes);
        // A first row needing 200 bytes with 10000 rows expected gives 2000000 bytes, which is
        // raised to one huge page of 2097152.
        if (bytes >= kHugePage / 2) bytes = std::max(bytes, kHugePage);
    }
    bytes = std::max(bytes, atLeast);
    Block b;
    b.bytes = static_cast<uchar*>(allocateBlock(bytes, b.mapped));
    b.capacity = bytes;
    blocks_.push_back(b);
    // The texts written last lie in another block now: a row refers only
    // to bytes of its own block.
    std::fill(last_.begin(), last_.end(), LastText{});
}

// Room for the whole row is settled here, because the setters don't check it: tailBytes must cover
// each text longer than 8 bytes.
void PackedRows::begin(qsizetype tailBytes) {
    const size_t need = headBytes_ + 8 * size_t(width_) + size_t(std::max<qsizetype>(tailBytes, 0));
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < need) addBlock(need);
    Block& b = blocks_.back();
    current_ = b.bytes + b.used;
    const quint16 w = quint16(width_);
    std::memcpy(current_, &w, sizeof w);
    // Fields never set thus read as invalid, whatever old bytes their places hold.
    std::memset(current_ + 2, Invalid, size_t(width_));
    tail_ = current_ + headBytes_ + 8 * size_t(width_);
}

void PackedRows::setText(int field, const char* bytes, int size) {
    uchar* place = current_ + headBytes_ + 8 * size_t(field);
    if (size <= 8) {
        // The tag carries the length: 5 bytes give ShortText + 5. An empty text gives ShortText
        // itself and so stays distinct from a null one.
        current_[2 + field] = quint8(ShortText + size);
        if (size > 0) std::memcpy(place, bytes, size_t(size));
        return;
    }
    LastText& last = last_[size_t(field)];
    const uchar* at = last.bytes;
    // The initial size of -1 never matches, so memcmp isn't reached with a null pointer. Short
    // texts leave the entry as it is, so a long text can be shared across rows that hold short
    // ones in between.
    if (last.size != size || std::memcmp(at, bytes, size_t(size)) != 0) {
        std::memcpy(tail_, bytes, size_t(size));
        at = tail_;
        tail_ += size;
        last = LastText{at, size};
    }
    // Negative when the text lies in an earlier row: a row at byte 1000 sharing a text at byte 700
    // stores -300.
    const qint32 offset = qint32(at - current_);
    const quint32 length = quint32(size);
    current_[2 + field] = Text;
    std::memcpy(place, &offset, 4);
    std::memcpy(place + 4, &length, 4);
}

// The row joins the list only here. Tail room that begin() set aside but shared or short texts
// didn't need goes to the next row.
void PackedRows::end() {
    Block& b = blocks_.back();
    b.used = (size_t(tail_ - b.bytes) + 7) & ~size_t(7);
    rows_.push_back(current_);
    current_ = tail_ = nullptr;
}

// Stores the value without needing tail room, so it also works on a finished row. Texts over 8
// bytes, invalid dates and other types become separate QVariants whose address goes into the row.
void PackedRows::write(uchar* row, int field, const QVariant& v) {
    uchar* place = row + headBytes_ + 8 * size_t(field);
    quint8& tag = row[2 + field];
    const auto held = [&](Tag t, auto value) {
        tag = t;
        std::memcpy(place, &value, sizeof value);
    };
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        tag = Invalid;
        return;
    case QMetaType::QString:
        if (v.isNull()) {
            tag = NullText;
            return;
        }
        if (const QByteArray utf8 = v.toString().toUtf8(); utf8.size() <= 8) {
            tag = quint8(ShortText + utf8.size());
            std::memcpy(place, utf8.constData(), size_t(utf8.size()));
            return;
        }
        break;
    case QMetaType::LongLong:
        return held(Whole, qint64(v.toLongLong()));
    case QMetaType::Int:
        // Widened to fill the place; the separate tag lets value() give back an int rather than a
        // qlonglong.
        return held(Int, qint64(v.toInt()));
    case QMetaType::Double:
        return held(Fraction, v.toDouble());
    case QMetaType::Bool:
        return held(Truth, qint64(v.toBool()));
    case QMetaType::QDate:
        if (v.toDate().isValid()) return held(Date, qint64(v.toDate().toJulianDay()));
        break;
    default:
        break;
    }
    // Held on its own: a value written over before keeps its place.
    if (tag == Other) {
        *loadAt<QVariant*>(place) = v;
        return;
    }
    // others_ owns the value. If the field later takes another kind, the value stays there until
    // release().
    auto* own = new QVariant(v);
    others_.push_back(own);
    held(Other, own);
}

// The row keeps its size and its old text bytes, so later rows that share such a text still read
// it. Positions out of range are ignored, and so is every call after releaseIndex().
void PackedRows::replace(qsizetype row, int field, const QVariant& v) {
    if (row < 0 || row >= size() || field < 0 || field >= width_) return;
    write(const_cast<uchar*>(rows_[size_t(row)]), field, v);
}

void PackedRows::setValue(int field, const QVariant& v) {
    if (v.typeId() == QMetaType::QString && !v.isNull()) {
        // Placed in the row's own bytes when begin() left room for it.
        const QByteArray utf8 = v.toString().toUtf8();
        // The length that counts is in UTF-8 bytes, not characters: three Chinese characters
        // usually take 9 bytes and already need tail room.
        setText(field, utf8.constData(), int(utf8.size()));
        return;
    }
    // write() looks at the previous tag, so the field is first marked as holding nothing.
    current_[2 + field] = Invalid;
    write(current_, field, v);
}

void PackedRows::dropLast(qsizetype count) {
    count = std::min(count, size());
    if (count <= 0) return;
    const uchar* first = rows_[rows_.size() - size_t(count)];
    for (auto r = rows_.end() - count; r != rows_.end(); ++r)
        for (int f = 0; f < width_; ++f)
            if ((*r)[2 + f] == Other) {
                QVariant* own = loadAt<QVariant*>(slotOf(*r, f));
                // others_ is in writing order, so the values of the last rows are found soonest
                // from the end.
                const auto it = std::find(others_.rbegin(), others_.rend(), own);
                if (it != others_.rend()) others_.erase(std::next(it).base());
                delete own;
            }
    rows_.resize(rows_.size() - size_t(count));
    // Rows lie one after the other: the blocks after the one the first row
    // dropped lies in go, and that one ends where the row began.
    while (!blocks_.empty()) {
        Block& b = blocks_.back();
        if (first >= b.bytes && first < b.bytes + b.capacity) {
            // Takes back the rows' texts as well. Rows that remain can't refer to them, since
            // sharing only reaches back to earlier rows.
            b.used = size_t(first - b.bytes);
            break;
        }
        freeBlock(b.bytes, b.capacity, b.mapped);
        blocks_.pop_back();
    }
    // These entries may point into the bytes just given up, which the next row will overwrite.
    std::fill(last_.begin(), last_.end(), LastText{});
}

// Swapping with a temporary frees the memory, which clear() would keep. Rows can still be read by
// address, but size() is 0 and dropLast() does nothing from here on.
void PackedRows::releaseIndex() { std::vector<const uchar*>().swap(rows_); }

// The width comes from the row itself, so no container is needed. A null row or a field out of
// range gives an invalid value.
QVariant PackedRows::value(const uchar* row, int field) {
    if (!row || field < 0 || field >= widthOf(row)) return {};
    const quint8 t = row[2 + field];
    const uchar* place = slotOf(row, field);
    switch (t) {
    case Invalid:
        return {};
    case NullText:
        // A null that still has the type QString, unlike the untyped one for Invalid.
        return QVariant(QMetaType::fromType<QString>());
    case Text:
        return QString::fromUtf8(reinterpret_cast<const char*>(row + loadAt<qint32>(place)),
                                 qsizetype(loadAt<quint32>(place + 4)));
    case Whole:
        return QVariant(qlonglong(loadAt<qint64>(place)));
    case Int:
        return QVariant(int(loadAt<qint64>(place)));
    case Fraction:
        return QVariant(loadAt<double>(place));
    case Date:
        return QVariant(QDate::fromJulianDay(loadAt<qint64>(place)));
    case Truth:
        return QVariant(loadAt<qint64>(place) != 0);
    case Other:
        return *loadAt<const QVariant*>(place);
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(place), qsizetype(t - ShortText));
    }
}

QVariantList PackedRows::values(const uchar* row) {
    QVariantList out;
    if (!row) return out;
    const int w = widthOf(row);
    out.reserve(w);
    for (int f = 0; f < w; ++f) out << value(row, f);
    return out;
}

// The bytes stay in the block and have no terminating zero. A long text put in by replace() is
// held as Other, so this returns false for it while value() still reads it; on false the outputs
// are untouched.
bool PackedRows::text(const uchar* row, int field, const char** bytes, int* size) {
    if (!row || field < 0 || field >= widthOf(row)) return false;
    const quint8 t = row[2 + field];
    const uchar* place = slotOf(row, field);
    if (t == Text) {
        *bytes = reinterpret_cast<const char*>(row + loadAt<qint32>(place));
        *size = int(loadAt<quint32>(place + 4));
        return true;
    }
    if (t >= ShortText && t <= ShortText + 8) {
        *bytes = reinterpret_cast<const char*>(place);
        *size = t - ShortText;
        return true;
    }
    return false;
}

}  // namespace qv
