/*
 * Lets the brain drive a Zibbi in its walking and demo states, and handles its answer to a
 * whistle. That answer waits a random moment, plays a motion, then joins the captain's squad and
 * returns to walking.
 */
#include "Game/Creature.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "Game/hooks/settings.h"
#include "SysShape/hooks/vr_controls.h"
#include "src/plugProjectTervaneU/zibbi/ai/aiRandom.h"
#include "src/plugProjectTervaneU/zibbi/zibbiLinks.h"
#include "zibbiStateSteps.h"

namespace Game {

namespace {

using namespace zibbiStates;

} // namespace

void ZibbiWalkState::init(Zibbi* zibbi, StateArg*) { playMotion(*zibbi, kMotion, nullptr); }

void ZibbiWalkState::exec(Zibbi* zibbi) {
    zibbiBrainExec(*zibbi);
    // The step up and the high five steer a Zibbi that a tracked hand called;
    // the high five checks the headset itself.
    if (bw_play_in_play()) bw_stepup_walk(*zibbi);
    ZibbiMgr::updateHighFiveWalkUp(*zibbi);
}

void ZibbiDemoWaitState::init(Zibbi* zibbi, StateArg*) { playMotion(*zibbi, ZibbiWalkState::kMotion, nullptr); }

void ZibbiDemoWaitState::exec(Zibbi* zibbi) { zibbiBrainExec(*zibbi); }

void ZibbiLookAtState::init(Zibbi* zibbi, StateArg*) {
    mWaitTimer = ZibbiAI::randomFraction() * kMaxWait;
    // With the instant whistle set, the first exec joins at once, without the wait or the motion.
    mPhase = settings_get_instantWhistle() ? kDone : kWaiting;
    sceneSound(*zibbi, kSound);
}

void ZibbiLookAtState::exec(Zibbi* zibbi) {
    zibbi->targetVelocity = Vector3f();
    if (mPhase == kWaiting) {
        mWaitTimer -= Creature::frameTime();
        if (mWaitTimer < 0.0f) {
            mWaitTimer = 0.0f;
            playMotion(*zibbi, kMotion, this);
            mPhase = kLooking;
        }
    } else if (mPhase == kLooking && !zibbi->isMotion(kMotion)) {
        mPhase = kDone;
    }
    // Tested apart from the chain above, so a motion found over in this frame leads to the join in
    // the same frame.
    if (mPhase == kDone) join(zibbi);
}

// The whistle stored the captain before it asked for this state.
void ZibbiLookAtState::join(Zibbi* zibbi) {
    // Without a captain it joins nobody and simply walks on.
    if (zibbi->mCaptain) joinSquad(*zibbi, zibbi->mCaptain, ZibbiAI::ActFormationInitArg::kJoinGrace);
    transit(zibbi, Zibbi::kStateWalk, nullptr);
}

void ZibbiLookAtState::onKeyEvent(const SysShape::KeyEvent& event) {
    // Only marks the end; the change of state is left to the next exec.
    if (event.type == SysShape::KeyEvent::kAnimEnd) mPhase = kDone;
}

} // namespace Game
