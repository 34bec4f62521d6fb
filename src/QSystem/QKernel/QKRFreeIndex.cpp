#include "QSystem/QKernel/QKRFreeIndex.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace qkr {

namespace {

inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

inline int highestBit(std::uint64_t v) { return 63 - __builtin_clzll(v); }
inline int lowestBit(std::uint64_t v) { return __builtin_ctzll(v); }

} // namespace

FreeIndex* FreeIndex::create(void* start, std::uint32_t size) {
    if (addr(start) % kGranule || size % kGranule) return nullptr;
    void* mem = std::calloc(1, sizeof(FreeIndex));
    if (!mem) return nullptr;
    auto* index = new (mem) FreeIndex();
    index->mBase = addr(start);
    index->mChunks = (std::uint64_t(size) >> kChunkShift) + 1;
    index->mOk = true;
    for (List& list : index->mClass) {
        list.items = list.local;
        list.capacity = kLocal;
    }
    index->mLast = static_cast<Block**>(std::calloc(index->mChunks, sizeof(Block*)));
    if (!index->mLast) {
        destroy(index);
        return nullptr;
    }
    std::uint64_t bits = index->mChunks;
    for (int level = 0; level < kMaxLevels; level++) {
        std::uint64_t words = (bits + 63) / 64;
        index->mWords[level] = words;
        index->mBits[level] = static_cast<std::uint64_t*>(std::calloc(words, sizeof(std::uint64_t)));
        index->mLevels = level + 1;
        if (!index->mBits[level]) {
            destroy(index);
            return nullptr;
        }
        if (words == 1) break;
        bits = words;
    }
    if (index->mWords[index->mLevels - 1] != 1) {
        destroy(index);
        return nullptr;
    }
    return index;
}

void FreeIndex::destroy(FreeIndex* index) {
    if (!index) return;
    for (int level = 0; level < index->mLevels; level++) std::free(index->mBits[level]);
    std::free(index->mLast);
    for (List& list : index->mClass)
        if (list.items != list.local) std::free(list.items);
    std::free(index->mLarge);
    index->~FreeIndex();
    std::free(index);
}

void FreeIndex::fail() { mOk = false; }

// ---------------------------------------------------------------- addresses

std::uint64_t FreeIndex::chunkOf(const void* p) const { return (addr(p) - mBase) >> kChunkShift; }

void FreeIndex::setChunkBit(std::uint64_t bit) {
    for (int level = 0; level < mLevels; level++) {
        std::uint64_t& word = mBits[level][bit / 64];
        bool wasEmpty = word == 0;
        word |= std::uint64_t(1) << (bit % 64);
        if (!wasEmpty) return;
        bit /= 64;
    }
}

void FreeIndex::clearChunkBit(std::uint64_t bit) {
    for (int level = 0; level < mLevels; level++) {
        std::uint64_t& word = mBits[level][bit / 64];
        word &= ~(std::uint64_t(1) << (bit % 64));
        if (word != 0) return;
        bit /= 64;
    }
}

// The highest set bit below `below` at this level.
bool FreeIndex::prevChunk(int level, std::uint64_t below, std::uint64_t* found) const {
    if (below == 0) return false;
    std::uint64_t last = below - 1;
    std::uint64_t w = last / 64;
    std::uint64_t word = mBits[level][w];
    int top = int(last % 64);
    std::uint64_t masked = top == 63 ? word : word & ((std::uint64_t(2) << top) - 1);
    if (masked) {
        *found = w * 64 + std::uint64_t(highestBit(masked));
        return true;
    }
    if (level + 1 >= mLevels) return false;
    std::uint64_t wordIndex;
    if (!prevChunk(level + 1, w, &wordIndex)) return false;
    *found = wordIndex * 64 + std::uint64_t(highestBit(mBits[level][wordIndex]));
    return true;
}

void FreeIndex::linkAddress(Block* block) {
    if (!mOk) return;
    std::uint64_t c = chunkOf(block);
    Block*& last = mLast[c];
    if (!last) setChunkBit(c);
    if (!last || addr(block) > addr(last)) last = block;
}

void FreeIndex::unlinkAddress(Block* block) {
    if (!mOk) return;
    std::uint64_t c = chunkOf(block);
    Block*& last = mLast[c];
    if (last != block) return;
    Block* prev = block->prev;
    if (prev && addr(prev) >= mBase && chunkOf(prev) == c) {
        last = prev;
    } else {
        last = nullptr;
        clearChunkBit(c);
    }
}

FreeIndex::Block* FreeIndex::prevFree(const void* at) const {
    if (addr(at) <= mBase) return nullptr;
    std::uint64_t c = chunkOf(at);
    if (c >= mChunks) c = mChunks - 1;
    if (Block* b = mLast[c]) {
        // Free blocks of this chunk may lie above `at`: step back over them.
        while (b && addr(b) >= addr(at)) b = b->prev;
        return b;
    }
    std::uint64_t below;
    if (!prevChunk(0, c, &below)) return nullptr;
    return mLast[below];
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
    std::uint32_t lo = 0, hi = list.count;
    while (lo < hi) {
        std::uint32_t mid = (lo + hi) / 2;
        if (addr(list.items[mid]) > addr(block))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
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
        const Large& e = mLarge[mid];
        bool below = e.size < size || (e.size == size && addr(e.block) < addr(block));
        if (below)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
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
    std::uint32_t lo = positionIn(list, block);
    std::memmove(&list.items[lo + 1], &list.items[lo], (list.count - lo) * sizeof(Block*));
    list.items[lo] = block;
    if (list.count++ == 0) {
        mClassBits[c / 64] |= std::uint64_t(1) << (c % 64);
        mClassSummary |= std::uint64_t(1) << (c / 64);
    }
}

void FreeIndex::removeSize(Block* block) {
    if (!mOk || block->size == 0) return;
    if (block->size > kLargeFrom) {
        std::uint32_t at = largeLowerBound(block->size, block);
        if (at >= mLargeCount || mLarge[at].block != block) return fail();
        std::memmove(&mLarge[at], &mLarge[at + 1], (mLargeCount - at - 1) * sizeof(Large));
        mLargeCount--;
        return;
    }
    std::uint32_t c = block->size / kGranule;
    List& list = mClass[c];
    std::uint32_t lo = positionIn(list, block);
    if (lo >= list.count || list.items[lo] != block) return fail();
    std::memmove(&list.items[lo], &list.items[lo + 1], (list.count - lo - 1) * sizeof(Block*));
    if (--list.count == 0) {
        mClassBits[c / 64] &= ~(std::uint64_t(1) << (c % 64));
        if (!mClassBits[c / 64]) mClassSummary &= ~(std::uint64_t(1) << (c / 64));
    }
}

void FreeIndex::clear(Block* firstFree) {
    for (Block* b = firstFree; b; b = b->next) {
        std::uint64_t c = chunkOf(b);
        if (mLast[c]) {
            mLast[c] = nullptr;
            clearChunkBit(c);
        }
    }
    for (List& list : mClass) list.count = 0;
    std::memset(mClassBits, 0, sizeof mClassBits);
    mClassSummary = 0;
    mLargeCount = 0;
    mOk = true;
}

FreeIndex::Block* FreeIndex::bestFit(std::uint32_t need) const {
    if (need <= kLargeFrom) {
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
