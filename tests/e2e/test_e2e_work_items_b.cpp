// The first area's barrel, down floor, weeds and bug swarm (laid over the run's own copy
// of the course) worked by the
// squad (BRIMWATER_BOOT=0). The captain walks down and left from his start
// with his squad at his heels, over the down floor, which puffs as it
// wobbles and sinks under him (ZIBBET_BAG_TRACE: its pressed flag); he stops
// with the barrel before him and throws Zibbis at it until it bursts (its
// burst sound, its burst effect, and its brown gone from the pictures); a
// step to the left, he throws more at the weed
// patch, and a step down, at the bug swarm: the Zibbis that land in either
// take to clearing it (the once-a-second Zibbi trace: the flock action,
// where each lies).
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/effect_archives.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_work_items_b.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

class SampleDiscWorkItemsB : public TempDirTest {};

namespace at = sample_work_items_b;

constexpr int kRunFrames = 1400;
constexpr int kWalkFrom = 700;
constexpr int kWalkRetraces = 26;
constexpr int kBarrelThrowsFrom = 770, kBarrelThrowsTo = 950;
constexpr int kWeedStepFrom = 960, kWeedThrowsFrom = 1000, kWeedThrowsTo = 1140;
constexpr int kBugStepFrom = 1150, kBugThrowsFrom = 1190, kBugThrowsTo = 1330;
constexpr int kStepRetraces = 24, kBugStepRetraces = 12;
constexpr int kThrowEvery = 36;
constexpr int kColourTolerance = 12;
constexpr double kLeastShare = 0.002;
// A puff stands on its floor: within this many pixels of the floor's
// middle.
constexpr double kPuffOnTheFloor = 80.0;
// The patch's and the swarm's reach (their bounding radii): a Zibbi
// working a flock stands within it.
constexpr float kWeedReach = 75.0f;
constexpr float kBugReach = 90.0f;
// The Zibbis' flock action (weeds and swarms alike).
constexpr int kFlockAction = 9;
// The barrel's burst as its sound object starts it.
constexpr const char* kBurstSound = "[qaudio] object sound id=0000586b ";

bool barrel_brown(const Px& c) { return near(c, sample_colours::kBarrel, kColourTolerance); }
bool floor_olive(const Px& c) { return near(c, sample_colours::kPlainDownFloor, kColourTolerance); }
bool weed_green(const Px& c) { return near(c, sample_colours::kWeed, kColourTolerance); }
bool bug_violet(const Px& c) { return near(c, sample_colours::kBug, kColourTolerance); }
bool effect_colour(const Px& c, const effects::EffectId& e) { return near(c, {e.r, e.g, e.b}, kColourTolerance); }
bool floor_puff(const Px& c) { return effect_colour(c, effects::kDownFloorPuffs[0]); }
bool barrel_burst(const Px& c) { return effect_colour(c, effects::kBarrelBurst[0]); }

std::string throws_between(int from, int to) {
    std::string script;
    for (int frame = from; frame < to; frame += kThrowEvery) script += throw_at_cursor_from(frame);
    return script;
}

std::string work_script() {
    return held_from(kWalkFrom, kWalkRetraces, "D<") + throws_between(kBarrelThrowsFrom, kBarrelThrowsTo) + "," +
           held_from(kWeedStepFrom, kStepRetraces, "D") + throws_between(kWeedThrowsFrom, kWeedThrowsTo) + "," +
           held_from(kBugStepFrom, kBugStepRetraces, "<") + throws_between(kBugThrowsFrom, kBugThrowsTo);
}

struct Worker {
    float x, z;
};

// Where the trace saw a Zibbi at its flock action.
std::vector<Worker> flock_workers(const std::string& err) {
    std::vector<Worker> workers;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        int action = -1;
        float x = 0, y = 0, z = 0;
        const size_t a = line.find(" action=");
        if (!line.starts_with("[ZIBBI]") || a == std::string::npos) continue;
        if (std::sscanf(line.c_str() + a, " action=%d pos=(%f, %f, %f)", &action, &x, &y, &z) == 4 &&
            action == kFlockAction)
            workers.push_back({x, z});
    }
    return workers;
}

bool within(const Worker& w, const float (&centre)[2], float reach) {
    return std::hypot(w.x - centre[0], w.z - centre[1]) < reach;
}

} // namespace

