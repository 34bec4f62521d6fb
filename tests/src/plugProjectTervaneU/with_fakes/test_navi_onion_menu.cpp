// The captain at an Onion or the ship: the menu's records, the freeze while
// it is open, and the Zibbis sent in or ordered out on the player's answer.
#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/NaviState.h"
#include "Screen/Game2DMgr.h"
#include "tests/src/plugProjectTervaneU/navi_play_fixture.h"
#include "tests/support/fakes/include/hooks/game2d.h"

// What the game core handed the 2D scenes, and the answers they give.
using zbtest::fake::sysVTU::game2d;

namespace {

using namespace Game;
using Screen::Game2DMgr;

// A test scripts the player's answer in game2d(), calls enter() to put the first captain into the
// container state, then step() to let that state read the answer. Checks between the two calls see
// the menu standing open.
class OnionMenu : public naviplay::NaviPlay {
protected:
    void SetUp() override {
        NaviPlay::SetUp();
        GameStat::clearAll();
        // The scripted answers are a global that outlives a test, so they are emptied here; a
        // colour a test does not name therefore counts as 0.
        game2d() = {};
        Screen::game2DMgr = &screens;
        onion.kind = Zibbi::Blue;
        ship.kind = Onyon::kKindShip;
        // Bits 3 and 4 matter for the ship: the last test leaves out just these two, giving 0x7,
        // and the ship then opens no menu.
        playData().mOnionFound = 0x1f;
    }
    void TearDown() override {
        Screen::game2DMgr = nullptr;
        NaviPlay::TearDown();
    }
    void enter(Onyon& at) {
        NaviContainerArg arg(&at);
        first->transit(NSID_Container, &arg);
    }
    void step() { first->mFsm->exec(first); }
    int entering() {
        int n = 0;
        for (auto& z : zibbis) n += z->getCurrActionID() == ZibbiAI::ACT_Enter;
        return n;
    }
    bool flagsSet() const { return system->mIsFrozen && system->mMenuPause; }

