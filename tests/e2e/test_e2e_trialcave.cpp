// The trial cave on the sample disc: BRIMWATER_BOOT=11 goes from the boot
// straight down to a floor of the first area's second cave, "t_02", whose
// floors hold species of their own, out of the way of the first area's
// scripted runs. Its first floor holds two bomb rocks 40 apart, side by
// side as the captain sees them, so that neither hides the other: the captain
// warped beside one (BRIMWATER_WARP=enemy:36) throws his Zibbis at it, their
// blows light it, it burns down and explodes, and its blast sets off the
// other: both stand in their colour before, neither after. Its second
// floors hold the route Deredes: warped beside the KumaDerede the captain
// sees it with its two KumaKoderedes and the FireDerede asleep at its spot
// beside them, beside the LeafDerede its Gloamlets; on a floor of their
// own the FireDerede shows in its colour for the squad thrown at it and,
// woken by his touch, bites him, and the Hana hidden in the ground bursts
// out as he walks up and bites him (their "first attack" lines).
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_cave.h"
#include "tests/support/sample_disc_families.h"
#include "tests/support/sample_disc_route_deredes.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// Nine seconds of the floor's clock (about frame 790) the warp puts the
// captain and his squad beside the nearest of the kind asked for.
constexpr const char* kTrialWarpAt = "9";

// The trial cave's floor `floor` with the census and the floor log, and
// `env` besides.
GameRun play_on_trial_floor(const TempDir& tmp, int floor, const std::string& name, int frames,
                            const std::string& padScript, const std::map<std::string, std::string>& env) {
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    // The captain takes the nearest Zibbi of his squad into his hand at once
    // (the player's quick-grab setting): after the warp his squad stands a
    // little off, round the other captain, who follows him.
    writeFile(inst / "zibbet_settings.conf", "quickGrab = 1\n");
    PlayOptions options;
    options.frames = frames;
    options.padScript = padScript;
    options.playFrame = kCavePlayFrame;
    options.env = {{"BRIMWATER_BOOT", "11"},
                   {"BRIMWATER_FLOOR", std::to_string(floor)},
                   {"BRIMWATER_CAVE_CENSUS", "1"},
                   {"BRIMWATER_CAVE_LOG", "1"}};
    options.env.insert(env.begin(), env.end());
    GameRun run = play(tmp, inst, name, options);
    const std::string& out = run.result.out;
    EXPECT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_NE(out.find("[Brimwater] test boot: Buried Works (t_02), sublevel " + std::to_string(floor)),
              std::string::npos)
        << lines_with(out, "test boot");
    EXPECT_EQ(missing_beyond(run.disc_log, kCaveFloorLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    return run;
}

// The trial cave's floor `floor` with the captain warped beside the nearest
// enemy of `type`, and `env` besides.
GameRun play_in_trial_cave(const TempDir& tmp, int floor, int type, const std::string& name, int frames,
                           const std::string& padScript, std::map<std::string, std::string> env = {}) {
    env.insert({{"BRIMWATER_WARP", "enemy:" + std::to_string(type)}, {"BRIMWATER_WARP_AT", kTrialWarpAt}});
    GameRun run = play_on_trial_floor(tmp, floor, name, frames, padScript, env);
    EXPECT_NE(run.result.out.find("[Brimwater] warp: enemy (type " + std::to_string(type) + ","), std::string::npos)
        << lines_with(run.result.out, "warp");
    return run;
}

// The pixels of one colour in a picture grouped into blots of touching
// pixels: how many blots have at least `least` pixels.
template <class Test>
int blots_of(const Picture& p, Test test, size_t least) {
    std::vector<char> seen(size_t(p.width) * size_t(p.height), 0);
    int blots = 0;
    std::vector<std::pair<int, int>> open;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (seen[size_t(y) * size_t(p.width) + size_t(x)] || !test(p.at(x, y))) continue;
            size_t size = 0;
            open.assign(1, {x, y});
            seen[size_t(y) * size_t(p.width) + size_t(x)] = 1;
            while (!open.empty()) {
                const auto [cx, cy] = open.back();
                open.pop_back();
                ++size;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = cx + dx, ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                    char& mark = seen[size_t(ny) * size_t(p.width) + size_t(nx)];
                    if (mark || !test(p.at(nx, ny))) continue;
                    mark = 1;
                    open.push_back({nx, ny});
                }
            }
            if (size >= least) ++blots;
        }
    return blots;
}

