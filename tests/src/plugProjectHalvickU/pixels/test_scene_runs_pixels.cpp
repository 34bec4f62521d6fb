// Scripted runs of the game-over screen, the high-score list and the final
// result on the sample disc's archives, opened through the facade as the
// game opens them and drawn through the real graphics translator, read back
// from a GL context (under xvfb-run). Each picture of the sample archives is
// a flat colour of its own, so a band of pixels at a layout's place says
// what shows there.
#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "Halvick/HiScore.h"
#include "LoadResource.h"
#include "Screen/DispMembers.h"
#include "tests/support/assets_tree.h"
#include "tests/support/sample_disc_final_result.h"
#include "tests/support/sample_disc_hiscore.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/scene_pixels.h"
#include "wn/FinalResult.h"

namespace {

namespace sc = zbtest::sample_colours;
using zbtest::scene_pixels::boxShows;
using zbtest::scene_pixels::translatorReady;

class ScriptedRunMgr final : public newScreen::Mgr {
public:
    ScriptedRunMgr() {
        setLoader(loader);
        loader.serve("res_gameover.szs", zbtest::hud_game_over_rarc("res_gameover", "gameover_gameover.blo"));
        loader.serve("res_hiscore.szs", zbtest::hiscore_rarc());
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};
using ScriptedRun = zbtest::scene_pixels::SceneRun<ScriptedRunMgr>;

// A digit of the colour as the final result's highlight shows it: the
// highlight is the digit's dark end, so each channel runs from it to full.
sc::Rgb highlighted(sc::Rgb c, wn::Screen::FinalResultColor h) {
    const auto channel = [](std::uint8_t dark, std::uint8_t tex) {
        return std::uint8_t(dark + (255 - dark) * tex / 255);
    };
    return {channel(h.r, c[0]), channel(h.g, c[1]), channel(h.b, c[2])};
}

} // namespace

// The game over, revealed through its opening: the back picture fills the
// screen round the capsule in its middle.
TEST(ScriptedScenePixels, TheGameOverShowsItsPictureAndCapsule) {
    ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    ScriptedRun run;
    frame_timing::setForTest(0.5f, true);
    run.facade.openGameOver(0);
    run.frames(240);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 10031);
    run.draw();
    EXPECT_TRUE(boxShows(40.0f, 380.0f, 60.0f, 40.0f, sc::kGameOverBack)) << "the back picture";
    EXPECT_TRUE(boxShows(300.0f, 220.0f, 40.0f, 40.0f, sc::kGameOverCapsule)) << "the capsule";
}

// The title's high-score list: its rows' bars down the list.
TEST(ScriptedScenePixels, TheHighScoreListShowsItsRows) {
    ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    namespace hl = zbtest::hiscore_layout;
    ScriptedRun run;
    frame_timing::setForTest(0.5f, true);
    ASSERT_TRUE(run.facade.openWithMember(Halvick::THiScoreScene::kSceneType, Halvick::DispMemberHighScore()));
    run.frames(90);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), Halvick::THiScoreScene::kSceneType);
    auto* list = dynamic_cast<Halvick::THiScore*>(run.mgr->getCurrentScene()->findObj("hiscore"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->opened);
    run.draw();
    // The list's rows are laid out as they stand; with no records no
    // category picture shows.
    for (int row = 2; row <= 4; ++row)
        EXPECT_TRUE(
            boxShows(hl::kRowX + 20.0f, hl::kRowTop + float(row) * hl::kRowPitch + 6.0f, 80.0f, 18.0f, sc::kHiScoreRow))
            << "row " << row << "'s bar";
    // The selector's 3D icon stands on its pane below the big picture.
    EXPECT_TRUE(
        boxShows(hl::kIconX + 4.0f, hl::kIconY + 4.0f, hl::kIconSize - 8.0f, hl::kIconSize - 8.0f, sc::kHiScoreIcon))
        << "the selector's icon";
}

