// The area boot in the emulated headset: BRIMWATER_BOOT=0 with
// ZIBBET_VR=emulate goes from the boot into the first area with the headset
// on. A headset script waits for play and asks for frame captures of the
// eyes a number of play frames apart; the eye must show the course's green
// ground from the captain's head, not a dark room, and the renderer's report
// of a headset frame's CPU time (all of it, and the project's own without
// the GL driver's) is set against the 11.1 ms of 90 Hz. At the end the
// walking hand's wrist is raised before the eyes: the watch face, the other
// hand's pokes on its microphone badge and spicy button, a wave of that hand
// at the squad, then the radar on the wrist's inside.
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
#include "tests/support/sample_disc_hud.h"
#include "tests/support/mic_signals.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_writer.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The game quits by the script; this is only the run's upper bound.
constexpr int kVrFrames = 20000;
// The emulated headset's display rate, and a frame of it.
constexpr double kHeadsetHz = 90.0;
constexpr double kFrameBudgetMs = 1000.0 / kHeadsetHz;
// The script's markers between its waits, a hundredth of a second apart (a
// wider step holds the script's clock).
constexpr double kMarkerStep = 0.015;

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
// card (the watch high enough that its spray buttons stand above the card's
// top, at the eyes' height). Worked out from the glove frame of a
// controller with no model name: the watch's anchor sits 2.5 cm off the
// palm's up axis and 10 cm down its forearm axis, the radar's 2.2 cm off the
// other side.
constexpr const char* kLeftHandIdle = "left pose -0.22 1.05 -0.28 0 -30 0";
constexpr const char* kLeftHandWatch = "left pose 0.078 1.732 -0.381 -75 -75 165";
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
// The squad is born 120 frames into play and walks into its formation; a
// Zibbi notices the gaze only once it stands idle there. A headset frame
// moves the world by one display period on a machine that keeps up and by up
// to four on one that falls behind, so a count of frames is four times less
// play on the fast machine: the wait before the turns is long enough for the
// squad to settle at one period a frame (4 s at 90 Hz). Each turn is held
// for a few frames.
constexpr int kSquadSettleFrames = 360;
constexpr int kGazeHoldFrames = 3;

// The other hand's fingertip on the watch's spicy button while the wrist is
// raised (the hand's idle turn, moved so that its glove's fingertip sits on
// the button), on its microphone badge (9.8 cm to the right of the button and
// 3 cm above it), and the hand back where it idles.
constexpr const char* kRightHandOnSpicy = "right pose -0.080 1.738 -0.452 0 -30 0";
constexpr const char* kRightHandOnBadge = "right pose 0.018 1.766 -0.447 0 -30 0";
// The right hand waved side to side before the chest, open, 0.6 m from the
// eyes (nearer, with its palm to the face, it would be looked at, no wave).
constexpr const char* kRightHandWaveIn = "right pose 0.15 1.40 -0.55 0 0 0";
constexpr const char* kRightHandWaveOut = "right pose 0.45 1.40 -0.55 0 0 0";
constexpr int kWaveSwings = 5;
constexpr const char* kRightHandIdle = "right pose 0.22 1.05 -0.28 0 -30 0";
// The right hand behind its shoulder at the camera's holster (the head stands
// at 1.65 m), and holding the camera up before the face against the sky,
// right of and above the controls cards (drawn over what lies behind them).
constexpr const char* kRightHandAtHolster = "right pose 0.17 1.41 0.2 0 -30 0";
constexpr const char* kRightHandCameraAhead = "right pose 0.3 1.8 -0.4 0 -30 0";

// 3D Sound's orbit self-test: the test sound circles the head once, a
// second after the world is first shown round it. A turn of 12 s of the
// headset's clock, which goes by the game's steps (at most 50 ms a frame):
// the sound moves only with a frame, and a turn of 240 frames or more hears
// every side of the head.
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
// The microphone's test input (below) whistles from 1 s to 2 s after the
// question's answer and again from 5.2 s, on the headset's clock. From the
// answer to the badge's poke the script waits some 45 to 51 frames, 0.6 s of
// the clock at 90 Hz and 2.3 s at the game's longest step (50 ms); the clock
// held 2 s more puts the poke at 2.6 to 4.3 s of the input, the first
// whistle heard in full and the second not yet come.
constexpr double kHoldBeforeTheBadge = 2.0;
// The clock held after the wrist turns over for the radar (below).
constexpr double kHoldForTheRadar = 1.0;

