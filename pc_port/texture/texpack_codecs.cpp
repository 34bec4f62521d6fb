// BC1 to BC3 and BC7 block codecs and the compressed-format table.
#include "pc_port/texture/texpack_codecs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "pc_port/platform/bytes.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texture_gl.h"

namespace {

// ---- BC1 to BC3 ----

uint8_t expand5(uint32_t v) { return uint8_t((v * 527 + 23) >> 6); }
// Integer form of v * 255 / 63 rounded to nearest: 32 gives (33152 + 132) >> 8 = 130, and 63 gives
// 255.
uint8_t expand6(uint32_t v) { return uint8_t((v * 1036 + 132) >> 8); }

// Kept at 5 and 6 bits rather than widened, because the blended palette colours are computed from
// sums of the raw fields.
struct Fields {
    uint32_t r, g, b;
};
Fields fields(uint16_t c) { return {uint32_t(c >> 11), uint32_t((c >> 5) & 63), uint32_t(c & 31)}; }

void set(uint8_t* o, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    o[0] = r;
    o[1] = g;
    o[2] = b;
    o[3] = a;
}

// ---- BC7 ----

struct Bc7Mode {
    // Widths in bits, except that subsets is a count and the two p-bit members serve as flags:
    // endpoint_pbits means one p-bit per endpoint, shared_pbits one for both endpoints of a
    // subset.
    int subsets, partition_bits, rotation_bits, index_select_bits, colour_bits, alpha_bits, endpoint_pbits,
        shared_pbits, index_bits, index2_bits;
};

// Indexed by mode number. The fields of a mode fill the block's 128 bits, which is a quick check
// on a row: mode 6 has 7 mode bits, 56 endpoint bits, 2 p-bits and 16 * 4 - 1 = 63 index bits.
constexpr Bc7Mode kModes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Two-subset partitions: bit i is the subset of texel i.
constexpr uint16_t kPartitions2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};

// One row per partition, one column per texel. Mode 0 has 4 partition bits, so it reaches just the
// first 16 rows; mode 2 reaches all 64.
constexpr uint8_t kPartitions3[64][16] = {
    {0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 1, 2, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 2, 0, 0, 1, 2, 2, 1, 1, 2, 2, 1, 1}, {0, 2, 2, 2, 0, 0, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2}, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 2, 2},
    {0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2},
    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2},
    {0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2}, {0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2},
    {0, 0, 1, 1, 0, 1, 1, 2, 1, 1, 2, 2, 1, 2, 2, 2}, {0, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 0, 2, 2, 2, 0},
    {0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 2, 1, 1, 2, 2}, {0, 1, 1, 1, 0, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 0},
    {0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2}, {0, 0, 2, 2, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1},
    {0, 1, 1, 1, 0, 1, 1, 1, 0, 2, 2, 2, 0, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 2, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2}, {0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 1, 0, 2, 2, 1, 0},
    {0, 1, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1, 0, 0, 0, 0}, {0, 0, 1, 2, 0, 0, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2},
    {0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1},
    {0, 0, 2, 2, 1, 1, 0, 2, 1, 1, 0, 2, 0, 0, 2, 2}, {0, 1, 1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 2, 2, 2, 2},
    {0, 0, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1}, {0, 0, 0, 0, 2, 0, 0, 0, 2, 2, 1, 1, 2, 2, 2, 1},
    {0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 2, 2, 2}, {0, 2, 2, 2, 0, 0, 2, 2, 0, 0, 1, 2, 0, 0, 1, 1},
    {0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 2, 2, 0, 2, 2, 2}, {0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0},
    {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0},
    {0, 1, 2, 0, 2, 0, 1, 2, 1, 2, 0, 1, 0, 1, 2, 0}, {0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0, 0, 1, 1},
    {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1}, {0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2},
    {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1}, {0, 0, 2, 2, 1, 1, 2, 2, 0, 0, 2, 2, 1, 1, 2, 2},
    {0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 1, 1}, {0, 2, 2, 0, 1, 2, 2, 1, 0, 2, 2, 0, 1, 2, 2, 1},
    {0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1, 0, 1}, {0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1},
    {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2}, {0, 2, 2, 2, 0, 1, 1, 1, 0, 2, 2, 2, 0, 1, 1, 1},
    {0, 0, 0, 2, 1, 1, 1, 2, 0, 0, 0, 2, 1, 1, 1, 2}, {0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2},
    {0, 2, 2, 2, 0, 1, 1, 1, 0, 1, 1, 1, 0, 2, 2, 2}, {0, 0, 0, 2, 1, 1, 1, 2, 1, 1, 1, 2, 0, 0, 0, 2},
    {0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 1, 2},
    {0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2},
    {0, 0, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 0, 0, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2},
    {0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1}, {0, 2, 2, 2, 1, 2, 2, 2, 0, 2, 2, 2, 1, 2, 2, 2},
    {0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 1, 1, 2, 0, 1, 1, 2, 2, 0, 1, 2, 2, 2, 0},
};

