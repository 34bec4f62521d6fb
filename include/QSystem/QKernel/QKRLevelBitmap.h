// A set of bit numbers kept in levels of 64-bit words, where a bit of level
// n + 1 says that that word of level n is not zero: setting, clearing and
// finding the nearest set bit below a number take a step a level, and a walk
// over the set bits visits only words that hold some. The free index marks
// free block headers in one, a granule a bit.
#pragma once

#include <cstdint>

namespace qkr {

class LevelBitmap {
public:
    bool init(std::uint64_t bits); // false when memory is short
    void release();
    std::uint64_t word(std::uint64_t w) const { return mBits[0][w]; }
    // Most changes leave a word of level 0 neither empty before nor empty
    // after: those touch no other level and make no call.
    void setBits(std::uint64_t w, std::uint64_t mask) {
        std::uint64_t& word = mBits[0][w];
        const bool wasEmpty = word == 0;
        word |= mask;
        if (wasEmpty && mask) markUpFrom(w);
    }
    void clearBits(std::uint64_t w, std::uint64_t mask) {
        std::uint64_t& word = mBits[0][w];
        if (!(word & mask)) return;
        word &= ~mask;
        if (word == 0) clearUpFrom(w);
    }
    bool any() const { return mLevels > 0 && mBits[mLevels - 1][0] != 0; }
    // The highest bit below `below` among the bits of `only` in each
    // word of level 0. A word holding any set bit must hold one of those.
    bool highestBelow(std::uint64_t below, std::uint64_t only, std::uint64_t* found) const {
        if (below == 0) return false;
        const std::uint64_t w = (below - 1) / 64;
        const std::uint64_t masked = mBits[0][w] & upTo((below - 1) % 64) & only;
        if (masked) {
            *found = w * 64 + std::uint64_t(63 - __builtin_clzll(masked));
            return true;
        }
        return highestInWordsBelow(w, only, found);
    }
    // Calls f(bit) for every set bit, in ascending order; f may clear it.
    template <class F>
    void forEach(F&& f) {
        if (any()) walkWord<Keep::Bits>(mLevels - 1, 0, f);
    }
    // The same, leaving the set empty: each word is cleared as it is read,
    // with no walk back up the levels a bit. f must not set bits.
    template <class F>
    void drain(F&& f) {
        if (any()) walkWord<Keep::Nothing>(mLevels - 1, 0, f);
    }

private:
    enum class Keep { Bits, Nothing };
    template <Keep keep, class F>
    void walkWord(int level, std::uint64_t w, F& f) {
        std::uint64_t word = mBits[level][w];
        if constexpr (keep == Keep::Nothing) mBits[level][w] = 0;
        while (word) {
            const std::uint64_t bit = w * 64 + std::uint64_t(__builtin_ctzll(word));
            word &= word - 1;
            if (level == 0)
                f(bit);
            else
                walkWord<keep>(level - 1, bit, f);
        }
    }
    // Bits 0 to `top` of a word.
    static std::uint64_t upTo(std::uint64_t top) { return ~std::uint64_t(0) >> (63 - top); }
    // Word w of level 0 has just become non-empty, or empty: the levels
    // above follow.
    void markUpFrom(std::uint64_t w);
    void clearUpFrom(std::uint64_t w);
    bool highestInWordsBelow(std::uint64_t w, std::uint64_t only, std::uint64_t* found) const;

    static constexpr int kMaxLevels = 6;

    int mLevels = 0;
    std::uint64_t* mBits[kMaxLevels] = {};
};

} // namespace qkr