// Nothing in the script waits on the clock from the start: the script's
// clock stands at its "sync world" until a headset frame shows the world in
// full (the load over and the fade into play done), however long the load
// takes, and at each "frames" wait until that many headset frames went by.
// The markers between the waits are a hundredth of a second apart, so each
// runs in the frame its wait ends.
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
    // The step is applied, and the question comes up, once half a second of
    // the menu's clock has gone by since it; that clock is the play clock,
    // here the headset frames' steps, so the frames below always hold it.
    steps.push_back("frames 12");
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
// before it, however many they are. A hold of the script's clock between two
// markers counts as the most frames it can take: a headset frame steps the
// clock by one display period at least.
int settings_page_retrace(const std::string& script) {
    std::istringstream lines(script.substr(0, script.find("sync 4 ")));
    int at = kWorldShownRetrace;
    double lastMarker = -1.0;
    for (std::string line; std::getline(lines, line);) {
        int frames = 0;
        double marker = 0.0;
        if (std::sscanf(line.c_str(), "frames %d", &frames) == 1) at += frames + 1;
        if (std::sscanf(line.c_str(), "at %lf", &marker) == 1) {
            if (lastMarker >= 0.0 && marker - lastMarker > kMarkerStep)
                at += int(std::ceil((marker - lastMarker) * kHeadsetHz));
            lastMarker = marker;
        }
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
    // With the face up, the other hand mutes the microphone on its badge (the
    // test input's whistle, played again and again on the clock, would have
    // the captain whistle, and a whistling captain cannot spray), pokes the
    // spicy button, waits for the face painted anew on its own thread, then
    // waves the right hand at the squad (a wave has no answer while the
    // captain whistles) and draws back. The microphone stays muted through
    // the radar, the hand camera and the gaze's turns below (a whistling
    // captain takes no camera from the holster and no Zibbi notices the
    // gaze), and is unmuted after them. Both hands' poses are given with
    // every step, so that each holds still through the waits.
    const auto hands = [&watchPose](const char* right) { return std::string(right) + "\n" + watchPose; };
    const std::string idle = hands(kRightHandIdle), badge = hands(kRightHandOnBadge), spicy = hands(kRightHandOnSpicy);
    for (const std::string& step : {idle, "frames 12\n" + idle, "capture wrist_watch\n" + idle, "frames 1\n" + idle})
        add(step);
    // The badge is poked between the input's first whistle and its second,
    // however long the game's steps: the clock held after the frames above.
    t += kHoldBeforeTheBadge;
    const std::string wrist[] = {idle,
                                 badge,
                                 "frames 8\n" + badge,
                                 spicy,
                                 "frames 24\n" + spicy,
                                 "capture wrist_spray\n" + spicy,
                                 "frames 1\n" + spicy};
    for (const std::string& step : wrist) add(step);
    // Each swing is one move between two waits: the emulated runtime's hand
    // speed in that frame is the way moved over the script's hundredth of a
    // second, far past the wave's 0.6 m/s.
    for (int swing = 0; swing < kWaveSwings; ++swing) {
        const std::string to = hands(swing % 2 == 0 ? kRightHandWaveIn : kRightHandWaveOut);
        add(to);
        add("frames 1\n" + to);
    }
    // The wave is answered 0.3 s after it is seen.
    add("frames 8\n" + hands(kWaveSwings % 2 == 1 ? kRightHandWaveIn : kRightHandWaveOut));
    // The radar shows once the wrist, turned to the eyes, has held still for
    // 0.35 s of the headset's clock after the wave's hold let go of it (some
    // 0.8 s after the last swing): the script's clock is held a second after
    // the turn, however long the game's steps.
    add(idle);
    add(radarPose);
    t += kHoldForTheRadar;
    const std::string back[] = {"frames 16", "capture wrist_radar\n" + radarPose, "frames 1\n" + radarPose,
                                kLeftHandIdle};
    for (const std::string& step : back) add(step);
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
    // The gaze brought onto the squad once it has settled: each turn held
    // through its frames, then the head back as it was.
    add(kHeadIdle);
    add("frames " + std::to_string(kSquadSettleFrames) + "\n" + kHeadIdle);
    for (int i = 0; i < kGazeSteps; ++i) {
        char pose[64];
        std::snprintf(pose, sizeof pose, "head 0 1.65 0 %d %d 0", i * 360 / kGazeSteps, kGazePitch);
        add(pose);
        add("frames " + std::to_string(kGazeHoldFrames) + "\n" + std::string(pose));
    }
    add(kHeadIdle);
    // The wrist raised again: the other hand touches the badge to listen.
    const std::string listen[] = {idle, "frames 12\n" + idle, badge, "frames 8\n" + badge, idle, kLeftHandIdle};
    for (const std::string& step : listen) add(step);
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
// The art face draws its counts with the disc's digit pictures, each digit
// a colour of its own.
auto spray_count(int digit) {
    return [digit](const Px& c) { return near(c, sample_colours::hudDigit(digit), 14); };
}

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

// The log from the first whistle the microphone's detector heard to its
// end: the captain's whistle must start inside it, within that second.
std::string first_heard_whistle(const std::string& out) {
    const size_t on = out.find("[VR audio] mic whistle ON  at ");
    if (on == std::string::npos) return "";
    const size_t off = out.find("[VR audio] mic whistle OFF at ", on);
    return out.substr(on, off == std::string::npos ? std::string::npos : off - on);
}

// Each case plays the sample disc installed afresh, under an X display (the
// tests run under Xvfb).
class SampleDiscHeadset : public TempDirTest {
protected:
    void SetUp() override {
        if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
        const ChildResult installed = install_sample_disc(tmp, inst);
        ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
        without_course_in_scene(inst);
    }
    const fs::path inst = tmp / "games/Project Brimwater 2";
};

} // namespace

TEST_F(SampleDiscHeadset, TheAreaBootInTheEmulatedHeadsetShowsTheCourseFromTheCaptainsHead) {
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
    // microphone question is answered and played again and again. The run
    // goes by the headset's frames (ZIBBET_VR_EMU_FRAME_CLOCK): the script's
    // times, the quirks' words, the test input, the parrot and the orbit
    // follow the game's steps, so a slow frame neither skips a whistle nor
    // lets the script's steps fall on another part of the input.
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
                   {"BRIMWATER_LOG_WHISTLE", "1"},
                   {"ZIBBET_VR_QUIRKS_SEED", "41"},
                   // Every buzz of the controllers in the log, for the wave's.
                   {"ZIBBET_VR_EMU_HAPTIC_LOG", "1"},
                   // The sunset sway and a treasure party set off as the
                   // quirks begin (before the test squad comes: nobody
                   // joins in, and the swayers' look uses the stage's sun).
                   {"ZIBBET_VR_TEST_QUIRK", "sunset@+1,treasure@+1.5"},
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
                   {"ZIBBET_VR_MIC_WAV_LOOP", "1"},
                   {"ZIBBET_VR_EMU_FRAME_CLOCK", "1"}};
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
    // The game's own mode reaches the headset: the load is menus (1), the
    // day's opening cutscenes are a cutscene (3), then play (2).
    const std::string modes = lines_with(out, "[VR] mode ");
    EXPECT_EQ(modes.rfind("[VR] mode 0 -> 1\n[VR] mode 1 -> 3\n[VR] mode 3 -> 2\n", 0), 0u) << modes;
    // The day's name screen comes and goes before play, over the load and
    // the opening cutscene: no world pass is open from the head then, so
    // its black goes into the flat picture the headset shows, and the
    // headset never darkens a whole view of play with it.
    EXPECT_EQ(count_of(out,
                       "[VR] a name screen's black (an area's, a cave floor's): across the whole view under the "
                       "HUD canvas ("),
              0u)
        << lines_with(out, "[VR] a name screen");
    // The script saw play and did not give up waiting for it.
    EXPECT_NE(out.find("[VR script 0.00s] sync: the world shown after "), std::string::npos)
        << lines_with(out, "[VR script");

    // The creature quirks run in play: their switches read once, the
    // settings seen live, the census reported at once.
    const std::string quirks = lines_with(out, "[VR quirks]");
    EXPECT_NE(quirks.find("seed 41, antics x1.0, test quirks: sunset@+1,treasure@+1.5\n"), std::string::npos) << quirks;
    EXPECT_NE(quirks.find("live: Zibbet Notice You on, Zibbet Quirks on, Wave to Recruit on, Easter Eggs on\n"),
              std::string::npos)
        << quirks;
    EXPECT_NE(quirks.find("census: near you "), std::string::npos) << quirks;
    // The test commands: the sunset's look toward the stage's sun light, the
    // treasure party with the count the game gave.
    EXPECT_NE(quirks.find(" egg sunset: test; 0 Zibbet sway together facing the setting sun\n"), std::string::npos)
        << quirks;
    EXPECT_NE(quirks.find(" treasure: test (0 brought home so far) - 0 Zibbet near you jig\n"), std::string::npos)
        << quirks;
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
    // The whistle comes while the player looks ahead: round the captain.
    const std::string whistled = first_heard_whistle(out);
    EXPECT_NE(whistled.find("\n[VR] mic whistle: round you ("), std::string::npos) << whistled;
    EXPECT_NE(whistled.find("\n[Brimwater] whistle: the captain blows\n"), std::string::npos) << whistled;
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

    // The other hand's fingertip mutes the microphone on the raised watch's
    // badge, pokes its spicy button once with the three sprays the test gave
    // (the captain, whistling no more, sprays), and listens again; the face
    // painted after it shows one spray less: of the two threes, the spicy
    // count's picture is a two now.
    EXPECT_EQ(lines_with(out, "[VR] watch: the microphone badge poked"),
              "[VR] watch: the microphone badge poked (muted)\n"
              "[VR] watch: the microphone badge poked (listening)\n")
        << lines_with(out, "[VR] watch");
    EXPECT_EQ(lines_with(out, "[VR] watch: the spicy button poked"), "[VR] watch: the spicy button poked (sprays)\n")
        << lines_with(out, "[VR] watch") << lines_with(out, "[VR] spray") << lines_with(out, "[VR] mic whistle");
    EXPECT_NE(out.find("[VR] sprays: spicy 3 -> 2, bitter 3 -> 3\n"), std::string::npos)
        << lines_with(out, "[VR] sprays");
    Shot spray;
    ASSERT_TRUE(readPpm(captures / "wrist_spray.ppm", spray.picture)) << lines_with(out, "[VR] capture");
    keep_png(spray, "headset_wrist_spray");
    const double threesBefore = in_wrist_box(watch.picture, spray_count(3)),
                 threesAfter = in_wrist_box(spray.picture, spray_count(3)),
                 twosBefore = in_wrist_box(watch.picture, spray_count(2)),
                 twosAfter = in_wrist_box(spray.picture, spray_count(2));
    EXPECT_GT(threesBefore, 0.0002) << "both spray counts' threes before the poke";
    EXPECT_LT(threesAfter, 0.75 * threesBefore) << "a three less after it";
    EXPECT_GT(twosAfter, twosBefore + 0.5 * (threesBefore - threesAfter)) << "a two more after it";

    // The right hand waved side to side at the squad: the wave is answered,
    // with its buzz (0.05 s at 140 Hz) in the right controller.
    const std::string waves = lines_with(out, "wave #");
    EXPECT_NE(waves.find(" wave #1 (right hand): "), std::string::npos) << waves << lines_with(out, "[VR quirks]");
    EXPECT_TRUE(right_hand_buzz_at(out, 140.0f)) << lines_with(out, "[VR emu] haptic");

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
    // The disk driver writes in real time, silence where the game's queue ran
    // dry between two slow frames: the ears are weighed over what sounds.
    const EarBalance balance = vr_ear_balance(without_silence(read_capture(sound.string())));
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

// The microphone's input, 48 kHz float samples: the test WAV pumped, or the
// raw file SDL's disk driver's capture device plays in real time from the
// moment it opens; either starts when the microphone question is answered
// yes.
constexpr double kMicRate = 48000.0;
int mic_samples(double seconds) { return int(seconds * kMicRate); }

// Where the microphone's samples come from: the test WAV pumped in place of
// a device, or the disk driver's capture device (its file played in real
// time), each from the answer to the microphone question on.
enum class MicSource { TestWav, DiskDriver };

// Where things fall in the input (seconds after it starts): talk, then the
// whistle after a pause.
struct MicLayout {
    double phrasesFrom, whistleAt, whistle;
};

// The test WAV is pumped on the headset's clock from the answer on: talk
// while the dismissed squad stands about the captain (the parrot's first
// squeak waits 8 to 15 s), then the whistle, held for 3 s.
constexpr MicLayout kWavInput = {16.0, 28.0, 3.0};
// The disk driver plays its file in real time from each opening of the
// device, however few frames the game draws meanwhile: the script mutes the
// microphone on the watch's badge at once after the answer, which closes the
// device, and listens again once the squad is dismissed and the parrot's
// first wait is over, which opens it anew and plays the file from its start.
// So its file's talk comes 2 s after that (the wall seconds the script may
// take to mute it the first time at a few frames a second pass over nothing
// but talk, which the parrot drops before its wait is over), and its whistle
// is held for 20 s: at a frame a second, and the game's longest step, the
// captain's whistle still grows past its full 0.45 s.
constexpr MicLayout kDeviceInput = {2.0, 14.0, 20.0};
constexpr int kMicPhrases = 4;
constexpr double kMicPhrase = 1.2, kMicPhraseEvery = 3.0;

const MicLayout& mic_layout(MicSource source) { return source == MicSource::TestWav ? kWavInput : kDeviceInput; }

std::vector<float> mic_input(const MicLayout& layout) {
    std::vector<float> v;
    const auto until = [&v](double at) { v.resize(std::max(v.size(), size_t(mic_samples(at))), 0.0f); };
    for (int k = 0; k < kMicPhrases; ++k) {
        until(layout.phrasesFrom + k * kMicPhraseEvery);
        v = micJoin(v, micPulseVoice(150.0, 0.3, mic_samples(kMicPhrase), kMicRate));
    }
    until(layout.whistleAt);
    v = micJoin(v, micSine(1000.0, 0.1, mic_samples(layout.whistle), kMicRate));
    until(layout.whistleAt + layout.whistle + 2.0);
    return v;
}

// The stretches of the disk driver's output that sound: 10 ms windows of
// 32 kHz stereo whose RMS (the louder ear) passes 30, merged across gaps of
// less than a quarter of a second (the device plays silence where its queue
// ran dry on a loaded machine), each with its peak (full scale 1).
struct SoundingStretch {
    size_t from = 0, frames = 0;
    double peak = 0.0;
};

std::vector<SoundingStretch> sounding_stretches(const std::vector<int16_t>& stereo) {
    constexpr size_t kWindow = 320, kGap = 8000;
    constexpr double kSounding = 30.0 * 30.0;
    std::vector<SoundingStretch> found;
    for (size_t at = 0; at + 2 * kWindow <= stereo.size(); at += 2 * kWindow) {
        double left = 0, right = 0, peak = 0;
        for (size_t i = 0; i < 2 * kWindow; i += 2) {
            left += double(stereo[at + i]) * stereo[at + i];
            right += double(stereo[at + i + 1]) * stereo[at + i + 1];
            peak = std::max({peak, std::abs(double(stereo[at + i])), std::abs(double(stereo[at + i + 1]))});
        }
        if (std::max(left, right) / kWindow < kSounding) continue;
        const size_t frame = at / 2;
        if (found.empty() || frame > found.back().from + found.back().frames + kGap) found.push_back({frame, 0, 0.0});
        SoundingStretch& s = found.back();
        s.frames = frame + kWindow - s.from;
        s.peak = std::max(s.peak, peak / 32768.0);
    }
    return found;
}

// The body colours of the test squad's Zibbis as the eye sees them lit,
// but white (the player's hands are drawn white).
bool squad_colour(const Px& c) {
    return std::any_of(std::begin(sample_colours::kZibbis), std::end(sample_colours::kZibbis), [&](const auto& z) {
        return std::string_view(z.first) != "zibbi_z2_white" && near(c, z.second, 30);
    });
}

// The share of eye 0's lower half in the squad's colours, the mean of the
// four captures of a look round: the Zibbis within a few metres of the
// captain's feet.
double squad_round_the_feet(const fs::path& captures, const std::string& name, const std::string& keptAs) {
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
        Shot s;
        const std::string each = name + "_" + std::to_string(k);
        if (!readPpm(captures / (each + ".ppm"), s.picture)) {
            ADD_FAILURE() << "no capture " << each;
            continue;
        }
        keep_png(s, keptAs + "_" + each);
        const Picture& p = s.picture;
        sum += share_in(p, 0, p.height / 2, p.width / 2 - 1, p.height - 1, squad_colour);
    }
    return sum / 4.0;
}

