// The egg and the butterflies in play on the sample disc, as a player meets
// them. On the first area (BRIMWATER_BOOT=0) the captain warped beside the
// egg (BRIMWATER_WARP=enemy:37) throws one Zibbi after another at it: the
// clinging Zibbis' blows break it (its "first death") and a honey drop lies
// where it stood, in the drop's colour. On the second area
// (BRIMWATER_BOOT=1) a Zibbi thrown into the butterflies' swarm brings one
// down, and its honey lies below; the Miulin shows among its resting
// butterflies and bites at the captain warped beside it, and before the
// warp the start camera shows the area's ordinary Zibbet at their place.
#include <cmath>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/e2e/e2e_screens.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_spider.h"
#include "tests/support/sample_disc_swarms.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

class SampleDiscSwarm : public TempDirTest {};

constexpr const char* kFirstArea = "0";
constexpr const char* kSecondArea = "1";
constexpr int kEggType = 37;
constexpr int kSwarmColourTolerance = 10;
// Pixels of a colour enough to be a small body in the small scene's
// picture (about 427 x 240).
constexpr double kLeastBodyShare = 0.0002;
// A drop lying where a body stood shows within this many pixels of it.
constexpr double kSamePlacePixels = 12.0;

// The squad stands round the captain from about frame 680 on; from 690 he
// walks right for 48 retraces, to the far end of the area's walk, where the
// egg lies (the Qurione carries another egg nearer the start, which a warp
// from the start would choose). Five seconds into the stage (about frame
// 760) the warp puts him beside the egg, facing it.
constexpr int kSwarmInPlayFrom = 680;
constexpr int kSwarmWalkFrom = 690;
constexpr int kWalkRetraces = 48;
constexpr const char* kEggWarpAt = "5";
constexpr int kEggRunFrames = 1300;
// He throws a Zibbi at his cursor, on the egg ahead of him, every 40
// frames, until the clinging ones have broken it.
constexpr int kFirstThrowAtEgg = 800;
constexpr int kThrowsAtEgg = 10;
constexpr int kEggThrowEvery = 40;

std::string walk_then_throw_at_egg_script() {
    std::string script = held_from(kSwarmWalkFrom, kWalkRetraces, ">");
    for (int k = 0; k < kThrowsAtEgg; ++k) script += throw_at_cursor_from(kFirstThrowAtEgg + k * kEggThrowEvery);
    return script;
}

// What the booted area asks for and the disc does not hold.
std::map<std::string, std::string> lacks_of(const char* area) {
    return std::string_view(area) == kFirstArea ? kFirstAreaLacks : second_area_lacks();
}

// The area booted (BRIMWATER_BOOT) with the captain warped beside the
// nearest enemy of `type` at `warpAt` seconds of the stage.
GameRun play_area_beside(const TempDir& tmp, const char* area, int type, const std::string& name, int frames,
                         const std::string& padScript, const char* warpAt, CourseIn courseIn = CourseIn::Played) {
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = frames;
    options.padScript = padScript;
    options.scene = SceneSize::Small;
    options.env = {
        {"BRIMWATER_BOOT", area}, {"BRIMWATER_WARP", "enemy:" + std::to_string(type)}, {"BRIMWATER_WARP_AT", warpAt}};
    if (courseIn == CourseIn::TakenOut) {
        without_course_in_scene(inst);
    } else {
        // The steps count from play, and the butterflies stay where they
        // are through the course-in, so the warp finds them where the
        // throws go.
        options.playFrame = kAreaPlayFrame;
        options.env[kCreaturesAtPlay] = "1";
    }
    GameRun run = play(tmp, inst, name, options);
    const std::string& out = run.result.out;
    EXPECT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type " + std::to_string(type) + ","), std::string::npos)
        << lines_with(out, "warp");
    EXPECT_EQ(missing_beyond(run.disc_log, lacks_of(area)), std::vector<std::string>{})
        << "the sample disc lacks these";
    return run;
}