constexpr int kBombType = 36;
constexpr int kBombRunFrames = 1400;
// The bomb run's squad: a red, a yellow and a blue Zibbi (the test boot's
// first three colours). A purple one thrown lands with a thud that stuns the
// bomb for its quake stun (ten seconds on the disc), its fuse held however
// often it is hit, and which Zibbi the quick grab takes first rests on
// where the squad stands; three Zibbis also hide less of the two bombs.
constexpr const char* kBombRunSquad = "3";
// The squad whistled round the captain at the floor's start goes with him;
// after the warp L turns the camera behind him, looking at the first bomb
// with the second beside it. Then he throws two Zibbis at his cursor, on the first bomb:
// their blows light it. The second is lit only by the first one's blast.
constexpr int kWhistleFrom = 690;
constexpr int kCameraBehind = 830;
constexpr int kBothStand = 850;
constexpr int kFirstThrowAtBomb = 860;
constexpr int kThrowsAtBomb = 2;
constexpr int kBombThrowEvery = 50;
// The chain's wait (the second bomb lights a second or so after the first
// blast reached it, then burns for a second): pictures in a row with one
// bomb, and the frames from the first of them to a picture long after both.
constexpr size_t kAloneShots = 4;
constexpr int kChainWait = 300;

// A held for a second from `from`, let go after it: a Zibbi taken in the
// captain's hand and thrown at the cursor.
std::string throw_at_cursor_from(int from) {
    std::string held;
    for (int at = from; at < from + 30; at += 6) held += "," + std::to_string(at) + ":A";
    return held;
}

// The whistle at the floor's start, then the camera turned behind the
// captain once the warp has put him beside his target.
std::string whistle_and_turn_script() {
    std::string script;
    for (int at = kWhistleFrom; at < kWhistleFrom + 36; at += 6) script += std::to_string(at) + ":B,";
    return script + std::to_string(kCameraBehind) + ":L";
}

std::string throws_script(int throws, int every) {
    std::string script = whistle_and_turn_script();
    for (int k = 0; k < throws; ++k) script += throw_at_cursor_from(kFirstThrowAtBomb + k * every);
    return script;
}

std::string throws_at_bomb_script() { return throws_script(kThrowsAtBomb, kBombThrowEvery); }

bool bomb_black(const Px& c) { return near(c, sample_colours::kBomb, 8); }
// A bomb's box seen from the captain's place: some tens of pixels.
constexpr size_t kLeastBombPixels = 20;

int bombs_in(const Shot& s) { return blots_of(s.picture, bomb_black, kLeastBombPixels); }

class SampleDiscTrialCave : public TempDirTest {};

} // namespace

