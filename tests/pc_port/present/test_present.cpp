// The present: the letterbox cases, the skipped-frame lines, frame dumps and
// their limits, the VR hand-off and the warm-up list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_tev_key.h"
#include "pc_port/host/hooks/present.h"
#include "pc_port/present/overlay.h"
#include "pc_port/present/present.h"
#include "pc_port/present/probes.h"
#include "pc_port/present/programs_list.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/texture/texture_upload.h"
#include "tests/pc_port/present/present_fixture.h"
#include "tests/support/fakes/pc_port/gx/hooks/vr_render.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"
#include "tests/support/fakes/pc_port/texture/hooks/vr_render.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks the end of a frame: where the picture goes in the window, which frames are dumped or
// drawn, what the headset receives and which stereo programs are warmed up. The first tests call
// plain functions and compare their results with worked values or a slow reference. The rest go
// through pc_gx_present with a real GL window and fake headset hooks, then read window pixels,
// captured output or the fakes' records. Setting eye_targets_ready sends a frame to the headset
// path. The present keeps counts from call to call, so the number and order of presents within a
// test matter.
TEST(PictureRect, LetterboxAndPillarbox) {
    // A 4:3 picture 1080 high is 1440 wide, which leaves 480 columns, 240 on each side.
    PcGxPictureRect r = pc_gx_picture_rect(1920, 1080, 1.3333334f);
    EXPECT_EQ(r.x, 240);
    EXPECT_EQ(r.w, 1440);
    EXPECT_EQ(r.h, 1080);
    r = pc_gx_picture_rect(1920, 1080, 1920.0f / 1080.0f);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.w, 1920);
    EXPECT_EQ(r.h, 1080);
    // 1000 / 1.7777778 is 562.5 and rounds up to 563. The 437 rows left over do not halve evenly,
    // and the offset is cut down to 218.
    r = pc_gx_picture_rect(1000, 1000, 1.7777778f);
    EXPECT_EQ(r.h, 563);
    EXPECT_EQ(r.y, 218);
}

// Writes a key as the list file holds it, two lower-case hex digits a byte, which gives 1042
// digits for 521 bytes. The default arguments make a key that the parser accepts, and a test
// spoils one value to have it refused.
std::string key_line(uint8_t stages, uint8_t first_colour_input = 15) {
    PcProgramKey k{};
    k[0] = stages;
    // All 16 stage records are filled, even for a key with fewer stages. They are 30 bytes each
    // and start after the stage count, so stage 0 is at byte 1 and stage 1 at byte 31.
    for (int s = 0; s < 16; ++s) {
        uint8_t* rec = &k[1 + 30 * s];
        rec[0] = rec[1] = rec[2] = 15;
        rec[3] = 10;
        rec[4] = rec[5] = rec[6] = 7;
        rec[7] = 5;
        rec[11] = rec[16] = 1;
        rec[18] = 0xFF;
    }
    // Byte 1 is the first byte of stage 0's record, so this has to come after the loop, which
    // would put 15 back.
    k[1] = first_colour_input;
    std::string line;
    char hex[3];
    for (uint8_t b : k) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        line += hex;
    }
    return line;
}

// The dumped bytes pixel by pixel: the rows from the top, every step-th
// pixel of every step-th row counted from the picture's top-left kept pixel.
std::vector<uint8_t> dump_rgb_pixel_by_pixel(const std::vector<uint8_t>& rgba, int32_t w, int32_t h, int32_t step) {
    std::vector<uint8_t> rgb;
    // Rows are stored from the bottom up, so the walk starts at the highest kept row. With h = 23
    // and step = 4 that is 5 * 4 - 4 = 16, then 12, 8, 4 and 0; the 3 rows left over are dropped.
    // With h below step the start is negative and no row is kept.
    for (int32_t row = (h / step) * step - step; row >= 0; row -= step)
        for (int32_t col = 0; col + step <= w; col += step)
            for (int32_t c = 0; c < 3; ++c)
                rgb.push_back(rgba[(static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)) * 4 +
                                   static_cast<size_t>(c)]);
    return rgb;
}

