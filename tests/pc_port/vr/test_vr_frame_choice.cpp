// The frame choice of a scripted run that reads only its captures: which
// frames the driver rasterises, for scripts of captures and waits, and when
// every frame is drawn instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_frame.h"
#include "pc_port/vr/vr_frame_choice.h"
#include "tests/pc_port/vr/vr_test_env.h"
#include "tests/support/fakes/pc_port/vr/hooks/vr_render.h"

namespace frame_choice_test {

using zbtest::captureStdout;

constexpr const char* kDrawnBeforeSwitch = "ZIBBET_VR_CAPTURE_DRAWN_BEFORE";
// A paced clock of 16 steps a second and frames a 16th of a second apart:
// every frame moves the script clock by exactly the longest step.
constexpr const char* kChoicePace = "16";
constexpr double kChoiceStep = 1.0 / 16.0;

// How the script clock goes in a case.
enum class ChoiceClock { Paced, FrameClock, Wall };

struct FrameChoiceCase {
    const char* name;
    const char* script;
    const char* drawnBefore; // nullptr: the switch unset
    ChoiceClock clock;
    // One letter a frame: D drawn, . not; W the frame on which the world
    // shows (ends a "sync world").
    const char* frames;
    const char* drawn;
};

class VrFrameChoice : public zbtest::VrTest, public ::testing::WithParamInterface<FrameChoiceCase> {
protected:
    void SetUp() override {
        VrTest::SetUp();
        for (const char* name :
             {kDrawnBeforeSwitch, "ZIBBET_VR_SCRIPT_PACE", "ZIBBET_VR_EMU_FRAME_CLOCK", "ZIBBET_VR_EMU_STATS",
              "ZIBBET_FRAME_DUMP_MOVIE", "ZIBBET_FLAT_STATS", "ZIBBET_VR_TEST_ANIMS_CAPTURE", "BRIMWATER_DEBUG_WATCH",
              "ZIBBET_VR_EMU_HMD", "ZIBBET_VR_EMU_HZ"})
            env_.unset(name);
        bw_vr_emu_reset_for_tests();
    }
    void TearDown() override {
        bw_vr_emu_reset_for_tests();
        VrTest::TearDown();
    }
    std::string start(const FrameChoiceCase& c) {
        if (c.drawnBefore) env_.set(kDrawnBeforeSwitch, c.drawnBefore);
        if (c.clock == ChoiceClock::Paced) env_.set("ZIBBET_VR_SCRIPT_PACE", kChoicePace);
        if (c.clock == ChoiceClock::FrameClock) env_.set("ZIBBET_VR_EMU_FRAME_CLOCK", "1");
        std::ofstream(path_, std::ios::binary) << c.script;
        env_.set("ZIBBET_VR_SCRIPT", path_.c_str());
        const std::string out = captureStdout([] { bw_vr_emulated_start(); });
        bw_vr_emu_state().pacing.uncapped = true;
        std::filesystem::remove(path_);
        return out;
    }
    // The frames as the case lists them; a frame the renderer was not told
    // about is drawn (rasterising stays on).
    std::string run(const FrameChoiceCase& c) {
        std::string drawn;
        pcvr::FrameState& f = *bw_vr_frame();
        for (const char* frame = c.frames; *frame; ++frame) {
            if (*frame == 'W') ++zbtest::fake::vr::vr_render().world_frames_shown;
            f.time = double(frame - c.frames) * kChoiceStep;
            ++f.frameNumber;
            zbtest::fake::call_log() = {};
            zbtest::fake::call_log().record = true;
            captureStdout([] { bw_vr_emu_frame(); });
            drawn += told_discarded() ? '.' : 'D';
        }
        return drawn;
    }
    static bool told_discarded() {
        for (const std::string& call : zbtest::fake::call_log().calls)
            if (call == "bw_render_frame_raster discarded") return true;
        return false;
    }