TEST_F(SampleDiscTrialCave, TheSquadsBlowsLightOneBombRockAndItsBlastSetsOffTheOther) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_in_trial_cave(tmp, 1, kBombType, "trialcave-bombs", kBombRunFrames,
                                           throws_at_bomb_script(), {{"BRIMWATER_BOOT_SQUAD", kBombRunSquad}});
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_NE(out.find("[caves] floor 1: holes 1 (open 1), geysers 0 (open 0), bosses 0, other enemies 2\n"),
              std::string::npos)
        << lines_with(out, "[caves]");
    EXPECT_NE(out.find("[Enemy] Bomb (36): first death\n"), std::string::npos) << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kBombRunFrames);
    ASSERT_FALSE(shots.empty());
    std::string counts;
    for (const Shot& s : shots)
        if (s.frame >= kBothStand) counts += std::to_string(s.frame) + ":" + std::to_string(bombs_in(s)) + " ";
    // Before the throws both stand in their colour ahead of the captain.
    const Shot* before = nullptr;
    for (const Shot& s : shots)
        if (s.frame == kBothStand) before = &s;
    ASSERT_NE(before, nullptr);
    keep_png(*before, "trialcave-bombs-before");
    EXPECT_EQ(bombs_in(*before), 2) << counts;
    // The lit one goes off first; the other stands alone a while (a second
    // and more: a Zibbi in front of a bomb hides it for a picture or two),
    // until the blast's chain reaches it.
    const Shot* alone = nullptr;
    for (size_t i = 0; i + kAloneShots <= shots.size() && !alone; ++i) {
        bool one = shots[i].frame > kFirstThrowAtBomb;
        for (size_t k = i; one && k < i + kAloneShots; ++k) one = bombs_in(shots[k]) == 1;
        if (one) alone = &shots[i];
    }
    ASSERT_NE(alone, nullptr) << counts;
    keep_png(*alone, "trialcave-bombs-one-left");
    const Shot& after = shots.back();
    ASSERT_GT(after.frame, alone->frame + kChainWait) << counts;
    keep_png(after, "trialcave-bombs-after");
    EXPECT_EQ(bombs_in(after), 0) << counts;
    EXPECT_GT(share(after.picture, captain_orange), 0.001) << "the captain is not in the picture after the blasts";
}

namespace {

constexpr int kKumaFloor = 2;
constexpr int kSleepersFloor = 3;
constexpr int kLeafFloor = 4;
constexpr int kDeredeRunFrames = 1200;
constexpr int kSleepersRunFrames = 1200;
constexpr int kKumaType = 35;
constexpr int kFireType = 33;
constexpr int kHanaType = 84;
constexpr int kLeafType = 67;
constexpr int kKindTolerance = 10;
// Pixels of one colour enough to be a body (or a few Gloamlets).
constexpr size_t kLeastBodyPixels = 30;
constexpr sample_colours::Rgb kGloamlet = {160, 80, 40}; // the disc's "zibbi_koderede" look
// After the warp and the turn of the camera.
constexpr int kBesideFrom = kCameraBehind + 10;
// Up to the Hana: a few steps ahead, within its waking distance.
constexpr int kWalkToHanaFrom = 850;
constexpr int kWalkToHanaSteps = 1;
// Into the FireDerede, from the warp's 45 units away.
constexpr int kWalkIntoFireSteps = 6;

// Then the stick up for `steps` entries from `from`: he walks on ahead.
std::string walk_up_script(std::string script, int from, int steps) {
    for (int k = 0; k < steps; ++k) script += "," + std::to_string(from + 6 * k) + ":U";
    return script;
}
// On the sleepers' floor, warped beside the one of `type`: he walks up to
// it for `steps` entries after the turn.
GameRun walk_up_to_sleeper(const TempDir& tmp, int type, const std::string& name, int steps) {
    const std::string script = walk_up_script(whistle_and_turn_script(), kWalkToHanaFrom, steps);
    return play_in_trial_cave(tmp, kSleepersFloor, type, name, kSleepersRunFrames, script);
}
constexpr int kStepAsideFrom = 850;
constexpr int kStepsAside = 5;
auto colour_of(const sample_colours::Rgb& colour) {
    return [colour](const Px& c) { return near(c, colour, kKindTolerance); };
}

// The first picture after the turn in which `test` finds at least `blots`
// bodies of its colour.
template <class Test>
const Shot* first_with(const std::vector<Shot>& shots, Test test, int blots) {
    for (const Shot& s : shots)
        if (s.frame >= kBesideFrom && blots_of(s.picture, test, kLeastBodyPixels) >= blots) return &s;
    return nullptr;
}

} // namespace