// Anchor texels: subset 1 of two-subset partitions; subsets 1 and 2 of
// three-subset ones.
constexpr uint8_t kAnchor2[64] = {15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2, 2, 8,
                                  8,  15, 2,  8,  2,  2,  8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2, 8, 2, 2,
                                  2,  15, 15, 6,  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2, 15};
constexpr uint8_t kAnchor3a[64] = {3,  3,  15, 15, 8, 3,  15, 15, 8,  8,  6, 6,  6, 5,  3, 3,  3,  3,  8,  15, 3,  3,
                                   6,  10, 5,  8,  8, 6,  8,  5,  15, 15, 8, 15, 3, 5,  6, 10, 8,  15, 15, 3,  15, 5,
                                   15, 15, 15, 15, 3, 15, 5,  5,  5,  8,  5, 10, 5, 10, 8, 13, 15, 12, 3,  3};
constexpr uint8_t kAnchor3b[64] = {15, 8, 8, 3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,
                                   15, 8, 3, 15, 6,  10, 15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15,
                                   3,  6, 6, 8,  15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8};

// Weights out of 64. The tables are symmetric, so an entry and its mirror add up to 64; the
// encoder depends on this when it swaps the endpoints and flips the indices.
constexpr uint8_t kWeights2[4] = {0, 21, 43, 64};
constexpr uint8_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr uint8_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

const uint8_t* weights(int bits) { return bits == 2 ? kWeights2 : bits == 3 ? kWeights3 : kWeights4; }

// Reads from the lowest bit of a byte upwards, and the first bit read is the lowest of the value.
// From position 6 of the bytes 0x40, 0x01 a read of 3 gives bits 1, 0, 1, so 5. A read of 0 bits
// returns 0 and does not move, which lets the decoder read fields a mode lacks. There is no end
// check; the mode widths keep it inside the block.
struct BitReader {
    const uint8_t* p;
    int at = 0;
    uint32_t read(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++at) v |= uint32_t((p[at >> 3] >> (at & 7)) & 1) << i;
        return v;
    }
};

int subset_of(const Bc7Mode& m, uint32_t partition, int texel) {
    if (m.subsets == 2) return (kPartitions2[partition] >> texel) & 1;
    if (m.subsets == 3) return kPartitions3[partition][texel];
    return 0;
}

// The top index bit of an anchor texel is not stored and is taken as 0, so its index is read one
// bit short. A wrong answer here shifts the indices that follow.
bool is_anchor(const Bc7Mode& m, uint32_t partition, int texel) {
    if (texel == 0) return true;
    if (m.subsets == 2) return texel == kAnchor2[partition];
    if (m.subsets == 3) return texel == kAnchor3a[partition] || texel == kAnchor3b[partition];
    return false;
}

// Repeats the top bits in the freed low bits so that the full range is reached: for 5 bits, 31
// becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. At 8 bits the value is unchanged.
uint8_t widen(uint32_t v, int bits) {
    v <<= (8 - bits);
    return uint8_t(v | (v >> bits));
}

// Weight 0 returns e0 and weight 64 returns e1 exactly; the 32 rounds to nearest. From 0 to 255
// with weight 21: (5355 + 32) >> 6 = 84.
uint8_t interpolate(uint8_t e0, uint8_t e1, uint8_t w) { return uint8_t(((64 - w) * e0 + w * e1 + 32) >> 6); }

// ---- BC7 encoder ----

