// The card font's one load: the log line of each way it falls back, one read
// for two threads, the checked opener on damaged files, the metrics, and the
// built-in bitmap font's rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "pc_port/platform/bytes.h"
#include "pc_port/vr_cards/bitmap_font.h"
#include "pc_port/vr_cards/card_font.h"
#include "tests/pc_port/vr_cards/card_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<uint8_t> fontFileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFontFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(CardFontLoad, MissingFileLogsOnceAndFallsBack) {
    zbtest::ChildResult r;
    if (!cardtest::inChild(&r)) {
        EXPECT_EQ(countOf(r.out, "[VR] cards: /nonexistent/vr/Fredoka.ttf is missing - the bitmap font instead\n"), 1u)
            << r.out;
        return;
    }
    EXPECT_FALSE(bw_comfort_load_card_font(cardtest::kMissingFont));
    EXPECT_FALSE(bw_comfort_load_card_font(cardtest::kTrueTypeFont)); // settled for the run, silent
    EXPECT_FALSE(bw_comfort_font_is_truetype());
    EXPECT_FLOAT_EQ(bw_comfort_cap_height(20.0f), 12.4f);
}

TEST(CardFontLoad, NullPathIsNamed) {
    zbtest::ChildResult r;
    if (!cardtest::inChild(&r)) {
        EXPECT_EQ(countOf(r.out, "[VR] cards: (no path) is missing - the bitmap font instead\n"), 1u) << r.out;
        return;
    }
    EXPECT_FALSE(bw_comfort_load_card_font(nullptr));
}

// One file a case: empty, plain text, and the real font cut in half.
class CardFontDamaged : public ::testing::TestWithParam<int> {};

TEST_P(CardFontDamaged, CouldNotBeRead) {
    zbtest::ChildResult r;
    if (!cardtest::inChild(&r)) {
        EXPECT_EQ(countOf(r.out, "could not be read - the bitmap font instead\n"), 1u) << r.out;
        return;
    }
    zbtest::TempDir dir;
    const std::string path = (dir.path() / "Fredoka.ttf").string();
    std::vector<uint8_t> bytes;
    if (GetParam() == 1) bytes.assign({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't', '\n'});
    if (GetParam() == 2) {
        bytes = fontFileBytes(cardtest::kTrueTypeFont);
        bytes.resize(bytes.size() / 2);
    }
    writeFontFile(path, bytes);
    EXPECT_FALSE(bw_comfort_load_card_font(path.c_str()));
    EXPECT_FALSE(bw_comfort_font_is_truetype());
}
INSTANTIATE_TEST_SUITE_P(EmptyTextCut, CardFontDamaged, ::testing::Values(0, 1, 2));

TEST(CardFontLoad, TwoThreadsReadTheFileOnce) {
    if (!cardtest::inChild()) return;
    std::atomic<int> ready{0};
    bool results[2] = {false, false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < 2) {}
            results[i] = bw_comfort_load_card_font(cardtest::kTrueTypeFont);
        });
    for (auto& t : threads) t.join();
    EXPECT_TRUE(results[0]);
    EXPECT_TRUE(results[1]);
    EXPECT_EQ(bw_comfort_font_file_reads(), 1);
}

TEST(CardFontLoad, TrueTypeMetrics) {
    if (!cardtest::inChild()) return;
    ASSERT_TRUE(bw_comfort_load_card_font(cardtest::kTrueTypeFont));
    const CardFont& f = bw_comfort_card_font();
    EXPECT_GT(f.ascent, 0);
    EXPECT_LT(f.descent, 0);
    EXPECT_GT(f.capHeight, 0);
    EXPECT_LT(f.capHeight, f.ascent);
    EXPECT_FLOAT_EQ(bw_comfort_cap_height(20.0f), 20.0f * float(f.capHeight) / float(f.ascent - f.descent));
}

