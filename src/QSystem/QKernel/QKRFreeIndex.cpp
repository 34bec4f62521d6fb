#include "QSystem/QKernel/QKRFreeIndex.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qkr {

namespace {

inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

inline int lowestBit(std::uint64_t v) { return __builtin_ctzll(v); }

} // namespace

// ---------------------------------------------------------------- lifetime

FreeIndex* FreeIndex::create(void* start, std::uint32_t size) {
    if (addr(start) % kGranule || size % kGranule) return nullptr;
    void* mem = std::calloc(1, sizeof(FreeIndex));
    if (!mem) return nullptr;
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
    // runs empty and leaves the upper levels as they are.
    link(fresh);
    unlink(old);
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

bool FreeIndex::reserveList(List& list) {
    if (list.count < list.capacity) return true;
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

// Items run from the highest address down: the first position whose item
// does not lie above the block.
std::uint32_t FreeIndex::positionIn(const List& list, const Block* block) {
    // Which half to go on with is the data's guess: chosen without a jump,
    // the search costs a mispredicted branch only on leaving the loop.
    Block* const* first = list.items;
    std::uint32_t len = list.count;
    while (len > 0) {
        const std::uint32_t half = len / 2;
        // All ones when the entry lies above the block (masks, so that the
        // compiler makes no jump of them).
        const std::uint32_t above = 0u - std::uint32_t(addr(first[half]) > addr(block));
        first += (half + 1) & above;
        len = half ^ ((half ^ (len - half - 1)) & above);
    }
    return std::uint32_t(first - list.items);
}

std::uint32_t FreeIndex::firstClassFrom(std::uint32_t cls) const {
    if (cls >= kClasses) return kClasses;
    std::uint32_t w = cls / 64;
    std::uint64_t word = mClassBits[w] & (~std::uint64_t(0) << (cls % 64));
    if (word) return w * 64 + std::uint32_t(lowestBit(word));
    std::uint64_t rest = w + 1 < 64 ? mClassSummary & (~std::uint64_t(0) << (w + 1)) : 0;
    if (!rest) return kClasses;
    std::uint32_t w2 = std::uint32_t(lowestBit(rest));
    return w2 * 64 + std::uint32_t(lowestBit(mClassBits[w2]));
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

void FreeIndex::addSize(Block* block) {
    // A block without data bytes fits no request: it is never searched for.
    if (!mOk || block->size == 0) return;
    if (block->size > kLargeFrom) {
        if (!reserveLarge()) return fail();
        std::uint32_t at = largeLowerBound(block->size, block);
        std::memmove(&mLarge[at + 1], &mLarge[at], (mLargeCount - at) * sizeof(Large));
        mLarge[at] = {block->size, block};
        mLargeCount++;
        return;
    }
    std::uint32_t c = block->size / kGranule;
    List& list = mClass[c];
    if (!reserveList(list)) return fail();
    // A block below all others of its size goes to the end: no search and
    // no move.
    const bool lowest = list.count == 0 || addr(list.items[list.count - 1]) > addr(block);
    std::uint32_t lo = lowest ? list.count : positionIn(list, block);
    if (!lowest) std::memmove(&list.items[lo + 1], &list.items[lo], (list.count - lo) * sizeof(Block*));
    list.items[lo] = block;
    if (list.count++ == 0) {
        mClassBits[c / 64] |= std::uint64_t(1) << (c % 64);
        mClassSummary |= std::uint64_t(1) << (c / 64);
    }
}

void FreeIndex::removeSize(Block* block) {
    if (!mOk || block->size == 0) return;
    if (block->size > kLargeFrom) {
        std::uint32_t at = largePlaceOf(block);
        if (at == mLargeCount) return fail();
        std::memmove(&mLarge[at], &mLarge[at + 1], (mLargeCount - at - 1) * sizeof(Large));
        mLargeCount--;
        return;
    }
    std::uint32_t c = block->size / kGranule;
    List& list = mClass[c];
    // The best fit takes the lowest block of its size, the list's last.
    if (list.count == 0 || list.items[list.count - 1] != block) {
        std::uint32_t lo = positionIn(list, block);
        if (lo >= list.count || list.items[lo] != block) return fail();
        std::memmove(&list.items[lo], &list.items[lo + 1], (list.count - lo - 1) * sizeof(Block*));
    }
    if (--list.count == 0) {
        mClassBits[c / 64] &= ~(std::uint64_t(1) << (c % 64));
        if (!mClassBits[c / 64]) mClassSummary &= ~(std::uint64_t(1) << (c / 64));
    }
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
