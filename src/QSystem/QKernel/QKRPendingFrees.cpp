/*
 * Gathers blocks waiting to be freed, in a fixed array while they are few and then in a bitmap
 * with one bit per granule of the range given to create. The object itself comes from calloc, so
 * making it takes nothing from that range.
 */
#include "QSystem/QKernel/QKRPendingFrees.h"

#include <cstdlib>
#include <new>

namespace qkr {

namespace {
inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }
} // namespace

PendingFrees* PendingFrees::create(void* start, std::uint32_t size) {
    if (addr(start) % kGranule || size % kGranule) return nullptr;
    void* mem = std::calloc(1, sizeof(PendingFrees));
    if (!mem) return nullptr;
    auto* pending = new (mem) PendingFrees();
    pending->mBase = addr(start);
    // The extra granule gives even a range of size zero one bit, so the bitmap is not asked for
    // zero words.
    pending->mGranules = std::uint64_t(size) / kGranule + 1;
    return pending;
}

void PendingFrees::destroy(PendingFrees* pending) {
    if (!pending) return;
    pending->mBits.release();
    pending->~PendingFrees();
    std::free(pending);
}

std::uint64_t PendingFrees::granuleOf(const Block* block) const { return (addr(block) - mBase) / kGranule; }

PendingFrees::Block* PendingFrees::blockAt(std::uint64_t granule) const {
    return reinterpret_cast<Block*>(mBase + granule * kGranule);
}

bool PendingFrees::add(Block* block) {
    if (!mSpilled) {
        if (mCount < kFew) {
            mFew[mCount++] = block;
            return true;
        }
        if (!spill()) return false;
    }
    const std::uint64_t g = granuleOf(block);
    // Granule 130 is bit 2 of word 2.
    mBits.setBits(g / 64, std::uint64_t(1) << (g % 64));
    mCount++;
    return true;
}

// The short array is full: its blocks move into the bitmap.
bool PendingFrees::spill() {
    // Made at the first spill and reused by later ones. If init fails, release frees the levels it
    // did make, and the array keeps its blocks.
    if (!mBitsMade) {
        if (!mBits.init(mGranules)) {
            mBits.release();
            return false;
        }
        mBitsMade = true;
    }
    for (std::uint32_t i = 0; i < mCount; i++) {
        const std::uint64_t g = granuleOf(mFew[i]);
        mBits.setBits(g / 64, std::uint64_t(1) << (g % 64));
    }
    mSpilled = true;
    return true;
}

// At most kFew blocks, most often one or two: an insertion sort.
void PendingFrees::sortFew() {
    // Valid only before a spill, as mCount can afterwards exceed the length of mFew.
    for (std::uint32_t i = 1; i < mCount; i++) {
        Block* b = mFew[i];
        std::uint32_t j = i;
        for (; j > 0 && addr(mFew[j - 1]) > addr(b); j--) mFew[j] = mFew[j - 1];
        mFew[j] = b;
    }
}

void PendingFrees::clear() {
    if (mSpilled) drain([](Block*) {});
    mCount = 0;
}

} // namespace qkr
