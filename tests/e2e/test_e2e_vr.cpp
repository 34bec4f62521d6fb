// The area boot in the emulated headset: BRIMWATER_BOOT=0 with
// ZIBBET_VR=emulate goes from the boot into the first area with the headset
// on. A headset script waits for play and asks for frame captures of the
// eyes a number of play frames apart; the eye must show the course's green
// ground from the captain's head, not a dark room, and the renderer's report
// of a headset frame's CPU time (all of it, and the project's own without
// the GL driver's) is set against the 11.1 ms of 90 Hz. At the end the
// walking hand's wrist is raised before the eyes: the watch face, a poke of
// the other hand on its spicy button, then the radar on the wrist's inside.
// 3D Sound's orbit self-test circles its test sound round the head once the
// world is shown; the disk audio driver keeps what the ears got.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/audio_capture.h"
#include "tests/support/files.h"
#include "tests/support/loopback_port.h"
#include "tests/support/sample_disc.h"
#include "tests/support/mic_signals.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The game quits by the script; this is only the run's upper bound.
constexpr int kVrFrames = 20000;
// A frame of the emulated headset's 90 Hz display.
constexpr double kFrameBudgetMs = 1000.0 / 90.0;

// Eye captures this many headset frames of play apart, the first some
// frames after the world is shown in full once the Zibbi supply is over:
// the course-in cutscene, which ends at once on the sample disc, shows the
// world, then the supply that follows it holds the picture white and fades
// play in once more as it ends (the test squad comes later).
constexpr int kCaptures = 4;
constexpr int kFramesApart = 8;
constexpr int kFramesBeforeSupply = 30;
constexpr int kFramesBeforeCaptures = 40;
// Script seconds of play after the last capture: the renderer reports every
// two seconds, so the last report is of play alone.
constexpr double kPlayAfterCaptures = 5.0;

// The walking (left) hand's poses: where the emulated runtime holds it when
// the script gives none, the back of its wrist turned to the eyes (the watch),
// and the inside of the wrist held up there (the radar), a third of a metre
// ahead and a little above the view's centre, clear of the first-play controls
// card. Worked out from the glove frame of a
// controller with no model name: the watch's anchor sits 2.5 cm off the
// palm's up axis and 10 cm down its forearm axis, the radar's 2.2 cm off the
// other side.
constexpr const char* kLeftHandIdle = "left pose -0.22 1.05 -0.28 0 -30 0";
constexpr const char* kLeftHandWatch = "left pose 0.078 1.652 -0.381 -75 -75 165";
constexpr const char* kLeftHandRadar = "left pose -0.017 1.598 -0.382 -45 -30 -45";
// The head where the emulated runtime holds it when the script gives none:
// given from the start, so that the head's turns below blend from it only
// where they are given.
constexpr const char* kHeadIdle = "head 0 1.65 0 0 -8 0";

// The head turned about a step at a time, looking down at the ground a
// metre or three away, so that the gaze rests on a squad Zibbi (the squad
// stands about the captain, mostly behind him) for a headset frame or two.
constexpr int kGazeSteps = 18;
constexpr int kGazePitch = -25;

// The other hand's fingertip on the watch's spicy button while the wrist is
// raised (the hand's idle turn, moved so that its glove's fingertip sits on
// the button), and the hand back where it idles.
constexpr const char* kRightHandOnSpicy = "right pose -0.078 1.662 -0.429 0 -30 0";
constexpr const char* kRightHandIdle = "right pose 0.22 1.05 -0.28 0 -30 0";
// The right hand behind its shoulder at the camera's holster (the head stands
// at 1.65 m), and holding the camera up before the face against the sky,
// right of and above the controls cards (drawn over what lies behind them).
// Without multiview the world's depth is not the eye's (the world is drawn
// once): a near camera in front of the ground fails the depth test there.
constexpr const char* kRightHandAtHolster = "right pose 0.17 1.41 0.2 0 -30 0";
constexpr const char* kRightHandCameraAhead = "right pose 0.3 1.8 -0.4 0 -30 0";

// 3D Sound's orbit self-test: the test sound circles the head once, a
// second after the world is first shown round it. A turn of 12 s: a loaded
// sanitizer run draws a frame or two a second, and the sound moves only
// with a frame, so a faster turn leaves whole sides of the head unheard.
constexpr const char* kOrbitTest = "orbit:turn=12:turns=1:delay=1";

// The F1 page hangs 1.35 m ahead of the idle head (at 1.65 m), 0.1 m below
// the eyes, 2.1 m wide and 0.5626 of that high (the 711 x 400 canvas),
// turned up to face the eyes. A grip pitched up 10 degrees points its laser
// straight ahead (the aim is the grip's, pitched 10 degrees down), 6 mm
// above the grip: these poses point at the quick bar's row (y 314..379 of
// the canvas, v 0.865) over its fourth and fifth of eight entries, Seated
// (x 269..355) and Turning (x 355..440).
constexpr const char* kRightHandOnSeated = "right pose -0.128 1.114 -0.3 0 10 0";
constexpr const char* kRightHandOnTurning = "right pose 0.123 1.114 -0.3 0 10 0";
// The retrace near which the world shows in full (in the headset a retrace
// is a headset frame; the load's frames are the same in every run).
constexpr int kWorldShownRetrace = 400;
// Seconds of the script's clock the page may take to come after the wrist
// steps end.
constexpr int kPageOpenWaitSeconds = 120;
// Seconds the keep question is left unanswered: past its 10 s.
constexpr double kKeepQuestionSeconds = 11.0;

