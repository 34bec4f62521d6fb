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

#include "QSystem/QKernel/QKRLog.h"
#include "pc_port/platform/bytes.h"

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

uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

void store64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// Sixteen bytes in one register, stored with one move.
typedef uint64_t Bytes16 __attribute__((vector_size(16)));

// Two words, `lo` first, as one 16-byte store: a run of literal groups is
// bound by its stores, not by its loads.
void store64x2(uint8_t* p, uint64_t lo, uint64_t hi) {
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
void move16(uint8_t* to, const uint8_t* from) {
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

// ---- outputs ----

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

// Through a window of what was produced: the first `skip` bytes are dropped,
// the rest go to a memory block or, in pieces, to a writer.
struct RingOut {
    RingOut(uint8_t* window, uint32_t skipCount, uint32_t wanted, uint8_t* out, Writer* sink, uint8_t* chunk,
            uint32_t chunkSize)
        : ring(window),
          total(uint64_t(skipCount) + wanted),
          skip(skipCount),
          dst(out),
          writer(sink),
          buf(chunk),
          bufSize(chunkSize) {}

    uint8_t* ring;
    uint32_t rpos = 0;
    uint64_t produced = 0;
    uint64_t total; // skip + bytes to store
    uint32_t skip;
    uint8_t* dst; // null: through the writer
    Writer* writer;
    uint8_t* buf;
    uint32_t bufSize;
    uint32_t bufFill = 0;
    uint32_t stored = 0;
    bool failed = false;

    bool done() const { return produced >= total || failed; }
    uint32_t room() const { return uint32_t(std::min<uint64_t>(total - produced, 0xFFFFFFFFu)); }
    bool roomForGroup() const { return room() >= 8 * kMaxRun + 8; }
    void put(uint8_t b) {
        ring[rpos] = b;
        if (++rpos == kRingSize) rpos = 0;
        if (produced++ < skip) return;
        if (dst) {
            dst[stored++] = b;
            return;
        }
        buf[bufFill++] = b;
        if (bufFill == bufSize) flush();
    }
    bool copy(uint32_t dist, uint32_t len) {
        if (dist > produced) return false;
        uint32_t from = rpos >= dist ? rpos - dist : rpos + kRingSize - dist;
        for (uint32_t i = 0; i < len; ++i) {
            const uint8_t b = ring[from];
            if (++from == kRingSize) from = 0;
            put(b);
        }
        return true;
    }
    void literalsWide(const uint8_t* p, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) put(p[i]);
    }
    bool copyWide(uint32_t dist, uint32_t len) { return copy(dist, len); }
    void flush() {
        if (bufFill && !failed) {
            if (writer->write(buf, bufFill))
                stored += bufFill;
            else
                failed = true;
        }
        bufFill = 0;
    }
    uint32_t written() const { return stored; }
    bool finish() {
        if (!dst) flush();
        return !failed;
    }
};

// ---- inputs ----

struct MemIn {
    const uint8_t* p;
    const uint8_t* end;
    bool refill() { return true; }
};

struct StreamIn {
    uint8_t* buf;
    uint32_t size;
    const uint8_t* p;
    const uint8_t* end;
    Reader* reader;
    uint32_t offset;    // next source position to read
    uint32_t remaining; // source bytes not read yet

    // Reads up to `want` bytes at buf + at; false on a failed read.
    bool fill(uint32_t at, uint32_t want) {
        const uint32_t n = std::min(want, remaining);
        if (n == 0) return true;
        const int32_t got = reader->read(buf + at, n, offset);
        if (got < 0 || uint32_t(got) != n) return false;
        offset += n;
        remaining -= n;
        end = buf + at + n;
        return true;
    }
    bool refill() {
        if (remaining == 0 || p <= buf + size - kGroupMax) return true;
        const uint32_t tail = uint32_t(end - p);
        const uint32_t at = (32 - tail % 32) % 32;
        std::memmove(buf + at, p, tail);
        p = buf + at;
        end = buf + at + tail;
        return fill(at + tail, size - (at + tail));
    }
};

// One Yaz0 group with wide moves, from its header byte at `p`, for outputs
// other than a block (a block has its own loop below): a run of literal flags
// is one move, references go through copyWide. The input holds
// kWideGroupIn bytes at `p` and the output roomForGroup(). False on a
// reference before the start of the output.
template <class Out>
[[gnu::always_inline]] inline bool wideGroup(const uint8_t*& p, Out& out) {
    const uint32_t header = *p++;
    if (header == 0xFF) {
        // Eight literals: the next header's place does not wait for this one's bits.
        out.literalsWide(p, 8);
        p += 8;
        return true;
    }
    uint32_t flags = header << 24; // shifting in zeros keeps each run within the group
    for (int left = 8;;) {
        const int run = std::countl_one(flags);
        out.literalsWide(p, uint32_t(run));
        p += run;
        left -= run;
        if (left == 0) return true;
        flags <<= run + 1;
        const uint32_t b0 = p[0], b1 = p[1];
        p += 2;
        const uint32_t dist = ((b0 & 0x0F) << 8 | b1) + 1;
        const uint32_t len = (b0 >> 4) ? (b0 >> 4) + 2 : uint32_t(*p++) + 18;
        if (!out.copyWide(dist, len)) return false;
        if (--left == 0) return true;
    }
}

// Wide groups while the input holds kWideGroupIn bytes and the output room
// for a group: kOk, or kBadReference with `pos` after the failed item's bytes.
template <class Out>
Status wideGroups(const uint8_t*& pos, const uint8_t* end, Out& out) {
    Out local = out; // the moves store through byte pointers, which could alias `out` but not a local
    const uint8_t* p = pos;
    Status status = kOk;
    while (uint32_t(end - p) >= kWideGroupIn && local.roomForGroup()) {
        if (!wideGroup(p, local)) {
            status = kBadReference;
            break;
        }
    }
    out = local;
    pos = p;
    return status;
}

// ---- wide groups straight into one block ----

// `len` bytes from `dist` (16 or more) back, as a byte-by-byte copy would
// make them, with stores up to kWideSlack past the end. From 32 bytes back
// on, 32-byte steps read only what earlier steps wrote; nearer, the first
// period is kept in registers and stored once per period, so that no load
// waits on a store of the same copy.
[[gnu::always_inline]] inline void copyFar(uint8_t* o, uint32_t dist, uint32_t len) {
    const uint8_t* from = o - dist;
    move16(o, from);
    if (len <= 16) return;
    if (dist >= 32) {
        // Each 32-byte step reads only bytes written before it.
        for (uint32_t i = 16; i < len; i += 32) {
            move16(o + i, from + i);
            move16(o + i + 16, from + i + 16);
        }
        return;
    }
    if (dist >= len) {
        move16(o + 16, from + 16);
        return;
    }
    uint8_t head[16], tail[16];
    std::memcpy(head, from, 16);
    std::memcpy(tail, from + dist - 16, 16);
    for (uint32_t i = 0; i < len; i += dist) {
        std::memcpy(o + i, head, 16);
        std::memcpy(o + i + dist - 16, tail, 16);
    }
}

// A reference whose copy overlaps itself from 16 to 31 bytes back, or a
// shorter period within the first 16 bytes of the output.
[[gnu::noinline]] void rareReference(uint8_t* o, uint32_t dist, uint32_t len) {
    if (dist >= 16) {
        copyFar(o, dist, len);
        return;
    }
    const uint8_t* from = o - dist;
    for (uint32_t i = 0; i < len; ++i) o[i] = from[i];
}

// One reference of a group, decoded ahead of its copy: what it copies, and
// where its bytes end in the input.
struct Item {
    uint32_t dist, len;
    const uint8_t* after;
};

// The reference at p, either form; p moves past its bytes.
[[gnu::always_inline]] inline void decodeReference(const uint8_t*& p, Item& item) {
    const uint32_t code = pcplat::read_be16(p);
    const uint32_t n = code >> 12;
    item.dist = (code & 0x0FFF) + 1;
    item.len = n ? n + 2 : uint32_t(p[2]) + 18;
    p += n ? 2 : 3;
    item.after = p;
}

// A copy from 32 or more bytes back after its first 16 bytes, in 32-byte
// steps: each step reads only bytes written before it.
[[gnu::always_inline]] inline void farCopyAfterFirst(uint8_t* o, const uint8_t* from, uint32_t len) {
    move16(o + 16, from + 16);
    for (uint32_t i = 32; i < len; i += 32) {
        move16(o + i, from + i);
        move16(o + i + 16, from + i + 16);
    }
}

#if QKR_DECODER_SHUFFLE
// The rest of a reference of more than 16 bytes whose first 16 bytes,
// `first`, are stored: from 32 bytes back on in 32-byte steps, a period under
// 16 bytes as more stores of `first`, a copy from 16 to 31 back that does not
// overlap itself as one more move; the rare rest goes out of line.
[[gnu::always_inline]] inline void restOfCopy(uint8_t* o, uint32_t dist, uint32_t len, Bytes16 first) {
    const uint8_t* from = o - dist;
    if (dist >= 32) {
        farCopyAfterFirst(o, from, len);
    } else if (dist < 16) {
        storePattern(o, dist, first, kPatternSteps[dist], len);
    } else if (len <= dist) {
        move16(o + 16, from + 16);
    } else {
        rareReference(o, dist, len);
    }
}
#endif

// One decoded reference, in place: a copy from 32 or more bytes back, or one
// that does not overlap itself within 16 bytes, in whole steps (the bytes
// taken along past the copy's end are rewritten later), a period under 16
// bytes as its pattern; the rare rest goes out of line. With `kShuffle` the
// first 16 bytes of every reference come from one shuffle, and only longer
// ones branch on their distance. False on one before `base`.
template <bool kShuffle>
[[gnu::always_inline]] inline bool copyReference(uint8_t*& o, uint32_t dist, uint32_t len, const uint8_t* base) {
    const uint32_t have = uint32_t(o - base);
    if (dist > have) [[unlikely]]
        return false;
#if QKR_DECODER_SHUFFLE
    if constexpr (kShuffle) {
        const Bytes16 first = firstOfCopy(o, dist);
        std::memcpy(o, &first, 16);
        if (len > 16) restOfCopy(o, dist, len, first);
        o += len;
        return true;
    }
#endif
    const uint8_t* from = o - dist;
    if (dist >= 32) {
        move16(o, from);
        farCopyAfterFirst(o, from, len);
    } else if (len <= 16 && dist >= len) {
        move16(o, from);
    } else if (dist < 16 && have >= 16) [[likely]] {
        fillPattern(o, dist, len);
    } else {
        rareReference(o, dist, len);
    }
    o += len;
    return true;
}

// The items of a group that is not all literals, from its header byte and
// the item bytes at p. False, with p after the failed reference's bytes, on
// a reference before `base`.
template <bool kShuffle>
[[gnu::always_inline]] inline bool mixedGroup(const uint8_t*& p, uint8_t*& o, uint32_t header, const uint8_t* base) {
    if (header == 0) {
        // Eight references, the commonest group of well-compressed data, each
        // decoded while the one before it is copied: a mispredicted branch of
        // that copy then does not throw the next one's decoding away.
        Item next;
        decodeReference(p, next);
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            const Item item = next;
            if (i < 7) decodeReference(p, next);
            if (!copyReference<kShuffle>(o, item.dist, item.len, base)) [[unlikely]] {
                p = item.after;
                return false;
            }
        }
        return true;
    }
    // Reference flags at the top of the word; each pass takes the literals
    // before one reference in a single move, then the reference.
    uint32_t refs = (~header & 0xFFu) << 24;
    uint32_t items = 0;
    while (refs != 0) {
        const uint32_t lits = uint32_t(std::countl_zero(refs));
        store64(o, load64(p));
        o += lits;
        p += lits;
        refs <<= lits + 1;
        items += lits + 1;
        Item item;
        decodeReference(p, item);
        if (!copyReference<kShuffle>(o, item.dist, item.len, base)) [[unlikely]]
            return false;
    }
    // The literals after the last reference.
    store64(o, load64(p));
    o += 8 - items;
    p += 8 - items;
    return true;
}