// A headset script written step by step, each step at its own marker time.
struct ScriptSteps {
    std::string text;
    double t = 0.0;
    void add(const std::string& line, double after = 0.01) {
        t += after;
        char at[32];
        std::snprintf(at, sizeof at, "at %.2f\n", t);
        text += at + line + "\n";
    }
};

std::string look(int yaw, int pitch) {
    char pose[64];
    std::snprintf(pose, sizeof pose, "head 0 1.65 0 %d %d 0", yaw, pitch);
    return pose;
}

// The squad looked for round the captain: the head turned to four sides,
// looking down past the feet, a capture on each.
constexpr int kSquadLookPitch = -35;
void squad_views(ScriptSteps& s, const std::string& name, double at) {
    s.add(std::string(kHeadIdle), at - s.t);
    for (int k = 0; k < 4; ++k) {
        const std::string pose = look(k * 90, kSquadLookPitch);
        s.add(pose, 0.4);
        s.add("capture " + name + "_" + std::to_string(k) + "\n" + pose, 0.4);
    }
    s.add(std::string(kHeadIdle), 0.4);
}

// The wrist raised before the eyes and the other hand's fingertip on its
// microphone badge, which mutes the microphone or listens again; then both
// hands back where they idle.
void poke_the_badge(ScriptSteps& s) {
    const std::string idle = std::string(kRightHandIdle) + "\n" + kLeftHandWatch;
    const std::string badge = std::string(kRightHandOnBadge) + "\n" + kLeftHandWatch;
    for (const std::string& step : {idle, "frames 12\n" + idle, badge, "frames 8\n" + badge, idle,
                                    std::string(kRightHandIdle) + "\n" + kLeftHandIdle})
        s.add(step);
}