TEST(DumpRgb, RowsTopFirstAndEveryStepthPixel) {
    struct Case {
        int32_t w, h, step;
        size_t bytes;
    };
    // Only whole steps count: 42 x 23 with step 4 keeps 10 columns and 5 rows, 150 bytes at 3 a
    // pixel, the same as 40 x 20. A side shorter than the step keeps nothing, as in 3 x 9 and 9 x
    // 3.
    const Case cases[] = {{5, 3, 1, 45}, {1, 1, 1, 3}, {40, 20, 4, 150}, {42, 23, 4, 150},
                          {3, 9, 4, 0},  {9, 3, 4, 0}, {7, 7, 7, 3}};
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba(static_cast<size_t>(c.w) * static_cast<size_t>(c.h) * 4);
        // i * 7 alone repeats every 256 bytes. The slow i / 251 term shifts the pattern, so that a
        // pixel read from a wrong row is more likely to differ.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + i / 251);
        const std::vector<uint8_t> rgb = pc_gx_dump_rgb(rgba.data(), c.w, c.h, c.step);
        EXPECT_EQ(rgb.size(), c.bytes) << c.w << "x" << c.h << " step " << c.step;
        EXPECT_EQ(rgb, dump_rgb_pixel_by_pixel(rgba, c.w, c.h, c.step)) << c.w << "x" << c.h << " step " << c.step;
    }
}

TEST(DumpRgb, NoStepOrNoPictureGivesNoBytes) {
    // Sixteen bytes are a full 2 x 2 picture, so the empty results come from the arguments alone:
    // a step of 0, a width of 0 and a height of -1.
    const std::vector<uint8_t> rgba(16, 9);
    EXPECT_TRUE(pc_gx_dump_rgb(rgba.data(), 2, 2, 0).empty());
    EXPECT_TRUE(pc_gx_dump_rgb(rgba.data(), 0, 2, 1).empty());
    EXPECT_TRUE(pc_gx_dump_rgb(rgba.data(), 2, -1, 1).empty());
}

