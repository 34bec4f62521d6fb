/*
 * Moves a Zibbi along one collision tube until it passes the chosen end. init turns the tube's
 * axis into a velocity once; exec applies it, puts the Zibbi back on the tube and then measures
 * how far along it has come.
 */
#include "CollInfo.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActClimb.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Tube.h"
#include "aiWorkHelpers.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace ZibbiAI {

namespace {

// The primitives share one source name in the game's stop reports.
constexpr const char* kAiClimbSource = "plugProjectTervaneU/aiPrimitives";
constexpr int kNotATubeLine = 2609;

} // namespace

ActClimb::ActClimb(Game::Zibbi* zibbi) : Action(zibbi) { mName = "Climb"; }

void ActClimb::init(ActionArg* arg) {
    mParent->startMotion(kClimbMotion, kClimbMotion, nullptr, nullptr);
    checkActionArg<ClimbActionArg>(arg, kAiClimbSource, __LINE__);
    ClimbActionArg* a = static_cast<ClimbActionArg*>(arg);
    mPart = a->tube;
    mSpeed = a->speed;
    mTowardsStart = a->towardsStart != 0;
    if (!mPart || mPart->type != COLLTYPE_TUBE) QUTException::panic(kAiClimbSource, kNotATubeLine, "Z2Assert");

    Sys::Tube tube;
    mPart->getTube(tube);
    Vector3f axis;
    tube.getAxisVector(axis);
    // This is the velocity towards the tube's start: an axis of (0, 1, 0) at speed 30 gives (0,
    // -30, 0), which exec reverses for a climb to the other end.
    mVelocity = axis * -mSpeed;
}

int ActClimb::exec() {
    mParent->velocity = mTowardsStart ? mVelocity : mVelocity * -1.0f;
    mParent->moveWithCollision(Game::systemFrameTime());
    // The move may leave the axis; sticking puts the Zibbi back on the tube.
    if (mParent->isStickTo()) mParent->updateStick();

    const float ratio = ratioOnTube(mPart, mParent->getPosition());
    // The start is passed only below 0, while the far end counts as reached at exactly 1.
    if (mTowardsStart) return ratio < 0.0f ? ACTEXEC_Success : ACTEXEC_Continue;
    return ratio >= 1.0f ? ACTEXEC_Success : ACTEXEC_Continue;
}

} // namespace ZibbiAI