// Seconds of play from the input's whistle to the look at the squad come
// back: the called Zibbis, 75 to 130 units off, run back in a few seconds
// (each second of this wait is 22 headset frames on a slow machine).
constexpr double kWalkBack = 12.0;

// When the disk driver's device listens again after the dismiss: past the
// parrot's first wait (at most 15 s after the answer).
constexpr double kDeviceListensAgain = 16.0;

// Play until the test squad has come; the first start's welcome card put
// away and the microphone question answered yes with flicks of the right
// stick, as the player would; from then on the script's clock runs with the
// input. The squad's places before and after a dismiss (the right stick held
// down), and again after the whistle in the input. The disk driver's device
// is muted at once and listens again after the dismiss (its file starts
// then), so the squad is looked at again that much after the listening.
std::string mic_script(MicSource source) {
    ScriptSteps s;
    s.text = "at 0\n" + std::string(kLeftHandIdle) + "\n" + kRightHandIdle + "\n" + kHeadIdle + "\nsync world 900\n";
    for (const char* step : {"frames 30", "sync world 900", "frames 100", "frames 16", "right pad 0.9 0", "frames 2",
                             "right pad 0 0", "frames 14", "right pad 0.9 0", "frames 2", "right pad 0 0"})
        s.add(step);
    const double answered = s.t;
    const bool device = source == MicSource::DiskDriver;
    if (device) poke_the_badge(s);
    squad_views(s, "squad_before", answered + 0.4);
    s.add("right pad 0 -0.9", answered + 4.0 - s.t);
    s.add("right pad 0 0", 1.2);
    squad_views(s, "squad_dismissed", answered + 9.0);
    // The input's start: the answer, or the device listening again.
    double input = answered;
    if (device) {
        s.add(std::string(kHeadIdle), answered + kDeviceListensAgain - s.t);
        input = s.t;
        poke_the_badge(s);
    }
    // The squad looked at again once it had time to walk back after the
    // input's whistle began.
    squad_views(s, "squad_back", input + mic_layout(source).whistleAt + kWalkBack);
    s.add("quit", 1.5);
    return s.text;
}

