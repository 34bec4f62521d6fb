/*
 * Lets one Zibbi pull another out of the water in three stages: approach, carry towards a
 * waypoint, and throw. One ActApproachPos serves both walks, aimed first at the drowning Zibbi and
 * then, from grab on, at the waypoint. In the first two stages exec checks that the victim still
 * needs this rescuer before moving. The throw is driven by key events of its motion, which
 * onKeyEvent stores as flags for the next exec to read.
 */
#include <cmath>

#include "FrameTiming.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActRescue.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "sysMath.h"

namespace ZibbiAI {

namespace {
const char* const kAiRescueSource = "plugProjectTervaneU/aiRescue";
// Where in the rescuer's hand the drowning Zibbi hangs.
const Vector3f kHandOffset(3, 0, 0);
constexpr float kWayPointTraceRadius = 10.0f;
// What the throw clears above the higher of the two ends.
constexpr float kThrowClearance = 50.0f;

ApproachPosActionArg approachArg(const Vector3f& target, float radius) {
    ApproachPosActionArg arg;
    arg.target = target;
    arg.radius = radius;
    // A negative limit switches off the approach's timer, so a rescue walk isn't reported as a
    // success merely because time ran out.
    arg.timeLimit = -1.0f;
    return arg;
}

// The cast holds only while the Zibbi is in its water-hanged state, so check the state ID first,
// as stillDrowning does.
Game::Creature* holderOf(Game::Zibbi* zibbi) {
    return static_cast<Game::ZibbiWaterHangedState*>(zibbi->getCurrState())->mRescuer;
}
} // namespace

ActRescue::ActRescue(Game::Zibbi* parent) : Action(parent), mApproach(parent) { mName = "Rescue"; }

void ActRescue::init(ActionArg* arg) {
    if (!arg) QUTException::panic(kAiRescueSource, 46, "Z2Assert");
    Game::Creature* creature = static_cast<CreatureActionArg*>(arg)->creature;
    if (!creature || !creature->isZibbi()) QUTException::panic(kAiRescueSource, 48, "Z2Assert");
    mWayPoint = nullptr;
    mState = kApproach;
    mDrowning = static_cast<Game::Zibbi*>(creature);
    ApproachPosActionArg approach = approachArg(mDrowning->getPosition(), kGrabRadius);
    mApproach.init(&approach);
}

// 1 while the Zibbi still needs this rescuer, 0 when it no longer does
// (someone else holds it, or it is out of the water), 2 when it died.
int ActRescue::stillDrowning() {
    if (!mDrowning->isAlive()) return ACTEXEC_Fail;
    // The result doubles as an action result: callers go on at 1 and return anything else straight
    // from exec.
    switch (mDrowning->getStateID()) {
    case Game::Zibbi::kStateWaterHanged: return holderOf(mDrowning) == mParent ? 1 : 0;
    case Game::Zibbi::kStateDrown: return 1;
    default: return mDrowning->inWater() ? 1 : 0;
    }
}

int ActRescue::exec() {
    switch (mState) {
    case kApproach: {
        const int drowning = stillDrowning();
        if (drowning != 1) return drowning;
        // The victim can drift, so the goal is refreshed before each step of the walk.
        mApproach.mTarget = mDrowning->getPosition();
        const int result = mApproach.exec();
        if (result != ACTEXEC_Success) return result == ACTEXEC_Fail ? ACTEXEC_Fail : ACTEXEC_Continue;
        grab();
        return ACTEXEC_Continue;
    }
    case kCarry: return carry();
    case kThrow: return throwOut();
    default: return ACTEXEC_Continue;
    }
}

void ActRescue::grab() {
    mState = kCarry;
    WPFindCond dry;
    Game::WPSearchArg search(mParent->getPosition(), &dry, false, kWayPointTraceRadius);
    Game::RouteMgr* route = Game::mapMgr ? Game::mapMgr->route : nullptr;
    mWayPoint = route ? route->getNearestWayPoint(search) : nullptr;
    // Without a waypoint the victim is not taken in hand, and the next carry fails. With one, the
    // state argument names this Zibbi as the holder, which is what stillDrowning compares against
    // from then on.
    if (mWayPoint) {
        ApproachPosActionArg approach = approachArg(mWayPoint->position, kShoreRadius);
        mApproach.init(&approach);
        Game::WaterHangedStateArg hang(mParent);
        mDrowning->changeState(Game::Zibbi::kStateWaterHanged, &hang);
    }
    mCarryCountdown = kCarryTicks;
}

int ActRescue::carry() {
    const int drowning = stillDrowning();
    if (drowning != 1) return drowning;
    if (!mWayPoint) return ACTEXEC_Fail;
    const int result = mApproach.exec();
    if (frame_timing::tickDue()) --mCarryCountdown;
    // The countdown limits the walk: when it reaches 0 the throw starts from wherever the rescuer
    // stands, even if the approach failed in that same frame.
    if (mCarryCountdown == 0 || result == ACTEXEC_Success) {
        mState = kThrow;
        // Passing this as the listener brings the motion's key events to onKeyEvent. The flags are
        // cleared so that the throw starts without old keys.
        mParent->startMotion(kThrowMotion, kThrowMotion, this, nullptr);
        mKeyFlags = 0;
    } else if (result == ACTEXEC_Fail) {
        return ACTEXEC_Fail;
    }
    holdInHand();
    return ACTEXEC_Continue;
}

void ActRescue::holdInHand() {
    SysShape::Joint* hand = mParent->model ? mParent->model->getJoint("rhandjnt") : nullptr;
    if (!hand) QUTException::panic(kAiRescueSource, 220, "Z2Assert");
    Matrix34f world;
    pc_mtx_copy(*hand->getWorldMatrix(), world.m);
    // The offset is in the hand joint's own space, so the joint's world matrix carries it along
    // with the hand's position and rotation.
    mDrowning->setPosition(world.mtxMult(kHandOffset), false);
}

int ActRescue::throwOut() {
    // If something else has replaced the throw motion, its keys will no longer come, so waiting
    // for them would not end.
    if (!mParent->isMotion(kThrowMotion)) return ACTEXEC_Fail;
    // The release key is looked at first, so the throw still happens when both flags are set by
    // the same frame. Releasing clears the flags, and a later key of another type then ends the
    // action with Success.
    if (!(mKeyFlags & kReleaseKey)) return (mKeyFlags & kOtherKey) ? ACTEXEC_Success : ACTEXEC_Continue;
    release();
    return ACTEXEC_Continue;
}

// Out of the hand, flying towards the dry waypoint: a purple Zibbi, heavy
// as it is, goes twice as far on a flatter arc.
void ActRescue::release() {
    mDrowning->mBrain->start(ACT_Free, nullptr);
    mDrowning->changeState(Game::Zibbi::kStateFlying, nullptr);
    mKeyFlags = 0;
    const Vector3f from = mParent->getPosition();
    const float dx = mWayPoint->position.x - from.x;
    const float dz = mWayPoint->position.z - from.z;
    const float e = std::sqrt(dx * dx + dz * dz);
    const float dy = mWayPoint->position.y - from.y;
    const float theta = tableAtan2(dx, dz);
    mDrowning->faceDir = normalizeAngle(theta);
    const float height = mDrowning->getThrowHeight();
    const bool purple = mDrowning->mKind == Game::Zibbi::Purple;
    const float k = purple ? 0.25f : 0.5f;
    const float m = purple ? 2.0f * e : e;
    // Sideways, the speed equals the distance, so an ordinary Zibbi covers it in one second: dx =
    // 30 and dz = 40 give e = 50 and a velocity of 30 and 40. Upwards, the speed is solved for a
    // rise of H = |dy| + height + clearance after k seconds under constant gravity g. With k = 0.5
    // and H = 100 it is 0.25g + 200, and half a second later the height is 0.125g + 100 - 0.125g =
    // 100.
    const Vector3f v(m * tableSin(theta), 0.5f * Game::aiGravity() * k + (std::fabs(dy) + height + kThrowClearance) / k,
                     m * tableCos(theta));
    mDrowning->setVelocity(v);
    mDrowning->targetVelocity = v;
}

void ActRescue::onKeyEvent(const SysShape::KeyEvent& event) {
    if (event.type == 2)
        mKeyFlags |= kReleaseKey;
    else
        mKeyFlags |= kOtherKey;
}

} // namespace ZibbiAI
