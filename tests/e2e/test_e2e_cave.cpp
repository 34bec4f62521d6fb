// The cave boot on the sample disc: BRIMWATER_BOOT=10 goes from the boot
// into the story and straight down to the first floor of the first area's
// cave, "t_01", which the game generates from the disc's map units. The
// captains and the test squad of twenty Zibbis drop onto it, far from the
// giant Derede buried in a room corner of its own. After the pause menu the
// boss warp puts the captain beside the giant, within the distance it rises
// for; there the BlackMan drops in on its tyre before him. A run of its own
// warps him beside the giant and walks him on: it rises over its shadow and
// lashes its tongue at him and his squad. The last floor holds a swarm and
// a Miulin among its butterflies, each shown to the captain warped beside;
// the Miulin bites at him. Warped beside the BlackMan with his squad
// whistled up, the captain sees it ride through the squad on its tyre (the
// tyre trailing its smoke) and
// flick a Zibbi away; warped beside the first floor's spider, he sees it
// surface at its hole beside its nest (drawn a shade see-through) and lunge.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/effect_archives.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_banners.h"
#include "tests/support/sample_disc_black_man.h"
#include "tests/support/sample_disc_cave.h"
#include "tests/support/sample_disc_king_derede.h"
#include "tests/support/sample_disc_smenu.h"
#include "tests/support/sample_disc_spider.h"
#include "tests/support/sample_disc_swarms.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The boot, the story section's load with the floor's title (about 540
// frames in all), then some four seconds on the floor: the squad has landed.
// The second captain follows the first from the floor's entry, and both
// stand behind the pod as the camera sees them: the stick walks the first
// out to the side for a moment as play starts, and the squad has caught up
// with him when the picture is read.
constexpr int kCaveFrames = 660;
constexpr int kSideStepFrom = 570;
constexpr int kSideStepEntries = 3; // each entry holds its keys for six frames
std::string sideStep() {
    std::string script;
    for (int i = 0; i < kSideStepEntries; ++i) script += std::to_string(kSideStepFrom + 6 * i) + ":>,";
    return script;
}
// Then Start opens the pause menu on its map page, L slides to the items
// page and B closes the menu back to the cave HUD.
constexpr int kMenuOpens = 670;
constexpr int kMapShown = 720;
constexpr int kItemsSlide = 730;
constexpr int kItemsShown = 780;
constexpr int kMenuCloses = 790;
constexpr int kHudBack = 840;
// Seven seconds of the floor's clock (about frame 865) the boss warp puts
// the captain 110 units from the giant Derede; until then its corner is out
// of the picture, after it the giant stands before the camera.
constexpr const char* kBossWarpAt = "7";
constexpr int kBeforeBossWarp = 860;
constexpr int kBesideTheGiant = 900;
// At the warp the BlackMan's drop timer runs out and it hangs 140 units
// ahead of the captain, over the giant's far side: the tyre comes down
// first, the body after it; some four seconds on it rides its tyre before
// the camera, and two seconds later it has ridden off along the route.
constexpr int kPhantomDown = 1000;
constexpr int kPhantomRiding = 1060;
constexpr int kCaveRunFrames = kPhantomRiding + 10;

bool room_teal(const Px& c) { return near(c, sample_colours::kCaveRoom, 8); }
bool corridor_blue(const Px& c) { return near(c, sample_colours::kCaveCorridor, 8); }
bool cap_red(const Px& c) { return near(c, sample_colours::kCaveCap, 8); }
bool giant_violet(const Px& c) { return near(c, sample_colours::kKingDerede, 8); }
bool phantom_pink(const Px& c) { return near(c, sample_colours::kBlackMan, 8); }
bool tyre_cyan(const Px& c) { return near(c, sample_colours::kTyre, 8); }
bool tyre_smoke(const Px& c) {
    return near(c, {effects::kTyreSmoke.r, effects::kTyreSmoke.g, effects::kTyreSmoke.b}, 12);
}

const Shot* caveShotAt(const std::vector<Shot>& shots, int frame) {
    for (const Shot& s : shots)
        if (s.frame == frame) return &s;
    return nullptr;
}

// The floor banner's letters: the share of the name row's box (with room
// for the letters' drop) in the font's letter colour under the cave's tint
// (red and green kept, blue lowered), and of the plate's corner of the
// picture (the number's group slides and grows there) in the plate's colour.
double bannerLetterShare(const Picture& p) {
    return share_in_2d_box(p, 120.0, 176.0, 520.0, 250.0, [](const Px& c) {
        const sample_colours::Rgb glyph = sample_colours::kBannerGlyph;
        return near(Px{c[0], c[1], int(glyph[2])}, glyph, 12) && c[2] > 120;
    });
}
double bannerPlateShare(const Picture& p) {
    return share_in_2d_box(p, 260.0, 270.0, 620.0, 480.0,
                           [](const Px& c) { return near(c, sample_colours::kBannerFloorPlate, 12); });
}

void checkFloorBanner(const std::vector<Shot>& shots, const Picture& onFloor) {
    // Of the frames showing the plate, the one with the most of the letters
    // (they drop into their row one after another).
    const Shot* best = nullptr;
    for (const Shot& s : shots)
        if (s.frame < kCaveFrames && bannerPlateShare(s.picture) > 0.08 &&
            (!best || bannerLetterShare(s.picture) > bannerLetterShare(best->picture)))
            best = &s;
    ASSERT_TRUE(best) << "no floor banner's plate before the floor";
    keep_png(*best, "cave_floor_banner");
    EXPECT_GT(bannerLetterShare(best->picture), 0.08) << "no letters of the cave's name (frame " << best->frame << ")";
    EXPECT_LT(bannerLetterShare(onFloor), 0.01) << "the cave's name over the floor";
}

