// Block codecs: hand-made blocks with values worked out from the format
// descriptions, the encoder's cases, the level decode and fallback, and
// llvmpipe's own decode of random blocks as the reference (equal for BC7,
// within two steps for BC1 to BC3: the driver interpolates the expanded 8-bit
// endpoints and truncates, where the codec rounds the exact thirds and halves
// of the raw fields).
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "pc_port/gx/gx_gl.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texpack_codecs.h"
#include "pc_port/texture/texture_gl.h"
#include "tests/support/gl_fixture.h"

namespace {

using Rgba = std::array<uint8_t, 4>;

// The last argument is the row pitch in bytes: at 16 the four rows of four RGBA texels sit back to
// back in out, so t[i] is texel i in row-major order. The block must already have the size its
// codec reads, 8 bytes for BC1 and 16 for the others, since only a bare pointer is passed on.
std::vector<Rgba> decode(void (*fn)(const uint8_t*, uint8_t*, size_t), const std::vector<uint8_t>& block) {
    uint8_t out[64];
    fn(block.data(), out, 16);
    std::vector<Rgba> t(16);
    for (int i = 0; i < 16; ++i) t[i] = {out[4 * i], out[4 * i + 1], out[4 * i + 2], out[4 * i + 3]};
    return t;
}

// A BC1 colour part: endpoints little-endian, then the 2-bit indices.
std::vector<uint8_t> colour_part(uint16_t c0, uint16_t c1, uint32_t indices) {
    return {uint8_t(c0),           uint8_t(c0 >> 8),       uint8_t(c1),           uint8_t(c1 >> 8), uint8_t(indices),
            uint8_t(indices >> 8), uint8_t(indices >> 16), uint8_t(indices >> 24)};
}

// Texels 0..3 take indices 0..3.
constexpr uint32_t kIndices0123 = 0b11100100;

TEST(TexpackCodecs, Bc1Modes) {
    // 0xF800 (red) is greater than 0x001F (blue), which selects BC1's four-colour mode. Index 2 is
    // two parts c0 to one part c1, so red is 2 * 255 / 3 = 170 and blue 85; index 3 is the
    // reverse.
    auto four = decode(pc_texpack_decode_bc1, colour_part(0xF800, 0x001F, kIndices0123));
    EXPECT_EQ(four[0], (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(four[1], (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(four[2], (Rgba{170, 0, 85, 255}));
    EXPECT_EQ(four[3], (Rgba{85, 0, 170, 255}));
    // Equal endpoints fall on the three-colour side of the comparison. The midpoint of two equal
    // colours is that colour, and index 3 becomes transparent black.
    auto three = decode(pc_texpack_decode_bc1, colour_part(0x1234, 0x1234, kIndices0123));
    EXPECT_EQ(three[0], three[1]);
    EXPECT_EQ(three[2], three[0]);
    EXPECT_EQ(three[3], (Rgba{0, 0, 0, 0}));
    // The same colour part in BC2 or BC3 is never transparent.
    std::vector<uint8_t> bc2(8, 0xFF), bc3 = {255, 255, 0, 0, 0, 0, 0, 0};
    // Here c0 is below c1, an order that makes index 3 transparent in BC1. BC2 and BC3 ignore the
    // order, so with both alpha parts set to 255 texel 3 must stay opaque and, as the last check
    // wants, keep an interpolated colour instead of black.
    const auto part = colour_part(0x1234, 0x5678, kIndices0123);
    bc2.insert(bc2.end(), part.begin(), part.end());
    bc3.insert(bc3.end(), part.begin(), part.end());
    for (const Rgba& t : decode(pc_texpack_decode_bc2, bc2)) EXPECT_EQ(t[3], 255);
    for (const Rgba& t : decode(pc_texpack_decode_bc3, bc3)) EXPECT_EQ(t[3], 255);
    EXPECT_NE(decode(pc_texpack_decode_bc2, bc2)[3][0] | decode(pc_texpack_decode_bc2, bc2)[3][2], 0);
}

// Every interpolated channel is the exact third or half of the raw fields,
// rounded halves up (checked over all field pairs of both widths).
TEST(TexpackCodecs, Bc1InterpolationIsExactRounding) {
    // Multiplying by 0x55555555 repeats the 2-bit index for all 16 texels, so reading texel 0 is
    // enough.
    auto channel = [](uint16_t c0, uint16_t c1, uint32_t index, int ch) {
        uint8_t out[64];
        const auto b = colour_part(c0, c1, index * 0x55555555u);
        pc_texpack_decode_bc1(b.data(), out, 16);
        return int(out[ch]);
    };
    // Integer form of floor(num / den + 1/2), for non-negative num. Fields 1 and 0 at index 2 give
    // 510 / 93, about 5.48, and (1020 + 93) / 186 = 5.
    auto rounded = [](int num, int den) { return (2 * num + den) / (2 * den); };
    for (int f0 = 0; f0 < 64; ++f0)
        for (int f1 = 0; f1 < 64; ++f1) {
            // Blue has five bits and green six, so the blue checks run only in the quarter of the
            // loop where both values fit.
            if (f0 < 32 && f1 < 32) {
                // Blue fields, with red 31 in one endpoint fixing the mode.
                const uint16_t hi = uint16_t(31 << 11 | f0), lo = uint16_t(f1);
                // The divisor joins the weights' sum to the field's maximum: 93 is 3 * 31 for
                // thirds of a 5-bit field, and 62 below is 2 * 31 for halves. Green uses 189 = 3 *
                // 63 and 126 = 2 * 63.
                ASSERT_EQ(channel(hi, lo, 2, 2), rounded((2 * f0 + f1) * 255, 93)) << f0 << " " << f1;
                ASSERT_EQ(channel(hi, lo, 3, 2), rounded((f0 + 2 * f1) * 255, 93)) << f0 << " " << f1;
                // Moving red 31 to the second endpoint makes a smaller than b for every field
                // pair, which forces the three-colour mode and its midpoint at index 2.
                const uint16_t a = uint16_t(f0), b = uint16_t(31 << 11 | f1);
                ASSERT_EQ(channel(a, b, 2, 2), rounded((f0 + f1) * 255, 62)) << f0 << " " << f1;
            }
            // The largest green field alone is 0x07E0, below 0xF800, so red 31 decides the order
            // here too.
            const uint16_t hi = uint16_t(31 << 11 | f0 << 5), lo = uint16_t(f1 << 5);
            ASSERT_EQ(channel(hi, lo, 2, 1), rounded((2 * f0 + f1) * 255, 189)) << f0 << " " << f1;
            const uint16_t a = uint16_t(f0 << 5), b = uint16_t(31 << 11 | f1 << 5);
            ASSERT_EQ(channel(a, b, 2, 1), rounded((f0 + f1) * 255, 126)) << f0 << " " << f1;
        }
}

TEST(TexpackCodecs, Bc2AndBc3Alpha) {
    // BC2 stores one 4-bit alpha per texel, low nibble first: 0x21 gives texel 0 the value 1, 0x43
    // gives texel 3 the value 4, and the high nibble of the last byte gives texel 15 the value 15.
    // Each widens as v * 17.
    std::vector<uint8_t> bc2 = {0x21, 0x43, 0, 0, 0, 0, 0, 0xF0};
    const auto part = colour_part(0, 0, 0);
    bc2.insert(bc2.end(), part.begin(), part.end());
    const auto t2 = decode(pc_texpack_decode_bc2, bc2);
    EXPECT_EQ(t2[0][3], 17);
    EXPECT_EQ(t2[3][3], 4 * 17);
    EXPECT_EQ(t2[15][3], 255);

    // Endpoints 255, 0: sevenths, truncated; texels 0..7 take entries 0..7.
    auto bc3_block = [&](uint8_t a0, uint8_t a1) {
        uint64_t bits = 0;
        // Indices are packed three bits each from the lowest bit up, so eight of them fill 24
        // bits. The remaining three bytes stay zero, and texels 8..15 are cut off by the resize.
        for (int i = 0; i < 8; ++i) bits |= uint64_t(i) << (3 * i);
        std::vector<uint8_t> b = {a0, a1};
        for (int i = 0; i < 6; ++i) b.push_back(uint8_t(bits >> (8 * i)));
        b.insert(b.end(), part.begin(), part.end());
        std::vector<uint8_t> alphas;
        for (const Rgba& t : decode(pc_texpack_decode_bc3, b)) alphas.push_back(t[3]);
        alphas.resize(8);
        return alphas;
    };
    // With a0 above a1 there are six steps between the endpoints: entry 2 is 6 * 255 / 7 = 218.57,
    // cut to 218.
    EXPECT_EQ(bc3_block(255, 0), (std::vector<uint8_t>{255, 0, 218, 182, 145, 109, 72, 36}));
    // With a0 not above a1 there are only four steps, in fifths (255 / 5 = 51), and entries 6 and
    // 7 are fixed at 0 and 255.
    EXPECT_EQ(bc3_block(0, 255), (std::vector<uint8_t>{0, 255, 51, 102, 153, 204, 0, 255}));
}

TEST(TexpackCodecs, Bc7ReservedAndZeroModeSix) {
    std::vector<uint8_t> zero(16, 0), mode6(16, 0);
    // A BC7 mode is the position of the lowest set bit, so 0x40 is mode 6 with every endpoint,
    // p-bit and index zero. The all-zero block has no set bit, which is the reserved case and
    // decodes to transparent black.
    mode6[0] = 0x40;
    for (const Rgba& t : decode(pc_texpack_decode_bc7, zero)) EXPECT_EQ(t, (Rgba{0, 0, 0, 0}));
    for (const Rgba& t : decode(pc_texpack_decode_bc7, mode6)) EXPECT_EQ(t, (Rgba{0, 0, 0, 0}));
}

std::array<uint8_t, 64> uniform(Rgba c) {
    std::array<uint8_t, 64> t{};
    for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 4; ++k) t[4 * i + k] = c[k];
    return t;
}

std::vector<Rgba> encode_decode(const std::array<uint8_t, 64>& texels) {
    uint8_t block[16];
    pc_texpack_encode_bc7(texels.data(), block);
    // The low seven bits being 0x40 proves mode 6. Bit 7 already belongs to the first red
    // endpoint, so it is masked off.
    EXPECT_EQ(block[0] & 0x7F, 0x40);
    return decode(pc_texpack_decode_bc7, std::vector<uint8_t>(block, block + 16));
}

TEST(TexpackCodecs, Bc7EncoderCases) {
    // A mode 6 endpoint has seven bits per channel and one low bit shared by all four, so its
    // channels are all even or all odd. Three even values outvote alpha 255, which comes back as
    // 254; the all-odd colour in the next check survives exactly.
    EXPECT_EQ(encode_decode(uniform({100, 150, 200, 255}))[5], (Rgba{100, 150, 200, 254}));
    EXPECT_EQ(encode_decode(uniform({101, 151, 201, 255}))[5], (Rgba{101, 151, 201, 255}));
    // Both phases are needed: texel 0 is black in one and white in the other, and its index has an
    // implied zero top bit. Whichever endpoint order the encoder starts from, one phase has texel
    // 0 at the far end and must swap the endpoints and invert the indices.
    for (int white_first = 0; white_first < 2; ++white_first) {
        std::array<uint8_t, 64> checker{};
        for (int i = 0; i < 16; ++i) {
            const bool white = ((i + i / 4) & 1) == white_first ? false : true;
            for (int k = 0; k < 3; ++k) checker[4 * i + k] = white ? 255 : 0;
            checker[4 * i + 3] = 255;
        }
        uint8_t block[16];
        pc_texpack_encode_bc7(checker.data(), block);
        // Texel 0's 3-bit index sits at bits 65..67: always below 8 after the swap.
        const auto t = decode(pc_texpack_decode_bc7, std::vector<uint8_t>(block, block + 16));
        for (int i = 0; i < 16; ++i) {
            const bool white = checker[4 * i] == 255;
            // Opaque black mixes three even channels with an odd alpha and loses one step of
            // alpha; white is all odd and exact.
            EXPECT_EQ(t[i], white ? (Rgba{255, 255, 255, 255}) : (Rgba{0, 0, 0, 254})) << i;
        }
    }
}

TEST(TexpackCodecs, LevelDecodeSizesAndShortLevels) {
    const auto block = colour_part(0xF800, 0xF800, 0);
    std::vector<uint8_t> out;
    // A 1 x 1 level still takes one whole 8-byte block, but the output holds just the single
    // visible texel.
    ASSERT_TRUE(pc_texpack_decode_level(0x83F1, 1, 1, block.data(), block.size(), out));
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 0, 0, 255}));
    // 6 x 5: 2 x 2 blocks; each block a different colour.
    std::vector<uint8_t> four;
    const uint16_t colours[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    for (uint16_t c : colours) {
        const auto b = colour_part(c, c, 0);
        four.insert(four.end(), b.begin(), b.end());
    }
    // Sizes round up to whole blocks, so 32 bytes are needed. Texel (5, 0) lies in block 1, (0, 4)
    // in block 2 and (5, 4) in block 3; the overhang of the right and bottom blocks must not reach
    // the output.
    ASSERT_TRUE(pc_texpack_decode_level(0x83F1, 6, 5, four.data(), four.size(), out));
    ASSERT_EQ(out.size(), 6u * 5 * 4);
    EXPECT_EQ(out[(0 * 6 + 5) * 4 + 1], 255); // right column: green block
    EXPECT_EQ(out[(4 * 6 + 0) * 4 + 2], 255); // bottom row: blue block
    EXPECT_EQ(out[(4 * 6 + 5) * 4 + 0], 255); // white corner
    // One missing byte rejects the whole level; so do a format code that is not a block format and
    // a zero dimension.
    EXPECT_FALSE(pc_texpack_decode_level(0x83F1, 6, 5, four.data(), four.size() - 1, out));
    EXPECT_FALSE(pc_texpack_decode_level(0x8058, 4, 4, four.data(), four.size(), out));
    EXPECT_FALSE(pc_texpack_decode_level(0x83F1, 0, 4, four.data(), four.size(), out));
}

TEST(TexpackCodecs, MipLevelOfNames) {
    struct Case {
        const char* stem;
        uint32_t level;
    };
    // Only the last "_mip" counts, and digits alone must follow it to the end of the name. A sign,
    // a space or a trailing letter gives level 0, and a number too large is held at 2147483647.
    const Case cases[] = {{"a_mip3", 3},
                          {"a_mip12", 12},
                          {"a_mip0", 0},
                          {"a_mipmap", 0},
                          {"a_mip+3", 0},
                          {"a_mip 3", 0},
                          {"a_mip3a", 0},
                          {"a_mip2_mip4", 4},
                          {"a_mip", 0},
                          {"plain", 0},
                          {"a_mip99999999999", 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(pc_texpack_mip_level_of(c.stem), c.level) << c.stem;
}

PackImage bc7_image(int levels) {
    PackImage img;
    img.internal_format = 0x8E8C;
    img.compressed = true;
    img.width = 16;
    img.height = 16;
    for (int l = 0; l < levels; ++l) {
        // Sides halve and stop at 1, while block counts round up: 16, 8, 4, 2 and 1 texels take
        // 16, 4, 1, 1 and 1 blocks of 16 bytes. The 0x40 in each first byte makes it a valid mode
        // 6 block.
        const uint32_t s = std::max(1, 16 >> l);
        PackImageLevel lv{s, s, std::vector<uint8_t>(((s + 3) / 4) * ((s + 3) / 4) * 16, 0)};
        for (size_t b = 0; b < lv.bytes.size(); b += 16) lv.bytes[b] = 0x40;
        img.levels.push_back(lv);
    }
    return img;
}

TEST(TexpackCodecs, FallbackFollowsTheDriverFlags) {
    ASSERT_TRUE(zbtest::gl_context());
    // Entry points can be loaded only once a context exists, hence the order.
    if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
    const PcTexCaps real = pc_tex_caps();
    PcTexCaps caps = real;
    caps.bptc = false;
    caps.s3tc = true;
    caps.srgb_s3tc = false;
    pc_tex_override_caps(caps);
    PackImage img = bc7_image(5);
    ASSERT_TRUE(pc_texpack_decompress_if_unsupported(img));
    EXPECT_FALSE(img.compressed);
    EXPECT_EQ(img.internal_format, 0x8058u);
    ASSERT_EQ(img.levels.size(), 5u);
    // The last level is 1 x 1, so it shrinks from a 16-byte block to four bytes of RGBA.
    EXPECT_EQ(img.levels[4].bytes.size(), 4u);
    PackImage srgb;
    srgb.internal_format = 0x8C4F;
    srgb.compressed = true;
    srgb.levels.push_back({4, 4, std::vector<uint8_t>(16, 0)});
    PackImage plain = srgb;
    plain.internal_format = 0x83F3;
    ASSERT_TRUE(pc_texpack_decompress_if_unsupported(srgb));
    // A true result means the image is usable, not that it was converted: the plain image stays
    // compressed because s3tc is on, while the same bytes under the sRGB code are decoded.
    ASSERT_TRUE(pc_texpack_decompress_if_unsupported(plain));
    EXPECT_FALSE(srgb.compressed);
    EXPECT_TRUE(plain.compressed);
    // A level one byte short: unusable, and left as it was.
    PackImage shortimg = bc7_image(2);
    // The second level drops from 64 to 63 bytes while the first stays good, so a conversion that
    // changed the image level by level would be caught half done.
    shortimg.levels[1].bytes.pop_back();
    EXPECT_FALSE(pc_texpack_decompress_if_unsupported(shortimg));
    EXPECT_TRUE(shortimg.compressed);
    pc_tex_forget_caps();
}

// Uploads `blocks` of one format as a 4 x 4 * n texture and reads llvmpipe's
// decode back.
std::vector<uint8_t> driver_decode(uint32_t format, const std::vector<uint8_t>& blocks, int n_blocks) {
    const PcTexGl& gl = pc_tex_gl();
    GLuint t = 0;
    pc_gl.glGenTextures(1, &t);
    pc_gl.glBindTexture(GL_TEXTURE_2D, t);
    // The blocks form a single row, so byte i of the result matches byte i of a level decode of
    // size 4 * n_blocks by 4.
    gl.glCompressedTexImage2D(GL_TEXTURE_2D, 0, format, 4 * n_blocks, 4, 0, GLsizei(blocks.size()), blocks.data());
    std::vector<uint8_t> px(size_t(16) * n_blocks * 4);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    pc_gl.glDeleteTextures(1, &t);
    return px;
}

TEST(TexpackCodecs, AgreeWithTheDriversDecode) {
    ASSERT_TRUE(zbtest::gl_context());
    if (!pc_gl_loaded()) pc_gx_load_gl_entry_points();
    ASSERT_TRUE(pc_tex_has_extension("GL_ARB_texture_compression_bptc"));
    ASSERT_TRUE(pc_tex_has_extension("GL_EXT_texture_compression_s3tc"));
    // The fixed seed makes a failure repeatable. The formats share one generator, so reordering
    // the table changes each format's blocks.
    std::mt19937 rng(24);
    struct Format {
        uint32_t gl;
        uint32_t bytes;
        int tolerance;
    };
    const Format formats[] = {{0x8E8C, 16, 0}, {0x83F1, 8, 2}, {0x83F2, 16, 2}, {0x83F3, 16, 2}};
    constexpr int n = 256;
    for (const Format& f : formats) {
        std::vector<uint8_t> blocks(size_t(n) * f.bytes);
        // Purely random first bytes would put about half of the BC7 blocks in mode 0 and very few
        // in mode 7. The loop below sets bit 0 and shifts by i % 8, which leaves that as the
        // lowest set bit: 0xB4 at i = 3 becomes 0xB5 << 3, cut to 0xA8, mode 3. The 256 blocks
        // give 32 per mode.
        for (uint8_t& b : blocks) b = uint8_t(rng());
        // Cover every BC7 mode evenly.
        if (f.gl == 0x8E8C)
            for (int i = 0; i < n; ++i) blocks[size_t(i) * 16] = uint8_t((blocks[size_t(i) * 16] | 1) << (i % 8));
        const auto ref = driver_decode(f.gl, blocks, n);
        std::vector<uint8_t> ours;
        ASSERT_TRUE(pc_texpack_decode_level(f.gl, 4 * n, 4, blocks.data(), blocks.size(), ours));
        int worst = 0;
        for (size_t i = 0; i < ours.size(); ++i) {
            const int d = std::abs(int(ours[i]) - int(ref[i]));
            if (d > 1 && getenv("DBG")) {
                // The image is one block high, so the texel's column alone finds its block. In
                // 16-byte blocks the colour part follows eight bytes of alpha.
                const size_t texel = i / 4, blk = (texel % (4 * n)) / 4;
                const uint8_t* b = blocks.data() + blk * f.bytes + (f.bytes == 16 ? 8 : 0);
                printf("DBG fmt %x ch %zu ours %d ref %d c0 %04x c1 %04x\n", f.gl, i % 4, ours[i], ref[i],
                       b[0] | b[1] << 8, b[2] | b[3] << 8);
            }
            worst = std::max(worst, d);
        }
        // Checking the largest difference once gives one failure per format instead of one per
        // byte.
        EXPECT_LE(worst, f.tolerance) << std::hex << f.gl;
    }
}

} // namespace
