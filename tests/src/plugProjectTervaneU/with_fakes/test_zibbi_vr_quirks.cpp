// Quirk motions on Zibbis: the skip list, the EMOTION a quirk plays in and
// its chained and held ends, the letting go for a closing hand, and the
// stage check that throws every record of a finished stage away.
#include <cstdlib>
#include <string>

#include "Game/ZibbiStates/Reaction.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/fakes/include/Game/hooks/vr_controls.h"
#include "zibbi_vr_fixture.h"

namespace {

using Game::ZibbiMgr;
using vrtest::ZibbiVrTest;

struct SkipCase {
    const char* list;
    const char* name;
    bool skipped;
};

class QuirkSkipTest : public ::testing::TestWithParam<SkipCase> {};

// Items match whole: neither a prefix of an item nor a longer name does.
TEST_P(QuirkSkipTest, OnlyWholeItemsMatch) {
    const SkipCase c = GetParam();
    EXPECT_EQ(bw_quirks_list_has(c.list, c.name), c.skipped) << c.list << " / " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, QuirkSkipTest,
                         ::testing::Values(SkipCase{"push,pluck", "push", true}, SkipCase{"push,pluck", "pluck", true},
                                           SkipCase{"push,pluck", "pus", false}, SkipCase{"push,pluck", "pushy", false},
                                           SkipCase{"push,pluck", "Push", false}, SkipCase{"push,,", "", true},
                                           SkipCase{"push", "", false}, SkipCase{"", "push", false},
                                           SkipCase{nullptr, "push", false}));

TEST(QuirkSkip, TheSwitchIsReadFromTheEnvironment) {
    ::setenv("ZIBBET_VR_QUIRKS_SKIP", "push,pluck", 1);
    EXPECT_TRUE(bw_quirks_is_skipped("pluck"));
    EXPECT_FALSE(bw_quirks_is_skipped("pushy"));
    ::unsetenv("ZIBBET_VR_QUIRKS_SKIP");
    EXPECT_FALSE(bw_quirks_is_skipped("pluck"));
}

TEST_F(ZibbiVrTest, MotionsOutsideTheRangeAreRefused) {
    const int i = indexOf(squad(Vector3f(5, 0, 0)));
    EXPECT_FALSE(ZibbiMgr::startQuirkMotion(i, 67, -1, 0));
    EXPECT_FALSE(ZibbiMgr::startQuirkMotion(i, -1, -1, 0));
    EXPECT_FALSE(ZibbiMgr::startQuirkMotion(i, 40, -3, 0));
    EXPECT_FALSE(ZibbiMgr::startQuirkMotion(i, 40, 67, 0));
    EXPECT_TRUE(ZibbiMgr::startQuirkMotion(i, 66, 66, 0));
}

// A quirk's end hands back to WALK; with next motion -2 the Zibbi holds its
// last frame in EMOTION instead.
TEST_F(ZibbiVrTest, AHeldQuirkStaysInEmotionAtItsEnd) {
    Game::Zibbi* plain = squad(Vector3f(5, 0, 0));
    Game::Zibbi* held = squad(Vector3f(-5, 0, 0));
    ASSERT_TRUE(ZibbiMgr::startQuirkMotion(indexOf(plain), 40, -1, 0));
    ASSERT_TRUE(ZibbiMgr::startQuirkMotion(indexOf(held), 40, -2, 0));
    EXPECT_EQ(plain->getStateID(), int(Game::Zibbi::kStateEmotion));
    EXPECT_TRUE(plain->isMotion(40));
    ZibbiMgr::quirkListener(indexOf(plain)).onKeyEvent(zbtest::keyEvent(1000));
    ZibbiMgr::quirkListener(indexOf(held)).onKeyEvent(zbtest::keyEvent(1000));
    EXPECT_EQ(plain->getStateID(), int(Game::Zibbi::kStateWalk));
    EXPECT_EQ(held->getStateID(), int(Game::Zibbi::kStateEmotion));
}

// The end of the first motion starts the chained one with the same listener.
TEST_F(ZibbiVrTest, TheEndOfAQuirkStartsTheNextOne) {
    Game::Zibbi* z = squad(Vector3f(5, 0, 0));
    ASSERT_TRUE(ZibbiMgr::startQuirkMotion(indexOf(z), 40, 41, 0));
    ZibbiMgr::quirkListener(indexOf(z)).onKeyEvent(zbtest::keyEvent(1000));
    EXPECT_EQ(z->getStateID(), int(Game::Zibbi::kStateEmotion));
    EXPECT_TRUE(z->isMotion(41));
    EXPECT_EQ(static_cast<Game::ZibbiEmotionState*>(z->getCurrState())->mMotion, 41);
    EXPECT_EQ(ZibbiMgr::quirkListener(indexOf(z)).nextMotion, -1);
}

// The other captain's squad is not the player's; a free Zibbi is.
TEST_F(ZibbiVrTest, OnlyThePlayersSquadOrFreeZibbisStartQuirks) {
    EXPECT_FALSE(ZibbiMgr::startQuirkMotion(indexOf(squad(Vector3f(5, 0, 0), 0, other)), 40, -1, 0));
    EXPECT_TRUE(ZibbiMgr::startQuirkMotion(indexOf(free(Vector3f(-5, 0, 0))), 40, -1, 0));
}

// A Zibbi walking at 20 units a second starts only with mode 1.
TEST_F(ZibbiVrTest, AWalkingZibbiStartsOnlyWithModeOne) {
    Game::Zibbi* z = squad(Vector3f(5, 0, 0));
    z->velocity = Vector3f(20, 0, 0);
    EXPECT_FALSE(ZibbiMgr::startQuirkMotion(indexOf(z), 40, -1, 0));
    EXPECT_TRUE(ZibbiMgr::startQuirkMotion(indexOf(z), 40, -1, 1));
}

// The palm 7 above the Zibbi's feet and 3 to its side is sqrt(10) from its
// body, which starts 8 above the feet.
TEST_F(ZibbiVrTest, AClosingHandLetsAQuirkGo) {
    Game::Zibbi* z = squad(Vector3f(0, 0, 0));
    ASSERT_TRUE(ZibbiMgr::startQuirkMotion(indexOf(z), 40, -1, 0));
    auto& hand = zbtest::fake::game::grabHand();
    hand = {true, 3.0f, 7.0f - 6.0f, 0.0f};
    ZibbiMgr::releaseQuirksNearHand(3.1f);
    EXPECT_EQ(z->getStateID(), int(Game::Zibbi::kStateEmotion));
    testing::internal::CaptureStdout();
    ZibbiMgr::releaseQuirksNearHand(3.17f);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(z->getStateID(), int(Game::Zibbi::kStateWalk));
    EXPECT_NE(log.find("quirks: Zibbet 0 (kind 0) let go for the hand closing on it"), std::string::npos) << log;
}

// The first stage of the run logs nothing; every later one (a new map or a
// new pool) exactly one line, and its records are gone.
TEST_F(ZibbiVrTest, EveryStageButTheFirstLogsOneLifeLine) {
    Game::Zibbi* z = squad(Vector3f(0, 0, 0));
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZibbiMgr::getStageGeneration(), 1);
    ASSERT_TRUE(ZibbiMgr::startQuirkMotion(indexOf(z), 40, -1, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("life"), std::string::npos);
    zbtest::mapgrid::Map next{zbtest::mapgrid::floorGrid()};
    Game::mapMgr = &next.map;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ZibbiMgr::getStageGeneration(), 2);
    EXPECT_EQ(ZibbiMgr::getStageGeneration(), 2);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log, "[Brimwater] life: a new stage - no rig, look, move or walk-up of the last one is kept\n");
    EXPECT_EQ(ZibbiMgr::quirkListener(indexOf(z)).zibbi, nullptr);
    Game::mapMgr = &ground.map;
}

