// The whistle: its circle's growth, colour and log lines, the cursor at the
// rim, the whistle state's B, the sweep over the circle (and its bound), and
// the following captain's bands.
#include <array>
#include <cmath>
#include <map>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Game/CellPyramid.h"
#include "Game/Interaction.h"
#include "Game/Navi/NaviState.h"
#include "tests/support/rumble_curve_writer.h"
#include "tests/support/rumble_recorder.h"
#include "Rect.h"
#include "ZSM/ActorSound.h"
#include "Stream.h"
#include "System.h"
#include "tests/src/plugProjectTervaneU/creature_fixture.h"
#include "tests/src/plugProjectTervaneU/with_fakes/navi_pad_feed.h"
#include "tests/support/cell_filing.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/support/stand_in_system.h"

namespace {

using namespace Game;

// The whistle takes its time step from the global sys, so a test sets frameTime before the update
// whose step it is to change; without that a frame is 1/60 s.
class NaviWhistleTest : public naviplay::FedNaviPlay {
protected:
    void SetUp() override {
        FedNaviPlay::SetUp();
        rumble.clear();
        savedSys = sys;
        frameTime(1.0f / 60.0f);
    }
    void TearDown() override {
        sys = savedSys;
        // The environment belongs to the process and outlives the test, so a switch left set would
        // reach later ones. The log is reset after the change, in the same order as in logWhistle.
        unsetenv("BRIMWATER_LOG_WHISTLE");
        whistleLogResetForTest();
        FedNaviPlay::TearDown();
    }
    void frameTime(float seconds) { sys = zbtest::standInSystem(seconds); }
    zbtest::RumbleRecorder rumble;
    void logWhistle() {
        setenv("BRIMWATER_LOG_WHISTLE", "", 1);
        whistleLogResetForTest();
    }
    // An update without any push on the cursor. The false leaves the cursor where it is; true
    // would bring it back to the captain, as the rim test shows.
    void still() { first->whistle.update(Vector3f(), false); }
    // One frame of the whistle state with B held or not.
    void stateFrame(bool bHeld) {
        pads[0].buttons = bHeld ? PC_PAD_B : 0;
        // The pad has to be read between setting the button and running the state, or exec would
        // still work on the frame before.
        readPads();
        first->currState()->exec(first);
    }

