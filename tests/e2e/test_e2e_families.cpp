// The families that share one model across kinds, in play on the sample
// disc: BRIMWATER_BOOT=0 plays the first area, where a fire and an electric
// treasure bug and a fire and a water tank stand to the right of the
// captain's view at the start, each kind in its own colour on its family's
// one model. The pad script walks the captain right, towards them: the
// kinds' colours show in the pictures, and the fire tank, once he is within
// its sight, turns to him and breathes its fire at him or his squad, whose
// first hit its "first attack" line tells (under the enemy table's name of
// type 24, "Tank"). A pair of electric beetles stands beside them in their
// own colour, a blue Pom behind them in its petals' colour, which the
// flower paints itself, and where he stops a falling rock notices him,
// comes into view above him, falls on him and his squad, pressing them (its
// "first attack" line), and breaks (its "first death"). On his way a
// bomb-carrying treasure bug sees him, runs at him and lights its bomb,
// which burns down and explodes (the bomb rock's "first death"), and the
// bug dies with it (a treasure bug's "first death"). Behind the start, out of every picture, a tadpole swims in the
// course's one pond. Beside the walk hover a Hanachirashi and a Mar in
// their colours, plain ground between each and its shadow; each blows its wind at the Zibbis that follow the captain
// by (their "first attack" lines), and the squad is smaller after the
// Mar's blow. A female Ujinko buried beside the walk comes up for the
// squad going by, and a BombSarai hovers farther on, each in its colour.
// Beside the fire treasure bug lies a treasure in its colour, its shadow a
// soft disc under it: the course's ground keeps its green.
// A red Derede sleeps beside the walk: the squad bumps into it, and it
// wakes and bites them (its "first attack"). At his stop he throws a Zibbi
// at his cursor, where a small Derede stands. Off every walk a Sarai hovers
// in its colour. The Derede families' other colours and the catfish stand in
// a row far ahead of the start, each in its colour.
// Beyond the walk an Armor, a Tobi and a Sokkuri come up for the captain
// going by, each in its colour; by his stop a Fuefuki whistles at his squad
// (its "first attack") and a Zibbi leaves the squad to follow it. At the
// walk's far end an egg lies in its colour, and egg insects hidden there
// surface round their leader as the captain stops near them.
// Warped beside one enemy (BRIMWATER_WARP=enemy:<type>): the Sarai hovers
// over its shadow and swoops on the squad; the male Ujinko rises for them
// and bites; the Zibbis thrown at the small Derede kill it; the MiniHoudai
// fires at the squad standing before its mouth.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/effect_archives.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_course_files.h"
#include "tests/support/sample_disc_families.h"
#include "tests/support/sample_disc_pellets.h"
#include "tests/support/sample_disc_thieves.h"
#include "tests/support/sample_disc_grabbers.h"
#include "tests/support/sample_disc_mini_houdai.h"
#include "tests/support/sample_disc_work_items.h"
#include "tests/support/sample_disc_burrowers.h"
#include "tests/support/sample_disc_swarms.h"
#include "tests/support/sample_disc_umi_mushi.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The squad stands round the captain from frame 680 on; from 690 he walks
// right for kWalkRetraces (some 250 units, past the tank's side), then
// stands while the tank turns to him and breathes.
constexpr int kFamiliesFrames = 1100;
constexpr int kInPlayFrom = 680;
constexpr int kWalkFrom = 690;
constexpr int kWalkRetraces = 48;

// Standing at his stop he throws a Zibbi at his cursor, on the small
// Derede beyond it.
constexpr int kThrowAtKoderede = 780;

std::string walk_right_script() {
    return held_from(kWalkFrom, kWalkRetraces, ">") + throw_at_cursor_from(kThrowAtKoderede);
}

