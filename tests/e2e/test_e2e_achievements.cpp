// The achievements in the game in play: the test boot of the first area
// (BRIMWATER_BOOT=0) opens every area and marks every colour met, so the
// play tick's first check unlocks the five colours and the three later
// areas (the Morning Thicket, the Puzzling Mere and the Longing Heath) at
// once. The log names them in the table's order, the achievements file beside the
// game holds their ids, and the pop-up "Achievement unlocked" shows in the
// top right corner of the picture.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_run.h"
#include "tests/e2e/e2e_text.h"
#include "tests/support/sample_disc.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;
namespace fs = std::filesystem;

namespace {

// The area is drawn from about frame 530 (after the boot's warning, logo and
// the area's load); the pop-ups of six achievements stand 4.5 s each, about
// 70 frames apiece on the test machines.
constexpr int kAchievementFrames = 700;
constexpr int kDumpFrom = 300;

// The pop-up's title in gold (255, 229, 120), drawn outlined over the
// panel's dark blue.
bool popup_gold(const Px& c) { return near(c, {255, 229, 120}, 40); }

// Its mirror, the left half of the picture's top fifth, where no pop-up
// stands.
double left_corner_gold(const Picture& p) { return share_in(p, 0, 0, p.width / 2 - 1, p.height / 5, popup_gold); }

constexpr double kLeastTitleShare = 0.001;

// The title's thin letters, softened over the blue: redder than the panel
// and less blue, not its light rim nor the white name below, whose blue
// rises over the panel's.
bool popup_title_ink(const Px& c) { return c[0] > 100 && c[2] < 185 && c[0] + 40 >= c[2]; }

// Whether the pop-up's title line, in the top right corner of the 2D space,
// reads "Achievement unlocked" (the achievements' names, drawn in white
// below it, being the other words it might read as).
const std::vector<std::string> kAchievementNames = {"Red Zibbet",    "Yellow Zibbet", "Blue Zibbet",
                                                    "Purple Zibbet", "White Zibbet",  "Morning Thicket",
                                                    "Puzzling Mere", "Longing Heath"};
bool corner_reads_title(const Picture& p) {
    return shows_word(ink_in_2d_box(p, 440, 20, 640, 60, popup_title_ink), "Achievement unlocked", kAchievementNames,
                      drawn_font::messageGlyphs());
}
bool mirror_reads_title(const Picture& p) {
    return shows_word(ink_in_2d_box(p, 0, 20, 200, 60, popup_title_ink), "Achievement unlocked", kAchievementNames,
                      drawn_font::messageGlyphs());
}

class SampleDiscAchievements : public TempDirTest {};

} // namespace

TEST_F(SampleDiscAchievements, TheAreaBootsMetColoursUnlockTheFirstAchievementsWithTheirPopUp) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    PlayOptions options;
    options.playFrame = kAreaPlayFrame;
    options.frames = kAchievementFrames;
    options.padScript = "";
    options.env = {{"BRIMWATER_BOOT", "0"}, {"ZIBBET_FRAME_DUMP_FROM", std::to_string(kDumpFrom)}};
    const GameRun run = play(tmp, inst, "achievements", options);
    const std::string& out = run.result.out;
    keep_text(out + "\n---- error stream\n" + run.result.err, "achievements_log");
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    EXPECT_EQ(missing_beyond(run.disc_log, kFirstAreaLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    // Unlocked in the table's order, each once.
    EXPECT_TRUE(in_order(out, {"[Achievements] Unlocked: Red Zibbet\n", "[Achievements] Unlocked: Yellow Zibbet\n",
                               "[Achievements] Unlocked: Blue Zibbet\n", "[Achievements] Unlocked: Purple Zibbet\n",
                               "[Achievements] Unlocked: White Zibbet\n", "[Achievements] Unlocked: Morning Thicket\n",
                               "[Achievements] Unlocked: Puzzling Mere\n", "[Achievements] Unlocked: Longing Heath\n"}))
        << lines_with(out, "[Achievements]");
    // The test boot opens the disc's four areas: the three later ones each
    // unlock their own.
    EXPECT_EQ(count_of(out, "[Achievements] Unlocked: "), 8u) << lines_with(out, "[Achievements]");
    EXPECT_EQ(lines_with(out, "[Achievements] Failed"), "");
    EXPECT_EQ(TempDir::read(inst / "zibbet2_achievements.txt"),
              "# Sapphel (Zibbet 2) achievements (unlocked ids)\n0\n1\n2\n3\n4\n5\n6\n7\n");
    EXPECT_FALSE(fs::exists(inst / "zibbet2_achievements.txt.tmp"));

    const std::vector<Shot> shots = read_shots(run.dumps, kAchievementFrames, kDumpFrom);
    const Shot* popup = first_shot_between(shots, kDumpFrom, kAchievementFrames + 1, [](const Picture& p) {
        return corner_reads_title(p) && left_corner_gold(p) < kLeastTitleShare / 10 && !mirror_reads_title(p);
    });
    ASSERT_TRUE(popup) << "no frame shows the pop-up's gold title in the top right corner";
    keep_png(*popup, "achievement_popup");
    // Unlocked at the play tick's first check: the pop-up is up within a
    // second (60 frames) of the captain's first frame in the area, if not
    // before it (the tick runs from his update, during the course-in too).
    const Shot* captain = first_shot_between(shots, kDumpFrom, kAchievementFrames + 1,
                                             [](const Picture& p) { return share(p, captain_orange) > 0.001; });
    ASSERT_TRUE(captain) << "the captain never shows";
    EXPECT_LE(popup->frame, captain->frame + 60) << "captain from frame " << captain->frame;
}