    System* savedSys = nullptr;
};

TEST_F(NaviWhistleTest, TheCircleGrowsFromItsLeastToItsFullRadiusOverTheWhistleTime) {
    struct Case {
        bool wideWhistle;
        float full;
    } cases[] = {{false, 90.0f}, {true, 200.0f}};
    for (const Case& c : cases) {
        // Nothing in the loop takes the item away again, so the narrow case has to stay ahead of
        // the wide one.
        if (c.wideWhistle) playData().mKestorData.setItem(2);
        NaviWhistle& w = first->whistle;
        w.reset();
        frameTime(0.225f); // half the whistle time in one frame
        w.start();
        EXPECT_EQ(w.radius, 5.0f);
        still();
        // The growth is linear from 5: half of the time gives 47.5 on the way to 90, and 102.5 on
        // the way to 200.
        EXPECT_EQ(w.radius, 5.0f + 0.5f * (c.full - 5.0f));
        still();
        // By now the two steps have used up the whole 0.45 s, yet the colour is still that of half
        // time: it runs one step behind the radius.
        EXPECT_EQ(w.colour, (NaviWhistle::Colour{167, 65, 127, 120})); // the colour of half time
        EXPECT_EQ(w.radius, c.full);
        still();
        EXPECT_EQ(w.whistleState, NaviWhistle::kFading);
    }
}

TEST_F(NaviWhistleTest, TheRadiusSettingScalesTheFullCircle) {
    zbtest::fake::game::naviSettings().whistleRadiusPct = 50;
    // One frame as long as the whole whistle time takes the circle to its full size at once: 50
    // percent of 90 is 45.
    frameTime(0.45f);
    first->whistle.start();
    still();
    EXPECT_EQ(first->whistle.radius, 45.0f);
}

TEST_F(NaviWhistleTest, AnEarlyStopLogsItsEndAndAFullRunLogsItsFullTime) {
    logWhistle();
    frameTime(0.1f);
    // Capturing has to begin before start, which already prints the first of the expected lines.
    testing::internal::CaptureStdout();
    first->whistle.start();
    still();
    still();
    first->whistle.stop();
    std::string early = testing::internal::GetCapturedStdout();
    EXPECT_NE(early.find("[Brimwater] whistle: the captain blows\n"), std::string::npos);
    // Two frames of 0.1 s make the 0.20 s, and 5 + 85 * 0.2 / 0.45 = 42.8 is printed as 43.
    // Nothing pushed the cursor, so it is still the 50 ahead at which it was placed.
    EXPECT_NE(early.find("[Brimwater] whistle: ended after 0.20 s, radius 43, its middle 50 units from the captain\n"),
              std::string::npos)
        << early;
    EXPECT_TRUE(first->whistle.whistleEnded);

    first->whistle.reset();
    testing::internal::CaptureStdout();
    first->whistle.start();
    // Five frames of 0.1 s pass the 0.45 s of a whole whistle, so this one runs out by itself and
    // stop is not called.
    for (int i = 0; i < 5; ++i) still();
    std::string full = testing::internal::GetCapturedStdout();
    EXPECT_NE(full.find("[Brimwater] whistle: blown its full"), std::string::npos) << full;
    // whistleEnded tells the two endings apart: stop sets it, while a whistle that blew its full
    // time leaves it false.
    EXPECT_FALSE(first->whistle.whistleEnded);
}

TEST_F(NaviWhistleTest, WithoutTheSwitchTheWhistleSaysNothing) {
    testing::internal::CaptureStdout();
    first->whistle.start();
    still();
    first->whistle.stop();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(NaviWhistleTest, ACursorPushedOutAtTheRimMovesOnlyAlongIt) {
    NaviWhistle& w = first->whistle;
    frameTime(0.05f);
    // Just inside the rim, which lies at about 100, so that a push straight out has no room left.
    w.offset = Vector3f(0, 0, 99);
    w.update(Vector3f(0, 0, 1), false); // straight out: nothing to slide along
    EXPECT_EQ(w.offset, Vector3f(0, 0, 99));
    // Only the sideways half of this push may count. The length is allowed slightly over 100
    // because a straight step along the rim ends farther out than it began: 10 sideways from 99
    // gives 99.5.
    w.update(Vector3f(1, 0, 1), false);
    EXPECT_GT(w.offset.x, 5.0f);
    EXPECT_LT(w.offset.length(), 100.5f);
    w.update(Vector3f(), true); // kept still: back to the captain
    EXPECT_EQ(w.offset, Vector3f());
}

TEST_F(NaviWhistleTest, ABornCaptainsCursorLiesHalfItsRadiusAheadOnTheGroundNormal) {
    // The facing is set first because onSetPosition places the cursor by it. A quarter turn faces
    // +x, so the 50 ahead go into x, 10 + 50 = 60, and z stays 20.
    first->faceDir = kHalfPi;
    first->onSetPosition(Vector3f(10, 0, 20));
    // No map and no platforms: the flat normal's one unit up.
    EXPECT_NEAR(first->whistle.worldPos.x, 60.0f, 1e-4f);
    EXPECT_NEAR(first->whistle.worldPos.y, 1.0f, 1e-6f);
    EXPECT_NEAR(first->whistle.worldPos.z, 20.0f, 1e-4f);
    EXPECT_EQ(first->cursor.position, first->whistle.worldPos); // what the draw reads
    EXPECT_EQ(first->whistle.radius, NaviWhistle::kIdleRadius);
}

// The whistle's circle and sparks run from his head to the whistle's point;
// his active light shines on his antenna.
TEST_F(NaviWhistleTest, TheWhistleRunsFromHisHeadAndTheActiveLightFromHisAntenna) {
    first->transit(NSID_Gather, nullptr);
    const efx::TFueact& whistle = first->effects->mFueact;
    for (const Matrix34f* from : {whistle.mCircle.mMtx, whistle.mBiri1.mMtx, whistle.mBiri2.mMtx}) {
        // The addresses are compared, not the contents: the effect can follow his head only
        // through the captain's own matrix.
        EXPECT_EQ(from, &first->headMtx);
    }
    EXPECT_EQ(whistle.mCircle.mPoint, &first->whistle.worldPos);
    EXPECT_EQ(first->effects->mLightAct.mItems[0].mMtx, &first->antennaMtx);
    first->transit(NSID_Walk, nullptr);
}

TEST_F(NaviWhistleTest, ReleasingBStopsTheWhistleAndHeAndTheRumbleGoBackToWalking) {
    first->transit(NSID_Gather, nullptr);
    EXPECT_EQ(rumble.last.type, 3);
    EXPECT_EQ(first->whistle.whistleState, NaviWhistle::kBlowing);
    stateFrame(true);
    stateFrame(false);
    EXPECT_EQ(first->getStateID(), NSID_Walk);
    // Letting go of B counts as an early stop. He is back in the walk state at once, while the
    // circle is still fading.
    EXPECT_TRUE(first->whistle.whistleEnded);
    EXPECT_EQ(first->whistle.whistleState, NaviWhistle::kFading);
}

// Every frame he blows, his sound object is asked for the whistle (in this
// silent run nothing plays, so each frame asks again).
TEST_F(NaviWhistleTest, TheWhistleSoundsOnHisSoundObjectWhileHeBlows) {
    first->transit(NSID_Gather, nullptr);
    EXPECT_EQ(first->soundObj->recentStarts(ZSM::Navi::kWhistle), 0);
    stateFrame(true);
    EXPECT_EQ(first->soundObj->recentStarts(ZSM::Navi::kWhistle), 1);
    stateFrame(true);
    EXPECT_EQ(first->soundObj->recentStarts(ZSM::Navi::kWhistle), 2);
    first->mController = nullptr;
    first->currState()->exec(first);
    EXPECT_EQ(first->soundObj->recentStarts(ZSM::Navi::kWhistle), 2) << "without a pad he does nothing";
}

// The whistle's rumble runs on his player's channel for as long as he
// whistles, however the whistle ends.
TEST_F(NaviWhistleTest, LeavingTheWhistleStopsItsRumble) {
    Game::RumbleMgr channels; // over the recorder while it lives
    // Only the curve at index 3 has points, as 3 is the rumble type that entering the whistle
    // state starts; the other three are never asked for here.
    const std::string table = zbtest::rumbleCurveTable({{}, {}, {}, {{0.0f, 40.0f}, {1.0f, 1.0f}}});
    RamStream text(const_cast<char*>(table.data()), int(table.size()));
    // The curve table is written as text, so the mode has to be set before readCurveTable reads
    // from the stream.
    text.mode = STREAM_MODE_TEXT;
    text.tabDepth = 0;
    ASSERT_TRUE(channels.readCurveTable(text));
    channels.reset();
    Game::RumbleChannel& channel = *channels.mChannels[0];
    for (bool releaseB : {true, false}) {
        first->transit(NSID_Gather, nullptr);
        // Exactly one on the second pass also shows that the first pass left nothing running on
        // the channel.
        ASSERT_EQ(channel.activeCount(), 1) << releaseB;
        if (releaseB) {
            stateFrame(true);
            stateFrame(false);
        } else {
            first->transit(NSID_Walk, nullptr); // taken out of it by something else
        }
        EXPECT_EQ(first->getStateID(), NSID_Walk);
        EXPECT_EQ(channel.activeCount(), 0) << releaseB;
    }
}

TEST_F(NaviWhistleTest, HoldingBWhistlesUntilTheCircleHasFaded) {
    first->transit(NSID_Gather, nullptr);
    frameTime(0.05f);
    int frames = 0;
    // The bound turns a whistle that never ends into a failure instead of a hang; the expected
    // 1.45 s are only 29 frames of 0.05 s.
    while (first->getStateID() == NSID_Gather && frames < 100) {
        stateFrame(true);
        ++frames;
    }
    EXPECT_EQ(first->getStateID(), NSID_Walk);
    // The tolerance is a little over two frames, for the steps that the changes of state may add
    // or save.
    EXPECT_NEAR(float(frames) * 0.05f, 0.45f + 1.0f, 0.11f); // the whistle time and the fade time
    EXPECT_FALSE(first->whistle.whistleEnded);
}

// A creature that counts the whistle calls it hears.
struct Listener : crtest::Probe {
    // Only InteractFue is counted; other interactions come through the same call and are ignored.
    // The answer is false in either case, so the sweep is tested with creatures that do not
    // respond.
    bool stimulate(Interaction& i) override {
        if (dynamic_cast<InteractFue*>(&i)) ++calls;
        return false;
    }
    int calls = 0;
};

// Puts a cell pyramid of its own in the global's place and a circle of radius 90 round the origin.
// A test fills it with crowd, runs the sweep and adds up with called what was heard.
class WhistleSweep : public NaviWhistleTest {
protected:
    void SetUp() override {
        NaviWhistleTest::SetUp();
        cellPyramidResetForTest();
        pyramid.create(Rectf(-500, -500, 1000, 1000), 108.0f);
        cellPyramid = &pyramid;
        first->whistle.worldPos = Vector3f();
        first->whistle.radius = 90.0f;
    }
    void TearDown() override {
        // The pyramid is a member and goes away with the fixture, so the global pointer must not
        // outlast the test.
        cellPyramid = nullptr;
        cellPyramidResetForTest();
        NaviWhistleTest::TearDown();
    }
    void crowd(int count) {
        // A single block of the final size, so that no listener changes its address once it is
        // filed in the pyramid.
        listeners = std::make_unique<Listener[]>(count);
        for (int i = 0; i < count; ++i) {
            Listener& l = listeners[i];
            // Rows of 30, with 2 between neighbours and 1 between rows. Even 1000 of them reach
            // only from -30 to 28 in x and from -20 to 13 in z, so the whole crowd lies well
            // inside the circle of 90.
            l.placeAtPoint(Vector3f(float(i % 30) * 2.0f - 30.0f, 0, float(i / 30) * 1.0f - 20.0f));
            zbtest::fileInPyramid(pyramid, l, 2.0f);
        }
    }
    int called(int count) {
        int sum = 0;
        for (int i = 0; i < count; ++i) sum += listeners[i].calls;
        return sum;
    }
    CellPyramid pyramid;
    // Declared after the pyramid and therefore destroyed before it.
    std::unique_ptr<Listener[]> listeners;
};

TEST_F(WhistleSweep, EveryCreatureInTheCircleButTheCaptainIsCalled) {
    frameTime(1.0f / 30.0f);
    crowd(451); // enough to have stopped the game at this frame time
    // He is filed like the others, so the sweep comes across its own captain as well.
    zbtest::fileInPyramid(pyramid, *first, 8.0f);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(first->whistleSweep());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(called(451), 451);
}

TEST_F(WhistleSweep, ACrowdBeyondNineHundredEndsTheSweepWithOneLine) {
    crowd(1000);
    testing::internal::CaptureStdout();
    // A sweep cut off at its bound also returns true, so the result does not tell it from a
    // complete one; the printed line does.
    EXPECT_TRUE(first->whistleSweep());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Brimwater] whistle: the sweep stopped after 900 creatures\n");
    EXPECT_EQ(called(1000), 900);
}

// --- the following captain -------------------------------------------------

class NaviFollowTest : public NaviWhistleTest {
protected:
    void SetUp() override {
        NaviWhistleTest::SetUp();
        // With 0 he follows without a greeting; the greeting test passes 1.
        NaviFollowArg follow(0);
        second->transit(NSID_Follow, &follow);
        first->targetVelocity = Vector3f(10, 0, 0); // standing, yet asked to go
    }
    // Runs only the follower's state and not his body, so he stays where he was put and the
    // velocity returned belongs to exactly that place.
    Vector3f followFrom(const Vector3f& at) {
        second->position = at;
        second->currState()->exec(second);
        return second->targetVelocity;
    }
};

TEST_F(NaviFollowTest, TheFollowerTakesTheLeadersPaceCloseAndRunsFartherOut) {
    struct Case {
        float distance;
        float wantX; // towards the leader at the origin along -x
    } cases[] = {
        {25.0f, 5.0f},                 // half the leader's velocity
        {45.0f, 5.0f - 0.5f * 160.0f}, // half his and half the move speed
        {100.0f, -160.0f},             // the move speed
        {430.0f, -160.0f},
    };
    for (const Case& c : cases) {
        const Vector3f v = followFrom(Vector3f(c.distance, 0, 0));
        // Worked through for 45: half of the leader's 10 is 5, less half of 160, gives -75. At 100
        // the leader's share has gone and the bare -160 is left.
        EXPECT_NEAR(v.x, c.wantX, 1e-3f) << c.distance;
        EXPECT_EQ(second->getStateID(), NSID_Follow);
    }
    playData().mKestorData.setItem(7);
    EXPECT_NEAR(followFrom(Vector3f(100, 0, 0)).x, -240.0f, 1e-3f); // the dash boots
    // One unit beyond the last row of the table, where he still followed: the limit lies between
    // 430 and 431, and the boots do not lift it.
    followFrom(Vector3f(431, 0, 0));
    EXPECT_EQ(second->getStateID(), NSID_Walk); // left behind
}

TEST_F(NaviFollowTest, BesideAStandingLeaderWhoThrowsHeKeepsToTheSide) {
    first->transit(NSID_ThrowWait, nullptr);
    first->faceDir = 0.0f;
    // His place is 30 out at 81 degrees from the way the leader faces, which is +z here: about
    // (29.6, 0, 4.7).
    const Vector3f side(std::sin(1.4137167f) * 30.0f, 0, std::cos(1.4137167f) * 30.0f);
    EXPECT_NEAR(followFrom(side).x, 5.0f, 1e-3f); // there: only the leader's half pace
    // From where the leader stands (30 out): half his pace and half the move
    // speed towards the side.
    const Vector3f run = followFrom(Vector3f()) - Vector3f(5, 0, 0);
    // The unit vector to that place times 80, about 79.0 in x and 12.5 in z; the leader's half
    // pace has already been taken off.
    EXPECT_NEAR(run.x, side.x / 30.0f * 80.0f, 1e-2f);
    EXPECT_NEAR(run.z, side.z / 30.0f * 80.0f, 1e-2f);
}

// Whistled over, the follower greets his leader in his own voice; waiting
// beside him standing, he voices the idle motion he picks.
TEST_F(NaviFollowTest, TheFollowerGreetsHisLeaderAndVoicesHisIdles) {
    // Read from his sound object and used as the column in both tables below, so the test holds
    // for whichever voice type he has.
    const int voice = ZSM::getCaptainVoiceType(*second->soundObj);
    const uint32_t greetings[3] = {2197, 2198, 2204};
    NaviFollowArg greeting(1);
    second->transit(NSID_Follow, &greeting);
    EXPECT_TRUE(second->playSounds.played(greetings[voice]));

    // Keyed by the idle motion, with one line for each voice type.
    const std::map<int, std::array<uint32_t, 3>> idles = {
        {0, {2173, 2174, 2175}}, {3, {2182, 2183, 2184}}, {50, {2164, 2165, 2166}}, {54, {2170, 2171, 2172}}};
    NaviFollowArg plain(0);
    second->transit(NSID_Follow, &plain);
    auto* state = static_cast<NaviFollowState*>(second->currState());
    // The wait for the idle mode is bounded at 200 frames, so a follower who never idles fails the
    // next check instead of looping.
    for (int i = 0; i < 200 && state->followMode != NaviFollowState::kIdling; ++i) followFrom(Vector3f(20, 0, 0));
    ASSERT_EQ(state->followMode, NaviFollowState::kIdling);
    // Asserted before the lookup, as at would throw for a motion that is not in the map.
    ASSERT_EQ(idles.count(state->idleMotion), 1u) << int(state->idleMotion);
    EXPECT_TRUE(second->playSounds.played(idles.at(state->idleMotion)[size_t(voice)])) << int(state->idleMotion);
}

TEST_F(NaviFollowTest, AControllerEndsFollowingOnHisNextFrame) {
    second->mController = &pad;
    second->currState()->exec(second);
    EXPECT_EQ(second->getStateID(), NSID_Walk);
}

TEST_F(NaviFollowTest, APunchTargetOutOfReachForSixtyTicksIsGivenUp) {
    crtest::Probe enemy(Creature::kTypeTeki);
    enemy.setAlive(true);
    // followFrom puts him back at the origin on each call, so the 300 never shrink and only the
    // count of ticks can end the chase.
    enemy.placeAtPoint(Vector3f(300, 0, 0));
    auto* state = static_cast<NaviFollowState*>(second->currState());
    ASSERT_TRUE(state->recruitForPunch(second, &enemy));
    // Each call is one frame of 1/60 s and counts as one tick: after 59 he is still after the
    // enemy, and the sixtieth gives it up.
    for (int i = 0; i < 59; ++i) followFrom(Vector3f());
    EXPECT_EQ(state->followMode, NaviFollowState::kToPunch);
    followFrom(Vector3f());
    EXPECT_EQ(state->followMode, NaviFollowState::kFollowing);
    // The pointer is dropped together with the mode, so the state holds on to no creature it has
    // stopped chasing.
    EXPECT_EQ(state->punchTarget, nullptr);
}

} // namespace