// A kind's body: its texture's one colour, unlit.
struct KindColour {
    const char* name;
    sample_colours::Rgb colour;
};
const KindColour kKindColours[] = {{"FireZudarur", sample_colours::kFireZudarur},
                                   {"ElecZudarur", sample_colours::kElecZudarur},
                                   {"Ftank", sample_colours::kFtank},
                                   {"Wtank", sample_colours::kWtank},
                                   {"ElecBug", sample_colours::kElecBug},
                                   {"BluePom", sample_colours::kBluePom},
                                   {"BombZudarur", sample_colours::kBombZudarur},
                                   {"Hanachirashi", sample_colours::kHanachirashi},
                                   {"Mar", sample_colours::kMar},
                                   {"Treasure", sample_colours::kTreasure},
                                   {"PanModoki", sample_colours::kPanModoki},
                                   {"Sarai", sample_colours::kSarai},
                                   {"BombSarai", sample_colours::kBombSarai},
                                   {"UjiA", sample_colours::kUjia},
                                   {"Derede", sample_colours::kDerede},
                                   {"Koderede", sample_colours::kKoderede},
                                   {"Egg", sample_colours::kEgg},
                                   {"Armor", sample_colours::kArmor},
                                   {"Tobi", sample_colours::kTobi},
                                   {"Fuefuki", sample_colours::kFuefuki},
                                   {"Sokkuri", sample_colours::kSokkuri},
                                   {"BlueDerede", sample_colours::kBlueDerede},
                                   {"YellowDerede", sample_colours::kYellowDerede},
                                   {"BlueKoderede", sample_colours::kBlueKoderede},
                                   {"YellowKoderede", sample_colours::kYellowKoderede},
                                   {"Catfish", sample_colours::kCatfish}};
constexpr int kKindTolerance = 10;
// Pixels of a kind's colour enough to be its body in a picture of the small
// scene (about 427 x 240).
constexpr double kLeastKindShare = 0.0005;

// The test boot's squad, and the least it counted after `from` in the
// squad's log lines (all of it when none came after).
constexpr int kSquadAtStart = 20;
int squad_after(const std::string& out, size_t from) {
    int least = kSquadAtStart;
    if (from == std::string::npos) return least;
    const std::string mark = "[Brimwater] squad: ";
    for (size_t at = out.find(mark, from); at != std::string::npos; at = out.find(mark, at + 1))
        least = std::min(least, std::atoi(out.c_str() + at + mark.size()));
    return least;
}

// The mean x of the picture's pixels of a colour, and how many there are.
struct ThiefSpot {
    double x = 0.0;
    int count = 0;
};
ThiefSpot thief_spot_of(const Picture& p, const sample_colours::Rgb& colour) {
    ThiefSpot s;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(p.at(x, y), colour, kKindTolerance)) {
                s.x += x;
                ++s.count;
            }
    if (s.count) s.x /= s.count;
    return s;
}

// The pellet's distance across the picture from the thief's nest, in each
// frame that shows both (the thief takes it home before the squad stands
// round the captain); the camera's moves shift both alike.
std::vector<std::pair<int, double>> pellet_from_nest(const std::vector<Shot>& shots) {
    std::vector<std::pair<int, double>> out;
    for (const Shot& s : shots) {
        const ThiefSpot pellet = thief_spot_of(s.picture, sample_colours::kNumberPellet);
        const ThiefSpot nest = thief_spot_of(s.picture, sample_colours::kPanHouse);
        if (pellet.count > 0 && nest.count > 0) out.emplace_back(s.frame, std::abs(pellet.x - nest.x));
    }
    return out;
}

// The squad's count in the last of its log lines before `at`.
int squad_before(const std::string& out, size_t at) {
    const std::string mark = "[Brimwater] squad: ";
    const size_t last = at == std::string::npos ? std::string::npos : out.rfind(mark, at);
    return last == std::string::npos ? kSquadAtStart : std::atoi(out.c_str() + last + mark.size());
}

// The ground under a creature's shadow: the course's green blended with
// the shadow colour of the course's light.
constexpr sample_colours::Rgb kShadowedGround = sample_course_extras::shadowed(sample_colours::kGround);
constexpr int kShadowTolerance = 6;
// The least plain ground between a hovering flier and its shadow: rows no
// creature standing on the ground leaves.
constexpr int kLeastHoverRows = 8;

