/*
 * Moves a Zibbi to a point, to a ring around a point, or into a gathering. Each action's init
 * checks and copies its argument and starts the running motion; exec then runs once a frame,
 * steering through the parent's speed or target velocity until it stops returning Continue.
 * Progress is measured afresh from the parent's position, so only targets, limits and timers are
 * kept between frames.
 */
#include "Game/ZibbiAI/Primitives.h"

#include <cmath>

#include "FrameTiming.h"
#include "Game/Zibbi.h"
#include "systemFrameTime.h"

namespace ZibbiAI {

namespace {

constexpr const char* kSource = "plugProjectTervaneU/aiPrimitives";
// The running motion of every move, on both animators.
constexpr int kRunMotion = Game::FakeZibbi::kMotionWalk;

void startRunning(Game::Zibbi* zibbi) { zibbi->startMotion(kRunMotion, kRunMotion, nullptr, nullptr); }

float horizontalLength(const Vector3f& d) { return fastSqrt(d.x * d.x + d.z * d.z); }

} // namespace

Vector3f unitOrFacing(const Vector3f& d, Game::Zibbi* zibbi) {
    Vector3f u = d;
    // A zero vector has no direction, so the facing stands in: a faceDir of 0 gives (0, 0, 1).
    if (u.normalise() > 0.0f) return u;
    return {tableSin(zibbi->faceDir), 0.0f, tableCos(zibbi->faceDir)};
}

ActGotoPos::ActGotoPos(Game::Zibbi* zibbi) : Action(zibbi) {}

void ActGotoPos::init(ActionArg* arg) {
    checkActionArg(arg, "GotoPosActionArg", kSource, __LINE__);
    GotoPosActionArg* a = static_cast<GotoPosActionArg*>(arg);
    mTarget = a->goal;
    mRadius = a->radius;
    startRunning(mParent);
}

int ActGotoPos::exec() {
    Vector3f d = mTarget - mParent->getPosition();
    float length = d.length();
    if (length > 0.0f) {
        // A negative radius is never reached: the caller ends the walk.
        if (length <= mRadius) return ACTEXEC_Success;
        mParent->setSpeed(1.0f, d * (1.0f / length));
        return ACTEXEC_Continue;
    }
    // Exactly on the target there is no direction to divide out. A radius of zero or more counts
    // as reached, a negative one stands and waits.
    if (mRadius >= 0.0f) return ACTEXEC_Success;
    mParent->setSpeed(1.0f, Vector3f());
    return ACTEXEC_Continue;
}

ActApproachPos::ActApproachPos(Game::Zibbi* zibbi) : Action(zibbi) {}

void ActApproachPos::init(ActionArg* arg) {
    checkActionArg(arg, "ApproachPosActionArg", kSource, __LINE__);
    ApproachPosActionArg* a = static_cast<ApproachPosActionArg*>(arg);
    mTarget = a->target;
    mRadius = a->radius;
    mTimeLimit = a->timeLimit;
    mSpeedUp = a->speedUp != 0;
    mHeightCheck = a->heightCheck != 0;
    mTimeSpent = 0.0f;
    startRunning(mParent);
}

int ActApproachPos::exec() {
    Vector3f d = mTarget - mParent->getPosition();
    float h = horizontalLength(d);
    Vector3f u = unitOrFacing(d, mParent);
    float turn = angleDifference(tableAtan2(u.x, u.z), mParent->faceDir);

    // Running out of time counts as success, not failure. A limit of zero or less never ends the
    // approach.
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
    // Between the radius and the radius plus the band the Zibbi neither advances nor backs away,
    // which keeps it from swinging to and fro at the edge.
    if (h > mRadius + kRingBand) {
        mParent->setTurnToTargetVelocity(true);
        float factor = 0.5f;
        // Speeds up with distance: 50 units away gives 0.75, and 100 or more gives the full 1.
        if (mSpeedUp) factor = 0.5f + 0.5f * std::fmin(1.0f, h * 0.01f);
        mParent->setSpeed(factor, u);
        return ACTEXEC_Continue;
    }
    mParent->targetVelocity = Vector3f();
    if (std::fabs(turn) < kFacingAngle) {
        // Facing the point but not level with it, the Zibbi waits here until the height closes or
        // the time limit ends it.
        if (mHeightCheck && std::fabs(d.y) > kNotLevelHeight) return ACTEXEC_Continue;
        return ACTEXEC_Success;
    }
    // Turns by a share of the remaining angle that fits the frame's length: a time scale of 1
    // takes 0.2 of it, a scale of 2 takes 0.36, the same as two single steps.
    float k = 1.0f - std::pow(0.8f, frame_timing::timeScale());
    mParent->faceDir = normalizeAngle(mParent->faceDir + k * turn);
    return ACTEXEC_Continue;
}

// Backing out of the ring switches this turning off, so it is put back however the action ends.
void ActApproachPos::cleanup() { mParent->setTurnToTargetVelocity(true); }

ActGather::ActGather(Game::Zibbi* zibbi) : Action(zibbi) {}

void ActGather::init(ActionArg* arg) {
    checkActionArg(arg, "GatherActionArg", kSource, __LINE__);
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
    // Arriving and running out of time end alike: the Zibbi stops and the action succeeds.
    if (l < mRadius || mTimer <= 0.0f) {
        mParent->targetVelocity = Vector3f();
        return ACTEXEC_Success;
    }
    // A point on the Zibbi itself with no radius gives no direction: it stands.
    mParent->setSpeed(kPace, d.normalised());
    return ACTEXEC_Continue;
}

} // namespace ZibbiAI
