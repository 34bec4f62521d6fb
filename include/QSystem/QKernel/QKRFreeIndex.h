// A search index over an expanding heap's free blocks, kept in host memory
// beside the heap so that finding the best-fitting block and the free block
// in front of a freed one take a few steps instead of a walk over the whole
// free list. It changes no result: the heap's free list (sorted by address,
// linked through the block headers) stays what check and dump see, and every
// answer is the one that walk would give.
//
// - Addresses: one bit per granule of the heap's range, set where a free
//   block's header begins, in a multi-level bitmap. The free block in front
//   of an address is the highest set bit below it.
// - Sizes: one class per exact size up to kLargeFrom, each a list of block
//   addresses with the lowest at the end and the others in no order (a block
//   enters and leaves without a move; only when the lowest leaves are the
//   others looked through), with a bitmap of the classes that hold blocks;
//   larger blocks in one array sorted by size and then address.
//
// Frees come in bursts (a section's objects, a scene's nodes), and most
// blocks freed in one are merged into their neighbours before anything is
// allocated again. So a block linked into the free list enters by size only
// when the next search needs the sizes: until then it is "unsized", one bit
// in a second bitmap like the first, and merging it or taking it costs no
// work in the size lists.
//
// When host memory runs out the index gives up (ok() turns false) and the
// heap goes back to walking its list.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRLevelBitmap.h"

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
    // Call right after the block is linked into the free list, and right
    // before it is unlinked (with the size it has then).
    void link(Block* block);
    void unlink(Block* block);
    // Call before a free block's size changes.
    void resizing(Block* block);
    // `fresh` takes the place of `old` in the free list (a block cut from
    // old's front); both headers hold their sizes. Same as link(fresh), then
    // unlink(old).
    void replace(Block* old, Block* fresh);

    // The free block with the highest header address below `at`, or null.
    Block* prevFree(const void* at) const;
    // The smallest free block of at least `need` bytes, the lowest address
    // among equals; null when none. The unsized blocks enter by size first
    // (check ok() afterwards: that may run out of memory).
    Block* bestFit(std::uint32_t need);
    // The same among the blocks for which fits(block, its size) holds.
    template <class Fits>
    Block* bestFitWhere(std::uint32_t need, Fits fits);

private:
    // Most classes hold a few blocks: up to kLocal stay inside the list
    // itself, which fills one cache line.
    static constexpr std::uint32_t kLocal = 6;
    struct alignas(64) List {
        Block** items; // the lowest address last, the others in no order; `local` while it fits
        std::uint32_t count;
        std::uint32_t capacity;
        Block* local[kLocal];
    };
    struct Large {
        std::uint32_t size;
        Block* block;
    };

    static constexpr std::uint32_t kClassWords = (kClasses + 63) / 64;

    bool growList(List& list);
    static void lowestLast(Block** items, std::uint32_t count);
    static std::uint32_t placeIn(Block* const* items, std::uint32_t count, const Block* block);
    bool reserveLarge();
    std::uint64_t granuleOf(const void* p) const;
    Block* blockAt(std::uint64_t granule) const;
    static constexpr std::uint64_t kFreeBits = 0x5555555555555555ull;
    static constexpr std::uint64_t kUnsizedBits = ~kFreeBits;
    void noteUnsized(std::uint64_t granule);
    // The unsized blocks enter the size lists. Every one of them is counted
    // in mNotedCount, so a search after none became unsized makes no call.
    void enterUnsized() {
        if (mNotedCount != 0) enterNoted();
    }
    void enterNoted();
    inline void addSize(Block* block); // in line where the index's own file calls it
    inline void removeSize(Block* block);
    void addLarge(Block* block);
    void removeLarge(Block* block);
    std::uint32_t firstClassFrom(std::uint32_t cls) const; // kClasses when none
    std::uint32_t largeLowerBound(std::uint32_t size, const Block* block) const;
    // The block's place in the large array, mLargeCount when it has none.
    std::uint32_t largePlaceOf(const Block* block);
    // Whether the entry lies below (size, block) in the large array's order.
    static bool largeBefore(const Large& e, std::uint32_t size, const Block* block) {
        return e.size < size ||
               (e.size == size && reinterpret_cast<std::uintptr_t>(e.block) < reinterpret_cast<std::uintptr_t>(block));
    }
    bool keepLargePlace(Block* old, Block* fresh);
    void fail();

    std::uintptr_t mBase;
    std::uint64_t mGranules;
    // Two bits per granule, side by side so that one cache line serves both:
    // bit 2g says a free block's header begins at granule g, bit 2g + 1 that
    // the block is unsized.
    LevelBitmap mBlocks;
    // Between two searches only a few blocks become unsized, as a rule: they
    // are noted here too, so that a search visits those alone. An entry whose
    // bit is clear by then (merged or taken) is passed over. Past kNoted the
    // search goes through the bitmap instead.
    static constexpr std::uint32_t kNoted = 256;
    std::uint64_t mNoted[kNoted];
    std::uint32_t mNotedCount; // kNoted + 1: more than fit
    List mClass[kClasses];
    std::uint64_t mClassBits[kClassWords];
    std::uint64_t mClassSummary;
    Large* mLarge;
    std::uint32_t mLargeCount;
    std::uint32_t mLargeCapacity;
    std::uint32_t mLargeHint; // the place largePlaceOf found last
    bool mOk;
};

// In line: every search begins here.
inline std::uint32_t FreeIndex::firstClassFrom(std::uint32_t cls) const {
    if (cls >= kClasses) return kClasses;
    std::uint32_t w = cls / 64;
    std::uint64_t word = mClassBits[w] & (~std::uint64_t(0) << (cls % 64));
    if (word) return w * 64 + std::uint32_t(__builtin_ctzll(word));
    std::uint64_t rest = w + 1 < 64 ? mClassSummary & (~std::uint64_t(0) << (w + 1)) : 0;
    if (!rest) return kClasses;
    std::uint32_t w2 = std::uint32_t(__builtin_ctzll(rest));
    return w2 * 64 + std::uint32_t(__builtin_ctzll(mClassBits[w2]));
}

template <class Fits>
FreeIndex::Block* FreeIndex::bestFitWhere(std::uint32_t need, Fits fits) {
    enterUnsized();
    if (!mOk) return nullptr;
    if (need <= kLargeFrom && mClassSummary != 0) {
        for (std::uint32_t c = firstClassFrom(need / kGranule); c < kClasses; c = firstClassFrom(c + 1)) {
            const List& list = mClass[c];
            // The lowest fits as a rule; otherwise the lowest of those that do.
            Block* const lowest = list.items[list.count - 1];
            if (fits(lowest, c * kGranule)) return lowest;
            Block* best = nullptr;
            for (std::uint32_t i = 0; i + 1 < list.count; i++) {
                Block* const b = list.items[i];
                if ((!best || reinterpret_cast<std::uintptr_t>(b) < reinterpret_cast<std::uintptr_t>(best)) &&
                    fits(b, c * kGranule))
                    best = b;
            }
            if (best) return best;
        }
    }
    for (std::uint32_t i = largeLowerBound(need, nullptr); i < mLargeCount; i++)
        if (fits(mLarge[i].block, mLarge[i].size)) return mLarge[i].block;
    return nullptr;
}

} // namespace qkr
