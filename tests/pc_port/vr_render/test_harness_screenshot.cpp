// The harness program in a window: after the fade from black into the first
// world (a quarter of a second), a coloured rectangle drawn into the world
// framebuffer reaches both eyes of the capture, and the ground colour stays
// in the corners; the window's mirror capture holds both eyes too.
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/glove_file_writer.h"
#include "tests/support/ppm.h"
#include "tests/support/temp_dir.h"

namespace {

std::string harness() {
    return (std::filesystem::path(zbtest::self_exe()).parent_path() / "harness" / "vr_render_harness").string();
}

// Reads a P6 file (header lines without comments) as the capture writes it.
zbtest::Picture read_capture(const std::filesystem::path& file) {
    zbtest::Picture p;
    const std::string bytes = zbtest::TempDir::read(file);
    int maxval = 0;
    if (std::sscanf(bytes.c_str(), "P6\n%d %d\n%d", &p.width, &p.height, &maxval) != 3 || maxval != 255)
        return zbtest::Picture{};
    // The pixels start after the third newline: a format's "\n" would also
    // eat pixel bytes that happen to be white space (a dark 11 is one).
    size_t used = 0;
    for (int lines = 0; lines < 3 && used < bytes.size(); ++used)
        if (bytes[used] == '\n') ++lines;
    p.rgb.assign(bytes.begin() + used, bytes.end());
    if (p.rgb.size() != size_t(p.width) * size_t(p.height) * 3) return zbtest::Picture{};
    return p;
}

TEST(HarnessScreenshot, QuadInBothHalvesGroundInTheCorners) {
    zbtest::TempDir dir;
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_VR_CAPTURE_DIR"] = dir.path().string();
    opt.env["BRIMWATER_TEST_MIRROR_CAPTURE"] = "1";
    const zbtest::ChildResult r =
        zbtest::run_program({harness(), "--frames", "30", "--capture", "shot", "--quad"}, opt);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[VR] eye targets 756x840 x2, mono world"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("harness: 30 frames, 60 eye submits"), std::string::npos) << r.out;

    const zbtest::Picture eyes = read_capture(dir / "shot.ppm");
    ASSERT_EQ(eyes.width, 756);
    ASSERT_EQ(eyes.height, 420);
    const std::array<int, 3> quad = {230, 51, 26}, ground = {64, 64, 64};
    for (int half = 0; half < 2; ++half) {
        const int x0 = half * 378;
        EXPECT_TRUE(eyes.near(x0 + 189, 210, quad)) << "eye " << half << " centre";
        for (auto [x, y] :
             {std::pair{x0 + 2, 2}, std::pair{x0 + 375, 2}, std::pair{x0 + 2, 417}, std::pair{x0 + 375, 417}})
            EXPECT_TRUE(eyes.near(x, y, ground)) << "eye " << half << " corner " << x << "," << y;
    }

    const zbtest::Picture window = read_capture(dir / "shot_window.ppm");
    ASSERT_EQ(window.width, 800);
    ASSERT_EQ(window.height, 450);
    // Two eyes of 756 x 840 side by side (aspect 1.8) take the window's
    // width and 444 of its 450 rows, centred.
    EXPECT_TRUE(window.near(200, 225, quad)) << "the left eye's centre";
    EXPECT_TRUE(window.near(600, 225, quad)) << "the right eye's centre";
    EXPECT_TRUE(window.near(10, 10, ground)) << "the left eye's corner";
    EXPECT_TRUE(window.near(400, 1, {0, 0, 0})) << "black above the picture";
}

} // namespace

namespace {

// The world through the translator: a world pass from the emulated head, a
// ground quad under the game's fog. The near ground keeps its colour, the
// far ground takes the noon horizon's through the headset's fog (the game's
// own fog, 0..10 units in black, would have made it all black), and the
// empty world above the horizon shows the sky.
TEST(HarnessScreenshot, GroundThroughTheTranslatorFoggedBelowSkyAbove) {
    zbtest::TempDir dir;
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_VR_CAPTURE_DIR"] = dir.path().string();
    opt.env["SAPPHEL_SAVE_DIR"] = dir.path().string(); // the translator's program cache
    // The child is about its picture; the leak checker's end-of-process scan
    // of the driver's threads now and then crashes under load. The
    // translator's drawing runs leak-checked in its own tests.
    opt.env["ASAN_OPTIONS"] = "detect_leaks=0";
    const zbtest::ChildResult r =
        zbtest::run_program({harness(), "--frames", "30", "--capture", "world", "--world"}, opt);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("harness: 30 frames, 60 eye submits"), std::string::npos) << r.out;
    const zbtest::Picture eyes = read_capture(dir / "world.ppm");
    ASSERT_EQ(eyes.width, 756);
    ASSERT_EQ(eyes.height, 420);
    const std::array<int, 3> ground = {230, 51, 26}, horizon = {204, 222, 237};
    for (int half = 0; half < 2; ++half) {
        const int x = half * 378 + 189;
        SCOPED_TRACE(half == 0 ? "left eye" : "right eye");
        EXPECT_TRUE(eyes.near(x, 400, ground)) << "the near ground";
        EXPECT_TRUE(eyes.near(x, 300, ground));
        EXPECT_TRUE(eyes.near(x, 213, horizon)) << "the far ground, fogged";
        const std::array<int, 3> sky = eyes.at(x, 5);
        EXPECT_GT(sky[2], sky[0] + 60) << "the sky above: blue towards the zenith";
        EXPECT_FALSE(eyes.near(x, 5, horizon));
    }
}

} // namespace

