// The creatures in the emulated headset, checked by pictures: the animation
// test's wave on the squad Zibbi it picks, captured by the test itself; the
// Zibbi the gaze rests on looking up, and the squad answering a wave and a
// high five, each against the same run with the quirks switched off. Each
// run stands still in the first area (the area boot, BRIMWATER_BOOT=0); its
// script waits on headset frames and the headset's clock counts frames, so
// that two runs of one script see the same game on any machine.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/files.h"
#include "tests/support/sample_disc.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The game quits by the script; this is only the run's upper bound.
constexpr int kCreatureRunFrames = 20000;

// The left eye's lens tangents (the emulated runtime's default profile):
// left, right, up (negative) and down. The capture holds both eyes side by
// side; eye 0 is its left half.
constexpr double kTanLeft = -1.39, kTanRight = 1.24, kTanUp = -1.47, kTanDown = 1.47;

// Where a direction of the head's own frame (x right, y up, z ahead) falls in
// the capture, as fractions of its width and height.
struct ViewPoint {
    double x = 0.0, y = 0.0;
};
ViewPoint in_eye0(double right, double up, double ahead) {
    const double tx = right / ahead, ty = -up / ahead;
    return {0.5 * (tx - kTanLeft) / (kTanRight - kTanLeft), (ty - kTanUp) / (kTanDown - kTanUp)};
}

// A direction `yawDeg` to the side and `pitchDeg` up from the gaze.
ViewPoint at_angles(double yawDeg, double pitchDeg) {
    const double y = yawDeg * M_PI / 180.0, p = pitchDeg * M_PI / 180.0;
    return in_eye0(std::sin(y) * std::cos(p), std::sin(p), std::cos(y) * std::cos(p));
}

// A box of the capture in fractions of its size.
struct ViewBox {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

bool inside(const ViewBox& b, int x, int y, const Picture& p) {
    const double fx = double(x) / p.width, fy = double(y) / p.height;
    return fx >= b.left && fx <= b.right && fy >= b.top && fy <= b.bottom;
}

// Two colours apart by more than a rasteriser's dither: the band within
// which one picture matches the other.
constexpr int kMatchBand = 24;
bool differ(const Px& a, const Px& b) {
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > kMatchBand) return true;
    return false;
}

// The share of the pixels of eye 0 that differ between two captures of one
// size, inside the box or (`Where::Outside`) everywhere else in eye 0.
enum class Where { Inside, Outside };
double differing(const Picture& a, const Picture& b, const ViewBox& box, Where where) {
    if (a.width != b.width || a.height != b.height) return 1.0;
    size_t hits = 0, total = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width / 2; ++x) {
            if (inside(box, x, y, a) != (where == Where::Inside)) continue;
            ++total;
            if (differ(a.at(x, y), b.at(x, y))) ++hits;
        }
    return total ? double(hits) / double(total) : 0.0;
}

std::string box_text(const ViewBox& b) {
    char text[96];
    std::snprintf(text, sizeof text, "box %.3f %.3f - %.3f %.3f", b.left, b.top, b.right, b.bottom);
    return text;
}

// The script's steps, each at the next marker a hundredth of a second after
// the last: a marker runs in the frame its wait before it ends.
struct Script {
    std::string text;
    double t = 0.0;
    void add(const std::string& line) {
        t += 0.01;
        char at[32];
        std::snprintf(at, sizeof at, "at %.2f\n", t);
        text += at + line + "\n";
    }
};

std::string head_pose(double yawDeg, double pitchDeg) {
    char pose[64];
    std::snprintf(pose, sizeof pose, "head 0 1.65 0 %.0f %.0f 0", yawDeg, pitchDeg);
    return pose;
}

// Into play: the world shown once the course-in cutscene ends, then again
// once the Zibbi supply that follows it has faded play back in, then the
// frames the stage takes to settle and the test squad to come and gather,
// the hands waiting where they are given.
constexpr int kFramesToTheSupply = 30;
// Open hands above the squad's heads: one lower down pets a Zibbi that walks
// under it, and with the quirks off the captain's own poke answers that
// touch, which runs compared side by side would show apart.
constexpr const char* kHandsOverTheSquad = "left pose -0.22 1.25 -0.28 0 -30 0\nright pose 0.22 1.25 -0.28 0 -30 0\n";
Script into_play(const std::string& head, int settleFrames, const char* hands = kHandsIdle) {
    Script s;
    s.text = "at 0\n" + std::string(hands) + head + "\nsync world 900\n";
    s.add("frames " + std::to_string(kFramesToTheSupply));
    s.add("sync world 900");
    s.add("frames " + std::to_string(settleFrames) + "\n" + head);
    return s;
}

// The area boot in the emulated headset with a script and captures. The
// headset's clock goes by frames, each a game step after the last: the
// script's times, the quirks' clock (their words, their answers' delays) and
// the animation test's start fall on the same frame of play however fast
// the machine draws, so that a starved run sees the game a quick one sees.
PlayOptions headset_options(const fs::path& script, const fs::path& captures) {
    PlayOptions o = headset_area_boot(script, captures, kCreatureRunFrames);
    o.env["ZIBBET_VR_EMU_FRAME_CLOCK"] = "1";
    return o;
}

// Eye images at half the headset's recommended size each way: the checks
// compare two pictures of one size box by box.
constexpr const char* kSupersample = "0.5";
// Headset frames after play is back for the stage to settle and the test
// squad (which comes 120 frames of play in) to gather about the captain.
constexpr int kSettleFrames = 200;

// The squad gathers ahead of the captain's start, which the emulated head
// faces at a script heading of 135 degrees; at -45 it looks the other way.
constexpr double kAwayFromTheSquadYaw = -45.0;
// The showcased Zibbi stands this far before the eyes, which look down at it.
constexpr double kShowcaseMetres = 1.5;
constexpr double kShowcasePitch = -40.0;
// The head's height above the ground, as the emulated runtime holds it.
constexpr double kEyeHeight = 1.65;
// The frame time (seconds from the start) of the test's one move. The
// headset's clock goes by frames here (each a game step, 1/20 s, after the
// last), so the move starts at the same frame of play on any machine: the
// area boot shows the world about 14 s in, and the frames into play end
// about 25 s in, the test squad gathered and standing about the captain; the
// move comes 2 s after that.
constexpr double kAnimsAt = 27.0;
// Frames after play has settled for the move to start, play its 4.5 s and
// its 0.8 s gap on the animation clock (which goes by the same steps) and
// the test to end, with a few seconds to spare.
constexpr int kAnimsFrames = 200;
// "wave" captures three moments.
constexpr int kWaveCaptures = 3;

// Where a point (metres to the right, up from the eyes, ahead along the
// ground) falls in the capture with the head pitched `pitchDeg` down.
ViewPoint point_in_eye0(double right, double up, double ahead, double pitchDeg) {
    const double p = -pitchDeg * M_PI / 180.0;
    return in_eye0(right, up * std::cos(p) + ahead * std::sin(p), ahead * std::cos(p) - up * std::sin(p));
}

