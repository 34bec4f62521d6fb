/*
 * Movement steps that a Zibbi's larger actions are built from: walking to a point, keeping to a
 * ring around one, taking a carrying slot, following an item's direction field and gathering at a
 * spot. In each of them init checks and copies the caller's argument and starts the run motion, so
 * it must come before exec. The exec methods then steer the Zibbi a frame at a time through its
 * speed and return Continue until they end in Success or Fail. Timers count frame time, while the
 * slot search counts game ticks.
 */
#include "Game/ZibbiAI/Primitives.h"

#include <cmath>

#include "FrameTiming.h"
#include "Game/Items/BaseItem.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Zibbi/Zibbi.h"
#include "aiWorkHelpers.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace ZibbiAI {

namespace {

constexpr const char* kAiPrimitivesSource = "plugProjectTervaneU/aiPrimitives";
// The running motion of every move, on both animators.
constexpr int kRunMotion = Game::FakeZibbi::kMotionWalk;

void startRunning(Game::Zibbi* zibbi) { zibbi->startMotion(kRunMotion, kRunMotion, nullptr, nullptr); }

Vector3f horizontal(const Vector3f& d) { return {d.x, 0.0f, d.z}; }

} // namespace

// A zero vector has no direction, so the Zibbi's own facing stands in for it and callers can steer
// by the result without a check. Angles run from +z towards +x: a faceDir of 0 gives (0, 0, 1),
// which agrees with the tableAtan2(x, z) order used for turning.
Vector3f unitOrFacing(const Vector3f& d, Game::Zibbi* zibbi) {
    Vector3f u = d;
    if (u.normalise() > 0.0f) return u;
    return {tableSin(zibbi->faceDir), 0.0f, tableCos(zibbi->faceDir)};
}

ActGotoPos::ActGotoPos(Game::Zibbi* zibbi) : Action(zibbi) {}

void ActGotoPos::init(ActionArg* arg) {
    checkActionArg<GotoPosActionArg>(arg, kAiPrimitivesSource, __LINE__);
    GotoPosActionArg* a = static_cast<GotoPosActionArg*>(arg);
    mTarget = a->goal;
    mRadius = a->radius;
    startRunning(mParent);
}

// Distance is taken over all three axes, so a difference in height alone keeps the walk going.
// Standing exactly on the goal is handled apart because 1 / length would divide by zero.
int ActGotoPos::exec() {
    Vector3f d = mTarget - mParent->getPosition();
    float length = d.length();
    if (length > 0.0f) {
        // A negative radius is never reached: the caller ends the walk.
        if (length <= mRadius) return ACTEXEC_Success;
        mParent->setSpeed(1.0f, d * (1.0f / length));
        return ACTEXEC_Continue;
    }
    if (mRadius >= 0.0f) return ACTEXEC_Success;
    mParent->setSpeed(1.0f, Vector3f());
    return ACTEXEC_Continue;
}

ActApproachPos::ActApproachPos(Game::Zibbi* zibbi) : Action(zibbi) {}

void ActApproachPos::init(ActionArg* arg) {
    checkActionArg<ApproachPosActionArg>(arg, kAiPrimitivesSource, __LINE__);
    ApproachPosActionArg* a = static_cast<ApproachPosActionArg*>(arg);
    mTarget = a->target;
    mRadius = a->radius;
    mTimeLimit = a->timeLimit;
    mSpeedUp = a->speedUp != 0;
    mHeightCheck = a->heightCheck != 0;
    mTimeSpent = 0.0f;
    startRunning(mParent);
}

