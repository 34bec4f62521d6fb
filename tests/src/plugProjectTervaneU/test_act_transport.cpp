/*
 * Runs the transport action of one to three Zibbis against a fake pellet lying 400 units from its
 * goal on a straight route. Each Zibbi gets the action through its brain, but the tests then call
 * the action's own exec, so no follow-up of the brain steps in when it ends. Key events are sent
 * by hand, which lets a test hold a carrier in its lift for as long as it likes. The checks read
 * the action's fields together with what the pellet recorded: starts, ends and the goal that took
 * it in.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/PlayData/GameStat.h"
#include "Game/ZibbiAI/ActTransport.h"
#include "Game/ZibbiAI/Brain.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/src/plugProjectTervaneU/zibbi_action_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"
#include "tests/support/anim_list_fixture.h"

using carrytest::FakePellet;
using carrytest::Goal;
using carrytest::RouteWorld;
using zbtest::keyEvent;
using ZibbiAI::ActTransport;

namespace {

// The lift countdown the next start of lifting draws: one pc_rand each.
int nextCountdown() { return int(3.0f * (float(pc_rand()) / 32768.0f) + 5.0f); }

struct TransportTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        // Defaults are loaded before and after each test, so a changed setting reaches neither
        // this test nor the next.
        settings_apply_load_defaults(settings_store);
        goal.goalPos = {400, 0, 0};
        goal.setPosition({400, 0, 0}, true);
        pellet.headFor(goal, 2);
        pellet.place({0, 0, 0});
    }
    void TearDown() override {
        // The carriers go while the pellet they may still be stuck to and the fixture's animations
        // exist.
        carriers.clear();
        settings_apply_load_defaults(settings_store);
        ZibbiActionTest::TearDown();
    }

    // A Zibbi of that colour standing at `at`, carrying the pellet.
    Game::Zibbi& carrier(int kind, const Vector3f& at) {
        // Each Zibbi has its own allocation, so the references handed out stay good when a later
        // carrier makes the vector grow.
        carriers.push_back(std::make_unique<Game::Zibbi>());
        Game::Zibbi& z = *carriers.back();
        zbtest::giveMotions(z, &anims.mgr);
        z.init(nullptr);
        // Blue is left alone, which relies on init making a new Zibbi blue.
        if (kind != Game::Zibbi::Blue) z.changeShape(kind);
        z.position = at;
        ZibbiAI::ActTransportArg arg;
        arg.pellet = &pellet;
        z.mBrain->start(ZibbiAI::ACT_Transport, &arg);
        return z;
    }
    static ActTransport& transport(Game::Zibbi& z) {
        // The cast is unchecked: it holds as long as the table keeps an ActTransport at this id.
        return *static_cast<ActTransport*>(z.mBrain->mActions[ZibbiAI::ACT_Transport]);
    }
    // The first carrier stands at the pellet's rim and grips at once.
    Game::Zibbi& firstCarrier(int kind) {
        // Two units past the radius is near enough for a single exec to go from seeking a slot to
        // lifting.
        Game::Zibbi& z = carrier(kind, {pellet.getPRadius() + 2.0f, 0, 0});
        EXPECT_EQ(transport(z).exec(), ZibbiAI::ACTEXEC_Continue);
        EXPECT_EQ(transport(z).mState, ActTransport::kLift);
        return z;
    }
    // A later one stands on a free slot.
    Game::Zibbi& laterCarrier(int kind) {
        Vector3f at;
        // The search takes free slots only, so two later carriers asking from the same point still
        // get different ones.
        pellet.calcStickSlotGlobal(pellet.getNearFreeStickSlot({0, 0, -100}), at);
        Game::Zibbi& z = carrier(kind, at);
        EXPECT_EQ(transport(z).exec(), ZibbiAI::ACTEXEC_Continue);
        EXPECT_EQ(transport(z).mState, ActTransport::kLift);
        return z;
    }
    // Stands for the lift motion reaching its grip key. Until it comes, exec stays in kLift even
    // when the carrier is strong enough.
    static void grip(Game::Zibbi& z) { transport(z).onKeyEvent(keyEvent(ActTransport::kGripKey)); }
    // A frame of the route searches, every carrier still carrying, and the
    // pellet; answers the results.
    std::vector<int> frame() {
        // The searches run first, so that a route asked for in an earlier frame can be ready for
        // the carriers. The pellet steps last, after each carrier has acted on it.
        Game::pathfinder->update();
        std::vector<int> results;
        for (auto& z : carriers) results.push_back(transport(*z).exec());
        pellet.step(frameTime);
        return results;
    }

    FakePellet pellet;
    Goal goal;
    // In joining order, which is also the order of the results of frame().
    std::vector<std::unique_ptr<Game::Zibbi>> carriers;
};

// Minimum and maximum are both ten, so a single purple must bring the power of ten carriers.
// Strength alone does not start the carry: the exec before the grip stays in kLift, and the one
// after it moves on.
TEST_F(TransportTest, OnePurpleLiftsAPelletOfMinimumTenOnceItsGripKeyCame) {
    RouteWorld world(carrytest::straightRoute());
    pellet.mConfigMin = 10;
    pellet.mConfigMax = 10;
    Game::Zibbi& purple = firstCarrier(Game::Zibbi::Purple);
    ActTransport& t = transport(purple);
    EXPECT_TRUE(purple.isMotion(ActTransport::kMotionLift));
    EXPECT_EQ(t.exec(), ZibbiAI::ACTEXEC_Continue);
    EXPECT_EQ(t.mState, ActTransport::kLift); // no grip yet
    grip(purple);
    EXPECT_EQ(t.exec(), ZibbiAI::ACTEXEC_Continue);
    EXPECT_EQ(t.mState, ActTransport::kMove);
    EXPECT_TRUE(purple.isMotion(ActTransport::kMotionCarry));
    EXPECT_EQ(pellet.carryStarts, 1);
    EXPECT_EQ(t.mRouteStarted, 1);
}

// The counterpart of the purple case: the grip has come, but a blue adds only one to the power, so
// neither the state nor the pellet moves.
TEST_F(TransportTest, OneBlueGrippingAPelletOfMinimumTenKeepsLifting) {
    RouteWorld world(carrytest::straightRoute());
    pellet.mConfigMin = 10;
    pellet.mConfigMax = 10;
    Game::Zibbi& blue = firstCarrier(Game::Zibbi::Blue);
    grip(blue);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(transport(blue).exec(), ZibbiAI::ACTEXEC_Continue);
    EXPECT_EQ(transport(blue).mState, ActTransport::kLift);
    EXPECT_EQ(pellet.carryStarts, 0);
}

TEST_F(TransportTest, ThreeBluesUnderMinimumFourGripAgainAfterTheirCountdownOfLoops) {
    RouteWorld world(carrytest::straightRoute());
    pellet.mConfigMin = 4;
    pellet.mConfigMax = 6;
    // The seed is set twice: once to note six draws, then again so that the carriers draw the same
    // six. Draws 0 to 2 go to the three carriers as they join, 3 to 5 to the first carrier's new
    // lifts. Another pc_rand call in between would shift them all.
    pc_srand(77);
    std::vector<int> draws;
    for (int i = 0; i < 6; ++i) draws.push_back(nextCountdown());
    pc_srand(77);
    Game::Zibbi& a = firstCarrier(Game::Zibbi::Blue);
    Game::Zibbi& b = laterCarrier(Game::Zibbi::Blue);
    laterCarrier(Game::Zibbi::Blue);
    ASSERT_EQ(pellet.getTotalCarryPower(), 3);
    for (auto& z : carriers) grip(*z);
    EXPECT_EQ(transport(a).mLiftCountdown, draws[0]);
    EXPECT_EQ(transport(b).mLiftCountdown, draws[1]);
    for (int grips = 0; grips < 3; ++grips) {
        const int countdown = transport(a).mLiftCountdown;
        EXPECT_GE(countdown, 5);
        EXPECT_LE(countdown, 7);
        int loops = 0;
        // The count must fall below zero, so a countdown of 5 needs six loop ends: 4, 3, 2, 1, 0,
        // -1. The bound of 20 keeps a lift that never finishes from hanging the test.
        while (!(a.mainAnimator.flags & SysShape::Animator::kFinishing) && loops < 20) {
            // Only the first carrier gets loop ends. The others never lift anew, which leaves the
            // remaining draws to it.
            transport(a).onKeyEvent(keyEvent(SysShape::KeyEvent::kLoopEnd));
            ++loops;
            EXPECT_EQ(frame(), (std::vector<int>{1, 1, 1}));
        }
        // Counted down on every loop's end; lifting again once below zero.
        EXPECT_EQ(loops, countdown + 1) << grips;
        // The end of the motion starts a fresh lift: the earlier grip is forgotten and a new
        // countdown is drawn.
        transport(a).onKeyEvent(keyEvent(SysShape::KeyEvent::kAnimEnd));
        EXPECT_EQ(transport(a).mState, ActTransport::kLift);
        EXPECT_EQ(transport(a).mLiftKey, 0);
        EXPECT_EQ(transport(a).mLiftCountdown, draws[3 + grips]);
        grip(a);
    }
    EXPECT_EQ(pellet.carryStarts, 0);
}

TEST_F(TransportTest, TheNextCarrierTakesTheRouteOverWhenTheLeaderIsKnockedOff) {
    RouteWorld world(carrytest::straightRoute());
    pellet.mConfigMax = 4;
    Game::Zibbi& first = firstCarrier(Game::Zibbi::Blue);
    Game::Zibbi& second = laterCarrier(Game::Zibbi::Blue);
    grip(first);
    grip(second);
    // The leader is the first Zibbi of the pellet's stickers: the one that
    // stuck last.
    ASSERT_EQ(pellet.getFirstZibbiSticker(), &second);
    Game::Zibbi& leader = second;
    Game::Zibbi& next = first;
    // Both have gripped, yet the carry starts once and only the leader starts a route.
    EXPECT_EQ(frame(), (std::vector<int>{1, 1}));
    EXPECT_EQ(pellet.carryStarts, 1);
    EXPECT_EQ(transport(leader).mRouteStarted, 1);
    EXPECT_EQ(transport(next).mRouteStarted, 0);
    for (int i = 0; i < 20; ++i) frame();
    const float carried = pellet.getPosition().x;
    EXPECT_GT(carried, 0.0f);

    leader.endStick(); // knocked off
    // Losing its hold counts as success, not failure, and the action lets go of its route.
    EXPECT_EQ(transport(leader).exec(), ZibbiAI::ACTEXEC_Success);
    EXPECT_EQ(transport(leader).mRouteRun, 0);
    // The leader joined last, so it is the back element. It must leave before the next frame(),
    // which runs every carrier in the list; afterwards the names leader and second refer to a
    // destroyed Zibbi.
    carriers.pop_back(); // the leader is out of the carry
    ASSERT_EQ(carriers[0].get(), &next);
    EXPECT_EQ(frame(), std::vector<int>{1});
    EXPECT_EQ(transport(next).mRouteStarted, 1);
    int result = 1;
    // Stops at the first result other than 1, or after 900 frames, when the check below fails.
    for (int i = 0; i < 900 && result == 1; ++i) result = frame()[0];
    EXPECT_EQ(result, ZibbiAI::ACTEXEC_Success);
    EXPECT_EQ(pellet.suckedBy, &goal);
    EXPECT_EQ(transport(next).mGoal, &goal);
    // A single entry shows that the change of leader did not end the carry in between.
    EXPECT_EQ(pellet.carryEnds, std::vector<bool>{true});
    EXPECT_GT(pellet.getPosition().x, carried);
}

// While captured, a Zibbi still seeking its slot gives up, one that is stuck waits, and one that
// lost its hold during the move is done.
TEST_F(TransportTest, ACapturedPelletEndsOrHoldsByState) {
    RouteWorld world(carrytest::straightRoute());
    Matrix34f holder;
    struct Case {
        uint16_t state;
        bool sticks;
        int result;
    } const cases[] = {
        {ActTransport::kGotoSlot, false, ZibbiAI::ACTEXEC_Fail},
        {ActTransport::kLift, true, ZibbiAI::ACTEXEC_Continue},
        {ActTransport::kMove, true, ZibbiAI::ACTEXEC_Continue},
        {ActTransport::kMove, false, ZibbiAI::ACTEXEC_Success}, // removed while captured
    };
    for (const Case& c : cases) {
        Game::Zibbi& z = carrier(Game::Zibbi::Blue, {50, 0, 0});
        if (c.sticks) {
            ASSERT_TRUE(z.startStickSlot(&pellet, 0));
        }
        // The state is written directly, so the capture is met without the steps that normally
        // lead there.
        transport(z).mState = c.state;
        pellet.captureMatrix = &holder;
        EXPECT_EQ(transport(z).exec(), c.result) << c.state << c.sticks;
        EXPECT_EQ(transport(z).mCarryingStatus, 1);
        pellet.captureMatrix = nullptr;
        // Cleanup ends the stick, which frees slot 0 for the Zibbi of the next case.
        transport(z).cleanup();
    }
}

TEST_F(TransportTest, LosingThePelletOrItsPowerEndsTheCarry) {
    RouteWorld world(carrytest::straightRoute());
    Game::Zibbi& z = firstCarrier(Game::Zibbi::Blue);
    grip(z);
    EXPECT_EQ(frame(), std::vector<int>{1});
    ASSERT_EQ(transport(z).mState, ActTransport::kMove);
    for (int i = 0; i < 10; ++i) frame();
    pellet.mConfigMin = 2; // too heavy for one now
    // Too little power fails the action, and the pellet is told that the carry ended unfinished
    // and is stopped on the spot.
    EXPECT_EQ(transport(z).exec(), ZibbiAI::ACTEXEC_Fail);
    EXPECT_EQ(pellet.carryEnds, std::vector<bool>{false});
    EXPECT_EQ(pellet.velocity, Vector3f());
    pellet.flags = 0; // gone: the brain looks for new work
    EXPECT_EQ(transport(z).exec(), ZibbiAI::ACTEXEC_Success);
}

TEST_F(TransportTest, TheCarrierIsCountedAtWorkUntilItsCleanup) {
    RouteWorld world(carrytest::straightRoute());
    Game::Zibbi& z = firstCarrier(Game::Zibbi::Red);
    // The carrier has no captain, so it is counted in the row without a leader.
    EXPECT_EQ(Game::GameStat::mWorkTable[Game::GameStat::kNoLeaderRow].count(Game::Zibbi::Red), 1);
    char text[64];
    transport(z).getDebugText(text);
    EXPECT_STREQ(text, "CARRY LIFT");
    transport(z).cleanup();
    EXPECT_EQ(Game::GameStat::mWorkTable[Game::GameStat::kNoLeaderRow].count(Game::Zibbi::Red), 0);
    EXPECT_FALSE(z.isStickTo());
    // Init accepts only its own kind of argument and stops on an assertion for another.
    ZibbiAI::GotoSlotArg wrong;
    EXPECT_TRUE(panicsWith([&] { transport(z).init(&wrong); }, "Z2Assert"));
}

} // namespace
