/*
 * Encodes small RGB pictures with encodePng and takes the result apart again. stb_image decodes
 * the whole file to compare pixels, while pngChunks splits it so that chunk order, header bytes
 * and the filter byte of a row can be checked, with inflateAll unpacking the image data. A refused
 * picture gives an empty vector and an error text.
 */
#include <gtest/gtest.h>

#include <stb_image.h>
#include <zlib.h>

#include "pc_port/photo/png_encoder.h"
#include "tests/pc_port/photo/photo_test_support.h"

namespace {

using pcvr::photo::encodePng;

std::vector<uint8_t> inflateAll(const std::vector<uint8_t>& z, size_t expect) {
    // The 16 spare bytes let a slightly overlong stream unpack and show up as a wrong size. A
    // damaged or much longer one returns empty.
    std::vector<uint8_t> out(expect + 16);
    uLongf len = uLongf(out.size());
    if (uncompress(out.data(), &len, z.data(), uLong(z.size())) != Z_OK) return {};
    out.resize(len);
    return out;
}

TEST(PngEncoder, ReadsBackAsItsPixelsWithTheChunksInOrder) {
    const int w = 160, h = 120;
    const std::vector<uint8_t> rgb = zbtest::photoTestRgb(w, h);
    std::string error;
    const std::vector<uint8_t> file = encodePng(rgb, w, h, error);
    ASSERT_FALSE(file.empty()) << error;

    int rw = 0, rh = 0, n = 0;
    stbi_uc* back = stbi_load_from_memory(file.data(), int(file.size()), &rw, &rh, &n, 3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(std::equal(rgb.begin(), rgb.end(), back));
    stbi_image_free(back);

    const auto chunks = zbtest::pngChunks(file);
    std::vector<std::string> types;
    for (const auto& c : chunks) types.push_back(c.type);
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "tEXt", "IDAT", "IEND"}));
    // Stops here on a wrong count, because the checks below index the chunks.
    ASSERT_EQ(chunks.size(), 4u);
    // 8-bit RGB, compression 0, filter method 0, no interlace.
    EXPECT_EQ(std::vector<uint8_t>(chunks[0].data.begin() + 8, chunks[0].data.end()),
              (std::vector<uint8_t>{8, 2, 0, 0, 0}));
    const std::string text(chunks[1].data.begin(), chunks[1].data.end());
    // The explicit length keeps the embedded zero byte: 8 + 1 + 19 = 28.
    EXPECT_EQ(text, std::string("Software\0Project Brimwater 2", 28));
    ASSERT_GE(chunks[2].data.size(), 2u);
    EXPECT_EQ(chunks[2].data[0], 0x78);
    EXPECT_EQ(chunks[2].data[1], 0x01); // the fastest level
    // Taken from the very end of the file, so stray bytes after the closing chunk fail too.
    const std::vector<uint8_t> iend(file.end() - 12, file.end());
    EXPECT_EQ(iend, (std::vector<uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

TEST(PngEncoder, PicksTheLowestSumFilterPerRow) {
    // Row 0 all zero (every filter scores 0: None wins); row 1 a ramp (Sub
    // gives all 1s); row 2 the same ramp again (Up gives all 0s).
    const int w = 64, h = 3;
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 0);
    // Sub works on the byte three back, so row 1 becomes 0, 1, 2 and then 3s. Paeth gives the same
    // bytes there, and equals Up on row 2, so a tie must go to the lower filter number.
    for (int y = 1; y < 3; ++y) {
        for (int i = 0; i < w * 3; ++i) rgb[size_t(y) * size_t(w) * 3 + size_t(i)] = uint8_t(i);
    }
    std::string error;
    const auto chunks = zbtest::pngChunks(encodePng(rgb, w, h, error));
    ASSERT_EQ(chunks.size(), 4u) << error;
    const std::vector<uint8_t> filtered = inflateAll(chunks[2].data, size_t(h) * (1 + size_t(w) * 3));
    ASSERT_EQ(filtered.size(), size_t(h) * (1 + size_t(w) * 3));
    // A filter byte leads each row: 1 + 64 * 3 = 193, so the three sit at 0, 193 and 386.
    const size_t stride = 1 + size_t(w) * 3;
    EXPECT_EQ(filtered[0], 0);
    EXPECT_EQ(filtered[stride], 1);
    EXPECT_EQ(filtered[2 * stride], 2);
}

TEST(PngEncoder, OnePixelHasFourFilteredBytes) {
    std::string error;
    const auto chunks = zbtest::pngChunks(encodePng({10, 20, 30}, 1, 1, error));
    ASSERT_EQ(chunks.size(), 4u) << error;
    EXPECT_EQ(inflateAll(chunks[2].data, 4).size(), 4u);
}

TEST(PngEncoder, RefusesAPictureWithoutPixelsOrBytes) {
    struct Case {
        int w, h;
        // 4 * 4 * 3 = 48 bytes are needed; 47 is one short.
        size_t bytes;
    } cases[] = {{0, 4, 48}, {4, -1, 48}, {4, 4, 47}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(encodePng(std::vector<uint8_t>(c.bytes), c.w, c.h, error).empty());
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