// A run of all-literal groups from p, eight at a time while the input and
// output limits leave room, up to the first other group.
constexpr uint32_t kOctetIn = 63; // from the first group's header to the eighth's

[[gnu::always_inline]] inline void literalRun(const uint8_t*& p, uint8_t*& o, const uint8_t* lastIn, uint8_t* lastOut) {
    while (lastIn - p >= std::ptrdiff_t(kOctetIn) && o + 64 <= lastOut) {
        // The eight headers side by side, and all eight groups' literals
        // stored, two groups a store, whatever the headers say: the items
        // after the run rewrite the bytes stored past it, and the run's
        // length comes from the first header that is not 0xFF without a
        // branch per group.
        uint64_t headers = 0;
#pragma GCC unroll 8
        for (uint32_t g = 0; g < 8; ++g) headers |= uint64_t(p[9 * g]) << 8 * g;
#pragma GCC unroll 4
        for (uint32_t g = 0; g < 8; g += 2) store64x2(o + 8 * g, load64(p + 9 * g + 1), load64(p + 9 * g + 10));
        const uint64_t others = ~headers;
        if (others == 0) {
            p += 72;
            o += 64;
            continue;
        }
        const uint32_t n = uint32_t(std::countr_zero(others)) / 8;
        p += 9 * n;
        o += 8 * n;
        return;
    }
    while (p <= lastIn && o <= lastOut && *p == 0xFF) {
        store64(o, load64(p + 1));
        p += 9;
        o += 8;
    }
}

