// A search index over an expanding heap's free blocks, kept in host memory
// beside the heap so that finding the best-fitting block and the free block
// in front of a freed one take a few steps instead of a walk over the whole
// free list. It changes no result: the heap's free list (sorted by address,
// linked through the block headers) stays what check and dump see, and every
// answer is the one that walk would give.
//
// - Addresses: the heap's range in chunks of 4 KiB; for each chunk the free
//   block with the highest header in it, and a multi-level bitmap of the
//   chunks that hold one. The free block in front of an address is the
//   chunk's entry, or a few steps back along the free list from it, or the
//   entry of the nearest chunk below that holds one.
// - Sizes: one class per exact size up to kLargeFrom, each a list of block
//   addresses sorted downwards (the lowest address at the end), with a bitmap
//   of the classes that hold blocks; larger blocks in one array sorted by size
//   and then address.
//
// The two halves are kept apart: a block is entered by address as soon as it
// is linked into the free list, and by size once its size is final.
//
// When host memory runs out the index gives up (ok() turns false) and the
// heap goes back to walking its list.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRExpHeap.h"

namespace qkr {

class FreeIndex {
public:
    using Block = QKRExpHeap::MemBlock;

    static constexpr std::uint32_t kGranule = 8;
    static constexpr std::uint32_t kLargeFrom = 8192; // sizes above this go to the large array
    static constexpr std::uint32_t kClasses = kLargeFrom / kGranule + 1;

    // Null when the range cannot be indexed (misaligned) or memory is short.
    static FreeIndex* create(void* start, std::uint32_t size);
    static void destroy(FreeIndex* index);

    bool ok() const { return mOk; }

    // Forgets every block; `firstFree` is the free list's head, walked to clear.
    void clear(Block* firstFree);
    // By address: call right after the block is linked into the free list,
    // and right before it is unlinked (its list neighbours must be current).
    void linkAddress(Block* block);
    void unlinkAddress(Block* block);
    // By size: with its current size, and with the size it was entered with.
    void addSize(Block* block);
    void removeSize(Block* block);

    // The free block with the highest header address below `at`, or null.
    Block* prevFree(const void* at) const;
    // The smallest free block of at least `need` bytes, the lowest address
    // among equals; null when none.
    Block* bestFit(std::uint32_t need) const;
    // The same among the blocks for which fits(block) holds.
    template <class Fits>
    Block* bestFitWhere(std::uint32_t need, Fits fits) const;

private:
    // Most classes hold a block or two: those stay inside the list itself.
    static constexpr std::uint32_t kLocal = 2;
    struct List {
        Block** items; // sorted by address, highest first; `local` while it fits
        std::uint32_t count;
        std::uint32_t capacity;
        Block* local[kLocal];
    };
    struct Large {
        std::uint32_t size;
        Block* block;
    };

    static constexpr int kMaxLevels = 6;
    static constexpr int kChunkShift = 12;
    static constexpr std::uint32_t kClassWords = (kClasses + 63) / 64;

    bool reserveList(List& list);
    static std::uint32_t positionIn(const List& list, const Block* block);
    bool reserveLarge();
    std::uint64_t chunkOf(const void* p) const;
    void setChunkBit(std::uint64_t bit);
    void clearChunkBit(std::uint64_t bit);
    bool prevChunk(int level, std::uint64_t below, std::uint64_t* found) const;
    std::uint32_t firstClassFrom(std::uint32_t cls) const; // kClasses when none
    std::uint32_t largeLowerBound(std::uint32_t size, const Block* block) const;
    void fail();

    std::uintptr_t mBase;
    std::uint64_t mChunks;
    Block** mLast; // per chunk: the free block with the highest header in it
    int mLevels;
    std::uint64_t* mBits[kMaxLevels];
    std::uint64_t mWords[kMaxLevels];
    List mClass[kClasses];
    std::uint64_t mClassBits[kClassWords];
    std::uint64_t mClassSummary;
    Large* mLarge;
    std::uint32_t mLargeCount;
    std::uint32_t mLargeCapacity;
    bool mOk;
};

template <class Fits>
FreeIndex::Block* FreeIndex::bestFitWhere(std::uint32_t need, Fits fits) const {
    if (need <= kLargeFrom) {
        for (std::uint32_t c = firstClassFrom(need / kGranule); c < kClasses; c = firstClassFrom(c + 1)) {
            const List& list = mClass[c];
            for (std::uint32_t i = list.count; i-- > 0;)
                if (fits(list.items[i])) return list.items[i];
        }
    }
    for (std::uint32_t i = largeLowerBound(need, nullptr); i < mLargeCount; i++)
        if (fits(mLarge[i].block)) return mLarge[i].block;
    return nullptr;
}

} // namespace qkr