// Where a colour shows in a picture: the mean of its pixels and their
// share of the picture.
struct Spot {
    double x = 0.0, y = 0.0, share = 0.0;
};
Spot spot_of(const Picture& p, const sample_colours::Rgb& colour) {
    Spot s;
    size_t count = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(p.at(x, y), colour, kSwarmColourTolerance)) {
                s.x += x;
                s.y += y;
                ++count;
            }
    if (count == 0) return s;
    s.x /= double(count);
    s.y /= double(count);
    s.share = double(count) / double(size_t(p.width) * size_t(p.height));
    return s;
}

} // namespace

// Beside the egg: the Zibbis thrown at it cling and strike it; it breaks
// ("first death"), and once the honey drop it leaves has come down, it lies
// where the egg stood, in the drop's colour, to the run's end (the captain
// stands still after his throws: the camera does not move).
TEST_F(SampleDiscSwarm, TheEggTheSquadBreaksLeavesAHoneyDropAtItsPlace) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_area_beside(tmp, kFirstArea, kEggType, "egg-broken", kEggRunFrames,
                                         walk_then_throw_at_egg_script(), kEggWarpAt, CourseIn::TakenOut);
    const std::string& out = run.result.out;
    EXPECT_NE(out.find("[Enemy] Egg (37): first death\n"), std::string::npos) << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kEggRunFrames);
    ASSERT_FALSE(shots.empty());
    const Shot* lastEgg = nullptr;
    const Shot* drop = nullptr;
    for (const Shot& s : shots) {
        if (s.frame <= kFirstThrowAtEgg) continue;
        if (spot_of(s.picture, sample_colours::kEgg).share > kLeastBodyShare) {
            lastEgg = &s;
            drop = nullptr;
        } else if (lastEgg && spot_of(s.picture, sample_colours::kHoney).share > kLeastBodyShare) {
            drop = &s;
        }
    }
    ASSERT_NE(lastEgg, nullptr) << "the egg never shows in its colour beside the captain";
    keep_png(*lastEgg, "egg-whole");
    ASSERT_NE(drop, nullptr) << "no honey drop shows once the egg is gone";
    EXPECT_EQ(drop->frame, shots.back().frame) << "the drop is gone before the run's end";
    keep_png(*drop, "egg-honey");
    const Spot egg = spot_of(lastEgg->picture, sample_colours::kEgg);
    const Spot honey = spot_of(drop->picture, sample_colours::kHoney);
    EXPECT_LT(std::hypot(honey.x - egg.x, honey.y - egg.y), kSamePlacePixels)
        << "the egg at (" << egg.x << ", " << egg.y << "), the drop at (" << honey.x << ", " << honey.y << ")";
}

namespace {

// The second area (BRIMWATER_BOOT=1) holds a swarm of butterflies behind
// the captain's start and a Miulin with its own in a far corner: on the first
// the butterflies' pool would leave the hiding marguerite none, and their
// flight would move that area's other runs. Eight seconds into the stage
// (about frame 850) the warp puts the captain, his squad round him, beside
// the nearest butterfly, one of the swarm's (its home is nearer the start
// than the Miulin's), facing it; from frame 900 he throws a Zibbi at his
// cursor, among the swarm, every 30 frames (the flock wheels round him, and
// most throws pass between its few butterflies).
constexpr int kSwarmType = 77;
constexpr int kSwarmRunFrames = 1900;
constexpr const char* kSwarmWarpAt = "8";
constexpr int kFirstThrowAtSwarm = 900;
constexpr int kThrowsAtSwarm = 30;
constexpr int kSwarmThrowEvery = 30;

std::string throw_at_swarm_script() {
    std::string script;
    for (int k = 0; k < kThrowsAtSwarm; ++k) script += throw_at_cursor_from(kFirstThrowAtSwarm + k * kSwarmThrowEvery);
    return script.substr(1);
}

bool wing_coloured(const Px& c) { return near(c, sample_colours::kShijimiWing, kSwarmColourTolerance); }

} // namespace