// The same as the generic wideGroups for a block, with the positions in
// registers and the bounds as fixed limits.
template <bool kShuffle>
[[gnu::always_inline]] inline Status blockGroups(const uint8_t*& pos, const uint8_t* end, DirectOut& out) {
    const uint8_t* const lastIn = end - kWideGroupIn;
    uint8_t* const lastOut = out.end - (8 * kMaxRun + kWideSlack);
    const uint8_t* const base = out.base;
    const uint8_t* p = pos;
    uint8_t* o = out.cur;
    Status status = kOk;
    while (p <= lastIn && o <= lastOut) {
        uint32_t header = *p;
        if (header == 0xFF) {
            // The run stops at a group that is not all literals, or at a limit.
            literalRun(p, o, lastIn, lastOut);
            if (p > lastIn || o > lastOut) break;
            header = *p;
        }
        ++p;
        if (!mixedGroup<kShuffle>(p, o, header, base)) [[unlikely]] {
            status = kBadReference;
            break;
        }
    }
    pos = p;
    out.cur = o;
    return status;
}

#if QKR_DECODER_SHUFFLE
// The loop compiled for processors with a byte shuffle; everything it calls
// is folded in, so that the shuffle's helper lands inside it.
[[gnu::target("ssse3"), gnu::flatten]] Status blockGroupsShuffled(const uint8_t*& pos, const uint8_t* end,
                                                                  DirectOut& out) {
    return blockGroups<true>(pos, end, out);
}
#endif

