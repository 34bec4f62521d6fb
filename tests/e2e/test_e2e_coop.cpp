// Co-op in the emulated headset: the area boot with both captains in play
// (a test boot's story has Wemmet with Kestor), co-op wanted for the run and
// player 2 played by a script on the test pad. The stage load routes the pad
// to player 2; the script walks Wemmet and asks for a desktop capture, which
// shows the monitor's note at the window's top; an eye capture of the
// headset script shows the headset's note before the eyes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/files.h"
#include "tests/support/glove_file_writer.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The game quits by the headset script; this is only the run's upper bound.
constexpr int kCoopRunFrames = 20000;

// Player 2's script, on co-op play's own clock (at most 0.1 s a headset
// frame): Wemmet walks ahead; the pad is unplugged (the headset's note says
// so) and plugged in again (the monitor's note "Player 2"); he walks on, the
// desktop is captured while the monitor's note shows, then he stops.
constexpr const char* kPlayerTwoScript =
    "# player 2 on the test pad\n"
    "at 0.1\nstick 0 1\n"
    "at 0.3\nunplug\n"
    "at 0.5\nplugin\n"
    "at 0.6\nstick 0 1\n"
    "at 0.9\ncapture wemmet_walks\n"
    "at 2.5\nstick 0 0\nlog stopped\n";

// The headset script: into play (the world shown after the course-in
// cutscene and again after the Zibbi supply), a few frames for co-op play to
// begin and its notes to fade in, the eye capture, then play enough for
// player 2's script to end.
std::string headset_script() {
    std::string s = "at 0\n" + std::string(kHandsIdle) + "head 0 1.65 0 0 -8 0\nsync world 900\n";
    s += "at 0.01\nframes 30\nat 0.02\nsync world 900\n";
    s += "at 0.03\nframes 12\nat 0.04\ncapture coop_eyes\n";
    s += "at 0.05\nframes 60\nat 0.06\nquit\n";
    return s;
}

// Wemmet's place in the co-op state lines ("| Wemmet (x y z) state").
bool wemmet_at(const std::string& line, double* x, double* z) {
    const std::size_t at = line.find("| Wemmet (");
    if (at == std::string::npos) return false;
    double y = 0.0;
    return std::sscanf(line.c_str() + at, "| Wemmet (%lf %lf %lf)", x, &y, z) == 3;
}

// The ground Wemmet covered between the first state line of co-op play
// (split on) and the last.
double wemmet_walked(const std::string& out) {
    std::istringstream lines(out);
    bool first = true;
    double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("[VR coop] t=") != 0 || line.find(" split 1 ") == std::string::npos) continue;
        double x = 0, z = 0;
        if (!wemmet_at(line, &x, &z)) continue;
        if (first) {
            x0 = x;
            z0 = z;
            first = false;
        }
        x1 = x;
        z1 = z;
    }
    return std::hypot(x1 - x0, z1 - z0);
}

// A note card: its dark slate panel (darker in the headset's light) and the
// gold stripe along its top.
bool note_panel(const Px& c) { return near(c, {25, 31, 38}, 12); }
// The captain's gauge of the sample disc's HUD: its orange and its dark
// frame.
bool gauge_colour(const Px& c) { return near(c, {250, 120, 40}, 20) || near(c, {30, 30, 90}, 12); }
bool note_gold(const Px& c) { return c[0] > 150 && c[1] > 110 && c[2] < 110 && c[0] > c[2] + 60; }

// The share of a box given in fractions of the picture that passes a test.
template <class Test>
double share_in_fractions(const Picture& p, double left, double top, double right, double bottom, Test test) {
    return share_in(p, int(left * p.width), int(top * p.height), int(right * p.width), int(bottom * p.height), test);
}

// Where the headset's note stands in eye 0 (the capture's left half): 1.4 m
// ahead and 0.32 m under the eyes, the head pitched 8 degrees down, through
// the emulated runtime's lens tangents (left -1.39, right 1.24, up -1.47,
// down 1.47).
constexpr double kEyeNoteX = 0.5 * 1.39 / (1.39 + 1.24);
const double kEyeNoteY = (std::tan(std::atan(0.32 / 1.4) - 8.0 * M_PI / 180.0) + 1.47) / 2.94;