// The pause menu over the floor: the map page's plate with the floor's map
// (the room seen so far) and without the area's map, the HUD dimmed under
// the page; the items page's plate after L; the HUD again after B.
void checkCavePauseMenu(const std::vector<Shot>& shots) {
    using namespace smenu_layout;
    const auto plate = [](const Px& c) { return near(c, kMapPageColour, 8); };
    const auto items = [](const Px& c) { return near(c, kItemColour, 8); };
    constexpr double kInset = 20.0;
    constexpr double kPopUpBottom = 100.0;
    const Shot* mapPage = caveShotAt(shots, kMapShown);
    const Shot* itemsPage = caveShotAt(shots, kItemsShown);
    const Shot* hudBack = caveShotAt(shots, kHudBack);
    ASSERT_TRUE(mapPage && itemsPage && hudBack);
    keep_png(*mapPage, "cave_map_page");
    keep_png(*itemsPage, "cave_items_page");
    keep_png(*hudBack, "cave_menu_closed");
    EXPECT_GT(share_in_2d_box(mapPage->picture, kPlateX + kInset, kPlateY + kPlateHeight - 30.0,
                              kPlateX + kPlateWidth - kInset, kPlateY + kPlateHeight - kInset, plate),
              0.3)
        << "no map page";
    // Nothing of the area's picture (the surface map's colour as the page
    // tints it) shows in the cave.
    EXPECT_EQ(share(mapPage->picture,
                    [](const Px& c) {
                        return near(c, {33, 173, 122}, 8);
                    }),
              0.0)
        << "the area's map in the cave";
    EXPECT_EQ(hud::pie_share(mapPage->picture), 0.0) << "the HUD over the map page";
    // The floor's radar picture in the map window: the room the captain
    // stands in, its white radar picture in the page's light tint (the
    // radar's intensity copy keeps 14 or 15 of its 15 steps).
    EXPECT_GT(share_in_2d_box(mapPage->picture, kMapWindowX, kMapWindowY, kMapWindowX + kMapWindowWidth,
                              kMapWindowY + kMapWindowHeight,
                              [](const Px& c) {
                                  return near(c, {203, 213, 248}, 12);
                              }),
              0.01)
        << "no floor map in the map window";
    EXPECT_GT(share_in_2d_box(itemsPage->picture, kPlateX + kInset, kPlateY + kInset, kPlateX + kPlateWidth - kInset,
                              kPlateY + kPlateHeight - kInset, items),
              0.2)
        << "L from the map page shows no items page";
    // (where the page stood, below the achievements' pop-up in the top right
    // corner, whose softened letters take the page's blue at their edges)
    EXPECT_EQ(
        share_in_2d_box(hudBack->picture, kPlateX, kPopUpBottom, kPlateX + kPlateWidth, kPlateY + kPlateHeight, items),
        0.0)
        << "the items page stays after B";
    EXPECT_GT(hud::pie_share(hudBack->picture), 0.2) << "no cave HUD after the menu closed";
}

// The boss warp takes the giant Derede (the floor's one boss) and puts the
// captain beside it: before, none of its colour in the picture; after, its
// body before the camera.
void checkBossWarp(const std::string& out, const std::vector<Shot>& shots) {
    EXPECT_EQ(lines_with(out, "[Brimwater] warp: boss"), "[Brimwater] warp: boss (type 53, 60 units across)\n");
    EXPECT_NE(out.find("[Brimwater] warp: the captain stands 110 units from it ("), std::string::npos)
        << lines_with(out, "[Brimwater] warp");
    const Shot* before = caveShotAt(shots, kBeforeBossWarp);
    const Shot* beside = caveShotAt(shots, kBesideTheGiant);
    ASSERT_TRUE(before && beside);
    keep_png(*beside, "cave_beside_the_giant");
    EXPECT_EQ(share(before->picture, giant_violet), 0.0) << "the giant in the picture before the warp";
    EXPECT_GT(share(beside->picture, giant_violet), 0.03) << "no giant Derede beside the captain";
    EXPECT_GT(middle_share(beside->picture, giant_violet), 0.03) << "the giant is not before the camera";
}

// The last floor's banner band (the layout's plate, well inside it
// whether the screen's tuning shrinks it towards the corner or the middle).
double final_floor_share(const Picture& p) {
    return share_in_2d_box(p, 150.0, 215.0, 350.0, 240.0,
                           [](const Px& c) { return near(c, sample_colours::kFinalFloor, 12); });
}