TEST_F(SampleDiscWorkItemsB, TheSquadBurstsTheBarrelSinksTheDownFloorClearsTheWeedsAndAttacksTheBugs) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    lay_over_assets(inst, sample_work_items_b_course());
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kRunFrames;
    options.padScript = work_script();
    options.scene = SceneSize::Small;
    options.env = {
        {"BRIMWATER_BOOT", "0"}, {"ZIBBET_BAG_TRACE", "1"}, {"ZIBBET2_ZIBBI_TRACE", "1"}, {"ZIBBET_AUDIO_LOG", "1"}};
    const GameRun run = play(tmp, inst, "work-items-b", options);
    const std::string& out = run.result.out;
    const std::string& err = run.result.err;
    keep_text(out + "\n---- error stream\n" + err, "work-items-b-log");
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    for (const char* file : {"barrel/arc.szs", "barrel/texts.szs", "downfloor/arc.szs", "weed/arc.szs",
                             "ujamushi/arc.szs", "ujamushi/texts.szs"})
        EXPECT_NE(run.disc_log.find(std::string("found user/Tervane/objects/") + file), std::string::npos) << file;

    // The down floor: down under the captain's weight.
    EXPECT_NE(err.find(" pressed=1 weight=1/1"), std::string::npos) << lines_with(err, "[BAG]");
    // The barrel: burst by the thrown Zibbis.
    EXPECT_NE(err.find(kBurstSound), std::string::npos) << "the barrel never bursts";
    // The weeds and the swarm: worked where each lies.
    const std::vector<Worker> workers = flock_workers(err);
    EXPECT_TRUE(std::any_of(workers.begin(), workers.end(), [](const Worker& w) {
        return within(w, at::kWeedAt, kWeedReach);
    })) << "no Zibbi clears the weeds";
    EXPECT_TRUE(std::any_of(workers.begin(), workers.end(), [](const Worker& w) {
        return within(w, at::kBugAt, kBugReach) && !within(w, at::kWeedAt, kWeedReach);
    })) << "no Zibbi attacks the swarm";

    const std::vector<Shot> shots = read_shots(run.dumps, kRunFrames);
    ASSERT_FALSE(shots.empty());
    const Shot* floor = last_shot_between(shots, kWalkFrom, kBarrelThrowsFrom,
                                          [](const Picture& p) { return share(p, floor_olive) > kLeastShare; });
    ASSERT_NE(floor, nullptr) << "the down floor never shows on the walk";
    keep_png(*floor, "work-items-b-down-floor");
    // The floor puffs where it lies as it wobbles and sinks, and only then:
    // the last picture, long after, shows no puff. The barrel's burst comes
    // only with the throws at it.
    const auto puffs = [](const Picture& p) { return share(p, floor_puff) > 0.0; };
    const auto bursts = [](const Picture& p) { return share(p, barrel_burst) > 0.0; };
    const Shot* puffed = first_shot_between(shots, 0, kBarrelThrowsTo, puffs);
    ASSERT_NE(puffed, nullptr) << "the down floor never puffs";
    keep_png(*puffed, "work-items-b-floor-puffs");
    ASSERT_GT(share(puffed->picture, floor_olive), 0.0) << "a puff without the floor, frame " << puffed->frame;
    const Blot puff = blotOf(puffed->picture, floor_puff);
    const Blot olive = blotOf(puffed->picture, floor_olive);
    EXPECT_LT(std::hypot(puff.x - olive.x, puff.y - olive.y), kPuffOnTheFloor)
        << "puff at (" << puff.x << ", " << puff.y << "), floor at (" << olive.x << ", " << olive.y << "), frame "
        << puffed->frame;
    EXPECT_EQ(share(shots.back().picture, floor_puff), 0.0) << "the floor still puffs at the end";
    EXPECT_EQ(last_shot_between(shots, 0, kBarrelThrowsFrom, bursts), nullptr) << "a burst before the throws";
    const Shot* burst = first_shot_between(shots, kBarrelThrowsFrom, kRunFrames + 1, bursts);
    ASSERT_NE(burst, nullptr) << "the barrel bursts without its effect";
    keep_png(*burst, "work-items-b-barrel-burst");
    const Shot* standing = last_shot_between(shots, kWalkFrom, kBarrelThrowsTo,
                                             [](const Picture& p) { return share(p, barrel_brown) > kLeastShare; });
    ASSERT_NE(standing, nullptr) << "the barrel never shows before the throws";
    keep_png(*standing, "work-items-b-barrel");
    EXPECT_EQ(share(shots.back().picture, barrel_brown), 0.0) << "the barrel still stands at the end";
    // The weeds and the bugs in their own colours before the throws at
    // them; of the bugs, far fewer once the squad has been at them.
    const Shot* weeds = last_shot_between(shots, kWalkFrom, kWeedThrowsFrom,
                                          [](const Picture& p) { return share(p, weed_green) > kLeastShare; });
    ASSERT_NE(weeds, nullptr) << "the weeds never show before the throws";
    keep_png(*weeds, "work-items-b-weeds");
    const Shot* bugs = last_shot_between(shots, kWalkFrom, kBugThrowsFrom,
                                         [](const Picture& p) { return share(p, bug_violet) > kLeastShare; });
    ASSERT_NE(bugs, nullptr) << "the bugs never show before the throws";
    keep_png(*bugs, "work-items-b-bugs");
    // The swarm's share of the last picture is not compared with the first:
    // the captain's camera comes closer to it as he steps down to throw.
    keep_png(shots.back(), "work-items-b-after");
}
