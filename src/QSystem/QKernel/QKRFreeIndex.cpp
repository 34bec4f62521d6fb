#include "QSystem/QKernel/QKRFreeIndex.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qkr {

namespace {

inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

} // namespace

// ---------------------------------------------------------------- lifetime

FreeIndex* FreeIndex::create(void* start, std::uint32_t size) {
    if (addr(start) % kGranule || size % kGranule) return nullptr;
    // The lists are a cache line each: the index is aligned to one (its
    // size is a multiple of its alignment, as every type's).
    void* mem = std::aligned_alloc(alignof(FreeIndex), sizeof(FreeIndex));
    if (!mem) return nullptr;
    std::memset(mem, 0, sizeof(FreeIndex));
    auto* index = new (mem) FreeIndex();
    index->mBase = addr(start);
    index->mGranules = std::uint64_t(size) / kGranule + 1;
    index->mOk = true;
    for (List& list : index->mClass) {
        list.items = list.local;
        list.capacity = kLocal;
    }
    if (!index->mBlocks.init(2 * index->mGranules)) {
        destroy(index);
        return nullptr;
    }
    return index;
}

void FreeIndex::destroy(FreeIndex* index) {
    if (!index) return;
    index->mBlocks.release();
    for (List& list : index->mClass)
        if (list.items != list.local) std::free(list.items);
    std::free(index->mLarge);
    index->~FreeIndex();
    std::free(index);
}

void FreeIndex::fail() { mOk = false; }

// ---------------------------------------------------------------- addresses

std::uint64_t FreeIndex::granuleOf(const void* p) const { return (addr(p) - mBase) / kGranule; }

FreeIndex::Block* FreeIndex::blockAt(std::uint64_t granule) const {
    return reinterpret_cast<Block*>(mBase + granule * kGranule);
}

// The word of mBlocks and the two bits of a granule in it.
namespace {
struct GranuleBits {
    std::uint64_t word;
    std::uint64_t free;
    std::uint64_t unsized;
};
inline GranuleBits bitsOf(std::uint64_t granule) {
    const std::uint64_t free = std::uint64_t(1) << (2 * granule % 64);
    return {2 * granule / 64, free, free << 1};
}
} // namespace

void FreeIndex::noteUnsized(std::uint64_t granule) {
    if (mNotedCount < kNoted)
        mNoted[mNotedCount++] = granule;
    else
        mNotedCount = kNoted + 1;
}

// Every entry by size, and every unlink and resize of a sized block, comes
// here: the exact classes' steps are made in line, the large array's out of
// it.
inline void FreeIndex::addSize(Block* block) {
    // A block without data bytes fits no request: it is never searched for.
    if (!mOk || block->size == 0) return;
    if (block->size > kLargeFrom) return addLarge(block);
    std::uint32_t c = block->size / kGranule;
    List& list = mClass[c];
    if (list.count == list.capacity && !growList(list)) return fail();
    // The lowest block stays last; one above it goes in just before it.
    const std::uint32_t n = list.count++;
    if (n == 0) {
        list.items[0] = block;
        mClassBits[c / 64] |= std::uint64_t(1) << (c % 64);
        mClassSummary |= std::uint64_t(1) << (c / 64);
        return;
    }
    Block* const lowest = list.items[n - 1];
    const bool below = addr(block) < addr(lowest);
    list.items[n] = below ? block : lowest;
    list.items[n - 1] = below ? lowest : block;
}

void FreeIndex::addLarge(Block* block) {
    if (!reserveLarge()) return fail();
    std::uint32_t at = largeLowerBound(block->size, block);
    std::memmove(&mLarge[at + 1], &mLarge[at], (mLargeCount - at) * sizeof(Large));
    mLarge[at] = {block->size, block};
    mLargeCount++;
}

inline void FreeIndex::removeSize(Block* block) {
    if (!mOk || block->size == 0) return;
    if (block->size > kLargeFrom) return removeLarge(block);
    std::uint32_t c = block->size / kGranule;
    List& list = mClass[c];
    const std::uint32_t n = list.count;
    if (n == 0) return fail();
    Block** const items = list.items;
    if (items[n - 1] == block) {
        // The best fit's pick leaves: the next lowest takes its place.
        if (n > 1) lowestLast(items, n - 1);
    } else {
        const std::uint32_t at = placeIn(items, n - 1, block);
        if (at == n - 1) return fail();
        items[at] = items[n - 2];
        items[n - 2] = items[n - 1];
    }
    if (--list.count == 0) {
        mClassBits[c / 64] &= ~(std::uint64_t(1) << (c % 64));
        if (!mClassBits[c / 64]) mClassSummary &= ~(std::uint64_t(1) << (c / 64));
    }
}