// The BlackMan, hung before the captain as the warp took place, drops in
// on its tyre: none of its colours before, then its body upright on the
// tyre (above it, over its middle), then both ridden off along the route,
// the rolling tyre trailing its smoke.
void checkPhantomDropsIn(const std::string& out, const std::string& discLog, const std::vector<Shot>& shots) {
    EXPECT_EQ(lines_with(out, "test Drench Phantom"),
              // The floor's timer runs on under its course-in.
              "[Brimwater] test Drench Phantom: drops in 0 s (the floor's timer had 52 s left)\n"
              "[Brimwater] test Drench Phantom: hung 140 units ahead (1100 above the ground)\n");
    // The tyre lands and rolls: its landing press is its first attack.
    const size_t hung = out.find("test Drench Phantom: hung");
    EXPECT_NE(out.find("[Enemy] Tyre (98): first attack\n", hung == std::string::npos ? 0 : hung), std::string::npos)
        << lines_with(out, "[Enemy]");
    for (const char* file :
         {"enemy/data/BlackMan/model.szs", "enemy/data/BlackMan/anim.szs", "enemy/data/BlackMan/kagebozu_model.btk",
          "enemy/data/Tyre/model.szs", "enemy/data/Tyre/anim.szs"}) {
        const std::string line = lines_with(discLog, file);
        EXPECT_EQ(line.rfind("found ", 0), 0u) << file << "\n" << discLog;
    }
    const Shot* before = caveShotAt(shots, kBesideTheGiant);
    const Shot* down = caveShotAt(shots, kPhantomDown);
    const Shot* riding = caveShotAt(shots, kPhantomRiding);
    ASSERT_TRUE(before && down && riding);
    keep_png(*down, "cave_phantom_on_its_tyre");
    keep_png(*riding, "cave_phantom_riding");
    EXPECT_EQ(share(before->picture, phantom_pink), 0.0) << "the BlackMan before it dropped";
    EXPECT_EQ(share(before->picture, tyre_cyan), 0.0) << "the tyre before it dropped";
    EXPECT_EQ(share(before->picture, tyre_smoke), 0.0) << "the tyre's smoke before it dropped";
    const Blot body = blotOf(down->picture, phantom_pink);
    const Blot tyre = blotOf(down->picture, tyre_cyan);
    EXPECT_GT(double(body.count), 0.01 * down->picture.width * down->picture.height) << "no BlackMan's body";
    EXPECT_GT(double(tyre.count), 0.01 * down->picture.width * down->picture.height) << "no tyre";
    EXPECT_LT(body.y, tyre.y) << "the body is not above its tyre";
    EXPECT_LT(std::abs(body.x - tyre.x), 0.05 * down->picture.width) << "the body is not over its tyre";
    const Blot rodeOn = blotOf(riding->picture, phantom_pink);
    EXPECT_GT(rodeOn.count, 0u) << "the BlackMan left the picture";
    EXPECT_GT(std::abs(rodeOn.x - body.x), 0.05 * riding->picture.width) << "the BlackMan did not ride on";
    EXPECT_GT(share(riding->picture, tyre_smoke), 0.0) << "the rolling tyre trails no smoke";
}

class SampleDiscCave : public TempDirTest {};

} // namespace