// The box the showcased Zibbi stands in: a body up to 0.9 m high and 0.9 m
// across, within 0.3 m of its spot.
ViewBox showcase_box() {
    ViewBox b{1.0, 1.0, 0.0, 0.0};
    for (const double right : {-0.45, 0.45})
        for (const double height : {0.0, 0.9})
            for (const double ahead : {kShowcaseMetres - 0.3, kShowcaseMetres + 0.3}) {
                const ViewPoint v = point_in_eye0(right, height - kEyeHeight, ahead, kShowcasePitch);
                b = {std::min(b.left, v.x), std::min(b.top, v.y), std::max(b.right, v.x), std::max(b.bottom, v.y)};
            }
    return b;
}

// Ground to the right of the showcased Zibbi, low in eye 0, in the
// captain's shadow.
constexpr ViewBox kGroundAside{0.38, 0.80, 0.48, 0.95};

// The box about the gaze in which the face of the Zibbi it rests on stands
// (within the notice's 15 degrees), its head a little wider.
ViewBox gaze_box() {
    const ViewPoint a = at_angles(-20.0, 20.0), b = at_angles(20.0, -20.0);
    return {a.x, a.y, b.x, b.y};
}

// Shares of a box's pixels beyond the match band: a moved arm or head
// changes more than this; a still picture, less.
constexpr double kMovedShare = 0.01;
constexpr double kStillShare = 0.01;
// Two boxes hold mostly still body and ground about a small moving part, and
// their share sits near the one above: the showcased Zibbi's swinging arm
// changes 0.0121 of its box, the Zibbi waving back 0.0165 of its own, the
// same in every run (the pictures come by frames, and a still picture
// differs in nothing). Half of each tells a wave from a still Zibbi with
// room for a smaller swing.
constexpr double kShowcaseWaveShare = 0.006;
constexpr double kWaveBackShare = 0.008;

class SampleDiscHeadsetCreatures : public TempDirTest {};

} // namespace

// The animation test's wave, captured by the test itself: the test squad's
// nearest Zibbi shown 1.5 m before the eyes (the showcase), the head looking
// down at it and away from the rest of the squad, so that nothing else moves
// in the picture. The script asks for no capture of its own: the renderer
// keeps one capture request a frame, a later replacing an earlier.
TEST_F(SampleDiscHeadsetCreatures, TheAnimationTestCapturesTheWaveOfTheZibbiItPicked) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    without_course_in_scene(inst);
    writeFile(inst / "zibbet_settings.conf", std::string("vr_supersample = ") + kSupersample + "\n");

    const std::string head = head_pose(kAwayFromTheSquadYaw, kShowcasePitch);
    Script s = into_play(head, kSettleFrames);
    s.add("frames " + std::to_string(kAnimsFrames) + "\n" + head);
    s.add("quit");
    const fs::path script = tmp / "wave.txt", captures = tmp / "captures";
    writeFile(script, s.text);
    PlayOptions o = headset_options(script, captures);
    char at[16], showcase[16];
    std::snprintf(at, sizeof at, "%.0f", kAnimsAt);
    std::snprintf(showcase, sizeof showcase, "%.1f", kShowcaseMetres);
    o.env.insert({{"ZIBBET_VR_TEST_ANIMS", "wave"},
                  {"ZIBBET_VR_TEST_ANIMS_AT", at},
                  {"ZIBBET_VR_TEST_ANIMS_CAPTURE", "1"},
                  {"ZIBBET_VR_TEST_ANIMS_RADIUS", "20"},
                  {"ZIBBET_VR_TEST_ANIMS_MAX", "1"},
                  {"ZIBBET_VR_TEST_ANIMS_SHOWCASE", showcase},
                  // The squad's own quirks left out and seeded: the gaze rests
                  // on the showcase's spot, so a Zibbi standing there would
                  // get shy and peek or doze off, busy when the test picks it.
                  {"ZIBBET_VR_QUIRKS_SEED", "41"},
                  {"ZIBBET_VR_QUIRKS_SKIP", "antics,shy,handlook,notice"}});
    // play() keeps the run's output as headset-anims-wave-out.txt.
    const GameRun run = play(tmp, inst, "headset-anims-wave", o);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result) << TempDir::read(inst / "zibbet2_crash.log");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    // The test's lines: its switches, the move picking one squad Zibbi and
    // starting it, and a line for each capture.
    const std::string anims = lines_with(out, "[VR anims]");
    EXPECT_NE(anims.find("test: 1 move(s) from " + std::string(at) +
                         ".0 s, 4.5 s each (gap 0.8), up to 1 Zibbet within 20.0 m, captures, showcase\n"),
              std::string::npos)
        << anims;
    // The move comes once play has settled: a pick while the squad still
    // gathers may find its nearest walking up.
    const size_t settled = out.find("frames: " + std::to_string(kSettleFrames) + " frames passed");
    const size_t move = out.find("test: move 1/1 'wave': ");
    EXPECT_LT(settled, move) << lines_with(out, "[VR script") << anims;
    EXPECT_NE(anims.find("test: move 1/1 'wave': 1 of 1 Zibbet near you started\n"), std::string::npos) << anims;
    EXPECT_NE(anims.find("test: done\n"), std::string::npos) << anims;

    // The wave's three moments (the first beat at a quarter at least a
    // second in, half a beat and a beat and a quarter after it).
    std::vector<Shot> shots;
    for (int i = 1; i <= kWaveCaptures; ++i) {
        const std::string name = "anims_01_wave_" + std::to_string(i);
        EXPECT_NE(anims.find("test: capture " + name + " ("), std::string::npos) << anims;
        Shot shot;
        shot.frame = i;
        if (!readPpm(captures / (name + ".ppm"), shot.picture)) continue;
        keep_png(shot, "headset_" + name);
        shots.push_back(std::move(shot));
    }
    EXPECT_EQ(count_of(anims, "test: capture anims_01_wave_"), size_t(kWaveCaptures)) << anims;
    ASSERT_EQ(shots.size(), size_t(kWaveCaptures)) << lines_with(out, "[VR] capture");

    // The showcased Zibbi stands straight ahead of the gaze on the ground;
    // its arm swings between the first and the third capture, while the
    // ground beside it stays as it was.
    const ViewBox zibbi = showcase_box();
    const Picture& first = shots.front().picture;
    const Picture& third = shots.back().picture;
    const double moved = differing(first, third, zibbi, Where::Inside),
                 aside = differing(first, third, kGroundAside, Where::Inside);
    std::printf("wave: %.4f of the showcased Zibbi's box and %.4f of the ground beside it differ\n", moved, aside);
    EXPECT_GT(moved, kShowcaseWaveShare) << box_text(zibbi);
    EXPECT_LT(aside, kStillShare) << box_text(kGroundAside);
}

