/*
 * Brings a Zibbi to the captain's hand and keeps it held there, or carried by a rescuer, until its
 * carrier stops. The run to the hand aims anew each frame at the hand's collision part and lasts
 * while the captain waits to throw. The two held states share one motion start and one cleanup,
 * and differ in what keeps them going: the captain's throw wait, or the rescuer's action and
 * state. The exits coded here lead to the walk state.
 */
#include "CollInfo.h"
#include "Game/Creature.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviHands.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "ID32.h"
#include "zibbiStateSteps.h"

namespace Game {

namespace {

using namespace zibbiStates;

// The captain's right hand; his place while he has no collision tree.
Vector3f handPoint(Navi& captain) {
    if (captain.collTree)
        if (CollPart* hand = captain.collTree->getCollPart(makeID32("rhnd"))) return hand->center;
    return captain.position;
}

bool captainWaitsToThrow(Navi& captain) { return captain.getStateID() == Navi::kStateThrowWait; }

} // namespace

// --- GOHANG -----------------------------------------------------------------

void ZibbiGoHangState::init(Zibbi* zibbi, StateArg*) {
    playMotion(*zibbi, kMotion, nullptr);
    zibbi->setPushable(false);
}

// Twice the running speed while farther than twice the grab reach.
float ZibbiGoHangState::runSpeed(Zibbi& zibbi, Navi& captain, float distance) {
    // Without parameters the reach counts as 15, so the doubled speed applies beyond a distance of
    // 30.
    const float reach = captain.mParms ? captain.mParms->naviParms.grabReach.value : 15.0f;
    const float k = distance > 2.0f * reach ? 2.0f : 1.0f;
    // The captain's own speed is added so that the Zibbi still gains on him while he moves away.
    return captain.velocity.length() + k * zibbi.zibbiParms().zibbiParms.runSpeed.value;
}

void ZibbiGoHangState::exec(Zibbi* zibbi) {
    Navi* captain = zibbi->mCaptain;
    if (!captain) {
        transit(zibbi, Zibbi::kStateWalk, nullptr);
        return;
    }
    const Vector3f offset = handPoint(*captain) - zibbi->position;
    const float distance = offset.length();
    // Exactly at the hand the distance is 0, and dividing by it would spoil the target velocity.
    const Vector3f direction = distance > 0.0f ? offset * (1.0f / distance) : Vector3f();
    zibbi->targetVelocity = direction * runSpeed(*zibbi, *captain, distance);
    if (!captainWaitsToThrow(*captain)) transit(zibbi, Zibbi::kStateWalk, nullptr);
}

void ZibbiGoHangState::cleanup(Zibbi* zibbi) { zibbi->setPushable(true); }

// --- held -------------------------------------------------------------------

bool ZibbiHeldBaseState::passesThrough(Creature* other) { return other && (other->isNavi() || other->isZibbi()); }

void ZibbiHeldBaseState::hangUp(Zibbi* zibbi) {
    playMotion(*zibbi, kMotion, this, nullptr);
    standStill(*zibbi);
}

// Undoes the switch-off that both held states make in init; without it the Zibbi would stay
// without collision after release.
void ZibbiHeldBaseState::cleanup(Zibbi* zibbi) { zibbi->setCollisionActive(true); }

void ZibbiHangedState::init(Zibbi* zibbi, StateArg*) {
    sceneSound(*zibbi, kSound);
    hangUp(zibbi);
    if (zibbi->mCaptain) zibbi->startContactSound(zibbi->mCaptain, kCaptainSound, false);
    zibbi->setCollisionActive(false);
}

void ZibbiHangedState::exec(Zibbi* zibbi) {
    // While this returns true the captain's state is not looked at, so the walk transition has to
    // wait.
    if (bw_hands_update_held(zibbi)) return;
    Navi* captain = zibbi->mCaptain;
    if (captain && !captainWaitsToThrow(*captain)) transit(zibbi, Zibbi::kStateWalk, nullptr);
}

void ZibbiWaterHangedState::init(Zibbi* zibbi, StateArg* arg) {
    // The argument may be null; with no rescuer the first exec sends the Zibbi back to walking.
    mRescuer = arg ? static_cast<WaterHangedStateArg*>(arg)->rescuer : nullptr;
    sceneSound(*zibbi, kSound);
    hangUp(zibbi);
    zibbi->setCollisionActive(false);
}

// Carried only while the rescuer walks and rescues.
void ZibbiWaterHangedState::exec(Zibbi* zibbi) {
    if (mRescuer && mRescuer->getCurrActionID() == ZibbiAI::ACT_Rescue && mRescuer->getStateID() == Zibbi::kStateWalk)
        return;
    transit(zibbi, Zibbi::kStateWalk, nullptr);
}

} // namespace Game