// The 7-bit values of an endpoint under one p-bit and their squared error.
float quantise(const float c[4], int p, int q[4]) {
    // The decoder will see 2 * q + p, so with p = 1 the reachable values are odd and with p = 0
    // even. For c = 255, p = 0 is clamped to 127 and gives 254, while p = 1 gives 255 without
    // error.
    float err = 0;
    for (int k = 0; k < 4; ++k) {
        const float v = p ? std::floor((c[k] - 1.0f) * 0.5f + 0.5f) : std::floor(c[k] * 0.5f + 0.5f);
        q[k] = std::clamp(int(v), 0, 127);
        const float d = float(2 * q[k] + p) - c[k];
        err += d * d;
    }
    return err;
}

// The endpoint's 8-bit values and p-bit; p-bit 1 only when strictly better.
void pick_endpoint(const float c[4], int e[4], int& pbit) {
    // The four channels share one p-bit, so the choice is a compromise: for (10, 20, 30, 255) the
    // error is 1 with p = 0 and 3 with p = 1, so 0 is taken and alpha becomes 254.
    int q0[4], q1[4];
    const float err0 = quantise(c, 0, q0), err1 = quantise(c, 1, q1);
    pbit = err1 < err0 ? 1 : 0;
    for (int k = 0; k < 4; ++k) e[k] = 2 * (pbit ? q1[k] : q0[k]) + pbit;
}

// The counterpart of BitReader, in the same bit order. It only sets bits and does not clear them,
// so the output must be zero beforehand.
struct BitWriter {
    uint8_t* out;
    int at = 0;
    void write(uint32_t v, int n) {
        for (int i = 0; i < n; ++i, ++at)
            if ((v >> i) & 1) out[at >> 3] = uint8_t(out[at >> 3] | (1 << (at & 7)));
    }
};

struct FormatEntry {
    uint32_t format;
    uint32_t block_bytes;
    void (*decode)(const uint8_t*, uint8_t*, size_t);
};

// The formats come in pairs sharing a decoder; the decoded bytes are the stored values, with no
// colour space conversion. A format missing here has block size 0 and cannot be decoded.
constexpr FormatEntry kFormats[] = {
    {0x83F1, 8, pc_texpack_decode_bc1},  {0x8C4D, 8, pc_texpack_decode_bc1},  {0x83F2, 16, pc_texpack_decode_bc2},
    {0x8C4E, 16, pc_texpack_decode_bc2}, {0x83F3, 16, pc_texpack_decode_bc3}, {0x8C4F, 16, pc_texpack_decode_bc3},
    {0x8E8C, 16, pc_texpack_decode_bc7}, {0x8E8D, 16, pc_texpack_decode_bc7},
};

const FormatEntry* find_format(uint32_t format) {
    for (const FormatEntry& e : kFormats)
        if (e.format == format) return &e;
    return nullptr;
}

} // namespace

void pc_texpack_decode_bc_colour(const uint8_t* block, uint8_t* out, size_t pitch, bool force_four_colours) {
    const uint16_t c0 = pcplat::read_le16(block), c1 = pcplat::read_le16(block + 2);
    const Fields f0 = fields(c0), f1 = fields(c1);
    uint8_t pal[4][4];
    set(pal[0], expand5(f0.r), expand6(f0.g), expand5(f0.b), 255);
    set(pal[1], expand5(f1.r), expand6(f1.g), expand5(f1.b), 255);
    // The order of the two colours selects the palette: c0 above c1 gives two blends at thirds,
    // otherwise, also when they are equal, one midpoint and transparent black. BC2 and BC3 carry
    // their own alpha and force the first form.
    if (c0 > c1 || force_four_colours) {
        // Widens and divides in one rounded step, avoiding a second rounding: s is a sum of up to
        // 3 * 31 = 93, and s = 62 gives (21762 + 61) >> 7 = 170, two thirds of 255.
        auto third5 = [](uint32_t s) { return uint8_t((s * 351 + 61) >> 7); };
        auto third6 = [](uint32_t s) { return uint8_t((s * 2763 + 1039) >> 11); };
        set(pal[2], third5(2 * f0.r + f1.r), third6(2 * f0.g + f1.g), third5(2 * f0.b + f1.b), 255);
        set(pal[3], third5(f0.r + 2 * f1.r), third6(f0.g + 2 * f1.g), third5(f0.b + 2 * f1.b), 255);
    } else {
        auto half5 = [](uint32_t s) { return uint8_t((s * 1053 + 125) >> 8); };
        auto half6 = [](uint32_t s) { return uint8_t((s * 4145 + 1019) >> 11); };
        set(pal[2], half5(f0.r + f1.r), half6(f0.g + f1.g), half5(f0.b + f1.b), 255);
        set(pal[3], 0, 0, 0, 0);
    }
    // Two bits per texel, lowest first, row by row.
    const uint32_t indices = pcplat::read_le32(block + 4);
    for (int i = 0; i < 16; ++i) std::memcpy(out + (i / 4) * pitch + (i % 4) * 4, pal[(indices >> (2 * i)) & 3], 4);
}