// Beside the swarm: its wings show at its place before any throw; a Zibbi
// thrown into it latches onto a butterfly, which falls and dies (its "first
// death") and leaves a honey drop on the ground below: no honey shows
// before his throws, and after them the drop does, beside the swarm's
// wings.
TEST_F(SampleDiscSwarm, AZibbiThrownIntoTheSwarmBringsAButterflyDownWithItsHoney) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_area_beside(tmp, kSecondArea, kSwarmType, "swarm-struck", kSwarmRunFrames,
                                         throw_at_swarm_script(), kSwarmWarpAt);
    const std::string& out = run.result.out;
    EXPECT_NE(out.find("[Enemy] ShijimiChou (77): first death\n"), std::string::npos) << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kSwarmRunFrames);
    ASSERT_FALSE(shots.empty());
    const Shot* swarm = nullptr;
    const Shot* honeyBefore = nullptr;
    const Shot* honeyAfter = nullptr;
    for (const Shot& s : shots) {
        if (s.frame < kSwarmInPlayFrom) continue;
        const bool wings = share(s.picture, wing_coloured) > kLeastBodyShare;
        const bool honey = spot_of(s.picture, sample_colours::kHoney).share > kLeastBodyShare;
        if (s.frame <= kFirstThrowAtSwarm) {
            if (wings && !swarm) swarm = &s;
            if (honey && !honeyBefore) honeyBefore = &s;
        } else if (honey && wings && !honeyAfter) {
            honeyAfter = &s;
        }
    }
    ASSERT_NE(swarm, nullptr) << "the swarm's wings never show beside the captain before his throws";
    keep_png(*swarm, "swarm-wings");
    EXPECT_EQ(honeyBefore, nullptr) << "honey before any throw, at frame " << honeyBefore->frame;
    ASSERT_NE(honeyAfter, nullptr) << "no honey drop shows beside the swarm after the throws";
    keep_png(*honeyAfter, "swarm-struck-honey");
}

namespace {

// Five seconds into the stage (about frame 760) the warp puts the captain
// before the Miulin at its home.
constexpr int kMiulinType = 54;
constexpr int kMiulinRunFrames = 1200;
constexpr const char* kMiulinWarpAt = "5";
// The last shot before the warp moves the camera.
constexpr int kBeforeWarpTo = 750;
constexpr int kBesideMiulinFrom = 800;

bool miulin_coloured(const Px& c) { return near(c, sample_colours::kMiulin, kSwarmColourTolerance); }

} // namespace

// Beside the Miulin at its home on the second area: it shows among the
// five butterflies resting on it, sees the captain and bites at him (its
// "first attack"). Before the warp the start camera shows the area's
// ordinary group of Zibbet at its place: the test boot lets the field's
// Zibbet grow.
TEST_F(SampleDiscSwarm, TheMiulinAmongItsButterfliesBitesAtTheCaptainWarpedBesideIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run =
        play_area_beside(tmp, kSecondArea, kMiulinType, "area-miulin", kMiulinRunFrames, "", kMiulinWarpAt);
    const std::string& out = run.result.out;
    EXPECT_NE(out.find("[Enemy] Miulin (54): first attack\n"), std::string::npos) << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kMiulinRunFrames);
    ASSERT_FALSE(shots.empty());
    const Shot* group = nullptr;
    for (const Shot& s : shots)
        if (s.frame >= kSwarmInPlayFrom && s.frame < kBeforeWarpTo && shows_field_group(s.picture)) {
            group = &s;
            break;
        }
    ASSERT_NE(group, nullptr) << "the area's ordinary Zibbet never show at their place before the warp";
    keep_png(*group, "area-field-group");
    const Shot* together = nullptr;
    for (const Shot& s : shots) {
        if (s.frame < kBesideMiulinFrom) continue;
        if (middle_share(s.picture, miulin_coloured) > kLeastBodyShare &&
            share(s.picture, wing_coloured) > kLeastBodyShare) {
            together = &s;
            break;
        }
    }
    ASSERT_NE(together, nullptr) << "the Miulin never shows with its butterflies";
    keep_png(*together, "area-miulin-butterflies");
}