// The headset script of the pause run: into play as above, until the test
// squad has come and play goes on (the menu opens only then), then the
// walking hand's menu button tapped (the game's Start) opens the pause menu
// on its map page; the eyes are captured once the page stands. A tap across
// a frame drawn slower than the hands' gap is not taken, so on a crowded
// machine the first may be lost: the tap and capture go three times.
constexpr int kPauseTries = 3;
std::string pause_script() {
    std::string s = "at 0\n" + std::string(kHandsIdle) + "head 0 1.65 0 0 0 0\nsync world 900\n";
    s += "at 0.01\nframes 30\nat 0.02\nsync world 900\nat 0.03\nframes 90\n";
    double t = 0.04;
    const auto step = [&](const std::string& line) {
        char at[24];
        std::snprintf(at, sizeof at, "at %.2f\n", t);
        s += at + line + "\n";
        t += 0.01;
    };
    for (int i = 1; i <= kPauseTries; ++i) {
        for (const char* line : {"left menu 1", "frames 3", "left menu 0", "frames 45"}) step(line);
        step("capture coop_pause_" + std::to_string(i));
    }
    step("frames 2");
    step("quit");
    return s;
}

// The map page's two pictures of one colour (a little changed by the
// headset's screen).
bool map_button_colour(const Px& c) { return c[0] > 170 && c[1] < 80 && c[2] > 150 && std::abs(c[0] - c[2]) < 60; }
// The stick chip's art: its dark cap ring and disc, darker than the page.
bool chip_dark(const Px& c) { return c[0] < 45 && c[1] < 50 && c[2] < 65; }

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

// The box round every pixel inside `within` that passes.
template <class Test>
Box box_of(const Picture& p, const Box& within, Test test) {
    Box b;
    for (int y = std::max(within.y0, 0); y <= std::min(within.y1, p.height - 1); ++y)
        for (int x = std::max(within.x0, 0); x <= std::min(within.x1, p.width - 1); ++x)
            if (test(p.at(x, y))) {
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    return b;
}

class SampleDiscHeadsetCoop : public TempDirTest {
protected:
    fs::path inst, captures;

    // The sample disc installed with these settings, played by the headset
    // area boot in co-op with player 2 on the test pad's script; the eye
    // captures go to their folder. A player 2 script that captures the
    // window does so at its own moments, which the headset's frame choice
    // cannot foresee: such a run draws every frame.
    GameRun play_coop(const std::string& settings, const std::string& headset, const std::string& p2Script,
                      const char* name, const std::map<std::string, std::string>& env = {},
                      FrameDraws draws = FrameDraws::NearChecks) {
        inst = tmp / "games/Project Brimwater 2";
        captures = tmp / "captures";
        const ChildResult installed = install_sample_disc(tmp, inst);
        EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
        writeFile(inst / "zibbet_settings.conf", settings);
        const fs::path script = tmp / "headset.txt", p2 = tmp / "p2.txt";
        writeFile(script, headset);
        writeFile(p2, p2Script);
        fs::create_directories(captures);
        PlayOptions options = headset_area_boot(script, captures, kCoopRunFrames);
        options.playFrame = kAreaPlayFrame;
        options.draws = draws;
        options.env.insert({{"BRIMWATER_COOP_TEST", "1"},
                            {"BRIMWATER_COOP_LOG", "1"},
                            {"BRIMWATER_COOP_P2_SCRIPT", p2.string()},
                            // The software rasteriser makes every headset frame late, which
                            // would turn player 2's view off before the capture.
                            {"BRIMWATER_COOP_TEST_RATE", "full"},
                            // The notes, the taps and the script's times then
                            // fall on the same frames however loaded the
                            // machine is.
                            {"ZIBBET_VR_EMU_FRAME_CLOCK", "1"}});
        options.env.insert(env.begin(), env.end());
        return play(tmp, inst, name, options);
    }
};

} // namespace