// The frames a run that reads only its dumps has rasterised: each dumped
// frame and the frames drawn before it, none past the last dump, every frame
// when the rule draws them all.
TEST(DumpRule, RasterisesTheDumpedFramesAndTheFramesBeforeEach) {
    struct Case {
        PcGxDumpRule rule;
        std::vector<uint32_t> drawn; // of frames 1 to 30
    };
    // The third value says whether the fourth, the last frame of the range, applies. With {10, 15,
    // false, 0, 1} frame 10 lies before the range, so the dumps are 20 and 30, each drawn with the
    // frame before it. With {10, 0, true, 20, 1} nothing after frame 20 is drawn, as no later dump
    // needs it.
    const Case cases[] = {
        {{10, 0, false, 0, 0}, {10, 20, 30}},
        {{10, 0, false, 0, 1}, {9, 10, 19, 20, 29, 30}},
        {{10, 0, false, 0, 2}, {8, 9, 10, 18, 19, 20, 28, 29, 30}},
        {{10, 15, false, 0, 1}, {19, 20, 29, 30}},
        {{10, 0, true, 20, 1}, {9, 10, 19, 20}},
        {{10, 0, false, 0, 12}, {}}, // more before than between: every frame
        {{1, 0, false, 0, 0}, {}},
        {{10, 0, false, 0, -1}, {}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> drawn, dumped;
        for (uint32_t frame = 1; frame <= 30; ++frame) {
            if (pc_gx_frame_rasterised(c.rule, frame)) drawn.push_back(frame);
            if (pc_gx_frame_dumped(c.rule, frame)) dumped.push_back(frame);
        }
        // An empty list in the table stands for all 30 frames, so a rule that draws none cannot be
        // written there; the next test covers that.
        std::vector<uint32_t> want = c.drawn;
        if (want.empty())
            for (uint32_t frame = 1; frame <= 30; ++frame) want.push_back(frame);
        EXPECT_EQ(drawn, want) << "every " << c.rule.every << " from " << c.rule.from << " before "
                               << c.rule.drawn_before;
        // Every dumped frame is drawn.
        for (uint32_t frame : dumped) EXPECT_TRUE(pc_gx_frame_rasterised(c.rule, frame)) << frame;
    }
}

// A rule whose range is empty (from frame 1 up to frame 0) with none drawn
// before a dump dumps no frame and rasterises none: a run that reads no
// picture has the driver draw nothing.
TEST(DumpRule, AnEmptyRangeDumpsAndRasterisesNoFrame) {
    // A dump on every frame would normally mean drawing every frame, so the 1 checks that the
    // empty range wins over it.
    for (const uint32_t every : {1u, 10u, 15u}) {
        const PcGxDumpRule rule{every, 1, true, 0, 0};
        for (uint32_t frame = 1; frame <= 100; ++frame) {
            EXPECT_FALSE(pc_gx_frame_dumped(rule, frame)) << "every " << every << " frame " << frame;
            EXPECT_FALSE(pc_gx_frame_rasterised(rule, frame)) << "every " << every << " frame " << frame;
        }
    }
}

TEST(ProgramsList, LinesKeysAndRanges) {
    const std::string good = key_line(1);
    // Holds a good key, an empty line, a key one digit short and a good key ending in a carriage
    // return. The two good ones count, the short one is skipped and the empty line is neither.
    std::string text = good + "\n\n" + good.substr(1) + "\n" + good + "\r\n";
    std::string bad_hex = good;
    bad_hex[100] = 'g';
    text += bad_hex + "\n";
    text += key_line(1, 16) + "\n"; // a colour input out of range
    text += key_line(17) + "\n";    // too many stages
    // The key contains the digits a and f, so upper case really changes the text. As the last line
    // it also shows that a key counts without a line end. All three accepted keys are equal, so
    // the parser keeps duplicates.
    std::string upper = good;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text += upper; // no line end
    PcProgramList list;
    pc_gx_program_list_parse(reinterpret_cast<const uint8_t*>(text.data()), text.size(), list);
    EXPECT_EQ(list.keys.size(), 3u);
    EXPECT_EQ(list.skipped, 4u) << "1041 digits, a non-hex digit and two keys out of range; not the empty line";
    EXPECT_EQ(list.keys[0][1], 15);
}

class Present : public zbtest::PresentGl {};

TEST_F(Present, BlitsTheSceneIntoTheWindowWithBars) {
    makeScene(64, 48);
    fillScene(1, 0, 0);
    pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The window starts blue, so a bar with no blue in it afterwards was cleared by the present
    // and not merely left alone.
    pc_gl.glClearColor(0, 0, 1, 1);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT);
    pc_gx_set_aspect_mode(1); // 4:3 in the 64 x 64 window: 64 x 48 at y 8
    pc_gx_present();
    EXPECT_EQ(windowPixel(32, 32)[0], 255);
    EXPECT_EQ(windowPixel(32, 2)[2], 0) << "the bar is cleared black";
    EXPECT_EQ(windowPixel(32, 2)[0], 0);
    EXPECT_FLOAT_EQ(pc_gx_screen().display_aspect, 1.3333334f);
    EXPECT_EQ(pc_gx_frame_number(), 1u);
}

// The letterbox clear would hide the bars' darkening under black, so it is
// left out here: the window starts grey and keeps what the present draws.
decltype(pc_gl.glClear) g_real_clear = nullptr;
// Stands in for pc_gl.glClear, so g_real_clear must hold the real entry before the swap.
// Framebuffer 0 is the window; clears of other targets go through unchanged.
void APIENTRY clear_all_but_the_window(GLbitfield mask) {
    GLint draw = 0;
    pc_gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    if (draw != 0) g_real_clear(mask);
}