TEST_F(SampleDiscCave, ACaveBootDropsTheCaptainsAndTheSquadOntoAGeneratedFloor) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    // The map page's floor map is drawn and copied once, as the page opens:
    // every frame is drawn, so that the copy holds it.
    options.draws = FrameDraws::Every;
    options.frames = kCaveRunFrames;
    options.padScript = sideStep() + std::to_string(kMenuOpens) + ":S," + std::to_string(kItemsSlide) + ":L," +
                        std::to_string(kMenuCloses) + ":B";
    // The map page's debug line tells which map it took.
    // The cave automation's census and floor log say what the floor holds.
    options.playFrame = kCavePlayFrame;
    options.env = {{"BRIMWATER_BOOT", "10"},
                   {"BRIMWATER_LOG_SCENES", "1"},
                   {"ZIBBET_MAPDBG", "1"},
                   {"ZIBBET_AUDIO_LOG", "1"},
                   {"BRIMWATER_CAVE_CENSUS", "1"},
                   {"BRIMWATER_CAVE_LOG", "1"},
                   {"BRIMWATER_WARP", "boss"},
                   {"BRIMWATER_WARP_AT", kBossWarpAt},
                   // At the warp the BlackMan drops in at once.
                   {"BRIMWATER_PHANTOM", "0"},
                   // The floor is drawn from the run's random sequence, the
                   // same in every run: under this seed its rooms hold the
                   // giant's, the Wealthy's, the spider's and the BlackMan's places (under
                   // the runs' shared seed the floor's layout has no boss).
                   {"ZIBBET_TEST_SEED", "2"}};
    const GameRun run = play(tmp, inst, "cave", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "[Brimwater] test boot: S"),
              "[Brimwater] test boot: Sprouting Grotto (t_01), sublevel 1 of 2 (BRIMWATER_BOOT=10)\n");
    EXPECT_EQ(lines_with(out, "Zibbet drop in"), "[Brimwater] test boot: 20 Zibbet drop in with the captains\n");
    const std::string census = lines_with(out, "[caves] ");
    EXPECT_EQ(count_of(census, "[caves] floor 1: holes "), 1u) << census;
    EXPECT_NE(census.find("bosses 2: type 53 (health 600), type 99 (health 100), other enemies 4"), std::string::npos)
        << "the giant and the BlackMan; the Wealthy, the spider, its nest and the tyre: " << census;
    const std::string floorLog = lines_with(out, "[cavetest] ");
    EXPECT_EQ(count_of(floorLog, "[cavetest] floor 1 of t_01: holes "), 1u) << floorLog;
    // The floor's one boss, the giant Derede, lies buried far from where the
    // squad lands and keeps its whole life.
    EXPECT_NE(floorLog.find("bosses: Sovereign Gulpmaw (health 600, "), std::string::npos) << floorLog;
    EXPECT_NE(floorLog.find("(Zibbet on the floor 20)"), std::string::npos) << floorLog;
    // The floor's sound scene plays the music its conductor list names for
    // the cave's first floor, started by the floor as its HUD opens: the
    // test boot finds it playing and starts nothing.
    EXPECT_NE(out.find("[PC Port] Audio: ZSM/QAI sound system created\n"), std::string::npos) << out;
    EXPECT_EQ(lines_with(out, "[Brimwater] test boot: the floor's music started"), "");
    EXPECT_NE(lines_with(run.result.err, "[qaudio] conductor cavesoil_00_0.cnd (cavesoil.bms): code 300 "), "")
        << lines_with(run.result.err, "[qaudio] conductor ");
    // With the music the floor's environment comes on: the placed sound of
    // the first floor's set nearest the captain (16408; the small floor's
    // grid puts the set's second, 16410, in no cell near him). The
    // underground's pollution pair (12409, 12410) sounds only while a floor
    // holds treasure: this one holds none, so the music's start leaves it
    // off.
    const std::string starts = lines_with(run.result.err, "[qaudio] startSound");
    EXPECT_GE(count_of(starts, "id=00004018 "), 1u) << starts;
    for (const char* id : {"id=00003079 ", "id=0000307a "}) EXPECT_EQ(count_of(starts, id), 0u) << id << "\n" << starts;
    EXPECT_NE(out.find("ZIBBET_TEST_FRAMES: " + std::to_string(kCaveRunFrames) + " frames shown; quitting"),
              std::string::npos)
        << out;

    // The floor came from the cave's definition and unit list; the rooms and
    // the cap that closes its open doors were loaded.
    for (const char* found :
         {"found user/Yovan/stages.txt\n", "found user/Dorrit/mapunits/caveinfo/sprouting_grotto.txt\n",
          "found user/Dorrit/mapunits/units/sprouting_units.txt\n", "found user/Yovan/cave/sprouting_light.ini\n",
          "found /user/Brassel/Camera/caveCameraParms.txt\n", "found user/Dorrit/mapunits/arc/cap_end/arc.szs\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found << run.disc_log;
    EXPECT_NE(run.disc_log.find("found user/Dorrit/mapunits/arc/room_"), std::string::npos) << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, kCaveLacks), std::vector<std::string>{}) << "the sample disc lacks these";
    // The first floor started as a player starts it (the disc as installed,
    // its course-in played) asks for no file the disc does not hold,
    // whatever the list above allows.
    EXPECT_EQ(lines_with(run.disc_log, "missing "), "") << "the sample disc lacks these files";
    // The first floor's Wealthy: its manager mounted the beetles' shared
    // model and laid its own texture over it; and the giant Derede buried
    // in a corner of its own: its model and motions.
    for (const char* file : {"enemy/data/Kogane/model.szs", "enemy/data/Wealthy/oogane_s3tc.bti",
                             "enemy/data/KingDerede/model.szs", "enemy/data/KingDerede/anim.szs"}) {
        const std::string line = lines_with(run.disc_log, file);
        EXPECT_EQ(line.rfind("found ", 0), 0u) << file << "\n" << run.disc_log;
    }

    // The first floor's spider: its nest from the house model and the
    // collision every nest shares; the squad landing near its hole makes it
    // surface and lunge at them.
    for (const char* file :
         {"enemy/data/Jigumo/model.szs", "enemy/data/JigumoHouse/model.szs", "enemy/data/PanHouse/model.szs"}) {
        const std::string line = lines_with(run.disc_log, file);
        EXPECT_EQ(line.rfind("found ", 0), 0u) << file << "\n" << run.disc_log;
    }
    EXPECT_NE(out.find("[Enemy] Jigumo (63): first attack\n"), std::string::npos) << lines_with(out, "[Enemy]");

    // The last frame: the room the captains start in fills much of the
    // picture, with corridors or caps beside it; the captains stand in the
    // middle, the squad of every colour around them.
    const std::vector<Shot> shots = read_shots(run.dumps, kCaveRunFrames);
    ASSERT_FALSE(shots.empty());
    const Shot* onFloor = caveShotAt(shots, kCaveFrames);
    ASSERT_TRUE(onFloor);
    const Shot& floor = *onFloor;
    keep_png(floor, "cave_first_floor");
    const Picture& p = floor.picture;
    // The floor's title, opened as the floor loaded from the disc's floor
    // names, is held by the floor's course-in cutscene, which the run skips
    // (the run's clock presses A while it stands); the cave HUD comes after.
    EXPECT_NE(run.disc_log.find("found /new_screen/eng/res_floor_name_eng_pal.szs\n"), std::string::npos);
    EXPECT_EQ(lines_with(run.result.err, "[MoviePlayer]"), "[MoviePlayer] s0B_cv_coursein ended after 0 frames\n");
    // Start opened the map page, L the items page, and B went back to the HUD.
    EXPECT_EQ(lines_with(out, "[Screen] scene"),
              "[Screen] scene 10003 is current\n[Screen] scene 10001 is current\n[Screen] scene 10013 is current\n"
              "[Screen] scene 10012 is current\n[Screen] scene 10001 is current\n");
    // The cave HUD: the captain's face and his green life pie at the gauge's
    // place, and the counter's underground mark (the floor is not the last).
    EXPECT_GT(hud::pie_share(p), 0.2) << "no cave HUD";
    EXPECT_GT(hud::face_share(p), 0.02) << "no captain's face";
    EXPECT_GT(hud::cave_mark_share(p), 0.05) << "no underground mark";
    EXPECT_GT(share(p, room_teal), 0.1);
    EXPECT_GT(share(p, corridor_blue) + share(p, cap_red), 0.005);
    EXPECT_GT(middle_share(p, captain_orange), 0.01);
    for (const auto& [body, colour] : sample_colours::kZibbis) {
        const std::string name = body;
        if (name == "zibbi_koderede" || name == "zibbi_ninjin") continue; // not in the squad
        EXPECT_GT(share(p, [want = colour](const Px& c) { return near(c, want, 8); }), 0.0002) << name;
    }
    // The map page took the floor's radar map (its debug line names that
    // texture), not the area's picture.
    const std::string mapLine = lines_with(out, "[MAPDBG]");
    EXPECT_NE(mapLine.find(" tex fmt="), std::string::npos) << mapLine;
    EXPECT_EQ(mapLine.find(" 256x256 "), std::string::npos) << "the area's picture in the cave\n" << mapLine;
    checkFloorBanner(shots, p);
    checkCavePauseMenu(shots);
    checkBossWarp(out, shots);
    checkPhantomDropsIn(out, run.disc_log, shots);
}