// Nothing in the script waits on the clock from the start: the script's
// clock stands at its "sync world" until a headset frame shows the world in
// full (the load over and the fade into play done), however long the load
// takes, and at each "frames" wait until that many headset frames went by.
// The markers between the waits are a hundredth of a second apart, so each
// runs in the frame its wait ends. (The mode word cannot be waited on: it
// says play from the boot on while the game's own mode is not wired.)
// The F1 page, opened by ZIBBET_F1_AT at a retrace after the wrist steps:
// the script waits for the play mode word the open page gives (4), then the
// eye capture; the right hand comes onto the page over the quick bar's
// Seated entry (the laser wakes once the hand moved on it), moves over
// Turning, pulls and lets go. Then Render Resolution by the sticks and
// grips: the right grip three times goes from the VR tab to Graphics (VR,
// Controls, Audio, Graphics), the left stick Up takes the focus from the
// quick bar to the list's first row (Quality), Down to Render Resolution and
// Right steps it; let go, the keep question comes up (each push held for one
// headset frame: a longer one repeats).
std::vector<std::string> settings_page_steps() {
    const std::string onSeated = kRightHandOnSeated, onTurning = kRightHandOnTurning;
    std::vector<std::string> steps = {"sync 4 " + std::to_string(kPageOpenWaitSeconds),
                                      "frames 6",
                                      "capture f1_page",
                                      "frames 1",
                                      kRightHandIdle,
                                      onSeated,
                                      "frames 6",
                                      onTurning,
                                      "frames 8",
                                      "right trigger 1",
                                      "frames 3",
                                      "right trigger 0",
                                      "frames 4",
                                      "capture f1_turning",
                                      "frames 1"};
    for (int tab = 0; tab < 3; ++tab)
        for (const char* step : {"right grip 1", "frames 2", "right grip 0", "frames 2"}) steps.push_back(step);
    for (const char* push : {"left pad 0 0.9", "left pad 0 -0.9", "left pad 0.9 0"})
        for (const std::string& step :
             {std::string(push), std::string("frames 1"), std::string("left pad 0 0"), std::string("frames 3")})
            steps.push_back(step);
    steps.push_back("capture f1_keep");
    steps.push_back("frames 1");
    return steps;
}

// After the keep question was left unanswered for longer than its 10 s, the
// right menu button closes the page, which saves the settings.
std::vector<std::string> settings_page_closing_steps() {
    return {
        "log the keep question left unanswered", "frames 2", "right menu 1", "frames 3", "right menu 0", "frames 2"};
}

// The retrace at which ZIBBET_F1_AT opens the page: once the world shows,
// each frame wait of the script before the page's steps (and a frame for its
// marker) has gone by, so that the page comes a few frames after the steps
// before it, however many they are.
int settings_page_retrace(const std::string& script) {
    std::istringstream lines(script.substr(0, script.find("sync 4 ")));
    int at = kWorldShownRetrace;
    for (std::string line; std::getline(lines, line);) {
        int frames = 0;
        if (std::sscanf(line.c_str(), "frames %d", &frames) == 1) at += frames + 1;
    }
    return at;
}

std::string headset_script() {
    std::string script =
        "at 0\n" + std::string(kLeftHandIdle) + "\n" + kRightHandIdle + "\n" + kHeadIdle + "\nsync world 900\n";
    double t = 0.0;
    const auto next = [&t] {
        t += 0.01;
        char at[32];
        std::snprintf(at, sizeof at, "at %.2f\n", t);
        return std::string(at);
    };
    script += next() + "frames " + std::to_string(kFramesBeforeSupply) + "\n";
    script += next() + "sync world 900\n";
    for (int i = 0; i < kCaptures; ++i) {
        script += next() + "frames " + std::to_string(i > 0 ? kFramesApart : kFramesBeforeCaptures) + "\n";
        script += next() + "capture eye_" + std::to_string(i) + "\n";
    }
    // The first start's cards, each step a few headset frames after the
    // last (a frame of a loaded sanitizer run is long): the welcome card once
    // built and faded in; a flick of the right stick puts it away and the
    // microphone question comes up; the stick back at the centre and flicked
    // right answers it; the controls card comes up for the first play; then a
    // walk on the left stick narrows the vignette.
    // One step each, in order (each takes the next marker time).
    const auto add = [&](const std::string& line) { script += next() + line + "\n"; };
    const char* const steps[] = {"frames 16",
                                 "capture card_welcome",
                                 "frames 1", // the capture's frame apart from the next input's
                                 "right pad 0.9 0",
                                 "frames 2",
                                 "right pad 0 0",
                                 "frames 14",
                                 "capture card_question",
                                 "frames 1",
                                 "right pad 0.9 0",
                                 "frames 2",
                                 "right pad 0 0",
                                 "frames 16",
                                 "capture card_controls",
                                 "frames 1",
                                 "left padtouch 1\nleft pad 0 0.9",
                                 "frames 8",
                                 "capture card_walk",
                                 "frames 1",
                                 "left pad 0 0\nleft padtouch 0"};
    for (const char* step : steps) add(step);
    // The wrist raised before the eyes: the watch's face, then the wrist
    // turned over and held still for the radar to fade in. Each pose is given
    // again with its capture, so that the hand holds still through the wait
    // (the script blends the poses between their times).
    add(std::string(kLeftHandIdle));
    // A capture's frame is kept apart from the next pose's, as the cards'
    // captures are from the next input.
    const std::string watchPose = kLeftHandWatch, radarPose = kLeftHandRadar;
    // With the face up, the other hand pokes its spicy button and draws back.
    const std::string wrist[] = {watchPose,
                                 "frames 12",
                                 "capture wrist_watch\n" + watchPose,
                                 "frames 1\n" + watchPose,
                                 kRightHandOnSpicy + ("\n" + watchPose),
                                 "frames 6\n" + watchPose,
                                 "capture wrist_spray\n" + watchPose,
                                 "frames 1\n" + watchPose,
                                 kRightHandIdle + ("\n" + watchPose),
                                 radarPose,
                                 "frames 16",
                                 "capture wrist_radar\n" + radarPose,
                                 "frames 1\n" + radarPose,
                                 kLeftHandIdle};
    for (const std::string& step : wrist) add(step);
    // The hand camera: the right hand reaches back over its shoulder to the
    // holster and squeezes, brings the camera before the chest and pulls the
    // trigger, then squeezes again at the shoulder to put it back. The idle
    // pose first, so that the hand holds still through the radar's wait
    // before (the script blends a hand's poses between their times).
    const std::string holster = kRightHandAtHolster, chest = kRightHandCameraAhead;
    const std::string camera[] = {kRightHandIdle,
                                  chest,
                                  "frames 6\n" + chest,
                                  "capture camera_not_held\n" + chest,
                                  "frames 1\n" + chest,
                                  holster,
                                  "frames 8\n" + holster,
                                  "right grip 1\n" + holster,
                                  "frames 3\n" + holster,
                                  "right grip 0\n" + holster,
                                  chest,
                                  "frames 6\n" + chest,
                                  "capture camera_held\n" + chest,
                                  "frames 1\n" + chest,
                                  "right trigger 1\n" + chest,
                                  "frames 3\n" + chest,
                                  "right trigger 0\n" + chest,
                                  holster,
                                  "frames 8\n" + holster,
                                  "right grip 1\n" + holster,
                                  "frames 3\n" + holster,
                                  "right grip 0\n" + holster,
                                  kRightHandIdle};
    for (const std::string& step : camera) add(step);
    // The gaze brought onto the squad: each turn held through its headset
    // frame, then the head back as it was.
    add(kHeadIdle);
    for (int i = 0; i < kGazeSteps; ++i) {
        char pose[64];
        std::snprintf(pose, sizeof pose, "head 0 1.65 0 %d %d 0", i * 360 / kGazeSteps, kGazePitch);
        add(pose);
        add("frames 1\n" + std::string(pose));
    }
    add(kHeadIdle);
    for (const std::string& step : settings_page_steps()) add(step);
    // The script's clock runs with the headset's while no wait holds it.
    t += kKeepQuestionSeconds;
    for (const std::string& step : settings_page_closing_steps()) add(step);
    char quit[48];
    std::snprintf(quit, sizeof quit, "at %.2f\nquit\n", t + kPlayAfterCaptures);
    return script + quit;
}

