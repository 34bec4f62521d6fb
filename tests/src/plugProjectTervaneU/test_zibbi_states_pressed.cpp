/*
 * Puts a Zibbi into its pressed state and checks when it is removed, what its death counts, how
 * the flattened body is placed and which requests get through. Each test enters by press(), after
 * setting whatever the state should react to, then advances frames and reads the outcome from the
 * Zibbi and from DeathMgr, whose counters outlive a single press.
 */
#include <gtest/gtest.h>

#include "Game/Zibbi/ZibbiParms.h"
#include "Game/ZibbiStates/Pressed.h"
#include "tests/src/plugProjectTervaneU/zhurt_fixture.h"

namespace {

namespace DeathMgr = Game::DeathMgr;
using hurttest::Zibbi;

struct PressedTest : hurttest::HurtTest {
    void press() { enter(Zibbi::kStatePressed); }
};

// 1.5 s whatever the set's squashed-time parameters say; frame times that
// add up exactly.
TEST_F(PressedTest, RemovedOnTheFirstFrameAtWhichOneAndAHalfSecondsHaveGone) {
    Game::ZibbiParmSet& parms = zibbi.zibbiParms().zibbiParms;
    // These three values would end the state at other times than 1.5 s, so a timer that read one
    // of them would miss the frame counts below.
    parms.squashTotalTime.value = 9.0f;
    parms.flattenTime.value = 0.1f;
    parms.waveTime.value = 4.0f;
    struct Case {
        float frameTime;
        int frames;
    } const cases[] = {{0.25f, 6}, {0.5f, 3}, {0.125f, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frameTime);
        // DeathMgr keeps counting from case to case; without this reset the second case would read
        // 2 deaths where 1 is expected.
        DeathMgr::clear();
        zibbi.mCurrentState = nullptr;
        zibbi.init(nullptr);
        setFrameTime(c.frameTime);
        press();
        EXPECT_EQ(stepsUntilDead(50), c.frames);
        // Three frames past the removal, so that a state which kept running and counted its Zibbi
        // again would show.
        step(3);
        EXPECT_EQ(deaths(DeathMgr::Killed), 1);
        EXPECT_EQ(allDeaths(), 1);
    }
}

TEST_F(PressedTest, AZibbiThatFollowsAnEnemyCountsNoDeath) {
    lure();
    setFrameTime(0.5f);
    press();
    EXPECT_EQ(stepsUntilDead(10), 3);
    EXPECT_EQ(allDeaths(), 0);
}

TEST_F(PressedTest, FlatTwoUnitsAboveTheGroundAndStill) {
    zibbi.zibbiParms().zibbiParms.displayScale.value = 1.5f;
    zibbi.position = {5.0f, 10.0f, -4.0f};
    zibbi.velocity = {3.0f, 3.0f, 3.0f};
    zibbi.faceDir = 0.0f;
    press();
    EXPECT_EQ(zibbi.scale, Vector3f(1.5f, 1.5f, 0.01f));
    EXPECT_FALSE(zibbi.buildsTransform());
    step();
    const Matrix34f& m = zibbi.baseMatrix;
    // The ground height 10 plus the 2 units of clearance.
    EXPECT_EQ(m.m[1][3], 12.0f);
    // The model's third axis, squashed to 0.01, stands vertical.
    EXPECT_NEAR(m.m[1][2], 0.01f, 1e-6f);
    EXPECT_NEAR(m.m[1][1], 0.0f, 1e-6f);
    EXPECT_EQ(zibbi.velocity, Vector3f(0.0f, 0.0f, 0.0f));
}

TEST_F(PressedTest, RequestsOtherThanDeadAreDropped) {
    press();
    // The list includes the pressed state itself, so a second press cannot restart the timer.
    for (auto id : {Zibbi::kStateWalk, Zibbi::kStateBlow, Zibbi::kStatePanic, Zibbi::kStatePressed}) {
        enter(id);
        EXPECT_EQ(zibbi.getStateID(), Zibbi::kStatePressed) << id;
    }
    enter(Zibbi::kStateDead);
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateDead);
    EXPECT_TRUE(zibbi.buildsTransform());
}

} // namespace