// The cave's last floor: the last-floor banner comes over the cave HUD as
// play starts, its band at its place, then the HUD is back.
TEST_F(SampleDiscCave, TheLastFloorsBannerComesBeforeTheHud) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    constexpr int kLastFloorFrames = 760;
    PlayOptions options;
    options.frames = kLastFloorFrames;
    options.padScript = "";
    options.playFrame = kCavePlayFrame;
    options.env = {{"BRIMWATER_BOOT", "10"}, {"BRIMWATER_FLOOR", "2"}, {"BRIMWATER_LOG_SCENES", "1"}};
    const GameRun run = play(tmp, inst, "cave_last_floor", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    keep_text(out + run.result.err, "cave_last_floor_log");
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "[Brimwater] test boot: S"),
              "[Brimwater] test boot: Sprouting Grotto (t_01), sublevel 2 of 2 (BRIMWATER_BOOT=10)\n");
    const std::string scenes = lines_with(out, "[Screen] scene");
    EXPECT_NE(scenes.find("[Screen] scene 20002 is current\n[Screen] scene 10001 is current\n"), std::string::npos)
        << scenes;
    EXPECT_NE(run.disc_log.find("found /new_screen/eng/final_floor.szs\n"), std::string::npos) << run.disc_log;
    const std::vector<Shot> shots = read_shots(run.dumps, kLastFloorFrames);
    const Shot* banner = nullptr;
    for (const Shot& s : shots)
        if (final_floor_share(s.picture) > 0.5) {
            banner = &s;
            break;
        }
    ASSERT_TRUE(banner) << "no frame shows the last floor's banner";
    keep_png(*banner, "cave_last_floor_banner");
    ASSERT_FALSE(shots.empty());
    const Picture& last = shots.back().picture;
    EXPECT_LT(final_floor_share(last), 0.01) << "the banner stays";
    EXPECT_GT(hud::pie_share(last), 0.2) << "no cave HUD after the banner";
}

namespace {

// The giant Derede warped beside (BRIMWATER_WARP=boss:53): the captain walks
// toward it from kGiantWalkFrom, and it rises for him and his squad.
constexpr int kGiantWalkFrom = 920;
constexpr int kGiantWalkRetraces = 66;
constexpr int kGiantRunFrames = 1200;
constexpr sample_colours::Rgb kShadowedRoom = {36, 96, 91};
// Shadowed floor under the giant's body, within this many rows below it:
// a giant lying on the floor covers its own shadow, a risen one shows it.
constexpr int kUnderRows = 20;
constexpr int kLeastShadowUnder = 300;

std::string walk_to_giant_script() {
    std::string script;
    for (int frame = kGiantWalkFrom; frame < kGiantWalkFrom + kGiantWalkRetraces; frame += 6)
        script += (script.empty() ? "" : ",") + std::to_string(frame) + ":D";
    return script;
}

// The shadowed floor just below the giant's body in a picture.
int shadow_under_giant(const Picture& p) {
    int left = p.width, right = -1, bottom = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (giant_violet(p.at(x, y))) left = std::min(left, x), right = std::max(right, x), bottom = y;
    int under = 0;
    for (int y = bottom + 1; right >= 0 && y < std::min(p.height, bottom + 1 + kUnderRows); ++y)
        for (int x = left; x <= right; ++x) under += near(p.at(x, y), kShadowedRoom, 6);
    return under;
}

} // namespace

TEST_F(SampleDiscCave, TheGiantDeredeRisesForTheCaptainWhoWalksUpAndLashesItsTongue) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kGiantRunFrames;
    options.padScript = walk_to_giant_script();
    options.playFrame = kCavePlayFrame;
    options.env = {{"BRIMWATER_BOOT", "10"},
                   {"BRIMWATER_WARP", "boss:53"},
                   {"BRIMWATER_WARP_AT", kBossWarpAt},
                   {"ZIBBET_TEST_SEED", "2"}};
    const GameRun run = play(tmp, inst, "cave-giant", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_EQ(lines_with(out, "[Brimwater] warp: boss"), "[Brimwater] warp: boss (type 53, 60 units across)\n");
    EXPECT_NE(out.find("[Enemy] KingDerede (53): first attack\n"), std::string::npos) << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kGiantRunFrames);
    ASSERT_FALSE(shots.empty());
    const Shot* risen = nullptr;
    for (const Shot& s : shots) {
        const int under = shadow_under_giant(s.picture);
        if (s.frame <= kGiantWalkFrom) {
            EXPECT_LT(under, kLeastShadowUnder) << "risen before he walked up: " << s.frame;
        }
        if (s.frame > kGiantWalkFrom && under >= kLeastShadowUnder && !risen) risen = &s;
    }
    ASSERT_NE(risen, nullptr) << "the giant never shows risen over its shadow";
    keep_png(*risen, "cave_giant_risen");
    EXPECT_EQ(missing_beyond(run.disc_log, kCaveLacks), std::vector<std::string>{}) << "the sample disc lacks these";
}