    const std::string path_ = (std::filesystem::temp_directory_path() / "frame-choice.vrs").string();
};

TEST_P(VrFrameChoice, DrawsTheCapturesFramesAndThoseBefore) {
    const FrameChoiceCase& c = GetParam();
    start(c);
    EXPECT_EQ(run(c), c.drawn) << c.script;
}

const FrameChoiceCase kCases[] = {
    {"OneFrameBefore", "at 0.25\ncapture a\n", "1", ChoiceClock::Paced, "........", "...DD..."},
    {"OnlyTheCapture", "at 0.25\ncapture a\n", "0", ChoiceClock::Paced, "........", "....D..."},
    {"TwoFramesBefore", "at 0.25\ncapture a\n", "2", ChoiceClock::Paced, "........", "..DDD..."},
    {"TwoCaptures", "at 0.25\ncapture a\nat 0.5\ncapture b\n", "1", ChoiceClock::Paced, "..........", "...DD..DD."},
    {"ACaptureAtTheStart", "capture a\n", "1", ChoiceClock::Paced, "....", "D..."},
    {"NoCaptureNothingDrawn", "at 0.25\nlog hello\n", "1", ChoiceClock::Paced, "....", "...."},
    // A capture just after a wait may come on any frame once the world
    // shows: every frame of the wait is drawn until it.
    {"ACaptureJustAfterAWait", "at 0.125\nsync world 10\nat 0.1875\ncapture a\n", "1", ChoiceClock::Paced, "......W.",
     "..DDDDD."},
    // A "frames" wait holds the clock for its count: only its last frame
    // comes within one frame of the capture after it.
    {"ACaptureAfterAFramesWait", "at 0.125\nframes 6\nat 0.1875\ncapture a\n", "1", ChoiceClock::Paced, "..........",
     ".......DD."},
    {"TwoFramesWaitsAddUp", "at 0.0625\nframes 2\nat 0.125\nframes 3\nat 0.1875\ncapture a\n", "2", ChoiceClock::Paced,
     "...........", "....DDD...."},
    // One far after the wait is foreseen from the wait's end.
    {"ACaptureFarAfterAWait", "at 0.125\nsync world 10\nat 0.375\ncapture a\n", "1", ChoiceClock::Paced,
     "......W......", "........DD..."},
    // The frame clock's longest step is the slowest game step, 0.05 s: a
    // 16th of a second a frame is more, so the frame before is not always
    // within reach (the game's steps are never that long).
    {"TheFrameClocksStep", "at 0.5\ncapture a\n", "1", ChoiceClock::FrameClock, "..........", "........D."},
    {"SwitchUnset", "at 0.25\ncapture a\n", nullptr, ChoiceClock::Paced, "....", "DDDD"},
    {"ANegativeNumberDrawsEveryFrame", "at 0.25\ncapture a\n", "-1", ChoiceClock::Paced, "....", "DDDD"},
    {"TheWallClockDrawsEveryFrame", "at 0.25\ncapture a\n", "1", ChoiceClock::Wall, "....", "DDDD"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, VrFrameChoice, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FrameChoiceCase>& info) {
                             return std::string(info.param.name);
                         });

class VrFrameChoiceRule : public VrFrameChoice {};

TEST_F(VrFrameChoiceRule, TheLongestStepIsTheClocksBound) {
    struct Row {
        pcvr::ScriptClockKind clock;
        double longest;
    };
    const Row rows[] = {{{false, 0.0}, 0.0},  {{true, 0.0}, 0.05},   {{false, 16.0}, 1.0 / 16.0},
                        {{true, 10.0}, 0.05}, {{true, 40.0}, 0.025}, {{false, -3.0}, 0.0}};
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(pcvr::frame_choice_longest_step(r.clock), r.longest)
            << r.clock.frameClock << " " << r.clock.pace;
}

TEST_F(VrFrameChoiceRule, ARunWhoseOtherReadersReadPixelsDrawsEveryFrame) {
    env_.set("ZIBBET_VR_EMU_STATS", "stats.csv");
    const FrameChoiceCase c{"", "at 0.25\ncapture a\n", "1", ChoiceClock::Paced, "......", "DDDDDD"};
    const std::string out = start(c);
    EXPECT_NE(out.find("[VR] frame choice: every frame drawn (ZIBBET_VR_EMU_STATS reads pixels of its own)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(run(c), c.drawn);
}

TEST_F(VrFrameChoiceRule, TheStartSaysWhichFramesAreDrawn) {
    const std::string paced = start({"", "capture a\n", "1", ChoiceClock::Paced, "", ""});
    EXPECT_NE(
        paced.find("[VR] frame choice: the captures' frames and up to 1 steps of 0.062 s before each are drawn\n"),
        std::string::npos)
        << paced;
    bw_vr_emu_reset_for_tests();
    env_.unset("ZIBBET_VR_SCRIPT_PACE");
    const std::string wall = start({"", "capture a\n", "1", ChoiceClock::Wall, "", ""});
    EXPECT_NE(wall.find("[VR] frame choice: every frame drawn (the script clock is the wall clock's)\n"),
              std::string::npos)
        << wall;
}

} // namespace frame_choice_test