Status wideGroups(const uint8_t*& pos, const uint8_t* end, DirectOut& out) {
    if (uint32_t(end - pos) < kWideGroupIn || !out.roomForGroup()) return kOk;
#if QKR_DECODER_SHUFFLE
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    if (shuffle) return blockGroupsShuffled(pos, end, out);
#endif
    return blockGroups<false>(pos, end, out);
}

// One group item by item, checking every read against `end` and stopping
// when the output is complete.
template <class Out>
Status exactGroup(const uint8_t*& p, const uint8_t* end, Out& out) {
    uint32_t code = *p++;
    for (int i = 0; i < 8 && !out.done(); ++i, code <<= 1) {
        if (code & 0x80) {
            if (p == end) return kTruncated;
            out.put(*p++);
        } else {
            if (end - p < 2) return kTruncated;
            const uint32_t b0 = p[0], b1 = p[1];
            p += 2;
            const uint32_t dist = ((b0 & 0x0F) << 8 | b1) + 1;
            uint32_t len;
            if (b0 >> 4) {
                len = (b0 >> 4) + 2;
            } else {
                if (p == end) return kTruncated;
                len = uint32_t(*p++) + 18;
            }
            if (!out.copy(dist, std::min(len, out.room()))) return kBadReference;
        }
    }
    return kOk;
}