// The animation test's list: waves one after another (32 at most), each
// 2.4 s of the animation clock and 0.1 s apart, each picking anew: the
// test squad comes some frames into play. The test's own captures stay
// off: the renderer keeps one capture request a frame, and theirs would
// fall on the script's now and then.
constexpr const char* kWaveMoves =
    "wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,"
    "wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave,wave";

bool ground_green(const Px& c) { return near(c, sample_colours::kGround, 16); }
bool dark(const Px& c) { return c[0] + c[1] + c[2] < 3 * 24; }
// The cards' panel: a deep blue; their titles: gold.
bool card_blue(const Px& c) { return c[2] > c[0] + 8 && c[2] >= c[1] && c[2] < 90 && c[0] + c[1] + c[2] > 20; }
bool card_gold(const Px& c) { return c[0] > 170 && c[1] > 130 && c[2] < 130 && c[0] > c[2] + 70; }
bool black(const Px& c) { return c[0] + c[1] + c[2] < 3 * 8; }
// The watch face's sun, the disc's art in the sun arc's gold. The radar's
// cyan rim, faded over the sky as the radar shows.
bool watch_gold(const Px& c) { return near(c, {244, 194, 78}, 24); }
bool radar_cyan(const Px& c) { return c[1] > 140 && c[1] > c[0] + 30 && c[2] > c[0] + 40; }

// The box of eye 0 where the raised wrist stands: ahead, a little above the
// view's centre (over the cards, which are drawn over the world).
template <class Test>
double in_wrist_box(const Picture& p, Test test) {
    return share_in(p, int(0.1 * p.width), int(0.12 * p.height), int(0.4 * p.width), int(0.55 * p.height), test);
}

// The hand camera's lit red body.
bool camera_red(const Px& c) { return c[0] > 110 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; }

// The box of eye 0 (the capture's left half) where the right hand holds the
// camera up against the sky: right of and above the view's centre, short of
// the red box at the view's edge.
template <class Test>
double in_camera_box(const Picture& p, Test test) {
    return share_in(p, int(0.33 * p.width), int(0.05 * p.height), int(0.47 * p.width), int(0.45 * p.height), test);
}

// The box of eye 0 (the capture's left half) where the first-start cards
// stand: ahead and a little below the view's centre.
template <class Test>
double in_card_box(const Picture& p, double top, double bottom, Test test) {
    return share_in(p, int(0.23 * p.width), int(top * p.height), int(0.31 * p.width), int(bottom * p.height), test);
}

// A "[VR render]" report's split of a headset frame's CPU time: all of it,
// the project's own and the GL driver's, each with its world and 2D pass.
struct RenderCpu {
    double frame = 0, own = 0, ownPass = 0, ownCompositor = 0, driver = 0, driverPass = 0, driverCompositor = 0;
};

std::vector<RenderCpu> render_reports(const std::string& out) {
    std::vector<RenderCpu> reports;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        RenderCpu r;
        if (std::sscanf(line.c_str(),
                        "[VR render] a headset frame's cpu %lf ms: the project's own %lf (world + 2D pass %lf, "
                        "compositor %lf), inside the GL driver %lf (world + 2D pass %lf, compositor %lf)",
                        &r.frame, &r.own, &r.ownPass, &r.ownCompositor, &r.driver, &r.driverPass,
                        &r.driverCompositor) == 7)
            reports.push_back(r);
    }
    return reports;
}

// One row of the orbit self-test's result table: the mean angle of a 15
// degree bin (0 ahead, 90 to the right) and the level difference of the
// ears there (right minus left, dB).
struct OrbitRow {
    double azimuth = 0, ild = 0;
};

std::vector<OrbitRow> vr_orbit_rows(const std::string& out) {
    std::vector<OrbitRow> rows;
    const size_t table = out.find("[VR audio] orbit result: ");
    if (table == std::string::npos) return rows;
    std::istringstream lines(out.substr(table));
    for (std::string line; std::getline(lines, line);) {
        OrbitRow r;
        double gainL = 0, gainR = 0;
        if (std::sscanf(line.c_str(), "[VR audio]   %lf %lf %lf %lf |", &r.azimuth, &gainL, &gainR, &r.ild) == 4)
            rows.push_back(r);
    }
    return rows;
}

// The disk driver's capture in 50 ms windows: the largest level difference
// of the ears (right minus left, dB) each way among the windows that sound.
struct EarBalance {
    double rightAbove = 0, leftAbove = 0;
};

EarBalance vr_ear_balance(const std::vector<int16_t>& stereo) {
    constexpr size_t kWindow = 1600;
    constexpr double kSounding = 1e4; // mean energy per sample: an RMS of 100
    EarBalance b;
    for (size_t at = 0; at + 2 * kWindow <= stereo.size(); at += 2 * kWindow) {
        double left = 0, right = 0;
        for (size_t i = 0; i < kWindow; ++i) {
            left += double(stereo[at + 2 * i]) * stereo[at + 2 * i];
            right += double(stereo[at + 2 * i + 1]) * stereo[at + 2 * i + 1];
        }
        if (left / kWindow < kSounding || right / kWindow < kSounding) continue;
        const double db = 10.0 * std::log10(right / left);
        b.rightAbove = std::max(b.rightAbove, db);
        b.leftAbove = std::max(b.leftAbove, -db);
    }
    return b;
}