TEST_F(SampleDiscTrialCave, TheKumaDeredeStandsWithItsTwoKumaKoderedesBesideTheSleepingFireDerede) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    // He steps aside: the followers keep behind their leader.
    std::string script = whistle_and_turn_script();
    for (int k = 0; k < kStepsAside; ++k) script += "," + std::to_string(kStepAsideFrom + 6 * k) + ":<";
    const GameRun run = play_in_trial_cave(tmp, kKumaFloor, kKumaType, "trialcave-kuma", kDeredeRunFrames, script);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    const std::vector<Shot> shots = read_shots(run.dumps, kDeredeRunFrames);
    const auto leader = colour_of(sample_colours::kKumaDerede);
    const auto follower = colour_of(sample_colours::kKumaKoderede);
    const auto fire = colour_of(sample_colours::kFireDerede);
    const Shot* together = nullptr;
    const Shot* withFire = nullptr;
    for (const Shot& s : shots) {
        if (s.frame < kBesideFrom || blots_of(s.picture, leader, kLeastBodyPixels) < 1 ||
            blots_of(s.picture, follower, kLeastBodyPixels) < 2)
            continue;
        if (!together) together = &s;
        if (!withFire && blots_of(s.picture, fire, kLeastBodyPixels) >= 1) withFire = &s;
    }
    if (!together && !shots.empty()) keep_png(shots.back(), "trialcave-kuma-last");
    ASSERT_NE(together, nullptr) << "the KumaDerede never shows with both followers";
    keep_png(*together, "trialcave-kuma-with-followers");
    // The FireDerede sleeps at its own spot beside them: one picture holds
    // all four in their colours.
    ASSERT_NE(withFire, nullptr) << "the FireDerede never shows beside the KumaDerede and its followers";
    keep_png(*withFire, "trialcave-kuma-and-fire");
}

TEST_F(SampleDiscTrialCave, TheFireDeredeShowsInItsColourForTheSquadThrownAtIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run =
        play_in_trial_cave(tmp, kSleepersFloor, kFireType, "trialcave-fire", kSleepersRunFrames, throws_script(6, 60));
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    const std::vector<Shot> shots = read_shots(run.dumps, kSleepersRunFrames);
    const Shot* seen = first_with(shots, colour_of(sample_colours::kFireDerede), 1);
    ASSERT_NE(seen, nullptr) << "the FireDerede never shows in its colour";
    keep_png(*seen, "trialcave-fire");
}

// The captain walks into it: his touch wakes it (and sets him on fire), it
// turns to him, the one nearest, and bites him (its "first attack"). (The
// squad thrown at it gives it burning Zibbis to turn to instead, which run
// from its mouth.)
TEST_F(SampleDiscTrialCave, TheFireDeredeWokenByTheCaptainsTouchBitesHim) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = walk_up_to_sleeper(tmp, kFireType, "trialcave-fire-bite", kWalkIntoFireSteps);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_NE(run.result.out.find("[Enemy] FireDerede (33): first attack\n"), std::string::npos)
        << lines_with(run.result.out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kSleepersRunFrames);
    const Shot* seen = first_with(shots, colour_of(sample_colours::kFireDerede), 1);
    ASSERT_NE(seen, nullptr) << "the FireDerede never shows in its colour";
}

TEST_F(SampleDiscTrialCave, TheHanaBurstsOutForTheSquadWalkedUpToItAndBites) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = walk_up_to_sleeper(tmp, kHanaType, "trialcave-hana", kWalkToHanaSteps);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    const std::vector<Shot> shots = read_shots(run.dumps, kSleepersRunFrames);
    const auto hana = colour_of(sample_colours::kHana);
    const Shot* risen = first_with(shots, hana, 1);
    ASSERT_NE(risen, nullptr) << "the Hana never shows above the ground";
    keep_png(*risen, "trialcave-hana");
    // Its burst throws the captain back; it follows and bites him.
    EXPECT_NE(run.result.out.find("[Enemy] Hana (84): first attack\n"), std::string::npos)
        << lines_with(run.result.out, "[Enemy]");
}