void FreeIndex::removeLarge(Block* block) {
    std::uint32_t at = largePlaceOf(block);
    if (at == mLargeCount) return fail();
    std::memmove(&mLarge[at], &mLarge[at + 1], (mLargeCount - at - 1) * sizeof(Large));
    mLargeCount--;
}

void FreeIndex::link(Block* block) {
    if (!mOk) return;
    const std::uint64_t g = granuleOf(block);
    const GranuleBits b = bitsOf(g);
    mBlocks.setBits(b.word, b.free | b.unsized);
    noteUnsized(g);
}

void FreeIndex::unlink(Block* block) {
    if (!mOk) return;
    const GranuleBits b = bitsOf(granuleOf(block));
    const bool unsized = mBlocks.word(b.word) & b.unsized;
    mBlocks.clearBits(b.word, b.free | b.unsized);
    if (!unsized) removeSize(block);
}

void FreeIndex::replace(Block* old, Block* fresh) {
    if (!mOk) return;
    const GranuleBits o = bitsOf(granuleOf(old));
    const GranuleBits f = bitsOf(granuleOf(fresh));
    if (!(mBlocks.word(o.word) & o.unsized) && keepLargePlace(old, fresh)) {
        mBlocks.setBits(f.word, f.free);
        mBlocks.clearBits(o.word, o.free);
        return;
    }
    // The new bits first: the two most often share a word, which then never
    // runs empty and leaves the upper levels as they are. A split's rest
    // enters by size at once: it is seldom merged before the next search,
    // which would enter it anyway.
    mBlocks.setBits(f.word, f.free);
    unlink(old);
    addSize(fresh);
}

// A large block cut from its front mostly stays where it was in the large
// array (the largest block of the heap, as a rule): then the rest takes its
// entry over and needs no sizing later.
bool FreeIndex::keepLargePlace(Block* old, Block* fresh) {
    if (old->size <= kLargeFrom || fresh->size <= kLargeFrom) return false;
    const std::uint32_t at = largePlaceOf(old);
    if (at == mLargeCount) return false;
    if (at > 0 && !largeBefore(mLarge[at - 1], fresh->size, fresh)) return false;
    if (at + 1 < mLargeCount && largeBefore(mLarge[at + 1], fresh->size, fresh)) return false;
    mLarge[at] = {fresh->size, fresh};
    return true;
}

void FreeIndex::resizing(Block* block) {
    if (!mOk) return;
    const std::uint64_t g = granuleOf(block);
    const GranuleBits b = bitsOf(g);
    if (mBlocks.word(b.word) & b.unsized) return;
    removeSize(block);
    mBlocks.setBits(b.word, b.unsized);
    noteUnsized(g);
}

FreeIndex::Block* FreeIndex::prevFree(const void* at) const {
    if (addr(at) <= mBase) return nullptr;
    std::uint64_t below = (addr(at) - mBase + kGranule - 1) / kGranule;
    if (below > mGranules) below = mGranules;
    std::uint64_t found;
    return mBlocks.highestBelow(2 * below, kFreeBits, &found) ? blockAt(found / 2) : nullptr;
}

void FreeIndex::enterNoted() {
    if (!mOk) return;
    auto enter = [this](std::uint64_t granule) {
        const GranuleBits b = bitsOf(granule);
        if (!(mBlocks.word(b.word) & b.unsized)) return; // gone since, or noted twice
        mBlocks.clearBits(b.word, b.unsized);
        addSize(blockAt(granule));
    };
    if (mNotedCount <= kNoted) {
        for (std::uint32_t i = 0; i < mNotedCount && mOk; i++) enter(mNoted[i]);
    } else {
        mBlocks.forEach([&](std::uint64_t bit) {
            if (mOk && (bit & 1)) enter(bit / 2);
        });
    }
    mNotedCount = 0;
}