// The largest "max" of the 3D statistics lines.
int vr_most_voices_round_the_head(const std::string& out) {
    int most = -1;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        double avg = 0;
        int max = 0;
        if (std::sscanf(line.c_str(), "[VR audio] 3D on: voices round the head avg %lf max %d", &avg, &max) == 2)
            most = std::max(most, max);
    }
    return most;
}

// The F1 page's dark navy body, its own colour in the eye (the cards' blue
// is lighter).
bool page_navy(const Px& c) { return near(c, {10, 14, 28}, 5); }

// The box of eye 0 ahead of the head and just below the horizon, inside the
// page's list where its last rows are.
template <class Test>
double in_page_box(const Picture& p, Test test) {
    return share_in(p, int(0.15 * p.width), int(0.49 * p.height), int(0.3 * p.width), int(0.545 * p.height), test);
}

// The same columns above the horizon: the page's upper rows, where the sky
// once showed through when the page went into the eye image.
template <class Test>
double above_horizon_in_page(const Picture& p, Test test) {
    return share_in(p, int(0.15 * p.width), int(0.4 * p.height), int(0.3 * p.width), int(0.46 * p.height), test);
}

// The keep question's two buttons (from x 195 and 361, y 220..249 of the
// page's canvas) in eye 0, where the page hangs.
bool keep_button(const Px& c) { return near(c, {60, 80, 140}, 14); }
template <class Test>
double in_keep_buttons(const Picture& p, Test test) {
    return share_in(p, int(0.2 * p.width), int(0.493 * p.height), int(0.34 * p.width), int(0.516 * p.height), test);
}

// The quick bar's Turning entry on the page's canvas (fifth of eight).
constexpr int kTurningLeft = 355, kTurningRight = 440, kQuickBarTop = 314, kQuickBarBottom = 379;

// The F1 page opened by ZIBBET_F1_AT: anchored ahead of the head, its body
// in the eye capture where the world was before; the quick bar's Turning
// entry pulled by the right hand's laser turns smooth turning on, and the
// page closed by the right menu button saves it into the settings file.
void expect_settings_page(const std::string& out, const fs::path& captures, const Picture& before,
                          const fs::path& inst) {
    EXPECT_NE(out.find("[PC Settings] menu opened (the headset's page)\n"), std::string::npos)
        << lines_with(out, "[PC Settings]");
    EXPECT_NE(out.find("[VR] F1 page: anchored 2.10 m wide, 1.35 m ahead, 0.10 m below the eyes (heading 0 deg)\n"),
              std::string::npos)
        << lines_with(out, "[VR] F1");
    Shot page;
    ASSERT_TRUE(readPpm(captures / "f1_page.ppm", page.picture)) << lines_with(out, "[VR] capture");
    keep_png(page, "headset_f1_page");
    EXPECT_GT(in_page_box(page.picture, page_navy), 0.35) << "the page's body ahead";
    EXPECT_GT(above_horizon_in_page(page.picture, page_navy), 0.3) << "the page above the horizon too";
    EXPECT_LT(in_page_box(before, page_navy), 0.15) << "no page before it opened";
    Shot turning;
    if (readPpm(captures / "f1_turning.ppm", turning.picture)) keep_png(turning, "headset_f1_turning");
    const std::string settings = lines_with(out, "[PC Settings]");
    // The pull landed on the Turning entry and pressed it.
    int pullX = -1, pullY = -1;
    const size_t pull = settings.find("[PC Settings] laser pull at (");
    ASSERT_NE(pull, std::string::npos) << settings << lines_with(out, "[VR] F1");
    ASSERT_EQ(std::sscanf(settings.c_str() + pull, "[PC Settings] laser pull at (%d, %d)", &pullX, &pullY), 2);
    EXPECT_TRUE(pullX >= kTurningLeft && pullX <= kTurningRight && pullY >= kQuickBarTop && pullY <= kQuickBarBottom)
        << pullX << ", " << pullY;
    EXPECT_NE(settings.find("[PC Settings] quick bar: Turning\n"), std::string::npos) << settings;
    // The keep question over the page (its buttons at the horizon), and
    // its answer by itself after 10 s.
    Shot keep;
    ASSERT_TRUE(readPpm(captures / "f1_keep.ppm", keep.picture)) << lines_with(out, "[VR] capture");
    keep_png(keep, "headset_f1_keep_question");
    EXPECT_GT(in_keep_buttons(keep.picture, keep_button), 0.3) << "the keep question's buttons";
    EXPECT_LT(in_keep_buttons(page.picture, keep_button), 0.05) << "no question before the step";
    EXPECT_NE(settings.find("[PC Settings] keep this resolution? Render Resolution "), std::string::npos) << settings;
    EXPECT_NE(settings.find("[PC Settings] reverted: Render Resolution back to 75% (no answer in 10 s)\n"),
              std::string::npos)
        << settings;
    EXPECT_NE(out.find("[VR] F1 page: closed by its button\n"), std::string::npos) << lines_with(out, "[VR] F1");
    EXPECT_NE(settings.find("[PC Settings] menu closed"), std::string::npos) << settings;
    EXPECT_NE(TempDir::read(inst / "zibbet_settings.conf").find("\nvr_turnMode = 1\n"), std::string::npos)
        << TempDir::read(inst / "zibbet_settings.conf");
}

class SampleDiscHeadset : public TempDirTest {};

} // namespace

