// The overlay atlas from synthesized archives: packing, the whitened fill,
// the font's metrics, each failure with its log line, and the readers on
// truncated and corrupt bytes.
#include <gtest/gtest.h>

#include <string>

#include "tests/pc_port/settings/glass/glass_fixture.h"
#include "tests/support/be_writer.h"

namespace {

using zbtest::GlassTest;
namespace glass = zbtest::glass;

// Adds nothing to GlassTest; the name gives these tests a suite of their own.
class GlassAtlasBuild : public GlassTest {};

// The atlas is 512 texels wide with four bytes each, red first and alpha at index 3. Texel (20,
// 20) therefore starts at byte (20 * 512 + 20) * 4 = 41040. Nothing is checked here, so x and y
// must lie inside the atlas.
const uint8_t* atlasTexel(const GlassAtlas& a, int32_t x, int32_t y) {
    return a.pixels + (size_t(y) * 512 + size_t(x)) * 4;
}

TEST_F(GlassAtlasBuild, PicturesArePackedInTableOrderOnePixelApart) {
    useSampleDisc();
    GlassAtlas* a = glass_atlas_get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->version, 3);
    const GlassPicture& frame = glass_picture(*a, GlassSlot::PanelFrame);
    const GlassPicture& fill = glass_picture(*a, GlassSlot::PanelFill);
    const GlassPicture& z = glass_picture(*a, GlassSlot::ButtonZ);
    EXPECT_EQ(frame.x, 0);
    EXPECT_EQ(frame.width, 40);
    // The frame covers columns 0 to 39 and column 40 stays free, so its neighbour starts at 41.
    EXPECT_EQ(fill.x, 41);
    // Two more steps of 25, each a picture and its free column, lead from 41 to 91.
    EXPECT_EQ(glass_picture(*a, GlassSlot::SpinningDot).x, 41 + 25 + 25);
    EXPECT_GT(z.width, 0);
    EXPECT_EQ(atlasTexel(*a, 0, 0)[0], 230) << "frame border decoded";
    EXPECT_EQ(atlasTexel(*a, 20, 20)[3], 0) << "its middle clear";
}

TEST_F(GlassAtlasBuild, TheFillPictureIsWhitenedWithItsAlphaKept) {
    useSampleDisc();
    GlassAtlas* a = glass_atlas_get();
    ASSERT_NE(a, nullptr);
    const GlassPicture& fill = glass_picture(*a, GlassSlot::PanelFill);
    // Five texels in from the corner, so the sample is taken inside the picture and not on its
    // edge.
    const uint8_t* t = atlasTexel(*a, fill.x + 5, fill.y + 5);
    EXPECT_EQ(t[0], 255);
    EXPECT_EQ(t[1], 255);
    EXPECT_EQ(t[2], 255);
    EXPECT_EQ(t[3], 255);
    const GlassPicture& b = glass_picture(*a, GlassSlot::ButtonB);
    // 220 is stored in 5 bits as 27, and 27 * 255 / 31 gives 222.
    EXPECT_EQ(atlasTexel(*a, b.x + 24, b.y + 24)[0], 222) << "other pictures keep their colour (220 to 5 bits)";
}

TEST_F(GlassAtlasBuild, AWidePictureOpensANewShelf) {
    GlassPacker p;
    int32_t x = 0, y = 0;
    ASSERT_TRUE(glass_pack(&p, 249, 20, &x, &y));
    // The next free column is the width plus the gap: 249 + 1.
    EXPECT_EQ(p.x, 250);
    // 250 + 300 would end at 550, beyond the atlas, so a new shelf opens under the first one, at
    // 20 + 1.
    ASSERT_TRUE(glass_pack(&p, 300, 10, &x, &y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 21) << "below the tallest of the shelf plus one";
    EXPECT_FALSE(glass_pack(&p, 10, 500, &x, &y)) << "no room below 511";
    // The refused picture (21 + 500 is past 511) must leave the packer as it was: the shelf still
    // continues at 300 + 1, and 301 + 200 fits.
    ASSERT_TRUE(glass_pack(&p, 200, 10, &x, &y));
    EXPECT_EQ(x, 301);
}

TEST_F(GlassAtlasBuild, DigitsTakeTheirAdvanceFromTheirInk) {
    useSampleDisc();
    GlassAtlas* a = glass_atlas_get();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->fontLoaded);
    EXPECT_EQ(a->cellWidth, 16);
    // One free pixel on either side of the ink: 1 + 2 + 1 = 4 for "1", and 1 + 8 + 1 = 10 for "8".
    // The left bearing of 1 checked below is the first of those pixels.
    EXPECT_EQ(a->glyphs[int('1')].advance, 4) << "ink 2 wide plus two";
    EXPECT_EQ(a->glyphs[int('8')].advance, 10);
    EXPECT_EQ(a->glyphs[int('1')].left, 1) << "ink from column 2: one pixel after the pen";
    EXPECT_EQ(a->glyphs[int('A')].advance, 10) << "letters keep their WID1 metrics";
    EXPECT_LT(glass_text_width("1", 16), glass_text_width("8", 16));
    EXPECT_EQ(a->glyphs[200].present, 0);
}

