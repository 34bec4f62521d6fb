// The emulated frame statistics: the halving chain's levels, a picture's
// measures, the comparison with kept pictures, and the file only with the
// emulated headset.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "pc_port/vr/vr_emu_stats.h"
#include "pc_port/vr/vr_emulated.h"
#include "tests/pc_port/vr/vr_test_env.h"
#include "tests/support/gl_fixture.h"

namespace {

// A 64x64 RGBA picture with the same value in each byte, alpha included. That is the size the eye
// is shrunk to before it is measured.
std::vector<std::uint8_t> picture(std::uint8_t grey) { return std::vector<std::uint8_t>(64 * 64 * 4, grey); }

// The comma-separated fields of a line.
std::vector<std::string> fields(const std::string& line) {
    // Starting with one empty field keeps out.back() valid from the first character. An empty line
    // gives one empty field, and a comma at the end gives an empty last one. Reading stops at the
    // newline, so the whole rest of a file can be passed to get its first row.
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\n') break;
        if (c == ',')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// The values follow the header's column order, leaving out luma, luma_c and hash, which come from
// the measured picture. Kind 0 is a normal picture.
const pcvr::StatsRow kRow = {0, 7, 1.5, 2, 11.11, 1.0, 2.0, 3.0, 90.0, 45.0};

TEST(VrStats, HalvingLevelsStopAt127) {
    // The smaller side decides. 1512 goes to 756, 378, 189 and 94, which is four halvings until it
    // is no more than 127. 127x2000 needs none despite its height, and 128 needs one. A side of
    // 2^20 would take 14, but the chain is capped at 8 levels.
    EXPECT_EQ(bw_vr_emu_stats_levels(1512, 1680), 4);
    EXPECT_EQ(bw_vr_emu_stats_levels(127, 2000), 0);
    EXPECT_EQ(bw_vr_emu_stats_levels(128, 128), 1);
    EXPECT_EQ(bw_vr_emu_stats_levels(1 << 20, 1 << 20), 8);
}

TEST(VrStats, BlackIsZeroAndTheHashIsFnvOverRgb) {
    const pcvr::PictureMeasure black = pcvr::measure_picture(picture(0).data());
    EXPECT_EQ(black.mean, 0.0);
    EXPECT_EQ(black.centre, 0.0);
    // FNV-1a over 4096 x 3 zero bytes.
    std::uint32_t hash = 2166136261u;
    // FNV-1a XORs a byte in and then multiplies. XOR with zero changes nothing, so for black only
    // the multiplications remain. The count is three bytes per pixel because alpha is not hashed.
    for (int i = 0; i < 4096 * 3; ++i) hash *= 16777619u;
    EXPECT_EQ(black.hash, hash);
    std::vector<std::uint8_t> centre = picture(0);
    // Rows and columns 16 to 47 form the 32x32 middle square, a quarter of the picture.
    for (int r = 16; r < 48; ++r)
        for (int c = 16; c < 48; ++c) centre[4 * (r * 64 + c) + 1] = 100; // green only
    const pcvr::PictureMeasure m = pcvr::measure_picture(centre.data());
    // Green counts with a weight of 0.587, so 100 gives 58.7 in the centre. Over the whole picture
    // the black border thins it to a quarter, 14.675.
    EXPECT_NEAR(m.centre, 58.7, 1e-3);
    EXPECT_NEAR(m.mean, 58.7 / 4.0, 1e-3);
}

TEST(VrStats, DifferencesFillAsPicturesAreKept) {
    pcvr::StatsRing ring;
    const pcvr::PictureMeasure grey = pcvr::measure_picture(picture(10).data());
    std::vector<std::vector<std::string>> lines;
    // Columns 13 and 14 compare with the previous picture, and columns 15 to 19 with those two to
    // six back. -1.000 means that no picture that old is kept yet. The seventh line is the first
    // with six predecessors, so all its differences are filled.
    for (int i = 0; i < 7; ++i) lines.push_back(fields(pcvr::stats_line(ring, kRow, grey)));
    ASSERT_EQ(lines[0].size(), 20u);
    for (int column = 13; column < 20; ++column) EXPECT_EQ(lines[0][column], "-1.000") << column;
    EXPECT_EQ(lines[1][13], "0.000"); // two identical pictures
    EXPECT_EQ(lines[1][14], "0.000");
    EXPECT_EQ(lines[1][15], "-1.000");
    for (int column = 13; column < 20; ++column) EXPECT_EQ(lines[6][column], "0.000") << column;
    EXPECT_EQ(lines[0][0], "0");
    EXPECT_EQ(lines[0][1], "7");
    EXPECT_EQ(lines[0][2], "1.500");
    EXPECT_EQ(lines[0][5], "10.0");
}

TEST(VrStats, LoadingPicturesAreNeitherComparedNorKept) {
    pcvr::StatsRing ring;
    pcvr::stats_line(ring, kRow, pcvr::measure_picture(picture(10).data()));
    pcvr::StatsRow loading = kRow;
    // Kind 1 marks a picture taken while loading.
    loading.kind = 1;
    const std::vector<std::string> during =
        fields(pcvr::stats_line(ring, loading, pcvr::measure_picture(picture(200).data())));
    EXPECT_EQ(during[13], "-1.000");
    const std::vector<std::string> after =
        fields(pcvr::stats_line(ring, kRow, pcvr::measure_picture(picture(20).data())));
    // 20 against 10 gives 10; had the loading picture been kept, it would be 20 against 200. The
    // next check agrees: there is still just one earlier picture, so nothing lies two back.
    EXPECT_EQ(after[13], "10.000"); // against the normal picture before the load
    EXPECT_EQ(after[15], "-1.000");
}

TEST(VrStats, TheHeaderIsExact) {
    // The tests find columns by their position in this list, for example luma at 5 and mad1 at 13.
    // A column inserted in the middle shifts those numbers.
    EXPECT_STREQ(pcvr::kStatsHeader,
                 "kind,frame,t,mode,dt_ms,luma,luma_c,hash,x,y,z,yaw,track_yaw,mad1,mad_c1,mad_c2,mad_c3,mad_c4,"
                 "mad_c5,mad_c6\n");
}

// Whether statistics are written is decided once and then remembered across calls. Without the
// reset here, one case's decision and open file would carry over into the next.
class VrStatsSwitch : public zbtest::VrTest {
protected:
    void TearDown() override {
        bw_vr_emu_stats_reset_for_tests();
        VrTest::TearDown();
    }
};

TEST_F(VrStatsSwitch, NoFileWithoutTheEmulatedHeadset) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vr_stats_none.csv";
    // A file left by an earlier run would make the existence checks below fail.
    std::filesystem::remove(file);
    env_.set("ZIBBET_VR_EMU_STATS", file.c_str());
    bw_vr_emu_stats_reset_for_tests();
    bw_vr_set_backend(pcvr::Backend::SteamVr);
    bw_vr_emu_stats(0, 5, 0.0);
    EXPECT_FALSE(bw_vr_emu_stats_on());
    EXPECT_FALSE(std::filesystem::exists(file));
    // Decided once: the emulated headset later does not switch it on.
    bw_vr_set_backend(pcvr::Backend::Emulated);
    bw_vr_emu_stats(0, 5, 0.0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(VrStatsSwitch, NoTextureDecidesNothing) {
    env_.set("ZIBBET_VR_EMU_STATS", "");
    bw_vr_emu_stats_reset_for_tests();
    // Zero is not a texture in OpenGL, so there is no eye to measure and the statistics stay off.
    bw_vr_emu_stats(0, 0, 0.0);
    EXPECT_FALSE(bw_vr_emu_stats_on());
}

} // namespace

namespace {

// Needs a current GL context. The caller owns the texture and has to delete it.
GLuint solid_texture(int width, int height, std::uint8_t grey) {
    const std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4, grey);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Reads in binary, so line ends arrive as written. A file that cannot be opened gives an empty
// string.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(VrStatsSwitch, AnEyeShrinksThroughItsHalvingLevelsToOneLine) {
    if (!zbtest::gl_context()) GTEST_SKIP() << "no display";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "vr_stats_eye.csv";
    env_.set("ZIBBET_VR_EMU_STATS", file.c_str());
    bw_vr_emu_stats_reset_for_tests();
    bw_vr_set_backend(pcvr::Backend::Emulated);
    const GLuint black = solid_texture(1512, 1680, 0);
    const GLuint grey = solid_texture(127, 2000, 200);
    std::string out = zbtest::captureStdout([&] { bw_vr_emu_stats(0, black, 0.25); });
    EXPECT_NE(out.find("[VR] frame stats -> " + file.string() + "\n"), std::string::npos);
    EXPECT_NE(out.find("the eye 1512x1680 -> 64x64 through 4 halving blit(s)\n"), std::string::npos);
    out = zbtest::captureStdout([&] { bw_vr_emu_stats(0, grey, 0.5); });
    EXPECT_NE(out.find("the eye 127x2000 -> 64x64 through 0 halving blit(s)\n"), std::string::npos);
    bw_vr_emu_stats_reset_for_tests(); // closes the file
    const std::string text = read_file(file);
    ASSERT_EQ(text.rfind(pcvr::kStatsHeader, 0), 0u) << text;
    const std::vector<std::string> row = fields(text.substr(std::strlen(pcvr::kStatsHeader)));
    EXPECT_EQ(row[5], "0.0");
    EXPECT_EQ(row[6], "0.0");
    // The second row begins just after the first newline that follows the header.
    const std::size_t second = text.find('\n', std::strlen(pcvr::kStatsHeader)) + 1;
    const std::vector<std::string> next = fields(text.substr(second));
    EXPECT_EQ(next[5], "200.0");
    // The black eye was kept from the first call, so the difference to the grey one is the full
    // 200.
    EXPECT_EQ(next[13], "200.000");
    glDeleteTextures(1, &black);
    glDeleteTextures(1, &grey);
    std::filesystem::remove(file);
}

} // namespace
