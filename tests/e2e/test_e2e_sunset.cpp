// The surface HUD's sunset warning in the first area: the test boot's clock
// set just before the warning's hour, the warning's word and sun come to
// rest at their panes over play, the white wipes across the sun from its
// left (white where it has reached, its glow lightening the sun ahead of
// it), and the first-sunset cutscene is asked
// for once as the warning ends. Jumped to the day's last seconds, the day's
// end is counted down digit by digit in the count-down's pane.
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// Long enough for the whole warning: the first-sunset cutscene is asked
// for as it ends.
constexpr int kSunsetFrames = 2100;
// Hours: the warning comes at 18.
constexpr const char* kSunsetClock = "17.95";
// The least share of a pane's box in its picture's colour.
constexpr double kSunsetPaneShare = 0.5;

double sunset_share(const Picture& p, float left, float width, const sample_colours::Rgb& colour) {
    using namespace hud_layout;
    return share_in_2d_box(p, left + 4.0f, kHurryY + 4.0f, left + width - 4.0f, kHurryY + kHurrySize - 4.0f,
                           [&](const Px& c) { return near(c, colour, 12); });
}

// The white's wipe across the sun: the white box is seen left of the
// wipe's edge only, while right of it the glow still warms the sun, and
// the edge moves right as the white grows.
double warm_share(const Picture& p, float left) {
    using namespace hud_layout;
    return share_in_2d_box(p, kHurrySunX + left, kHurryY + 8.0f, kHurrySunX + left + 8.0f, kHurryY + kHurrySize - 8.0f,
                           [](const Px& c) { return c[0] >= 240 && c[1] >= 120 && c[2] <= 200; });
}
// Where the wipe has reached, the white box shows its white (a box drawn
// without its image would show black there).
double white_share(const Picture& p, float left) {
    using namespace hud_layout;
    return share_in_2d_box(p, kHurrySunX + left, kHurryY + 8.0f, kHurrySunX + left + 8.0f, kHurryY + kHurrySize - 8.0f,
                           [](const Px& c) { return c[0] >= 230 && c[1] >= 230 && c[2] >= 230; });
}
// The glow over the sun where the white has yet to reach: the sun's orange
// lightened towards the glow's pale yellow (the sun alone has no blue, the
// white is white through).
double glow_share(const Picture& p, float left) {
    using namespace hud_layout;
    return share_in_2d_box(p, kHurrySunX + left, kHurryY + 8.0f, kHurrySunX + left + 8.0f, kHurryY + kHurrySize - 8.0f,
                           [](const Px& c) { return c[0] >= 240 && c[1] >= 160 && c[2] >= 50 && c[2] < 220; });
}
bool wipe_under_way(const Picture& p) {
    using namespace hud_layout;
    return warm_share(p, 4.0f) < 0.1 && warm_share(p, kHurrySize - 12.0f) > 0.9;
}
bool wipe_past_middle(const Picture& p) { return warm_share(p, hud_layout::kHurrySize / 2.0f - 4.0f) < 0.1; }

class SampleDiscSunset : public TempDirTest {};

} // namespace

TEST_F(SampleDiscSunset, TheWarningsWordAndSunComeToTheirPanesAsTheSunSets) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kSunsetFrames;
    options.padScript = "";
    // The test boot marks every first-time scene seen; the first sunset is
    // set back to unseen.
    options.env = {{"BRIMWATER_BOOT", "0"},
                   {"BRIMWATER_LOG_SCENES", "1"},
                   {"BRIMWATER_TIME", kSunsetClock},
                   {"BRIMWATER_BOOT_DEMOS_OFF", "21"}};
    const GameRun run = play(tmp, inst, "sunset", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    keep_text(out + run.result.err, "sunset_log");
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";
    // The warning asked for the first sunset once, as it ended.
    EXPECT_EQ(count_of(run.result.err, "[MoviePlayer] g09_first_sunset ended"), 1u) << run.result.err;

    using namespace hud_layout;
    const std::vector<Shot> shots = read_shots(run.dumps, kSunsetFrames);
    const Shot* both = nullptr;
    for (const Shot& s : shots)
        if (sunset_share(s.picture, kHurryWordX, kHurryWordWidth, sample_colours::kHurryWord) > kSunsetPaneShare &&
            sunset_share(s.picture, kHurrySunX, kHurrySize, sample_colours::kHurrySun) > kSunsetPaneShare) {
            both = &s;
            break;
        }
    ASSERT_TRUE(both) << "no frame shows the warning's word and sun at their panes";
    keep_png(*both, "sunset_warning");
    // The wipe: first with the sun's middle still warm, later past it.
    const Shot* wipeStart = nullptr;
    const Shot* wipeLater = nullptr;
    for (const Shot& s : shots) {
        if (!wipe_under_way(s.picture)) continue;
        if (!wipeStart && !wipe_past_middle(s.picture)) wipeStart = &s;
        if (wipeStart && wipe_past_middle(s.picture)) wipeLater = &s;
    }
    ASSERT_TRUE(wipeStart) << "no frame shows the wipe's edge on the sun's left half";
    ASSERT_TRUE(wipeLater) << "the wipe's edge never passes the sun's middle";
    EXPECT_GT(white_share(wipeStart->picture, 4.0f), 0.9) << "the wiped left is not white";
    EXPECT_GT(white_share(wipeLater->picture, kHurrySize / 2.0f - 4.0f), 0.9) << "the wiped middle is not white";
    // Right of the edge the glow has come up over the sun as the white grew.
    EXPECT_GT(glow_share(wipeLater->picture, kHurrySize - 12.0f), 0.9) << "no glow over the sun ahead of the wipe";
    EXPECT_LT(glow_share(both->picture, kHurrySize - 12.0f), 0.1) << "the sun glows before the warning reaches it";
    keep_png(*wipeStart, "sunset_wipe_starts");
    keep_png(*wipeLater, "sunset_wipe_later");
}

