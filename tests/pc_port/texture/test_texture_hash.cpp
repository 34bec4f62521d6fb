// Hash names against XXH64 of the hand-made image and palette bytes, and the
// name dump.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pc_port/texture/texture_format.h"
#include "pc_port/texture/texture_hash.h"
#include "tests/support/console_texture_writer.h"
#include "tests/support/temp_dir.h"

namespace {

// Builds the expected texture name by hand, from the size, an XXH64 of the image bytes, where
// needed one of the used palette range, and the format number, and compares it with the name the
// code gives. The helpers format the hash, wrap the call under test and make palette bytes. The
// last case writes names to a log in a temporary directory and reads them back. No GL context is
// needed.
std::string hex(uint64_t v) {
    // Sixteen digits and the closing null. The zero padding matters, as a hash with leading zeros
    // must still give 16 digits.
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

// Turns a refusal into an empty string so that tests can compare it like a name. A palette entry
// is two bytes, hence half the byte count as the number of entries.
std::string name_of(const std::vector<uint8_t>& image, uint16_t w, uint16_t h, uint32_t format, uint8_t mip,
                    const std::vector<uint8_t>* pal = nullptr) {
    char out[PC_TEX_NAME_SIZE];
    if (!pc_gx_texture_hash_name(image.data(), w, h, format, mip, pal ? pal->data() : nullptr,
                                 pal ? pal->size() / 2 : 0, out)) {
        return "";
    }
    return out;
}

std::vector<uint8_t> palette_bytes(size_t entries) {
    std::vector<uint8_t> p(entries * 2);
    // The values 1, 8, 15 and so on do not repeat within 256 bytes, so hashing a range that is off
    // by an entry gives another name.
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i * 7 + 1);
    return p;
}

TEST(TextureHash, DirectNamesAndMipMark) {
    const auto image = zbtest::tex::tile(64, 64, 8, [](uint32_t x, uint32_t y) { return x ^ y; });
    const std::string h = hex(XXH64(image.data(), image.size(), 0));
    EXPECT_EQ(name_of(image, 64, 64, PC_TEX_INT8, 1), "tex1_64x64_m_" + h + "_1");
    // The mip flag adds only the "m" mark; the hash is the same as in the name above.
    EXPECT_EQ(name_of(image, 64, 64, PC_TEX_INT8, 0), "tex1_64x64_" + h + "_1");

    // A 5 x 3 INT4 image hashes the whole 32-byte block, overhang included.
    std::vector<uint8_t> block(32);
    for (size_t i = 0; i < 32; ++i) block[i] = uint8_t(i);
    EXPECT_EQ(name_of(block, 5, 3, PC_TEX_INT4, 0), "tex1_5x3_" + hex(XXH64(block.data(), 32, 0)) + "_0");
    size_t bytes = 0;
    char out[PC_TEX_NAME_SIZE];
    ASSERT_TRUE(pc_gx_texture_hash_name(block.data(), 5, 3, PC_TEX_INT4, 0, nullptr, 0, out, &bytes));
    EXPECT_EQ(bytes, 32u);

    // Format code 7 and a width of 0 are refused, and both come back as an empty string.
    EXPECT_EQ(name_of(block, 5, 3, 7, 0), "");
    EXPECT_EQ(name_of(block, 0, 3, PC_TEX_INT4, 0), "");
}

TEST(TextureHash, PinnedName) {
    // 32 zero bytes: XXH64 seed 0 of them, worked out once and pinned.
    const std::vector<uint8_t> zero(32, 0);
    EXPECT_EQ(name_of(zero, 4, 4, PC_TEX_RGB565, 0), "tex1_4x4_" + hex(XXH64(zero.data(), 32, 0)) + "_4");
    // The line above uses XXH64 on both sides and would pass even if the hash itself changed. The
    // literal catches that.
    EXPECT_EQ(hex(XXH64(zero.data(), 32, 0)), "f6e9be5d70632cf5");
}

TEST(TextureHash, PaletteRanges) {
    struct Case {
        uint32_t format;
        uint16_t w, h;
        std::vector<uint32_t> indices; // cycled over the image, overhang included
        size_t entries;
        size_t from, to; // byte range of the raw palette, or to = 0 for the direct form
    };
    // The range runs from the lowest index used to the highest, two bytes each: 3 and 7 give 6 to
    // 16. Indices 20 and 30 start beyond a 16-entry palette, so the name has no palette part. With
    // 2 and 255 the end is cut at 32 bytes, and 0 to 300 ends at 301 * 2 = 602.
    const Case cases[] = {
        {PC_TEX_INDEX4, 8, 8, {3, 7}, 16, 6, 16},
        {PC_TEX_INDEX8, 8, 4, {20, 30}, 16, 0, 0},
        {PC_TEX_INDEX8, 8, 4, {2, 255}, 16, 4, 32},
        {PC_TEX_INDEX14, 4, 4, {0, 300}, 512, 0, 602},
    };
    for (const Case& c : cases) {
        const int bits = c.format == PC_TEX_INDEX4 ? 4 : c.format == PC_TEX_INDEX8 ? 8 : 16;
        size_t k = 0;
        // The counter follows the calls and not the coordinates, so both indices occur in the
        // image whatever order the writer visits the texels in.
        const auto image =
            zbtest::tex::tile(c.w, c.h, bits, [&](uint32_t, uint32_t) { return c.indices[k++ % c.indices.size()]; });
        const auto pal = palette_bytes(c.entries);
        const std::string texture_hash = hex(XXH64(image.data(), image.size(), 0));
        const std::string size = "tex1_" + std::to_string(c.w) + "x" + std::to_string(c.h) + "_";
        const std::string want = c.to ? size + texture_hash + "_" + hex(XXH64(pal.data() + c.from, c.to - c.from, 0)) +
                                            "_" + std::to_string(c.format)
                                      : size + texture_hash + "_" + std::to_string(c.format);
        EXPECT_EQ(name_of(image, c.w, c.h, c.format, 0, &pal), want) << c.format;
    }
    // No palette, or an empty one: no name.
    const auto image = zbtest::tex::tile(8, 4, 8, [](uint32_t, uint32_t) { return 1u; });
    EXPECT_EQ(name_of(image, 8, 4, PC_TEX_INDEX8, 0), "");
}

TEST(TextureHash, DumpWritesEachNameOnce) {
    zbtest::TempDir dir;
    // Declared after the directory so that it is destroyed first: the old working directory is
    // back before the temporary one goes away.
    zbtest::ScopedCwd cwd(dir.path());
    testing::internal::CaptureStdout();
    pc_gx_set_dump_texture_names(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[PC Port] --dump-texture-names: escribiendo texture_names.log\n");
    const auto image = zbtest::tex::tile(4, 4, 16, [](uint32_t x, uint32_t) { return x; });
    pc_gx_dump_texture_name(image.data(), 4, 4, PC_TEX_RGB565, 0, nullptr, 0);
    pc_gx_dump_texture_name(image.data(), 4, 4, PC_TEX_RGB565, 0, nullptr, 0);
    pc_gx_dump_texture_name(image.data(), 4, 4, 7, 0, nullptr, 0); // no name
    // The reset comes before the read, so the check does not depend on lines still held in an open
    // file.
    pc_gx_reset_texture_name_dump();
    std::ifstream in(dir.path() / "texture_names.log");
    std::stringstream s;
    s << in.rdbuf();
    // One line in all: the repeated name is dropped and format 7 has none. The fields are name,
    // width, height, format 4 and the 32 bytes hashed.
    EXPECT_EQ(s.str(), name_of(image, 4, 4, PC_TEX_RGB565, 0) + "\t4\t4\t4\t32\n");
}

} // namespace
