// The challenge HUDs, the battle HUD, the debt notice and the final
// question run as the game runs them: opened through the 2D facade over the scene manager on the
// sample disc's archives, driven frame by frame with a test pad, drawn by
// the manager through the real graphics translator and read back from a GL
// context on a hidden window (under xvfb-run). Each picture of the sample
// archives is a flat colour of its own, so a pixel at a layout's place says
// what shows there. The 2D port is 640 x 480 over the whole window (tests/support/scene_pixels.h).
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "Graphics.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Screen/SceneBase.h"
#include "dr/ObjVs.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "wn/PayDept.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/gx_translator.h"
#include "tests/support/layout_pixels.h"
#include "tests/support/assets_tree.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/sample_disc_ana_demo.h"
#include "tests/support/sample_disc_banners.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_result.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/scene_pixels.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace {

namespace sc = zbtest::sample_colours;
namespace cl = zbtest::challenge_layout;
namespace hl = zbtest::hud_layout;
namespace al = zbtest::ana_demo_layout;

class SceneRunMgr final : public newScreen::Mgr {
public:
    SceneRunMgr() {
        setLoader(loader);
        loader.serve("res_challenge_1p.szs", zbtest::hud_challenge_1p_rarc());
        loader.serve("res_challenge_2p.szs", zbtest::hud_challenge_2p_rarc());
        loader.serve("res_vs.szs", zbtest::hud_vs_rarc());
        loader.serve("res_final_message.szs", zbtest::final_message_rarc());
        loader.serve("ready_go.szs", zbtest::banner_ready_go_rarc());
        loader.serve("win_lose.szs", zbtest::banner_win_lose_rarc());
        createSceneHeap();
    }
    zbtest::SyncSceneLoader loader;
};

using SceneRun = zbtest::scene_pixels::SceneRun<SceneRunMgr>;
using zbtest::scene_pixels::boxShows;
using zbtest::scene_pixels::translatorReady;

// A box of 20 x 20 round a point.
::testing::AssertionResult shows(float x, float y, const sc::Rgb& wanted) {
    return boxShows(x - 10.0f, y - 10.0f, 20.0f, 20.0f, wanted);
}

// A digit place: the ones place's left edge at x, the others 16 apart to
// the left.
::testing::AssertionResult placeShows(float onesX, float y, int place, const sc::Rgb& colour) {
    return boxShows(onesX - 16.0f * float(place), y, hl::kDigitWidth, hl::kDigitHeight, colour);
}
::testing::AssertionResult digitShows(float onesX, float y, int place, int digit) {
    return placeShows(onesX, y, place, sc::hudDigit(digit));
}

template <typename Member>
Member challengeRecord(float timeLeft) {
    Member m;
    m.captain1 = m.captain2 = {1.0f, 20, 4, 3, 2};
    m.captain1Current = m.captain2Current = 1;
    m.money = 120;
    m.lost = 3;
    m.timeLeft = timeLeft;
    return m;
}

// The one-player challenge: the seconds left and the money at their places,
// and the seconds counting down as the member changes.
TEST(HudScenePixels, TheOnePlayerChallengeShowsItsTimeAndMoney) {
    ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    SceneRun run;
    auto m = challengeRecord<dr::Screen::DispMemberChallenge1P>(47.5f);
    ASSERT_TRUE(run.facade.openChallenge1P(m, 0));
    run.frames(60);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 10023);
    run.draw();
    EXPECT_TRUE(digitShows(cl::kTimeX, cl::kTimeY, 0, 7)) << "the seconds' ones";
    EXPECT_TRUE(digitShows(cl::kTimeX, cl::kTimeY, 1, 4)) << "the seconds' tens";
    EXPECT_TRUE(digitShows(cl::kMoneyX, cl::kMoneyY, 0, 0)) << "the money's ones";
    EXPECT_TRUE(digitShows(cl::kMoneyX, cl::kMoneyY, 1, 2)) << "the money's tens";
    EXPECT_TRUE(digitShows(cl::kLostX, cl::kLostY, 0, 3)) << "the creatures lost";
    m.timeLeft = 12.2f;
    run.facade.setDispMember(m);
    run.frames(2);
    run.draw();
    EXPECT_TRUE(digitShows(cl::kTimeX, cl::kTimeY, 0, 2)) << "the seconds' ones later";
    EXPECT_TRUE(digitShows(cl::kTimeX, cl::kTimeY, 1, 1)) << "the seconds' tens later";
}