// How a flier stands over its shadow in a picture: the rows its body covers
// on screen and the rows between its lowest row and the top of the shadow
// in the column under its middle (0 where no shadow lies under it within
// the picture). Those rows must be plain ground, unless the flier hovers
// over the captain and his squad, who may stand between it and its shadow.
enum class UnderFlier { PlainGround, AnythingStands };
struct Hover {
    int bodyRows = 0;
    int gapRows = 0;
};
Hover hover_of(const Picture& p, const sample_colours::Rgb& body, UnderFlier under = UnderFlier::PlainGround) {
    int left = p.width, right = -1, top = p.height, bottom = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(p.at(x, y), body, kKindTolerance)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Hover h;
    if (right < 0) return h;
    h.bodyRows = bottom - top + 1;
    const int middle = (left + right) / 2;
    for (int y = bottom + 1; y < p.height; ++y) {
        const Px& c = p.at(middle, y);
        if (near(c, kShadowedGround, kShadowTolerance)) {
            h.gapRows = y - bottom - 1;
            return h;
        }
        if (under == UnderFlier::PlainGround && !near(c, sample_colours::kGround, kKindTolerance)) return h;
    }
    return h;
}

// The first picture where a flier of that colour hovers at its flight
// height: plain ground lies between its body and its shadow, at least half
// as tall on screen as the body (and kLeastHoverRows). `hovers` gathers
// what each picture showed (frame: body rows / gap rows).
const Shot* hovering_shot(const std::vector<Shot>& shots, const sample_colours::Rgb& colour, std::string* hovers,
                          UnderFlier under = UnderFlier::PlainGround) {
    for (const Shot& s : shots) {
        const Hover h = hover_of(s.picture, colour, under);
        if (h.bodyRows == 0) continue;
        *hovers += std::to_string(s.frame) + ":" + std::to_string(h.bodyRows) + "/" + std::to_string(h.gapRows) + " ";
        if (h.gapRows >= std::max(kLeastHoverRows, h.bodyRows / 2)) return &s;
    }
    return nullptr;
}

// The balloons that hover over their shadows beside the walk.
const KindColour kFliers[] = {{"Hanachirashi", sample_colours::kHanachirashi}, {"Mar", sample_colours::kMar}};

// The pixels `fire` accepts within the fire tank's body box widened by its
// size on each side (where its mouth breathes).
template <class Test>
int fire_beside_tank(const Picture& p, Test fire) {
    int left = p.width, right = -1, top = p.height, bottom = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(p.at(x, y), sample_colours::kFtank, kKindTolerance)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return 0;
    const int w = right - left + 1, h = bottom - top + 1;
    int hits = 0;
    for (int y = std::max(top - h, 0); y <= std::min(bottom + h, p.height - 1); ++y)
        for (int x = std::max(left - w, 0); x <= std::min(right + w, p.width - 1); ++x) hits += fire(p.at(x, y));
    return hits;
}

class SampleDiscFamilies : public TempDirTest {};

} // namespace

