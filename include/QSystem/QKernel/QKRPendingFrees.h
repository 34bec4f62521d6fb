// The blocks an expanding heap has been asked to free but has not filed into
// its free list yet, kept in host memory beside the heap.
//
// Frees come in bursts (a section's objects, a scene's nodes, a whole level's
// worth at once), in no order the heap could use. Filed one by one, each free
// finds and rewrites the free blocks on either side of it, wherever they lie;
// filed together in address order, neighbours freed in the same burst merge
// as one run, and the headers come in order. The heap notes each block here
// (its used magic already gone, so a second free of it is ignored as ever)
// and files them all before anything reads or changes its lists again, so
// every list, size and answer is the one freeing at once would have given.
//
// A few blocks are kept in a short array; a burst beyond that goes into a
// bitmap over the heap's range, a bit a granule, which gives them back in
// address order. When host memory for the bitmap runs out, add() says no and
// the heap files the block at once.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRLevelBitmap.h"

namespace qkr {

class PendingFrees {
public:
    using Block = QKRExpHeap::MemBlock;

    // Null when the range cannot be covered (misaligned) or memory is short.
    static PendingFrees* create(void* start, std::uint32_t size);
    static void destroy(PendingFrees* pending);

    bool empty() const { return mCount == 0; }
    // Notes a used block of the range; false when it could not be noted.
    bool add(Block* block);
    // Calls f(block) for every noted block in ascending address order, then
    // forgets them all. f must not note more.
    template <class F>
    void drain(F&& f);
    // Forgets every noted block.
    void clear();

private:
    static constexpr std::uint32_t kFew = 32;
    static constexpr std::uint32_t kGranule = QKRExpHeap::kGranule;

    bool spill();
    void sortFew();
    std::uint64_t granuleOf(const Block* block) const;
    Block* blockAt(std::uint64_t granule) const;

    std::uintptr_t mBase;
    std::uint64_t mGranules;
    std::uint32_t mCount;
    // The blocks are in mFew while they fit, else all of them in mBits (made
    // at the first burst that needs it, kept for the next).
    bool mSpilled;
    bool mBitsMade;
    Block* mFew[kFew];
    LevelBitmap mBits;
};

template <class F>
void PendingFrees::drain(F&& f) {
    if (mCount == 0) return;
    if (!mSpilled) {
        sortFew();
        const std::uint32_t n = mCount;
        mCount = 0;
        for (std::uint32_t i = 0; i < n; i++) f(mFew[i]);
        return;
    }
    mBits.drain([&](std::uint64_t bit) { f(blockAt(bit)); });
    mCount = 0;
    mSpilled = false;
}

} // namespace qkr
