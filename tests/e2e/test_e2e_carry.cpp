// The carry warp on the sample disc: BRIMWATER_BOOT=0 plays the first area,
// and BRIMWATER_WARP=pellet, once the test squad stands round the captain,
// makes a "1" pellet (the course has no loose number pellet) beside the
// ship, puts the captain 45 units from it and sends his squad to carry it.
// A red Zibbi lifts it and takes it along the course's route into the Red
// Onion, which then has the pellet's larger count of seeds to spit; the
// carry count stands over the pellet on the way.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_pellets.h"
#include "tests/support/sample_disc_result.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

// The boot and the story section's load, the squad 120 frames into play,
// the warp 2.5 s into the stage and the carry: the pellet is in the Onion
// some 800 frames into the run. The bound leaves room for a stall of a
// loaded machine, which starts the stage's clock (and the warp) again.
constexpr int kCarryFrames = 1400;

// The course-in's world has grown a pellet on a Pellet Blossom by then,
// which is not loose.
constexpr const char* kWarpLines =
    "[Brimwater] warp pellet: no loose number pellet on this stage (1 on Pellet Blossoms): a \"1\" pellet made\n"
    "[Brimwater] warp pellet: a number pellet (needs 1) beside the ship, 1 Zibbet carry it\n";
// A red "1" in the Red Onion: its "zibbicountmax", 2 seeds.
constexpr const char* kDelivery = "[Onyon] the Red Onion took in number pellet \"number1\": 2 seeds to spit\n";
constexpr const char* kAnyDelivery = " Onion took in number pellet \"number1\": ";

constexpr int kColourTolerance = 30;
// The sizes below are in pixels of a picture 480 high, the player's scene;
// a picture of another height scales them (`in_picture`).
constexpr double kSizesHeight = 480.0;
constexpr int kLeastPelletPixels = 12;
constexpr double kInPlayGround = 0.3; // share of the ground's green once the course is shown
constexpr int kCarrierReach = 30;     // pixels from the pellet's middle to its carrier
constexpr double kLeastTravel = 40.0; // pixels the pellet goes across the picture while carried

// A length in pixels of a 480-high picture, in pixels of `p`.
double in_picture(const Picture& p, double length) { return length * p.height / kSizesHeight; }
// A count of pixels of a 480-high picture, in pixels of `p`.
int pixels_in_picture(const Picture& p, int count) {
    return std::max(1, int(count * in_picture(p, 1.0) * in_picture(p, 1.0)));
}

const sample_colours::Rgb kRedZibbi = sample_colours::kZibbis[1].second;

// The carry count stands above the pellet it is over: the share of its
// cells in a box over the pellet's middle (shares of the picture's size).
constexpr double kCountBeside = 0.06, kCountAbove = 0.3;
constexpr double kLeastCountShare = 0.01;

// A cell of the count: its texture tinted by the count's colour.
bool count_cell(const Px& c) { return near(c, sample_colours::kCarryCount, 12); }

struct Spot {
    int count = 0;
    double x = 0.0, y = 0.0;
};

// Where the pixels of one colour are in the picture, and how many.
Spot spotOf(const Picture& p, const sample_colours::Rgb& colour) {
    Spot s;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (near(p.at(x, y), colour, kColourTolerance)) {
                ++s.count;
                s.x += x;
                s.y += y;
            }
    if (s.count > 0) {
        s.x /= s.count;
        s.y /= s.count;
    }
    return s;
}

bool colourWithin(const Picture& p, const Spot& around, const sample_colours::Rgb& colour, int reach) {
    for (int y = int(around.y) - reach; y <= int(around.y) + reach; ++y)
        for (int x = int(around.x) - reach; x <= int(around.x) + reach; ++x)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height && near(p.at(x, y), colour, kColourTolerance))
                return true;
    return false;
}

// A pellet seen in play with its carrier beside it.
struct CarriedPellet {
    const Shot* shot;
    Spot pellet;
};

