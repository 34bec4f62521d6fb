/*
 * Follows a Zibbi from the whistle to its captain's squad, and through the wait in a cutscene. A
 * whistle sets the captain and enters the look-up state, which pauses, plays its motion and
 * returns to walking, where the formation action is started; the fixture's starts list records
 * each start. The instant-whistle setting skips the pause and the motion. The cutscene tests check
 * that the brain keeps running while whistles are refused.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Interaction.h"
#include "tests/src/plugProjectTervaneU/zibbi_states_fixture.h"

namespace {

using Game::Zibbi;
using Game::ZibbiLookAtState;
using statetest::ZibbiStatesTest;

class WalkTest : public ZibbiStatesTest {
protected:
    // The cast is unchecked, so this may be called only while the look-up state is the current
    // one.
    ZibbiLookAtState& lookAt() { return static_cast<ZibbiLookAtState&>(current()); }
    // Whistled by the captain, as the whistle's interaction leaves it.
    void whistled(Game::Navi* by) {
        // The captain is set before the state is entered, and he is the one the Zibbi joins at the
        // end. With a null captain it just walks on.
        zibbi.mCaptain = by;
        enter(Zibbi::kStateLookAt);
    }
};

TEST_F(WalkTest, AWhistledZibbiLooksUpThenJoinsWithTheGrace) {
    whistled(&captain);
    EXPECT_EQ(lastSound(), 10241u);
    EXPECT_LT(lookAt().mWaitTimer, 0.3f);
    int frames = 0;
    // The limit of 20 frames keeps a wait that never ends from hanging the test.
    while (lookAt().mPhase == ZibbiLookAtState::kWaiting && frames < 20) {
        frame();
        ++frames;
    }
    EXPECT_LE(frames, 10); // 0.3 s at 30 frames a second, and one more
    EXPECT_TRUE(zibbi.isMotion(32));
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateLookAt);
    // Gives the Zibbi a speed to lose: the state must clear it on the next frame, so that the
    // Zibbi stands while looking up.
    zibbi.targetVelocity = Vector3f(5.0f, 0.0f, 5.0f);
    frame();
    EXPECT_EQ(zibbi.targetVelocity.x, 0.0f);
    lookAt().onKeyEvent(SysShape::KeyEvent());
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateLookAt); // a cue, not the end
    SysShape::KeyEvent end;
    end.type = SysShape::KeyEvent::kAnimEnd;
    // The motion's end is only noted here; the change to walking and the join come with the next
    // frame.
    lookAt().onKeyEvent(end);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].id, ZibbiAI::ACT_Formation);
    EXPECT_EQ(starts[0].creature, &captain);
    EXPECT_EQ(starts[0].flags, ZibbiAI::ActFormationInitArg::kJoinGrace);
}

TEST_F(WalkTest, WithInstantWhistleItJoinsOnTheFirstFrame) {
    settings_store.instantWhistle = true;
    whistled(&captain);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_FALSE(zibbi.isMotion(32));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].id, ZibbiAI::ACT_Formation);
}

TEST_F(WalkTest, WithoutACaptainItWalksOnWithoutJoining) {
    settings_store.instantWhistle = true;
    whistled(nullptr);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    EXPECT_TRUE(starts.empty());
}

// The brain's action notes each frame it runs.
struct Ticking : ZibbiAI::Action {
    explicit Ticking(Zibbi* parent) : Action(parent) {}
    int exec() override {
        ++frames;
        return ZibbiAI::ACTEXEC_Continue;
    }
    int frames = 0;
};

// In a cutscene the Zibbi stands, its brain runs, and the scene holds it
// out of the interactions.
TEST_F(WalkTest, ACutsceneWaitStandsAndRunsTheBrain) {
    auto* action = new Ticking(&zibbi);
    // The slot is a raw pointer, so the old action is deleted before it is overwritten. The brain
    // is started after the exchange and therefore runs the counting action.
    delete zibbi.mBrain->mActions[ZibbiAI::ACT_Free];
    zibbi.mBrain->mActions[ZibbiAI::ACT_Free] = action;
    zibbi.mBrain->start(ZibbiAI::ACT_Free, nullptr);
    // Some other motion first, so that the check below proves the wait started the standing one.
    zibbi.startMotion(3, 3, nullptr, nullptr);
    enter(Zibbi::kStateDemoWait);
    EXPECT_TRUE(zibbi.isMotion(Game::ZibbiWalkState::kMotion));
    EXPECT_TRUE(current().isUnderSceneControl(&zibbi));
    EXPECT_FALSE(current().callable());
    frame();
    frame();
    EXPECT_EQ(action->frames, 2);
    enter(Zibbi::kStateWalk);
    frame();
    // Two frames in the wait and one walking make 3: the change of state neither stops nor
    // restarts the action.
    EXPECT_EQ(action->frames, 3);
}

// A walking Zibbi looks up at the whistle and joins; one a cutscene holds
// does not hear it.
TEST_F(WalkTest, TheWhistleReachesWalkingZibbisButNotWaitingOnes) {
    Game::InteractFue whistle(&captain, false, false);
    enter(Zibbi::kStateDemoWait);
    // A false answer means the interaction was refused, and the state stays as it was. The same
    // whistle object is accepted once the Zibbi walks.
    EXPECT_FALSE(zibbi.stimulate(whistle));
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateDemoWait);
    enter(Zibbi::kStateWalk);
    EXPECT_TRUE(zibbi.stimulate(whistle));
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateLookAt);
    EXPECT_EQ(zibbi.mCaptain, &captain);
    settings_store.instantWhistle = true;
    enter(Zibbi::kStateWalk);
    zibbi.stimulate(whistle);
    frame();
    EXPECT_EQ(zibbi.getStateID(), Zibbi::kStateWalk);
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts.back().id, ZibbiAI::ACT_Formation);
    EXPECT_EQ(starts.back().creature, &captain);
}

} // namespace