TEST_F(SampleDiscHeadset, TheAreaBootInTheEmulatedHeadsetShowsTheCourseFromTheCaptainsHead) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    const fs::path script = tmp / "headset.txt";
    const fs::path captures = tmp / "captures";
    const fs::path sound = tmp / "headset-sound.raw";
    const std::string steps = headset_script();
    writeFile(script, steps);
    // Eye images at 0.75 of the headset's recommended size each way, 56 % of its
    // pixels: the software rasteriser's work is most of the run. The checks
    // below read shares and colours at fractions of the picture; at half the
    // size each way the welcome card's gold title blurs into its panel.
    writeFile(inst / "zibbet_settings.conf", "vr_supersample = 0.75\n");
    // The microphone's test input: a second of silence, a second of a 1000 Hz
    // whistle, then a voiced phrase of 1.2 s for the parrot, pumped once the
    // microphone question is answered and played again and again: the input
    // runs on the clock, and a frame of a loaded sanitizer run may take
    // longer than the whistle.
    const fs::path whistleWav = tmp / "whistle.wav";
    writeWav(whistleWav.string(), {1, 1, 16000, 16},
             micJoin(micJoin(micJoin(micSilence(16000), micSine(1000.0, 0.1, 16000)), micSilence(8000)),
                     micJoin(micPulseVoice(150.0, 0.3, 19200), micSilence(8000))));
    PlayOptions options;
    options.frames = kVrFrames;
    options.padScript = "";
    const std::string friendPort = std::to_string(freeLoopbackPort());
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"ZIBBET_VR", "emulate"},
                   // The friend link hosts a room nobody joins.
                   {"BRIMWATER_NET", "host:" + friendPort},
                   {"ZIBBET_VR_SCRIPT", script.string()},
                   {"ZIBBET_VR_CAPTURE_DIR", captures.string()},
                   {"ZIBBET_FRAME_DUMP_EVERY", "100000"},
                   {"BRIMWATER_DEBUG_CAMERA", "1"},
                   {"BRIMWATER_LOG_VR_PERF", "1"},
                   {"ZIBBET_VR_WELCOME", "1"},
                   {"ZIBBET_VR_MIC_QUESTION", "1"},
                   {"ZIBBET_VR_QUIRKS_LOG", "2"},
                   {"ZIBBET_VR_QUIRKS_SEED", "41"},
                   // The animation test waves the squad Zibbi nearest the
                   // player, a move at a time.
                   {"ZIBBET_VR_TEST_ANIMS", kWaveMoves},
                   {"ZIBBET_VR_TEST_ANIMS_AT", "0"},
                   {"ZIBBET_VR_TEST_ANIMS_EACH", "2.4"},
                   {"ZIBBET_VR_TEST_ANIMS_GAP", "0.1"},
                   {"ZIBBET_VR_TEST_ANIMS_RADIUS", "20"},
                   {"ZIBBET_VR_TEST_ANIMS_MAX", "1"},
                   // Three sprays of each kind, for the poke on the watch.
                   {"BRIMWATER_TEST_WATCH_SPRAYS", "2"},
                   // The fingertip's place in the face's frame is logged, for
                   // a poke that misses.
                   {"BRIMWATER_DEBUG_WATCH", (tmp / "watch-face.ppm").string()},
                   {"ZIBBET_VR_AUDIO_TEST", kOrbitTest},
                   {"ZIBBET_VR_AUDIO_OWNLOG", "1"},
                   {"SDL_AUDIODRIVER", "disk"},
                   {"SDL_DISKAUDIOFILE", sound.string()},
                   {"ZIBBET_F1_AT", std::to_string(settings_page_retrace(steps))},
                   {"ZIBBET_VR_MIC_USE", "ask"},
                   {"ZIBBET_VR_MIC_WAV", whistleWav.string()},
                   {"ZIBBET_VR_MIC_WAV_LOOP", "1"}};
    const GameRun run = play(tmp, inst, "headset", options);
    const std::string& out = run.result.out;
    fs::create_directories(kOutput);
    writeFile(kOutput / "headset_run.txt", out);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result) << TempDir::read(inst / "zibbet2_crash.log");
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "[Brimwater] test boot"),
              "[Brimwater] test boot: Hollow of Quiet (BRIMWATER_BOOT=0)\n"
              "[Brimwater] test boot: the stage's music started (n_tutorial.bms; a new game's day 1 has none on the "
              "surface)\n");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    // The friend link opened its room on loopback at the first VR frame.
    EXPECT_EQ(lines_with(out, "[Net]"), "[Net] hosting on 127.0.0.1:" + friendPort +
                                            " (loopback only), protocol 1, room key the built-in loopback test key "
                                            "(set BRIMWATER_NET_KEY for a private room), up to 90 poses/s\n");
    // The day's name screen: its black across the whole view, taken by the
    // headset once the section's 3D frame has ended the world pass.
    EXPECT_EQ(count_of(out,
                       "[VR] a name screen's black (an area's, a cave floor's): across the whole view under the "
                       "HUD canvas ("),
              1u)
        << lines_with(out, "[VR] a name screen");
    // The script saw play and did not give up waiting for it.
    EXPECT_NE(out.find("[VR script 0.00s] sync: the world shown after "), std::string::npos)
        << lines_with(out, "[VR script");

    // The creature quirks run in play: their switches read once, the
    // settings seen live, the census reported at once.
    const std::string quirks = lines_with(out, "[VR quirks]");
    EXPECT_NE(quirks.find("seed 41, antics x1.0\n"), std::string::npos) << quirks;
    EXPECT_NE(quirks.find("live: Zibbet Notice You on, Zibbet Quirks on, Wave to Recruit on, Easter Eggs on\n"),
              std::string::npos)
        << quirks;
    EXPECT_NE(quirks.find("census: near you "), std::string::npos) << quirks;
    // The gaze turned onto the squad: the Zibbi it rests on looks up.
    const std::string notice = lines_with(out, "looks up at you (your gaze is on it)");
    char colour[16] = "";
    int noticed = -1;
    float noticedAt = 0.0f;
    EXPECT_EQ(std::sscanf(notice.c_str(), "[VR quirks] t=%*f notice: a %15s Zibbet %d %f m away", colour, &noticed,
                          &noticedAt),
              3)
        << quirks;
    EXPECT_GE(noticed, 0) << notice;
    EXPECT_LE(noticedAt, 3.0f) << notice;

    // The test WAV's whistle is heard, and the captain whistles with it.
    const std::string mic = lines_with(out, "[VR audio] mic");
    EXPECT_NE(mic.find("[VR audio] mic: test input starts (input time 0 = now)\n"), std::string::npos) << mic;
    EXPECT_NE(mic.find("[VR audio] mic whistle ON  at "), std::string::npos) << mic;
    EXPECT_NE(out.find("[VR] mic whistle: "), std::string::npos) << lines_with(out, "[VR] mic");
    // The parrot takes the whistle for what it is; whether a creature
    // squeaks the voiced phrase back within the run depends on the run's
    // length in seconds and on where the squad stands, so it is only shown.
    const std::string parrot = lines_with(out, "[VR audio] parrot");
    EXPECT_NE(parrot.find("[VR audio] parrot: a whistle, not talk (1.00 of it one tone): nobody parrots it\n"),
              std::string::npos)
        << parrot;
    std::printf("%s", lines_with(parrot, "[VR audio] parrot 1").c_str());

    // The world is mapped around the captain: the head stands over him at
    // his eye's height (some 20 units), not at the room's 1.6 m.
    const std::string cam = lines_with(out, "[VR cam]");
    ASSERT_FALSE(cam.empty()) << "the world was never mapped around the head\n" << lines_with(out, "[VR");
    const std::string last_cam = cam.substr(cam.rfind('\n', cam.size() - 2) + 1);
    float ox = 0, oy = 0, oz = 0, hx = 0, hy = 0, hz = 0;
    ASSERT_EQ(std::sscanf(last_cam.c_str(), "[VR cam] frame %*u dt %*f origin %f %f %f head %f %f %f", &ox, &oy, &oz,
                          &hx, &hy, &hz),
              6)
        << last_cam;
    EXPECT_GT(hy - oy, 10.0f) << last_cam;
    EXPECT_LT(hy - oy, 30.0f) << last_cam;

    // Every capture is kept beside the run's output. Both eyes side by side
    // at half size; the left half is eye 0. The first frame that shows the
    // world in full shows the course's green ground from the head, the
    // captain's own model hidden from his eyes.
    std::vector<Shot> eyes;
    for (int i = 0; i < kCaptures; ++i) {
        Shot s;
        s.frame = i * kFramesApart;
        if (!readPpm(captures / ("eye_" + std::to_string(i) + ".ppm"), s.picture)) continue;
        keep_png(s, "headset_eye_" + std::to_string(i));
        eyes.push_back(std::move(s));
    }
    ASSERT_EQ(eyes.size(), size_t(kCaptures)) << lines_with(out, "[VR] capture");
    const Picture& p = eyes.front().picture;
    keep_png(eyes.front(), "headset_first_area");
    EXPECT_GT(share(p, ground_green), 0.3);
    EXPECT_LT(share(p, dark), 0.05);
    // Below the horizon, down the view and to either side: ground.
    for (const double x : {0.25, 0.4}) EXPECT_TRUE(ground_green(at(p, x, 0.8))) << x;

    // The animation test waves the nearest squad Zibbi once the squad has
    // come: a move picks one and the layer starts its wave (at once, or
    // again once the game lets it go: the watch's spray makes the squad
    // spicy for a while).
    const std::string anims = lines_with(out, "[VR anims]");
    EXPECT_NE(anims.find("test: 32 move(s) from 0.0 s, 2.4 s each (gap 0.1), up to 1 Zibbet within 20.0 m\n"),
              std::string::npos)
        << anims;
    int picks = 0;
    std::istringstream animLines(anims);
    for (std::string line; std::getline(animLines, line);) {
        int move = 0, started = 0, picked = 0;
        if (std::sscanf(line.c_str(), "[VR anims] t=%*f test: move %d/32 'wave': %d of %d Zibbet near you started",
                        &move, &started, &picked) == 3 &&
            picked == 1)
            ++picks;
    }
    EXPECT_GT(picks, 0) << anims;
    EXPECT_NE(anims.find(") starts wave for 2.4 s\n"), std::string::npos) << anims;

    // The welcome card stands ahead and below once it has been built and
    // faded in: its panel's deep blue and its gold title.
    Shot welcome;
    ASSERT_TRUE(readPpm(captures / "card_welcome.ppm", welcome.picture)) << lines_with(out, "[VR] capture");
    keep_png(welcome, "headset_card_welcome");
    EXPECT_GT(in_card_box(welcome.picture, 0.46, 0.56, card_blue), 0.15);
    EXPECT_GT(in_card_box(welcome.picture, 0.44, 0.46, card_gold), 0.02);
    const std::string first = lines_with(out, "[VR] first start");
    EXPECT_NE(first.find("[VR] first start: the welcome card (snap turning)\n"
                         "[VR] first start: the welcome card put away (a flick): snap turning, as it was\n"
                         "[VR] first start: the microphone question\n"
                         "[VR] first start: Use My Microphone - yes\n"),
              std::string::npos)
        << first;
    EXPECT_NE(out.find("[VR] cards: the welcome card ready, 760x"), std::string::npos) << lines_with(out, "[VR] cards");
    EXPECT_NE(out.find("[VR] controls card: first play (12 s)\n"), std::string::npos);
    Shot question, walk;
    ASSERT_TRUE(readPpm(captures / "card_question.ppm", question.picture)) << lines_with(out, "[VR] capture");
    ASSERT_TRUE(readPpm(captures / "card_walk.ppm", walk.picture)) << lines_with(out, "[VR] capture");
    keep_png(question, "headset_card_question");
    keep_png(walk, "headset_card_walk");
    EXPECT_GT(in_card_box(question.picture, 0.46, 0.56, card_blue), 0.15) << "the question in its capture";
    // The controls card's two pages and its confirm strip, below the view's
    // centre on either side of it.
    EXPECT_NE(out.find("[VR] cards: the controls cards ready, "), std::string::npos) << lines_with(out, "[VR] cards");
    Shot controls;
    ASSERT_TRUE(readPpm(captures / "card_controls.ppm", controls.picture)) << lines_with(out, "[VR] capture");
    keep_png(controls, "headset_card_controls");
    const Picture& c = controls.picture;
    for (const double x0 : {0.15, 0.27})
        EXPECT_GT(share_in(c, int(x0 * c.width), int(0.5 * c.height), int((x0 + 0.08) * c.width), int(0.6 * c.height),
                           card_blue),
                  0.15)
            << x0;
    // Walking with the vignette on: the corners of the eye go black, the
    // centre stays clear.
    const Picture& w = walk.picture;
    EXPECT_GT(share_in(w, 0, 0, w.width / 20, w.height / 10, black), 0.6);
    EXPECT_LT(share_in(w, int(0.2 * w.width), int(0.3 * w.height), int(0.3 * w.width), int(0.4 * w.height), black),
              0.1);

    // The wrist raised before the eyes: the watch face painted from the
    // disc's HUD art (every picture it asks for found, its sun gold), then the
    // inside of the wrist held up: the radar with the squad on it, its rim
    // cyan.
    EXPECT_NE(out.find("[VR] watch art: 71 of the game's HUD textures from the disc (0 of them the texture pack's), 0 "
                       "missing"),
              std::string::npos)
        << lines_with(out, "[VR] watch");
    Shot watch, radar;
    ASSERT_TRUE(readPpm(captures / "wrist_watch.ppm", watch.picture)) << lines_with(out, "[VR] capture");
    ASSERT_TRUE(readPpm(captures / "wrist_radar.ppm", radar.picture)) << lines_with(out, "[VR] capture");
    keep_png(watch, "headset_wrist_watch");
    keep_png(radar, "headset_wrist_radar");
    // Against the capture before it, the same view with the hand down (the
    // controls card's gold titles in both).
    const double goldBefore = in_wrist_box(w, watch_gold), cyanBefore = in_wrist_box(w, radar_cyan);
    EXPECT_GT(in_wrist_box(watch.picture, watch_gold), goldBefore + 0.0005) << "the art face's gold";
    const std::string shown = lines_with(out, "[VR] radar: shown, ");
    int marks = 0, squad = 0;
    EXPECT_EQ(std::sscanf(shown.c_str(), "[VR] radar: shown, %d marks (squad %d,", &marks, &squad), 2)
        << lines_with(out, "[VR] radar");
    EXPECT_GT(squad, 0) << shown;
    EXPECT_GT(in_wrist_box(radar.picture, radar_cyan), cyanBefore + 0.0005) << "the radar's rim";

    // The other hand's fingertip on the raised watch's spicy button pokes it
    // once, with the three sprays the test gave: the spray is used, or the
    // captain cannot spray at that moment of play ("not now"; the script's
    // poses are timed by the clock, play by frames), never "none left".
    const std::string pokes = lines_with(out, "[VR] watch: the spicy button poked");
    EXPECT_TRUE(pokes == "[VR] watch: the spicy button poked (sprays)\n" ||
                pokes == "[VR] watch: the spicy button poked (not now)\n")
        << lines_with(out, "[VR] watch") << lines_with(out, "[VR] spray") << lines_with(out, "[Enemy]");
    Shot spray;
    if (readPpm(captures / "wrist_spray.ppm", spray.picture)) keep_png(spray, "headset_wrist_spray");

    // 3D Sound's orbit: the test sound circled the head and the mix's table
    // has the right ear louder with the sound on the right, the left on the
    // left; the disk driver's capture has both.
    const std::string audio = lines_with(out, "[VR audio] test: orbit");
    EXPECT_NE(audio.find("[VR audio] test: orbit, sound 0x5009, r 2.00 m, h +0.00 m, 12.0 s per turn, 1 turn(s)\n"
                         "[VR audio] test: orbit starts\n"),
              std::string::npos)
        << audio;
    EXPECT_NE(audio.find("[VR audio] test: orbit done\n"), std::string::npos) << audio;
    // Each row off the line ahead and behind has its louder ear on its own
    // side, several dB louder at the side.
    const std::vector<OrbitRow> rows = vr_orbit_rows(out);
    const std::string table = lines_with(out, "[VR audio]   ");
    ASSERT_FALSE(rows.empty()) << lines_with(out, "[VR audio]");
    OrbitRow rightmost, leftmost;
    for (const OrbitRow& r : rows) {
        if (std::abs(r.azimuth) >= 30.0 && std::abs(r.azimuth) <= 150.0) {
            EXPECT_GT(r.ild * r.azimuth, 0.0) << r.azimuth << "\n" << table;
        }
        if (r.ild > rightmost.ild) rightmost = r;
        if (r.ild < leftmost.ild) leftmost = r;
    }
    EXPECT_GT(rightmost.ild, 2.5) << table;
    EXPECT_LT(leftmost.ild, -2.5) << table;
    EXPECT_GT(vr_most_voices_round_the_head(out), 0) << lines_with(out, "[VR audio] 3D");
    const EarBalance balance = vr_ear_balance(read_capture(sound.string()));
    std::printf("headset sound: the right ear up to %.1f dB above the left, the left up to %.1f dB above the right\n",
                balance.rightAbove, balance.leftAbove);
    EXPECT_GT(balance.rightAbove, 2.0);
    EXPECT_GT(balance.leftAbove, 2.0);
    expect_settings_page(out, captures, w, inst);

    // The hand camera: taken from the holster over the shoulder, its shutter
    // fired, the photo ended, and the camera put back at the shoulder.
    const std::string camera = lines_with(out, "[VR camera]");
    EXPECT_NE(camera.find("[VR camera] taken from the shoulder holster ("), std::string::npos) << camera;
    EXPECT_NE(camera.find("[VR camera] photo 1: the shutter (facing away from you, a 60 deg lens; 0 saved so far)\n"),
              std::string::npos)
        << camera;
    // The emulated headset's GL draws the world once (no multiview): the
    // photo is refused in its frame.
    EXPECT_NE(camera.find("[VR camera] photo 1: not taken (no multiview)\n"), std::string::npos)
        << camera << lines_with(out, "[VR photo]");
    EXPECT_NE(camera.find("[VR camera] put back ("), std::string::npos) << camera;
    // In hand against the sky, the camera's red body shows at the hand, right
    // of and above eye 0's centre, against the same pose before it was taken.
    Shot held, notHeld;
    ASSERT_TRUE(readPpm(captures / "camera_held.ppm", held.picture)) << lines_with(out, "[VR] capture");
    ASSERT_TRUE(readPpm(captures / "camera_not_held.ppm", notHeld.picture)) << lines_with(out, "[VR] capture");
    keep_png(held, "headset_camera_held");
    EXPECT_NE(out.find("[VR photo] hand camera ready (3575 vertices, 6336 triangles)\n"), std::string::npos)
        << lines_with(out, "[VR photo]");
    const double redHeld = in_camera_box(held.picture, camera_red),
                 redBefore = in_camera_box(notHeld.picture, camera_red);
    std::printf("hand camera: its red in the box %.4f held, %.4f before\n", redHeld, redBefore);
    EXPECT_GT(redHeld, redBefore + 0.002) << "the camera's red body";

    const std::vector<RenderCpu> reports = render_reports(out);
    ASSERT_FALSE(reports.empty()) << lines_with(out, "[VR render]");
    // Every report with a world pass, for the spread; the last is of play alone.
    for (const RenderCpu& r : reports)
        if (r.ownPass + r.driverPass > 0.0)
            std::printf("[VR render] report: cpu %.2f ms, own %.2f (pass %.2f, compositor %.2f), GL driver %.2f\n",
                        r.frame, r.own, r.ownPass, r.ownCompositor, r.driver);
    const RenderCpu& last = reports.back();
    EXPECT_GT(last.ownPass + last.driverPass, 0.0) << "the last report saw no world pass";
    EXPECT_NEAR(last.frame, last.own + last.driver, 0.02);
    const auto against = [](double ms) { return ms <= kFrameBudgetMs ? "met" : "not met"; };
    std::printf("headset frame: cpu %.2f ms against %.1f ms at 90 Hz: %s\n", last.frame, kFrameBudgetMs,
                against(last.frame));
    std::printf(
        "headset frame: the project's own cpu %.2f ms (world + 2D pass %.2f, compositor %.2f), the GL "
        "driver's %.2f ms left out, against %.1f ms at 90 Hz: %s\n",
        last.own, last.ownPass, last.ownCompositor, last.driver, kFrameBudgetMs, against(last.own));
}

