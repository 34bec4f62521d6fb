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

void LevelBitmap::markUpFrom(std::uint64_t w) {
    for (int level = 1; level < mLevels; level++) {
        std::uint64_t& word = mBits[level][w / 64];
        const bool wasEmpty = word == 0;
        word |= std::uint64_t(1) << (w % 64);
        if (!wasEmpty) return;
        w /= 64;
    }
}

void LevelBitmap::clearUpFrom(std::uint64_t w) {
    for (int level = 1; level < mLevels; level++) {
        std::uint64_t& word = mBits[level][w / 64];
        word &= ~(std::uint64_t(1) << (w % 64));
        if (word != 0) return;
        w /= 64;
    }
}

// The word of level 0 that highestBelow looked at holds nothing below its
// bound: up the levels to the nearest word below w that holds a bit, then
// down through the highest bit of each word to the bit of level 0.
bool LevelBitmap::highestInWordsBelow(std::uint64_t w, std::uint64_t only, std::uint64_t* found) const {
    int level = 1;
    std::uint64_t at;
    for (;; level++) {
        if (level >= mLevels || w == 0) return false;
        const std::uint64_t up = (w - 1) / 64;
        const std::uint64_t masked = mBits[level][up] & upTo((w - 1) % 64);
        if (masked) {
            at = up * 64 + std::uint64_t(highestBit(masked));
            break;
        }
        w = up;
    }
    while (--level > 0) at = at * 64 + std::uint64_t(highestBit(mBits[level][at]));
    *found = at * 64 + std::uint64_t(highestBit(mBits[0][at] & only));
    return true;
}

} // namespace qkr
