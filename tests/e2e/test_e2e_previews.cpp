// The captains' icons on the challenge select, from the title: the settings
// file puts the first captain on the red creature's model, the challenge
// row and the captains screen lead to the stage select, and A on a stage
// opens the play-mode panel, whose first captain's icon is the red
// creature's picture from the battle HUD's archive while the second
// captain, on his own model, keeps his stock icon.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_card.h"
#include "tests/e2e/e2e_run.h"
#include "tests/support/challenge_records_writer.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_selects.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
using namespace zbtest::e2e;

namespace {

namespace sc = sample_colours;
namespace sl = select_layout;

// As the challenge run: the warning's presses, Start twice, down three rows
// to the challenge, A; A on the captains screen; A on the first stage opens
// the play-mode panel, which stays until the run ends.
constexpr const char* kPreviewsScript =
    "100:A,130:A,160:A,190:A,220:A,640:S,680:S,780:D,800:D,820:D,850:A,1150:A,1320:A";
constexpr int kStageChosen = 1320;
constexpr int kPreviewsFrames = 1420;
// The open panel stands this far left of its layout place.
constexpr double kPanelShift = 15.2;

// What the challenge section asks for and the disc does not hold.
const std::map<std::string, std::string> kPreviewsLacks = {
    {"/user/Tervane/aiConstants.txt", "the creatures' constants keep their built-in values"},
    {"/user/Brassel/Shadow/shadowParms.txt", "the shadows keep their built-in values"},
    {"/user/yovan/vs/stages.txt", "no battle stages: the section is the challenge's"},
    {"user/Tervane/mizu.bti", "the water draws without its texture"},
};

// The middle of a captain's icon on the open panel.
double icon_share(const Picture& p, int captain, const sc::Rgb& colour) {
    const double x = sl::kCaptainIconX[captain] - kPanelShift + 12.0;
    const double y = sl::kCaptainIconY + 12.0;
    const double side = sl::kCaptainIconSize - 24.0;
    return share_in_2d_box(p, x, y, x + side, y + side, [&](const Px& c) { return near(c, colour, 12); });
}

bool panel_open(const Picture& p) { return icon_share(p, 1, sc::kSelectCaptainIcons[1]) > 0.8; }

class SampleDiscPreviews : public TempDirTest {};

} // namespace

TEST_F(SampleDiscPreviews, TheChallengeSelectShowsTheChosenModelsIcon) {
    if (!has_display()) GTEST_SKIP() << "needs an X display (the tests run under Xvfb)";
    const fs::path inst = tmp / "games/Project Brimwater 2";
    const ChildResult installed = install_sample_disc(tmp, inst);
    ASSERT_TRUE(installed.exited_with(0)) << installed.out << installed.err;
    RecordsValues records = newRecords();
    records.flags = 1; // the challenge mode opened
    put_card_file(tmp / "previews-save/card0/Zibbet2_SaveData", SaveImage::valid(records));
    // Model 3: the red creature.
    writeFile(inst / "zibbet_settings.conf", "z2Captain1 = 3\n");

    PlayOptions options;
    options.frames = kPreviewsFrames;
    options.padScript = kPreviewsScript;
    const GameRun run = play(tmp, inst, "previews", options);
    const std::string& out = run.result.out;
    ASSERT_TRUE(run.result.exited_with(0)) << exit_report(run.result);
    EXPECT_EQ(lines_with(out, "PANIC"), "");
    // The icons come from the select's own archive and the battle HUD's.
    for (const char* archive : {"new_screen/eng/res_challengeSelect.szs", "new_screen/eng/res_vs.szs"})
        EXPECT_NE(run.disc_log.find(archive), std::string::npos) << archive << "\n" << run.disc_log;
    EXPECT_EQ(missing_beyond(run.disc_log, kPreviewsLacks), std::vector<std::string>{})
        << "the sample disc lacks these";

    const std::vector<Shot> shots = read_shots(run.dumps, kPreviewsFrames);
    const Shot* panel = last_shot_between(shots, kStageChosen, kPreviewsFrames + 1, panel_open);
    ASSERT_TRUE(panel) << "no frame shows the play-mode panel with the second captain's icon";
    keep_png(*panel, "previews_captain_icons");
    const Picture& p = panel->picture;
    EXPECT_GT(icon_share(p, 0, sc::kHudHeldKind), 0.8) << "the first captain shows the red creature's icon";
    EXPECT_LT(icon_share(p, 0, sc::kSelectCaptainIcons[0]), 0.05) << "not his stock icon";
    EXPECT_GT(icon_share(p, 1, sc::kSelectCaptainIcons[1]), 0.8) << "the second keeps his own";
}