namespace {

// Eye captures through the boot: from headset frame 100 on, every 8 frames,
// through the logo and the sound mark into the title's load.
constexpr int kBootCaptures = 24;
std::string boot_script() {
    std::string script = "at 0\n";
    double t = 0.0;
    for (int i = 0; i < kBootCaptures; ++i) {
        char step[96];
        std::snprintf(step, sizeof step, "at %.2f\nframes %d\nat %.2f\ncapture boot_%02d\n", t + 0.01, i == 0 ? 100 : 8,
                      t + 0.02, i);
        script += step;
        t += 0.02;
    }
    char quit[32];
    std::snprintf(quit, sizeof quit, "at %.2f\nquit\n", t + 0.01);
    return script + quit;
}

// The maker's logo: the white plate tinted red by the boot section.
bool logo_red(const Px& c) { return c[0] > 150 && c[1] < 60 && c[2] < 60; }

bool white(const Px& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }

// A solid white square of kWhiteBlock pixels on the left eye's half: what a
// draw of the game's 2D picture without its program leaves on the screen
// (an untextured white quad over a quarter of it). The screens' own white
// letters are a few pixels wide.
constexpr int kWhiteBlock = 12;
bool white_block(const Picture& p) {
    // Per column, the white pixels ending at this row; per row, the columns
    // in a row whose count reaches the block.
    std::vector<int> down(size_t(p.width / 2), 0);
    for (int y = 0; y < p.height; ++y) {
        int across = 0;
        for (int x = 0; x < p.width / 2; ++x) {
            int& d = down[size_t(x)];
            d = white(p.at(x, y)) ? d + 1 : 0;
            across = d >= kWhiteBlock ? across + 1 : 0;
            if (across >= kWhiteBlock) return true;
        }
    }
    return false;
}

} // namespace