// The time limit is tested before the height, so running out of time counts as Success even when
// the point is out of reach. A limit of 0 or less means none. After that the horizontal distance h
// picks a zone: inside mRadius, beyond mRadius + kRingBand, or the band between, where the Zibbi
// stops and turns.
int ActApproachPos::exec() {
    Vector3f d = mTarget - mParent->getPosition();
    float h = horizontalLength(d);
    Vector3f u = unitOrFacing(d, mParent);
    float turn = angleDifference(tableAtan2(u.x, u.z), mParent->faceDir);

    if (mTimeLimit > 0.0f) {
        mTimeSpent += Game::systemFrameTime();
        if (mTimeSpent >= mTimeLimit) return ACTEXEC_Success;
    }
    if (mHeightCheck && std::fabs(d.y) > kOutOfReachHeight) return ACTEXEC_Fail;

    if (h < mRadius) {
        // Backing out of the ring, facing the point, never past the ring's
        // edge in one frame.
        mParent->setTurnToTargetVelocity(false);
        mParent->setSpeedLimited(-0.5f, u, h);
        return ACTEXEC_Continue;
    }
    if (h > mRadius + kRingBand) {
        mParent->setTurnToTargetVelocity(true);
        float factor = 0.5f;
        // The pace grows with distance and levels off at 100 units: h = 40 gives 0.5 + 0.5 * 0.4 =
        // 0.7, and h = 250 gives 1.0.
        if (mSpeedUp) factor = 0.5f + 0.5f * std::fmin(1.0f, h * 0.01f);
        mParent->setSpeed(factor, u);
        return ACTEXEC_Continue;
    }
    mParent->targetVelocity = Vector3f();
    // Being in the band is not enough, the Zibbi must also face the point. With the height check
    // on, it waits here while the point is neither level nor out of reach.
    if (std::fabs(turn) < kFacingAngle) {
        if (mHeightCheck && std::fabs(d.y) > kNotLevelHeight) return ACTEXEC_Continue;
        return ACTEXEC_Success;
    }
    // At a time scale of 1 this closes a fifth of the remaining turn. The power keeps the turn
    // independent of frame length: a scale of 2 gives 1 - 0.64 = 0.36, the same as two steps of a
    // fifth.
    float k = 1.0f - std::pow(0.8f, frame_timing::timeScale());
    mParent->faceDir = normalizeAngle(mParent->faceDir + k * turn);
    return ACTEXEC_Continue;
}

// Backing out of the ring switches this turning off, and the action can end from there, for
// instance on the time limit. Switching it on again keeps the next action from inheriting that.
void ActApproachPos::cleanup() { mParent->setTurnToTargetVelocity(true); }

ActGotoSlot::ActGotoSlot(Game::Zibbi* zibbi) : Action(zibbi) {}

void ActGotoSlot::init(ActionArg* arg) {
    checkActionArg<GotoSlotArg>(arg, kAiPrimitivesSource, __LINE__);
    GotoSlotArg* a = static_cast<GotoSlotArg*>(arg);
    mPellet = a->pellet;
    mFirstCarrier = false;
    mSlot = -1;
    if (mPellet)
        mSlot = a->nearest ? mPellet->getNearFreeStickSlot(mParent->getPosition()) : mPellet->getRandomFreeStickSlot();
    // A pellet without carriers overrides the slot picked above with slot 0, whatever the search
    // returned, because the pellet will turn that slot towards this Zibbi. Without a pellet the
    // slot stays -1 and exec fails at once.
    if (mPellet && mPellet->isPellet() && static_cast<Game::Pellet*>(mPellet)->getCarriers() == 0) {
        mFirstCarrier = true;
        mSlot = 0;
    }
    mNearFrames = 0;
    mCirclingTimer = kCircling;
    startRunning(mParent);
}

int ActGotoSlot::exec() {
    if (mSlot == -1 || !mPellet || !mPellet->isAlive()) return ACTEXEC_Fail;
    return mFirstCarrier ? execFirstCarrier() : execLaterCarrier();
}

// Both allowances restart with the new slot. The search may return -1, which callers either test
// themselves or leave to the next exec to fail on.
void ActGotoSlot::reslot() {
    mSlot = mPellet->getNearFreeStickSlot(mParent->getPosition());
    mNearFrames = 0;
    mCirclingTimer = kCircling;
}

