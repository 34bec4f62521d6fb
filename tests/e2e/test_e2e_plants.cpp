// The decorative plants in play on the sample disc: BRIMWATER_BOOT=0 plays
// the first area, whose far corner behind the start holds three plants of
// three kinds, the marguerite hiding butterflies. Warped beside the
// marguerite (BRIMWATER_WARP=enemy:87) once his squad stands round him, the
// captain walks through it with his squad at his heels: their steps shake
// it (its "first shake" line; plants neither attack nor die) and its
// butterflies rise above it, in their wings' colour, where no wing showed
// before the walk. Warped there alone, before his squad has come to him,
// the captain himself walks into it: it rustles for him and shakes, and
// its butterflies rise.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_spider.h"
#include "tests/support/sample_disc_swarms.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

class SampleDiscPlants : public TempDirTest {};

constexpr int kMargaretType = 87;
// The warp at five seconds of the area's clock (about frame 690), when
// every Zibbi of the squad follows him and none is left in the plant.
constexpr const char* kWarpAt = "5";
constexpr int kPlantFrames = 960;
// He stands 45 units beyond the plant, facing it and the camera; from frame
// 780 he walks on (stick down: towards the camera) for 24 frames, some 70
// units, through it and past it, short of the area's edge.
constexpr int kWalkFrom = 780;
constexpr int kWalkEntries = 4;
constexpr int kInPlayFrom = 700;
constexpr int kColourTolerance = 10;
// Pixels of a colour enough for the plant or a few butterflies in the small
// scene's picture.
constexpr double kLeastShare = 0.0002;
constexpr int kLeastWingsAbove = 20;

bool margaret_pink(const Px& c) { return near(c, sample_colours::kMargaret, kColourTolerance); }
bool wing_yellow(const Px& c) { return near(c, sample_colours::kShijimiWing, kColourTolerance); }

// The plant's topmost row and its columns in a picture; none found: -1.
struct PlantBox {
    int top = -1;
    int left = 0;
    int right = 0;
};

PlantBox plant_box(const Picture& p) {
    PlantBox box;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (!margaret_pink(p.at(x, y))) continue;
            if (box.top < 0) {
                box.top = y;
                box.left = box.right = x;
            }
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
        }
    return box;
}

// The wing pixels above the plant's top, within a plant's height to either
// side of its columns.
int wings_above(const Picture& p, const PlantBox& box) {
    if (box.top < 0) return 0;
    const int reach = box.right - box.left + 1 + p.width / 8;
    int count = 0;
    for (int y = 0; y < box.top; ++y)
        for (int x = std::max(0, box.left - reach); x <= std::min(p.width - 1, box.right + reach); ++x)
            if (wing_yellow(p.at(x, y))) ++count;
    return count;
}

// The first area played with the captain warped beside the marguerite at
// `warpAt` seconds of the stage and walking on through it from frame
// `walkFrom`: its first shake (and no other first), and the pictures.
struct PlantRun {
    GameRun run;
    std::vector<Shot> shots;
};

PlantRun play_through_margaret(const TempDir& tmp, const std::string& name, const char* warpAt, int walkFrom,
                               const std::map<std::string, std::string>& more = {}) {
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kPlantFrames;
    options.padScript = held_key_script('D', walkFrom, kWalkEntries);
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"BRIMWATER_WARP", "enemy:" + std::to_string(kMargaretType)},
                   {"BRIMWATER_WARP_AT", warpAt}};
    options.env.insert(more.begin(), more.end());
    PlantRun plant{play(tmp, inst, name, options), {}};
    const std::string& out = plant.run.result.out;
    EXPECT_TRUE(plant.run.result.exited_with(0)) << exit_report(plant.run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type 87,"), std::string::npos) << lines_with(out, "warp");
    EXPECT_NE(out.find("[Enemy] Magaret (87): first shake\n"), std::string::npos) << lines_with(out, "[Enemy]");
    EXPECT_EQ(count_of(out, "[Enemy] Magaret (87): first"), 1u) << "plants neither attack nor die";
    EXPECT_EQ(missing_beyond(plant.run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    plant.shots = read_shots(plant.run.dumps, kPlantFrames);
    return plant;
}

// The first picture after the walk began that shows the plant with its
// butterflies above it; before the walk no wing shows above it.
const Shot* butterflies_risen(const std::vector<Shot>& shots, int walkFrom) {
    for (const Shot& s : shots) {
        if (s.frame < kInPlayFrom) continue;
        const bool plant = share(s.picture, margaret_pink) > kLeastShare;
        const int wings = plant ? wings_above(s.picture, plant_box(s.picture)) : 0;
        if (s.frame <= walkFrom)
            EXPECT_EQ(wings, 0) << "wings above the plant before the walk, frame " << s.frame;
        else if (wings >= kLeastWingsAbove)
            return &s;
    }
    return nullptr;
}

} // namespace

TEST_F(SampleDiscPlants, TheSquadWalkedThroughTheHidingMargueriteShakesItAndItsButterfliesRise) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const PlantRun plant = play_through_margaret(tmp, "plants-margaret", kWarpAt, kWalkFrom);
    ASSERT_FALSE(plant.shots.empty());
    const Shot* beside = nullptr;
    for (const Shot& s : plant.shots) {
        if (s.frame < kInPlayFrom || s.frame > kWalkFrom) continue;
        EXPECT_EQ(share(s.picture, wing_yellow), 0.0) << "wings before the walk, frame " << s.frame;
        if (share(s.picture, margaret_pink) > kLeastShare) beside = &s;
    }
    ASSERT_NE(beside, nullptr) << "the marguerite never shows before him";
    keep_png(*beside, "plants-margaret-before");
    const Shot* risen = butterflies_risen(plant.shots, kWalkFrom);
    ASSERT_NE(risen, nullptr) << "no butterflies rise above the marguerite after the walk";
    keep_png(*risen, "plants-margaret-butterflies");
}

namespace {

// The captain plays without a squad (BRIMWATER_BOOT_SQUAD=0: a squad is
// born round him, and its steps would shake the plant first); two seconds
// into the stage the warp puts him beside the marguerite, and from frame
// 720 he walks on through it (stick down).
constexpr const char* kAloneWarpAt = "2";
constexpr int kAloneWalkFrom = 720;
// The captain's rustle as his sound object starts it (his cast is 15).
constexpr const char* kCaptainRustle = "[qaudio] object sound id=0000080a cast=15 ";

} // namespace

TEST_F(SampleDiscPlants, TheCaptainWalkingIntoTheHidingMargueriteAloneShakesItAndItsButterfliesRise) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const PlantRun plant = play_through_margaret(tmp, "plants-captain", kAloneWarpAt, kAloneWalkFrom,
                                                 {{"ZIBBET_AUDIO_LOG", "1"}, {"BRIMWATER_BOOT_SQUAD", "0"}});
    EXPECT_NE(plant.run.result.err.find(kCaptainRustle), std::string::npos)
        << "the plant never rustles for the captain\n"
        << lines_with(plant.run.result.err, "[qaudio] object sound");
    ASSERT_FALSE(plant.shots.empty());
    const Shot* risen = butterflies_risen(plant.shots, kAloneWalkFrom);
    if (!risen) keep_png(plant.shots.back(), "plants-captain-last");
    ASSERT_NE(risen, nullptr) << "no butterflies rise above the marguerite after his walk";
    keep_png(*risen, "plants-captain-butterflies");
}
