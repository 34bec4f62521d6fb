// The carry warp on the sample disc: BRIMWATER_BOOT=0 plays the first area,
// and BRIMWATER_WARP=pellet, once the test squad stands round the captain,
// makes a "1" pellet (the course has no loose number pellet) beside the
// ship, puts the captain 45 units from it and sends his squad to carry it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_pellets.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The boot and the story section's load, the squad 120 frames into play,
// the warp once the squad is there, and some seconds of the carry.
constexpr int kCarryFrames = 1200;

class SampleDiscCarry : public TempDirTest {};

} // namespace

TEST_F(SampleDiscCarry, APelletWarpMakesAOnePelletBesideTheShipAndTheSquadCarriesIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.frames = kCarryFrames;
    options.padScript = "";
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_WARP", "pellet"}};
    const GameRun run = play(tmp, inst, "carry", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0))
        << "signal " << run.result.signal << (run.result.timed_out ? " (timed out)" : "") << "\n"
        << out << run.result.err;
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "[Brimwater] test squad"), "[Brimwater] test squad: 20 Zibbet for the captain\n");
    EXPECT_EQ(lines_with(out, "[Brimwater] warp pellet"),
              "[Brimwater] warp pellet: no loose number pellet on this stage (0 on Pellet Blossoms): a \"1\" pellet "
              "made\n"
              "[Brimwater] warp pellet: a number pellet (needs 1) beside the ship, 1 Zibbet carry it\n")
        << out;

    // The ship and the number pellets came from the disc.
    for (const char* found : {"found user/Tervane/ufo/arc.szs\n", "found /user/Yovan/Pellet/us/pellet_texts.szs\n",
                              "found /user/Yovan/Pellet/us/number/arc.szs\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found << run.disc_log;
    // The first area's files, the ship's and the pellets' among them, are
    // on the disc but those it lacks by design.
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{}) << "the sample disc lacks these";
}