void pc_texpack_decode_bc1(const uint8_t* block, uint8_t* out, size_t pitch) {
    pc_texpack_decode_bc_colour(block, out, pitch, false);
}

void pc_texpack_decode_bc2(const uint8_t* block, uint8_t* out, size_t pitch) {
    // The colour pass has written 255 into the alpha bytes, so alpha has to follow it. Multiplying
    // by 17 spreads 4 bits over the full range: 8 gives 136 and 15 gives 255.
    pc_texpack_decode_bc_colour(block + 8, out, pitch, true);
    for (int r = 0; r < 4; ++r) {
        const uint16_t row = pcplat::read_le16(block + 2 * r);
        for (int c = 0; c < 4; ++c) out[r * pitch + c * 4 + 3] = uint8_t(((row >> (4 * c)) & 15) * 17);
    }
}

void pc_texpack_decode_bc3(const uint8_t* block, uint8_t* out, size_t pitch) {
    pc_texpack_decode_bc_colour(block + 8, out, pitch, true);
    const uint32_t a0 = block[0], a1 = block[1];
    uint8_t pal[8] = {uint8_t(a0), uint8_t(a1)};
    // As with the colours, order selects the ramp. For a0 = 200 and a1 = 60 there are six steps
    // between them, the first (6 * 200 + 60) / 7 = 180. With the values exchanged there are four,
    // the first (4 * 60 + 200) / 5 = 88, and the last two entries are fixed at 0 and 255.
    if (a0 > a1) {
        for (uint32_t k = 1; k <= 6; ++k) pal[k + 1] = uint8_t(((7 - k) * a0 + k * a1) / 7);
    } else {
        for (uint32_t k = 1; k <= 4; ++k) pal[k + 1] = uint8_t(((5 - k) * a0 + k * a1) / 5);
        pal[6] = 0;
        pal[7] = 255;
    }
    // The 3-bit indices cross byte borders (texel 5 uses bits 15 to 17), so the six bytes are
    // joined into one number first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[(i / 4) * pitch + (i % 4) * 4 + 3] = pal[(bits >> (3 * i)) & 7];
}