namespace {

// The gaze turned about a step at a time over the squad, looking down at the
// ground a metre or two away; each step is held for a second of play and
// captured at its end. The same script runs with the quirks on and off: the
// Zibbi the gaze rests on looks up in one and not in the other.
constexpr int kSweepSteps = 12;
constexpr double kGazeFirstYaw = 15.0, kGazeYawStep = 15.0, kGazePitch = -40.0, kSkyPitch = 30.0;
// A second of play at the unpaced run's step of 1/20 s.
constexpr int kFramesASecond = 20;

std::string gaze_script() {
    // Through the wait the head looks up at the sky: nothing is noticed
    // before the gaze comes down onto the squad.
    Script s = into_play(head_pose(kGazeFirstYaw, kSkyPitch), kSettleFrames);
    for (int i = 0; i < kSweepSteps; ++i) {
        const std::string pose = head_pose(kGazeFirstYaw + i * kGazeYawStep, kGazePitch);
        s.add(pose);
        s.add("frames " + std::to_string(kFramesASecond) + "\n" + pose);
        s.add("capture gaze_" + std::to_string(i) + "\n" + pose);
    }
    s.add("frames 2");
    s.add("quit");
    return s.text;
}

// The step at which the first notice of the gaze came: the number of the
// script's captures logged before it, once the gaze has come down.
int step_of_first_notice(const std::string& out) {
    const size_t down = out.find("frames: " + std::to_string(kSettleFrames) + " frames passed");
    if (down == std::string::npos) return -1;
    const size_t notice = out.find("looks up at you (your gaze is on it)", down);
    if (notice == std::string::npos) return -1;
    return int(count_of(out.substr(down, notice - down), "[VR] capture "));
}

// One run of a script on a fresh sample disc with the quirks on or off
// ("0"), seeded alike, with the quirk switches given besides.
GameRun quirks_run(const TempDir& tmp, const std::string& name, const std::string& quirks,
                   const std::string& scriptText, const std::map<std::string, std::string>& switches) {
    const fs::path inst = tmp / name / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    without_course_in_scene(inst);
    // The motion warning, which comes up as play begins, was seen before: it
    // would stand before the squad and hold the hands' buttons.
    writeFile(inst / "zibbet_settings.conf",
              std::string("vr_supersample = ") + kSupersample + "\nvr_cutsceneWarned = 1\n");
    const fs::path script = tmp / (name + ".txt");
    writeFile(script, scriptText);
    PlayOptions o = headset_options(script, tmp / name / "captures");
    o.env.insert({{"ZIBBET_VR_QUIRKS", quirks}, {"ZIBBET_VR_QUIRKS_SEED", "41"}});
    o.env.insert(switches.begin(), switches.end());
    return play(tmp, inst, name, o);
}

GameRun gaze_run(const TempDir& tmp, const std::string& name, const std::string& quirks) {
    return quirks_run(tmp, name, quirks, gaze_script(),
                      {{"ZIBBET_VR_QUIRKS_LOG", "2"},
                       // The idle antics move Zibbis on their own, a long
                       // stare makes one shy and the hands draw looks: left
                       // out, so that only the notice tells the two runs
                       // apart.
                       {"ZIBBET_VR_QUIRKS_SKIP", "antics,shy,handlook"}});
}

// Two runs of one script side by side (each keeps about a core busy), with
// the quirks on and off.
using QuirksRun = GameRun (*)(const TempDir&, const std::string&, const std::string&);
struct OnAndOff {
    GameRun on, off;
};
OnAndOff run_on_and_off(const TempDir& tmp, QuirksRun run, const std::string& name) {
    std::future<GameRun> offRun = std::async(std::launch::async, [&] { return run(tmp, name + "-off", "0"); });
    GameRun on = run(tmp, name + "-on", "on");
    return {std::move(on), offRun.get()};
}

// One capture of both runs, kept beside the output as `kept`_on and _off.
struct CapturePair {
    Shot on, off;
};
testing::AssertionResult read_both(const TempDir& tmp, const std::string& run, const std::string& capture,
                                   const std::string& kept, CapturePair& pair) {
    for (const auto& [side, shot] : {std::pair<const char*, Shot*>{"on", &pair.on}, {"off", &pair.off}}) {
        const fs::path path = tmp / (run + "-" + side) / "captures" / (capture + ".ppm");
        if (!readPpm(path, shot->picture)) return testing::AssertionFailure() << "no capture " << path;
        keep_png(*shot, kept + "_" + side);
    }
    return testing::AssertionSuccess();
}

// Both runs ended as their script quit, on a disc that held every file the
// first area asks for.
testing::AssertionResult both_ended(const GameRun& on, const GameRun& off) {
    if (!on.result.exited_with(0)) return testing::AssertionFailure() << exit_report(on.result);
    if (!off.result.exited_with(0)) return testing::AssertionFailure() << exit_report(off.result);
    const std::vector<std::string> lacks = missing_beyond(on.disc_log, kFirstAreaLacks);
    if (!lacks.empty()) return testing::AssertionFailure() << "the sample disc lacks " << lacks.front();
    return testing::AssertionSuccess();
}

} // namespace

TEST_F(SampleDiscHeadsetCreatures, TheZibbiTheGazeRestsOnLooksUpAndNotWithTheQuirksOff) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const auto [on, off] = run_on_and_off(tmp, gaze_run, "headset-quirks");
    ASSERT_TRUE(both_ended(on, off));
    EXPECT_NE(off.result.out.find("[VR quirks] t=0.00 off (ZIBBET_VR_QUIRKS=off): Zibbet notice nothing, no antics "
                                  "or reactions\n"),
              std::string::npos)
        << lines_with(off.result.out, "[VR quirks]");
    EXPECT_EQ(count_of(off.result.out, "looks up at you"), 0u) << lines_with(off.result.out, "[VR quirks]");

    // The notice names a squad Zibbi within reach of the gaze.
    const std::string& out = on.result.out;
    const size_t down = out.find("frames: " + std::to_string(kSettleFrames) + " frames passed");
    ASSERT_NE(down, std::string::npos) << lines_with(out, "[VR script");
    const std::string notice = lines_with(out.substr(down), "looks up at you (your gaze is on it)");
    char colour[16] = "";
    int noticed = -1;
    float metres = 0.0f;
    ASSERT_EQ(
        std::sscanf(notice.c_str(), "[VR quirks] t=%*f notice: a %15s Zibbet %d %f m away", colour, &noticed, &metres),
        3)
        << lines_with(out, "[VR quirks]");
    EXPECT_GE(noticed, 0) << notice;
    // The notice reaches 3 m and its line gives a tenth: a Zibbi just inside
    // the reach reads 3.0, and only one the notice should not have seen
    // reads more.
    EXPECT_LE(metres, 3.0f) << notice;
    const int step = step_of_first_notice(out);
    ASSERT_GE(step, 0);
    ASSERT_LT(step, kSweepSteps) << notice;

    // The capture a second after it, against the same moment without the
    // quirks: the Zibbi's head (its face within the notice's 15 degrees of
    // the gaze) has turned up; the rest of the eye matches.
    CapturePair shots;
    ASSERT_TRUE(read_both(tmp, "headset-quirks", "gaze_" + std::to_string(step), "headset_notice", shots))
        << lines_with(out, "[VR] capture");
    const Picture &withQuirks = shots.on.picture, &withoutQuirks = shots.off.picture;
    const ViewBox head = gaze_box();
    EXPECT_GT(differing(withQuirks, withoutQuirks, head, Where::Inside), kMovedShare) << box_text(head) << "\n"
                                                                                      << notice;
    EXPECT_LT(differing(withQuirks, withoutQuirks, head, Where::Outside), kStillShare) << box_text(head);
}