// A dimmed frame darkens the bars beside and around the picture as much as
// the picture; the next frame, without a dim, leaves them alone.
TEST_F(Present, DimmedFrameDarkensTheWindowBars) {
    struct Row {
        int drawable_w, drawable_h, mode;
        int bar_x, bar_y, picture_x, picture_y;
        const char* what;
    };
    // The points lie well inside the bars. 16:9 in 64 x 64 is 36 high, with bars of 14 rows below
    // and above, so y 4 and y 60 are in them. 4:3 in 64 x 32 is about 43 wide, with bars of about
    // 10 columns, so x 4 and x 60 are in them.
    const Row rows[] = {
        {64, 64, 3, 32, 4, 32, 32, "16:9 in 64 x 64: bars below and above"},
        {64, 64, 3, 32, 60, 32, 32, "the bar above"},
        {64, 32, 1, 4, 16, 32, 16, "4:3 in 64 x 32: bars left and right"},
        {64, 32, 1, 60, 16, 32, 16, "the bar on the right"},
    };
    makeScene(64, 48);
    g_real_clear = pc_gl.glClear;
    // A dim of 160 leaves 95 of 255 parts of the light: grey 128 falls to about 48 and white 255
    // to 95.
    const int darkened_grey = static_cast<int>(std::lround(128.0 * (255 - 160) / 255.0));
    const int darkened_white = 255 - 160;
    for (const Row& r : rows) {
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        pc_gl.glDisable(GL_SCISSOR_TEST);
        pc_gl.glClearColor(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
        fillScene(1, 1, 1);
        pc_gx_screen().drawable_w = r.drawable_w;
        pc_gx_screen().drawable_h = r.drawable_h;
        pc_gx_set_aspect_mode(r.mode);
        pc_gx_dim_frame(160);
        pc_gl.glClear = clear_all_but_the_window;
        pc_gx_present();
        EXPECT_NEAR(windowPixel(r.bar_x, r.bar_y)[0], darkened_grey, 2) << r.what;
        EXPECT_NEAR(windowPixel(r.picture_x, r.picture_y)[0], darkened_white, 2) << r.what << ": the picture";
        fillScene(1, 1, 1);
        // No dim is asked for before this present, so the bars must stay near 48. A dim that
        // lasted into it would bring them down to about 18 and darken the white picture as well.
        pc_gx_present();
        pc_gl.glClear = g_real_clear;
        EXPECT_NEAR(windowPixel(r.bar_x, r.bar_y)[0], darkened_grey, 2) << r.what << ": not darkened twice";
        EXPECT_EQ(windowPixel(r.picture_x, r.picture_y)[0], 255) << r.what << ": the next frame's picture";
    }
}

// Without the framebuffer entry points the present shows nothing and says
// which one is missing (the skip line's pointers); once they are back the
// next frame is presented.
TEST_F(Present, MissingFramebufferEntryPointsSkipWithTheirLine) {
    struct Row {
        const char* what;
        // Points at the entry's slot in pc_gl, so the loop can empty and refill either function
        // through one type.
        void (**entry)();
        const char* shown;
    };
    const Row rows[] = {
        {"glBlitFramebuffer", reinterpret_cast<void (**)()>(&pc_gl.glBlitFramebuffer), " blit=(nil)\n"},
        {"glBindFramebuffer", reinterpret_cast<void (**)()>(&pc_gl.glBindFramebuffer), " bind=(nil) "},
    };
    makeScene(64, 64);
    for (const Row& r : rows) {
        // Starts the skip count again, so that both rows look for line #0.
        pc_gx_reset_present();
        fillScene(0, 1, 0);
        pc_gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        pc_gl.glClearColor(0, 0, 1, 1);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT);
        // Nothing between emptying the slot and refilling it can leave the test early, so the
        // entry is back before the window is read.
        void (*const saved)() = *r.entry;
        *r.entry = nullptr;
        testing::internal::CaptureStdout();
        pc_gx_present();
        const std::string out = testing::internal::GetCapturedStdout();
        *r.entry = saved;
        EXPECT_NE(out.find("[PC Port] present skipped #0: fbReady=1 "), std::string::npos) << r.what << out;
        EXPECT_NE(out.find(r.shown), std::string::npos) << r.what << out;
        EXPECT_EQ(windowPixel(32, 32)[2], 255) << r.what << ": nothing shown";
        pc_gx_present();
        EXPECT_EQ(windowPixel(32, 32)[1], 255) << r.what << ": the next frame is shown";
    }
}

