// Taking a squad Zibbi into the hand and throwing it, on a scripted pad.
#include <SDL.h>

#include "Game/NaviStates/Throw.h"
#include "navi_walk_fixture.h"
#include "pc_port/host/pc_input.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/wheel_turns.h"

namespace {

using Game::NaviThrowWaitState;
using Game::Zibbi;
using navitest::NaviPlayTest;

constexpr uint16_t kA = PC_PAD_A;

struct ThrowTest : NaviPlayTest {
    void SetUp() override {
        NaviPlayTest::SetUp();
        navi->mParms = &parms; // the built-in values, changed here at will
    }
    NaviThrowWaitState& wait() { return stateObject<NaviThrowWaitState>(Game::NSID_ThrowWait); }
    // Into the throw-wait with A, as the walk state sends him.
    void pressA() { navi->transit(Game::NSID_ThrowWait, nullptr); }
    Game::NaviParms parms;
};

// Ahead of him a Zibbi counts ten units farther: 6 in front scores 16,
// beyond the reach of 15, so it is called to the hand.
TEST_F(ThrowTest, SixInFrontScoresSixteenAndIsCalled) {
    Zibbi* zibbi = squadZibbi({0, 0, 6});
    pressA();
    EXPECT_EQ(wait().held, nullptr);
    EXPECT_EQ(wait().called, zibbi);
    EXPECT_EQ(zibbi->getStateID(), Zibbi::kStateGoHang);
    EXPECT_FALSE(wait().holding);
}

TEST_F(ThrowTest, FourteenBehindIsTakenAtOnce) {
    Zibbi* zibbi = squadZibbi({0, 0, -14});
    pressA();
    EXPECT_EQ(wait().held, zibbi);
    EXPECT_EQ(wait().called, nullptr);
    EXPECT_EQ(zibbi->getStateID(), Zibbi::kStateHanged);
    EXPECT_TRUE(wait().holding);
    EXPECT_EQ(navi->mainAnimator.listener, &wait());
    EXPECT_EQ(rumble.last.type, 2);
}

TEST_F(ThrowTest, OneSixteenAboveIsNeverPickedWithoutQuickGrab) {
    Zibbi* zibbi = squadZibbi({0, 16, -5});
    pressA();
    EXPECT_EQ(wait().held, nullptr);
    EXPECT_EQ(wait().called, nullptr);
    frame(kA);
    EXPECT_EQ(state(), Game::NSID_Punch); // nothing to throw: he punches
    zbtest::fake::game::playSettings().quickGrab = 1;
    navi->transit(Game::NSID_ThrowWait, nullptr);
    EXPECT_EQ(wait().held, zibbi);
    EXPECT_EQ(zibbi->getStateID(), Zibbi::kStateHanged);
}

TEST_F(ThrowTest, AnEmptySquadMakesHimPunch) {
    pressA();
    frame(kA);
    EXPECT_EQ(state(), Game::NSID_Punch);
}

TEST_F(ThrowTest, ACalledZibbiThatNeverComesEndsTheWaitAfterThreeSeconds) {
    squadZibbi({0, 0, 60});
    pressA();
    for (int i = 0; i < 90; ++i) frame(kA); // 3.0 s at 1/30 s
    EXPECT_EQ(state(), Game::NSID_ThrowWait);
    frame(kA);
    EXPECT_EQ(state(), Game::NSID_Walk);
}

// Only colours with a Zibbi ready within 140 count; the search wraps
// around all seven from the held one.
TEST_F(ThrowTest, ColourSwapSkipsColoursWithoutAZibbiNearby) {
    Zibbi* blue = squadZibbi({0, 0, -10}, Zibbi::Blue);
    squadZibbi({150, 0, 0}, Zibbi::Red); // out of the swap range
    Zibbi* yellow = squadZibbi({20, 0, -20}, Zibbi::Yellow);
    Zibbi* white = squadZibbi({-20, 0, -20}, Zibbi::White);
    pressA();
    ASSERT_EQ(wait().held, blue);
    frame(kA | PC_PAD_RIGHT);
    EXPECT_EQ(wait().held, yellow);
    EXPECT_EQ(blue->getStateID(), Zibbi::kStateWalk);
    EXPECT_EQ(yellow->getStateID(), Zibbi::kStateHanged);
    EXPECT_TRUE(zbtest::fake::sysVTU::sound().log.has("se 0x1822"));
    frame(kA);
    frame(kA | PC_PAD_LEFT); // yellow - 1 is red (too far), then blue
    EXPECT_EQ(wait().held, blue);
    frame(kA);
    frame(kA | PC_PAD_LEFT); // blue - 1 wraps to 6, 5: none; 4 white
    EXPECT_EQ(wait().held, white);
    EXPECT_EQ(rumble.last.type, 2);
}

// The old Zibbi's own hold sound stops as it goes back to the squad: the
// gloamlet's is 10347.
TEST_F(ThrowTest, ASwapStopsTheOldZibbisHoldSound) {
    Zibbi* gloamlet = squadZibbi({0, 0, -10}, Zibbi::Gloamlet);
    Zibbi* carrot = squadZibbi({20, 0, -20}, Zibbi::Carrot);
    pressA();
    ASSERT_EQ(wait().held, gloamlet);
    frame(kA | PC_PAD_RIGHT);
    EXPECT_EQ(wait().held, carrot);
    EXPECT_EQ(navi->playSounds.lastStopped, 10347u);
}

// Knocked out of the hand (here: panicking) he walks on.
TEST_F(ThrowTest, AHeldZibbiThatLeavesTheHandEndsTheWait) {
    Zibbi* zibbi = squadZibbi({0, 0, -10});
    pressA();
    frame(kA);
    ASSERT_EQ(state(), Game::NSID_ThrowWait);
    Game::PanicStateArg astonished(3);
    zibbi->mFsm->transitUnchecked(zibbi, Zibbi::kStatePanic, &astonished);
    frame(kA);
    EXPECT_EQ(state(), Game::NSID_Walk);
    EXPECT_EQ(navi->postAnimation, nullptr);
}

// One that may no longer be thrown at the release key stays where it is;
// he finishes the motion and walks on.
TEST_F(ThrowTest, AZibbiThatMayNoLongerBeThrownIsNotLaunched) {
    Zibbi* zibbi = squadZibbi({0, 0, -10});
    pressA();
    frame(kA);
    frame(0);
    ASSERT_EQ(state(), Game::NSID_Throw);
    Game::PanicStateArg astonished(3);
    zibbi->mFsm->transitUnchecked(zibbi, Zibbi::kStatePanic, &astonished);
    auto& throwing = stateObject<Game::NaviThrowState>(Game::NSID_Throw);
    SysShape::KeyEvent key;
    key.type = 2;
    throwing.onKeyEvent(key);
    EXPECT_TRUE(throwing.thrown);
    EXPECT_EQ(zibbi->getStateID(), Zibbi::kStatePanic);
    key.type = 1000;
    throwing.onKeyEvent(key);
    EXPECT_EQ(state(), Game::NSID_Walk);
}

using zbtest::turnWheel;

// The keyboard player's wheel picks colours as the D-pad does (down the next
// one, up the previous one); turns made before the wait are dropped, and
// with the wheel given to another action it picks nothing.
TEST_F(ThrowTest, TheKeyboardPlayersWheelSwapsColours) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    Zibbi* blue = squadZibbi({0, 0, -10}, Zibbi::Blue);
    Zibbi* red = squadZibbi({20, 0, -20}, Zibbi::Red);
    turnWheel(3);
    pressA();
    frame(kA);
    EXPECT_EQ(wait().held, blue);
    turnWheel(-1);
    frame(kA);
    EXPECT_EQ(wait().held, red);
    turnWheel(1);
    frame(kA);
    EXPECT_EQ(wait().held, blue);
    zbtest::fake::game::playSettings().mouseWheelAction = 1;
    turnWheel(-1);
    frame(kA);
    EXPECT_EQ(wait().held, blue);
    EXPECT_EQ(pc_input_take_wheel_steps(), -1);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// On a seesaw he weighs one more while he holds a Zibbi, two for a black one.
TEST_F(ThrowTest, TheHeldZibbiWeighsOnTheSeesaw) {
    const int alone = navi->getSeesawWeight();
    squadZibbi({0, 0, -10}, Zibbi::Purple);
    pressA();
    frame(kA);
    EXPECT_EQ(navi->getSeesawWeight(), alone + 2);
    frame(0); // thrown: he holds nothing any more
    EXPECT_EQ(navi->heldZibbiState, -1);
}

TEST_F(ThrowTest, TheChargeStopsAtThreeLoopsWithTheFullReach) {
    parms.naviParms.throwDistanceMin.value = 80.0f;
    parms.naviParms.throwHeightMin.value = 40.0f;
    squadZibbi({0, 0, -10});
    pressA();
    EXPECT_FLOAT_EQ(navi->throwDistance, 80.0f);
    SysShape::KeyEvent loop;
    loop.type = 1;
    for (int i = 0; i < 5; ++i) wait().onKeyEvent(loop);
    EXPECT_EQ(wait().chargeLevel, 3);
    frame(kA);
    EXPECT_FLOAT_EQ(navi->throwDistance, parms.naviParms.throwDistanceMax.value);
    EXPECT_FLOAT_EQ(navi->throwHeight, parms.naviParms.throwHeightMax.value);
}

TEST_F(ThrowTest, BDoesNothingWhileHeldUnlessTheCancelSettingIsOn) {
    Zibbi* zibbi = squadZibbi({0, 0, -10});
    pressA();
    frame(kA | PC_PAD_B);
    EXPECT_EQ(state(), Game::NSID_ThrowWait);
    EXPECT_EQ(zibbi->getStateID(), Zibbi::kStateHanged);
    zbtest::fake::game::playSettings().throwCancelB = 1;
    frame(kA);
    frame(kA | PC_PAD_B);
    EXPECT_EQ(state(), Game::NSID_Walk);
    EXPECT_EQ(zibbi->getStateID(), Zibbi::kStateWalk);
}

TEST_F(ThrowTest, ReleasingAThrowsAtTheReleaseKeyAndWalksOnAtTheEnd) {
    Zibbi* zibbi = squadZibbi({0, 0, -10});
    pressA();
    frame(kA);
    frame(0);
    ASSERT_EQ(state(), Game::NSID_Throw);
    EXPECT_EQ(navi->playSounds.lastStopped, 10242u); // leaving the wait stops the hold sound
    EXPECT_EQ(navi->mainAnimator.listener, &stateObject<Game::NaviThrowState>(Game::NSID_Throw));
    SysShape::KeyEvent release;
    release.type = 2;
    stateObject<Game::NaviThrowState>(Game::NSID_Throw).onKeyEvent(release);
    EXPECT_EQ(zibbi->getStateID(), Zibbi::kStateFlying);
    release.type = 1000;
    stateObject<Game::NaviThrowState>(Game::NSID_Throw).onKeyEvent(release);
    EXPECT_EQ(state(), Game::NSID_Walk);
}

// A and B pressed together after the release end in the whistle.
TEST_F(ThrowTest, AAndBTogetherAfterTheReleaseWhistle) {
    squadZibbi({0, 0, -10});
    pressA();
    frame(kA);
    frame(0);
    SysShape::KeyEvent release;
    release.type = 2;
    stateObject<Game::NaviThrowState>(Game::NSID_Throw).onKeyEvent(release);
    frame(kA | PC_PAD_B);
    EXPECT_EQ(state(), Game::NSID_Gather);
}

// Up asks for the next head stage of the held colour: a bud after a leaf;
// no flower nearby, the next press finds the leaf again.
TEST_F(ThrowTest, HeadStageSwapTakesTheNextStageOfTheSameColour) {
    Zibbi* leaf = squadZibbi({0, 0, -10}, Zibbi::Red, Zibbi::Leaf);
    Zibbi* bud = squadZibbi({10, 0, -20}, Zibbi::Red, Zibbi::Bud);
    squadZibbi({-10, 0, -20}, Zibbi::Blue, Zibbi::Flower);
    pressA();
    ASSERT_EQ(wait().held, leaf);
    frame(kA | PC_PAD_UP);
    EXPECT_EQ(wait().held, bud);
    EXPECT_EQ(wait().headStageChoice, 1);
    frame(kA);
    frame(kA | PC_PAD_UP); // 2: no red flower; 0: the leaf
    EXPECT_EQ(wait().held, leaf);
    EXPECT_EQ(wait().headStageChoice, 0);
}

// After each of his animation steps the held Zibbi sits 6 under his hand.
TEST_F(ThrowTest, TheHeldZibbiFollowsTheHand) {
    Zibbi* zibbi = squadZibbi({0, 0, -10});
    pressA();
    ASSERT_EQ(navi->postAnimation, &wait().handHook);
    navi->position = Vector3f(30, 5, 30);
    navi->postAnimation->invoke();
    EXPECT_FLOAT_EQ(zibbi->position.x, 30.0f);
    EXPECT_FLOAT_EQ(zibbi->position.y, -1.0f);
    navi->transit(Game::NSID_Walk, nullptr);
    EXPECT_EQ(navi->postAnimation, nullptr);
}
} // namespace