namespace {

// The player turns to the squad (which gathers ahead of the captain's start,
// at a script heading of 135 degrees) and looks down at it, waves the right
// hand side to side before the chest, then holds it out to the squad, palm
// away, for a high five. The same script runs with the quirks on and off.
constexpr double kSquadYaw = 135.0, kSquadPitch = -30.0;

// Room axes of the turned head: to its right and ahead along the ground.
struct Flat {
    double x = 0.0, z = 0.0;
};
Flat head_right() { return {std::cos(kSquadYaw * M_PI / 180.0), -std::sin(kSquadYaw * M_PI / 180.0)}; }
Flat head_ahead() { return {-std::sin(kSquadYaw * M_PI / 180.0), -std::cos(kSquadYaw * M_PI / 180.0)}; }

// How the right controller is turned with the head: held as in a fist,
// its palm to the left (for the wave), or upright with its palm away from
// the face (for a high five: rolled a quarter turn, then pitched up one).
enum class Palm { Inward, Away, Down };

// A right-hand pose `right` metres to the right of the turned head and
// `ahead` before it, `height` above the floor.
std::string right_hand_at(double right, double ahead, double height, Palm palm) {
    const Flat r = head_right(), a = head_ahead();
    const int pitch = palm == Palm::Away ? 90 : 0, roll = palm == Palm::Inward ? 0 : 90;
    char pose[96];
    std::snprintf(pose, sizeof pose, "right pose %.3f %.3f %.3f %.0f %d %d", r.x * right + a.x * ahead, height,
                  r.z * right + a.z * ahead, kSquadYaw, pitch, roll);
    return pose;
}

// Where a room point falls in eye 0 of the turned head.
ViewPoint room_in_eye0(double x, double y, double z) {
    const Flat r = head_right(), a = head_ahead();
    return point_in_eye0(x * r.x + z * r.z, y - kEyeHeight, x * a.x + z * a.z, kSquadPitch);
}

// The box in eye 0 that holds a body standing on the floor at a room point
// (x, z), up to `top` metres high and `halfWidth` about its spot.
ViewBox body_box(double x, double z, double top, double halfWidth) {
    ViewBox b{1.0, 1.0, 0.0, 0.0};
    for (const double dx : {-halfWidth, halfWidth})
        for (const double dz : {-halfWidth, halfWidth})
            for (const double y : {0.0, top}) {
                const ViewPoint v = room_in_eye0(x + dx, y, z + dz);
                b = {std::min(b.left, v.x), std::min(b.top, v.y), std::max(b.right, v.x), std::max(b.bottom, v.y)};
            }
    return {std::max(0.0, b.left), std::max(0.0, b.top), std::min(0.5, b.right), std::min(1.0, b.bottom)};
}

// A Zibbi's body about its spot on the ground, arms and leaf included
// (metres).
constexpr double kZibbiTop = 0.9, kZibbiHalfWidth = 0.45;

// The wave: five swings of the open hand 0.6 m before the eyes, each one
// move between two waits (the runtime's hand speed in that frame is the way
// moved over a hundredth of a second, far past a wave's 0.6 m/s).
constexpr int kSwings = 5;
const std::string kWaveIn = right_hand_at(0.15, 0.55, 1.40, Palm::Inward);
const std::string kWaveOut = right_hand_at(0.45, 0.55, 1.40, Palm::Inward);
// The answer comes 0.3 s of the quirks' clock after the wave is seen (six
// frames of the headset's frame clock); the wave back is captured some
// frames into its 2.5 s.
constexpr int kFramesToTheAnswer = 8;
constexpr double kSecondsToTheAnswer = 0.6;
constexpr int kFramesIntoTheWaveBack = 12;
// The high five: the open hand held out 0.5 m before the eyes, 0.65 m
// below them, palm away, still, and captured every few frames while a
// Zibbi comes, leaps and slaps it. The hand moves to it over a second, past
// the 0.8 s after a wave in which no hand is offered.
constexpr double kFiveRight = 0.05, kFiveAhead = 0.5;
const std::string kFiveHand = right_hand_at(kFiveRight, kFiveAhead, 1.0, Palm::Away);
constexpr double kAfterTheWaveSeconds = 1.0;
constexpr int kFiveCaptures = 12;
constexpr int kFramesBetweenFiveCaptures = 8;
// A Zibbi leaps for the palm from within 0.8 m of it; its body in the leap
// stays below half a metre above the ground at that reach.
constexpr double kLeapReach = 0.8, kLeapBoxTop = 0.45;
// More than the emulator's gap after which it logs a hand's pulses.
constexpr double kPulseLogGapSeconds = 0.2;
// The pat: the open hand turned palm down where it offered the high five
// calls a Zibbi up under it; then it taps that head again and again, each
// tap a lift of a few centimetres and a drop in one frame (the runtime's
// hand speed then far past a pat's 0.12 m/s down), more than the 0.3 s the
// quirks keep between two pats apart, a capture after some of them.
constexpr double kPatHeight = 0.05, kPatLift = 0.05, kPatCallHeight = 0.3;
const std::string kPatDown = right_hand_at(kFiveRight, kFiveAhead, kPatHeight, Palm::Down);
const std::string kPatUp = right_hand_at(kFiveRight, kFiveAhead, kPatHeight + kPatLift, Palm::Down);
constexpr int kFramesToStepUp = 60;
// The hand goes down to the head in steps slow enough to keep the Zibbi
// under it (a hand moved 0.35 m within 0.3 s sends it back).
constexpr int kLoweringSteps = 5, kFramesPerLoweringStep = 3;
constexpr int kPats = 16;
constexpr int kFramesUp = 4, kFramesDown = 6;
constexpr int kPatsBetweenCaptures = 2;
// The box below the palm that holds the patted Zibbi, and the least share of
// it in the Zibbi's colour.
constexpr double kPatBoxTop = 0.45, kPatBoxHalfWidth = 0.35;
constexpr double kPettedShows = 0.02;

std::string squad_script() {
    const std::string head = head_pose(kSquadYaw, kSquadPitch);
    Script s = into_play(head, kSettleFrames, kHandsOverTheSquad);
    for (int swing = 0; swing < kSwings; ++swing) {
        const std::string& to = swing % 2 == 0 ? kWaveIn : kWaveOut;
        s.add(to);
        s.add("frames 1\n" + to);
    }
    const std::string& last = kSwings % 2 == 1 ? kWaveIn : kWaveOut;
    s.add("frames " + std::to_string(kFramesToTheAnswer) + "\n" + last);
    s.t += kSecondsToTheAnswer;
    s.add(last);
    s.add("frames " + std::to_string(kFramesIntoTheWaveBack) + "\n" + last);
    s.add("capture wave_answer\n" + last);
    s.add("frames 1\n" + last);
    s.t += kAfterTheWaveSeconds;
    s.add(kFiveHand);
    for (int i = 0; i < kFiveCaptures; ++i) {
        s.add("frames " + std::to_string(kFramesBetweenFiveCaptures) + "\n" + kFiveHand);
        s.add("capture five_" + std::to_string(i) + "\n" + kFiveHand);
    }
    s.add("frames 2");
    // The emulator logs a hand's pulses once 0.15 s of its clock went by
    // after them: the slap's too, should it come with the last captures.
    s.t += kPulseLogGapSeconds;
    s.add("frames 2");
    const std::string call = right_hand_at(kFiveRight, kFiveAhead, kPatCallHeight, Palm::Down);
    s.add(call);
    s.add("frames " + std::to_string(kFramesToStepUp) + "\n" + call);
    for (int step = 1; step <= kLoweringSteps; ++step) {
        const double height = kPatCallHeight + (kPatHeight - kPatCallHeight) * step / kLoweringSteps;
        const std::string lower = right_hand_at(kFiveRight, kFiveAhead, height, Palm::Down);
        s.add(lower);
        s.add("frames " + std::to_string(kFramesPerLoweringStep) + "\n" + lower);
    }
    for (int pat = 0; pat < kPats; ++pat) {
        s.add(kPatUp);
        s.add("frames " + std::to_string(kFramesUp) + "\n" + kPatUp);
        s.add(kPatDown);
        s.add("frames " + std::to_string(kFramesDown) + "\n" + kPatDown);
        if (pat % kPatsBetweenCaptures == 1)
            s.add("capture pat_" + std::to_string(pat / kPatsBetweenCaptures) + "\n" + kPatDown);
    }
    s.add("frames 2");
    s.add("quit");
    return s.text;
}

GameRun squad_run(const TempDir& tmp, const std::string& name, const std::string& quirks) {
    return quirks_run(tmp, name, quirks, squad_script(),
                      {// The squad's heads in room metres every few seconds,
                       // for the box of the one that answers.
                       {"ZIBBET_VR_QUIRKS_LOG", "4"},
                       {"ZIBBET_VR_EMU_HAPTIC_LOG", "1"},
                       // Only the answers to the hand tell the two runs
                       // apart.
                       {"ZIBBET_VR_QUIRKS_SKIP", "antics,shy,handlook,notice"}});
}

// The last room place of a squad Zibbi's head top the trace gave before
// `before` in the output: x, y, z.
bool head_in_room(const std::string& out, size_t before, int creature, double place[3]) {
    const std::string heads = "squad heads in tracking space (m):";
    bool found = false;
    for (size_t at = out.find(heads); at != std::string::npos && at < before; at = out.find(heads, at + 1)) {
        std::istringstream entries(out.substr(at + heads.size(), out.find('\n', at) - at - heads.size()));
        int index = -1;
        std::string colour;
        char open = 0, close = 0;
        double x = 0, y = 0, z = 0;
        while (entries >> index >> colour >> open >> x >> y >> z >> close)
            if (index == creature) {
                place[0] = x, place[1] = y, place[2] = z;
                found = true;
            }
    }
    return found;
}

// The box in eye 0 of the Zibbi that answered: the one looked at stands in
// the box about the gaze (its face within 12 degrees of it); another where
// the trace last placed it before the answer.
bool answer_box(const std::string& out, size_t answer, int creature, const std::string& reason, ViewBox& box) {
    if (reason == "you look at it") {
        box = gaze_box();
        return true;
    }
    double place[3] = {};
    if (!head_in_room(out, answer, creature, place)) return false;
    box = body_box(place[0], place[2], kZibbiTop, kZibbiHalfWidth);
    return true;
}

// The share of the pixels of eye 0 that differ outside every box.
double differing_outside(const Picture& a, const Picture& b, const std::vector<ViewBox>& boxes) {
    if (a.width != b.width || a.height != b.height) return 1.0;
    size_t hits = 0, total = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width / 2; ++x) {
            if (std::any_of(boxes.begin(), boxes.end(), [&](const ViewBox& box) { return inside(box, x, y, a); }))
                continue;
            ++total;
            if (differ(a.at(x, y), b.at(x, y))) ++hits;
        }
    return total ? double(hits) / double(total) : 0.0;
}