void pc_texpack_decode_bc7(const uint8_t* block, uint8_t* out, size_t pitch) {
    // The mode is the position of the lowest set bit: 0x40 is mode 6, and reading goes on at bit
    // 7. A first byte of 0 names no mode, and the block becomes transparent black.
    int mode = 0;
    while (mode < 8 && !(block[0] & (1 << mode))) ++mode;
    if (mode == 8) {
        for (int r = 0; r < 4; ++r) std::memset(out + r * pitch, 0, 16);
        return;
    }
    const Bc7Mode& m = kModes[mode];
    BitReader br{block, mode + 1};
    const uint32_t partition = br.read(m.partition_bits);
    const uint32_t rotation = br.read(m.rotation_bits);
    const uint32_t index_select = br.read(m.index_select_bits);
    const int ends = m.subsets * 2;
    // Endpoints are stored channel by channel, the reds of all endpoints first, so the channel
    // loop must be the outer one.
    uint32_t ep[6][4] = {};
    for (int c = 0; c < 3; ++c)
        for (int e = 0; e < ends; ++e) ep[e][c] = br.read(m.colour_bits);
    for (int e = 0; e < ends; ++e) ep[e][3] = m.alpha_bits ? br.read(m.alpha_bits) : 0;
    int colour_bits = m.colour_bits, alpha_bits = m.alpha_bits;
    // A p-bit becomes the lowest bit of the endpoint's channels, which makes them one bit wider:
    // 100 with p-bit 1 is 201. Modes without alpha keep an alpha width of 0 and so still get 255
    // below.
    if (m.endpoint_pbits) {
        for (int e = 0; e < ends; ++e) {
            const uint32_t p = br.read(1);
            for (int c = 0; c < 4; ++c) ep[e][c] = ep[e][c] << 1 | p;
        }
        ++colour_bits;
        if (alpha_bits) ++alpha_bits;
    } else if (m.shared_pbits) {
        // The mode with shared p-bits has no alpha, so just the colour width grows.
        for (int s = 0; s < m.subsets; ++s) {
            const uint32_t p = br.read(1);
            for (int e = 2 * s; e < 2 * s + 2; ++e)
                for (int c = 0; c < 4; ++c) ep[e][c] = ep[e][c] << 1 | p;
        }
        ++colour_bits;
    }
    uint8_t e8[6][4];
    for (int e = 0; e < ends; ++e) {
        for (int c = 0; c < 3; ++c) e8[e][c] = widen(ep[e][c], colour_bits);
        e8[e][3] = alpha_bits ? widen(ep[e][3], alpha_bits) : 255;
    }
    uint32_t idx[16], idx2[16] = {};
    for (int i = 0; i < 16; ++i) idx[i] = br.read(m.index_bits - (is_anchor(m, partition, i) ? 1 : 0));
    if (m.index2_bits)
        for (int i = 0; i < 16; ++i) idx2[i] = br.read(m.index2_bits - (i == 0 ? 1 : 0));
    for (int i = 0; i < 16; ++i) {
        const int s = subset_of(m, partition, i);
        const uint8_t* lo = e8[2 * s];
        const uint8_t* hi = e8[2 * s + 1];
        uint8_t px[4];
        if (m.index2_bits == 0) {
            const uint8_t w = weights(m.index_bits)[idx[i]];
            for (int c = 0; c < 4; ++c) px[c] = interpolate(lo[c], hi[c], w);
        } else {
            // Mode 4 and 5: the colour and alpha indices, swapped by the
            // index-selection bit.
            const uint8_t wc = index_select ? weights(m.index2_bits)[idx2[i]] : weights(m.index_bits)[idx[i]];
            // In mode 4 the first index set has 2 bits and the second 3, so the selection bit
            // decides whether colour or alpha gets the finer steps. Mode 5 has no such bit and
            // reads it as 0, giving colour the first set.
            const uint8_t wa = index_select ? weights(m.index_bits)[idx[i]] : weights(m.index2_bits)[idx2[i]];
            for (int c = 0; c < 3; ++c) px[c] = interpolate(lo[c], hi[c], wc);
            px[3] = interpolate(lo[3], hi[3], wa);
        }
        // Rotation 1, 2 or 3 exchanges alpha with red, green or blue. It has to come after the
        // blending, since the endpoints are stored in the exchanged order.
        if (rotation) std::swap(px[3], px[rotation - 1]);
        std::memcpy(out + (i / 4) * pitch + (i % 4) * 4, px, 4);
    }
}