// The font's place: the program's folder and "vr/Fredoka.ttf", built once.
TEST(CardFontLoad, PathIsBesideTheProgram) {
    const std::string& path = bw_comfort_read_font_file();
    EXPECT_EQ(&path, &bw_comfort_read_font_file());
    const std::string folder = std::filesystem::path(zbtest::self_exe()).parent_path().string() + "/";
    EXPECT_EQ(path, folder + "vr/Fredoka.ttf");
}

// A font whose 'H' has no outline: the cap height is seven tenths of the
// ascent.
TEST(CardFontLoad, CapHeightWithoutAnOutlinedH) {
    if (!cardtest::inChild()) return;
    std::vector<uint8_t> bytes = fontFileBytes(cardtest::kTrueTypeFont);
    stbtt_fontinfo info{};
    ASSERT_TRUE(bw_comfort_open_font_checked(bytes.data(), bytes.size(), info));
    const int h = stbtt_FindGlyphIndex(&info, 'H');
    ASSERT_GT(h, 0);
    // The glyph after 'H' starts where 'H' does: 'H' is left empty.
    const size_t loca = size_t(info.loca);
    if (info.indexToLocFormat == 0) {
        std::copy_n(bytes.begin() + ptrdiff_t(loca + 2 * h), 2, bytes.begin() + ptrdiff_t(loca + 2 * (h + 1)));
    } else {
        std::copy_n(bytes.begin() + ptrdiff_t(loca + 4 * h), 4, bytes.begin() + ptrdiff_t(loca + 4 * (h + 1)));
    }
    zbtest::TempDir dir;
    const std::string path = (dir.path() / "Fredoka.ttf").string();
    writeFontFile(path, bytes);
    ASSERT_TRUE(bw_comfort_load_card_font(path.c_str()));
    const CardFont& f = bw_comfort_card_font();
    EXPECT_EQ(f.capHeight, int32_t(0.7 * f.ascent));
}

// The opener on the real font and on copies damaged where stb_truetype would
// otherwise read past the end.
TEST(CardFontOpener, RefusesDamagedDirectoriesAndTables) {
    const std::vector<uint8_t> good = fontFileBytes(cardtest::kTrueTypeFont);
    ASSERT_GT(good.size(), 1000u);
    stbtt_fontinfo info{};
    ASSERT_TRUE(bw_comfort_open_font_checked(good.data(), good.size(), info));
    // Another sound font passes as well.
    const std::vector<uint8_t> other = fontFileBytes(ZB_CARD_SEED_FONT);
    if (!other.empty()) {
        stbtt_fontinfo otherInfo{};
        EXPECT_TRUE(bw_comfort_open_font_checked(other.data(), other.size(), otherInfo));
    }
    const uint16_t tables = pcplat::read_be16(good.data() + 4);
    const auto entryOf = [&](const char* tag) {
        for (uint16_t i = 0; i < tables; ++i)
            if (std::equal(tag, tag + 4, good.begin() + 12 + 16 * i)) return size_t(12 + 16 * i);
        return size_t(0);
    };
    struct Damage {
        const char* what;
        void (*apply)(std::vector<uint8_t>&, size_t entry);
        const char* tag;
    };
    const Damage damages[] = {
        {"table past the end", [](std::vector<uint8_t>& b, size_t e) { b[e + 12] = 0x7F; }, "glyf"},
        {"no cmap", [](std::vector<uint8_t>& b, size_t e) { b[e] = 'x'; }, "cmap"},
        {"no hmtx", [](std::vector<uint8_t>& b, size_t e) { b[e] = 'x'; }, "hmtx"},
        {"no loca", [](std::vector<uint8_t>& b, size_t e) { b[e] = 'x'; }, "loca"},
        {"short head",
         [](std::vector<uint8_t>& b, size_t e) {
             b[e + 12] = b[e + 13] = b[e + 14] = 0;
             b[e + 15] = 20;
         },
         "head"},
        {"directory past the end", [](std::vector<uint8_t>& b, size_t) { b[4] = 0xFF; }, "head"},
    };
    for (const Damage& d : damages) {
        std::vector<uint8_t> bytes = good;
        const size_t entry = entryOf(d.tag);
        ASSERT_NE(entry, 0u) << d.tag;
        d.apply(bytes, entry);
        stbtt_fontinfo damaged{};
        EXPECT_FALSE(bw_comfort_open_font_checked(bytes.data(), bytes.size(), damaged)) << d.what;
    }
    size_t tablesEnd = 0;
    for (uint16_t i = 0; i < tables; ++i) {
        const uint8_t* e = good.data() + 12 + 16 * i;
        tablesEnd = std::max(tablesEnd, size_t(pcplat::read_be32(e + 8)) + pcplat::read_be32(e + 12));
    }
    for (size_t cut : {size_t(0), size_t(3), size_t(12), size_t(15), size_t(200), tablesEnd - 1}) {
        stbtt_fontinfo cutInfo{};
        EXPECT_FALSE(bw_comfort_open_font_checked(good.data(), cut, cutInfo)) << cut;
    }
}