template <class In, class Out>
Status szsCore(In& in, Out& out) {
    while (!out.done()) {
        if (!in.refill()) return kReadError;
        const uint8_t* p = in.p;
        const uint8_t* end = in.p < in.end ? in.end : in.p;
        // Groups away from both ends go wide, without per-item checks. A
        // streamed input needs no refill among them: a read position
        // kWideGroupIn before the end of the data lies before the threshold.
        if (uint32_t(end - p) >= kWideGroupIn && out.roomForGroup()) {
            if (wideGroups(p, end, out) != kOk) return kBadReference;
            in.p = p;
            continue;
        }
        if (p == end) return kTruncated;
        const Status status = exactGroup(p, end, out);
        if (status != kOk) return status;
        in.p = p;
    }
    return kOk;
}

template <class Out>
Status szpCore(const uint8_t* src, uint32_t size, Out& out) {
    const uint32_t linkOff = pcplat::read_be32(src + 8), byteOff = pcplat::read_be32(src + 12);
    uint64_t maskPos = kHeaderSize, linkPos = linkOff, bytePos = byteOff;
    while (!out.done()) {
        if (maskPos + 4 > size) return kTruncated;
        uint32_t mask = pcplat::read_be32(src + maskPos);
        maskPos += 4;
        if (linkPos + 64 <= size && bytePos + 32 <= size && out.room() >= 32 * kMaxRun + kWideSlack) {
            for (int bit = 0; bit < 32; ++bit, mask <<= 1) {
                if (mask & 0x80000000u) {
                    out.put(src[bytePos++]);
                } else {
                    const uint32_t link = pcplat::read_be16(src + linkPos);
                    linkPos += 2;
                    const uint32_t dist = (link & 0x0FFF) + 1;
                    const uint32_t len = (link >> 12) ? (link >> 12) + 2 : uint32_t(src[bytePos++]) + 18;
                    if (!out.copyWide(dist, len)) return kBadReference;
                }
            }
        } else {
            for (int bit = 0; bit < 32 && !out.done(); ++bit, mask <<= 1) {
                if (mask & 0x80000000u) {
                    if (bytePos >= size) return kTruncated;
                    out.put(src[bytePos++]);
                } else {
                    if (linkPos + 2 > size) return kTruncated;
                    const uint32_t link = pcplat::read_be16(src + linkPos);
                    linkPos += 2;
                    const uint32_t dist = (link & 0x0FFF) + 1;
                    uint32_t len;
                    if (link >> 12) {
                        len = (link >> 12) + 2;
                    } else {
                        if (bytePos >= size) return kTruncated;
                        len = uint32_t(src[bytePos++]) + 18;
                    }
                    if (!out.copy(dist, std::min(len, out.room()))) return kBadReference;
                }
            }
        }
    }
    return kOk;
}

void logFailure(const char* format, Status status, uint32_t written, uint32_t wanted) {
    QKRLogf("[QKRDecomp] %s expansion failed: %s after %u of %u bytes", format, statusText(status), written, wanted);
}

template <class Run>
Result runInMemory(const char* format, uint32_t expanded, uint32_t length, uint32_t skip, uint8_t* dst, Run run) {
    const uint32_t wanted = std::min(expanded - skip, length);
    Result r;
    if (skip == 0) {
        DirectOut out{dst, dst, dst + wanted};
        r.status = run(out);
        r.written = out.written();
    } else {
        uint8_t ring[kRingSize];
        RingOut out(ring, skip, wanted, dst, nullptr, nullptr, 0);
        r.status = run(out);
        r.written = out.written();
    }
    if (!r.ok()) logFailure(format, r.status, r.written, wanted);
    return r;
}

} // namespace

int checkCompressed(const void* bytes) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    if (b[0] != 'Y' || b[1] != 'a' || b[3] != '0') return kNone;
    if (b[2] == 'y') return kSZP;
    if (b[2] == 'z') return kSZS;
    return kNone;
}

uint32_t expandedSize(const void* bytes) { return pcplat::read_be32(static_cast<const uint8_t*>(bytes) + 4); }

const char* statusText(Status status) {
    switch (status) {
    case kOk: return "done";
    case kBadMagic: return "no Yay0/Yaz0 magic";
    case kTruncated: return "the compressed data end early";
    case kBadReference: return "a back-reference before the start of the output";
    case kReadError: return "the compressed data could not be read";
    case kWriteError: return "the output could not be written";
    case kSkipTooLarge: return "the skip lies beyond the expanded size";
    }
    return "unknown";
}