// Writes mode 6 blocks: one line through the 16 texels in RGBA space, with 16 steps along it. The
// line runs through the mean along the direction of greatest spread, its ends are rounded to what
// the mode can store, and each texel then takes the nearest step.
void pc_texpack_encode_bc7(const uint8_t texels[64], uint8_t out[16]) {
    float mean[4] = {}, lo[4] = {255, 255, 255, 255}, hi[4] = {};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 4; ++c) {
            const float v = texels[4 * i + c];
            mean[c] += v;
            lo[c] = std::min(lo[c], v);
            hi[c] = std::max(hi[c], v);
        }
    for (float& v : mean) v *= 0.0625f;
    float cov[4][4] = {};
    for (int i = 0; i < 16; ++i) {
        float d[4];
        for (int c = 0; c < 4; ++c) d[c] = texels[4 * i + c] - mean[c];
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) cov[a][b] += d[a] * d[b];
    }
    // The channel with the widest range is the starting direction for the iteration below, so the
    // start has some spread whenever the texels differ. A tie goes to the lower channel.
    int widest = 0;
    for (int c = 1; c < 4; ++c)
        if (hi[c] - lo[c] > hi[widest] - lo[widest]) widest = c;
    float axis[4] = {};
    axis[widest] = 1.0f;
    // Repeated multiplication by the covariance turns the axis towards the greatest spread. The
    // matrix is not divided by 16, as the length is normalised anyway. For a block of one colour
    // the product is 0, and the break avoids dividing by it; the endpoints then both fall on the
    // mean.
    for (int step = 0; step < 6; ++step) {
        float v[4] = {};
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) v[a] += cov[a][b] * axis[b];
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
        if (len < 0.0001f) break;
        for (int a = 0; a < 4; ++a) axis[a] = v[a] / len;
    }
    float tmin = 0, tmax = 0;
    for (int i = 0; i < 16; ++i) {
        float t = 0;
        for (int c = 0; c < 4; ++c) t += (texels[4 * i + c] - mean[c]) * axis[c];
        tmin = std::min(tmin, t);
        tmax = std::max(tmax, t);
    }
    float low[4], high[4];
    for (int c = 0; c < 4; ++c) {
        // The line can leave the byte range in one channel while following another, so its ends
        // are clamped.
        low[c] = std::clamp(mean[c] + axis[c] * tmin, 0.0f, 255.0f);
        high[c] = std::clamp(mean[c] + axis[c] * tmax, 0.0f, 255.0f);
    }
    int e0[4], e1[4], p0 = 0, p1 = 0;
    pick_endpoint(low, e0, p0);
    pick_endpoint(high, e1, p1);
    int pal[16][4];
    // Built from the rounded endpoints with the decoder's own formula, so the distances below are
    // those of the colours that will be shown.
    for (int k = 0; k < 16; ++k)
        for (int c = 0; c < 4; ++c) pal[k][c] = ((64 - kWeights4[k]) * e0[c] + kWeights4[k] * e1[c] + 32) >> 6;
    int d[4], L = 0;
    for (int c = 0; c < 4; ++c) {
        d[c] = e1[c] - e0[c];
        L += d[c] * d[c];
    }
    int index[16];
    for (int i = 0; i < 16; ++i) {
        const uint8_t* t = texels + 4 * i;
        int first = 0, last = 1;
        // L is 0 when both endpoints round to the same colour; the projection would then divide by
        // 0. The palette is flat in that case, and index 0 wins.
        if (L != 0) {
            int dot = 0;
            for (int c = 0; c < 4; ++c) dot += (t[c] - e0[c]) * d[c];
            // The projection gives a first guess on an even scale of 15 steps, but the weights are
            // rounded, so its neighbours are compared too: halfway along, 7.5 + 0.5 gives 8 and
            // steps 7 to 9 are tried. At the ends two candidates remain.
            const int s = int(std::floor(float(dot) / float(L) * 15.0f + 0.5f));
            if (s <= 0)
                first = 0, last = 1;
            else if (s >= 15)
                first = 14, last = 15;
            else
                first = s - 1, last = s + 1;
        }
        int best = first, best_dist = INT_MAX;
        for (int k = first; k <= last; ++k) {
            int dist = 0;
            for (int c = 0; c < 4; ++c) dist += (t[c] - pal[k][c]) * (t[c] - pal[k][c]);
            if (dist < best_dist) best = k, best_dist = dist;
        }
        index[i] = best;
    }
    // Texel 0 is the anchor and has 3 bits, so its index must be below 8. Swapping the endpoints
    // and mirroring the indices leaves the colours as they were: index 12 with weight 51 becomes 3
    // with weight 13, which is 64 - 51.
    if (index[0] >= 8) {
        for (int c = 0; c < 4; ++c) std::swap(e0[c], e1[c]);
        std::swap(p0, p1);
        for (int& i : index) i = 15 - i;
    }
    std::memset(out, 0, 16);
    BitWriter bw{out};
    // Six zero bits and a one: the mode 6 mark. The fields after it follow the order in which
    // pc_texpack_decode_bc7 reads them.
    bw.write(0x40, 7);
    for (int c = 0; c < 4; ++c) {
        // The lowest bit of an endpoint is its p-bit, written separately below: 201 goes out as
        // 100 here and 1 there.
        bw.write(uint32_t(e0[c] >> 1), 7);
        bw.write(uint32_t(e1[c] >> 1), 7);
    }
    bw.write(uint32_t(p0), 1);
    bw.write(uint32_t(p1), 1);
    bw.write(uint32_t(index[0]), 3);
    for (int i = 1; i < 16; ++i) bw.write(uint32_t(index[i]), 4);
}

