// The work items on the sample disc's first area, laid over the run's own copy of the
// course (the shared disc holds their folders): BRIMWATER_BOOT=0 plays it,
// BRIMWATER_WARP=cave puts the captain and his squad 50 units north of the
// cave entrance facing it, and X dismisses the squad there. Its Zibbis go to
// the work round them: the gate behind them falls segment by segment and
// goes from the picture, the short bridge on their right is built and its
// deck shows, the blight rock on their left is pulled apart level by level
// (BRIMWATER_LOG_WORK tells each change). The electric gate and the cave
// entrance stand in the picture ahead, and every file the work items open
// is on the disc.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_cave.h"
#include "tests/support/sample_disc_work_items.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The boot and the story section's load, the warp 2.5 s into the stage
// (about frame 700), the dismissal at frame 760 and the work, done some
// 150 frames later.
constexpr int kWorkFrames = 1100;
constexpr int kDismissAt = 760;
constexpr const char* kDismiss = "760:X,790:X";

constexpr int kTolerance = 12;
// The least share of the picture a work item in view covers.
constexpr double kInView = 0.001;

bool shows(const Picture& p, const sample_colours::Rgb& colour) {
    return share(p, [&](const Px& c) { return near(c, colour, kTolerance); }) >= kInView;
}

class SampleDiscWorkItems : public TempDirTest {};

} // namespace

TEST_F(SampleDiscWorkItems, TheDismissedSquadBreaksTheGateBuildsABridgeAndPullsTheBlightRockApart) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    lay_over_assets(inst, sample_work_item_course());

    PlayOptions options;
    options.frames = kWorkFrames;
    options.playFrame = kAreaPlayFrame;
    options.padScript = kDismiss;
    options.scene = SceneSize::Small;
    options.env = {
        {"BRIMWATER_BOOT", "0"}, {"BRIMWATER_WARP", "cave"}, {"BRIMWATER_LOG_WORK", "1"}, {"BRIMWATER_LOG_SQUAD", "1"}};
    const GameRun run = play(tmp, inst, "work-items", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");

    // The course's items stand, and the captain is put beside the entrance.
    EXPECT_EQ(lines_with(out, "[Brimwater] work items:"),
              "[Brimwater] work items: 1 gate(s), 1 electric gate(s), bridges: s_bridge slope_u l_bridge, 1 blight "
              "rock(s), 1 cave entrance(s)\n")
        << out;
    // The squad is dismissed where the warp put it (a stall of a loaded
    // machine restarts the stage's clock, and with it the warp, later).
    EXPECT_TRUE(in_order(out, {"[Brimwater] warp: the captain stands 50 units from it (20 0 -385)\n",
                               "[Brimwater] squad: 0 Zibbet follow the captain\n"}))
        << lines_with(out, "[Brimwater]");
    // Each item's change, in its order.
    EXPECT_TRUE(in_order(out, {"[Brimwater] work: gate at (20 -250): 1 of 3 segments down\n",
                               "[Brimwater] work: gate at (20 -250): 2 of 3 segments down\n",
                               "[Brimwater] work: gate at (20 -250): 3 of 3 segments down, the gate is down\n"}))
        << lines_with(out, "[Brimwater] work");
    EXPECT_NE(out.find("[Brimwater] work: s_bridge at (95 -355): 1 of 1 stages built, the bridge is built\n"),
              std::string::npos)
        << lines_with(out, "[Brimwater] work");
    EXPECT_TRUE(in_order(out, {"[Brimwater] work: blight rock at (-55 -350): 1 of 3 levels broken\n",
                               "[Brimwater] work: blight rock at (-55 -350): 2 of 3 levels broken\n",
                               "[Brimwater] work: blight rock at (-55 -350): 3 of 3 levels broken, the rock is "
                               "pulled apart\n"}))
        << lines_with(out, "[Brimwater] work");
    EXPECT_EQ(lines_with(out, "electric gate at"), "") << "no Zibbi works on the electric gate";

    // The pictures: the entrance, the electric gate, the rock and the gate
    // in view once the captain stands there; the bridge's deck not yet. The
    // gate goes from the picture and the deck comes, each for good.
    const std::vector<Shot> shots = read_shots(run.dumps, kWorkFrames, kDismissAt);
    ASSERT_FALSE(shots.empty());
    const Shot& first = shots.front();
    keep_png(first, "work-items-dismissed");
    EXPECT_TRUE(shows(first.picture, sample_colours::kCaveHole)) << "the cave entrance, frame " << first.frame;
    EXPECT_TRUE(shows(first.picture, sample_colours::kElectricGate)) << "the electric gate, frame " << first.frame;
    EXPECT_TRUE(shows(first.picture, sample_colours::kGate)) << "the gate, frame " << first.frame;
    EXPECT_TRUE(shows(first.picture, sample_colours::kCaveExitRock)) << "the blight rock, frame " << first.frame;
    EXPECT_FALSE(shows(first.picture, sample_colours::kBridges[0])) << "the bridge's deck, frame " << first.frame;
    const auto gate_in_view = [](const Picture& p) { return shows(p, sample_colours::kGate); };
    const auto deck_in_view = [](const Picture& p) { return shows(p, sample_colours::kBridges[0]); };
    const Shot* gateGone =
        first_shot_between(shots, kDismissAt, kWorkFrames + 1, [&](const Picture& p) { return !gate_in_view(p); });
    const Shot* deckBuilt = first_shot_between(shots, kDismissAt, kWorkFrames + 1, deck_in_view);
    ASSERT_NE(gateGone, nullptr) << "the gate stands in every picture";
    ASSERT_NE(deckBuilt, nullptr) << "no picture shows the bridge's deck";
    keep_png(*gateGone, "work-items-gate-down");
    keep_png(*deckBuilt, "work-items-bridge-built");
    EXPECT_EQ(last_shot_between(shots, gateGone->frame, kWorkFrames + 1, gate_in_view), nullptr)
        << "the gate shows again after frame " << gateGone->frame;
    EXPECT_EQ(
        last_shot_between(shots, deckBuilt->frame, kWorkFrames + 1, [&](const Picture& p) { return !deck_in_view(p); }),
        nullptr)
        << "the deck goes again after frame " << deckBuilt->frame;
    EXPECT_TRUE(shows(shots.back().picture, sample_colours::kElectricGate))
        << "the electric gate, frame " << shots.back().frame;

    // The work items' files came from the disc, and nothing else is missing.
    for (const char* found :
         {"found user/Tervane/objects/gates/gate-arc.szs\n", "found user/Tervane/objects/gates/e-gate-arc.szs\n",
          "found user/Tervane/bridge/s_bridge/arc.szs\n", "found user/Tervane/bridge/slope_u/arc.szs\n",
          "found user/Tervane/bridge/l_bridge/arc.szs\n", "found user/Tervane/objects/ojamarock/arc.szs\n",
          "found user/Tervane/objects/dungeon_hole/arc.szs\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}