// The cave boot's floor tools on the first floor: the census and the floor
// log say what it holds, the rocks step breaks any rock over a hole, and
// from 3 s of the floor's clock the hole step puts the captain 30 units
// from the open hole; a picture after it shows him beside the hole's square.
TEST_F(SampleDiscCave, TheHoleStepPutsTheCaptainBesideTheOpenHole) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    constexpr int kHoleFrames = 860;
    PlayOptions options;
    options.frames = kHoleFrames;
    options.padScript = "";
    options.playFrame = kCavePlayFrame;
    options.env = {{"BRIMWATER_BOOT", "10"},
                   {"BRIMWATER_CAVE_CENSUS", "1"},
                   {"BRIMWATER_CAVE_LOG", "1"},
                   {"BRIMWATER_CAVE_ROCKS", "1"},
                   {"BRIMWATER_CAVE_HOLE", "1"}};
    const GameRun run = play(tmp, inst, "cave_hole", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    const std::string census = lines_with(out, "[caves] ");
    EXPECT_EQ(count_of(census, "[caves] floor 1: holes "), 1u) << census;
    const std::string floorLog = lines_with(out, "[cavetest] ");
    EXPECT_EQ(count_of(floorLog, "[cavetest] floor 1 of t_01: holes "), 1u) << floorLog;
    const size_t placed = out.find("[cavetest] floor 1 of t_01: the captain stood 30 units from the open hole (");
    ASSERT_NE(placed, std::string::npos) << floorLog;

    // After the placement (the last picture): the captain in the middle of
    // the picture and the hole's square beside him.
    const std::vector<Shot> shots = read_shots(run.dumps, kHoleFrames);
    ASSERT_FALSE(shots.empty());
    const Shot& beside = shots.back();
    keep_png(beside, "cave_beside_the_hole");
    const auto hole = [](const Px& c) { return near(c, sample_colours::kCaveHole, 8); };
    EXPECT_GT(middle_share(beside.picture, captain_orange), 0.01) << "no captain in the middle";
    EXPECT_GT(share(beside.picture, hole), 0.002) << "no hole beside the captain";
    EXPECT_GT(middle_share(beside.picture, hole), 0.0) << "the hole is not near the captain";
    EXPECT_EQ(missing_beyond(run.disc_log, kCaveLacks), std::vector<std::string>{}) << "the sample disc lacks these";
}

// The cave's last floor holds a swarm of butterflies and a Miulin with its
// own. Warped beside either (BRIMWATER_WARP=enemy:<type>), the captain
// stands among them.
namespace {

constexpr int kLastFloorRunFrames = 1200;
constexpr int kSwarmType = 77;
constexpr int kMiulinType = 54;
constexpr int kSpiderType = 63;
// The seed whose first floor's rooms hold the spider's place (the cave
// boot's own run).
constexpr const char* kSpiderSeed = "2";
constexpr int kSwarmKindTolerance = 10;
// Pixels of a colour enough to be a body (or a few butterflies) in a
// picture (about 853 x 480).
constexpr double kLeastBodyShare = 0.0002;
constexpr int kInPlayOnFloor = 700;
// The nest's colour blended at its drawn alpha over the floor.
constexpr int kNestColourTolerance = 16;
// The nest of the spider's place; the spider felled as it first lunges,
// and the captain put beside the nest before it fades.
constexpr int kNestType = 83;
constexpr const char* kSpiderFellAt = "0.5";
constexpr const char* kNestWarpAt = "1";
// A fading nest's pixels have gone this far, at least and at most, from its
// colour to the colour behind it.
constexpr double kFadedLeast = 0.1;
constexpr double kFadedMost = 0.9;

// The floor (1 or 2) under the runs' shared seed unless one is given;
// `more` adds its switches to the run's (and takes the place of theirs).
GameRun play_on_floor_beside(const TempDir& tmp, const char* floor, int type, const std::string& name,
                             const char* seed = nullptr, const std::map<std::string, std::string>& more = {}) {
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kLastFloorRunFrames;
    options.padScript = "";
    options.playFrame = kCavePlayFrame;
    options.env = {{"BRIMWATER_BOOT", "10"},
                   {"BRIMWATER_FLOOR", floor},
                   {"BRIMWATER_WARP", "enemy:" + std::to_string(type)},
                   {"BRIMWATER_WARP_AT", kBossWarpAt}};
    if (seed) options.env["ZIBBET_TEST_SEED"] = seed;
    for (const auto& [key, value] : more) options.env[key] = value;
    GameRun run = play(tmp, inst, name, options);
    const std::string& out = run.result.out;
    EXPECT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type " + std::to_string(type) + ","), std::string::npos)
        << lines_with(out, "warp");
    EXPECT_EQ(missing_beyond(run.disc_log, kCaveLacks), std::vector<std::string>{}) << "the sample disc lacks these";
    return run;
}

GameRun play_on_last_floor_beside(const TempDir& tmp, int type, const std::string& name) {
    return play_on_floor_beside(tmp, "2", type, name);
}

bool of_colour(const Px& c, const sample_colours::Rgb& colour) { return near(c, colour, kSwarmKindTolerance); }

} // namespace