uint32_t pc_texpack_block_bytes(uint32_t internal_format) {
    const FormatEntry* e = find_format(internal_format);
    return e ? e->block_bytes : 0;
}

// The answer comes from the driver's capabilities, not from kFormats: a value outside the two
// tested ranges gets the plain S3TC answer, so the question makes sense for compressed formats
// only.
bool pc_texpack_format_supported(uint32_t f) {
    const PcTexCaps& caps = pc_tex_caps();
    if (f >= 0x8C4D && f <= 0x8C4F) return caps.srgb_s3tc;
    if (f == 0x8E8C || f == 0x8E8D) return caps.bptc;
    return caps.s3tc;
}

bool pc_texpack_decode_level(uint32_t internal_format, uint32_t width, uint32_t height, const uint8_t* bytes,
                             size_t size, std::vector<uint8_t>& out) {
    const FormatEntry* e = find_format(internal_format);
    if (!e || width == 0 || height == 0) return false;
    // Sides are rounded up to whole blocks: 5 x 3 texels need 2 x 1 blocks, 32 bytes at 16 per
    // block. Too little data fails before the output is touched; bytes beyond the need are
    // ignored.
    const uint64_t across = (uint64_t(width) + 3) / 4, down = (uint64_t(height) + 3) / 4;
    if (uint64_t(size) < across * down * e->block_bytes) return false;
    out.assign(size_t(width) * height * 4, 0);
    const size_t pitch = size_t(width) * 4;
    uint8_t scratch[64];
    const uint8_t* block = bytes;
    for (uint64_t by = 0; by < down; ++by) {
        for (uint64_t bx = 0; bx < across; ++bx, block += e->block_bytes) {
            uint8_t* corner = out.data() + size_t(by * 4) * pitch + size_t(bx * 4) * 4;
            if (bx * 4 + 4 <= width && by * 4 + 4 <= height) {
                e->decode(block, corner, pitch);
                continue;
            }
            // A decoder writes a full 4 x 4 square, which at the right or bottom edge would spill
            // into the next row or past the buffer. Such blocks go through the scratch square, and
            // just the part inside is copied: at width 6 the second block gives 2 columns.
            e->decode(block, scratch, 16);
            const size_t cols = std::min<uint64_t>(4, width - bx * 4), rows = std::min<uint64_t>(4, height - by * 4);
            for (size_t r = 0; r < rows; ++r) std::memcpy(corner + r * pitch, scratch + r * 16, cols * 4);
        }
    }
    return true;
}

bool pc_texpack_decompress_if_unsupported(PackImage& image) {
    if (!image.compressed) return true;
    if (pc_texpack_format_supported(image.internal_format)) return true;
    // Levels are decoded to the side and exchanged after the last one has succeeded, so a failure
    // leaves the image compressed and whole rather than half converted.
    std::vector<std::vector<uint8_t>> decoded(image.levels.size());
    for (size_t i = 0; i < image.levels.size(); ++i) {
        const PackImageLevel& l = image.levels[i];
        if (!pc_texpack_decode_level(image.internal_format, l.width, l.height, l.bytes.data(), l.bytes.size(),
                                     decoded[i])) {
            return false;
        }
    }
    for (size_t i = 0; i < image.levels.size(); ++i) image.levels[i].bytes.swap(decoded[i]);
    image.internal_format = 0x8058;
    image.pixel_format = 0x1908;
    image.compressed = false;
    return true;
}

uint32_t pc_texpack_mip_level_of(const std::string& stem) {
    // The last "_mip" counts, and what follows must be digits to the end: "a_mip3" gives 3, while
    // "a_mip", "a_mip3b" and "a" give 0. "a_mip0" cannot be told from a name without a level.
    const size_t at = stem.rfind("_mip");
    if (at == std::string::npos || at + 4 >= stem.size()) return 0;
    uint64_t n = 0;
    for (size_t i = at + 4; i < stem.size(); ++i) {
        const char c = stem[i];
        if (c < '0' || c > '9') return 0;
        // Capping at each digit keeps a long run of digits from overflowing the next
        // multiplication.
        n = std::min<uint64_t>(n * 10 + uint64_t(c - '0'), 2147483647);
    }
    return uint32_t(n);
}
