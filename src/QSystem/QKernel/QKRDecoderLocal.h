// The decoder's limits, word moves and its one-block output, shared by the
// decoder (QKRDecoder.cpp) and its wide groups straight into one block
// (QKRDecoderBlock.cpp).
#pragma once

#include "QSystem/QKernel/QKRDecoder.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
// Short periods can be spread by a byte shuffle on processors that have one,
// chosen once at run time: the build itself assumes only the baseline set.
#define QKR_DECODER_SHUFFLE 1
#endif

namespace QKRDecoder {

namespace {

constexpr uint32_t kMaxRun = 273; // longest Yaz0 / Yay0 back-reference
constexpr uint32_t kHeaderSize = 0x10;
// A Yaz0 group decoded with whole-word moves reads at most this many bytes
// from its header on: the header, seven three-byte references, and an
// eight-byte load for a last literal.
constexpr uint32_t kWideGroupIn = 32;
// How far such moves may store past the end of an item: a 32-byte step
// that starts before it, or one period (under 32 bytes) of a copy that
// overlaps itself.
constexpr uint32_t kWideSlack = 32;
static_assert(kWideGroupIn > kGroupMax, "wide groups must not pass the streamed input's refill threshold");

// ---- word moves ----

inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

inline void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// Sixteen bytes in one register, stored with one move.
typedef uint64_t Bytes16 __attribute__((vector_size(16)));

// Two words, `lo` first, as one 16-byte store: a run of literal groups is
// bound by its stores, not by its loads.
inline void store64x2(uint8_t* p, uint64_t lo, uint64_t hi) {
    const Bytes16 both = {lo, hi};
    std::memcpy(p, &both, 16);
}

// The first eight bytes of the output of a copy from `dist` (1 to 15) bytes
// before `at`, and the eight after them, as words in memory order. Up to
// eight bytes from `at` on may be read as well, but do not count.
struct Pattern {
    uint64_t lo, hi;
};

// Both forms are worked out and one is kept by a mask: which one a copy
// needs changes from one reference to the next, and a branch on it would
// guess wrong half of the time.
[[gnu::always_inline]] inline Pattern patternOf(const uint8_t* at, uint32_t dist) {
    const bool wide = dist >= 8;
    // From eight bytes back on: the period's first eight bytes, then its rest
    // followed by its start (no rest for a period of eight).
    const uint32_t far = wide ? dist : 8;
    const uint32_t rest = 8 * (far - 8);
    const uint64_t farLo = load64(at - far);
    const uint64_t farHi = (load64(at - far + 8) & ((uint64_t(1) << rest) - 1)) | farLo << rest;
    // Nearer: the period repeated over a word (the multiplier places its
    // copies side by side; what passes the word is cut off), then the same
    // from the phase of byte eight: shifting by whole periods changes nothing
    // where the two halves overlap.
    static constexpr uint64_t kRepeat[8] = {0,
                                            0x0101010101010101ull,
                                            0x0001000100010001ull,
                                            0x0001000001000001ull,
                                            0x0000000100000001ull,
                                            0x0000010000000001ull,
                                            0x0001000000000001ull,
                                            0x0100000000000001ull};
    // 8 % period, from a table: a division costs more than the whole pattern.
    static constexpr uint8_t kPhase[8] = {0, 0, 0, 2, 0, 3, 2, 1};
    const uint32_t near = wide ? 1 : dist;
    const uint64_t period = load64(at - 8) >> 8 * (8 - near);
    const uint64_t nearLo = period * kRepeat[near];
    const uint32_t phase = kPhase[near];
    const uint64_t nearHi = nearLo >> 8 * phase | nearLo << 8 * (near - phase);
    const uint64_t pick = 0 - uint64_t(wide);
    return {(farLo & pick) | (nearLo & ~pick), (farHi & pick) | (nearHi & ~pick)};
}

// Through a copy: the two ranges may overlap (a short reference's move takes
// along bytes past its own end).
inline void move16(uint8_t* to, const uint8_t* from) {
    uint8_t bytes[16];
    std::memcpy(bytes, from, 16);
    std::memcpy(to, bytes, 16);
}

// A whole number of periods of a pattern under 16 bytes per 16-byte store,
// so that each store starts in phase (from a table: a division costs more
// than the stores).
constexpr uint8_t kPatternSteps[16] = {0, 16, 16, 15, 16, 15, 12, 14, 16, 9, 10, 11, 12, 13, 14, 15};

// `pattern` (16 bytes of a period of `dist`, 1 to 15) stored from `start`, a
// whole number of periods into the copy, until `len` bytes are covered. Two
// stores a pass: half the passes, and the second store of the last one ends
// at most 31 bytes past the end.
[[gnu::always_inline]] inline void storePattern(uint8_t* at, uint32_t dist, Bytes16 pattern, uint32_t start,
                                                uint32_t len) {
    const uint32_t step = kPatternSteps[dist];
    for (uint32_t i = start; i < len; i += 2 * step) {
        std::memcpy(at + i, &pattern, 16);
        std::memcpy(at + i + step, &pattern, 16);
    }
}

// `len` bytes repeating the `dist` (1 to 15) bytes before `at`, as a
// byte-by-byte back-reference copy would produce them, in 16-byte stores that
// may pass the end by up to 31 bytes. The 16 bytes before `at` are read.
[[gnu::always_inline]] inline void fillPattern(uint8_t* at, uint32_t dist, uint32_t len) {
    if constexpr (std::endian::native == std::endian::little) {
        const Pattern pattern = patternOf(at, dist);
        storePattern(at, dist, Bytes16{pattern.lo, pattern.hi}, 0, len);
    } else {
        const uint8_t* from = at - dist;
        for (uint32_t i = 0; i < len; ++i) at[i] = from[i];
    }
}

#if QKR_DECODER_SHUFFLE
// For each distance, which of the 16 bytes from `dist` back each of the first
// 16 bytes of the copy takes: byte i % dist of a period under 16 bytes, byte i
// itself (row 16) from 16 bytes back on.
struct CopyPicks {
    alignas(16) uint8_t at[17][16];
};

constexpr CopyPicks copyPicks() {
    CopyPicks t{};
    for (uint32_t dist = 1; dist <= 16; ++dist)
        for (uint32_t i = 0; i < 16; ++i) t.at[dist][i] = uint8_t(i % dist);
    return t;
}

// The first 16 bytes of a copy from `dist` (1 to 4096) back of at least 16
// bytes, as a byte-by-byte copy would make them, by one shuffle of the 16
// bytes from `dist` back (those from `at` on do not count): the same for
// every distance, without a branch.
[[gnu::target("ssse3")]] inline Bytes16 firstOfCopy(const uint8_t* at, uint32_t dist) {
    static constexpr CopyPicks kPicks = copyPicks();
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - dist));
    const __m128i picks = _mm_load_si128(reinterpret_cast<const __m128i*>(kPicks.at[std::min(dist, 16u)]));
    return Bytes16(_mm_shuffle_epi8(bytes, picks));
}
#endif

} // namespace