// Counts a game tick near the goal; true (the counters reset) once there
// have been too many.
bool ActGotoSlot::nearTooLong() {
    if (frame_timing::tickDue()) ++mNearFrames;
    if (mNearFrames < kNearTicks) return false;
    mNearFrames = 0;
    mCirclingTimer = kCircling;
    return true;
}

int ActGotoSlot::execFirstCarrier() {
    Game::Pellet* pellet = static_cast<Game::Pellet*>(mPellet);
    if (pellet->getCarriers() > 0) {
        // Another got there first: take a slot like any later carrier.
        mFirstCarrier = false;
        reslot();
        return mSlot == -1 ? ACTEXEC_Fail : ACTEXEC_Continue;
    }
    const Vector3f at = mParent->getPosition();
    Vector3f centre = pellet->getPosition();
    // Drops from the pellet's middle to its base, the height that the level test further down
    // compares with the Zibbi's own.
    centre.y -= pellet->mConfigHeight * 0.5f;
    const Vector3f e = unitOrFacing(horizontal(centre - at), mParent);
    // Distance to the near point of the pellet's rim rather than to its centre: standing 30 from
    // the centre of a pellet of radius 20 leaves b = 10.
    const float b = horizontalLength(centre - e * pellet->mConfigRadius - at);
    if (b > kReach) {
        mParent->setSpeed(1.0f, e);
        if (b < kNearEdge && nearTooLong()) return ACTEXEC_Fail;
        return ACTEXEC_Continue;
    }
    if (std::fabs(centre.y - at.y) < kLevelHeight) {
        // The slots are turned before the Zibbi sticks, so that slot 0 is already on its side of
        // the pellet.
        turnSlotZeroTowards(centre);
        mParent->startStickSlot(pellet, 0);
        return ACTEXEC_Success;
    }
    if (nearTooLong()) return ACTEXEC_Fail;
    mParent->setSpeed(kSlowPace, e);
    return ACTEXEC_Continue;
}

// The pellet turns its slots so that slot 0 lies towards the Zibbi.
void ActGotoSlot::turnSlotZeroTowards(const Vector3f& centre) {
    Game::Pellet* pellet = static_cast<Game::Pellet*>(mPellet);
    Vector3f slot0;
    pellet->calcStickSlotGlobal(0, slot0);
    const Vector3f a = horizontal(mParent->getPosition() - pellet->getPosition()).normalised();
    const Vector3f s = horizontal(slot0 - centre).normalised();
    const float dot = a.dot(s);
    // Leaves early when slot 0 already points at the Zibbi, which also keeps a product rounded
    // above 1 away from the arc cosine.
    if (dot >= 1.0f) {
        pellet->mSlotAngle = 0.0f;
        return;
    }
    // Rounding may carry the product of two unit vectors past -1.
    const float angle = checkedAcos(dot < -1.0f ? -1.0f : dot);
    // The arc cosine gives the size of the turn but not its side, so the sign of the cross product
    // decides. With a = (0, 0, 1) and s = (1, 0, 0) the cross product is -1, and the quarter turn
    // becomes three quarters.
    pellet->mSlotAngle = a.x * s.z - a.z * s.x > 0.0f ? angle : kTwoPi - angle;
}