// In the headset a frame whose first-sight decodes took over 40 ms says how
// many and how long; each frame counts afresh.
TEST_F(Present, VrFrameTellsOfSlowFirstSightDecodes) {
    makeScene(16, 16);
    zbtest::fake::texture::vr_render().eye_targets_ready = true;
    struct Row {
        uint64_t decodes;
        double ms;
        const char* line; // null: none
    };
    // The limit is exclusive: exactly 40.0 ms prints nothing, however many decodes there were.
    // 52.4 ms is printed as 52.
    const Row rows[] = {
        {3, 52.4, "[VR] a frame decoded 3 game textures at their first sight in 52 ms\n"},
        {5, 40.0, nullptr},
        {0, 0.0, nullptr},
    };
    for (const Row& r : rows) {
        PcTexLoadStats& s = pc_tex_load_stats();
        // Adding to the live totals works row by row only because each present sets them back to
        // zero, which is checked at the end of the row.
        s.decodes += r.decodes;
        s.decode_ms += r.ms;
        testing::internal::CaptureStdout();
        pc_gx_present();
        const std::string out = testing::internal::GetCapturedStdout();
        if (r.line) {
            EXPECT_NE(out.find(r.line), std::string::npos) << out;
        } else
            EXPECT_EQ(out.find("at their first sight"), std::string::npos) << r.ms << ": " << out;
        EXPECT_EQ(s.decodes, 0u) << "reset by the present";
        EXPECT_EQ(s.decode_ms, 0.0);
    }
}

TEST_F(Present, SkippedFrameLines) {
    testing::internal::CaptureStdout();
    // Frames 0 to 240 are 241 presents: the first five print, then every 120th, which makes 5 + 2
    // = 7 lines.
    for (int i = 0; i < 241; ++i) pc_gx_present(); // no scene target
    std::string out = testing::internal::GetCapturedStdout();
    size_t lines = 0;
    for (size_t p = out.find("present skipped #"); p != std::string::npos; p = out.find("present skipped #", p + 1))
        ++lines;
    EXPECT_EQ(lines, 7u) << "frames 0-4, 120 and 240";
    EXPECT_NE(out.find("[PC Port] present skipped #120: fbReady=0"), std::string::npos);
    makeScene(16, 16);
    pc_gx_screen().drawable_w = 0;
    testing::internal::CaptureStdout();
    // A scene exists now, but the window is 0 wide. This skip has its own line, printed for the
    // first three of the five frames. Together with the 241 before, 246 frames are counted.
    for (int i = 0; i < 5; ++i) pc_gx_present();
    out = testing::internal::GetCapturedStdout();
    lines = 0;
    // The 0x here is the width 0 followed by the x of the size, not a hex prefix.
    for (size_t p = out.find("present skipped (drawable 0x"); p != std::string::npos;
         p = out.find("present skipped (drawable", p + 1))
        ++lines;
    EXPECT_EQ(lines, 3u);
    EXPECT_EQ(pc_gx_frame_number(), 246u) << "every frame is still counted";
}