// The pictures of play that show a pellet of `pelletColour` with a carrier
// of one of `carrierColours` beside it.
std::vector<CarriedPellet> carriedPellets(const std::vector<Shot>& shots, const sample_colours::Rgb& pelletColour,
                                          const std::vector<sample_colours::Rgb>& carrierColours) {
    std::vector<CarriedPellet> seen;
    for (const Shot& s : shots) {
        if (share(s.picture, [](const Px& c) { return near(c, sample_colours::kGround, kColourTolerance); }) <
            kInPlayGround)
            continue;
        const Spot pellet = spotOf(s.picture, pelletColour);
        if (pellet.count < pixels_in_picture(s.picture, kLeastPelletPixels)) continue;
        const int reach = int(in_picture(s.picture, kCarrierReach));
        if (std::any_of(carrierColours.begin(), carrierColours.end(),
                        [&](const sample_colours::Rgb& c) { return colourWithin(s.picture, pellet, c, reach); }))
            seen.push_back({&s, pellet});
    }
    return seen;
}

// The carried pellet seen farthest across the picture from where it was
// first seen carried, and that distance.
std::pair<const CarriedPellet*, double> farthestCarried(const std::vector<CarriedPellet>& carried) {
    const CarriedPellet* farthest = &carried.front();
    double travel = 0.0;
    for (const CarriedPellet& c : carried) {
        const double d = std::hypot(c.pellet.x - carried.front().pellet.x, c.pellet.y - carried.front().pellet.y);
        if (d > travel) {
            travel = d;
            farthest = &c;
        }
    }
    return {farthest, travel};
}

double count_share_over(const Picture& p, const Spot& pellet) {
    const int side = int(kCountBeside * p.width), above = int(kCountAbove * p.height);
    return share_in(p, int(pellet.x) - side, int(pellet.y) - above, int(pellet.x) + side, int(pellet.y), count_cell);
}

// The Onions' top in a picture: the first row holding a few of their cyan
// pixels, or -1 where none shows.
int onion_top(const Picture& p) {
    const int least = std::max(2, int(in_picture(p, 3.0)));
    for (int y = 0; y < p.height; ++y) {
        int row = 0;
        for (int x = 0; x < p.width; ++x) row += near(p.at(x, y), sample_colours::kOnion, 12) ? 1 : 0;
        if (row >= least) return y;
    }
    return -1;
}

// Once the pellet is in, the Red Onion takes it in and spits its seeds, its
// body stretched upwards by its motions: within this many frames of the
// last picture of the carry some picture shows the Onions' top this many
// pixels higher (of a 480-high picture), and the last picture shows it back
// where it stood.
constexpr int kOnionMotionFrames = 240;
constexpr double kLeastStretchRise = 6.0;
constexpr double kSettledWithin = 2.0;

class SampleDiscCarry : public TempDirTest {};

} // namespace