// At ten seconds and below the seconds show in the warning's red (each
// digit's colour mapped between the dark and the bright red), still opaque;
// at eleven in their own colours.
TEST(HudScenePixels, TheSecondsTurnRedAtTen) {
    ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    SceneRun run;
    auto m = challengeRecord<dr::Screen::DispMemberChallenge1P>(11.5f);
    ASSERT_TRUE(run.facade.openChallenge1P(m, 0));
    run.frames(60);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 10023);
    run.draw();
    EXPECT_TRUE(digitShows(cl::kTimeX, cl::kTimeY, 0, 1)) << "eleven in the digits' own colours";
    m.timeLeft = 10.5f;
    run.facade.setDispMember(m);
    run.frames(2);
    run.draw();
    EXPECT_TRUE(placeShows(cl::kTimeX, cl::kTimeY, 0, sc::hudDigitInRed(0))) << "ten's ones in red";
    EXPECT_TRUE(placeShows(cl::kTimeX, cl::kTimeY, 1, sc::hudDigitInRed(1))) << "ten's tens in red";
}

// The two-player challenge: the shared time and money panel, both players'
// panels slid in.
TEST(HudScenePixels, TheTwoPlayerChallengeShowsTheSharedPanel) {
    ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    SceneRun run;
    auto m = challengeRecord<dr::Screen::DispMemberChallenge2P>(63.0f);
    ASSERT_TRUE(run.facade.openChallenge2P(m, 0));
    run.frames(90);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 10020);
    run.draw();
    // Two players keep the panel's groups where the layout has them.
    const float timeX = cl::kTimeX - cl::kTimeGroupX, timeY = cl::kTimeY - cl::kTimeGroupY;
    EXPECT_TRUE(digitShows(timeX, timeY, 0, 3)) << "the seconds' ones";
    EXPECT_TRUE(digitShows(timeX, timeY, 1, 6)) << "the seconds' tens";
    // Each player's spray icons, the panels slid home.
    for (float top : {0.0f, 215.0f}) {
        EXPECT_TRUE(boxShows(230.0f, top + 60.0f, 16.0f, 20.0f, sc::kHudSpray)) << top;
        EXPECT_TRUE(boxShows(330.0f, top + 60.0f, 16.0f, 20.0f, sc::kHudSpray)) << top;
    }
}

// The battle: a fourth yellow marble fills the first player's last slot;
// the second player's empty slots keep their cups.
TEST(HudScenePixels, TheBattleShowsFourMarblesAfterTheFourth) {
    ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    SceneRun run;
    dr::Screen::DispMemberVs m;
    m.captain1 = m.captain2 = {1.0f, 3, 2, 1, 1};
    m.captain1Current = m.captain2Current = 1;
    m.yellowMarbles1 = 3;
    m.yellowMarbles2 = 1;
    m.obakeTime1 = m.obakeTime2 = 99999.0f;
    ASSERT_TRUE(run.facade.openVs(m, 0));
    run.frames(60);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 10002);
    using dr::newScreen::ObjVs;
    run.draw();
    EXPECT_TRUE(shows(ObjVs::kSlotX + 3 * ObjVs::kSlotStep, ObjVs::kSlotY[0], sc::kVsCup)) << "the fourth before";
    m.yellowMarbles1 = 4;
    run.facade.setDispMember(m);
    // Past the pop of the decision (its 0.05 s and half a second of pop).
    run.frames(60);
    run.draw();
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(shows(ObjVs::kSlotX + float(k) * ObjVs::kSlotStep, ObjVs::kSlotY[0], sc::kVsMarbleYellow))
            << "the first player's slot " << k;
    EXPECT_TRUE(shows(ObjVs::kSlotX, ObjVs::kSlotY[1], sc::kVsMarbleYellow)) << "the second player's marble";
    for (int k = 1; k < 4; ++k)
        EXPECT_TRUE(shows(ObjVs::kSlotX + float(k) * ObjVs::kSlotStep, ObjVs::kSlotY[1], sc::kVsCup))
            << "the second player's slot " << k;
}