TEST_F(SampleDiscHeadsetCoop, TheScriptedFriendWalksWemmetAndTheDesktopCaptureShowsTheMonitorsNote) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    // The download holds no glove model yet: the run gives the game one, so
    // that the headset player's gloves stand on Kestor in player 2's view.
    const std::vector<uint8_t> gloves = zbtest::glove::write(zbtest::glove::minimal_file());
    const fs::path gloveModel = tmp / "gloves.bin";
    writeFile(gloveModel, gloves.data(), gloves.size());
    const GameRun run =
        play_coop("vr_supersample = 0.5\n", headset_script(), kPlayerTwoScript, "headset_coop",
                  {{"ZIBBET_VR_GLOVE_MODEL", gloveModel.string()}, {"BRIMWATER_COOP_JOINTS", "1"}}, FrameDraws::Every);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result) << TempDir::read(inst / "zibbet2_crash.log");
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    // The stage load finds the test pad and routes it to player 2.
    const std::string coop = lines_with(out, "[VR coop]");
    for (const char* line : {
             "[VR coop] test: Co-op is on for this run (BRIMWATER_COOP_TEST)\n",
             "[VR coop] pads: player 1 the headset's controllers (and the keyboard), player 2 Brimwater test pad "
             "(player 2) (a co-op stage)\n",
             "[VR coop] stage load 1: a co-op stage - player 1 the headset (captain slot 0), player 2 Brimwater test "
             "pad (player 2) (slot 1)\n",
             // The script plays in co-op play; its pad goes and comes back.
             "[VR coop] P2 script: co-op play begins: the script's clock starts\n",
             "[VR coop] player 2's gamepad went away: Wemmet stands still until one is connected\n",
             "[VR coop] note on the headset: \"Player 2's gamepad is gone\" - ",
             "(player 2) (a gamepad again)\n",
             "[VR coop] note on the monitor: \"Player 2\" - This gamepad plays the second captain. (4.0 s)\n",
             "[VR coop] P2 script: capture wemmet_walks\n",
             "[VR coop] P2 script: stopped (at 2.5 s of co-op play)\n",
         })
        EXPECT_NE(coop.find(line), std::string::npos) << line << "\n" << coop;
    EXPECT_GT(wemmet_walked(out), 20.0) << lines_with(coop, "[VR coop] t=");

    // The flat gloves in player 2's view: Kestor's joints logged once, then
    // each hand's place on him every second.
    const std::string jointLines = lines_with(coop, "[VR coop] joints");
    EXPECT_EQ(count_of(jointLines, "[VR coop] joints of Kestor's model (height, ahead, across from his feet, units): "),
              1u)
        << coop;
    EXPECT_EQ(count_of(jointLines, "[VR coop] joints' geometry (height low..high, ahead low..high, across low..high):"),
              1u)
        << coop;
    EXPECT_GE(count_of(coop, "[VR coop] flat gloves: left hand at right "), 1u) << coop;
    EXPECT_GE(count_of(coop, "[VR coop] flat gloves: right hand at right "), 1u) << coop;

    // The desktop capture: the window as it was (not halved at this width),
    // with the monitor's note at its top: the gold stripe, then the dark
    // panel under it, across the window's middle.
    Shot desktop;
    ASSERT_TRUE(readPpm(captures / "wemmet_walks_desktop.ppm", desktop.picture)) << coop;
    keep_png(desktop, "headset_coop_desktop");
    const Picture& d = desktop.picture;
    EXPECT_NE(coop.find("[VR coop] capture wemmet_walks_desktop: the window shows player 2's own view, " +
                        std::to_string(d.width) + "x" + std::to_string(d.height) + "\n"),
              std::string::npos)
        << coop;
    int gold = -1, panel = -1;
    for (int y = 0; y < d.height / 4 && panel < 0; ++y) {
        const Px c = d.at(d.width / 2, y);
        if (gold < 0 && note_gold(c)) gold = y;
        if (gold >= 0 && note_panel(c)) panel = y;
    }
    EXPECT_GE(gold, 0) << "no gold stripe at the window's top";
    EXPECT_LT(gold, d.height / 10) << "the stripe is the card's top";
    EXPECT_GT(panel, gold) << "no dark panel under the stripe";
    EXPECT_GT(share_in_fractions(d, 0.4, 0.12, 0.6, 0.2, note_panel), 0.5) << "the panel across the middle";
    // Player 2's gauge: his counter pair fitted to the window with the
    // frame's 4:3 shape, from the window's left edge, at its lower left
    // (still sliding in at the capture: only part of the corner is its).
    EXPECT_GT(share_in_fractions(d, 0.005, 0.83, 0.05, 0.93, gauge_colour), 0.15) << "player 2's gauge";

    // The eye capture: the headset's note stands before the eyes, where the
    // card's place puts it.
    Shot eyes;
    ASSERT_TRUE(readPpm(captures / "coop_eyes.ppm", eyes.picture)) << lines_with(out, "[VR] capture");
    keep_png(eyes, "headset_coop_eyes");
    EXPECT_GT(share_in_fractions(eyes.picture, kEyeNoteX - 0.02, kEyeNoteY - 0.01, kEyeNoteX + 0.02, kEyeNoteY + 0.01,
                                 note_panel),
              0.4)
        << kEyeNoteX << " " << kEyeNoteY;
}