TEST_F(ZibbiVrTest, EndingABowQueuesItsRiseUntilTheBowEnds) {
    Game::Zibbi* z = squad(Vector3f(0, 0, 0));
    const int i = indexOf(z);
    ASSERT_TRUE(ZibbiMgr::startQuirkMotion(i, 57, -1, 0));
    ASSERT_TRUE(ZibbiMgr::endQuirkMotion(i, 0));
    EXPECT_EQ(ZibbiMgr::quirkListener(i).nextMotion, 56);
    EXPECT_EQ(ZibbiMgr::quirkListener(i).finishNext, 1);
    ZibbiMgr::quirkListener(i).onKeyEvent(zbtest::keyEvent(1000));
    EXPECT_TRUE(z->isMotion(56));
    EXPECT_EQ(z->getStateID(), int(Game::Zibbi::kStateEmotion));
}

TEST_F(ZibbiVrTest, ReleasingAllQuirksSendsEveryDrivenZibbiBackToWalk) {
    Game::Zibbi* a = squad(Vector3f(0, 0, 0));
    Game::Zibbi* b = free(Vector3f(9, 0, 0));
    ASSERT_TRUE(ZibbiMgr::startQuirkMotion(indexOf(a), 40, -2, 0));
    ASSERT_TRUE(ZibbiMgr::startQuirkMotion(indexOf(b), 40, 41, 0));
    ZibbiMgr::releaseAllQuirks();
    EXPECT_EQ(a->getStateID(), int(Game::Zibbi::kStateWalk));
    EXPECT_EQ(b->getStateID(), int(Game::Zibbi::kStateWalk));
    EXPECT_FALSE(ZibbiMgr::endQuirkMotion(indexOf(a), 1));
}

// The captain's dismissal ends every quirk motion first.
TEST_F(ZibbiVrTest, ADismissalEndsEveryQuirk) {
    Game::Zibbi* z = squad(Vector3f(5, 0, 0));
    ASSERT_TRUE(Game::ZibbiMgr::startQuirkMotion(indexOf(z), 40, -2, 0));
    system.mFlags |= 2; // dismissals allowed
    navi->disband();
    EXPECT_EQ(z->getStateID(), int(Game::Zibbi::kStateWalk));
}

} // namespace