TEST_F(SampleDiscCarry, APelletWarpMakesAOnePelletBesideTheShipAndTheSquadCarriesItIntoTheRedOnion) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kCarryFrames;
    options.padScript = "";
    options.scene = SceneSize::Small;
    // The pellet thief by the ship stays still through the course-in.
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_WARP", "pellet"}, {kCreaturesAtPlay, "1"}};
    const GameRun run = play(tmp, inst, "carry", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(lines_with(out, "[Brimwater] test squad"), "[Brimwater] test squad: 20 Zibbet for the captain\n");
    // A stall of a loaded machine restarts the stage's clock and with it
    // the warp, which takes the pellet again (and may add a carrier of
    // another colour, or make a second pellet once the first is in): the
    // first two lines are the warp's.
    const std::string warpLines = lines_with(out, "[Brimwater] warp pellet");
    EXPECT_EQ(warpLines.rfind(kWarpLines, 0), 0u) << out;
    const bool warpedAgain = warpLines != kWarpLines;
    EXPECT_EQ(lines_with(out, "[PC Port] PathMove"), "") << "the carriers find the course's route";

    // The delivery comes after the warp: the red carrier's Onion, unless a
    // warp again sent another carrier along.
    const size_t warped = out.find(kWarpLines);
    const size_t delivered = warpedAgain ? out.find(kAnyDelivery) : out.find(kDelivery);
    ASSERT_NE(delivered, std::string::npos) << lines_with(out, "[Onyon]") << out;
    EXPECT_LT(warped, delivered);

    // Seen on the way: the pellet with the red Zibbi beside it, in two places
    // far enough apart that it was carried, not just put down there; gone
    // from the last picture, taken in.
    const std::vector<Shot> shots = read_shots(run.dumps, kCarryFrames);
    ASSERT_FALSE(shots.empty());
    const std::vector<CarriedPellet> carried = carriedPellets(shots, sample_colours::kNumberPellet, {kRedZibbi});
    ASSERT_FALSE(carried.empty()) << "no picture shows the pellet with its carrier";
    const auto [farthest, travel] = farthestCarried(carried);
    EXPECT_GE(travel, in_picture(shots.back().picture, kLeastTravel))
        << "from frame " << carried.front().shot->frame << " to " << carried.back().shot->frame;
    keep_png(*farthest->shot, "carry-on-the-way");
    // While carried the pellet shows its count over it.
    const auto counted = std::find_if(carried.begin(), carried.end(), [](const CarriedPellet& c) {
        return count_share_over(c.shot->picture, c.pellet) >= kLeastCountShare;
    });
    EXPECT_NE(counted, carried.end()) << "no picture shows the carry count over the carried pellet\n"
                                      << lines_with(out, "CarryInfoMgr");
    if (counted != carried.end()) {
        keep_png(*counted->shot, "carry-count");
    }
    // The Red Onion's own motions: its body rises as it takes the pellet in
    // and spits the seeds, and stands as before once they are out.
    const Shot& lastCarried = *carried.back().shot;
    const int restingTop = onion_top(lastCarried.picture);
    ASSERT_GE(restingTop, 0) << "no picture of the carry shows the Onions";
    const Shot* stretched = nullptr;
    for (const Shot& s : shots)
        if (s.frame > lastCarried.frame && s.frame <= lastCarried.frame + kOnionMotionFrames &&
            (!stretched || onion_top(s.picture) < onion_top(stretched->picture)))
            stretched = &s;
    ASSERT_NE(stretched, nullptr) << "no picture after the carry";
    keep_png(lastCarried, "onion-before-take-in");
    keep_png(*stretched, "onion-stretched");
    EXPECT_GE(restingTop - onion_top(stretched->picture), in_picture(stretched->picture, kLeastStretchRise))
        << "the Onions' top at frame " << lastCarried.frame << ": " << restingTop << ", at frame " << stretched->frame
        << ": " << onion_top(stretched->picture);
    EXPECT_LE(std::abs(onion_top(shots.back().picture) - restingTop), in_picture(shots.back().picture, kSettledWithin))
        << "the Onions' top at the last frame " << shots.back().frame << ": " << onion_top(shots.back().picture);
    EXPECT_NE(run.disc_log.find("found user/Tervane/onyon/texts.szs\n"), std::string::npos) << run.disc_log;
    if (!warpedAgain) {
        EXPECT_LT(spotOf(shots.back().picture, sample_colours::kNumberPellet).count,
                  pixels_in_picture(shots.back().picture, kLeastPelletPixels))
            << "the pellet is still there at frame " << shots.back().frame;
    }

    // The ship, the number pellets and the route came from the disc.
    for (const char* found : {"found user/Tervane/ufo/arc.szs\n", "found /user/Yovan/Pellet/us/pellet_texts.szs\n",
                              "found /user/Yovan/Pellet/us/number/arc.szs\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found << run.disc_log;
    EXPECT_NE(run.disc_log.find("route.txt"), std::string::npos) << run.disc_log;
    // The first area's files, the ship's and the pellets' among them, are
    // on the disc but those it lacks by design.
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}

// The treasure warp on the same area: the loose "sample_bell" in the far
// corner is brought beside the ship and carried in, and the ship's pod takes
// it up. The ship's treasure cutscene opens the appraisal: the backdrop, the
// value rolled up to the bell's 10 at its digits, then the money total, 0 on
// a new game, taking it. A, pressed over and over once the appraisal is
// open, is taken when the wait for it has run out and the appraisal closes
// (the bell has no description to show).
namespace {

constexpr int kAppraisalFrames = 1500;
// The appraisal opens some 880 frames into the run; A before it would
// call at the ship instead.
constexpr int kAppraisalFirstA = 1000;
constexpr int kAppraisalPressEvery = 20;
constexpr int kTreasureValue = sample_treasure::kMoney;
constexpr int kMoneyBefore = 0;

constexpr const char* kTreasureWarpLine =
    "[Brimwater] warp treasure: a treasure (needs 2) beside the ship, 2 Zibbet carry it\n";
constexpr const char* kTakenIn = "[Onyon] the ship took in treasure \"sample_bell\"\n";

std::string appraisal_press_a() {
    std::string script;
    for (int at = kAppraisalFirstA; at < kAppraisalFrames; at += kAppraisalPressEvery)
        script += (script.empty() ? "" : ",") + std::to_string(at) + ":A";
    return script;
}

// The appraisal's pictures are flat: their colours within a few steps.
constexpr int kAppraisalTolerance = 12;
constexpr double kLeastBackdropShare = 0.5;
constexpr double kLeastDigitShare = 0.3;
// The digits pop as they change: looked for a little beyond their boxes.
constexpr double kDigitMargin = 1.0;
constexpr double kDigitStep = 16.0; // from a place to the next left of it

double backdrop_share(const Picture& p) {
    using namespace result_layout;
    return share_in_2d_box(p, kKanteiBgX, kKanteiBgY, kKanteiBgX + kKanteiBgWidth, kKanteiBgY + kKanteiBgHeight,
                           [](const Px& c) { return near(c, sample_colours::kKanteiBackdrop, kAppraisalTolerance); });
}

// The digit a place of a row shows (place 0 the ones at x, place 1 the tens
// left of them): the digit whose colour covers most of its box, or -1 when
// none covers enough of it (a blank place).
int digit_at(const Picture& p, float x, float y, int place) {
    using namespace result_layout;
    const double left = x - kDigitStep * place;
    int best = -1;
    double most = kLeastDigitShare;
    for (int d = 0; d < 10; ++d) {
        const double got =
            share_in_2d_box(p, left - kDigitMargin, y - kDigitMargin, left + kKanteiDigitWidth + kDigitMargin,
                            y + kKanteiDigitHeight + kDigitMargin,
                            [d](const Px& c) { return near(c, sample_colours::kanteiDigit(d), kAppraisalTolerance); });
        if (got >= most) most = got, best = d;
    }
    return best;
}

// The number a row of two places shows, -1 when its ones are blank.
int row_number(const Picture& p, float x, float y) {
    const int ones = digit_at(p, x, y, 0), tens = digit_at(p, x, y, 1);
    if (ones < 0) return -1;
    return (tens < 0 ? 0 : tens) * 10 + ones;
}

bool appraising(const Shot& s) { return backdrop_share(s.picture) >= kLeastBackdropShare; }

int value_of(const Shot& s) { return row_number(s.picture, result_layout::kValueX, result_layout::kValueY); }
int total_of(const Shot& s) { return row_number(s.picture, result_layout::kTotalX, result_layout::kTotalY); }

std::string rows_report(const std::vector<Shot>& shots, int from) {
    std::string r;
    for (const Shot& s : shots)
        if (s.frame >= from)
            r += "frame " + std::to_string(s.frame) + ": value " + std::to_string(value_of(s)) + ", total " +
                 std::to_string(total_of(s)) + (appraising(s) ? "" : " (closed)") + "\n";
    return r;
}

} // namespace

TEST_F(SampleDiscCarry, ATreasureWarpEndsInTheShipsAppraisalWithTheValueAndTheTotal) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;

    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kAppraisalFrames;
    options.padScript = appraisal_press_a();
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_WARP", "treasure"}};
    const GameRun run = play(tmp, inst, "appraisal", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    // The loose bell, not the cup the fire treasure bug holds, is carried.
    EXPECT_EQ(lines_with(out, "[Brimwater] warp treasure").rfind(kTreasureWarpLine, 0), 0u) << out;
    EXPECT_EQ(lines_with(out, "[Onyon]"), kTakenIn);

    const std::vector<Shot> shots = read_shots(run.dumps, kAppraisalFrames);
    ASSERT_FALSE(shots.empty());
    const auto opened = std::find_if(shots.begin(), shots.end(), appraising);
    ASSERT_NE(opened, shots.end()) << "no picture shows the appraisal\n" << lines_with(run.result.err, "[MoviePlayer]");
    keep_png(*opened, "appraisal-opens");
    ASSERT_LT(opened->frame, kAppraisalFirstA) << "the appraisal opened only after A was pressed";

    // The value rolls up to the bell's; the total shows the money before it,
    // then takes it, while the appraisal waits for A.
    const std::string rows = rows_report(shots, opened->frame);
    const auto valued = std::find_if(opened, shots.end(), [](const Shot& s) { return value_of(s) == kTreasureValue; });
    ASSERT_NE(valued, shots.end()) << "no picture shows the value " << kTreasureValue << "\n" << rows;
    keep_png(*valued, "appraisal-value");
    EXPECT_NE(std::find_if(opened, valued + 1, [](const Shot& s) { return total_of(s) == kMoneyBefore; }), valued + 1)
        << "the total did not show the money before the treasure\n"
        << rows;
    const auto totalled = std::find_if(valued, shots.end(), [](const Shot& s) {
        return appraising(s) && value_of(s) == kTreasureValue && total_of(s) == kMoneyBefore + kTreasureValue;
    });
    ASSERT_NE(totalled, shots.end()) << "no picture shows the total with the treasure\n" << rows;
    keep_png(*totalled, "appraisal-total");

    // A ends it: the appraisal is gone after the presses began, and not before.
    const auto closed = std::find_if(totalled, shots.end(), [](const Shot& s) { return !appraising(s); });
    ASSERT_NE(closed, shots.end()) << "the appraisal stayed open through A\n" << rows;
    EXPECT_GT(closed->frame, kAppraisalFirstA) << rows;
    EXPECT_TRUE(std::all_of(opened, totalled + 1, appraising)) << rows;
    keep_png(*closed, "appraisal-closed");

    for (const char* found :
         {"found /new_screen/eng/res_kantei.szs\n", "found /user/Dorrit/movie/s10_suck_treasure/demo.szs\n",
          "found user/Tervane/ufo/texts.szs\n", "found user/Yovan/map/tutorial/light.ini\n",
          "found user/Yovan/map/tutorial/initgen.txt\n", "found user/Yovan/map/tutorial/day/",
          "found user/Tervane/mizu.bti\n", "found /user/Tervane/aiConstants.txt\n",
          "found /user/Brassel/Shadow/shadowParms.txt\n"})
        EXPECT_NE(run.disc_log.find(found), std::string::npos) << found << run.disc_log;
    // The creatures' constants name their gravity: the stage takes no
    // fallback for it.
    EXPECT_EQ(lines_with(run.result.out, "[AIConstants]"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}

// The timing probe on the same area: a line each game second and its table
// every five, with the captain's states (a short walk, then a throw) and the
// Zibbis' (the thrown one's), and the sounds started; BRIMWATER_TIMING_CARRY
// at 15 game seconds (the test squad stands round the captain from about
// 11) sets the loose bell down on open ground 260-400 units from the ship
// and sends the two of the squad it needs to carry it; they take it into the
// ship (the pellet thief by the ship steals only one-carrier pellets).
namespace {

constexpr int kTimingCarryFrames = 1400;
constexpr const char* kTimingCarryAt = "15";
constexpr const char* kCarryLine = "[rate] carry: sample_bell (needs 2) set down ";
// Two carriers taken from the squad at game second 15 (the squad's size
// then depends on whether the thrown Zibbi is back at his heels).
constexpr const char* kCarriersSent = "; 2 of the squad of ";
constexpr const char* kCarryTime = " carry it, t=15.";

// A short walk, then a Zibbi of the squad thrown (A held, let go).
std::string timing_pad_script() {
    std::string script = "730:<,736:<";
    for (int at = 790; at < 820; at += 6) script += "," + std::to_string(at) + ":A";
    return script;
}

// The squad's colours: any of them may be sent to carry.
std::vector<sample_colours::Rgb> squadColours() {
    std::vector<sample_colours::Rgb> colours;
    for (const auto& zibbi : sample_colours::kZibbis) colours.push_back(zibbi.second);
    return colours;
}

} // namespace

TEST_F(SampleDiscCarry, TheTimingProbeFollowsPlayAndItsCarryTestSendsTheSquadToTheLooseBell) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    without_course_in_scene(inst);

    PlayOptions options;
    options.frames = kTimingCarryFrames;
    options.padScript = timing_pad_script();
    options.scene = SceneSize::Small;
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_TIMING", "1"}, {"BRIMWATER_TIMING_CARRY", kTimingCarryAt}};
    const GameRun run = play(tmp, inst, "timing-carry", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");

    // The probe's lines each game second and its tables, begun and ended.
    const std::string rates = lines_with(out, "[rate");
    // A stretch of play each: the start, and after the bell's delivery
    // cutscene (not play) the rest.
    EXPECT_GE(count_of(rates, "[rate] play at retrace "), 1u) << rates;
    EXPECT_LE(count_of(rates, "[rate] play at retrace "), 2u) << rates;
    EXPECT_GE(count_of(rates, "[rate] t="), 10u) << rates;
    EXPECT_GE(count_of(rates, "[rate-table] begin t="), 2u) << rates;
    EXPECT_EQ(count_of(rates, "[rate-table] begin t="), count_of(rates, "[rate-table] end\n")) << rates;
    EXPECT_NE(rates.find("[rate-table] state 1 "), std::string::npos) << rates;
    EXPECT_NE(rates.find("[rate-table] state 2 "), std::string::npos) << rates;
    EXPECT_NE(rates.find("[rate-table] se 0x"), std::string::npos) << rates;

    // Once, at its time: the bell (the first of the two treasures by name,
    // both needing two) and its two carriers.
    EXPECT_EQ(count_of(rates, "[rate] carry: "), 1u) << rates;
    const std::string carry = lines_with(out, kCarryLine);
    EXPECT_NE(carry.find(kCarriersSent), std::string::npos) << lines_with(out, "[rate] carry");
    EXPECT_NE(carry.find(kCarryTime), std::string::npos) << lines_with(out, "[rate] carry");
    // The two bring it past the thief's nest into the ship.
    EXPECT_EQ(lines_with(out, "[Onyon]"), kTakenIn) << lines_with(out, "[rate] carry");

    // Seen on the way: the bell with a carrier of the squad beside it, in two
    // places far enough apart that it was carried.
    const std::vector<Shot> shots = read_shots(run.dumps, kTimingCarryFrames);
    const std::vector<CarriedPellet> carried = carriedPellets(shots, sample_colours::kTreasure, squadColours());
    ASSERT_FALSE(carried.empty()) << "no picture shows the bell with a carrier beside it";
    const auto [farthest, travel] = farthestCarried(carried);
    EXPECT_GE(travel, in_picture(shots.back().picture, kLeastTravel))
        << "from frame " << carried.front().shot->frame << " to " << carried.back().shot->frame;
    keep_png(*farthest->shot, "timing-carriers");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
}