// ---------------------------------------------------------------- classes

bool FreeIndex::growList(List& list) {
    std::uint32_t capacity = list.capacity * 2;
    void* grown;
    if (list.items == list.local) {
        grown = std::malloc(capacity * sizeof(Block*));
        if (grown) std::memcpy(grown, list.local, sizeof list.local);
    } else {
        grown = std::realloc(list.items, capacity * sizeof(Block*));
    }
    if (!grown) return false;
    list.items = static_cast<Block**>(grown);
    list.capacity = capacity;
    return true;
}

bool FreeIndex::reserveLarge() {
    if (mLargeCount < mLargeCapacity) return true;
    std::uint32_t capacity = mLargeCapacity ? mLargeCapacity * 2 : 16;
    void* grown = std::realloc(mLarge, capacity * sizeof(Large));
    if (!grown) return false;
    mLarge = static_cast<Large*>(grown);
    mLargeCapacity = capacity;
    return true;
}

// The lowest item of the first `count` to their last place.
void FreeIndex::lowestLast(Block** items, std::uint32_t count) {
    // Lists are short: a scan with no jump in its body, then one swap.
    std::uint32_t lowest = count - 1;
    std::uintptr_t low = addr(items[lowest]);
    for (std::uint32_t i = 0; i + 1 < count; i++) {
        const bool below = addr(items[i]) < low;
        lowest = below ? i : lowest;
        low = below ? addr(items[i]) : low;
    }
    Block* const keep = items[count - 1];
    items[count - 1] = items[lowest];
    items[lowest] = keep;
}

// The block's place among the first `count` items; `count` when it has none.
std::uint32_t FreeIndex::placeIn(Block* const* items, std::uint32_t count, const Block* block) {
    // Every item is looked at, so that the loop's end is the only jump the
    // data can mislead (and the compiler may compare several at once).
    std::uint32_t at = count;
    for (std::uint32_t i = 0; i < count; i++) at = items[i] == block ? i : at;
    return at;
}

// First position whose (size, address) is not below (size, block).
std::uint32_t FreeIndex::largeLowerBound(std::uint32_t size, const Block* block) const {
    std::uint32_t lo = 0, hi = mLargeCount;
    while (lo < hi) {
        std::uint32_t mid = (lo + hi) / 2;
        if (largeBefore(mLarge[mid], size, block))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Carving goes on at one large block for long runs (its rest keeps the entry),
// so the entry found last is tried before a search. A block has one entry at
// the most, so a match is its entry wherever the others have moved since; its
// size is checked as the search would, so a stale size still shows.
std::uint32_t FreeIndex::largePlaceOf(const Block* block) {
    if (mLargeHint < mLargeCount && mLarge[mLargeHint].block == block && mLarge[mLargeHint].size == block->size)
        return mLargeHint;
    const std::uint32_t at = largeLowerBound(block->size, block);
    if (at >= mLargeCount || mLarge[at].block != block) return mLargeCount;
    mLargeHint = at;
    return at;
}

void FreeIndex::clear(Block* firstFree) {
    if (mOk) {
        for (Block* b = firstFree; b; b = b->next) {
            const GranuleBits bits = bitsOf(granuleOf(b));
            mBlocks.clearBits(bits.word, bits.free | bits.unsized);
        }
    } else {
        // The bits no longer follow the list: start from nothing.
        mBlocks.release();
        if (!mBlocks.init(2 * mGranules)) return;
    }
    mNotedCount = 0;
    for (List& list : mClass) list.count = 0;
    std::memset(mClassBits, 0, sizeof mClassBits);
    mClassSummary = 0;
    mLargeCount = 0;
    mOk = true;
}

FreeIndex::Block* FreeIndex::bestFit(std::uint32_t need) {
    enterUnsized();
    if (!mOk) return nullptr;
    if (need <= kLargeFrom && mClassSummary != 0) {
        std::uint32_t c = firstClassFrom(need / kGranule);
        if (c < kClasses) {
            const List& list = mClass[c];
            return list.items[list.count - 1];
        }
    }
    std::uint32_t at = largeLowerBound(need, nullptr);
    return at < mLargeCount ? mLarge[at].block : nullptr;
}

} // namespace qkr