namespace {

// BRIMWATER_DAYEND: after kDayEndAfter seconds of surface play (once the
// course-in is over) the clock jumps to 12 s before sundown, well inside
// the count-down's window (its digits from 10 to 0 share the window's
// time), and the count goes on from the digit that time stands for to the
// day's end.
constexpr const char* kDayEndAfter = "10";
constexpr int kCountDownFrames = 1300;
constexpr size_t kLeastDigits = 3;

// A digit of the count-down in its pane: each digit's picture on the disc
// has a colour of its own (red 200, green 20 + 23 d, blue 250 - 23 d), drawn
// at the count's alpha (200 of 255) over its glow. A picture shows a digit
// when most of the pane is one colour of a digit's kind (red high, green and
// blue together high) while it holds; the digit's green tells it from the
// one before.
constexpr double kDigitAlpha = 200.0 / 255.0;
constexpr int kDigitGreenStep = 23;
constexpr int kGreenTolerance = 4;
// While a digit holds (at the count's full alpha) its red is 0.78 of 200
// over the glow; growing in or fading it is lower, and those pictures pass.
constexpr int kHeldDigitRed = 160;

struct PaneDigit {
    bool shown = false;
    int green = 0;
};

PaneDigit pane_digit(const Picture& p) {
    using namespace hud_layout;
    std::map<std::array<uint8_t, 3>, int> colours;
    int all = 0;
    const double sx = p.width / 640.0, sy = p.height / 480.0;
    for (int y = int((kCountY + 4.0f) * sy); y < int((kCountY + kCountHeight - 4.0f) * sy); ++y)
        for (int x = int((kCountX + 4.0f) * sx); x < int((kCountX + kCountWidth - 4.0f) * sx); ++x, ++all) {
            const Px& c = p.at(x, y);
            if (c[0] >= kHeldDigitRed && c[1] + c[2] >= 200) ++colours[{uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])}];
        }
    PaneDigit d;
    for (const auto& [colour, count] : colours)
        if (count > all / 2) d = {true, colour[1]};
    return d;
}

} // namespace

TEST_F(SampleDiscSunset, TheDaysEndIsCountedDownDigitByDigitInItsPane) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kCountDownFrames;
    options.padScript = "";
    options.env = {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_DAYEND", kDayEndAfter}};
    const GameRun run = play(tmp, inst, "countdown", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_NE(out.find("[Brimwater] test day end: the clock jumps to"), std::string::npos) << out;
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    // The digits as they came: each new one a digit's green step below the
    // one before (at the count's alpha), the first kept as a picture.
    const std::vector<Shot> shots = read_shots(run.dumps, kCountDownFrames);
    std::vector<int> greens;
    for (const Shot& s : shots) {
        const PaneDigit d = pane_digit(s.picture);
        if (!d.shown || (!greens.empty() && std::abs(greens.back() - d.green) <= kGreenTolerance)) continue;
        if (greens.empty()) keep_png(s, "countdown_first_digit");
        greens.push_back(d.green);
    }
    ASSERT_FALSE(greens.empty()) << "no digit of the count-down ever shows in its pane";
    const int step = int(kDigitAlpha * kDigitGreenStep + 0.5);
    for (size_t i = 1; i < greens.size(); ++i)
        EXPECT_NEAR(greens[i - 1] - greens[i], step, kGreenTolerance) << "digit " << i << " is not the next one down";
    EXPECT_GE(greens.size(), kLeastDigits) << "the count-down stops early";
}