struct MicRun {
    MicSource source;
    const char* name;
};

class SampleDiscHeadsetMicrophone : public SampleDiscHeadset, public ::testing::WithParamInterface<MicRun> {};

} // namespace

// The microphone in the emulated headset, from the test WAV and through
// SDL's disk driver (a capture device is opened for it by ZIBBET_VR_MIC=
// device): the whistle is heard, the captain whistles round himself and his
// dismissed squad comes back; a voiced phrase is squeaked back by an idle
// Zibbi near him, and the disk driver's output holds the squeak.
TEST_P(SampleDiscHeadsetMicrophone, AWhistleCallsTheDismissedSquadBackAndAnIdleZibbiSqueaksThePhrase) {
    const fs::path script = tmp / "headset.txt";
    const fs::path captures = tmp / "captures";
    const bool wav = GetParam().source == MicSource::TestWav;
    const fs::path heard = tmp / (wav ? "microphone.wav" : "microphone.raw");
    const fs::path sound = tmp / "headset-sound.raw";
    writeFile(script, mic_script(GetParam().source));
    const std::vector<float> input = mic_input(mic_layout(GetParam().source));
    if (wav)
        writeWav(heard.string(), {3, 1, 48000, 32}, input);
    else
        writeFile(heard, input.data(), input.size() * sizeof(float));
    // Half the eye images' size each way (the Zibbis' boxes are large), no
    // controls card before the squad. Your Size 2: the player stands
    // taller beside the captain, so that the 5 m the parrot looks round him
    // for a creature reach the dismissed Zibbis. They stand 75 to 130 units
    // off, and further in some runs (at Size 1.5, 18.7 units a metre, none
    // was within 5 m in one run of five on a loaded machine).
    writeFile(inst / "zibbet_settings.conf", "vr_supersample = 0.5\nvr_controlsCard = 0\nvr_worldScale = 2\n");
    PlayOptions options;
    options.frames = kVrFrames;
    options.padScript = "";
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"ZIBBET_VR", "emulate"},
                   {"ZIBBET_VR_SCRIPT", script.string()},
                   {"ZIBBET_VR_CAPTURE_DIR", captures.string()},
                   {"ZIBBET_FRAME_DUMP_EVERY", "100000"},
                   {"BRIMWATER_LOG_VR_PERF", "1"},
                   {"BRIMWATER_DEBUG_CAMERA", "1"},
                   {"BRIMWATER_LOG_SQUAD", "1"},
                   {"BRIMWATER_LOG_WHISTLE", "1"},
                   {"ZIBBET_VR_WELCOME", "1"},
                   {"ZIBBET_VR_MIC_QUESTION", "1"},
                   {"ZIBBET_VR_MIC_USE", "ask"},
                   // Why a phrase went unparroted, should one be.
                   {"ZIBBET_VR_PARROT_TRACE", "1"},
                   // The game's own music and effects silent, so that the
                   // squeak is what the output holds.
                   {"BRIMWATER_TEST_VOLUME_AT", "0:0:0"},
                   {"SDL_AUDIODRIVER", "disk"},
                   {"SDL_DISKAUDIOFILE", sound.string()},
                   // The script, the test input and the parrot go by the
                   // game's steps: a slow frame neither pauses the input nor
                   // lets a phrase fall between two hops. The disk driver's
                   // capture device reads its file in real time from each
                   // opening (its layout above says how the run allows for
                   // that).
                   {"ZIBBET_VR_EMU_FRAME_CLOCK", "1"}};
    if (wav) {
        options.env["ZIBBET_VR_MIC_WAV"] = heard.string();
    } else {
        options.env["ZIBBET_VR_MIC"] = "device";
        options.env["SDL_DISKAUDIOFILEIN"] = heard.string();
    }
    const std::string name = std::string("headset_mic_") + GetParam().name;
    const GameRun run = play(tmp, inst, name, options);
    const std::string& out = run.result.out;
    fs::create_directories(kOutput);
    writeFile(kOutput / (name + "_run.txt"), out);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result) << TempDir::read(inst / "zibbet2_crash.log");
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    // The test WAV or the disk driver's capture device started as the
    // answer came, and the whistle in it is heard: the captain whistles round
    // himself while it sounds, a headset frame or two after the detector's ON.
    const std::string mic = lines_with(out, "[VR audio] mic");
    EXPECT_NE(mic.find(wav ? "[VR audio] mic: test input starts (input time 0 = now)\n"
                           : "[VR audio] mic: listening on System audio capture device (the first listed; "),
              std::string::npos)
        << mic;
    EXPECT_NE(mic.find("[VR audio] mic whistle ON  at "), std::string::npos) << mic;
    const std::string whistled = first_heard_whistle(out);
    EXPECT_NE(whistled.find("\n[VR] mic whistle: round you ("), std::string::npos) << whistled;
    EXPECT_NE(whistled.find("\n[Brimwater] whistle: the captain blows\n"), std::string::npos) << whistled;
    EXPECT_LE(count_of(whistled.substr(0, whistled.find("\n[VR] mic whistle: ")), "[VR cam] frame "), 2u) << whistled;
    if (!wav) {
        // The badge muted the microphone, which closed the device, and
        // listened again after the dismiss, which opened it anew.
        EXPECT_EQ(lines_with(out, "[VR] watch: the microphone badge poked"),
                  "[VR] watch: the microphone badge poked (muted)\n"
                  "[VR] watch: the microphone badge poked (listening)\n")
            << lines_with(out, "[VR] watch");
        const std::string opened = "[VR audio] mic: listening on System audio capture device";
        EXPECT_EQ(count_of(out, opened), 2u) << mic;
        EXPECT_TRUE(in_order(out, {opened, "[VR audio] the watch's microphone badge: muted", "[VR audio] mic: closed ",
                                   "[VR] dismiss: the stick held down\n",
                                   "[VR audio] the watch's microphone badge: listening again", opened}))
            << mic << lines_with(out, "[VR audio] the watch's");
    }

    // The squad came, was dismissed, and comes back with the whistle: a
    // good part of it follows the captain again by the end.
    EXPECT_TRUE(in_order(
        out,
        {"[Brimwater] test squad: 20 Zibbet for the captain\n", "[VR] dismiss: the stick held down\n",
         "[Brimwater] squad: 0 Zibbet follow the captain\n", "[VR audio] mic whistle ON  at ", "[Brimwater] squad: "}))
        << lines_with(out, "[Brimwater] ") << lines_with(out, "[VR] dismiss");
    const std::string squadLines = lines_with(out, "[Brimwater] squad: ");
    int following = -1;
    if (!squadLines.empty())
        std::sscanf(squadLines.c_str() + squadLines.rfind("[Brimwater] squad: "), "[Brimwater] squad: %d Zibbet follow",
                    &following);
    EXPECT_GE(following, 5) << squadLines;
    // In the pictures: Zibbis round the captain's feet before the dismiss,
    // none after it, some again after the whistle.
    const double before = squad_round_the_feet(captures, "squad_before", name);
    const double dismissed = squad_round_the_feet(captures, "squad_dismissed", name);
    const double back = squad_round_the_feet(captures, "squad_back", name);
    std::printf("the squad round the captain's feet: %.3f before the dismiss, %.3f after it, %.3f after the whistle\n",
                before, dismissed, back);
    EXPECT_GT(before, 0.03) << lines_with(out, "[VR] capture");
    EXPECT_LT(dismissed, before / 3.0);
    // What came back is read over what stayed: a few stragglers still at
    // the feet in the dismissed picture (up to 0.010 of it in 13 runs
    // beside a loaded machine) must not raise the bar threefold, and the
    // whistled squad stood 0.036 or more above them in every run.
    EXPECT_GT(back - dismissed, 0.02);

    // A phrase while the dismissed Zibbis stand about is squeaked back by
    // one of them (a whistle never is), and the disk driver's output holds
    // the squeak: the game's own sound is silent, so the squeak is the one
    // stretch there of its length and level.
    const std::string parrot = lines_with(out, "[VR audio] parrot");
    EXPECT_NE(parrot.find("[VR audio] parrot: a whistle, not talk ("), std::string::npos) << parrot;
    EXPECT_NE(parrot.find("[VR audio] parrot 1 at "), std::string::npos) << parrot;
    EXPECT_NE(lines_with(parrot, "[VR audio] parrot 1 at ").find(" Zibbet (idle) "), std::string::npos) << parrot;
    double played = 0.0, peakDb = 0.0;
    const size_t playedLine = parrot.find("[VR audio] parrot 1 played: ");
    ASSERT_NE(playedLine, std::string::npos) << parrot;
    ASSERT_EQ(
        std::sscanf(parrot.c_str() + playedLine,
                    "[VR audio] parrot 1 played: %lf s in the game's mix, its peak %lf dBFS there", &played, &peakDb),
        2)
        << parrot;
    const std::vector<int16_t> output = read_capture(sound.string());
    // The disk driver plays silence where the game's queue ran dry, so on a
    // loaded machine the squeak comes out in pieces: they are taken without
    // that silence, and those at its level within a few seconds of the first
    // add up to it.
    const std::vector<SoundingStretch> stretches = sounding_stretches(without_silence(output));
    double squeakFrom = -1.0, squeakSeconds = 0.0;
    for (const SoundingStretch& st : stretches) {
        const double from = double(st.from) / 32000.0, seconds = double(st.frames) / 32000.0;
        const double db = 20.0 * std::log10(st.peak);
        std::printf("the output sounds from %.2f s for %.2f s, its peak %.1f dBFS\n", from, seconds, db);
        if (std::fabs(db - peakDb) > 3.0) continue;
        if (squeakFrom < 0.0) squeakFrom = from;
        if (from - squeakFrom <= 4.0) squeakSeconds += seconds;
    }
    const bool squeakHeard = squeakSeconds >= 0.5 * played;
    EXPECT_TRUE(squeakHeard) << "no stretch of the output is the squeak of " << played << " s at " << peakDb
                             << " dBFS; the output has " << output.size() / 2 << " frames, "
                             << without_silence(output).size() / 2 << " of them not silent";
}