TEST_F(GlassAtlasBuild, ACodeOutsideTheMapIsHalfACell) {
    useSampleDisc();
    std::vector<uint8_t> bfn = glass::font();
    // MAP1's last code (the block ends the file): 0x50, so "z" has no glyph.
    const size_t map1 = std::string(bfn.begin(), bfn.end()).rfind("MAP1");
    ASSERT_NE(map1, std::string::npos);
    // The last code is a big-endian 16-bit number at offset 12 of the block. 0x50 is "P" itself,
    // so "P" is still mapped and the letters after it are not.
    bfn[map1 + 12] = 0;
    bfn[map1 + 13] = 0x50;
    const glass::Archive f = glass::fontArchive(bfn);
    // The changed font has to be on the disc before the first glass_atlas_get, because the result
    // of a build is kept.
    record().disc["/" + f.path] = f.rarc;
    GlassAtlas* a = glass_atlas_get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->glyphs[int('z')].present, 0);
    EXPECT_EQ(a->glyphs[int('P')].present, 1);
    EXPECT_EQ(glass_text_width("z", 16), 8);
    // At size 32 the 16 pixel cell is doubled: half a cell for the missing "z" is 16, and the
    // advance of 10 for "P" becomes 20.
    EXPECT_EQ(glass_text_width("zP", 32), 16 + 20);
}

// A heap that is not there yet does not count as an attempt, so a later call still builds. That
// differs from the failures in the table below, whose answer stays the same on the next call.
TEST_F(GlassAtlasBuild, NoSystemHeapYetThenARetry) {
    useSampleDisc();
    record().heapReady = false;
    EXPECT_EQ(glass_atlas_get(), nullptr);
    EXPECT_FALSE(glass_font_ready());
    EXPECT_TRUE(record().loads.empty()) << "nothing attempted";
    record().heapReady = true;
    EXPECT_NE(glass_atlas_get(), nullptr);
    EXPECT_TRUE(glass_font_ready());
}