// The final result run to its last page (its layout drawn as laid out),
// the next page sliding in with the first on the way:
// the backdrop, both panels with their statistics' pictures, the last page's footer, the last statistic's
// value with its one best and its empty ranks blank, and the play time of
// 125 minutes as 2 and 05.
TEST(ScriptedScenePixels, TheFinalResultEndsOnItsLastPage) {
    ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    namespace fl = zbtest::final_result_layout;
    zbtest::AssetsTree tree;
    tree.write("new_screen/eng/result_final.szs", zbtest::result_final_rarc());
    tree.write("new_screen/cmn/result_final_image.szs", zbtest::result_final_image_rarc());
    ScriptedRun run;
    if (!LoadResource::mgr) LoadResource::Mgr::create();
    frame_timing::setForTest(0.5f, true);
    wn::Screen::FinalResultImageSet images;
    wn::Screen::makeFinalResultImages(images);
    images.images[14].value = 7;
    images.images[14].best[0] = 9;
    images.images[14].newRank = 0;
    images.images[wn::Screen::FinalResultImageSet::kPlayTime].value = 125;
    wn::Screen::DispFinalResult member;
    member.images = &images;
    ASSERT_TRUE(run.facade.openFinalResult(member));
    wn::Screen::ObjFinalResult* screen = nullptr;
    for (int i = 0; i < 200 && !screen; ++i) {
        run.frame();
        if (::Screen::SceneBase* scene = run.mgr->getCurrentScene(); scene && run.mgr->getCurrentSceneType() == 20006)
            screen = static_cast<wn::Screen::ObjFinalResult*>(scene->findObj("ObjFinalResult"));
    }
    ASSERT_NE(screen, nullptr);
    // A quarter into the first slide (60 up): the next page's first panel
    // has come in below the second.
    for (int i = 0; i < 3000 && screen->scrollStep != 4; ++i) run.frame();
    ASSERT_EQ(screen->pageState, wn::Screen::ObjFinalResult::kAutomatic);
    run.draw();
    EXPECT_TRUE(boxShows(fl::kPanelX + 60.0f, fl::kPanelY[0] + 2.0f * (fl::kPanelY[1] - fl::kPanelY[0]) - 50.0f, 200.0f,
                         30.0f, sc::kFinalResultPanel[0]))
        << "the next page slides in";
    for (int i = 0; i < 3000 && screen->pageState != wn::Screen::ObjFinalResult::kBrowsing; ++i) run.frame();
    ASSERT_EQ(screen->page, 7);
    run.frames(10);
    run.draw();
    EXPECT_TRUE(boxShows(10.0f, 400.0f, 20.0f, 20.0f, sc::kFinalResultBackdrop)) << "the backdrop";
    for (int p = 0; p < 2; ++p)
        EXPECT_TRUE(boxShows(fl::kPanelX + 60.0f, fl::kPanelY[p] + 40.0f, 200.0f, 40.0f, sc::kFinalResultPanel[p]))
            << "panel " << p;
    EXPECT_TRUE(boxShows(100.0f, 450.0f, 200.0f, 20.0f, sc::kFinalResultFooter)) << "the last page's footer";
    // The player's values and the new rank take the highlight.
    const wn::Screen::FinalResultColor lit = screen->highlight;
    EXPECT_TRUE(boxShows(fl::kOnesX, fl::kPanelY[0] + 4.0f, 14.0f, 20.0f, highlighted(sc::finalResultDigit(7), lit)))
        << "the last statistic's value";
    EXPECT_TRUE(boxShows(fl::kOnesX, fl::kPanelY[0] + 4.0f + fl::kRowStep, 14.0f, 20.0f,
                         highlighted(sc::finalResultDigit(9), lit)))
        << "its best value, new first";
    EXPECT_TRUE(
        boxShows(fl::kOnesX, fl::kPanelY[0] + 4.0f + 2.0f * fl::kRowStep, 14.0f, 20.0f, sc::kFinalResultPanel[0]))
        << "an empty rank shows no digits";
    for (int p = 0; p < 2; ++p)
        EXPECT_TRUE(boxShows(fl::kPanelX + fl::kPictureX + 5.0f, fl::kPanelY[p] + fl::kPictureY + 5.0f, 30.0f, 30.0f,
                             sc::finalResultImage(14 + p)))
            << "statistic " << 14 + p << "'s picture";
    EXPECT_TRUE(boxShows(fl::kHoursX, fl::kTimeY, 14.0f, 20.0f, highlighted(sc::finalResultDigit(2), lit)))
        << "the hours";
    EXPECT_TRUE(
        boxShows(fl::kMinutesX - fl::kDigitStep, fl::kTimeY, 14.0f, 20.0f, highlighted(sc::finalResultDigit(0), lit)))
        << "the minutes' leading zero";
    EXPECT_TRUE(boxShows(fl::kMinutesX, fl::kTimeY, 14.0f, 20.0f, highlighted(sc::finalResultDigit(5), lit)))
        << "the minutes";
}