// The sample disc's body colour of a Zibbi by the colour the log names it
// by (the purple ones' model is the black one's).
bool zibbi_body_colour(const std::string& name, sample_colours::Rgb& out) {
    const std::string model = "zibbi_z2_" + (name == "purple" ? std::string("black") : name);
    for (const auto& [file, rgb] : sample_colours::kZibbis)
        if (model == file) {
            out = rgb;
            return true;
        }
    return false;
}

// A lit or shaded face of a body of that colour.
constexpr int kBodyShade = 60;

// The share of a box of eye 0 in a body colour.
double body_share(const Picture& p, const ViewBox& b, const sample_colours::Rgb& colour) {
    return share_in(p, int(b.left * p.width), int(b.top * p.height), int(b.right * p.width), int(b.bottom * p.height),
                    [&](const Px& c) { return near(c, colour, kBodyShade); });
}

// The share of a box of eye 0 in a body colour lit or in shade: a pixel
// that is the colour scaled by a shade between a third and full light (the
// ground under the hand lies in the player's own shadow).
constexpr double kLeastShade = 0.3, kMostShade = 1.1;
constexpr int kShadeTolerance = 30;
double shaded_body_share(const Picture& p, const ViewBox& b, const sample_colours::Rgb& colour) {
    const double rgb[3] = {double(colour[0]), double(colour[1]), double(colour[2])};
    const double length2 = rgb[0] * rgb[0] + rgb[1] * rgb[1] + rgb[2] * rgb[2];
    return share_in(p, int(b.left * p.width), int(b.top * p.height), int(b.right * p.width), int(b.bottom * p.height),
                    [&](const Px& c) {
                        const double k = (c[0] * rgb[0] + c[1] * rgb[1] + c[2] * rgb[2]) / length2;
                        if (k < kLeastShade || k > kMostShade) return false;
                        for (int i = 0; i < 3; ++i)
                            if (std::fabs(double(c[i]) - k * rgb[i]) > kShadeTolerance) return false;
                        return true;
                    });
}

// The number of high-five captures logged before a point of the output: the
// number of the first one after it.
int five_captures_before(const std::string& out, size_t at) {
    return int(count_of(lines_with(out.substr(0, at), "[VR] capture "), "/five_"));
}

// The same for the pat's captures.
int pat_captures_before(const std::string& out, size_t at) {
    return int(count_of(lines_with(out.substr(0, at), "[VR] capture "), "/pat_"));
}

} // namespace

