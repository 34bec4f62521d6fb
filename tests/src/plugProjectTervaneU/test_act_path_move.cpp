/*
 * Carries a pellet along a small route graph one frame at a time and checks what the path move
 * does at each stage: searching for a route, following it, waiting before a closed waypoint, and
 * the last approach to the goal. The route world has to exist before the move is started, because
 * init already asks for a search. From then on a frame updates the path finder, runs the move and
 * steps the pellet, and tests that must hold the pellet still or force a state call exec
 * themselves. The two tests at the end check the claim on a pellet and its stick slots without any
 * path move.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/ZibbiAI/ActPathMove.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/src/plugProjectTervaneU/pellet_fixture.h"
#include "tests/src/plugProjectTervaneU/zibbi_action_fixture.h"
#include "tests/src/sysCommonU/panic_expect.h"

using carrytest::FakePellet;
using carrytest::Goal;
using carrytest::RouteWorld;
using ZibbiAI::ActPathMove;

namespace {

// The path move draws no random numbers: every plan, re-plan and wait below
// follows from the positions alone.
struct PathMoveTest : actiontest::ZibbiActionTest {
    void SetUp() override {
        ZibbiActionTest::SetUp();
        // The settings are global and some tests change the carry speed or the path finding
        // option, so they are put back both before and after each test.
        settings_apply_load_defaults(settings_store);
        // The carrier counts are written by hand: one blue is counted though no Zibbi is stuck to
        // the pellet. Tests that attach real carriers must clear them first.
        pellet.mColourCarriers[Game::Zibbi::Blue] = 1;
        pellet.mCarriers = 1;
        pellet.mCarried = true;
        goal.goalPos = {400, 0, 0};
        goal.setPosition({400, 0, 0}, true);
        // Waypoint 2 is the last of the straight route, so a full plan from waypoint 0 passes
        // three waypoints.
        pellet.headFor(goal, 2);
    }
    void TearDown() override {
        // Tests point this global at a GameSystem on their own stack, which is gone by now, so the
        // pointer must not outlive them.
        Game::gameSystem = nullptr;
        settings_apply_load_defaults(settings_store);
        ZibbiActionTest::TearDown();
    }
    void start() {
        ZibbiAI::PathMoveArg arg;
        arg.pellet = &pellet;
        move.init(&arg);
    }
    // Frames of the path finder, the path move and the pellet; answers the
    // first result that is not "continue", or -1 when none came.
    int run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The order matters: the path finder works first so that exec can see its progress in
            // the same frame, and the pellet is stepped last, with the velocity exec has just set.
            Game::pathfinder->update();
            const int result = move.exec();
            pellet.step(frameTime);
            // Tested after the step, so the pellet has also moved in the frame that ends the run.
            if (result != ZibbiAI::ACTEXEC_Continue) return result;
        }
        return -1;
    }
    void runUntilFollowing(int limit = 20) {
        // One frame per turn, so the loop stops in the first frame that leaves the waiting state
        // and the test sees the route before more of it is walked.
        for (int i = 0; i < limit && move.mState == ActPathMove::kWaitRoute; ++i) run(1);
        ASSERT_NE(move.mState, ActPathMove::kWaitRoute);
    }

    FakePellet pellet;
    Goal goal;
    ActPathMove move{&zibbi};
};

TEST_F(PathMoveTest, CarrySpeedGrowsWithPowerBetweenTheLimits) {
    RouteWorld world(carrytest::straightRoute());
    // The speed is 120 x (0.35 + 0.35 x power / 4). Two blues have power 2 and give 120 x 0.525 =
    // 63; one purple has power 10 and gives 120 x 1.225 = 147, so the 0.7 reached by four blues is
    // no cap.
    struct Case {
        int blues, purples;
        float factor;
        float speed;
    } const cases[] = {
        {1, 0, 1.0f, 52.5f},                        // 120 x (0.35 + 0.35 x 1/4)
        {4, 0, 1.0f, 84.0f},                        // the maximum: 0.7 of the run speed
        {2, 0, 1.0f, 63.0f},  {0, 1, 1.0f, 147.0f}, // a purple counts 10, past the maximum
        {1, 0, 0.5f, 26.25f},                       // the carry speed setting scales it
    };
    // One start serves all the cases, since the speed is worked out from the pellet's current
    // counts and the setting at each call.
    start();
    for (const Case& c : cases) {
        pellet.mColourCarriers[Game::Zibbi::Blue] = c.blues;
        pellet.mColourCarriers[Game::Zibbi::Purple] = c.purples;
        settings_store.carrySpeedPct = int(c.factor * 100.0f);
        EXPECT_FLOAT_EQ(move.getCarrySpeed(), c.speed) << c.blues << " " << c.purples;
    }
    // With the setting at half and the one blue left by the last case, the ordinary answer would
    // be 26.25. Getting 120 below shows that these exceptions skip both the power and the setting.
    settings_store.carrySpeedPct = 50;
    Goal captain;
    captain.typeID = Game::Creature::kTypeNavi;
    pellet.mHolder = &captain; // held up by a captain: the run speed
    EXPECT_FLOAT_EQ(move.getCarrySpeed(), 120.0f);
    // The holder is removed so that the versus check below cannot pass because of the captain.
    pellet.mHolder = nullptr;
    Game::BaseGameSection section;
    Game::GameSystem system(&section);
    Game::gameSystem = &system;
    system.mMode = Game::GAME_MODE_VERSUS;
    pellet.mKind = 3; // a treasure in the versus battle
    EXPECT_FLOAT_EQ(move.getCarrySpeed(), 120.0f);
}

TEST_F(PathMoveTest, APelletTakingNoCarrierStopsTheGameNamingItsConfig) {
    RouteWorld world(carrytest::straightRoute());
    start();
    // The power is divided by this maximum, so zero has to stop the game before a speed is made of
    // it.
    pellet.mConfigMax = 0;
    EXPECT_TRUE(panicsWith([&] { move.getCarrySpeed(); }, "max is 0 [fake_pellet]\n"));
}

TEST_F(PathMoveTest, SearchFlagsFollowWhetherEveryCarrierSwims) {
    // Bit 0x2 is set when each carrier can swim: blues and Gloamlets keep it, and a single red
    // among blues turns 7 into 5. Versus mode adds 0x50 for goal kind 1 and 0x60 for kind 0, so 7
    // becomes 0x57 or 0x67 and the swimming bit still works the same way.
    struct Case {
        int mode;
        int colours[3]; // carriers by colour, -1 for none
        int goalKind;
        int flags;
    } const cases[] = {
        {Game::GAME_MODE_STORY, {Game::Zibbi::Blue, Game::Zibbi::Blue, Game::Zibbi::Blue}, 1, 7},
        {Game::GAME_MODE_STORY, {Game::Zibbi::Blue, Game::Zibbi::Gloamlet, -1}, 1, 7},
        {Game::GAME_MODE_STORY, {Game::Zibbi::Blue, Game::Zibbi::Red, Game::Zibbi::Blue}, 1, 5},
        {Game::GAME_MODE_VERSUS, {Game::Zibbi::Blue, -1, -1}, 1, 0x57},
        {Game::GAME_MODE_VERSUS, {Game::Zibbi::Yellow, -1, -1}, 1, 0x55},
        {Game::GAME_MODE_VERSUS, {Game::Zibbi::Blue, -1, -1}, 0, 0x67},
        {Game::GAME_MODE_VERSUS, {Game::Zibbi::White, -1, -1}, 0, 0x65},
    };
    RouteWorld world(carrytest::straightRoute());
    Game::BaseGameSection section;
    Game::GameSystem system(&section);
    Game::gameSystem = &system;
    for (const Case& c : cases) {
        system.mMode = c.mode;
        // Clears the blue from SetUp and the carriers of the case before, which would otherwise be
        // mixed into this one.
        for (int& n : pellet.mColourCarriers) n = 0;
        for (int colour : c.colours)
            if (colour >= 0) ++pellet.mColourCarriers[colour];
        pellet.mGoal.kind = c.goalKind;
        start();
        // Read straight after init, before the path finder has run, so these are the flags of the
        // first search and not of a retry.
        EXPECT_EQ(world.flagsOf(move.mHandle), c.flags) << c.mode << " " << c.colours[1];
        move.cleanup();
    }
}

TEST_F(PathMoveTest, FailedSearchesRetryAndTheSecondOnAllowsClosedWays) {
    // In story mode the first retry drops bit 0x1 (7 to 6) and the second adds 0x40 (0x46). In
    // versus mode the first retry already goes from 0x57 to 0x46. After that the flags stay the
    // same however often the search fails.
    struct Case {
        int mode;
        std::vector<int> flags; // of the first search and the retries after it
    } const cases[] = {
        {Game::GAME_MODE_STORY, {7, 6, 0x46, 0x46, 0x46}},
        {Game::GAME_MODE_VERSUS, {0x57, 0x46, 0x46, 0x46, 0x46}},
    };
    // The goal waypoint 3 cannot be reached: no link leads to it.
    std::vector<zbtest::RouteRecord> route = carrytest::straightRoute();
    route.push_back({3, {}, 900, 0, 900, 40});
    RouteWorld world(route);
    Game::BaseGameSection section;
    Game::GameSystem system(&section);
    Game::gameSystem = &system;
    pellet.headFor(goal, 3);
    for (const Case& c : cases) {
        system.mMode = c.mode;
        start();
        // The first search is begun by init, so its flags are taken before the loop, which then
        // collects four retries.
        std::vector<int> flags{world.flagsOf(move.mHandle)};
        std::vector<int> retries;
        for (int frame = 0; frame < 200 && flags.size() < 5; ++frame) {
            const int32_t handle = move.mHandle;
            EXPECT_EQ(run(1), -1);
            // A changed handle is the sign that a failed search was replaced by a new one.
            // Comparing it each frame catches each retry once.
            if (move.mHandle != handle) {
                flags.push_back(world.flagsOf(move.mHandle));
                retries.push_back(move.mRetryCount);
            }
        }
        EXPECT_EQ(flags, c.flags) << c.mode;
        // The count stops at 3 while the searching goes on, so the pellet never gives up and the
        // counter cannot run away.
        EXPECT_EQ(retries, (std::vector<int>{1, 2, 3, 3})) << c.mode;
        EXPECT_EQ(move.mState, ActPathMove::kWaitRoute);
        EXPECT_EQ(pellet.mCarryTarget.velocity, Vector3f()); // waiting in place
        move.cleanup();
    }
}

TEST_F(PathMoveTest, APelletPushedOutOfItsCorridorPlansAgain) {
    RouteWorld world(carrytest::straightRoute());
    pellet.place({-30, 0, 0});
    start();
    // The index is -1 while the pellet is still on its way to the first waypoint and becomes 0 on
    // the segment from waypoint 0 to 1. The push has to come on a segment, since that is what the
    // corridor belongs to.
    for (int frame = 0; frame < 300 && move.mRouteIndex < 0; ++frame) run(1);
    ASSERT_EQ(move.mRouteIndex, 0);
    ASSERT_EQ(move.mState, ActPathMove::kFollow);
    const int32_t handle = move.mHandle;
    pellet.place({100, 0, 300}); // blown far off the segment from 0 to 1
    // A single frame is enough: the exec that finds the pellet outside stops it, asks for a new
    // search and goes back to waiting.
    EXPECT_EQ(run(1), -1);
    EXPECT_EQ(move.mState, ActPathMove::kWaitRoute);
    EXPECT_EQ(pellet.mCarryTarget.velocity, Vector3f());
    EXPECT_NE(move.mHandle, handle);
    EXPECT_FALSE(move.mAvoid.valid); // a fresh plan avoids nothing
    EXPECT_EQ(run(900), ZibbiAI::ACTEXEC_Success);
}

TEST_F(PathMoveTest, AThreeWaypointRouteBringsThePelletToItsGoal) {
    RouteWorld world(carrytest::straightRoute());
    pellet.place({-30, 0, 10});
    start();
    EXPECT_EQ(move.mStartWayPoint, 0);
    EXPECT_EQ(run(600), ZibbiAI::ACTEXEC_Success);
    EXPECT_EQ(move.mRouteLength, 3);
    const Vector3f at = pellet.getPosition();
    // Measured in x and z only, as the move itself judges arrival.
    EXPECT_LE(std::hypot(at.x - 400.0f, at.z), ActPathMove::kArrivalRadius);
    EXPECT_TRUE(pellet.carryEnds.empty()); // the carrying action ends the carry
}

TEST_F(PathMoveTest, AOneWaypointRouteGoesStraightToTheFinalApproach) {
    // Start and goal are the same waypoint: a route of that one.
    RouteWorld world({{0, {1}, 0, 0, 0, 40}, {1, {0}, 300, 0, 0, 40}});
    goal.goalPos = {0, 0, 100};
    pellet.headFor(goal, 0);
    // Outside the corridor from the waypoint to the goal, so the route
    // begins at the waypoint.
    pellet.place({-200, 0, 0});
    start();
    ASSERT_EQ(move.mStartWayPoint, 0);
    runUntilFollowing();
    EXPECT_EQ(move.mRouteLength, 1);
    EXPECT_EQ(move.mRouteIndex, -1);
    float reachedAt = -1.0f;
    for (int frame = 0; frame < 300 && move.mState == ActPathMove::kFollow; ++frame) {
        // Taken before the frame is run, so after the loop it holds the distance from which exec
        // chose the final approach, not the one after the pellet's next step.
        reachedAt = pellet.getPosition().distance(Vector3f(0, 0, 0));
        run(1);
    }
    EXPECT_EQ(move.mState, ActPathMove::kFinal);
    EXPECT_LT(reachedAt, ActPathMove::kNextPointReach); // at the waypoint, not before
    // A single waypoint makes no segment, so the index stays at -1 right up to the final approach.
    EXPECT_EQ(move.mRouteIndex, -1);
    EXPECT_EQ(run(300), ZibbiAI::ACTEXEC_Success);
}

TEST_F(PathMoveTest, ArrivalCountsTheHorizontalDistanceOnly) {
    RouteWorld world(carrytest::straightRoute());
    start();
    // The radius of 10 is inclusive and height is ignored: (393, -200, 7) is 7 off in both x and
    // z, which is 9.9 across, and still arrives.
    struct Case {
        Vector3f at;
        int result;
    } const cases[] = {
        {{400, 80, 9.9f}, ZibbiAI::ACTEXEC_Success}, // far below the goal, near enough
        {{400, 0, 10.0f}, ZibbiAI::ACTEXEC_Success},
        {{400, 0, 10.5f}, ZibbiAI::ACTEXEC_Continue},
        {{393, -200, 7}, ZibbiAI::ACTEXEC_Success},
    };
    for (const Case& c : cases) {
        // Set again for each case, so that a success before it has no bearing on the next.
        move.mState = ActPathMove::kFinal;
        pellet.place(c.at);
        EXPECT_EQ(move.exec(), c.result) << c.at.y << " " << c.at.z;
    }
}

TEST_F(PathMoveTest, AtTheGoalEveryCarrierStartsTheCutsceneAndLetsGo) {
    RouteWorld world(carrytest::straightRoute());
    // The counts faked in SetUp are cleared because two real carriers are attached below and the
    // last check expects none to be left.
    pellet.mCarriers = 0;
    pellet.mColourCarriers[Game::Zibbi::Blue] = 0;
    Game::Zibbi other;
    zbtest::giveMotions(other, &anims.mgr);
    other.init(nullptr);
    pellet.place({400, 0, 0});
    ASSERT_TRUE(zibbi.startStickSlot(&pellet, 0));
    ASSERT_TRUE(other.startStickSlot(&pellet, 1));
    start();
    move.mState = ActPathMove::kFinal;
    // Only the first Zibbi runs an action. Its exec has to start the cutscene for the other
    // carrier too and detach both.
    EXPECT_EQ(move.exec(), ZibbiAI::ACTEXEC_Success);
    EXPECT_TRUE(zibbi.isMovieActor());
    EXPECT_TRUE(other.isMovieActor());
    EXPECT_FALSE(zibbi.isStickTo());
    EXPECT_FALSE(other.isStickTo());
    EXPECT_EQ(pellet.getCarriers(), 0);
}

TEST_F(PathMoveTest, AStuckPelletPlansAgainAfterThreeSecondsAvoidingItsStart) {
    // Two ways from the pellet to the goal: 0 - 1 - 2 and 3 - 2.
    std::vector<zbtest::RouteRecord> route = carrytest::straightRoute();
    route.push_back({3, {2}, 0, 0, 120, 40});
    // The link back from 2 makes the second way open in both directions. Waypoint 3 is farther
    // from the pellet than waypoint 0, so it is not the first choice.
    route[2].links.push_back(3);
    RouteWorld world(route);
    pellet.place({-10, 0, 20});
    settings_store.betterPathfinding = true;
    start();
    ASSERT_EQ(move.mStartWayPoint, 0);
    runUntilFollowing();
    // The pellet does not move: nothing steps it.
    pellet.mCarried = false;
    int frames = 0;
    while (frames < 200 && !move.mAvoid.valid) {
        // The frame is written out instead of calling run, which would step the pellet.
        Game::pathfinder->update();
        move.exec();
        ++frames;
    }
    // The check starts on the first following frame and passes 3 s of
    // 1/30 s frames on the 91st after it.
    EXPECT_GE(frames, 90);
    EXPECT_LE(frames, 93);
    EXPECT_EQ(move.mAvoid.wayPoint, 0);
    // Waypoint 0 is the one to avoid now, so the new plan has to begin somewhere else even though
    // the pellet still stands beside it.
    EXPECT_NE(move.mStartWayPoint, 0);
    EXPECT_EQ(move.mState, ActPathMove::kWaitRoute);
}

TEST_F(PathMoveTest, WithoutTheSettingAStillPelletDoesNotPlanAgain) {
    RouteWorld world(carrytest::straightRoute());
    pellet.place({-10, 0, 20});
    start();
    runUntilFollowing();
    pellet.mCarried = false;
    // 200 frames are well past the 91 after which the setting would have planned again.
    for (int frame = 0; frame < 200; ++frame) move.exec();
    EXPECT_FALSE(move.mAvoid.valid);
    EXPECT_EQ(move.mState, ActPathMove::kFollow);
    // The pellet's own stuck count still plans again once it passes 99.
    pellet.mStuckCounter = 0x164; // low byte 100
    move.exec();
    EXPECT_TRUE(move.mAvoid.valid);
    // Planning again clears the whole counter, not just its low byte, so the same count does not
    // set off another plan in the next frame.
    EXPECT_EQ(pellet.mStuckCounter, 0u);
}

TEST_F(PathMoveTest, NoEdgeNearThePelletFallsBackOnTheNearestOpenWaypoint) {
    // Waypoints without links: no edge anywhere; the nearest one is blocked.
    RouteWorld world({{0, {}, 0, 0, 0, 40}, {1, {}, 100, 0, 0, 40}, {2, {}, 400, 0, 0, 40}});
    // Waypoint 0 is the nearest to the pellet but closed, so the choice falls on waypoint 1, 90
    // away in x, before waypoint 2 at 390.
    world.at(0)->setPassable(false);
    pellet.place({10, 0, 5});
    zibbi.roomIndex = 3;
    // The message is printed during init, so the capture has to surround start.
    testing::internal::CaptureStderr();
    start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        err.find("[PC Port] PathMove: no route edge near carry (10.0, 0.0, 5.0) room=3 water=0; using fallback\n"),
        std::string::npos)
        << err;
    EXPECT_EQ(move.mStartWayPoint, 1);
}

TEST_F(PathMoveTest, AnEmptyRouteGraphStopsTheGame) {
    RouteWorld world({});
    // Init needs a waypoint to start from and stops when the graph has none, so start itself runs
    // inside the check.
    EXPECT_TRUE(panicsWith([&] { start(); }, "zannen !\n"));
}

TEST_F(PathMoveTest, WithEverySearchBusyThePelletWaitsAndKeepsItsClaim) {
    // The finder gets room for one search, and the request below takes it before the move can ask.
    RouteWorld world(carrytest::straightRoute(), 1);
    Game::PathfindRequest other(2, 0, 7);
    const uint32_t busy = world.finder.start(other);
    ASSERT_NE(busy, 0u);
    pellet.place({-30, 0, 0});
    testing::internal::CaptureStdout();
    start();
    // Handle 0 means that no search is held. The move stays in this condition and asks again later
    // instead of failing.
    EXPECT_EQ(move.mHandle, 0);
    for (int frame = 0; frame < 30; ++frame) EXPECT_EQ(run(1), -1) << frame;
    const std::string out = testing::internal::GetCapturedStdout();
    // The claim is kept with a zero velocity: the pellet stands still, yet still belongs to this
    // side and its carry has not ended.
    EXPECT_EQ(pellet.mCarryTarget.destination, ActPathMove::kSide);
    EXPECT_EQ(pellet.mCarryTarget.velocity, Vector3f());
    EXPECT_TRUE(pellet.carryEnds.empty());
    size_t lines = 0;
    for (size_t at = out.find("PathMove: no free route search"); at != std::string::npos;
         at = out.find("PathMove: no free route search", at + 1))
        ++lines;
    // Thirty frames of waiting print the message once, not once per frame.
    EXPECT_EQ(lines, 1u) << out;
    // Giving the slot back is all the move needs to get its search and finish the carry.
    world.finder.release(busy);
    EXPECT_EQ(run(600), ZibbiAI::ACTEXEC_Success);
}

TEST_F(PathMoveTest, APelletWaitsBeforeABlockedWaypointUntilItOpens) {
    RouteWorld world(carrytest::straightRoute());
    pellet.place({-30, 0, 0});
    start();
    runUntilFollowing();
    // Closed only after the route was found, so the plan already leads through waypoint 1 and the
    // move has to notice the change on its way.
    world.at(1)->setPassable(false);
    for (int frame = 0; frame < 300; ++frame) ASSERT_EQ(run(1), -1);
    EXPECT_EQ(move.mState, ActPathMove::kBlocked);
    EXPECT_EQ(move.mBlockedWayPoint, world.at(1));
    // Circling near its waiting point, short of the blocked waypoint.
    EXPECT_LT(pellet.getPosition().x, 100.0f);
    world.at(1)->setPassable(true);
    EXPECT_EQ(run(900), ZibbiAI::ACTEXEC_Success);
}

TEST_F(PathMoveTest, ALostTugOfWarSuspendsTheCarryUntilTheClaimCanBeTaken) {
    RouteWorld world(carrytest::straightRoute());
    pellet.place({-30, 0, 0});
    start();
    runUntilFollowing();
    // The move's own claim is dropped first so that the other side's can be set up directly with
    // power 5, against the single blue of this pellet.
    pellet.mCarryTarget.reset();
    ASSERT_TRUE(pellet.mCarryTarget.claim(1, {0, 0, -50}, 5)); // a stronger side
    EXPECT_EQ(run(1), -1);
    EXPECT_FALSE(move.mCarrying);
    EXPECT_EQ(pellet.carryEnds, std::vector<bool>{false});
    for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(run(1), -1);
    // The end of the carry is reported once, when the claim is lost, and not again in the frames
    // spent waiting.
    EXPECT_EQ(pellet.carryEnds.size(), 1u);
    pellet.mCarryTarget.reset(); // the other side let go
    EXPECT_EQ(run(1), -1);
    EXPECT_TRUE(move.mCarrying);
    EXPECT_EQ(pellet.carryStarts, 1);
    // The pellet may have been dragged elsewhere meanwhile, so taking the claim back starts a new
    // plan instead of resuming the old route.
    EXPECT_EQ(move.mState, ActPathMove::kWaitRoute);
    EXPECT_EQ(run(900), ZibbiAI::ACTEXEC_Success);
}

TEST(PelletCarryTarget, TheStrongerSideTakesOverAfterAPause) {
    Game::PelletCarryTarget target;
    EXPECT_TRUE(target.claim(0, {1, 0, 0}, 3));
    // A side may renew its claim with less power, and the lower value then counts: after this the
    // other side needs more than 1, not more than 3, which is why its claim with 2 succeeds below.
    EXPECT_TRUE(target.claim(0, {2, 0, 0}, 1)); // its own side, any power
    EXPECT_FALSE(target.canClaim(1, 1));
    EXPECT_FALSE(target.claim(1, {0, 0, 1}, 1)); // not stronger
    EXPECT_TRUE(target.claim(1, {0, 0, 1}, 2));
    EXPECT_EQ(target.destination, 1);
    EXPECT_EQ(target.currentVelocity(), Vector3f()); // the switch delay
    EXPECT_TRUE(target.canClaim(0, 50));             // a stronger side may switch back at once
    // The delay lies between 0.3 and 0.6 seconds: the first update leaves the pellet still and the
    // second lets the new side's velocity through.
    target.update(0.3f);
    EXPECT_EQ(target.currentVelocity(), Vector3f());
    target.update(0.3f);
    EXPECT_EQ(target.currentVelocity(), Vector3f(0, 0, 1));
    target.reset();
    EXPECT_EQ(target.destination, -1);
    EXPECT_EQ(target.power, 0);
    // Without a holder even a claim of power 0 is accepted, as there is no other side to be
    // stronger than.
    EXPECT_TRUE(target.canClaim(0, 0));
}

TEST(PelletSlots, SlotsLieOnTheRimTurnedByTheSlotAngle) {
    FakePellet pellet;
    pellet.mConfigMax = 4;
    pellet.mConfigHeight = 6.0f;
    // Four slots lie a quarter turn apart and the slot angle turns them all by another quarter.
    // Slot 0 is at x = 100 + 10 x sin(90°) = 110, and slot 1, at 180°, is at z = 10 x cos(180°) =
    // -10.
    pellet.mSlotAngle = kHalfPi;
    pellet.place({100, 10, 0});
    struct Case {
        int16_t slot;
        Vector3f at;
    } const cases[] = {{0, {110, 6, 0}}, {1, {100, 6, -10}}, {2, {90, 6, 0}}, {3, {100, 6, 10}}};
    for (const Case& c : cases) {
        Vector3f at;
        pellet.calcStickSlotGlobal(c.slot, at);
        EXPECT_LT(at.distance(c.at), 0.05f) << c.slot; // the sine table's steps
    }
    // The point lies on the +z side of the pellet, where slot 3 is.
    EXPECT_EQ(pellet.getNearFreeStickSlot({100, 0, 50}), 3);
    // Any owner makes a slot taken; the pellet itself serves as one here. Slot 0 is then still the
    // first free one.
    pellet.mSlotOwners[3] = &pellet;
    EXPECT_FALSE(pellet.isSlotFree(3));
    EXPECT_EQ(pellet.getFreeStickSlot(), 0);
}

} // namespace
