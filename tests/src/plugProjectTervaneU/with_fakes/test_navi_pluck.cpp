// Walking up to a sprout and pulling it out, on a scripted pad.
#include <cstdio>
#include <string>
#include <vector>

#include "Game/Navi/NaviFrame.h"
#include "Game/NaviStates/Nuku.h"
#include "navi_walk_fixture.h"
#include "sysMath.h"
#include "tests/support/child_process.h"

namespace {

using Game::NaviNukuAdjustState;
using Game::NaviNukuState;
using Game::Zibbi;
using navitest::NaviPlayTest;

struct PluckTest : NaviPlayTest {
    void SetUp() override {
        NaviPlayTest::SetUp();
        navi->mParms = &parms;
    }
    // The walk-up to the sprout, as the pluck search starts it.
    void walkUpTo(Game::ItemZibbihead::Item* item, bool followAfter = false) {
        Game::NaviNukuAdjustStateArg arg;
        arg.sprout = item;
        arg.followAfter = followAfter;
        navi->transit(Game::NSID_NukuAdjust, &arg);
    }
    NaviNukuAdjustState& adjust() { return stateObject<NaviNukuAdjustState>(Game::NSID_NukuAdjust); }
    NaviNukuState& nuku() { return stateObject<NaviNukuState>(Game::NSID_Nuku); }
    Zibbi* onlyZibbi() {
        for (int i = 0; i < kZibbiPool; ++i)
            if (zibbis->freeFlags[i] == 0) return zibbis->getAt(i);
        return nullptr;
    }
    Game::NaviParms parms;
};

// He arrives only facing the sprout within a tenth of a half turn, within
// 2 of the stop point on the ground and under 10 in height.
TEST_F(PluckTest, ArrivalNeedsTheAngleTheDistanceAndTheHeight) {
    struct Case {
        const char* what;
        Vector3f off; // from the stop point
        float turn;   // from the sprout's direction
        bool arrives;
    };
    const std::vector<Case> cases = {
        {"at the point", {0, 0, 0}, 0.0f, true},   {"1.9 aside", {1.9f, 0, 0}, 0.0f, true},
        {"2.1 aside", {2.1f, 0, 0}, 0.0f, false},  {"turned 0.30", {0, 0, 0}, 0.30f, true},
        {"turned 0.32", {0, 0, 0}, 0.32f, false},  {"9.9 below", {0, -9.9f, 0}, 0.0f, true},
        {"11 below", {0, -11.0f, 0}, 0.0f, false},
    };
    for (const Case& c : cases) {
        navi->transit(Game::NSID_Walk, nullptr);
        navi->position = Vector3f();
        Game::ItemZibbihead::Item* item = sprout({0, 0, 100});
        walkUpTo(item);
        navi->position = adjust().stopPoint + c.off;
        navi->faceDir = normalizeAngle(adjust().targetAngle + c.turn);
        frame();
        EXPECT_EQ(state() == Game::NSID_Nuku, c.arrives) << c.what;
        EXPECT_EQ(item->isAlive(), !c.arrives) << c.what;
        if (Zibbi* z = onlyZibbi()) zibbis->kill(z);
        if (item->isAlive()) item->killQuiet();
    }
}

TEST_F(PluckTest, TheSproutBecomesAZibbiOfItsColourAndStageBeingPulled) {
    Game::ItemZibbihead::Item* item = sprout({0, 0, 6}, Zibbi::Red, Zibbi::Bud);
    walkUpTo(item);
    EXPECT_TRUE(Game::playData().isDemoFlag(0));
    EXPECT_FLOAT_EQ(navi->inverseMass, 0.0f);
    frame();
    ASSERT_EQ(state(), Game::NSID_Nuku);
    Zibbi* zibbi = onlyZibbi();
    ASSERT_NE(zibbi, nullptr);
    EXPECT_EQ(zibbi->mKind, Zibbi::Red);
    EXPECT_EQ(zibbi->mHappa, Zibbi::Bud);
    EXPECT_EQ(zibbi->getStateID(), Zibbi::kStateNukare);
    EXPECT_FLOAT_EQ(zibbi->position.z, 6.0f);
    EXPECT_FALSE(item->isAlive());
    EXPECT_EQ(Game::ZibbiMgr::sBirthMode, Game::ZibbiMgr::kBirthLimited);
    EXPECT_TRUE(navi->isMotion(42));
    EXPECT_TRUE(navi->playSounds.played(2051));
}

// BRIMWATER_LOG_SQUAD, read once (so in a child): the pluck says which kind
// came out of the ground where; without the switch nothing is said.
TEST_F(PluckTest, TheSquadLogTellsOfThePluck) {
    for (const bool on : {true, false}) {
        zbtest::ChildOptions o;
        if (on)
            o.env = {{"BRIMWATER_LOG_SQUAD", "1"}};
        else
            o.unset_env = {"BRIMWATER_LOG_SQUAD"};
        const zbtest::ChildResult r = zbtest::run_forked(
            [&] {
                Game::navi_frame::resetForTest(); // the switch is read afresh
                walkUpTo(sprout({0, 0, 6}, Zibbi::Red, Zibbi::Bud));
                frame();
                std::fflush(stdout);
                return state() == Game::NSID_Nuku ? 0 : 1;
            },
            o);
        ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
        const std::string said = on ? "[Brimwater] pluck: a kind 1 Zibbet comes out of the ground at (0 0 6)\n" : "";
        const size_t at = r.out.find("[Brimwater] pluck: ");
        const std::string line = at == std::string::npos ? "" : r.out.substr(at, r.out.find('\n', at) + 1 - at);
        EXPECT_EQ(line, said) << r.out;
    }
}

// The helping captain's pluck answers no A and never chains; he follows
// again afterwards.
TEST_F(PluckTest, TheHelpingCaptainPlucksOnceAndFollowsAgain) {
    Game::ItemZibbihead::Item* item = sprout({0, 0, 6});
    sprout({0, 0, 20}); // within the chain's reach
    walkUpTo(item, true);
    frame();
    ASSERT_EQ(state(), Game::NSID_Nuku);
    EXPECT_TRUE(nuku().followAfter);
    EXPECT_TRUE(nuku().invincible(navi));
    frame(PC_PAD_A);
    frame(0);
    EXPECT_FALSE(nuku().chainNext);
    key(1000);
    EXPECT_EQ(state(), Game::NSID_Follow);
    EXPECT_EQ(navi->pluckChain, 0);
    EXPECT_FLOAT_EQ(navi->inverseMass, 1.0f);
}

// The field limit does not refuse a plucked Zibbi.
TEST_F(PluckTest, AFullFieldStillGetsItsPluckedZibbi) {
    zbtest::fake::game::zibbiSettings().zibbiLimit = 0;
    walkUpTo(sprout({0, 0, 6}));
    frame();
    EXPECT_EQ(state(), Game::NSID_Nuku);
}

TEST_F(PluckTest, WithoutAFreeZibbiTheWalkUpEndsAndTheSproutStays) {
    for (int i = 0; i < kZibbiPool; ++i) squadZibbi({0, 0, -30});
    Game::ItemZibbihead::Item* item = sprout({0, 0, 6});
    walkUpTo(item);
    frame();
    EXPECT_EQ(state(), Game::NSID_Walk);
    EXPECT_TRUE(item->isAlive());
    EXPECT_FLOAT_EQ(navi->inverseMass, 1.0f);
}

TEST_F(PluckTest, ASproutThatDiesOnTheWayEndsTheWalkUp) {
    Game::ItemZibbihead::Item* item = sprout({0, 0, 80});
    walkUpTo(item, true);
    frame();
    EXPECT_EQ(state(), Game::NSID_NukuAdjust);
    EXPECT_FLOAT_EQ(navi->velocity.length(), 100.0f);
    item->kill(nullptr); // the other captain plucked it
    frame();
    EXPECT_EQ(state(), Game::NSID_Follow); // the helper follows again
}

TEST_F(PluckTest, MoreThanTenWallTicksEndTheWalkUp) {
    walkUpTo(sprout({0, 0, 80}));
    Vector3f normal(0, 0, -1);
    for (int i = 0; i < 10; ++i) navi->onWallHit(normal);
    frame();
    EXPECT_EQ(state(), Game::NSID_NukuAdjust);
    navi->onWallHit(normal);
    frame();
    EXPECT_EQ(state(), Game::NSID_Walk);
}

TEST_F(PluckTest, BHeldCancelsThePluckAndTheChain) {
    navi->pluckChain = 2;
    walkUpTo(sprout({0, 0, 80}));
    frame(PC_PAD_B);
    EXPECT_EQ(state(), Game::NSID_Walk);
    EXPECT_EQ(navi->pluckChain, 0);
}

// A creature touched on the way turns him aside, mostly sideways, at the
// same speed.
TEST_F(PluckTest, ATouchedCreatureIsWalkedAround) {
    walkUpTo(sprout({0, 0, 80}));
    Game::CollEvent event;
    event.other = sprout({0, 0, 10}); // any pushable creature

    navi->collisionCallback(event);
    frame();
    EXPECT_NEAR(navi->velocity.length(), 100.0f, 1e-3f);
    EXPECT_GT(std::fabs(navi->velocity.x), std::fabs(navi->velocity.z));
    EXPECT_TRUE(adjust().ignoresCollisionWith(navi, other));
}

TEST_F(PluckTest, ALoopCountOfZeroNeverPlaysThePull) {
    for (int loops : {0, 2}) {
        parms.naviParms.pluckLoopCount.value = loops;
        navi->playSounds = {};
        navi->transit(Game::NSID_Nuku, nullptr);
        for (int i = 0; i < 4; ++i) key(2);
        EXPECT_EQ(navi->playSounds.played(10273), loops == 2) << loops;
        navi->transit(Game::NSID_Walk, nullptr);
    }
}

// A pressed and let go during the pull chains the next pluck, on the
// faster motion; with no sprout near, he walks on and the chain ends.
TEST_F(PluckTest, ATapDuringThePullChainsAndTheChainUsesTheFasterMotion) {
    navi->transit(Game::NSID_Nuku, nullptr);
    EXPECT_EQ(nuku().pluckMotion, 42);
    frame(PC_PAD_A);
    frame(0);
    EXPECT_TRUE(nuku().chainNext);
    EXPECT_GE(navi->pluckChain, 1);
    navi->transit(Game::NSID_Nuku, nullptr); // the chain's next pull
    EXPECT_EQ(nuku().pluckMotion, 43);
    EXPECT_TRUE(navi->isMotion(43));
    frame(PC_PAD_A);
    frame(0);
    key(1000);
    EXPECT_EQ(state(), Game::NSID_Walk);
    EXPECT_EQ(navi->pluckChain, 0);
    EXPECT_FALSE(navi->isPluckHoldOver()); // the plucking A does not throw
}

TEST_F(PluckTest, HoldToPluckChainsOnAHeldA) {
    zbtest::fake::game::playSettings().holdToPluck = 1;
    navi->transit(Game::NSID_Nuku, nullptr);
    frame(PC_PAD_A);
    EXPECT_TRUE(nuku().chainNext);
    EXPECT_EQ(navi->pluckChain, 1);
}

using PluckDeathTest = PluckTest;
TEST_F(PluckDeathTest, TheWalkUpNeedsItsArgument) {
    EXPECT_DEATH(navi->transit(Game::NSID_NukuAdjust, nullptr), "Z2Assert");
}

} // namespace
