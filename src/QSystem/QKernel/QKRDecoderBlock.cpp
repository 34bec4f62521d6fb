// Yaz0 groups decoded straight into one memory block with whole-word moves,
// the fast path of the in-memory decoder.
#include "QKRDecoderLocal.h"

#include "pc_port/platform/bytes.h"

namespace QKRDecoder {

namespace {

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

} // namespace

Status wideGroups(const uint8_t*& pos, const uint8_t* end, DirectOut& out) {
    if (uint32_t(end - pos) < kWideGroupIn || !out.roomForGroup()) return kOk;
#if QKR_DECODER_SHUFFLE
    static const bool shuffle = __builtin_cpu_supports("ssse3");
    if (shuffle) return blockGroupsShuffled(pos, end, out);
#endif
    return blockGroups<false>(pos, end, out);
}

} // namespace QKRDecoder