int ActGotoSlot::execLaterCarrier() {
    const Vector3f at = mParent->getPosition();
    Vector3f slot;
    // Worked out afresh on every call, so the walk follows the slot when the pellet moves or
    // turns.
    mPellet->calcStickSlotGlobal(mSlot, slot);
    const float l = horizontalLength(slot - at);
    const Vector3f u = unitOrFacing(slot - at, mParent);
    if (l >= kNearSlot) {
        mParent->setSpeed(1.0f, u);
        return ACTEXEC_Continue;
    }
    if (frame_timing::tickDue()) ++mNearFrames;
    if (mNearFrames >= kNearTicks) {
        // Kept before reslot overwrites it: getting the same slot back means there is nothing else
        // to try, so the action fails instead of repeating the same walk.
        const int16_t old = mSlot;
        reslot();
        if (mPellet->isPellet()) static_cast<Game::Pellet*>(mPellet)->countSlotChange();
        return mSlot == -1 || mSlot == old ? ACTEXEC_Fail : ACTEXEC_Continue;
    }
    if (l > kReach) {
        mParent->setSpeed(1.0f, u);
        return ACTEXEC_Continue;
    }
    if (l < kReach && std::fabs(slot.y - at.y) < kLevelHeight) {
        // The slot was picked earlier and another carrier may have filled it during the walk, so
        // it is checked again right before sticking.
        if (mPellet->isSlotFree(mSlot)) {
            mParent->startStickSlot(mPellet, mSlot);
            return ACTEXEC_Success;
        }
        reslot();
        return ACTEXEC_Continue;
    }
    // Above or below the slot: close in slowly, or walk round the pellet and
    // try another slot when that takes too long.
    if (l <= horizontalLength(mPellet->getPosition() - at)) {
        mParent->setSpeed(kSlowPace, u);
        return ACTEXEC_Continue;
    }
    const Vector3f w = unitOrFacing(horizontal(mPellet->getPosition() - at), mParent);
    // A quarter turn of w in the horizontal plane, so the Zibbi moves sideways round the pellet: w
    // = (0, 0, 1) gives (-1, 0, 0). The circling timer runs down in this branch alone.
    mParent->setSpeed(kSlowPace, Vector3f(-w.z, 0.0f, w.x));
    mCirclingTimer -= Game::systemFrameTime();
    if (mCirclingTimer < 0.0f) reslot();
    return ACTEXEC_Continue;
}

ActFollowVectorField::ActFollowVectorField(Game::Zibbi* zibbi) : Action(zibbi) {}

void ActFollowVectorField::init(ActionArg* arg) {
    checkActionArg<FollowVectorFieldActionArg>(arg, kAiPrimitivesSource, __LINE__);
    // The work actions hand it only items: gates, rocks, bridges and the like.
    mItem = static_cast<Game::BaseItem*>(static_cast<FollowVectorFieldActionArg*>(arg)->target);
    startRunning(mParent);
}

// Never reports Success: it goes on for as long as the item supplies a direction, and ending the
// walk otherwise is up to the caller.
int ActFollowVectorField::exec() {
    Sys::Sphere sphere;
    mParent->getBoundingSphere(sphere);
    // No direction given stays none: the Zibbi stands rather than walking on
    // whatever the last frame left.
    Vector3f direction;
    if (!mItem || !mItem->getVectorField(sphere, direction)) return ACTEXEC_Fail;
    mParent->setSpeed(1.0f, direction);
    return ACTEXEC_Continue;
}

ActGather::ActGather(Game::Zibbi* zibbi) : Action(zibbi) {}

void ActGather::init(ActionArg* arg) {
    checkActionArg<GatherActionArg>(arg, kAiPrimitivesSource, __LINE__);
    GatherActionArg* a = static_cast<GatherActionArg*>(arg);
    mPoint = a->point;
    mRadius = a->radius * kRadiusShare;
    mTimer = kTimeLimit;
    startRunning(mParent);
}

int ActGather::exec() {
    Vector3f d = mPoint - mParent->getPosition();
    float l = d.length();
    mTimer -= Game::systemFrameTime();
    // Success covers both arriving and running out of time, so a caller can't take it as proof
    // that the Zibbi reached the point. The comparison is strict, so with a radius of 0 the timer
    // is what ends the action.
    if (l < mRadius || mTimer <= 0.0f) {
        mParent->targetVelocity = Vector3f();
        return ACTEXEC_Success;
    }
    // A point on the Zibbi itself with no radius gives no direction: it stands.
    mParent->setSpeed(kPace, d.normalised());
    return ACTEXEC_Continue;
}

} // namespace ZibbiAI