// The cmap subtable stb_truetype will read: a format it stops on, or a
// segment map whose search header does not match its segment count, is
// refused before it reads.
TEST(CardFontOpener, RefusesCmapsItCannotSearch) {
    const std::vector<uint8_t> good = fontFileBytes(cardtest::kTrueTypeFont);
    const uint16_t tables = pcplat::read_be16(good.data() + 4);
    size_t cmap = 0;
    for (uint16_t i = 0; i < tables; ++i)
        if (std::string(good.begin() + 12 + 16 * i, good.begin() + 16 + 16 * i) == "cmap")
            cmap = pcplat::read_be32(good.data() + 12 + 16 * i + 8);
    ASSERT_NE(cmap, 0u);
    size_t chosen = 0;
    for (uint16_t i = 0; i < pcplat::read_be16(good.data() + cmap + 2); ++i) {
        const uint8_t* r = good.data() + cmap + 4 + 8 * i;
        const uint16_t platform = pcplat::read_be16(r), encoding = pcplat::read_be16(r + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            chosen = cmap + pcplat::read_be32(r + 4);
    }
    ASSERT_NE(chosen, 0u);
    std::vector<uint8_t> format2 = good;
    format2[chosen] = 0;
    format2[chosen + 1] = 2;
    stbtt_fontinfo info{};
    EXPECT_FALSE(bw_comfort_open_font_checked(format2.data(), format2.size(), info));
    if (pcplat::read_be16(good.data() + chosen) == 4) {
        std::vector<uint8_t> search = good;
        search[chosen + 8] ^= 0x40; // the search range
        EXPECT_FALSE(bw_comfort_open_font_checked(search.data(), search.size(), info));
    }
}

// A glyph's outline is walked before the font is taken: a composite glyph
// made of itself would send the rasteriser round for ever.
TEST(CardFontOpener, RefusesAGlyphMadeOfItself) {
    const std::vector<uint8_t> good = fontFileBytes(cardtest::kTrueTypeFont);
    const uint16_t tables = pcplat::read_be16(good.data() + 4);
    const auto tableAt = [&](const char* tag) {
        for (uint16_t i = 0; i < tables; ++i)
            if (std::string(good.begin() + 12 + 16 * i, good.begin() + 16 + 16 * i) == tag)
                return size_t(pcplat::read_be32(good.data() + 12 + 16 * i + 8));
        return size_t(0);
    };
    const size_t head = tableAt("head"), loca = tableAt("loca"), glyf = tableAt("glyf");
    ASSERT_TRUE(head && loca && glyf);
    const bool shortLoca = pcplat::read_be16(good.data() + head + 50) == 0;
    const auto startOf = [&](uint32_t g) {
        return shortLoca ? size_t(pcplat::read_be16(good.data() + loca + 2 * g)) * 2
                         : size_t(pcplat::read_be32(good.data() + loca + 4 * g));
    };
    uint32_t glyph = 1;
    while (startOf(glyph + 1) - startOf(glyph) < 16) ++glyph;
    std::vector<uint8_t> bytes = good;
    uint8_t* g = bytes.data() + glyf + startOf(glyph);
    const uint8_t composite[6] = {0, 2, uint8_t(glyph >> 8), uint8_t(glyph), 0, 0}; // offsets, last, itself
    g[0] = g[1] = 0xFF;                                                             // a composite
    std::copy(composite, composite + 6, g + 10);
    stbtt_fontinfo info{};
    EXPECT_FALSE(bw_comfort_open_font_checked(bytes.data(), bytes.size(), info));
}

// The bitmap font's rows: capitals over rows 2 to 11, descenders below the
// baseline in rows 12 to 15, nothing else below it.
TEST(BitmapFont, CapitalsAndDescendersKeepTheirRows) {
    const uint8_t* atlas = bw_comfort_bitmap_font_atlas();
    const auto inkInRows = [&](int c, int first, int last) {
        for (int y = first; y <= last; ++y)
            for (int x = 0; x < 12; ++x)
                if (atlas[((c / 16 - 2) * 16 + y) * 192 + (c % 16) * 12 + x] > 0) return true;
        return false;
    };
    for (int c = 'A'; c <= 'Z'; ++c) {
        EXPECT_FALSE(inkInRows(c, 0, 1)) << char(c);
        EXPECT_TRUE(inkInRows(c, 2, 2)) << char(c);
        EXPECT_TRUE(inkInRows(c, 11, 11)) << char(c);
        EXPECT_FALSE(inkInRows(c, 12, 15)) << char(c);
    }
    for (int c : {'g', 'j', 'p', 'q', 'y'}) EXPECT_TRUE(inkInRows(c, 12, 15)) << char(c);
    for (int c : {'a', 'b', 'x', '0', '!'}) EXPECT_FALSE(inkInRows(c, 12, 15)) << char(c);
    for (int c : {int(' '), 127}) EXPECT_FALSE(inkInRows(c, 0, 15));
    // Narrow enough for a pitch of 0.8 cell (9.6 columns): ink in columns 1 to 9.
    for (int c = 33; c <= 126; ++c)
        for (int y = 0; y < 16; ++y) {
            EXPECT_EQ(atlas[((c / 16 - 2) * 16 + y) * 192 + (c % 16) * 12 + 0], 0) << c;
            EXPECT_EQ(atlas[((c / 16 - 2) * 16 + y) * 192 + (c % 16) * 12 + 10], 0) << c;
        }
}

// A canvas value's byte against the library rounding it stands in for:
// every value near each byte's half-way point (where a sum in float would
// round up what should round down), a stride through every float from
// below 0 to above 1, and the values outside.
TEST(CardByte, RoundsEveryValueAsTheLibraryRoundingDoes) {
    const auto plain = [](float v) { return uint8_t(std::lroundf(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    int differing = 0;
    const auto check = [&](float v) {
        if (bw_card_byte(v) != plain(v) && ++differing <= 5)
            ADD_FAILURE() << "value " << v << " (bits " << std::bit_cast<uint32_t>(v) << "): " << int(bw_card_byte(v))
                          << " against " << int(plain(v));
    };
    for (int k = 0; k < 256; ++k) {
        float up = (float(k) + 0.5f) / 255.0f, down = up;
        for (int step = 0; step < 2000; ++step) {
            check(up);
            check(down);
            up = std::nextafter(up, 2.0f);
            down = std::nextafter(down, -1.0f);
        }
    }
    for (uint32_t bits = 0; bits <= std::bit_cast<uint32_t>(1.01f); bits += 251) {
        check(std::bit_cast<float>(bits));
        check(-std::bit_cast<float>(bits));
    }
    for (float v : {-0.0f, 1.0f, 1.5f, 255.0f, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min()})
        check(v);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(bw_card_byte(std::numeric_limits<float>::quiet_NaN()), 0);
}

} // namespace