// A player turned to the squad waves at it: a Zibbi waves back, and the eye
// shows it against the same moment with the quirks off; then the hand held
// out palm away is high-fived: a Zibbi leaps up to it, slaps it with its
// thump in the controller, and the eye shows it about the palm; last the
// palm turned down calls a Zibbi up under it and pats its head, which the
// quirks answer as their own pet and the eye shows below the palm.
TEST_F(SampleDiscHeadsetCreatures, TheSquadAnswersAWaveAndAHighFiveAndNotWithTheQuirksOff) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const auto [on, off] = run_on_and_off(tmp, squad_run, "headset-squad");
    ASSERT_TRUE(both_ended(on, off));
    const std::string& out = on.result.out;
    fs::create_directories(kOutput);
    writeFile(kOutput / "headset_squad_run.txt", out);
    writeFile(kOutput / "headset_squad_off_run.txt", off.result.out);
    EXPECT_EQ(count_of(off.result.out, "wave #"), 0u) << lines_with(off.result.out, "[VR quirks]");
    EXPECT_EQ(count_of(off.result.out, "high five"), 0u) << lines_with(off.result.out, "[VR quirks]");

    // The wave: its line, its buzz (0.05 s at 140 Hz), and the Zibbi that
    // waves back.
    const std::string waves = lines_with(out, "wave");
    EXPECT_NE(waves.find(" wave #1 (right hand): "), std::string::npos) << waves;
    EXPECT_TRUE(right_hand_buzz_at(out, 140.0f)) << lines_with(out, "[VR emu] haptic");
    const size_t answer = out.find(" wave: Zibbet ");
    ASSERT_NE(answer, std::string::npos) << waves;
    int waver = -1;
    char reason[64] = "";
    ASSERT_EQ(std::sscanf(out.c_str() + answer, " wave: Zibbet %d waves back (%63[^)]", &waver, reason), 2) << waves;
    ViewBox waverBox;
    ASSERT_TRUE(answer_box(out, answer, waver, reason, waverBox))
        << waves << lines_with(out, "squad heads in tracking");
    // One the hand pointed at instead may start to wave too, then give up:
    // it moves as well.
    std::vector<ViewBox> answering = {waverBox};
    int gazed = -1, halfWaver = -1;
    const size_t gag = out.find(" wave: you look at Zibbet ");
    ViewBox halfBox;
    if (gag != std::string::npos &&
        std::sscanf(out.c_str() + gag, " wave: you look at Zibbet %d and wave at Zibbet %d", &gazed, &halfWaver) == 2 &&
        answer_box(out, answer, halfWaver, "", halfBox))
        answering.push_back(halfBox);
    // The capture some frames into the wave back, against the same moment
    // without the quirks: the Zibbi's box differs, the rest of the eye
    // matches.
    CapturePair wave;
    ASSERT_TRUE(read_both(tmp, "headset-squad", "wave_answer", "headset_wave", wave))
        << lines_with(out, "[VR] capture");
    const double waveMoved = differing(wave.on.picture, wave.off.picture, waverBox, Where::Inside);
    const double waveStill = differing_outside(wave.on.picture, wave.off.picture, answering);
    std::printf("wave: %.4f of the waving Zibbi's box differs from the run with the quirks off, %.4f outside\n",
                waveMoved, waveStill);
    EXPECT_GT(waveMoved, kWaveBackShare) << box_text(waverBox) << "\n" << waves;
    EXPECT_LT(waveStill, kStillShare) << box_text(waverBox);

    // The high five: the hand offered, a Zibbi leaping for it and the slap
    // with its pulse (0.04 s at 180 Hz).
    const std::string fives = lines_with(out, "high five");
    const size_t leap = out.find(" leaps for your right hand");
    ASSERT_NE(leap, std::string::npos) << fives << lines_with(out, "hand right:");
    const size_t slapped = out.find(" high five! a ", leap);
    ASSERT_NE(slapped, std::string::npos) << fives;
    char slapper[16] = "";
    ASSERT_EQ(std::sscanf(out.c_str() + slapped, " high five! a %15s Zibbet slaps your right hand", slapper), 1)
        << fives;
    sample_colours::Rgb colour{};
    ASSERT_TRUE(zibbi_body_colour(slapper, colour)) << slapper;
    EXPECT_TRUE(right_hand_buzz_at(out, 180.0f)) << lines_with(out, "[VR emu] haptic");
    // The first capture after the leap began, against the same one without
    // the quirks: the Zibbi that slaps the hand shows in its colour on the
    // ground from the palm to the leap's reach beyond it (the squad behind
    // stands farther off).
    const int shot = five_captures_before(out, leap);
    ASSERT_LT(shot, kFiveCaptures) << fives;
    CapturePair five;
    ASSERT_TRUE(read_both(tmp, "headset-squad", "five_" + std::to_string(shot), "headset_five", five))
        << lines_with(out, "[VR] capture");
    const Flat r = head_right(), a = head_ahead();
    const double reach = kFiveAhead + kLeapReach / 2.0;
    const ViewBox palmBox =
        body_box(r.x * kFiveRight + a.x * reach, r.z * kFiveRight + a.z * reach, kLeapBoxTop, kLeapReach / 2.0);
    EXPECT_GT(differing(five.on.picture, five.off.picture, palmBox, Where::Inside), kMovedShare)
        << box_text(palmBox) << "\n"
        << fives;
    // The slapper's colour shows there, in the captures from the leap's
    // start to the slap: on a loaded machine the frames fall so that the
    // first of them may catch the Zibbi only setting off at the box's edge
    // (seen: 0.0012 of the box), the next ones in the air over the palm. The
    // run without the quirks is no measure of it: another Zibbi of that
    // colour may stand about in the box there (seen: 0.029 of it red while
    // the slapper's run showed 0.0035).
    const int lastShot = std::min(five_captures_before(out, slapped), kFiveCaptures - 1);
    double bodyOn = 0.0;
    for (int at = shot; at <= lastShot; ++at) {
        CapturePair pair;
        ASSERT_TRUE(
            read_both(tmp, "headset-squad", "five_" + std::to_string(at), "headset_five_" + std::to_string(at), pair));
        const double withQuirks = body_share(pair.on.picture, palmBox, colour),
                     without = body_share(pair.off.picture, palmBox, colour);
        std::printf("high five: capture %d: the %s body %.4f of the box about the palm, %.4f with the quirks off\n", at,
                    slapper, withQuirks, without);
        bodyOn = std::max(bodyOn, withQuirks);
    }
    constexpr double kSlapperShows = 0.002;
    EXPECT_GT(bodyOn, kSlapperShows) << box_text(palmBox) << "\n" << fives;

    // The pat: the palm tapping down on the head of the Zibbi called up under
    // it is the quirks' own pet, and the captain's poke hears it answered;
    // with the quirks off nothing is patted.
    EXPECT_EQ(count_of(off.result.out, " patted ("), 0u) << lines_with(off.result.out, "pet:");
    const size_t patted = out.find(" patted (right hand, touch 1");
    ASSERT_NE(patted, std::string::npos) << lines_with(out, "pet:") << lines_with(out, "step up");
    const size_t petLine = out.rfind(" pet: a ", patted);
    ASSERT_NE(petLine, std::string::npos);
    char pettedColour[16] = "";
    int petted = -1;
    ASSERT_EQ(std::sscanf(out.c_str() + petLine, " pet: a %15s Zibbet %d patted", pettedColour, &petted), 2)
        << lines_with(out, "pet:");
    EXPECT_NE(out.find("[Brimwater] pet: the open hand's touch at (", patted), std::string::npos)
        << lines_with(out, "[Brimwater] pet");
    // The capture after the first pat shows the patted Zibbi in its colour
    // below the palm.
    const int patShot = pat_captures_before(out, patted);
    ASSERT_LT(patShot, kPats / kPatsBetweenCaptures) << lines_with(out, "[VR] capture");
    CapturePair pat;
    ASSERT_TRUE(read_both(tmp, "headset-squad", "pat_" + std::to_string(patShot), "headset_pat", pat))
        << lines_with(out, "[VR] capture");
    sample_colours::Rgb pettedRgb{};
    ASSERT_TRUE(zibbi_body_colour(pettedColour, pettedRgb)) << pettedColour;
    const ViewBox underPalm = body_box(r.x * kFiveRight + a.x * kFiveAhead, r.z * kFiveRight + a.z * kFiveAhead,
                                       kPatBoxTop, kPatBoxHalfWidth);
    const double pettedShows = shaded_body_share(pat.on.picture, underPalm, pettedRgb),
                 offShows = shaded_body_share(pat.off.picture, underPalm, pettedRgb);
    std::printf("pat: the %s body %.4f of the box below the palm, %.4f with the quirks off\n", pettedColour,
                pettedShows, offShows);
    EXPECT_GT(pettedShows, kPettedShows) << box_text(underPalm) << "\n" << lines_with(out, "pet:");
}

