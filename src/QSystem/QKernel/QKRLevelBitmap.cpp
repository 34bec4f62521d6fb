#include "QSystem/QKernel/QKRLevelBitmap.h"

#include <cstdlib>

namespace qkr {

namespace {
inline int highestBit(std::uint64_t v) { return 63 - __builtin_clzll(v); }
} // namespace

bool LevelBitmap::init(std::uint64_t bits) {
    for (int level = 0; level < kMaxLevels; level++) {
        const std::uint64_t words = (bits + 63) / 64;
        mBits[level] = static_cast<std::uint64_t*>(std::calloc(words, sizeof(std::uint64_t)));
        if (!mBits[level]) return false;
        mLevels = level + 1;
        if (words == 1) return true;
        bits = words;
    }
    return false; // more bits than the levels can summarise
}

void LevelBitmap::release() {
    for (int level = 0; level < mLevels; level++) std::free(mBits[level]);
    mLevels = 0;
}

void LevelBitmap::setBits(std::uint64_t w, std::uint64_t mask) {
    for (int level = 0; level < mLevels; level++) {
        std::uint64_t& word = mBits[level][w];
        const bool wasEmpty = word == 0;
        word |= mask;
        if (!wasEmpty) return;
        mask = std::uint64_t(1) << (w % 64);
        w /= 64;
    }
}

void LevelBitmap::clearBits(std::uint64_t w, std::uint64_t mask) {
    for (int level = 0; level < mLevels; level++) {
        std::uint64_t& word = mBits[level][w];
        if (!(word & mask)) return;
        word &= ~mask;
        if (word != 0) return;
        mask = std::uint64_t(1) << (w % 64);
        w /= 64;
    }
}

// The highest counted bit below `below` at this level (all bits count above
// level 0).
bool LevelBitmap::prevAt(int level, std::uint64_t below, std::uint64_t only, std::uint64_t* found) const {
    if (below == 0) return false;
    const std::uint64_t last = below - 1;
    const std::uint64_t w = last / 64;
    const int top = int(last % 64);
    const std::uint64_t upTo = top == 63 ? ~std::uint64_t(0) : (std::uint64_t(2) << top) - 1;
    const std::uint64_t masked = mBits[level][w] & upTo & only;
    if (masked) {
        *found = w * 64 + std::uint64_t(highestBit(masked));
        return true;
    }
    if (level + 1 >= mLevels) return false;
    std::uint64_t wordIndex;
    if (!prevAt(level + 1, w, ~std::uint64_t(0), &wordIndex)) return false;
    *found = wordIndex * 64 + std::uint64_t(highestBit(mBits[level][wordIndex] & only));
    return true;
}

} // namespace qkr
