#include "foundation/dataset_rows.h"

#include <algorithm>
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

struct KeptBlocks {
    std::mutex mutex;
    std::vector<std::pair<void*, size_t>> blocks;
    size_t bytes = 0;
};

KeptBlocks& keptBlocks() {
    static KeptBlocks* kept = new KeptBlocks;  // never destroyed: blocks may go back at exit
    return *kept;
}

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
    if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(p, bytes, MADV_HUGEPAGE);
#endif
    return p;
}

void unmapBlock(void* p, size_t bytes) {
    {
        KeptBlocks& k = keptBlocks();
        const std::lock_guard lock(k.mutex);
        if (k.bytes + bytes <= kKeptBytes) {
            k.blocks.emplace_back(p, bytes);
            k.bytes += bytes;
            return;
        }
    }
    munmap(p, bytes);
}
#endif

}  // namespace

RecordRows::RecordRows(int width) : width_(std::max(width, 0)) {}

RecordRows::~RecordRows() { release(); }

RecordRows::RecordRows(RecordRows&& other) noexcept
    : width_(other.width_), blocks_(std::move(other.blocks_)), rows_(std::move(other.rows_)) {
    other.blocks_.clear();
    other.rows_.clear();
}

RecordRows& RecordRows::operator=(RecordRows&& other) noexcept {
    if (this != &other) {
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

void freeBlockValues(QVariant* values, size_t used, size_t bytes, bool mapped) {
    std::destroy_n(values, used);
#ifdef __linux__
    if (mapped) {
        unmapBlock(values, bytes);
        return;
    }
#else
    (void)bytes;
    (void)mapped;
#endif
    ::operator delete(values);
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
        b.used -= size_t(width_);
    }
}

void RecordRows::addBlock() {
    const size_t row = size_t(width_) * sizeof(QVariant);
    size_t bytes = std::min(kLargestBlockBytes, kFirstBlockBytes << std::min<size_t>(blocks_.size(), 16));
    bytes = std::max(bytes, row);
    Block b;
#ifdef __linux__
    if (bytes >= kHugePage) {
        bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (void* p = mapBlock(bytes)) {
            b.values = static_cast<QVariant*>(p);
            b.mapped = true;
        }
    }
#endif
    if (!b.values) b.values = static_cast<QVariant*>(::operator new(bytes));
    b.bytes = bytes;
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
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < size_t(width_)) addBlock();
    Block& b = blocks_.back();
    QVariant* row = b.values + b.used;
    std::uninitialized_default_construct_n(row, width_);
    b.used += size_t(width_);
    rows_.push_back(row);
    return row;
}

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
        blocks.swap(k.blocks);
        k.bytes = 0;
    }
    for (const auto& [p, bytes] : blocks) munmap(p, bytes);
#endif
}

bool RecordRows::holds(const QVariant* values) const {
    const std::less<const QVariant*> less;
    for (const Block& b : blocks_)
        if (!less(values, b.values) && less(values, b.values + b.used)) return true;
    return false;
}

}  // namespace qv