namespace {

// The squad's own antics on a timetable: the test words start the Tambrel
// party, then a doze, then the photo poses that take the gaze for a held
// camera, each that long after the quirks first run. The headset's clock goes
// by frames here (each frame the game's step after the last), so the words
// fire at the same frame of play however fast the machine draws: the quirks
// go live as the course-in cutscene ends, and the squad, which comes 120
// frames of play in, has gathered about 9 s of that clock later; the words
// come 3, 8 and 12 s after that. The head looks down at the gathering squad
// from shortly after play is back; a capture every 10 frames (0.44 s of
// play), then frames enough for the photo poses' line.
constexpr int kPartySettleFrames = 130;
constexpr int kPartyCaptures = 30;
constexpr int kFramesBetweenPartyCaptures = 10;
constexpr int kFramesAfterTheParty = 120;
constexpr const char* kPartyWords = "dance@+12,doze@+17,photo@+21";
constexpr double kDanceAfterLive = 12.0;
// Each test word's line and its time after the quirks went live, as
// `kPartyWords` sets them.
struct TimedWord {
    const char* line;
    double afterLive;
};
constexpr TimedWord kPartyWordLines[] = {{"test quirk dance: ", kDanceAfterLive},
                                         {"test quirk doze on ", 17.0},
                                         {"test quirk photo: as if you held the camera on what you look at", 21.0}};
// The game's longest step, which a frame of the headset's frame clock adds
// at most.
constexpr double kLongestStep = 0.05;
constexpr double kStampRounding = 0.011;

std::string party_script() {
    const std::string head = head_pose(kSquadYaw, kSquadPitch);
    Script s = into_play(head, kPartySettleFrames, kHandsOverTheSquad);
    for (int i = 0; i < kPartyCaptures; ++i) {
        s.add("frames " + std::to_string(kFramesBetweenPartyCaptures) + "\n" + head);
        s.add("capture party_" + std::to_string(i) + "\n" + head);
    }
    s.add("frames " + std::to_string(kFramesAfterTheParty) + "\n" + head);
    s.add("quit");
    return s.text;
}

GameRun party_run(const TempDir& tmp, const std::string& name, const std::string& quirks) {
    return quirks_run(tmp, name, quirks, party_script(),
                      {{"ZIBBET_VR_QUIRKS_LOG", "4"},
                       // The words fire by the quirks' clock, which is the
                       // headset's: counted by frames, both runs see them
                       // at the same frame at any frame rate.
                       {"ZIBBET_VR_TEST_QUIRK", kPartyWords},
                       // Only the test words tell the two runs apart.
                       {"ZIBBET_VR_QUIRKS_SKIP", "antics,shy,handlook,notice"}});
}

// The quirk clock of a line of the quirks' log ("[VR quirks] t=%f ...").
double quirk_time_of(const std::string& out, size_t at) {
    const size_t stamp = out.rfind("[VR quirks] t=", at);
    return stamp == std::string::npos ? -1.0 : std::atof(out.c_str() + stamp + 14);
}

// The capture whose log line comes first after a point of the output.
int party_capture_after(const std::string& out, size_t at) {
    return int(count_of(lines_with(out.substr(0, at), "[VR] capture "), "/party_"));
}

} // namespace

// The test words set off the party, a doze and the photo poses: the party's
// dancers move in the eye against the same moment with the quirks off while
// the rest of the picture stays as it was (the leaves on the dancers' heads
// among it, drawn from their own vertices).
TEST_F(SampleDiscHeadsetCreatures, TheTestWordsSetOffThePartyADozeAndPhotoPoses) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const auto [on, off] = run_on_and_off(tmp, party_run, "headset-party");
    ASSERT_TRUE(both_ended(on, off));
    const std::string& out = on.result.out;
    fs::create_directories(kOutput);
    writeFile(kOutput / "headset_party_run.txt", out);
    const std::string quirks = lines_with(out, "[VR quirks]");
    EXPECT_EQ(count_of(off.result.out, "test quirk"), 0u) << lines_with(off.result.out, "[VR quirks]");

    const size_t dance = out.find("test quirk dance: ");
    ASSERT_NE(dance, std::string::npos) << quirks;
    int dancers = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + dance, "test quirk dance: %d dance the Tambrel with you", &dancers), 1);
    EXPECT_GT(dancers, 0) << quirks;
    // The headset's clock went by frames: each word came in the first frame
    // at its time after the quirks went live (the stamps are to 0.01 s).
    const double live = quirk_time_of(out, out.find(" live: Zibbet Notice You"));
    for (const TimedWord& word : kPartyWordLines) {
        const size_t at = out.find(word.line);
        ASSERT_NE(at, std::string::npos) << word.line << "\n" << quirks;
        const double afterLive = quirk_time_of(out, at) - live;
        EXPECT_GT(afterLive, word.afterLive - kStampRounding) << word.line << "\n" << quirks;
        EXPECT_LT(afterLive, word.afterLive + kLongestStep + kStampRounding) << word.line << "\n" << quirks;
    }
    // The doze took a squad Zibbi, and the gaze held as a camera drew poses.
    int dozer = -1, dozed = 0;
    EXPECT_EQ(std::sscanf(out.c_str() + out.find("test quirk doze on "), "test quirk doze on %d: %d", &dozer, &dozed),
              2);
    EXPECT_EQ(dozed, 1) << quirks;
    const size_t photo = out.find("test quirk photo: ");
    const size_t poses = out.find("photo: you hold the camera on them - ", photo);
    ASSERT_NE(poses, std::string::npos) << quirks;
    int posers = 0;
    EXPECT_EQ(std::sscanf(out.c_str() + poses, "photo: you hold the camera on them - %d Zibbet strike a pose", &posers),
              1);
    EXPECT_GT(posers, 0) << quirks;

    // The second capture after the party began (the first may show the
    // frame it began in), against the same one without the quirks: the
    // squad's boxes (where the trace last placed their heads) differ, the
    // rest of the eye matches.
    const int shot = party_capture_after(out, dance) + 1;
    ASSERT_LT(shot, kPartyCaptures) << lines_with(out, "[VR] capture");
    std::vector<ViewBox> squad;
    for (int creature = 0; creature < 256; ++creature) {
        double place[3] = {};
        if (head_in_room(out, dance, creature, place))
            squad.push_back(body_box(place[0], place[2], kZibbiTop, kZibbiHalfWidth));
    }
    ASSERT_FALSE(squad.empty()) << lines_with(out, "squad heads in tracking");
    CapturePair party;
    ASSERT_TRUE(read_both(tmp, "headset-party", "party_" + std::to_string(shot), "headset_party", party))
        << lines_with(out, "[VR] capture");
    double moved = 0.0;
    for (const ViewBox& box : squad)
        moved = std::max(moved, differing(party.on.picture, party.off.picture, box, Where::Inside));
    std::printf("party: %.4f of a dancing Zibbi's box differs from the run with the quirks off (t=%.2f)\n", moved,
                quirk_time_of(out, dance));
    EXPECT_GT(moved, kMovedShare) << quirks;
    EXPECT_LT(differing_outside(party.on.picture, party.off.picture, squad), kStillShare);
}