namespace {

using namespace Game;

// The check remembers which colours it has reported, so that memory is reset on both sides of a
// test; otherwise a line printed in one would be missing in the next.
class OnionDemoCheck : public naviplay::FedNaviPlay {
protected:
    void SetUp() override {
        FedNaviPlay::SetUp();
        onionDemoResetForTest();
        pool = std::make_unique<ZibbiMgr>(4); // the manager the check walks
    }
    void TearDown() override {
        // The pool goes before the base fixture is taken down, the reverse of the order in SetUp.
        pool.reset();
        onionDemoResetForTest();
        FedNaviPlay::TearDown();
    }
    std::unique_ptr<ZibbiMgr> pool;
};

TEST_F(OnionDemoCheck, WithoutAZibbiOfTheColourTheCutsceneWaitsSaidOncePerColour) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(checkOnionDemoZibbi(Zibbi::Yellow, "x10_find_yellow_onyon"));
    // The same question again: still refused, but without a second line. Blue below has a line of
    // its own, since the memory is kept by colour.
    EXPECT_FALSE(checkOnionDemoZibbi(Zibbi::Yellow, "x10_find_yellow_onyon"));
    EXPECT_FALSE(checkOnionDemoZibbi(Zibbi::Blue, "x11_find_blue_onyon"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Brimwater] x10_find_yellow_onyon deferred: no yellow Zibbet yet (the Onion came with All Onions); it "
              "plays once there is one\n"
              "[Brimwater] x11_find_blue_onyon deferred: no blue Zibbet yet (the Onion came with All Onions); it plays "
              "once there is one\n");
    Zibbi* yellow = pool->birth();
    zbtest::giveMotions(*yellow, FakeZibbi::animMgr);
    yellow->init(nullptr);
    yellow->changeShape(Zibbi::Yellow);
    // The earlier refusals do not stick: the pool is looked through anew, and one yellow Zibbi in
    // it is enough.
    EXPECT_TRUE(checkOnionDemoZibbi(Zibbi::Yellow, "x10_find_yellow_onyon"));
}

} // namespace