INSTANTIATE_TEST_SUITE_P(Source, SampleDiscHeadsetMicrophone,
                         ::testing::Values(MicRun{MicSource::TestWav, "test_wav"},
                                           MicRun{MicSource::DiskDriver, "disk_driver"}),
                         [](const ::testing::TestParamInfo<MicRun>& run) { return std::string(run.param.name); });

namespace {

// The wrist raised once play shows in full, with no first-start cards (the
// script keeps the welcome away, the settings the controls card and the
// motion warning, which would come up as play begins).
std::string plain_watch_script() {
    const std::string idle = std::string(kRightHandIdle) + "\n" + kLeftHandIdle;
    const std::string watch = std::string(kRightHandIdle) + "\n" + kLeftHandWatch;
    return "at 0\n" + idle + "\n" + kHeadIdle + "\nsync world 900\nat 0.01\nframes " +
           std::to_string(kFramesBeforeSupply) + "\nat 0.02\nsync world 900\nat 0.03\nframes " +
           std::to_string(kFramesBeforeCaptures) + "\nat 0.04\ncapture hand_down\n" + idle + "\nat 0.05\nframes 1\n" +
           idle + "\nat 0.06\n" + watch + "\nat 0.07\nframes 16\n" + watch + "\nat 0.08\ncapture wrist_plain\n" +
           watch + "\nat 0.09\nframes 1\n" + watch + "\nat 0.10\nquit\n";
}

// The plain face's spicy button: a red disc (the art face's panel is dark).
bool plain_spicy_red(const Px& c) { return near(c, {216, 69, 60}, 20); }

} // namespace

