// The Imomushi and the berry plant, in play on the sample disc: on the
// second day (BRIMWATER_STORY_STATE=longing starts the first area there; the
// debt preset would send a treasure to the ship, the captain with it) a
// berry plant grows beside the Imomushi's home and bears its berries within
// seconds. Warped beside the Imomushi (BRIMWATER_WARP=enemy:65), the captain
// and his squad stand beyond its private distance: it comes up for the
// berries, crawls to the plant, climbs the stem and bites at its top (its
// "first attack"). The first day's runs have no plant (the course's own
// plant file places none), so they draw the same random numbers as before.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_burrowers.h"
#include "tests/support/sample_disc_plants.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

constexpr int kBerryFrames = 1600;
constexpr int kBerryInPlayFrom = 680;
constexpr int kBerryTolerance = 10;
constexpr int kImomushiType = 65;

// The rows and columns a colour covers in a picture's columns from `left`
// to `right`; empty (count 0) when it shows nowhere there.
struct Extent {
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    int count = 0;
};
Extent extent_in(const Picture& p, const sample_colours::Rgb& colour, int left, int right) {
    Extent e;
    for (int y = 0; y < p.height; ++y)
        for (int x = std::max(0, left); x <= std::min(p.width - 1, right); ++x)
            if (near(p.at(x, y), colour, kBerryTolerance)) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
                ++e.count;
            }
    return e;
}
Extent extent_of(const Picture& p, const sample_colours::Rgb& colour) { return extent_in(p, colour, 0, p.width - 1); }
// Within the stem's columns widened by `margin` on either side (other
// creatures of a near colour stand elsewhere).
Extent extent_near(const Picture& p, const sample_colours::Rgb& colour, const Extent& stem, int margin) {
    return extent_in(p, colour, stem.left - margin, stem.right + margin);
}

// The Imomushi's body beside the stem (it is 12 units across, the stem 6)
// and the berries on it.
constexpr int kNearStem = 14;
constexpr int kLeastBerryPixels = 8;
constexpr int kLeastBodyPixels = 20;

bool berries_on_stem(const Picture& p) {
    const Extent stem = extent_of(p, sample_colours::kBerryStem);
    return stem.count > 0 && extent_near(p, sample_colours::kBerry, stem, kNearStem).count >= kLeastBerryPixels;
}

// Risen: its body shows beside the stem.
bool risen_by_stem(const Picture& p) {
    const Extent stem = extent_of(p, sample_colours::kBerryStem);
    return stem.count > 0 && extent_near(p, sample_colours::kImomushi, stem, kNearStem).count >= kLeastBodyPixels;
}

// Up the stem: its lowest row above the middle of the stem.
bool up_the_stem(const Picture& p) {
    const Extent stem = extent_of(p, sample_colours::kBerryStem);
    const Extent body = extent_near(p, sample_colours::kImomushi, stem, kNearStem);
    return stem.count > 0 && body.count >= kLeastBodyPixels && body.bottom < (stem.top + stem.bottom) / 2;
}

// Each picture's stem and the Imomushi's body beside it, a line each: what
// a failed look at the pictures saw.
std::string stem_report(const std::vector<Shot>& shots) {
    std::string lines;
    for (const Shot& s : shots) {
        const Extent stem = extent_of(s.picture, sample_colours::kBerryStem);
        const Extent body = extent_near(s.picture, sample_colours::kImomushi, stem, kNearStem);
        lines += "frame " + std::to_string(s.frame) + ": stem rows " + std::to_string(stem.top) + "-" +
                 std::to_string(stem.bottom) + ", body " + std::to_string(body.count) + " px down to row " +
                 std::to_string(body.bottom) + "\n";
    }
    return lines;
}

class SampleDiscBerry : public TempDirTest {};

} // namespace

TEST_F(SampleDiscBerry, TheImomushiRisesForTheSecondDaysBerryPlantClimbsItAndBitesAtItsTop) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kBerryFrames;
    options.padScript = ""; // he stands where the warp puts him
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"BRIMWATER_STORY_STATE", "longing"},
                   {"BRIMWATER_WARP", "enemy:" + std::to_string(kImomushiType)}};
    const GameRun run = play(tmp, inst, "berry", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[story state] longing: "), std::string::npos) << lines_with(out, "[story state]");
    EXPECT_NE(out.find("(day 2, "), std::string::npos) << lines_with(out, "[story state]");
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type 65,"), std::string::npos) << lines_with(out, "warp");
    EXPECT_NE(out.find("[Enemy] Imomushi (65): first attack\n"), std::string::npos) << lines_with(out, "[Enemy]");

    for (const char* found :
         {"found user/Tervane/objects/plants/arc.szs\n", "found user/Tervane/objects/plants/texts.szs\n",
          "found /user/Yovan/Pellet/us/fruit/arc.szs\n", "found /user/Yovan/map/tutorial/plantsgen.txt\n",
          "found user/Yovan/map/tutorial/day/1.txt\n", "found /enemy/data/Imomushi/model.szs\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found;
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kBerryFrames);
    ASSERT_FALSE(shots.empty());
    const Shot* berries = first_shot_between(shots, kBerryInPlayFrom, kBerryFrames + 1, berries_on_stem);
    ASSERT_NE(berries, nullptr) << "no frame shows the plant's berries on its stem";
    keep_png(*berries, "berry-plant");
    const Shot* risen = first_shot_between(shots, kBerryInPlayFrom, kBerryFrames + 1, risen_by_stem);
    ASSERT_NE(risen, nullptr) << "the Imomushi never shows beside the berry plant\n" << stem_report(shots);
    keep_png(*risen, "berry-imomushi-risen");
    const Shot* climbed = first_shot_between(shots, risen->frame, kBerryFrames + 1, up_the_stem);
    ASSERT_NE(climbed, nullptr) << "the Imomushi never climbs the berry plant's stem\n" << stem_report(shots);
    keep_png(*climbed, "berry-imomushi-on-stem");
}