// Each failure of the build: the disc change, the line it logs, and whether
// the atlas and its font come out.
TEST_F(GlassAtlasBuild, EachFailureLogsItsLine) {
    struct Row {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture. Whatever they need
        // besides the record has to be static.
        void (*spoil)(zbtest::GlassRecord&);
        const char* line; // "" for none
        bool atlas, font;
    };
    static const std::string kPause = "/new_screen/eng/res_s_menu_pause.szs";
    static const std::string kUfo = "/new_screen/eng/res_ufo.szs";
    static const std::string kFont = "/message/font_foreign.szs";
    // Packs raw font bytes into an archive again, so a row can damage the font itself while the
    // archive around it stays valid.
    const auto fontFile = [](zbtest::GlassRecord& r, std::vector<uint8_t> bfn) {
        r.disc[kFont] = glass::fontArchive(bfn).rarc;
    };
    static decltype(fontFile) sFontFile = fontFile;
    // A lost picture or font costs only itself and the atlas still comes out. The row without the
    // frame is the one that gets no atlas. Numbers in these files are big-endian, so the entry
    // count at offset 40 is raised by one through its last byte, 43.
    const Row rows[] = {
        {"archive missing", [](zbtest::GlassRecord& r) { r.disc.erase(kUfo); },
         "[F1 glass] no se pudo leer /new_screen/eng/res_ufo.szs\n", true, true},
        {"no RARC", [](zbtest::GlassRecord& r) { r.disc[kUfo][0] = 'X'; },
         "[QKRArchive] /new_screen/eng/res_ufo.szs refused: not a RARC archive\n", true, true},
        {"one entry more than the table", [](zbtest::GlassRecord& r) { ++r.disc[kUfo][43]; },
         "[QKRArchive] /new_screen/eng/res_ufo.szs: 1 of its 3 file entries lie in no directory; ignored\n", true,
         true},
        {"font archive cut", [](zbtest::GlassRecord& r) { r.disc[kFont].resize(40); },
         "[QKRArchive] /message/font_foreign.szs refused: the header's file size 12800 exceeds the 40 bytes there "
         "are\n[F1 glass] no se pudo leer la fuente zibbet2main.bfn\n",
         true, false},
        {"picture missing",
         [](zbtest::GlassRecord& r) {
             r.disc[kUfo] = glass::archiveOf("res_ufo", {{"dot_33.bti", {}}});
         },
         "[F1 glass] falta dot_32.bti en /new_screen/eng/res_ufo.szs\n", true, true},
        {"no room",
         [](zbtest::GlassRecord& r) {
             // 600 rows cannot fit under the limit of 511, so the packer refuses the picture. The
             // log line is the same as for a picture that is not there.
             r.disc[kUfo] =
                 glass::archiveOf("res_ufo", {{"dot_32.bti", glass::picture(5, 8, 600, glass::solid({1, 2, 3, 255}))}});
         },
         "[F1 glass] falta dot_32.bti en /new_screen/eng/res_ufo.szs\n", true, true},
        {"format refused",
         [](zbtest::GlassRecord& r) {
             auto bti = glass::picture(5, 32, 32, glass::solid({1, 2, 3, 255}));
             // The first byte of a picture is its format, and 14 is one of those the decoder
             // refuses.
             bti[0] = 14;
             r.disc[kUfo] = glass::archiveOf("res_ufo", {{"dot_32.bti", bti}});
         },
         "[F1 glass] falta dot_32.bti en /new_screen/eng/res_ufo.szs\n", true, true},
        {"image cut short",
         [](zbtest::GlassRecord& r) {
             auto bti = glass::picture(5, 32, 32, glass::solid({1, 2, 3, 255}));
             // The header still promises 32 x 32 texels of two bytes, 2048 in all, and one byte of
             // them is gone. The picture is then refused whole instead of being drawn in part.
             bti.resize(bti.size() - 1);
             r.disc[kUfo] = glass::archiveOf("res_ufo", {{"dot_32.bti", bti}});
         },
         "[F1 glass] falta dot_32.bti en /new_screen/eng/res_ufo.szs\n", true, true},
        {"frame missing: no atlas",
         [](zbtest::GlassRecord& r) {
             // The archive is valid but holds only one of its pictures, so each of the two others
             // gets a line of its own. A longer name that begins alike does not stand in for
             // w08_160.bti.
             r.disc[kPause] = glass::archiveOf(
                 "res_s_menu_pause", {{"w08_160_gra.bti", glass::picture(6, 8, 8, glass::solid({1, 1, 1, 255}))}});
         },
         "[F1 glass] falta w08_160.bti en /new_screen/eng/res_s_menu_pause.szs\n"
         "[F1 glass] falta dot_24.bti en /new_screen/eng/res_s_menu_pause.szs\n",
         false, true},
        {"font archive missing", [](zbtest::GlassRecord& r) { r.disc.erase(kFont); },
         "[F1 glass] no se pudo leer la fuente zibbet2main.bfn\n", true, false},
        {"font not FONTbfn1",
         [](zbtest::GlassRecord& r) {
             auto bfn = glass::font();
             // Byte 4 is the "b" of "FONTbfn1", so the first half of the mark still matches and
             // the second does not.
             bfn[4] = 'x';
             sFontFile(r, bfn);
         },
         "[F1 glass] no se pudo leer la fuente zibbet2main.bfn\n", true, false},
        {"font shorter than 40",
         [](zbtest::GlassRecord& r) {
             auto bfn = glass::font();
             // Bytes 8 to 11 are the file size the font states for itself, here 39. The bytes are
             // all still there; the stated size alone makes the loader give up, and without a log
             // line.
             bfn[8] = bfn[9] = bfn[10] = 0;
             bfn[11] = 39;
             sFontFile(r, bfn);
         },
         "", true, false},
        {"font without GLY1",
         [](zbtest::GlassRecord& r) {
             auto bfn = glass::font();
             const size_t at = std::string(bfn.begin(), bfn.end()).find("GLY1");
             // With its tag changed the glyph block is not found, which also ends the load
             // silently.
             bfn[at] = 'Q';
             sFontFile(r, bfn);
         },
         "", true, false},
        {"mapping not direct",
         [](zbtest::GlassRecord& r) {
             auto bfn = glass::font();
             const size_t at = std::string(bfn.begin(), bfn.end()).rfind("MAP1");
             // The low byte of the block's 16-bit mapping kind at offset 8; any value but direct
             // is refused with a line.
             bfn[at + 9] = 1;
             sFontFile(r, bfn);
         },
         "[F1 glass] fuente con un formato no previsto\n", true, false},
        {"sheet larger than the file",
         [](zbtest::GlassRecord& r) {
             auto bfn = glass::font();
             const size_t at = std::string(bfn.begin(), bfn.end()).find("GLY1");
             // Sheet width and height are 16-bit values at offsets 26 and 28; 2 in the high byte
             // and 0 in the low one make 0x0200 = 512 each.
             bfn[at + 26] = bfn[at + 28] = 2; // 512 x 512
             bfn[at + 27] = bfn[at + 29] = 0;
             sFontFile(r, bfn);
         },
         "[F1 glass] fuente con un formato no previsto\n", true, false},
    };
    for (const Row& row : rows) {
        // Without this the atlas kept from the row before would be returned and the damaged disc
        // never read.
        resetGlass();
        record().disc.clear();
        useSampleDisc();
        row.spoil(record());
        testing::internal::CaptureStdout();
        GlassAtlas* a = glass_atlas_get();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, row.line) << row.what;
        EXPECT_EQ(a != nullptr, row.atlas) << row.what;
        // The font counts as ready only when there is an atlas to draw it from, so the frame row
        // expects false here although its own font column says true.
        EXPECT_EQ(glass_font_ready() != 0, row.atlas && row.font) << row.what;
        EXPECT_EQ(glass_atlas_get(), a) << row.what << ": the same answer on every call";
    }
}