// Beside the Miulin: it shows among its resting butterflies, sees the
// captain and bites at him (its "first attack").
TEST_F(SampleDiscCave, TheMiulinAmongItsButterfliesBitesAtTheCaptainWarpedBesideIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_on_last_floor_beside(tmp, kMiulinType, "cave-miulin");
    EXPECT_NE(run.result.out.find("[Enemy] Miulin (54): first attack\n"), std::string::npos)
        << lines_with(run.result.out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kLastFloorRunFrames);
    ASSERT_FALSE(shots.empty());
    const Shot* together = nullptr;
    for (const Shot& s : shots) {
        if (s.frame <= kInPlayOnFloor) continue;
        const double body = share(s.picture, [](const Px& c) { return of_colour(c, sample_colours::kMiulin); });
        const double wings = share(s.picture, [](const Px& c) { return of_colour(c, sample_colours::kShijimiWing); });
        if (body > kLeastBodyShare && wings > kLeastBodyShare) {
            together = &s;
            break;
        }
    }
    ASSERT_NE(together, nullptr) << "the Miulin never shows with its butterflies";
    keep_png(*together, "cave-miulin-butterflies");
}

// Beside the spider's hole on the first floor (under the seed whose rooms
// hold its place): it surfaces for the captain, shows in its colour in the
// middle of the picture, where it stands before him, and lunges (its "first
// attack").
TEST_F(SampleDiscCave, TheSpiderSurfacesAtItsHoleForTheCaptainWarpedBesideItAndLunges) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_on_floor_beside(tmp, "1", kSpiderType, "cave-spider", kSpiderSeed);
    EXPECT_NE(run.result.out.find("[Enemy] Jigumo (63): first attack\n"), std::string::npos)
        << lines_with(run.result.out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kLastFloorRunFrames);
    ASSERT_FALSE(shots.empty());
    const auto body = [](const Px& c) { return of_colour(c, sample_colours::kJigumo); };
    const Shot* surfaced = nullptr;
    for (const Shot& s : shots)
        if (s.frame > kInPlayOnFloor && middle_share(s.picture, body) > kLeastBodyShare) {
            surfaced = &s;
            break;
        }
    ASSERT_NE(surfaced, nullptr) << "the spider never shows before the captain";
    keep_png(*surfaced, "cave-spider-surfaced");
    // Its nest shows beside it, drawn by its manager with the alpha of a
    // nest not fading (a shade under full): where one layer of it lies over
    // the floor, the floor shows through a little.
    const auto nest = [](const Px& c) { return near(c, sample_colours::kJigumoHouse, kNestColourTolerance); };
    const auto seenThrough = [&](const Px& c) { return nest(c) && !near(c, sample_colours::kJigumoHouse, 0); };
    EXPECT_GT(share(surfaced->picture, nest), kLeastBodyShare)
        << "no nest beside the spider in frame " << surfaced->frame;
    EXPECT_GT(share(surfaced->picture, seenThrough), 0.0) << "the nest is drawn solid in frame " << surfaced->frame;
}

// The spider felled as it lunges at the squad landing (BRIMWATER_FELL)
// dies, and the captain warped beside its nest sees the nest stand a
// while, thin into the colour of what lies behind it, and go.
namespace {

int colourDistance(const Px& a, const Px& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// How far the pixels the nest covered at rest have gone from their colour
// then towards the colour they end with: 0 the nest as it stood, 1 gone.
double nestFaded(const Picture& rest, const Picture& now, const Picture& end,
                 const std::function<bool(const Px&)>& nest) {
    double moved = 0.0, whole = 0.0;
    each_pixel_in(rest, 0, 0, rest.width - 1, rest.height - 1, [&](int x, int y, const Px& c) {
        if (!nest(c)) return;
        moved += colourDistance(now.at(x, y), c);
        whole += colourDistance(end.at(x, y), c);
    });
    return whole > 0.0 ? moved / whole : 0.0;
}

} // namespace

TEST_F(SampleDiscCave, TheSpidersNestFadesOutOnceTheSpiderDies) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_on_floor_beside(tmp, "1", kNestType, "cave-nest", kSpiderSeed,
                                             {{"BRIMWATER_FELL", std::to_string(kSpiderType)},
                                              {"BRIMWATER_FELL_AT", kSpiderFellAt},
                                              {"BRIMWATER_WARP_AT", kNestWarpAt}});
    const std::string& out = run.result.out;
    EXPECT_NE(out.find("[Brimwater] test fell: Jigumo (type 63)"), std::string::npos) << lines_with(out, "fell");
    EXPECT_NE(out.find("[Enemy] Jigumo (63): first death\n"), std::string::npos) << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kLastFloorRunFrames);
    ASSERT_FALSE(shots.empty());
    const std::function<bool(const Px&)> nest = [](const Px& c) {
        return near(c, sample_colours::kJigumoHouse, kNestColourTolerance);
    };
    // The nest standing beside the captain: the last picture before it
    // thins, with the most of it any picture shows.
    const Shot* rest = nullptr;
    for (const Shot& s : shots)
        if (share(s.picture, nest) > kLeastBodyShare && (!rest || share(s.picture, nest) >= share(rest->picture, nest)))
            rest = &s;
    ASSERT_NE(rest, nullptr) << "the nest never shows beside the captain";
    keep_png(*rest, "cave-nest-standing");
    const Shot& end = shots.back();
    EXPECT_EQ(share(end.picture, nest), 0.0) << "the nest is still there in frame " << end.frame;
    // Between them a picture of the nest half gone.
    const Shot* fading = nullptr;
    for (const Shot& s : shots) {
        if (s.frame <= rest->frame) continue;
        const double faded = nestFaded(rest->picture, s.picture, end.picture, nest);
        if (faded > kFadedLeast && faded < kFadedMost) {
            fading = &s;
            break;
        }
    }
    ASSERT_NE(fading, nullptr) << "the nest goes from frame " << rest->frame << " without fading";
    keep_png(*fading, "cave-nest-fading");
}

