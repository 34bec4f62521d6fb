// A boss floor that plays itself: BRIMWATER_BOOT=12 starts on the one floor
// of the sample disc's third cave, "t_03", where the giant Derede lies buried
// holding the cup. The cave test puts the captain beside it, so that it
// rises, and its timed blow fells it; the cup it lets fall is found, set
// beside the pod and carried in by two of the squad, and the captain is put
// beside the running geyser, which spouts where it stands.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/effect_archives.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_cave.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The floor is in play some 580 frames in, at 30 game frames a second: the
// captain stands beside the giant at 3 s of the floor's clock (frame 670),
// the blow comes at 6 s, the cup is in the pod near 16 s and the captain by
// the geyser a second later (about frame 1100).
constexpr int kBossFloorFrames = 1300;
// A buried giant rises only for prey close by: BRIMWATER_BOSS_NEAR puts the
// captain that close, and the blow falls once it stands.
constexpr const char* kBesideTheBoss = "50";
constexpr const char* kBlowAt = "6";
constexpr const char* kGeyserAfter = "1"; // seconds after the cup came in
// While the captain stands by the giant, the geyser is out of sight.
constexpr int kBesideTheBossFrom = 700;
constexpr int kBesideTheBossTo = 1000;
constexpr double kLeastGeyserShare = 0.002;
// The geyser's square within this many pixels of the captain.
constexpr double kBesideInPixels = 120.0;

bool geyser_green(const Px& c) { return near(c, sample_colours::kCaveGeyser, 8); }
bool spout_colour(const Px& c) {
    const effects::EffectId& e = effects::kGeyserSpout[0];
    return near(c, {e.r, e.g, e.b}, 12);
}

// Each of `lines`, in this order, in `out`.
void expectInOrder(const std::string& out, const std::vector<std::string>& lines) {
    size_t from = 0;
    for (const std::string& line : lines) {
        const size_t at = out.find(line, from);
        EXPECT_NE(at, std::string::npos) << "no \"" << line << "\" after the one before\n"
                                         << lines_with(out, "[cavetest]");
        if (at != std::string::npos) from = at + line.size();
    }
}

} // namespace

class SampleDiscBossFloor : public TempDirTest {};

TEST_F(SampleDiscBossFloor, TheBossFallsItsTreasureGoesIntoThePodAndTheCaptainStandsBesideTheGeyser) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kBossFloorFrames;
    options.padScript = "";
    options.playFrame = kCavePlayFrame;
    options.env = {{"BRIMWATER_BOOT", "12"},
                   {"BRIMWATER_FLOOR", "1"},
                   {"BRIMWATER_CAVE_LOG", "1"},
                   {"BRIMWATER_BOSS_NEAR", kBesideTheBoss},
                   {"BRIMWATER_BOSS_KILL", kBlowAt},
                   {"BRIMWATER_BOSS_TREASURE", "1"},
                   {"BRIMWATER_BOSS_GEYSER", kGeyserAfter}};
    const GameRun run = play(tmp, inst, "boss_floor", options);
    const std::string& out = run.result.out;
    keep_text(out + run.result.err, "boss_floor_log");
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");

    // The floor log names the giant; one blow fells it, and the cup it
    // drops goes the whole way: found loose where it fell, set by the pod,
    // carried in, then the exit.
    EXPECT_NE(out.find("[cavetest] floor 1 of t_03: holes 0 "), std::string::npos) << lines_with(out, "[cavetest]");
    EXPECT_NE(out.find("bosses: Sovereign Gulpmaw (health 600, "), std::string::npos) << lines_with(out, "[cavetest]");
    expectInOrder(out,
                  {"[cavetest] boss Sovereign Gulpmaw: the captain stands 50 units from it (",
                   "[cavetest] boss Sovereign Gulpmaw: the test's blow 1, 5600 damage (",
                   "[cavetest] floor 1 of t_03: the last boss is down at ",
                   "[cavetest] the boss's treasure lies loose: sample_cup, needs 2 Zibbet, ",
                   "[cavetest] the treasure run: the boss's treasure beside the pod (needs 2), 2 Zibbet carry it\n",
                   "[cavetest] the boss's treasure is in the pod at ",
                   "[cavetest] exit: the captain stands 50 units from the running geyser ("});
    EXPECT_NE(out.find("(1 blow(s) by the test, 0 of them at weapons)\n"), std::string::npos)
        << lines_with(out, "[cavetest]");
    EXPECT_EQ(count_of(out, "[cavetest] boss Sovereign Gulpmaw: the test's blow "), 1u) << "the first blow kills";
    EXPECT_EQ(lines_with(out, "[Onyon] the pod took in"), "[Onyon] the pod took in treasure \"sample_cup\"\n");
    EXPECT_EQ(lines_with(out, "[cavetest] no loose treasure"), "");
    EXPECT_EQ(lines_with(out, "[cavetest] exit: no running geyser"), "");

    // By the giant no geyser is in sight; in the last picture the captain
    // stands in the middle with the geyser's square beside him.
    const std::vector<Shot> shots = read_shots(run.dumps, kBossFloorFrames);
    ASSERT_FALSE(shots.empty());
    bool awayFromTheGeyser = false;
    for (const Shot& s : shots)
        if (s.frame >= kBesideTheBossFrom && s.frame <= kBesideTheBossTo && share(s.picture, geyser_green) == 0.0)
            awayFromTheGeyser = true;
    EXPECT_TRUE(awayFromTheGeyser) << "the geyser was in sight all the time";
    const Shot& beside = shots.back();
    keep_png(beside, "boss_floor_beside_the_geyser");
    EXPECT_GT(middle_share(beside.picture, captain_orange), 0.01) << "no captain in the middle";
    EXPECT_GT(share(beside.picture, geyser_green), kLeastGeyserShare) << "no geyser beside the captain";
    const Blot captain = blotOf(beside.picture, captain_orange);
    const Blot geyser = blotOf(beside.picture, geyser_green);
    EXPECT_LT(std::hypot(captain.x - geyser.x, captain.y - geyser.y), kBesideInPixels)
        << "captain at (" << captain.x << ", " << captain.y << "), geyser at (" << geyser.x << ", " << geyser.y << ")";
    // The open geyser's spout stands on it.
    ASSERT_GT(share(beside.picture, spout_colour), 0.0) << "the open geyser does not spout";
    const Blot spout = blotOf(beside.picture, spout_colour);
    EXPECT_LT(std::hypot(spout.x - geyser.x, spout.y - geyser.y), kBesideInPixels)
        << "spout at (" << spout.x << ", " << spout.y << "), geyser at (" << geyser.x << ", " << geyser.y << ")";
    EXPECT_EQ(missing_beyond(run.disc_log, kCaveLacks), std::vector<std::string>{}) << "the sample disc lacks these";
}
