// The one-player challenge HUD over play on the sample disc: from the title
// to the first stage's only floor (as in the challenge mode's own run), whose
// HUD shows the seconds left in the warning's red, the money and the
// creatures lost at their places in the money panel, while the floor's time
// runs out. The floor opens with ready / go, whose "go" bursts in the
// challenge's two colours over the banner's middle.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_card.h"
#include "tests/e2e/e2e_run.h"
#include "tests/support/challenge_records_writer.h"
#include "tests/support/effect_archives.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_banners.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

namespace sc = sample_colours;
namespace cl = challenge_layout;

// The warning's presses; Start twice for press start and the menu, down
// three rows to the challenge, A; A on the captains screen; A on the first
// stage, A for one player.
constexpr const char* kFloorScript =
    "100:A,130:A,160:A,190:A,220:A,640:S,680:S,780:D,800:D,820:D,850:A,1150:A,"
    "1320:A,1400:A";
constexpr int kFloorFrames = 2400;
// The select fades out for the floor after the squad's leap; the floor's
// three seconds (its timer falling at half speed) run out well before the
// run ends.
constexpr int kFloorFrom = 1470;

// The screens' files the disc log reports missing (the floor's own lacks
// are the challenge mode's run's to list).
std::vector<std::string> missing_screens(const std::string& disc_log) {
    std::vector<std::string> missing;
    std::istringstream lines(disc_log);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("missing ", 0) == 0 && line.find("new_screen/") != std::string::npos) missing.push_back(line);
    return missing;
}

// The share of a digit's place (the ones place's left edge at x) in the
// colour.
double place_share(const Picture& p, double onesX, double y, const sc::Rgb& colour) {
    return colour_share_in_2d_box(p, onesX + 2.0, y + 2.0, hud_layout::kDigitWidth - 4.0,
                                  hud_layout::kDigitHeight - 4.0, colour, 16);
}

// The seconds' places: the counter centres the digits it shows, so one
// digit stands half a place left of the ones place. Every digit's picture
// turns the same red.
double seconds_red_share(const Picture& p) {
    return colour_share_in_2d_box(p, cl::kTimeX - 16.0, cl::kTimeY + 2.0, 16.0 + hud_layout::kDigitWidth,
                                  hud_layout::kDigitHeight - 4.0, sc::hudDigitInRed(0), 16);
}
double seconds_own_share(const Picture& p) {
    double share = 0.0;
    for (int d = 0; d < 10; ++d)
        share += colour_share_in_2d_box(p, cl::kTimeX - 16.0, cl::kTimeY + 2.0, 16.0 + hud_layout::kDigitWidth,
                                        hud_layout::kDigitHeight - 4.0, sc::hudDigit(d), 16);
    return share;
}
bool seconds_in_red(const Picture& p) { return seconds_red_share(p) > 0.3; }

// The go burst: a challenge's two emitters (the last two of the banner's
// five ids) spark round the banner band's middle, a little up and left of
// it, in colours no banner, HUD or floor picture shows.
constexpr double kBurstMargin = 60.0;
double burst_share(const Picture& p, const effects::EffectId& e) {
    using namespace banner_layout;
    return colour_share_in_2d_box(p, kBandX + kBandWidth / 2.0 - kBurstMargin,
                                  kBandY + kBandHeight / 2.0 - kBurstMargin, 2.0 * kBurstMargin, 2.0 * kBurstMargin,
                                  {e.r, e.g, e.b}, 16);
}
bool go_burst_shown(const Picture& p) {
    return burst_share(p, effects::kGoBurst[3]) + burst_share(p, effects::kGoBurst[4]) > 0.002;
}

class SampleDiscChallengeHud : public TempDirTest {};

} // namespace

TEST_F(SampleDiscChallengeHud, TheFloorShowsItsSecondsInRedWithTheMoneyPanel) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    // The key's cutscene seen: the first floor starts with ready / go.
    put_challenge_open_save(tmp / "challenge-hud-save", 2);

    PlayOptions options;
    options.frames = kFloorFrames;
    options.padScript = kFloorScript;
    const GameRun run = play(tmp, inst, "challenge-hud", options);
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(run.result.out, "PANIC"), "");
    for (const char* archive : {"found /new_screen/eng/res_challenge_1p.szs\n", "found /new_screen/eng/ready_go.szs\n"})
        EXPECT_NE(run.disc_log.find(archive), std::string::npos) << archive << run.disc_log;
    EXPECT_EQ(missing_screens(run.disc_log), std::vector<std::string>{}) << "the sample disc lacks these";

    // The floor's HUD: the seconds left (fewer than ten from the start) in
    // red, one digit centred on the places; nothing earned and nobody lost,
    // both 0 in the digits' own colours.
    const std::vector<Shot> shots = read_shots(run.dumps, kFloorFrames);
    const Shot* hud = last_shot_between(shots, kFloorFrom, kFloorFrames + 1, seconds_in_red);
    ASSERT_TRUE(hud) << "no frame shows the seconds in red";
    keep_png(*hud, "challenge_hud");
    const Picture& h = hud->picture;
    EXPECT_LT(seconds_red_share(h), 0.7) << "one digit, not two";
    EXPECT_LT(seconds_own_share(h), 0.05) << "no seconds in their own colours";
    EXPECT_GT(place_share(h, cl::kMoneyX, cl::kMoneyY, sc::hudDigit(0)), 0.6) << "the money";
    EXPECT_GT(place_share(h, cl::kLostX, cl::kLostY, sc::hudDigit(0)), 0.6) << "the creatures lost";
    // Ready / go opens the floor: its go bursts in the challenge's colours
    // and never in the battle's.
    const Shot* burst = last_shot_between(shots, 0, kFloorFrames + 1, go_burst_shown);
    ASSERT_TRUE(burst) << "no frame shows the go burst over the banner";
    keep_png(*burst, "challenge_go_burst");
    for (int battle = 0; battle < 3; ++battle)
        EXPECT_LT(burst_share(burst->picture, effects::kGoBurst[battle]), 0.0005) << "the battle's emitter " << battle;
    // Every frame of the floor that shows its seconds shows them in red.
    for (const Shot& s : shots) {
        if (s.frame > kFloorFrom) {
            EXPECT_LT(seconds_own_share(s.picture), 0.05) << "frame " << s.frame;
        }
    }
}