namespace {

// Whether `src` holds a whole header of the `kind`; logs why not.
bool headerOk(const uint8_t* src, uint32_t srcSize, int kind, const char* format) {
    if (src && srcSize >= kHeaderSize && checkCompressed(src) == kind) return true;
    QKRLogf("[QKRDecomp] %s expansion failed: %s", format,
            src && srcSize < kHeaderSize ? "no room for the header" : statusText(kBadMagic));
    return false;
}

} // namespace

Result decodeSZS(const uint8_t* src, uint32_t srcSize, uint8_t* dst, uint32_t length, uint32_t skip) {
    if (!headerOk(src, srcSize, kSZS, "Yaz0")) return {kBadMagic, 0};
    const uint32_t expanded = expandedSize(src);
    if (length == 0 || skip >= expanded) return {};
    return runInMemory("Yaz0", expanded, length, skip, dst, [&](auto& out) {
        MemIn in{src + kHeaderSize, src + srcSize};
        return szsCore(in, out);
    });
}

Result decodeSZP(const uint8_t* src, uint32_t srcSize, uint8_t* dst, uint32_t length, uint32_t skip) {
    if (!headerOk(src, srcSize, kSZP, "Yay0")) return {kBadMagic, 0};
    const uint32_t expanded = expandedSize(src);
    if (length == 0 || expanded < skip) return {};
    return runInMemory("Yay0", expanded, length, skip, dst, [&](auto& out) { return szpCore(src, srcSize, out); });
}

StreamJob StreamJob::toMemory(Reader* reader, uint32_t sourceSize, uint32_t sourceOffset, uint8_t* readBuffer,
                              uint32_t readSize, uint8_t* ring, uint8_t* dst, uint32_t skip, uint32_t maxOut) {
    StreamJob job;
    job.reader = reader;
    job.sourceSize = sourceSize;
    job.sourceOffset = sourceOffset;
    job.readBuffer = readBuffer;
    job.readSize = readSize;
    job.ring = ring;
    job.dst = dst;
    job.skip = skip;
    job.maxOut = maxOut;
    return job;
}

Result streamSZS(const StreamJob& job) {
    Result r;
    if (job.sourceOffset > job.sourceSize) {
        QKRLogf("[QKRDecomp] streamed Yaz0 expansion failed: offset %u past the end of %u bytes", job.sourceOffset,
                job.sourceSize);
        return {kReadError, 0};
    }
    StreamIn in{job.readBuffer,
                job.readSize,
                job.readBuffer,
                job.readBuffer,
                job.reader,
                job.sourceOffset,
                job.sourceSize - job.sourceOffset};
    if (!in.fill(0, job.readSize)) {
        QKRLogf("[QKRDecomp] streamed Yaz0 expansion failed: %s", statusText(kReadError));
        return {kReadError, 0};
    }
    if (in.end - in.p < std::ptrdiff_t(kHeaderSize) || checkCompressed(in.p) != kSZS) {
        QKRLogf("[QKRDecomp] streamed Yaz0 expansion failed: %s", statusText(kBadMagic));
        return {kBadMagic, 0};
    }
    const uint32_t expanded = expandedSize(in.p);
    if (expanded < job.skip) {
        QKRLogf("[QKRDecomp] streamed Yaz0 expansion failed: skip %u beyond the expanded size %u", job.skip, expanded);
        return {kSkipTooLarge, 0};
    }
    const uint32_t wanted = std::min(expanded - job.skip, job.maxOut);
    if (wanted == 0) return r;
    in.p += kHeaderSize;

    if (job.skip == 0 && !job.writer) {
        DirectOut out{job.dst, job.dst, job.dst + wanted};
        r.status = szsCore(in, out);
        r.written = out.written();
    } else {
        RingOut out(job.ring, job.skip, wanted, job.writer ? nullptr : job.dst, job.writer, job.outBuffer, job.outSize);
        r.status = szsCore(in, out);
        if (!out.finish() && r.status == kOk) r.status = kWriteError;
        r.written = out.written();
    }
    if (!r.ok()) logFailure("streamed Yaz0", r.status, r.written, wanted);
    return r;
}

} // namespace QKRDecoder

#undef QKR_DECODER_SHUFFLE