// A normal start in the emulated headset: the boot's screens show on the
// screen floating before the head as the monitor shows them, the maker's
// logo red with its letters cut out (not a plain box), no white box on the
// screen from the sound mark into the title's load, and the player's
// terminal gets no headset reports without their switch.
TEST_F(SampleDiscHeadset, TheBootInTheEmulatedHeadsetShowsTheLogoAsTheMonitorDoes) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    const fs::path script = tmp / "boot.txt";
    const fs::path captures = tmp / "captures";
    writeFile(script, boot_script());
    PlayOptions options;
    options.frames = kVrFrames;
    options.env = {{"ZIBBET_VR", "emulate"},
                   {"ZIBBET_VR_SCRIPT", script.string()},
                   {"ZIBBET_VR_CAPTURE_DIR", captures.string()},
                   {"ZIBBET_FRAME_DUMP_EVERY", "100000"}};
    const GameRun run = play(tmp, inst, "headset-boot", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result) << TempDir::read(inst / "zibbet2_crash.log");
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    for (const char* report : {"[VR perf]", "[VR dt]", "[VR render]"}) EXPECT_EQ(lines_with(out, report), "") << report;

    std::vector<Shot> eyes;
    for (int i = 0; i < kBootCaptures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "boot_%02d.ppm", i);
        Shot s;
        s.frame = i;
        if (readPpm(captures / name, s.picture)) eyes.push_back(std::move(s));
    }
    ASSERT_EQ(eyes.size(), size_t(kBootCaptures)) << lines_with(out, "[VR] capture");
    const Shot* logo = best_shot(eyes, -1, logo_red, 0.005);
    ASSERT_TRUE(logo) << "no eye shows the red logo";
    keep_png(*logo, "headset_boot_logo");
    // The plate's letters are cut out of it: dark pixels inside the red
    // plate's bounds, on the left eye's half. The plate's rows are those
    // with at least half the widest row's red, so that the small red shapes
    // above it (beside white and yellow ones, moving from frame to frame)
    // stay out of the bounds.
    const Picture& p = logo->picture;
    std::vector<int> redInRow(size_t(p.height), 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width / 2; ++x)
            if (logo_red(p.at(x, y))) ++redInRow[size_t(y)];
    const int widest = *std::max_element(redInRow.begin(), redInRow.end());
    int left = p.width, right = -1, top = p.height, bottom = -1;
    for (int y = 0; y < p.height; ++y) {
        if (redInRow[size_t(y)] * 2 < widest) continue;
        for (int x = 0; x < p.width / 2; ++x)
            if (logo_red(p.at(x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    ASSERT_LT(left, right);
    const double red = share_in(p, left, top, right, bottom, logo_red);
    EXPECT_GT(red, 0.5) << "the plate is red";
    EXPECT_LT(red, 0.97) << "the plate has its letters";
    // The logo's small shapes fall across the plate, a few of them white: a
    // white quad drawn over it would cover far more.
    EXPECT_LT(share_in(p, left, top, right, bottom, [](const Px& c) { return c[0] > 200 && c[1] > 200; }), 0.05)
        << "no white over the plate";

    // The screens that draw one picture a frame (the sound mark while the
    // screen is clear, a loading screen's cover) show it, not a white box.
    for (const Shot& eye : eyes) {
        if (!white_block(eye.picture)) continue;
        keep_png(eye, "headset_boot_white_box");
        ADD_FAILURE() << "capture boot_" << eye.frame << " shows a white box (kept as headset_boot_white_box.png)";
        break;
    }
}
