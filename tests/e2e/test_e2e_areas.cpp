// The third and fourth areas and their caves in the built game on the
// sample disc: a test boot lands on each area's course, its ground in the
// area's own colour, and on the last floor of one cave of each, its rooms in
// the caves' colour; the disc log of each run misses nothing beyond what the
// game goes on without.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc_areas.h"
#include "tests/support/sample_disc_cave.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// The course's ground is in play well before this; the last floor's
// banner has given way to the cave HUD.
constexpr int kLandingFrames = 900;
constexpr double kLeastFloorShare = 0.2;

struct LaterAreaBoot {
    const char* name;
    const char* boot;  // BRIMWATER_BOOT
    const char* floor; // BRIMWATER_FLOOR, empty on the surface
    const char* bootLine;
    const char* course; // the course folder the landing reads
    sample_colours::Rgb floorColour;
};

// A cave's boot names the floor count of the game's cave; the disc's own
// definition has two floors, so its second is the last and the boot's
// floor 2 lands there.
const LaterAreaBoot kBoots[] = {
    {"third_area", "2", "", "[Brimwater] test boot: Puzzling Mere (BRIMWATER_BOOT=2)\n", "yakushima",
     sample_colours::kThirdGround},
    {"fourth_area", "3", "", "[Brimwater] test boot: Longing Heath (BRIMWATER_BOOT=3)\n", "last",
     sample_colours::kFourthGround},
    {"third_area_cave", "17", "2",
     "[Brimwater] test boot: Keep of Weavers (y_01), sublevel 2 of 5 (BRIMWATER_BOOT=17)\n", "",
     sample_colours::kCaveRoom},
    {"fourth_area_cave", "21", "2",
     "[Brimwater] test boot: Grotto of Turmoil (l_01), sublevel 2 of 10 (BRIMWATER_BOOT=21)\n", "",
     sample_colours::kCaveRoom},
};

class SampleDiscLaterAreas : public TempDirTest, public ::testing::WithParamInterface<LaterAreaBoot> {};

std::map<std::string, std::string> lacks_of(const LaterAreaBoot& boot) {
    return *boot.floor ? kCaveFloorLacks : later_area_lacks(boot.course);
}

} // namespace

TEST_P(SampleDiscLaterAreas, ATestBootLandsOnTheAreaOrItsCaveInItsOwnColours) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const LaterAreaBoot& boot = GetParam();
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.playFrame = *boot.floor ? kCavePlayFrame : kAreaPlayFrame;
    options.frames = kLandingFrames;
    options.padScript = "";
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", boot.boot}};
    if (*boot.floor) options.env["BRIMWATER_FLOOR"] = boot.floor;
    const GameRun run = play(tmp, inst, boot.name, options);
    const std::string& out = run.result.out;
    keep_text(out, std::string("later_area_") + boot.name + "_log");
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find(boot.bootLine), std::string::npos) << lines_with(out, "[Brimwater] test boot: ");
    if (!*boot.floor)
        EXPECT_NE(run.disc_log.find(std::string("found user/Yovan/map/") + boot.course + "/light.ini\n"),
                  std::string::npos)
            << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, lacks_of(boot)), std::vector<std::string>{})
        << "the sample disc lacks these";
    const std::vector<Shot> shots = read_shots(run.dumps, kLandingFrames);
    ASSERT_FALSE(shots.empty());
    const Shot& last = shots.back();
    keep_png(last, std::string("later_area_") + boot.name);
    EXPECT_GT(share(last.picture, [&](const Px& c) { return near(c, boot.floorColour, 30); }), kLeastFloorShare)
        << "the floor's colour is not in the picture";
}

INSTANTIATE_TEST_SUITE_P(Boots, SampleDiscLaterAreas, ::testing::ValuesIn(kBoots),
                         [](const ::testing::TestParamInfo<LaterAreaBoot>& info) { return info.param.name; });