TEST_F(SampleDiscFamilies, TheSharedModelKindsShowTheirOwnColoursAndTheFireTankAttacksTheCaptainWhoWalksUp) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    without_course_in_scene(inst);

    PlayOptions options;
    options.frames = kFamiliesFrames;
    options.padScript = walk_right_script();
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_LOG_SQUAD", "1"}};
    const GameRun run = play(tmp, inst, "families", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Z2Assert"), "") << "every kind found its texture";
    EXPECT_EQ(lines_with(out, "missing/bad texture"), "") << "the Deredes' textures are whole";
    EXPECT_NE(out.find("[Enemy] Tank (24): first attack\n"), std::string::npos) << lines_with(out, "[Enemy]");
    EXPECT_NE(out.find("[Enemy] Rock (19): first attack\n"), std::string::npos)
        << "the falling rock presses the squad it falls on, through their bodies' collision trees"
        << lines_with(out, "[Enemy]");
    EXPECT_NE(out.find("[Enemy] Rock (19): first death\n"), std::string::npos) << lines_with(out, "[Enemy]");
    EXPECT_NE(out.find("[Enemy] Derede (2): first attack\n"), std::string::npos)
        << "the squad bumping into the sleeping Derede wakes it, and it bites them" << lines_with(out, "[Enemy]");
    EXPECT_NE(out.find("[Enemy] BombZudarur (93): first death\n"), std::string::npos)
        << "the bomb bug dies with its bomb" << lines_with(out, "[Enemy]");
    EXPECT_NE(out.find("[Enemy] Bomb (36): first death\n"), std::string::npos)
        << "the bug's bomb burns down and explodes" << lines_with(out, "[Enemy]");
    EXPECT_EQ(lines_with(out, "[Water]"), "") << "the pond's box is read";
    // The pellet thief grabs the number pellet ahead of it on the route.
    EXPECT_NE(out.find("[Enemy] PanModoki (38): first attack\n"), std::string::npos)
        << "the thief grabs its pellet" << lines_with(out, "[Enemy]");
    // The balloons blow at the Zibbis that follow the captain by: the Mar's
    // wind sends some far off, and the squad is smaller after it.
    for (const char* blow : {"[Enemy] Hanachirashi (55): first attack\n", "[Enemy] Mar (29): first attack\n"})
        EXPECT_NE(out.find(blow), std::string::npos) << blow << lines_with(out, "[Enemy]");
    EXPECT_LT(squad_after(out, out.find("[Enemy] Mar (29): first attack\n")), kSquadAtStart)
        << lines_with(out, "[Brimwater] squad");

    EXPECT_EQ(lines_with(out, "transit to no state"), "") << "the grabbers end their motions into a state";
    // The Fuefuki by the captain's stop whistles at his squad: its call is its
    // "first attack", and a Zibbi leaves the squad to follow it.
    const size_t called = out.find("[Enemy] Fuefuki (41): first attack\n");
    EXPECT_NE(called, std::string::npos) << lines_with(out, "[Enemy]");
    EXPECT_LT(squad_after(out, called), squad_before(out, called)) << lines_with(out, "[Brimwater] squad");

    // Each kind's body in its own colour: the one shared model of its family
    // drawn with the kind's texture.
    const std::vector<Shot> shots = read_shots(run.dumps, kFamiliesFrames);
    ASSERT_FALSE(shots.empty());
    for (const KindColour& kind : kKindColours) {
        const auto body = [want = kind.colour](const Px& c) { return near(c, want, kKindTolerance); };
        const Shot* seen = best_shot(shots, kInPlayFrom, body, kLeastKindShare);
        EXPECT_NE(seen, nullptr) << kind.name << " never shows in its colour";
        if (seen) keep_png(*seen, std::string("families-") + kind.name);
    }
    // The fire tank breathes at the captain who walked up: its jets' flat
    // colour of the sample disc shows round its body in some later picture.
    {
        const auto& jet = effects::kTankFire[0];
        const sample_colours::Rgb fireColour{jet.r, jet.g, jet.b};
        auto fire = [&](const Px& c) { return near(c, fireColour, kKindTolerance); };
        const Shot* breathing = best_shot(shots, kWalkFrom, fire, 0.0);
        ASSERT_NE(breathing, nullptr) << "the fire tank's breath never shows";
        keep_png(*breathing, "families-Ftank-fire");
        EXPECT_GT(fire_beside_tank(breathing->picture, fire), 0) << "the breath is not at the tank";
    }
    // The egg insects surface round their hidden leader as the captain stops
    // near them: later pictures show more of them than the first in play.
    int firstInsects = -1, mostInsects = 0;
    for (const Shot& s : shots) {
        if (s.frame <= kInPlayFrom) continue;
        const int count = thief_spot_of(s.picture, sample_colours::kTamagoMushi).count;
        if (firstInsects < 0) firstInsects = count;
        mostInsects = std::max(mostInsects, count);
        if (count == mostInsects && count > 0) keep_png(s, "families-TamagoMushi");
    }
    EXPECT_GT(mostInsects, 2 * std::max(firstInsects, 0)) << "the egg insects never surface";

    // Each balloon hovers at its flight height: in some picture its shadow
    // lies below its body, at least half as tall on screen as the body (and
    // kLeastHoverRows) below it. The creatures of the course may stand
    // between the two on screen (seen: the Mar drifted over the sleeping
    // Derede for the whole run).
    for (const KindColour& flier : kFliers) {
        std::string hovers;
        const Shot* hovering = hovering_shot(shots, flier.colour, &hovers, UnderFlier::AnythingStands);
        EXPECT_NE(hovering, nullptr) << flier.name << "'s body (rows/gap to its shadow): " << hovers;
        if (hovering) keep_png(*hovering, std::string("families-") + flier.name + "-hovering");
    }

    // The treasure's shadow darkens only the ground under it: most of every
    // picture in play is the course's own green.
    const auto ground = [](const Px& c) { return near(c, sample_colours::kGround, kKindTolerance); };
    for (const Shot& s : shots)
        if (s.frame > kInPlayFrom) {
            EXPECT_GT(share(s.picture, ground), 0.3) << "frame " << s.frame;
        }

    // The thief drags its pellet back along the route: in a later picture the
    // pellet lies nearer its nest than in the first that shows both.
    const std::vector<std::pair<int, double>> dragged = pellet_from_nest(shots);
    std::string track;
    for (const auto& [frame, dx] : dragged) track += std::to_string(frame) + ":" + std::to_string(int(dx)) + " ";
    ASSERT_FALSE(dragged.empty()) << "the pellet and the nest never show together";
    std::pair<int, double> nearest = dragged.front();
    for (const auto& step : dragged)
        if (step.second < nearest.second) nearest = step;
    EXPECT_LT(nearest.second, dragged.front().second - 5.0) << "the pellet never comes nearer the nest: " << track;
    for (const Shot& s : shots) {
        if (s.frame == dragged.front().first) keep_png(s, "families-PanModoki-grab");
        if (s.frame == nearest.first) keep_png(s, "families-PanModoki-home");
    }

    // The shared models, the kinds' textures and their parameters came from
    // the disc; nothing more is missing than the first area lacks by design.
    for (const char* found : {"found /enemy/data/FireZudarur/model.szs\n",
                              "found /enemy/data/Tank/model.szs\n",
                              "found /enemy/data/FireZudarur/zudarur_red_s3tc.bti\n",
                              "found /enemy/data/ElecZudarur/zudarur_yellow_s3tc.bti\n",
                              "found /enemy/data/Tank/fire_butadokkuri_main_s3tc.bti\n",
                              "found /enemy/data/Wtank/mizu_butadokkuri_main_s3tc.bti\n",
                              "found /enemy/data/ElecBug/model.szs\n",
                              "found /enemy/data/Rock/model.szs\n",
                              "found /enemy/data/Pom/model.szs\n",
                              "found /enemy/data/Baby/model.szs\n",
                              "found /enemy/data/Qurione/model.szs\n",
                              "found /enemy/data/Tadpole/model.szs\n",
                              "found /enemy/data/BombZudarur/zudarur_bomb_s3tc.bti\n",
                              "found /enemy/data/Bomb/model.szs\n",
                              "found /enemy/data/Hanachirashi/model.szs\n",
                              "found /enemy/data/Hanachirashi/hanachirashi_model.btk\n",
                              "found /enemy/data/Hanachirashi/hanachirashi_model.brk\n",
                              "found /enemy/data/Mar/model.szs\n",
                              "found /enemy/data/Mar/fuusen_model.btk\n",
                              "found /enemy/data/Mar/fuusen_model.brk\n",
                              "found /user/Yovan/Pellet/us/zudarur/arc.szs\n",
                              "found /enemy/data/PanModoki/model.szs\n",
                              "found /enemy/data/PanHouse/model.szs\n",
                              "found /enemy/data/Sarai/model.szs\n",
                              "found /enemy/data/BombSarai/model.szs\n",
                              "found /enemy/data/UjiA/model.szs\n",
                              "found /enemy/data/UjiB/model.szs\n",
                              "found /enemy/data/Derede/model.szs\n",
                              "found /enemy/data/Derede/moyou_565.1.bti\n",
                              "found /enemy/data/Derede/swallow_565.1.bti\n",
                              "found /enemy/data/Koderede/model.szs\n",
                              "found /enemy/data/Koderede/koderede_body_s3tc.1.bti\n",
                              "found /enemy/data/Egg/model.szs\n",
                              "found /enemy/data/TamagoMushi/model.szs\n",
                              "found /enemy/data/Armor/model.szs\n",
                              "found /enemy/data/Tobi/model.szs\n",
                              "found /enemy/data/Fuefuki/model.szs\n",
                              "found /enemy/data/Sokkuri/model.szs\n",
                              "found /enemy/data/Imomushi/model.szs\n",
                              "found /enemy/data/BlueDerede/moyou_565.3.bti\n",
                              "found /enemy/data/BlueDerede/swallow_565.3.bti\n",
                              "found /enemy/data/YellowDerede/moyou_565.2.bti\n",
                              "found /enemy/data/YellowDerede/swallow_565.2.bti\n",
                              "found /enemy/data/BlueKoderede/koderede_body_s3tc.3.bti\n",
                              "found /enemy/data/YellowKoderede/koderede_body_s3tc.2.bti\n",
                              "found /enemy/data/Catfish/model.szs\n",
                              "found /enemy/data/JigumoHouse/model.szs\n",
                              "found /enemy/data/Tanpopo/model.szs\n",
                              "found /enemy/data/Clover/model.szs\n",
                              "found /enemy/data/Magaret/model.szs\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}

// The first area with BRIMWATER_WARP=boss: a few seconds in, the captain
// and his squad stand 110 units before the sea slug in the pond, beyond its
// reach (sample_umi_mushi::kSearchDistance), where it shows in its calm
// colour. He walks toward it; within its reach it turns red (its find),
// turns to him and lunges (its "first attack").
namespace {

constexpr int kSlugFrames = 1100;
constexpr int kSlugWalkFrom = 720;
constexpr int kSlugWalkRetraces = 12;
// The slug stands near the camera: a good share of the picture is its body
// (other creatures' reds make far less).
constexpr double kSlugLeastShare = 0.01;

std::string walk_to_slug_script() {
    std::string script;
    for (int frame = kSlugWalkFrom; frame < kSlugWalkFrom + kSlugWalkRetraces; frame += 6)
        script += (script.empty() ? "" : ",") + std::to_string(frame) + ":D";
    return script;
}

bool slug_calm(const Px& c) { return near(c, sample_umi_mushi::kCalm, kKindTolerance); }
// White plus a red of the slug's: full red, green and blue alike, far
// below the calm colour's green.
bool slug_angry(const Px& c) {
    return c[0] >= 245 && c[1] >= 60 && c[1] <= sample_umi_mushi::kMostAngryGreen && std::abs(c[1] - c[2]) <= 4;
}

// The first picture after `after` with that much of the colour.
template <class Test>
const Shot* first_shot(const std::vector<Shot>& shots, int after, Test test, double least) {
    for (const Shot& s : shots)
        if (s.frame > after && share(s.picture, test) > least) return &s;
    return nullptr;
}

} // namespace

TEST_F(SampleDiscFamilies, TheSeaSlugInThePondTurnsRedAtTheCaptainWithinReachAndLunges) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kSlugFrames;
    options.padScript = walk_to_slug_script();
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_WARP", "boss"}};
    const GameRun run = play(tmp, inst, "sea-slug", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] warp: boss (type 71"), std::string::npos) << lines_with(out, "[Brimwater] warp");
    EXPECT_NE(out.find("[Enemy] UmiMushi (71): first attack\n"), std::string::npos) << lines_with(out, "[Enemy]");

    const std::vector<Shot> shots = read_shots(run.dumps, kSlugFrames);
    ASSERT_FALSE(shots.empty());
    const Shot* calm = first_shot(shots, kInPlayFrom, slug_calm, kSlugLeastShare);
    ASSERT_NE(calm, nullptr) << "the sea slug never shows in its calm colour";
    keep_png(*calm, "sea-slug-calm");
    const Shot* angry = first_shot(shots, calm->frame, slug_angry, kSlugLeastShare);
    ASSERT_NE(angry, nullptr) << "the sea slug never turns red";
    keep_png(*angry, "sea-slug-red");
    EXPECT_GT(angry->frame, kSlugWalkFrom) << "red only once he walked within its reach";
    for (const char* found : {"found /enemy/data/UmiMushi/model.szs\n", "found /enemy/data/UmiMushi/anim.szs\n",
                              "found /enemy/data/UmiMushi/umimusi_model1.btk\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found;
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}

namespace {

// The first area with BRIMWATER_WARP=enemy:<type>: a few seconds in, the
// captain and his squad stand beside the nearest enemy of that type.
GameRun play_warped_beside(const TempDir& tmp, int type, const std::string& name, int frames,
                           const std::string& padScript = "", const std::vector<SampleDiscFile>& laidOver = {},
                           CourseIn courseIn = CourseIn::Played) {
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    EXPECT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    lay_over_assets(inst, laidOver);
    PlayOptions options;
    options.frames = frames;
    options.padScript = padScript;
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_WARP", "enemy:" + std::to_string(type)}};
    if (courseIn == CourseIn::TakenOut) {
        without_course_in_scene(inst);
    } else {
        // The steps count from play, and the creature waits where it stands
        // as play begins, so the warp finds it as the steps after it expect.
        options.playFrame = kAreaPlayFrame;
        options.env[kCreaturesAtPlay] = "1";
    }
    return play(tmp, inst, name, options);
}

constexpr int kWarpedFrames = 1100;
constexpr int kSaraiType = 23;
constexpr int kUjibType = 13;

} // namespace

// Beside the Sarai, off every walk: it hovers at its flight height over its
// shadow (the captain, warped to stand under it, may stand between), sees
// the squad and swoops on them (its "first attack").
TEST_F(SampleDiscFamilies, TheSaraiHoversAtItsFlightHeightAndSwoopsOnTheSquadWarpedBesideIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_warped_beside(tmp, kSaraiType, "sarai", kWarpedFrames);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type 23,"), std::string::npos) << lines_with(out, "warp");
    EXPECT_NE(out.find("[Enemy] Sarai (23): first attack\n"), std::string::npos) << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kWarpedFrames);
    ASSERT_FALSE(shots.empty());
    std::string hovers;
    const Shot* hovering = hovering_shot(shots, sample_colours::kSarai, &hovers, UnderFlier::AnythingStands);
    ASSERT_NE(hovering, nullptr) << "the Sarai's body (rows/gap to its shadow): " << hovers;
    keep_png(*hovering, "sarai-hovering");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}

// Beside the male Ujinko buried by the walk: the squad in view raises him,
// he stands risen in his colour at his place, and his bite lands (his
// "first attack").
TEST_F(SampleDiscFamilies, TheMaleUjinkoRisesForTheSquadWarpedBesideHim) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_warped_beside(tmp, kUjibType, "ujinko-male", kWarpedFrames, "", {}, CourseIn::TakenOut);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type 13,"), std::string::npos) << lines_with(out, "warp");
    EXPECT_NE(out.find("[Enemy] UjiB (13): first attack\n"), std::string::npos)
        << "his bite reaches the captain or swallows a Zibbi" << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kWarpedFrames);
    ASSERT_FALSE(shots.empty());
    const auto body = [](const Px& c) { return near(c, sample_colours::kUjib, kKindTolerance); };
    const Shot* risen = best_shot(shots, kInPlayFrom, body, kLeastKindShare);
    ASSERT_NE(risen, nullptr) << "the male Ujinko never rises";
    keep_png(*risen, "ujinko-male-risen");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}

// Beside the fixed MiniHoudai, off every walk: it turns its cannon on the
// captain and his squad before its mouth and fires, the shot bursting at
// its mouth (the world's 570-572, in a colour of their own) by its body;
// a shell's blast reaching them is its "first attack".
TEST_F(SampleDiscFamilies, TheMiniHoudaiFiresAtTheSquadWarpedBeforeItsMouth) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_warped_beside(tmp, sample_mini_houdai::kFixedType, "minihoudai", kWarpedFrames, "",
                                           sample_first_course_with({sample_mini_houdai_generator()}, {}));
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type 97,"), std::string::npos) << lines_with(out, "warp");
    EXPECT_EQ(lines_with(out, "the model lacks"), "") << "its cannon joint";
    EXPECT_NE(out.find("[Enemy] FminiHoudai (97): first attack\n"), std::string::npos) << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kWarpedFrames);
    ASSERT_FALSE(shots.empty());
    const effects::EffectId& shotId = effects::kMiniHoudaiShot[0];
    const sample_colours::Rgb shotColour = {shotId.r, shotId.g, shotId.b};
    const auto shot = [&](const Px& c) { return near(c, shotColour, kKindTolerance); };
    for (const Shot& s : shots)
        if (s.frame <= kInPlayFrom) EXPECT_EQ(share(s.picture, shot), 0.0) << "a shot in frame " << s.frame;
    const Shot* fired = best_shot(shots, kInPlayFrom, shot, 0.0);
    ASSERT_NE(fired, nullptr) << "no frame shows the MiniHoudai's shot";
    keep_png(*fired, "minihoudai-fires");
    const ThiefSpot body = thief_spot_of(fired->picture, sample_colours::kMiniHoudai);
    const ThiefSpot burst = thief_spot_of(fired->picture, shotColour);
    ASSERT_GT(body.count, 0) << "the MiniHoudai out of the picture of its shot, frame " << fired->frame;
    EXPECT_LT(std::abs(burst.x - body.x), 0.15 * fired->picture.width)
        << "the shot at x " << burst.x << ", the body at " << body.x << ", frame " << fired->frame;
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}

