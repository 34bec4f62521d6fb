// The console format decoders against values worked out by hand from the
// format descriptions, on images tiled by the test writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc_port/texture/texture_format.h"
#include "tests/support/console_texture_writer.h"

namespace {

using zbtest::tex::Rgba;

Rgba texel(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y) {
    const size_t o = (size_t(y) * width + x) * 4;
    return {rgba[o], rgba[o + 1], rgba[o + 2], rgba[o + 3]};
}

// A 4 x 4 image of one repeated 16-bit or 8-bit texel, decoded; its first texel.
Rgba decode_one(uint32_t format, uint32_t value) {
    const int bits = pc_tex_block(format).bytes == 32 && pc_tex_block(format).width == 4 ? 16 : 8;
    const auto image = zbtest::tex::tile(4, 4, bits, [&](uint32_t, uint32_t) { return value; });
    std::vector<uint8_t> out(4 * 4 * 4);
    pc_tex_decode_direct(image.data(), image.size(), 4, 4, format, out.data());
    return texel(out, 4, 0, 0);
}

std::string captured_stdout(const std::function<void()>& body) {
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

TEST(TextureFormat, BlockGeometryAndLevelSizes) {
    EXPECT_EQ(pc_tex_level_size(PC_TEX_INT4, 5, 3), 32u);
    EXPECT_EQ(pc_tex_level_size(PC_TEX_RGB565, 640, 480), 614400u);
    EXPECT_EQ(pc_tex_level_size(PC_TEX_INT4, 9, 9), 128u);
    EXPECT_EQ(pc_tex_level_size(PC_TEX_RGBA8, 4, 4), 64u);
    EXPECT_EQ(pc_tex_level_size(PC_TEX_RGBA8, 65535, 65535), uint64_t(16384) * 16384 * 64);
    for (uint32_t code : {7u, 11u, 12u, 13u, 15u, 16u, 18u, 20u, 21u, 23u, 99u}) {
        EXPECT_FALSE(pc_tex_block(code).valid()) << code;
        EXPECT_EQ(pc_tex_level_size(code, 8, 8), 0u) << code;
    }
    EXPECT_EQ(pc_tex_level_size(PC_TEX_INT8, 0, 8), 0u);
}

TEST(TextureFormat, SixteenBitTexels) {
    struct Case {
        uint32_t format, word;
        Rgba want;
    };
    const Case cases[] = {
        {PC_TEX_RGB555_ARGB3444, 0x7FFF, {255, 255, 255, 255}}, {PC_TEX_RGB555_ARGB3444, 0x8000, {0, 0, 0, 255}},
        {PC_TEX_RGB555_ARGB3444, 0x3000, {0, 0, 0, 109}},       {PC_TEX_RGB555_ARGB3444, 0x0F00, {255, 0, 0, 0}},
        {PC_TEX_RGB565, 0xFFFF, {255, 255, 255, 255}},          {PC_TEX_RGB565, 0x0841, {8, 8, 8, 255}},
        {PC_TEX_INT8A8, 0x80FF, {255, 255, 255, 128}},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_one(c.format, c.word), c.want) << c.format << " " << c.word;
}

TEST(TextureFormat, Rgb565ImageAgreesWithTheWidenedFieldsForEveryWord) {
    // 256 x 256 texels, each block of 16 words in order: all 65536 words.
    uint32_t next = 0;
    const auto image = zbtest::tex::tile(256, 256, 16, [&](uint32_t, uint32_t) { return next++; });
    std::vector<uint8_t> out(256 * 256 * 4);
    pc_tex_decode_direct(image.data(), image.size(), 256, 256, PC_TEX_RGB565, out.data());
    for (uint32_t b = 0; b < 4096; ++b)
        for (uint32_t k = 0; k < 16; ++k) {
            const uint16_t word = uint16_t(b * 16 + k);
            const uint32_t x = (b % 64) * 4 + k % 4, y = (b / 64) * 4 + k / 4;
            const Rgba want = {pc_widen5(word >> 11), pc_widen6((word >> 5) & 63), pc_widen5(word & 31), 255};
            ASSERT_EQ(texel(out, 256, x, y), want) << word;
        }
}

// RGB555/ARGB3444 straight from the format: bit 15 picks the mode; 5-bit
// fields widen as v << 3 | v >> 2, 4-bit ones as v * 17, the 3-bit alpha as
// floor(v * 255 / 7).
Rgba plain_rgb5a3(uint32_t v) {
    auto five = [](uint32_t f) { return uint8_t(f << 3 | f >> 2); };
    auto four = [](uint32_t f) { return uint8_t(f * 17); };
    if (v & 0x8000) return {five((v >> 10) & 31), five((v >> 5) & 31), five(v & 31), 255};
    return {four((v >> 8) & 15), four((v >> 4) & 15), four(v & 15), uint8_t(((v >> 12) & 7) * 255 / 7)};
}

TEST(TextureFormat, Rgb5a3AgreesWithThePlainDecodingForEveryWord) {
    // Texel (x, y) of a 256 x 256 image holds the word y * 256 + x; the same
    // words in order make a palette of 65536 entries, and go one by one.
    const auto image = zbtest::tex::tile(256, 256, 16, [](uint32_t x, uint32_t y) { return y * 256 + x; });
    std::vector<uint8_t> out(256 * 256 * 4);
    pc_tex_decode_direct(image.data(), image.size(), 256, 256, PC_TEX_RGB555_ARGB3444, out.data());
    std::vector<uint16_t> words(65536);
    for (uint32_t v = 0; v < 65536; ++v) words[v] = uint16_t(v);
    const auto entries = zbtest::tex::palette(words);
    std::vector<uint8_t> pal(65536 * 4);
    pc_tex_decode_palette(entries.data(), 65536, PC_PAL_RGB555_ARGB3444, pal.data());
    for (uint32_t v = 0; v < 65536; ++v) {
        const Rgba want = plain_rgb5a3(v);
        ASSERT_EQ(texel(out, 256, v % 256, v / 256), want) << "image word " << v;
        ASSERT_EQ(texel(pal, 65536, v, 0), want) << "palette entry " << v;
        Rgba one;
        pc_tex_rgb5a3(uint16_t(v), one.data());
        ASSERT_EQ(one, want) << "single word " << v;
    }
}

TEST(TextureFormat, IntensityTexels) {
    EXPECT_EQ(decode_one(PC_TEX_INT4A4, 0xF0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(decode_one(PC_TEX_INT4A4, 0x0F), (Rgba{255, 255, 255, 0}));
    EXPECT_EQ(decode_one(PC_TEX_INT8, 0x40), (Rgba{0x40, 0x40, 0x40, 0x40}));
    EXPECT_EQ(decode_one(PC_TEX_INT8, 0xFF), (Rgba{255, 255, 255, 255}));
}

TEST(TextureFormat, Int4NineByNineWritesOnlyItsTexels) {
    // Texel value from its position, padding 15 where the blocks overhang.
    const auto image = zbtest::tex::tile(
        9, 9, 4, [](uint32_t x, uint32_t y) { return (x + y) & 15; }, 15);
    ASSERT_EQ(image.size(), 128u);
    std::vector<uint8_t> out(9 * 9 * 4 + 16, 0xAB); // a guard past the image
    pc_tex_decode_direct(image.data(), image.size(), 9, 9, PC_TEX_INT4, out.data());
    for (uint32_t y = 0; y < 9; ++y)
        for (uint32_t x = 0; x < 9; ++x) {
            const uint8_t i = uint8_t(((x + y) & 15) * 17);
            ASSERT_EQ(texel(out, 9, x, y), (Rgba{i, i, i, i})) << x << "," << y;
        }
    for (size_t k = 9 * 9 * 4; k < out.size(); ++k) EXPECT_EQ(out[k], 0xAB);
}

TEST(TextureFormat, Rgba8PairsAcrossOddSizes) {
    auto colour = [](uint32_t x, uint32_t y) {
        return Rgba{uint8_t(x * 10), uint8_t(y * 20), uint8_t(x + y), uint8_t(200 - x)};
    };
    const auto image = zbtest::tex::tile_rgba8(6, 5, colour);
    std::vector<uint8_t> out(6 * 5 * 4);
    pc_tex_decode_direct(image.data(), image.size(), 6, 5, PC_TEX_RGBA8, out.data());
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 6; ++x) ASSERT_EQ(texel(out, 6, x, y), colour(x, y));
}

TEST(TextureFormat, TiledBc1Colours) {
    // One 8 x 8 tile: sub-block 0 red/blue in four-colour order with texel row
    // 0 holding indices 0, 1, 2, 3; sub-block 1 white/white (three-colour
    // mode) with indices 2, 3; the rest zero.
    std::vector<uint8_t> tile(32, 0);
    const uint8_t sub0[8] = {0xF8, 0x00, 0x00, 0x1F, 0x1B, 0, 0, 0};
    const uint8_t sub1[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xB0, 0, 0, 0};
    std::copy(sub0, sub0 + 8, tile.begin());
    std::copy(sub1, sub1 + 8, tile.begin() + 8);
    std::vector<uint8_t> out(8 * 8 * 4);
    pc_tex_decode_direct(tile.data(), tile.size(), 8, 8, PC_TEX_BC1_TILED, out.data());
    EXPECT_EQ(texel(out, 8, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(texel(out, 8, 1, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(texel(out, 8, 2, 0), (Rgba{170, 0, 85, 255}));
    EXPECT_EQ(texel(out, 8, 3, 0), (Rgba{85, 0, 170, 255}));
    EXPECT_EQ(texel(out, 8, 4, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(texel(out, 8, 5, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(texel(out, 8, 0, 1), (Rgba{255, 0, 0, 255})); // row byte 0: index 0
    EXPECT_EQ(texel(out, 8, 0, 4), (Rgba{0, 0, 0, 255}));   // sub-block 2: c0 = c1 = 0, index 0
}

TEST(TextureFormat, IndexedRangesAndPalettes) {
    // INDEX8 with indices 0..3 over a 3-entry palette: index 3 stays clear.
    const auto pal = zbtest::tex::palette({0x7C00 | 0x8000, 0x83E0, 0x801F});
    std::vector<uint8_t> rgba(3 * 4);
    pc_tex_decode_palette(pal.data(), 3, PC_PAL_RGB555_ARGB3444, rgba.data());
    const auto image = zbtest::tex::tile(4, 1, 8, [](uint32_t x, uint32_t) { return x; });
    std::vector<uint8_t> out(4 * 4, 0x55);
    pc_tex_decode_indexed(image.data(), image.size(), 4, 1, PC_TEX_INDEX8, rgba.data(), 3, out.data());
    EXPECT_EQ(texel(out, 4, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(texel(out, 4, 1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(texel(out, 4, 2, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(texel(out, 4, 3, 0), (Rgba{0, 0, 0, 0}));

    // INDEX14 word 0xC005 selects entry 5; INDEX4 nibbles, even texel high.
    std::vector<uint8_t> six(6 * 4);
    for (int i = 0; i < 6; ++i) six[4 * i] = uint8_t(i * 10);
    const auto word = zbtest::tex::tile(1, 1, 16, [](uint32_t, uint32_t) { return 0xC005u; });
    pc_tex_decode_indexed(word.data(), word.size(), 1, 1, PC_TEX_INDEX14, six.data(), 6, out.data());
    EXPECT_EQ(out[0], 50);
    const auto nibbles = zbtest::tex::tile(2, 1, 4, [](uint32_t x, uint32_t) { return x ? 4u : 1u; });
    pc_tex_decode_indexed(nibbles.data(), nibbles.size(), 2, 1, PC_TEX_INDEX4, six.data(), 6, out.data());
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[4], 40);

    // PAL_INT8A8: intensity first, alpha second (the reverse of INT8A8 texels).
    const uint8_t ia[2] = {0x80, 0xFF};
    pc_tex_decode_palette(ia, 1, PC_PAL_INT8A8, out.data());
    EXPECT_EQ(texel(out, 1, 0, 0), (Rgba{128, 128, 128, 255}));
    const uint8_t c565[2] = {0x08, 0x41};
    pc_tex_decode_palette(c565, 1, PC_PAL_RGB565, out.data());
    EXPECT_EQ(texel(out, 1, 0, 0), (Rgba{8, 8, 8, 255}));
}

// Undecoded codes draw neutral (depth) or transparent; the warning of them is
// a developer's (tests/pc_port/texture/verbose), not a player's.
TEST(TextureFormat, UndecodedCodesDrawNeutralOrClearAndWarnOnlyVerbose) {
    pc_tex_reset_format_warnings();
    std::vector<uint8_t> src(64, 0), out(4 * 4 * 4);
    std::string log = captured_stdout([&] {
        pc_tex_decode_direct(src.data(), src.size(), 4, 4, PC_TEX_DEPTH16, out.data());
        EXPECT_EQ(texel(out, 4, 3, 3), (Rgba{255, 255, 255, 255}));
        pc_tex_decode_direct(src.data(), src.size(), 4, 4, PC_TEX_INDEX8, out.data());
        EXPECT_EQ(texel(out, 4, 3, 3), (Rgba{0, 0, 0, 0}));
    });
    EXPECT_EQ(log, "");
}

TEST(TextureFormat, ShortSourceStopsAtTheLastWholeBlock) {
    const auto image = zbtest::tex::tile(8, 4, 16, [](uint32_t, uint32_t) { return 0x0000u; });
    std::vector<uint8_t> out(8 * 4 * 4);
    pc_tex_decode_direct(image.data(), 32, 8, 4, PC_TEX_RGB565, out.data()); // the second block is missing
    EXPECT_EQ(texel(out, 8, 0, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(texel(out, 8, 4, 0), (Rgba{255, 255, 255, 255})); // left as filled
}

} // namespace