// The final question slides in over the frame and keeps its window while
// the cursor moves; A answers yes and the scene finishes.
TEST(HudScenePixels, TheFinalQuestionShowsItsWindow) {
    ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    SceneRun run;
    dr::Screen::DispMemberFinalMessage m;
    run.facade.openFinalMessage(m);
    run.frame();
    run.draw();
    EXPECT_TRUE(shows(al::kWindowX + 20.0f, al::kWindowY + 20.0f, {0, 0, 0})) << "still off the frame";
    run.frames(60);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 10022);
    run.draw();
    EXPECT_TRUE(shows(al::kWindowX + 20.0f, al::kWindowY + 20.0f, al::kFinalWindowColour)) << "the window";
    EXPECT_TRUE(shows(al::kWindowX + al::kWindowWidth - 20.0f, al::kWindowY + al::kWindowHeight - 20.0f,
                      al::kFinalWindowColour))
        << "the window's far corner";
    EXPECT_TRUE(shows(al::kWindowX - 40.0f, al::kWindowY + 20.0f, {0, 0, 0})) << "left of the window";
    run.frame(PC_PAD_DOWN);
    run.frames(10);
    run.draw();
    EXPECT_TRUE(shows(al::kWindowX + 20.0f, al::kWindowY + 20.0f, al::kFinalWindowColour)) << "after the cursor moved";
    run.frame(PC_PAD_UP);
    run.frame(PC_PAD_A);
    run.frames(30);
    EXPECT_EQ(run.facade.getFinalMessageState(), 1) << "yes";
}

// The debt notice at 7 %, opened from the disc through the resource manager
// over the one-player challenge: its plate and the share's two digits.
TEST(HudScenePixels, TheDebtNoticeShowsTheShareOnItsPlate) {
    ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    zbtest::AssetsTree tree;
    tree.write("new_screen/eng/hensai_demo_parsent.szs", zbtest::result_pay_dept_rarc(0));
    SceneRun run;
    if (!LoadResource::mgr) LoadResource::Mgr::create();
    auto hud = challengeRecord<dr::Screen::DispMemberChallenge1P>(47.5f);
    ASSERT_TRUE(run.facade.openChallenge1P(hud, 0));
    run.frames(30);
    run.facade.openPayDept(wn::Screen::DispPayDept(0, 7));
    for (int i = 0; i < 60 && run.mgr->getCurrentSceneType() != 20007; ++i) run.frame();
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 20007);
    run.frames(10);
    run.draw();
    namespace rl = zbtest::result_layout;
    EXPECT_TRUE(boxShows(rl::kTensX, rl::kDigitY, rl::kDigitSize, rl::kDigitSize, sc::payDeptDigit(0))) << "the tens";
    EXPECT_TRUE(boxShows(rl::kOnesX, rl::kDigitY, rl::kDigitSize, rl::kDigitSize, sc::payDeptDigit(7))) << "the ones";
    EXPECT_TRUE(boxShows(rl::kPlateX, rl::kPlateY + rl::kPlateHeight - 30.0f, 40.0f, 30.0f, sc::kPayDeptPlate))
        << "the plate";
}

} // namespace

// Where the two copies of a split-screen banner show their band, however
// the screen's tuning shrinks them: the top copy 120 above the middle, the
// bottom one 120 below.
constexpr float kBannerX = 300.0f;
constexpr float kTopBannerY = 112.0f;
constexpr float kBottomBannerY = 340.0f;

// The battle's ready / go over the battle HUD: the first player's copy in
// the top half, the second's reversed copy in the bottom half. Then player
// 1 has won: "win" above and "lose" below, and their wait screens once the
// banners have played. (One run: the runs' heaps stay for the program.)
TEST(HudScenePixels, TheBattlesBannersShowInBothHalves) {
    ASSERT_TRUE(translatorReady()) << "needs a display with GL 3.3 (run under xvfb-run)";
    SceneRun run;
    ASSERT_TRUE(run.facade.openVs(dr::Screen::DispMemberVs(), 1));
    run.frames(20);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 20001);
    run.draw();
    EXPECT_TRUE(shows(kBannerX, kTopBannerY, sc::kReadyGo)) << "the first player's copy";
    EXPECT_TRUE(shows(kBannerX, kBottomBannerY, sc::kReadyGoReverse)) << "the second player's copy";
    run.frames(200);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 10002);
    run.facade.openWinLose(wn::Screen::DispWinLose(1, 1));
    run.frames(20);
    ASSERT_EQ(run.mgr->getCurrentSceneType(), 20008);
    run.draw();
    EXPECT_TRUE(shows(kBannerX, kTopBannerY, sc::kWin));
    EXPECT_TRUE(shows(kBannerX, kBottomBannerY, sc::kLose));
    run.frames(90);
    run.draw();
    EXPECT_TRUE(shows(kBannerX, kTopBannerY, sc::kWinWait));
    EXPECT_TRUE(shows(kBannerX, kBottomBannerY, sc::kLoseWait));
}