TEST_F(SampleDiscTrialCave, TheLeafDeredeStandsWithItsGloamlets) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run =
        play_in_trial_cave(tmp, kLeafFloor, kLeafType, "trialcave-leaf", kDeredeRunFrames, whistle_and_turn_script());
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    const std::vector<Shot> shots = read_shots(run.dumps, kDeredeRunFrames);
    const auto leaf = colour_of(sample_colours::kLeafDerede);
    const auto gloamlet = colour_of(kGloamlet);
    const Shot* together = nullptr;
    for (const Shot& s : shots)
        if (!together && s.frame >= kBesideFrom && blots_of(s.picture, leaf, kLeastBodyPixels) >= 1 &&
            blots_of(s.picture, gloamlet, kLeastBodyPixels / 3) >= 3)
            together = &s;
    ASSERT_NE(together, nullptr) << "the LeafDerede never shows with its Gloamlets";
    keep_png(*together, "trialcave-leaf-with-gloamlets");
}

namespace {

constexpr int kRockFloor = 5;
constexpr int kRockRunFrames = 860;

} // namespace

// The cave boot's floor tools on the floor whose hole lies under a rock: the
// census at 2.5 s finds the hole plugged, the rocks step breaks the rock a
// level a second from 1 s of the floor's clock and says so once it is gone,
// and the hole step then puts the captain 30 units from the open hole; the
// last picture shows him beside the hole's square, no rock on it.
TEST_F(SampleDiscTrialCave, TheRocksStepBreaksTheRockOverTheHoleAndTheCaptainStandsBesideIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_on_trial_floor(tmp, kRockFloor, "trialcave-rock", kRockRunFrames, "",
                                            {{"BRIMWATER_CAVE_ROCKS", "1"}, {"BRIMWATER_CAVE_HOLE", "1"}});
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    const std::string census = lines_with(out, "[caves] ");
    EXPECT_EQ(count_of(census, "[caves] floor 5: holes 1 (open 0), "), 1u) << census;
    const std::string floorLog = lines_with(out, "[cavetest] ");
    EXPECT_EQ(count_of(floorLog, "[cavetest] floor 5 of t_02: holes 1 (open 0, under a rock 1; "), 1u) << floorLog;
    const size_t broken =
        out.find("[cavetest] floor 5 of t_02: 1 rock(s) over the hole broken (a Zibbet's attack, 100000 damage)\n");
    ASSERT_NE(broken, std::string::npos) << floorLog;
    const size_t placed = out.find("[cavetest] floor 5 of t_02: the captain stood 30 units from the open hole (");
    ASSERT_NE(placed, std::string::npos) << floorLog;
    EXPECT_LT(broken, placed) << floorLog;

    const std::vector<Shot> shots = read_shots(run.dumps, kRockRunFrames);
    ASSERT_FALSE(shots.empty());
    const Shot& beside = shots.back();
    keep_png(beside, "trialcave-beside-the-open-hole");
    const auto hole = [](const Px& c) { return near(c, sample_colours::kCaveHole, 8); };
    const auto rock = [](const Px& c) { return near(c, sample_colours::kCaveExitRock, 8); };
    EXPECT_GT(middle_share(beside.picture, captain_orange), 0.01) << "no captain in the middle";
    EXPECT_GT(share(beside.picture, hole), 0.002) << "no hole beside the captain";
    EXPECT_GT(middle_share(beside.picture, hole), 0.0) << "the hole is not near the captain";
    EXPECT_EQ(share(beside.picture, rock), 0.0) << "the rock still stands over the hole";
    EXPECT_EQ(lines_with(run.disc_log, "user/Tervane/objects/ojamarock/arc.szs").rfind("found ", 0), 0u)
        << run.disc_log;
}