// A disc whose HUD archives lack the watch's own pictures (the game's HUD
// needs the archives themselves): the watch art finds too few of them, and
// the wrist raised shows the plain face (its red spray button, no sun of the
// art's gold).
TEST_F(SampleDiscHeadset, WithoutTheWatchArtTheWristShowsThePlainWatchFace) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path ownInst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, ownInst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    without_course_in_scene(ownInst);
    // The installed file may be a hard link to the shared installation's: it
    // is replaced, not written over.
    const fs::path ground = ownInst / "assets/new_screen/eng/res_ground.szs";
    ASSERT_TRUE(fs::remove(ground)) << ground;
    const std::vector<uint8_t> withoutWatchArt = hud_ground_archive(WatchArt::Left);
    writeFile(ground, withoutWatchArt.data(), withoutWatchArt.size());
    const fs::path script = tmp / "plain-watch.txt";
    const fs::path captures = tmp / "captures";
    writeFile(script, plain_watch_script());
    writeFile(ownInst / "zibbet_settings.conf", "vr_supersample = 0.75\nvr_controlsCard = 0\nvr_cutsceneWarned = 1\n");
    PlayOptions options;
    options.frames = kVrFrames;
    options.padScript = "";
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"ZIBBET_VR", "emulate"},
                   {"ZIBBET_VR_SCRIPT", script.string()},
                   {"ZIBBET_VR_CAPTURE_DIR", captures.string()},
                   {"ZIBBET_FRAME_DUMP_EVERY", "100000"},
                   {"BRIMWATER_TEST_WATCH_SPRAYS", "2"},
                   {"BRIMWATER_DEBUG_WATCH", (tmp / "watch-face.ppm").string()}};
    const GameRun run = play(tmp, ownInst, "headset-plain-watch", options);
    const std::string& out = run.result.out;
    keep_text(out, "headset_plain_watch_run");
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result) << TempDir::read(ownInst / "zibbet2_crash.log");
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    // The HUD's own digits and creature kinds, the cave's and the menu's
    // pictures: 39 of the 71.
    EXPECT_NE(out.find("[VR] watch art: 39 of the game's HUD textures from the disc (0 of them the texture pack's), 32 "
                       "missing"),
              std::string::npos)
        << lines_with(out, "[VR] watch");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    EXPECT_NE(out.find("[VR] watch test: face drawn in "), std::string::npos) << lines_with(out, "[VR] watch");
    EXPECT_EQ(out.find("ms (the game's art)"), std::string::npos) << lines_with(out, "[VR] watch test");
    Shot down, plain;
    ASSERT_TRUE(readPpm(captures / "hand_down.ppm", down.picture)) << lines_with(out, "[VR] capture");
    ASSERT_TRUE(readPpm(captures / "wrist_plain.ppm", plain.picture)) << lines_with(out, "[VR] capture");
    keep_png(plain, "headset_wrist_plain");
    EXPECT_GT(in_wrist_box(plain.picture, plain_spicy_red), in_wrist_box(down.picture, plain_spicy_red) + 0.0005)
        << "the plain face's spicy button";
    EXPECT_LT(in_wrist_box(plain.picture, watch_gold), 0.0002) << "no art sun";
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
// screen from the sound mark into the title's load, the player's terminal
// gets no headset reports without their switch, and the boot and the title
// are not play: the mode word goes to menus (1) and no further.
TEST_F(SampleDiscHeadset, TheBootInTheEmulatedHeadsetShowsTheLogoAsTheMonitorDoes) {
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
    // The title's menu is up for the last captures: menus (1) all along.
    EXPECT_NE(lines_with(out, "[PC Port] Title: menu fit"), "") << "the run reaches the title";
    EXPECT_EQ(lines_with(out, "[VR] mode "), "[VR] mode 0 -> 1\n");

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