TEST_F(GlassAtlasBuild, ARefusedFormatWritesNothingAndKeepsItsPlace) {
    uint8_t pixels[512 * 512 * 4] = {};
    const uint8_t data[64] = {0xff};
    for (uint8_t format : {4, 7, 8, 9, 10, 14, 255}) {
        EXPECT_FALSE(glass_decode_picture({data, sizeof data}, format, 4, 4, 0, 0, pixels)) << int(format);
        EXPECT_EQ(glass_picture_bytes(format, 4, 4), 0u);
    }
    // The data begins with 0xff and the target is the top left corner, so this is the texel a
    // decode that went ahead would touch first.
    EXPECT_EQ(pixels[0], 0);
}

// Every texel format of the table against the bytes it is written from.
TEST_F(GlassAtlasBuild, TexelFormatsDecodeToTheirColours) {
    struct Row {
        uint8_t format;
        zbtest::tex::Rgba written;
        std::array<uint8_t, 4> expected;
    };
    // Fewer bits are stretched to the full range and rounded down. Four bits: 0xa0 is stored as
    // 10, and 10 * 17 = 170. Five bits: 128 is stored as 16, and 16 * 255 / 31 = 131. In format 5
    // an alpha below the top step leaves four bits for each colour and three for alpha: 0x80 is
    // stored as 4, and 4 * 255 / 7 = 145.
    const Row rows[] = {
        {0, {0xa0, 0, 0, 0}, {170, 170, 170, 170}},
        {1, {0x7b, 0, 0, 0}, {0x7b, 0x7b, 0x7b, 0x7b}},
        {2, {0x50, 0, 0, 0xc0}, {85, 85, 85, 204}},
        {3, {0x33, 0, 0, 0x99}, {0x33, 0x33, 0x33, 0x99}},
        {5, {248, 8, 128, 255}, {255, 8, 131, 255}},
        {5, {0x30, 0x60, 0x90, 0x80}, {51, 102, 153, 145}},
        {6, {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Row& r : rows) {
        static uint8_t pixels[512 * 512 * 4];
        // The buffer is shared by all rows, and the check below the picture needs it to be empty
        // again.
        std::memset(pixels, 0, sizeof pixels);
        // 9 x 5 is no multiple of the 4 or 8 texel tiles, so the last tiles reach past the picture
        // and their surplus has to be dropped.
        const auto bti = glass::picture(r.format, 9, 5, glass::solid(r.written));
        GlassPictureHeader h;
        ASSERT_TRUE(glass_read_picture_header(bti.data(), bti.size(), &h));
        ASSERT_TRUE(glass_decode_picture(h.image, h.format, h.width, h.height, 500, 10, pixels));
        // The picture's last texel: column 500 + 8 and row 10 + 4.
        const uint8_t* t = pixels + (size_t(14) * 512 + 508) * 4;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(t[k], r.expected[k]) << "format " << int(r.format) << " byte " << k;
        EXPECT_EQ(pixels[(size_t(15) * 512 + 508) * 4 + 3], 0) << "nothing below the picture";
    }
}

TEST_F(GlassAtlasBuild, TheRarcLookupStaysInsideTheArchive) {
    const std::vector<uint8_t> rarc = glass::archiveOf("a", {{"one.bti", {1, 2, 3}}, {"two.bti", {4, 5}}});
    const GlassBytes two = glass_rarc_find(rarc.data(), rarc.size(), "two.bti");
    ASSERT_NE(two.data, nullptr);
    EXPECT_EQ(two.data[0], 4);
    EXPECT_EQ(glass_rarc_find(rarc.data(), rarc.size(), "two.bt").data, nullptr) << "whole names only";
    EXPECT_EQ(glass_rarc_find(rarc.data(), rarc.size(), "timg").data, nullptr) << "directories are skipped";
    // Each possible cut is tried. A find may still succeed when only later bytes are gone, but
    // what it returns must then end inside the cut copy.
    for (size_t n = 0; n < rarc.size(); ++n) {
        const std::vector<uint8_t> cut(rarc.begin(), rarc.begin() + std::ptrdiff_t(n));
        const GlassBytes b = glass_rarc_find(cut.data(), cut.size(), "two.bti");
        if (b.data) {
            EXPECT_LE(b.data + b.size, cut.data() + cut.size()) << n;
        }
    }
    struct Spoil {
        const char* what;
        size_t at;
    };
    for (const Spoil s :
         {Spoil{"entry count", 40}, Spoil{"entry table", 44}, Spoil{"name table", 52}, Spoil{"data offset", 12}}) {
        std::vector<uint8_t> bad = rarc;
        // The first byte of a big-endian 32-bit field, so the value becomes at least 0x7f000000,
        // far beyond the archive. The lookup has to refuse it before using it as an offset or a
        // count.
        bad[s.at] = 0x7f;
        EXPECT_EQ(glass_rarc_find(bad.data(), bad.size(), "two.bti").data, nullptr) << s.what;
    }
}

TEST_F(GlassAtlasBuild, TruncatedFontsAreGivenUp) {
    const std::vector<uint8_t> bfn = glass::font();
    static uint8_t pixels[512 * 512 * 4];
    const size_t map1 = std::string(bfn.begin(), bfn.end()).rfind("MAP1");
    // The map's last code ends at map1 + 14, so every length tried here cuts off something the
    // loader needs.
    for (size_t n = 0; n < map1 + 14; n += 37) {
        // A new atlas and packer for each length, so that nothing read from one cut can make the
        // next look loaded.
        GlassAtlas atlas;
        atlas.pixels = pixels;
        GlassPacker packer;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(glass_load_font(bfn.data(), n, &atlas, &packer)) << n;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(atlas.fontLoaded, 0) << n;
    }
    // The uncut font loads from the same bytes, which shows that the refusals above come from the
    // cut alone.
    GlassAtlas atlas;
    atlas.pixels = pixels;
    GlassPacker packer;
    EXPECT_TRUE(glass_load_font(bfn.data(), bfn.size(), &atlas, &packer));
}

} // namespace