    Game2DMgr screens;
    Onyon onion;
    Onyon ship;
};

TEST_F(OnionMenu, TheFreezeIsSetOnlyWhenTheMenuOpensAndClearedOnEveryExit) {
    struct Case {
        bool refuses;
        // In the refused case the result stays kOpen, so his return to walk cannot come from an
        // answer.
        int result;
    } cases[] = {{false, Game2DMgr::kCancelled}, {false, Game2DMgr::kConfirmed}, {true, Game2DMgr::kOpen}};
    for (const Case& c : cases) {
        game2d().refuses = c.refuses;
        game2d().result = c.result;
        enter(onion);
        // The flags are read before step(), which clears them again.
        EXPECT_EQ(flagsSet(), !c.refuses) << c.refuses;
        EXPECT_EQ(first->getStateID(), NSID_Container);
        step(); // a refused menu gives walk on the next frame
        EXPECT_EQ(first->getStateID(), NSID_Walk) << c.result;
        EXPECT_FALSE(system->mIsFrozen);
        EXPECT_FALSE(system->mMenuPause);
    }
}

TEST_F(OnionMenu, WhileOpenTheCaptainIsHeldStill) {
    game2d().result = Game2DMgr::kOpen;
    enter(onion);
    first->velocity = first->targetVelocity = Vector3f(10, 0, 10);
    step();
    EXPECT_EQ(first->getStateID(), NSID_Container);
    EXPECT_EQ(first->velocity, Vector3f(0, 0, 0));
    EXPECT_EQ(first->targetVelocity, Vector3f(0, 0, 0));
}

TEST_F(OnionMenu, ZeroConfirmedMovesNothing) {
    // One Zibbi stands ready to go in, so the zero comes from the answer and not from an empty
    // squad.
    squadZibbi(*first, {5, 0, 5});
    game2d().result = Game2DMgr::kConfirmed;
    enter(onion);
    step();
    EXPECT_EQ(entering(), 0);
    EXPECT_EQ(onion.exitCount, 0);
    EXPECT_EQ(onion.receivingNavi, nullptr);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
}

TEST_F(OnionMenu, AskingForMoreThanTheSquadHoldsSendsAllOfThatColour) {
    for (int i = 0; i < 3; ++i) squadZibbi(*first, {float(i), 0, 5});
    // The red one is added last, so zibbis.back() below is the one that must stay out. Of the 10
    // asked for, the 3 blue ones go in and the other 7 come to nothing.
    squadZibbi(*first, {9, 0, 5}, Zibbi::Red);
    game2d().result = Game2DMgr::kConfirmed;
    game2d().moved[0] = 10;
    enter(onion);
    step();
    EXPECT_EQ(entering(), 3);
    EXPECT_NE(zibbis.back()->getCurrActionID(), ZibbiAI::ACT_Enter);
}

// Taken out of an Onion: the Zibbis join its exit queue, which lets one out
// a frame, for this captain.
TEST_F(OnionMenu, TakingOutOfAnOnionQueuesThemForItsExit) {
    game2d().result = Game2DMgr::kConfirmed;
    // A negative number takes Zibbis out: -4 becomes 4 in the exit queue.
    game2d().moved[0] = -4;
    enter(onion);
    step();
    EXPECT_EQ(onion.exitCount, 4);
    EXPECT_TRUE(onion.exiting);
    EXPECT_EQ(onion.receivingNavi, first);
    EXPECT_EQ(onion.whiteExits + onion.purpleExits, 0) << "the ship's counts only";
    EXPECT_EQ(first->getStateID(), NSID_Walk);
}

TEST_F(OnionMenu, AtTheShipTheFirstColoursNumberIsUsedWhenGiven) {
    game2d().result = Game2DMgr::kConfirmed;
    // Both colours are given, in opposite directions. The first one acts alone: 3 white ones are
    // queued to leave, and the purple one in the squad stays although 5 were asked for.
    game2d().moved[0] = -3;
    game2d().moved[1] = 5;
    squadZibbi(*first, {1, 0, 5}, Zibbi::Purple);
    enter(ship);
    step();
    EXPECT_EQ(ship.whiteExits, 3);
    EXPECT_EQ(ship.purpleExits, 0);
    EXPECT_EQ(ship.exitCount, 3);
    EXPECT_TRUE(ship.exiting) << "the ship lets them out from its exit queue";
    EXPECT_EQ(ship.receivingNavi, first);
    EXPECT_EQ(entering(), 0);

    // With the first number at 0 the second is used: 1 purple one goes in.
    game2d().moved[0] = 0;
    game2d().moved[1] = 1;
    enter(ship);
    step();
    EXPECT_EQ(entering(), 1);
}

TEST_F(OnionMenu, ZibbisWaitingInTheShipLowerTheNextInOnionCount) {
    // The two counts lie under different second indexes, so the menu must look beyond index 0.
    // White comes to 10 - 4 = 6, Purple to 2 - 9 = -7, which is shown as 0.
    playData().mZibbiContainer.getCount(Zibbi::White, 0) = 10;
    playData().mZibbiContainer.getCount(Zibbi::Purple, 1) = 2;
    ship.requestExit(4, Zibbi::White);
    ship.requestExit(9, Zibbi::Purple);
    enter(ship);
    EXPECT_EQ(game2d().ship.contenaA.inContainer, 6);
    EXPECT_EQ(game2d().ship.contenaB.inContainer, 0); // never below 0
    EXPECT_EQ(game2d().ship.contenaA.containerLimit, NaviContainerState::kCapacity);
    EXPECT_FALSE(game2d().ship.presidentFace);
}

TEST_F(OnionMenu, TheShipsMenuKnowsTheSecondCaptainsModelFlag) {
    playData().mClearFlags = PlayData::kDebtRepaid;
    enter(ship);
    EXPECT_TRUE(game2d().ship.presidentFace);
}

TEST_F(OnionMenu, AShipWithNeitherOnionFoundOpensNoMenu) {
    playData().mOnionFound = 0x7;
    enter(ship);
    EXPECT_EQ(game2d().opened, 0);
    EXPECT_FALSE(flagsSet());
    // The state is entered all the same; it falls to walk a frame later, as after a refusal.
    step();
    EXPECT_EQ(first->getStateID(), NSID_Walk);
}

} // namespace