TEST_F(Present, VrPathHandsTheRecordOver) {
    makeScene(32, 32);
    auto& vr = zbtest::fake::present::vr_render();
    zbtest::fake::texture::vr_render().eye_targets_ready = true;
    vr.stereo_world_drawn = true;
    vr.eye_pass_active = true;
    vr.coop_target_bound = true;
    vr.shadow.drawn = true;
    vr.shadow.texture = 77;
    vr.shadow.value = 0.5f;
    // An odd value in one byte of the block, looked up below at the same offset in the record to
    // show that the block is copied to its place.
    vr.shadow.data1[4] = 9;
    vr.shadow.near_fade_start = 0.25f;
    vr.shadow.near_fade_end = 0.6f;
    vr.present_value = 3.5f;
    testing::internal::CaptureStdout();
    pc_gx_present();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(vr.coop_frame_end_checks, 1) << "the renderer's own frame-end check unbinds (and says so)";
    ASSERT_EQ(vr.records.size(), 1u);
    const PresentRequest& r = vr.records[0];
    EXPECT_EQ(r.worldDrawn, 1);
    EXPECT_EQ(r.canvasTexture, scene_colour_);
    EXPECT_EQ(r.canvasWidth, 32);
    EXPECT_FLOAT_EQ(r.farDistance, 10000.0f);
    EXPECT_EQ(r.shadowMapTexture, 77u);
    EXPECT_EQ(r.shadowMapSize, 1024);
    // The record is also read as raw bytes, because its layout is part of what is handed over: the
    // near distance at byte 16, the first matrix block at 52 and the two fade distances at 308.
    // Moving a field breaks these checks even where the named fields still agree.
    uint8_t bytes[sizeof r];
    std::memcpy(bytes, &r, sizeof r);
    EXPECT_EQ(bytes[52 + 4], 9) << "the first matrix block starts at byte 52";
    float nearDistance = 0, fade[2] = {};
    std::memcpy(&nearDistance, bytes + 16, 4);
    std::memcpy(fade, bytes + 308, 8);
    EXPECT_FLOAT_EQ(nearDistance, 3.5f);
    EXPECT_FLOAT_EQ(fade[0], 0.25f);
    EXPECT_FLOAT_EQ(fade[1], 0.6f);
    EXPECT_EQ(vr.world_pass_ends, 1);
    EXPECT_EQ(vr.coop_unbinds, 1);
    EXPECT_EQ(vr.frame_flag_clears, 1);
    // The shadow map is still marked as drawn, so the 0 in the second record comes from the
    // missing stereo world alone.
    vr.stereo_world_drawn = false;
    pc_gx_present();
    ASSERT_EQ(vr.records.size(), 2u);
    EXPECT_EQ(vr.records[1].shadowMapTexture, 0u) << "no stereo world: no shadow fields";
}

// For tests that read a program list from disk. The test framework makes a new fixture object for
// each test, so no test shares its TempDir with another.
class PresentFiles : public zbtest::PresentGl {
protected:
    zbtest::TempDir tmp;
};