namespace {

constexpr int kMaroFrogType = 18;
// How far from the frog's middle (a share of the picture's width) its
// landing's drops may show: they burst round its feet.
constexpr double kDropsBeside = 0.1;
// The frames after which a landing's drops have gone (they live ten
// frames, made over five).
constexpr int kDropsGoneAfter = 20;

} // namespace

// Beside the leaping frog, off every walk: it sees the squad, leaps onto
// them and lands on the ground in its drops (the world's 96 and 97, in a
// colour of their own), round where it came down.
TEST_F(SampleDiscFamilies, TheLeapingFrogJumpsOntoTheSquadWarpedBesideItAndLandsInItsDrops) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_warped_beside(tmp, kMaroFrogType, "marofrog", kWarpedFrames);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type 18,"), std::string::npos) << lines_with(out, "warp");
    const std::vector<Shot> shots = read_shots(run.dumps, kWarpedFrames);
    ASSERT_FALSE(shots.empty());
    const effects::EffectId& drop = effects::kFrogLanddrop[0];
    const sample_colours::Rgb dropColour = {drop.r, drop.g, drop.b};
    const auto drops = [&](const Px& c) { return near(c, dropColour, kKindTolerance); };
    // None before the squad came; each landing's drops show for a few
    // frames only.
    for (const Shot& s : shots) {
        if (s.frame <= kInPlayFrom) {
            EXPECT_EQ(share(s.picture, drops), 0.0) << "drops in frame " << s.frame;
        }
    }
    const Shot* landed = best_shot(shots, kInPlayFrom, drops, 0.0);
    ASSERT_NE(landed, nullptr) << "no frame shows the frog's landing drops";
    const Shot* after = first_shot_between(shots, landed->frame + kDropsGoneAfter - 1, kWarpedFrames + 1,
                                           [](const Picture&) { return true; });
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(share(after->picture, drops), 0.0) << "the drops still show in frame " << after->frame;
    keep_png(*landed, "marofrog-landed");
    const ThiefSpot frog = thief_spot_of(landed->picture, sample_colours::kMaroFrog);
    const ThiefSpot splash = thief_spot_of(landed->picture, dropColour);
    ASSERT_GT(frog.count, 0) << "the frog out of the picture of its landing, frame " << landed->frame;
    EXPECT_LT(std::abs(splash.x - frog.x), kDropsBeside * landed->picture.width)
        << "the drops at x " << splash.x << ", the frog at " << frog.x << ", frame " << landed->frame;
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}