// The pause menu's map page in the headset, in a co-op stage: of its two
// pictures of one colour, the page's own mark shows as it is and the
// console stick's picture beside it is a chip of the control that plays the
// stick.
TEST_F(SampleDiscHeadsetCoop, ThePauseMenuInTheHeadsetShowsAChipWhereTheConsoleStickWas) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    using namespace smenu_layout;
    // No controls card: shown at the first play, it would take the menu
    // button's tap. Small eyes: a frame drawn slower than the hands' gap
    // would drop the tap.
    const GameRun run =
        play_coop("vr_supersample = 0.5\nvr_controlsCard = 0\n", pause_script(),
                  "# player 2 stands by\nat 0.1\nstick 0 0\n", "headset_coop_pause", {{"BRIMWATER_TEST_Q2D_LOG", "1"}});
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result) << TempDir::read(inst / "zibbet2_crash.log");
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    EXPECT_NE(out.find("[VR coop] the game paused: the menu is player 1's (the headset)\n"), std::string::npos)
        << lines_with(out, "[VR coop]");
    EXPECT_NE(out.find("[Q2D] picture \"s_menu_3d_stick.bti\""), std::string::npos) << lines_with(out, "[Q2D]");
    EXPECT_NE(out.find("[VR] screen button: a chip "), std::string::npos) << lines_with(out, "[Q2D]");

    // The first capture that shows the page (a later tap may have closed it).
    Shot eyes;
    Box page;
    for (int i = 1; i <= kPauseTries && page.width() <= 40; ++i) {
        ASSERT_TRUE(readPpm(captures / ("coop_pause_" + std::to_string(i) + ".ppm"), eyes.picture))
            << lines_with(out, "[VR] capture");
        // The menu's screen: the box of its page's plate in eye 0 (the
        // capture's left half), the world's own colours outside it.
        const Box eye0{0, 0, eyes.picture.width / 2 - 1, eyes.picture.height - 1};
        page = box_of(eyes.picture, eye0, [](const Px& c) { return near(c, kMapPageColour, 20); });
    }
    keep_png(eyes, "headset_coop_pause");
    const Picture& p = eyes.picture;
    ASSERT_GT(page.width(), 40) << "no map page in the eye";
    // Only the mark keeps the colour: its box is one square, not the two
    // pictures' row.
    const Box mark = box_of(p, page, map_button_colour);
    ASSERT_GE(mark.x1, 0) << "no mark on the map page";
    EXPECT_GE(mark.height(), 4) << mark.x0 << "," << mark.y0 << " " << mark.width() << "x" << mark.height();
    EXPECT_LT(mark.width(), mark.height() * 3 / 2) << "the console stick's picture shows beside the mark";
    // The stick's place: as far right of the mark as the layout puts it.
    const double scale = double(mark.width()) / kMapButtonSide;
    // Its inner part only: the page's edge and the filtered rim stay out.
    const int inset = mark.width() / 6;
    const int stickX0 = mark.x0 + int((kMapStickX - kMapMarkX) * scale) + inset;
    const int stickX1 = stickX0 + mark.width() - 2 * inset;
    const int stickY0 = mark.y0 + inset, stickY1 = mark.y1 - inset;
    EXPECT_LT(share_in(p, stickX0, stickY0, stickX1, stickY1, map_button_colour), 0.02)
        << "the console picture where the chip belongs at " << stickX0 << "," << stickY0;
    EXPECT_GT(share_in(p, stickX0, stickY0, stickX1, stickY1, chip_dark), 0.05) << "no chip's art where the stick was";
}