// Beside the swarm: its butterflies show in their wings' colour.
TEST_F(SampleDiscCave, TheSwarmShowsItsWingsForTheCaptainWarpedBesideIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_on_last_floor_beside(tmp, kSwarmType, "cave-swarm");
    const std::vector<Shot> shots = read_shots(run.dumps, kLastFloorRunFrames);
    ASSERT_FALSE(shots.empty());
    const auto wings = [](const Px& c) { return of_colour(c, sample_colours::kShijimiWing); };
    const Shot* seen = best_shot(shots, kInPlayOnFloor, wings, kLeastBodyShare);
    ASSERT_NE(seen, nullptr) << "the swarm's wings never show";
    keep_png(*seen, "cave-swarm-wings");
}

// The BlackMan warped beside (BRIMWATER_WARP=boss:99): the captain whistles
// his squad up on landing, so the warp takes it with him; the BlackMan,
// hung ahead of him, drops in on its tyre and rides for him through the
// squad, and a Zibbi touching its body is flicked away (its "first
// attack"). A picture shows its body upright on the tyre.
namespace {

constexpr int kBlackManRunFrames = 1300;
// On the floor, the captains and the squad landed round him: B held, the
// whistle's ring ahead of him; then he turns to the camera (the stick down)
// and whistles again, for those that landed behind him (the falling squad
// may knock him a few steps aside as it lands on him), before the warp. A
// step towards the camera as the BlackMan drops in keeps him from resting
// (untouched for 9 s he would, and his squad would gather round him).
constexpr const char* kWhistleSquad = "620:B,626:B,632:B,638:B,650:D,670:B,676:B,682:B,688:B,960:D";
// The body and the tyre some way off before the camera: each a few
// thousand pixels of the picture.
constexpr double kLeastRiderShare = 0.003;

const Shot* riderOnTyre(const std::vector<Shot>& shots, int from) {
    for (const Shot& s : shots) {
        if (s.frame < from) continue;
        const double least = kLeastRiderShare * s.picture.width * s.picture.height;
        const Blot body = blotOf(s.picture, phantom_pink);
        const Blot tyre = blotOf(s.picture, tyre_cyan);
        if (double(body.count) > least && double(tyre.count) > least && body.y < tyre.y &&
            std::abs(body.x - tyre.x) < 0.05 * s.picture.width)
            return &s;
    }
    return nullptr;
}

} // namespace

TEST_F(SampleDiscCave, TheBlackManRidesThroughTheSquadAndFlicksAZibbiAway) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.frames = kBlackManRunFrames;
    options.padScript = kWhistleSquad;
    options.playFrame = kCavePlayFrame;
    options.env = {{"BRIMWATER_BOOT", "10"},           {"BRIMWATER_LOG_SQUAD", "1"}, {"BRIMWATER_WARP", "boss:99"},
                   {"BRIMWATER_WARP_AT", kBossWarpAt}, {"BRIMWATER_PHANTOM", "0"},   {"ZIBBET_TEST_SEED", "2"},
                   {"ZIBBET_PHANTOM_DEBUG", "1"}};
    const GameRun run = play(tmp, inst, "cave-blackman", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] squad: 20 Zibbet follow the captain\n"), std::string::npos)
        << lines_with(out, "[Brimwater] squad");
    EXPECT_NE(out.find("[Brimwater] warp: boss (type 99, "), std::string::npos) << lines_with(out, "warp");
    const size_t hung = out.find("[Brimwater] test Drench Phantom: hung 140 units ahead");
    ASSERT_NE(hung, std::string::npos) << lines_with(out, "Drench Phantom");
    // Only a Zibbi's touch makes the BlackMan's first attack: its tyre's
    // landing press is the tyre's own.
    const size_t flicked = out.find("[Enemy] BlackMan (99): first attack\n", hung);
    ASSERT_NE(flicked, std::string::npos) << lines_with(out, "[Enemy]");
    // The flicked Zibbi flies off and leaves the squad.
    EXPECT_NE(out.find("[Brimwater] squad: 19 Zibbet follow the captain\n", flicked), std::string::npos)
        << lines_with(out, "[Brimwater] squad");
    // Its body draws through the screen copy the section takes each frame:
    // the trace finds the graphics layer's copy in the copy's pixels, tells
    // the body's texture 0 beside it, and names the body's first material.
    const std::string traced = lines_with(out, "[PHANTOM] xfb=");
    EXPECT_NE(traced.find(" | efbCopy=1 hits="), std::string::npos) << traced;
    EXPECT_NE(traced.find(" | tex0 image="), std::string::npos) << traced;
    EXPECT_NE(out.find("[PHANTOM]   mat0="), std::string::npos) << lines_with(out, "[PHANTOM]");
    const std::vector<Shot> shots = read_shots(run.dumps, kBlackManRunFrames);
    ASSERT_FALSE(shots.empty());
    const Shot* riding = riderOnTyre(shots, kPhantomDown);
    ASSERT_NE(riding, nullptr) << "the BlackMan's body never shows upright on its tyre";
    keep_png(*riding, "cave-blackman-on-its-tyre");
    EXPECT_EQ(missing_beyond(run.disc_log, kCaveLacks), std::vector<std::string>{}) << "the sample disc lacks these";
}