// Straight into one memory block; back-references read the block itself.
struct DirectOut {
    uint8_t* base;
    uint8_t* cur;
    uint8_t* end;

    bool done() const { return cur >= end; }
    uint32_t room() const { return uint32_t(end - cur); }
    uint32_t written() const { return uint32_t(cur - base); }
    // Whether a whole group fits with room for the wide moves' overshoot;
    // bytes stored past an item's end are rewritten by the items after it.
    bool roomForGroup() const { return room() >= 8 * kMaxRun + kWideSlack; }
    void put(uint8_t b) { *cur++ = b; }
    // `len` never exceeds room().
    bool copy(uint32_t dist, uint32_t len) {
        if (dist > written()) return false;
        const uint8_t* from = cur - dist;
        if (dist >= len) {
            std::memcpy(cur, from, len);
        } else if (dist == 1) {
            std::memset(cur, *from, len);
        } else {
            for (uint32_t i = 0; i < len; ++i) cur[i] = from[i];
        }
        cur += len;
        return true;
    }
    // The same with stores up to kWideSlack past the end.
    bool copyWide(uint32_t dist, uint32_t len) {
        const uint32_t have = written();
        if (dist > have) return false;
        if (dist >= 16) {
            // Each 16-byte step reads only bytes written before it.
            const uint8_t* from = cur - dist;
            std::memcpy(cur, from, 16);
            for (uint32_t i = 16; i < len; i += 16) std::memcpy(cur + i, from + i, 16);
            cur += len;
            return true;
        }
        if (have < 16) return copy(dist, len);
        fillPattern(cur, dist, len);
        cur += len;
        return true;
    }
    bool finish() { return true; }
};

// Whole groups straight into the block while both the input and the output
// have room for a group; the rest is left to the checked path.
Status wideGroups(const uint8_t*& pos, const uint8_t* end, DirectOut& out);

} // namespace QKRDecoder
