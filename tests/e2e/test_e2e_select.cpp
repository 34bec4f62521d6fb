// The area-select boot on the sample disc: BRIMWATER_BOOT=4 starts the story
// on the world map, past the title and the file select. The map's sea and
// area 0's land show, the rocket hovers above area 0 once it has looped
// (the sample disc has no extras archive for the side bars); A and A again
// on the enter window's first row land the rocket and load the area.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/effect_archives.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_world_map.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

namespace wl = world_map_layout;
namespace sc = sample_colours;

// The boot, the story section's start and some seconds on the map, where
// the boot's second area is new: the rocket hovers over area 0 while the
// map reveals it, then flies to it. Left takes it back to area 0 (the one
// the sample disc holds), A asks to land there, A on the first row answers
// yes, and the area loads.
constexpr int kRevealedBy = 700;
constexpr int kBackAt = 1250;
constexpr int kLandAt = 1450;
constexpr int kYesAt = 1600;
constexpr int kSelectFrames = 2100;

// What the area select and the first area it loads ask for and the disc
// does not hold.
const std::map<std::string, std::string>& kSelectLacks = kFirstAreaLacks;

class SampleDiscAreaSelect : public TempDirTest {};

} // namespace

TEST_F(SampleDiscAreaSelect, BootFourStartsTheStoryInTheAreaSelect) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.frames = kSelectFrames;
    options.padScript =
        std::to_string(kBackAt) + ":<," + std::to_string(kLandAt) + ":A," + std::to_string(kYesAt) + ":A";
    options.scene = SceneSize::Small;
    // The first two areas open (a test boot opens all four): the map
    // reveals the second alone.
    options.env = {{"BRIMWATER_BOOT", "4"}, {"BRIMWATER_BOOT_COURSES", "2"}};
    // A player who has every achievement already: the area's load raises no
    // pop-up (what follows the landing is not this run's).
    writeFile(inst / "zibbet2_achievements.txt", every_achievement_unlocked());
    const GameRun run = play(tmp, inst, "select", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(
        lines_with(out, "[Brimwater] test boot"),
        "[Brimwater] test boot: the area select (BRIMWATER_BOOT=4)\n[Brimwater] test boot: only the first 2 area(s) "
        "open (BRIMWATER_BOOT_COURSES)\n");
    // The game flow starts the story game, not the title.
    EXPECT_EQ(lines_with(out, "GameFlow::createSection"),
              "[PC Port] GameFlow::createSection flag=2 (SingleGame=2 Challenge=3 Vs=30)\n");
    // The map's screen and its effects came from their archives.
    EXPECT_NE(run.disc_log.find("new_screen/eng/worldmap.szs"), std::string::npos) << run.disc_log;
    EXPECT_NE(run.disc_log.find("user/Quillory/effect/eff2d_world_map.qpc"), std::string::npos) << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, kSelectLacks), std::vector<std::string>{}) << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kSelectFrames);
    const auto share = [](const Picture& p, float x, float y, float w, float h, const sc::Rgb& colour) {
        return colour_share_in_2d_box(p, x, y, w, h, colour, 16);
    };
    // Above an area's landing mark, where the rocket hovers.
    const auto rocketOver = [&](int area) {
        return [&, area](const Picture& p) {
            const float x = wl::kLandingX[area], y = wl::kLandingY[area] - wl::kHoverRise;
            // The rocket follows the mark's place in the map's tuned space
            // (0.95 of the layout's) while the icon layout is drawn untuned:
            // it stands up to 5% nearer the top left corner than the mark.
            const float x0 = 0.95f * x - 15.0f, y0 = 0.95f * y - 22.0f;
            return share(p, x0, y0, x + 5.0f - x0, y + 2.0f - y0, sc::kWorldMapRocket) > 0.2;
        };
    };
    const Shot* map = last_shot_between(shots, 300, kRevealedBy, rocketOver(0));
    ASSERT_TRUE(map) << "no frame shows the rocket over area 0 while the map reveals area 1";
    keep_png(*map, "world_map_hover");
    const Shot* newArea = last_shot_between(shots, kRevealedBy, kBackAt, rocketOver(1));
    ASSERT_TRUE(newArea) << "no frame before A shows the rocket over the new area 1";
    keep_png(*newArea, "world_map_new_area");
    ASSERT_TRUE(last_shot_between(shots, kBackAt + 60, kLandAt, rocketOver(0)))
        << "left did not bring it back to area 0";
    EXPECT_GT(share(map->picture, 20.0f, 60.0f, 60.0f, 60.0f, sc::kWorldMapSea), 0.8) << "the sea";
    EXPECT_GT(
        share(map->picture, wl::kLandingX[0] - 60.0f, wl::kLandingY[0] + 10.0f, 40.0f, 20.0f, sc::worldMapLand(0)), 0.8)
        << "area 0's land";
    // The information window on the new area, faded in: its surface row
    // (the disc's area 1 holds no treasure, so it is complete: none of none)
    // shows the slash and the completion mark, and the cycling row's
    // sparkles burn on the count's and the total's ones.
    const float rowY = wl::kInfoSurfaceY + 1.0f;
    const auto inRow = [&](float x, float w, const sc::Rgb& colour) {
        return share(newArea->picture, wl::kInfoX + x, rowY, w, wl::kInfoRowHeight - 2.0f, colour);
    };
    EXPECT_GT(inRow(4.0f, 90.0f, sc::kWorldMapInfoRow), 0.5) << "the window's surface row";
    EXPECT_GT(inRow(wl::kInfoCountX + wl::kInfoDigitStep, wl::kInfoDigitWidth, sc::kWorldMapInfoSlash), 0.5)
        << "the slash of a complete row";
    EXPECT_GT(inRow(wl::kInfoMarkX, 8.0f, sc::kWorldMapInfoMark), 0.3) << "the completion mark";
    const effects::EffectId& sparkle = effects::kWorldMapCountSparkle;
    for (float ones : {wl::kInfoCountX, wl::kInfoTotalX})
        EXPECT_GT(inRow(ones - 2.0f, wl::kInfoDigitWidth + 4.0f, sc::Rgb{sparkle.r, sparkle.g, sparkle.b}), 0.3)
            << "a sparkle on the ones at " << ones;
    // The map's flare burns on its anchor (top right) from the archive.
    const effects::EffectId& flare = effects::kWorldMapFlare;
    EXPECT_GT(share(newArea->picture, 480.0f, 0.0f, 120.0f, 80.0f, sc::Rgb{flare.r, flare.g, flare.b}), 0.005)
        << "the map's flare";
    EXPECT_LT(share(map->picture, wl::kLandingX[1] - 8.0f, wl::kLandingY[1] - 50.0f, 16.0f, 20.0f, sc::kWorldMapRocket),
              0.1)
        << "no rocket over area 1 yet";
    // Landed: the area's course loads and its squad comes.
    EXPECT_NE(run.disc_log.find("user/Yovan/map/tutorial/defaultgen.txt"), std::string::npos) << run.disc_log;
}