TEST_F(PresentFiles, WarmupReadsTheListOnceAndBuildsThroughTheCache) {
    const std::string good = key_line(2);
    // The stream is a temporary that closes at the end of this statement, so the whole list is on
    // disk before a present reads it.
    std::ofstream(tmp.path() / "programs.list") << good << "\n" << good.substr(0, 1041) << "\n" << good << "\n";
    pc_gx_set_programs_list_path((tmp.path() / "programs.list").string().c_str());
    PcGxWarmupOps ops;
    // The hash is just the stage count, so both keys in the list hash to 2. The build below keeps
    // no programs and counts each call, so the repeated key is built twice.
    ops.hash = [](const PcProgramKey& k) { return static_cast<uint64_t>(k[0]); };
    static int built = 0;
    // A static is initialised only once in a process, so it is set again here in case the test is
    // repeated.
    built = 0;
    ops.build = [](const PcProgramKey&, uint64_t) {
        ++built;
        return true;
    };
    pc_gx_set_warmup_ops(ops);
    makeScene(16, 16);
    zbtest::fake::texture::vr_render().eye_targets_ready = true;
    zbtest::fake::present::vr_render().warmup_wanted = true;
    testing::internal::CaptureStdout();
    pc_gx_present();
    // The second present must neither read the list again nor build again: the keys and the builds
    // both stay at 2.
    pc_gx_present();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[VR] 2 stereo programs to warm up ("), std::string::npos) << out;
    EXPECT_NE(out.find(": 1 lines skipped (not a 1042-digit key of this build)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[VR] stereo programs warmed up: 2 ready\n"), std::string::npos);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(pc_gx_warmup_keys(), 2u);
}

// The warm-up on the translator's own program cache: each distinct key is
// built once as a stereo program (a repeated key finds the first), the fog
// byte is cleared while fog is not allowed, and nothing is appended to the
// list it came from.
TEST_F(PresentFiles, WarmupBuildsStereoProgramsInTheProgramCache) {
    std::string fogged = key_line(3);
    // Byte 503 takes digits 1006 and 1007 of the line; setting the second makes the byte 1. This
    // key differs from the other two in its stage count as well, so it gets a program of its own.
    fogged[2 * 503 + 1] = '1';
    const std::string text = key_line(2) + "\n" + key_line(2) + "\n" + fogged + "\n";
    const std::filesystem::path list = tmp.path() / "programs.list";
    std::ofstream(list) << text;
    pc_gx_set_programs_list_path(list.string().c_str());
    pc_gx_reset_program_cache();
    // A clock that stands still: the 6 ms a frame may spend never runs out,
    // however slowly the driver links on a busy machine.
    pc_gx_set_present_clock([] { return 1000.0; });
    // The fake link returns an empty GL program. Its name is enough for the cache to store and
    // find, and no shader has to compile.
    zbtest::fake::gx::vr_render().link = [](uint32_t, const std::string&, const char*) {
        return static_cast<uint32_t>(pc_gl.glCreateProgram());
    };
    makeScene(16, 16);
    zbtest::fake::texture::vr_render().eye_targets_ready = true;
    zbtest::fake::present::vr_render().warmup_wanted = true;
    testing::internal::CaptureStdout();
    pc_gx_present();
    const std::string out = testing::internal::GetCapturedStdout();
    // Ready counts list lines, 3 of them, while built counts new programs, 2 of them.
    EXPECT_NE(out.find("[VR] stereo programs warmed up: 3 ready\n"), std::string::npos) << out;
    EXPECT_EQ(pc_gx_warmup_built(), 2u) << "the repeated key found the program of the first";
    EXPECT_EQ(pc_gx_program_cache_stats().stereo_programs, 2u);
    EXPECT_EQ(pc_gx_program_cache_count(), 2u);
    PcProgramList read;
    pc_gx_program_list_parse(reinterpret_cast<const uint8_t*>(fogged.data()), fogged.size(), read);
    ASSERT_EQ(read.keys.size(), 1u);
    // The key is looked up twice. With its fog byte still set it must not be found; with the byte
    // cleared it must be, since that is the form the warm-up stored.
    TevProgramKey unfogged;
    std::memcpy(unfogged.bytes, read.keys[0].data(), kTevKeyBytes);
    EXPECT_EQ(pc_gx_find_multiview_tev_program(unfogged), nullptr) << "built without fog";
    unfogged.bytes[kKeyFog] = 0;
    EXPECT_NE(pc_gx_find_multiview_tev_program(unfogged), nullptr);
    std::ifstream in(list);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, text) << "keys from the list are not appended again";
    // The cache and the clock outlive this test, so both are put back; otherwise later tests would
    // find these programs and a clock that never moves.
    pc_gx_reset_program_cache();
    pc_gx_set_present_clock(nullptr);
}

TEST_F(PresentFiles, MissingListPrintsNothing) {
    pc_gx_set_programs_list_path((tmp.path() / "none.list").string().c_str());
    makeScene(16, 16);
    zbtest::fake::texture::vr_render().eye_targets_ready = true;
    // The warm-up is asked for, so the missing file alone is why it ends with 0 keys. A run
    // without a list is a normal case and gets no message.
    zbtest::fake::present::vr_render().warmup_wanted = true;
    testing::internal::CaptureStdout();
    pc_gx_present();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pc_gx_warmup_keys(), 0u);
}

} // namespace