namespace {

// The course-in played round the player, its end and a pet: the scene's
// camera takes the head (the eyes look where it looks) once the name
// screen before it has gone, and holds on its window; the game's A (the
// pad's, which the headset gives no button in a cutscene) lets the scene
// run out and its fade into play darkens the eyes; in play an open hand
// held out low calls a Zibbi up under it, whose head the hand then touches.
constexpr int kFramesIntoTheScene = 45;
constexpr int kSceneCaptures = 3;
constexpr int kFramesBetweenSceneCaptures = 5;
constexpr int kFramesBeforeTheEnd = 100;
constexpr int kEndCaptures = 40;
constexpr int kFramesBetweenEndCaptures = 3;
// The pad's A, pressed a few times from a retrace where the window holds.
constexpr int kFirstA = 400, kPressesOfA = 6, kFramesBetweenPressesOfA = 8;
constexpr int kPetFrames = 240;
const std::string kPetHand = right_hand_at(0.05, 0.5, 1.0, Palm::Inward);

std::string course_in_script() {
    const std::string ahead = head_pose(0.0, -8.0), squad = head_pose(kSquadYaw, kSquadPitch);
    Script s;
    s.text = "at 0\n" + std::string(kHandsIdle) + ahead + "\nsync 3 900\n";
    s.add("frames " + std::to_string(kFramesIntoTheScene) + "\n" + ahead);
    for (int i = 0; i < kSceneCaptures; ++i) {
        s.add("capture scene_" + std::to_string(i) + "\n" + ahead);
        s.add("frames " + std::to_string(kFramesBetweenSceneCaptures) + "\n" + ahead);
    }
    s.add("frames " + std::to_string(kFramesBeforeTheEnd) + "\n" + ahead);
    for (int i = 0; i < kEndCaptures; ++i) {
        s.add("capture end_" + std::to_string(i) + "\n" + ahead);
        s.add("frames " + std::to_string(kFramesBetweenEndCaptures) + "\n" + ahead);
    }
    s.add("sync 2 300");
    s.add("frames " + std::to_string(kSettleFrames) + "\n" + squad);
    s.add(kPetHand + "\n" + squad);
    s.add("frames " + std::to_string(kPetFrames) + "\n" + kPetHand + "\n" + squad);
    s.add("quit");
    return s.text;
}

// The spark's colour in the eye, and the least share of both eyes it
// covers (as in the flat picture, its own colour within a small band); a
// lit pixel of the course.
constexpr int kSparkTolerance = 12;
constexpr double kSparkShare = 0.001;
constexpr int kSceneLit = 60;

// The mean of a picture's channels over eye 0.
double eye0_light(const Picture& p) {
    double sum = 0.0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width / 2; ++x) sum += double(p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2]) / 3.0;
    return sum / (double(p.height) * double(p.width / 2));
}

} // namespace

TEST_F(SampleDiscHeadsetCreatures, TheCourseInPlaysRoundThePlayerItsWipeDarkensTheEyesAndAnOpenHandPets) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    writeFile(inst / "zibbet_settings.conf",
              std::string("vr_supersample = ") + kSupersample + "\nvr_cutsceneWarned = 1\n");
    const fs::path script = tmp / "course-in.txt", captures = tmp / "captures";
    writeFile(script, course_in_script());
    PlayOptions o = headset_options(script, captures);
    o.padScript = held_key_script('A', kFirstA, kPressesOfA, kFramesBetweenPressesOfA);
    // The quirks off: the hand's touch goes to the captain's own poke, not
    // to the quirks' pat.
    o.env.insert({{"BRIMWATER_CUTSCENES", "immersive"}, {"ZIBBET_VR_QUIRKS", "0"}});
    const GameRun run = play(tmp, inst, "headset-course-in", o);
    const std::string& out = run.result.out;
    fs::create_directories(kOutput);
    writeFile(kOutput / "headset_course_in_run.txt", out);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, {}), std::vector<std::string>{}) << "the sample disc lacks these";

    // The load is menus (1), not play; the course-in a cutscene (3).
    const std::string modes = lines_with(out, "[VR] mode ");
    EXPECT_EQ(modes.rfind("[VR] mode 0 -> 1\n[VR] mode 1 -> 3\n", 0), 0u) << modes;
    EXPECT_NE(out.find("[story] cutscene s00_coursein ends (played to its end"), std::string::npos)
        << lines_with(out, "[story]");

    // The scene's camera takes the head, and the eye captured then shows
    // the scene round the player (its lit course, not a dark room round a
    // cinema screen) with the script's spark in its own colour.
    char camera[96];
    std::snprintf(camera, sizeof camera, "[VR] immersive cutscene: from your head at the scene camera (%.0f %.0f %.0f)",
                  double(sample_cutscene::kCameraAt[0]), double(sample_cutscene::kCameraAt[1]),
                  double(sample_cutscene::kCameraAt[2]));
    const size_t takeover = out.find(camera);
    ASSERT_NE(takeover, std::string::npos) << lines_with(out, "[VR] immersive");
    const size_t shot = out.find("/scene_0.ppm", takeover);
    ASSERT_NE(shot, std::string::npos) << lines_with(out, "[VR] capture");
    EXPECT_LT(shot, out.find("[VR] immersive cutscene over", takeover)) << "captured after the scene let the head go";
    Shot scene;
    ASSERT_TRUE(readPpm(captures / "scene_0.ppm", scene.picture));
    keep_png(scene, "headset_course_in_round_you");
    const auto spark = [](const Px& c) { return near(c, sample_course_in::kSparkColour, kSparkTolerance); };
    EXPECT_GT(share(scene.picture, spark), kSparkShare) << "no spark in the scene round you";
    EXPECT_GT(share(scene.picture, [](const Px& c) { return c[0] + c[1] + c[2] > kSceneLit; }), 0.5)
        << "a dark eye: the scene on a screen, not round you";

    // The fade into play reaches the eyes: they darken step by step (a
    // capture between a fifth and four fifths of the scene's light) to black.
    const double lit = eye0_light(scene.picture);
    int partly = -1, black = -1;
    for (int i = 0; i < kEndCaptures; ++i) {
        Shot s;
        ASSERT_TRUE(readPpm(captures / ("end_" + std::to_string(i) + ".ppm"), s.picture)) << i;
        const double light = eye0_light(s.picture);
        if (partly < 0 && light > 0.2 * lit && light < 0.8 * lit) {
            partly = i;
            keep_png(s, "headset_course_in_wipe");
        }
        if (partly >= 0 && black < 0 && light < 0.02 * lit) black = i;
    }
    EXPECT_GE(partly, 0) << "no eye on its way through the fade";
    EXPECT_GT(black, partly) << "the fade never reached black in the eyes";

    // In play the open hand held out calls a Zibbi under it, and its touch
    // on it is answered.
    const size_t called = out.find("[Brimwater] step up: a kind ");
    ASSERT_NE(called, std::string::npos) << lines_with(out, "step up");
    EXPECT_NE(out.find("[Brimwater] pet: the open hand's touch at (", called), std::string::npos)
        << lines_with(out, "step up") << lines_with(out, "[Brimwater] pet");
}
