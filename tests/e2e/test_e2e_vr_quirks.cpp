// The creatures in the emulated headset, checked by pictures: the animation
// test's wave on the squad Zibbi it picks, captured by the test itself, and
// the Zibbi the gaze rests on looking up, against the same run with the
// quirks switched off. Each run stands still in the first area (the area boot,
// BRIMWATER_BOOT=0); its script waits on headset frames, never on the clock,
// so that two runs of one script see the same game.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <sstream>
#include <string>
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
// frames the stage takes to settle and the test squad to come and gather.
constexpr int kFramesToTheSupply = 30;
Script into_play(const std::string& head, int settleFrames) {
    Script s;
    s.text = "at 0\n" + std::string(kHandsIdle) + head + "\nsync world 900\n";
    s.add("frames " + std::to_string(kFramesToTheSupply));
    s.add("sync world 900");
    s.add("frames " + std::to_string(settleFrames) + "\n" + head);
    return s;
}

// The area boot in the emulated headset with a script and captures.
PlayOptions headset_options(const fs::path& script, const fs::path& captures) {
    PlayOptions options;
    options.frames = kCreatureRunFrames;
    options.padScript = "";
    options.dumps = FrameDumps::None;
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"ZIBBET_VR", "emulate"},
                   {"ZIBBET_VR_SCRIPT", script.string()},
                   {"ZIBBET_VR_CAPTURE_DIR", captures.string()},
                   {"BRIMWATER_DEBUG_CAMERA", "1"}};
    return options;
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
// The frame time (seconds from the start) of the test's one move: past the
// load and the squad's coming on a loaded machine. The frame time is the
// clock's; everything before it in the script waits on frames.
constexpr double kAnimsAt = 120.0;
// After the move's start: frames enough for its 4.5 s on the animation
// clock when a frame takes its full step or longer, then seconds enough
// when frames come quicker (the animation clock then runs with the clock).
constexpr int kAnimsFrames = 100;
constexpr double kAnimsSeconds = 6.0;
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
    writeFile(inst / "zibbet_settings.conf", std::string("vr_supersample = ") + kSupersample + "\n");

    const std::string head = head_pose(kAwayFromTheSquadYaw, kShowcasePitch);
    Script s = into_play(head, kSettleFrames);
    // The script's clock runs with the headset's from here: past the test's
    // start and its wave (the animation clock runs slower than the frames'
    // when a frame takes longer than its step).
    s.t = kAnimsAt;
    s.add(head);
    s.add("frames " + std::to_string(kAnimsFrames) + "\n" + head);
    s.t += kAnimsSeconds;
    s.add(head);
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
                  {"ZIBBET_VR_TEST_ANIMS_SHOWCASE", showcase}});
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
    EXPECT_GT(differing(first, third, zibbi, Where::Inside), kMovedShare) << box_text(zibbi);
    EXPECT_LT(differing(first, third, kGroundAside, Where::Inside), kStillShare) << box_text(kGroundAside);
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

GameRun gaze_run(const TempDir& tmp, const std::string& name, const std::string& quirks) {
    const fs::path inst = tmp / name / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    writeFile(inst / "zibbet_settings.conf", std::string("vr_supersample = ") + kSupersample + "\n");
    const fs::path script = tmp / (name + ".txt");
    writeFile(script, gaze_script());
    PlayOptions o = headset_options(script, tmp / name / "captures");
    o.env.insert({{"ZIBBET_VR_QUIRKS", quirks},
                  {"ZIBBET_VR_QUIRKS_LOG", "2"},
                  {"ZIBBET_VR_QUIRKS_SEED", "41"},
                  // The idle antics move Zibbis on their own, a long stare
                  // makes one shy and the hands draw looks: left out, so
                  // that only the notice tells the two runs apart.
                  {"ZIBBET_VR_QUIRKS_SKIP", "antics,shy,handlook"}});
    return play(tmp, inst, name, o);
}

} // namespace

TEST_F(SampleDiscHeadsetCreatures, TheZibbiTheGazeRestsOnLooksUpAndNotWithTheQuirksOff) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    // Both runs at once: each keeps about a core busy.
    std::future<GameRun> offRun =
        std::async(std::launch::async, [&] { return gaze_run(tmp, "headset-quirks-off", "0"); });
    const GameRun on = gaze_run(tmp, "headset-quirks-on", "on");
    const GameRun off = offRun.get();
    ASSERT_TRUE(on.result.exited_with(0)) << exit_report(on.result);
    ASSERT_TRUE(off.result.exited_with(0)) << exit_report(off.result);
    EXPECT_EQ(missing_beyond(on.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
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
    EXPECT_LE(metres, 3.0f) << notice;
    const int step = step_of_first_notice(out);
    ASSERT_GE(step, 0);
    ASSERT_LT(step, kSweepSteps) << notice;

    // The capture a second after it, against the same moment without the
    // quirks: the Zibbi's head (its face within the notice's 15 degrees of
    // the gaze) has turned up; the rest of the eye matches.
    const std::string name = "gaze_" + std::to_string(step) + ".ppm";
    Shot withQuirks, withoutQuirks;
    ASSERT_TRUE(readPpm(tmp / "headset-quirks-on" / "captures" / name, withQuirks.picture))
        << lines_with(out, "[VR] capture");
    ASSERT_TRUE(readPpm(tmp / "headset-quirks-off" / "captures" / name, withoutQuirks.picture))
        << lines_with(off.result.out, "[VR] capture");
    keep_png(withQuirks, "headset_notice_on");
    keep_png(withoutQuirks, "headset_notice_off");
    const ViewBox head = gaze_box();
    EXPECT_GT(differing(withQuirks.picture, withoutQuirks.picture, head, Where::Inside), kMovedShare)
        << box_text(head) << "\n"
        << notice;
    EXPECT_LT(differing(withQuirks.picture, withoutQuirks.picture, head, Where::Outside), kStillShare)
        << box_text(head);
}