namespace {

// What the player sees in play on the emulated headset at noon: the sky
// above the horizon, the world below it, the message panel of the HUD
// canvas in front, and the two controllers as grey boxes (the emulated
// headset has no render models).
TEST(HarnessScreenshot, SkyCanvasAndHandsInAWorldFrameAtNoon) {
    zbtest::TempDir dir;
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_VR_CAPTURE_DIR"] = dir.path().string();
    opt.env["BRIMWATER_SKY_HOUR"] = "12";
    const zbtest::ChildResult r =
        zbtest::run_program({harness(), "--frames", "30", "--capture", "play", "--canvas"}, opt);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    const zbtest::Picture eyes = read_capture(dir / "play.ppm");
    ASSERT_EQ(eyes.width, 756);
    ASSERT_EQ(eyes.height, 420);
    for (int half = 0; half < 2; ++half) {
        const int x0 = half * 378;
        SCOPED_TRACE(half == 0 ? "left eye" : "right eye");
        EXPECT_TRUE(eyes.near(x0 + 189, 210, {200, 40, 160}, 2)) << "the message panel";
        EXPECT_TRUE(eyes.near(x0 + 189, 416, {64, 64, 64}, 2)) << "the world below";
        for (int x : {x0 + 20, x0 + 189, x0 + 357}) {
            const std::array<int, 3> sky = eyes.at(x, 6);
            EXPECT_GE(sky[2], sky[0]) << "the noon sky at " << x;
            EXPECT_GT(sky[2], 150) << x;
        }
        // The right controller's box below and right of the view's middle:
        // somewhere in a small window its lit grey (180, 180, 185 at 0.55..1).
        int greys = 0;
        for (int y = 330; y < 370; ++y)
            for (int x = x0 + 270; x < x0 + 310; ++x) {
                const std::array<int, 3> c = eyes.at(x, y);
                if (std::abs(c[0] - c[1]) <= 2 && c[2] >= c[0] && c[2] - c[0] <= 6 && c[0] >= 95 && c[0] <= 185)
                    ++greys;
            }
        EXPECT_GT(greys, 50) << "the box";
    }
}

} // namespace

namespace {

// Both hands as gloves: a glove file whose hands are each a 6 cm square
// facing the head, painted in the glove colour. Captain 0's red glove (lit,
// about 198, 77, 70) stands where the controllers' boxes would, and the
// world's grey shows beside it.
TEST(HarnessScreenshot, BothGlovesInTheCaptainsColourBeforeTheHead) {
    namespace gw = zbtest::glove;
    gw::File f = gw::minimal_file();
    for (gw::Hand& h : f.hands) {
        h.vertices.assign(4, gw::Vertex{});
        const float corners[4][2] = {{-0.03f, -0.03f}, {0.03f, -0.03f}, {0.03f, 0.03f}, {-0.03f, 0.03f}};
        for (int i = 0; i < 4; ++i) {
            h.vertices[size_t(i)].position[0] = corners[i][0];
            h.vertices[size_t(i)].position[1] = corners[i][1];
            h.vertices[size_t(i)].normal[1] = 0.0f;
            h.vertices[size_t(i)].normal[2] = 1.0f;
        }
        h.indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    }
    f.materials[0].kind = 0;
    zbtest::TempDir dir;
    const std::vector<uint8_t> bytes = gw::write(f);
    const auto model = dir.write("gloves.bin", bytes.data(), bytes.size());
    zbtest::ChildOptions opt;
    opt.env["ZIBBET_VR_CAPTURE_DIR"] = dir.path().string();
    opt.env["ZIBBET_VR_GLOVE_MODEL"] = model.string();
    const zbtest::ChildResult r =
        zbtest::run_program({harness(), "--frames", "30", "--capture", "gloves", "--gloves"}, opt);
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    EXPECT_NE(r.out.find("[VR glove] model " + model.string() + ": 4 + 4 vertices, 4 + 4 triangles"), std::string::npos)
        << r.out;
    const zbtest::Picture eyes = read_capture(dir / "gloves.ppm");
    ASSERT_EQ(eyes.width, 756);
    ASSERT_EQ(eyes.height, 420);
    // Hands at 20 cm to each side, 25 cm low, 40 cm ahead: at half a
    // half-width and 0.625 of a half-height from each eye's middle.
    const std::array<int, 3> glove = {198, 77, 70}, ground = {64, 64, 64};
    for (int half = 0; half < 2; ++half) {
        const int x0 = half * 378;
        SCOPED_TRACE(half == 0 ? "left eye" : "right eye");
        for (const int cx : {x0 + 94, x0 + 283}) {
            EXPECT_TRUE(eyes.near(cx, 341, glove, 6)) << "the glove at " << cx;
            EXPECT_TRUE(eyes.near(cx + 8, 336, glove, 6)) << "the glove at " << cx;
            EXPECT_TRUE(eyes.near(cx, 341 + 28, ground, 2)) << "below the glove at " << cx;
            EXPECT_TRUE(eyes.near(cx - 28, 341, ground, 2)) << "beside the glove at " << cx;
        }
    }
}

} // namespace
