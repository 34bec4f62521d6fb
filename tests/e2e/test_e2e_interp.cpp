// Cutscene frames between game ticks: the area boot at a 120 Hz display
// plays the first visit's opening scene, whose camera pans across the
// Onions, with held display frames between the game ticks. A held frame is
// blended: an Onion stands between its places in the frames around it,
// where an unblended one repeats the tick frame before it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_movie.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// Long enough for the debug report's line (a line per 120 frames blended or
// refused).
constexpr int kInterpFrames = 1200;
// The scene's frames: its pan, the window holding it, and the pan going on
// once A has closed the window.
constexpr int kInterpDumpFrom = 700;
constexpr int kInterpDumpTo = 1150;
constexpr int kInterpFirstA = 900;
constexpr int kInterpPressEvery = 20;
// A step of the pan (its target turns in steps, one every two ticks) moves
// an Onion at least this far (pixels of the small scene); a blended frame
// stands this far from both of its neighbours.
constexpr double kInterpStep = 2.0;
// The three Onions as the cutscene shows them.
constexpr sample_colours::Rgb kOnions[] = {{255, 195, 0}, {99, 178, 255}, {255, 65, 66}};

// The mean x of a colour, or -1 when it hardly shows.
double colour_x(const Picture& p, const sample_colours::Rgb& colour) {
    double sum = 0.0;
    long count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(p.at(x, y), colour, 8)) {
                sum += x;
                ++count;
            }
    return count > 50 ? sum / double(count) : -1.0;
}

// The message window's plate covers the Onions as it opens: frames that
// show it are left out.
bool shows_window(const Picture& p) {
    return share(p, [](const Px& c) { return near(c, sample_colours::kMessageWindow, 8); }) > 0.001;
}

struct InterpRun {
    std::vector<Shot> shots;
    std::string err;
    std::string seen; // each frame's Onion x, for the failure's message
};

InterpRun play_scene(const TempDir& tmp, const fs::path& inst, const std::string& name) {
    PlayOptions options;
    options.frames = kInterpFrames;
    options.padScript = "";
    for (int at = kInterpFirstA; at < kInterpFrames; at += kInterpPressEvery)
        options.padScript += (options.padScript.empty() ? "" : ",") + std::to_string(at) + ":A";
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"BRIMWATER_BOOT_DEMOS_OFF", "31"},
                   {"ZIBBET_REFRESH_RATE", "120"},
                   // The least scene the settings allow: the held frames
                   // come only while a frame draws in less than a tick.
                   {"ZIBBET_RENDER_SCALE", "0.25"},
                   {"ZIBBET_MOVIE_INTERP_DEBUG", "1"},
                   {"ZIBBET_FRAME_DUMP_EVERY", "1"},
                   {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kInterpDumpFrom)},
                   {"ZIBBET_FRAME_DUMP_TO", std::to_string(kInterpDumpTo)}};
    const GameRun run = play(tmp, inst, name, options);
    // The run's standard output is kept by play(); the interpolation's report
    // goes to standard error.
    keep_text(run.result.err, name + "-err");
    InterpRun out;
    out.err = run.result.err;
    EXPECT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.result.out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    for (int frame = kInterpDumpFrom; frame <= kInterpDumpTo; ++frame) {
        char file[32];
        std::snprintf(file, sizeof file, "frame_%05d.ppm", frame);
        Shot s;
        s.frame = frame;
        if (!readPpm(run.dumps / file, s.picture)) continue;
        if (shows_window(s.picture)) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%d:%.1f/%.1f/%.1f ", frame, colour_x(s.picture, kOnions[0]),
                      colour_x(s.picture, kOnions[1]), colour_x(s.picture, kOnions[2]));
        out.seen += line;
        out.shots.push_back(std::move(s));
    }
    return out;
}

// A frame whose Onion stands between its places in the frames just before
// and after it, clear of both. Unblended every frame shows a tick's picture,
// and the pan holds each of its places for two ticks: no frame stands
// between two of them.
const Shot* between_frame(const std::vector<Shot>& shots) {
    for (std::size_t i = 0; i + 2 < shots.size(); ++i) {
        if (shots[i + 2].frame != shots[i].frame + 2) continue;
        for (const sample_colours::Rgb& onion : kOnions) {
            const double a = colour_x(shots[i].picture, onion), b = colour_x(shots[i + 1].picture, onion),
                         c = colour_x(shots[i + 2].picture, onion);
            if (a < 0 || b < 0 || c < 0) continue;
            if ((a + kInterpStep <= b && b + kInterpStep <= c) || (c + kInterpStep <= b && b + kInterpStep <= a))
                return &shots[i + 1];
        }
    }
    return nullptr;
}

class SampleDiscInterp : public TempDirTest {};

} // namespace

// The area boot's opening scene at a 120 Hz display (the settings' 120 Hz
// mode: a game tick on every second display frame) pans across the Onions.
// The frame clock is the machine's: which display frames are ticks depends
// on how fast it draws. Blended frames are reported by the interpolation's
// debug line, and some frame shows the yellow Onion between its places in
// the frames around it.
TEST_F(SampleDiscInterp, AFrameBetweenTwoCutsceneTicksShowsTheOnionBetweenTheirPlaces) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    writeFile(inst / "zibbet_settings.conf", "fpsMode = 2\n");

    const InterpRun blended = play_scene(tmp, inst, "interp");
    ASSERT_GE(blended.shots.size(), 3u) << "no frames kept";
    // "[MOVIEINTERP] ok=N ...": N frames of the last 120 were blended.
    const std::string report = lines_with(blended.err, "[MOVIEINTERP] ok=");
    ASSERT_NE(report, "") << "the interpolation reported nothing";
    EXPECT_GT(std::atoi(report.c_str() + std::strlen("[MOVIEINTERP] ok=")), 0) << report;
    const Shot* between = between_frame(blended.shots);
    ASSERT_TRUE(between) << "no frame between two ticks was blended; the Onion's x by frame: " << blended.seen << "\n"
                         << report;
    keep_png(*between, "interp_between_ticks");
}