namespace {

constexpr int kKoderedeType = 1;
// Warped beside the small Derede he throws one Zibbi after another at his
// cursor, ahead of him where it stands, until its life is spent.
constexpr int kFirstThrowAtKoderede = 760;
constexpr int kThrowsAtKoderede = 6;
constexpr int kKoderedeThrowEvery = 40;

std::string throws_at_koderede_script() {
    std::string script;
    for (int k = 0; k < kThrowsAtKoderede; ++k)
        script += throw_at_cursor_from(kFirstThrowAtKoderede + k * kKoderedeThrowEvery);
    return script.substr(1);
}

} // namespace

// Beside the small Derede: the Zibbis he throws at it cling and strike it,
// and their blows spend its life (its "first death").
TEST_F(SampleDiscFamilies, TheSquadThrownAtTheSmallDeredeWarpedBesideItKillsIt) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const GameRun run = play_warped_beside(tmp, kKoderedeType, "koderede", kWarpedFrames, throws_at_koderede_script());
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "Z2Assert"), "");
    EXPECT_NE(out.find("[Brimwater] warp: enemy (type 1,"), std::string::npos) << lines_with(out, "warp");
    EXPECT_NE(out.find("[Enemy] Koderede (1): first death\n"), std::string::npos) << lines_with(out, "[Enemy]");
    const std::vector<Shot> shots = read_shots(run.dumps, kWarpedFrames);
    ASSERT_FALSE(shots.empty());
    const auto body = [](const Px& c) { return near(c, sample_colours::kKoderede, kKindTolerance); };
    const Shot* seen = best_shot(shots, kInPlayFrom, body, kLeastKindShare);
    ASSERT_NE(seen, nullptr) << "the small Derede never shows in its colour";
    keep_png(*seen, "koderede-warped");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}
