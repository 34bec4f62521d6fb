/*
 * Takes a Zibbi into an onyon or a ship. init starts one of two chains of states: at an onyon the
 * Zibbi walks to a foot and climbs the leg of the same index, at a ship it walks to a spot near
 * the entry point, waits and jumps. exec runs the handler of the current state, and the handler
 * itself sets the next one. Both chains, when they succeed, finish by passing the Zibbi to takeIn.
 * init has to run first, since the handlers use the onyon and the walk goal stored there.
 */
#include <cmath>

#include "CollInfo.h"
#include "Game/Creature.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActEnter.h"
#include "QSystem/QUtility/QUTException.h"
#include "aiWorkHelpers.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace ZibbiAI {

namespace {

constexpr const char* kAiEnterSource = "plugProjectTervaneU/aiEnter";
constexpr int kNotAnOnyonLine = 119;

bool isOnyonOrShip(Game::Creature* creature) {
    if (!creature) return false;
    const int type = creature->getTypeID();
    return type == Game::Creature::kTypeOnyon || type == Game::Creature::kTypeUfo;
}

} // namespace

ActEnter::ActEnter(Game::Zibbi* parent) : Action(parent), mGotoPos(parent), mClimb(parent) { mName = "Enter"; }

void ActEnter::init(ActionArg* arg) {
    CreatureActionArg* a = static_cast<CreatureActionArg*>(arg);
    // The type is checked before the static_cast to Onyon below, which checks nothing itself.
    if (!a || !isOnyonOrShip(a->creature)) QUTException::panic(kAiEnterSource, kNotAnOnyonLine, "Z2Assert");
    // The ship branch does not set these two, so they would otherwise keep the pointers of an
    // earlier run.
    mLeg = nullptr;
    mFoot = nullptr;
    mParent->startMotion(kStandMotion, kStandMotion, nullptr, nullptr);
    mParent->targetVelocity = Vector3f();
    mOnyon = static_cast<Game::Onyon*>(a->creature);
    if (mOnyon->isShip())
        initShip();
    else
        initOnyon();
}

// A spot at random round the entry point, so a crowd does not queue on one.
void ActEnter::initShip() {
    const Vector3f entry = mOnyon->getEntryPoint();
    const float radius = kShipRing * randomFraction();
    const float angle = kTwoPi * randomFraction();
    GotoPosActionArg go;
    go.goal = entry + Vector3f(radius * tableSin(angle), 0.0f, radius * tableCos(angle));
    go.radius = kShipArrival;
    mGotoPos.init(&go);
    mState = kWalkToShip;
}

void ActEnter::initOnyon() {
    // A fraction of 0.5 gives int(1.5), so leg 1. Foot and leg share the index, so the walk ends
    // at the leg that is then climbed.
    const int leg = int(3.0f * randomFraction());
    mFoot = mOnyon->getFoot(leg);
    mLeg = mOnyon->getLeg(leg);
    GotoPosActionArg go;
    go.goal = mFoot ? mFoot->center : mOnyon->getPosition();
    go.radius = kFootArrival;
    mGotoPos.init(&go);
    mState = kWalkToFoot;
}

int ActEnter::exec() {
    switch (mState) {
    case kWalkToFoot: return execWalkToFoot();
    case kClimbLeg: return execClimbLeg();
    case kWalkToShip: return execWalkToShip();
    case kWait: return execWait();
    case kJump: return execJump();
    default: return ACTEXEC_Continue;
    }
}

int ActEnter::execWalkToFoot() {
    // An onyon without its feet and legs cannot be climbed.
    if (!mFoot || !mLeg) return ACTEXEC_Fail;
    // The goal is read from the foot again on each call, so the walk keeps up with a foot that
    // moves after init.
    mGotoPos.mTarget = mFoot->center;
    if (mGotoPos.exec() != ACTEXEC_Success) return ACTEXEC_Continue;
    climbOnyonLeg(*mParent, mClimb, mOnyon, mLeg, kClimbSpeed, true, kClimbSound);
    mState = kClimbLeg;
    return ACTEXEC_Continue;
}

int ActEnter::execClimbLeg() {
    const int result = mClimb.exec();
    // Scaled after the climb step, so the size fits the place on the leg just reached.
    scaleOnLeg(*mParent, mLeg);
    if (result != ACTEXEC_Success) return ACTEXEC_Continue;
    mParent->endStick();
    mParent->startContactSound(mOnyon, kInSound, false);
    mOnyon->takeIn(mParent);
    return ACTEXEC_Success;
}

int ActEnter::execWalkToShip() {
    if (mGotoPos.exec() != ACTEXEC_Success) return ACTEXEC_Continue;
    mWaitTimer = kWaitTime;
    mState = kWait;
    mParent->turnTo(mOnyon->getEntryPoint());
    mParent->setTurnToTargetVelocity(false);
    return ACTEXEC_Continue;
}

int ActEnter::execWait() {
    mWaitTimer -= Game::systemFrameTime();
    mParent->targetVelocity = Vector3f();
    if (mWaitTimer <= 0.0f) {
        mState = kJump;
        // The first jumpStep comes with the next exec, which then finds the state kJump.
        startJump();
    }
    return ACTEXEC_Continue;
}

int ActEnter::execJump() {
    if (!jumpStep()) return ACTEXEC_Continue;
    mOnyon->takeIn(mParent);
    return ACTEXEC_Success;
}

void ActEnter::startJump() {
    Vector3f goal = mOnyon->getEntryPoint();
    goal.y -= kJumpDrop;
    const Vector3f start = mParent->getPosition();
    Vector3f across(goal.x - start.x, 0.0f, goal.z - start.z);
    mJumpLength = across.length();
    if (mJumpLength > 0.0f) {
        mJumpDirection = across / mJumpLength;
    } else {
        mJumpDirection = Vector3f();
        mJumpLength = 0.0f;
    }
    // mJumpT runs from minus the horizontal length up to 0 and is measured back from the goal.
    // With start (0, 0, 0) and goal (30, 40, 0) the length is 30, the height 40 and the base (30,
    // 0, 0): at -30 the Zibbi is at the start, at -15 its y is 40 - 10 = 30.
    mJumpT = -mJumpLength;
    mJumpHeight = std::fabs(goal.y - start.y);
    mJumpBase = Vector3f(goal.x, start.y, goal.z);
    mLanded = false;
    mScale = 1.0f;
    mParent->startSound(kJumpSound, true);
    mParent->startMotion(kJumpMotion, kJumpMotion, nullptr, nullptr);
}

// The jump is a parabola over the horizontal way: height h at its start,
// none at the entry point. With no way to cover (the Zibbi stands right under
// the entry point) it lands at once instead of dividing by that length.
bool ActEnter::jumpStep() {
    if (mLanded) {
        mParent->setPosition(mLandingPoint, false);
        return true;
    }
    if (mJumpLength <= 0.0f) {
        mLanded = true;
        mLandingPoint = mJumpBase;
        mParent->setPosition(mLandingPoint, false);
        mParent->startContactSound(mOnyon, kInSound, false);
        return true;
    }
    Vector3f at = mJumpBase + mJumpDirection * mJumpT;
    at.y = mJumpBase.y + mJumpHeight - mJumpHeight / (mJumpLength * mJumpLength) * (mJumpT * mJumpT);
    mParent->setPosition(at, false);
    setZibbiScale(*mParent, mScale);
    mJumpT += kJumpSpeed * Game::systemFrameTime();
    if (mJumpT >= 0.0f) {
        mLanded = true;
        mLandingPoint = at;
        mParent->startContactSound(mOnyon, kInSound, false);
        return true;
    }
    // The size follows the root of the way left: with a quarter left it is 0.5. It is applied on
    // the next step, and kMinScale is its floor.
    mScale = std::sqrt(-mJumpT / mJumpLength);
    if (mScale < kMinScale) mScale = kMinScale;
    return false;
}

// Undoes the stick and the changed scale in whichever state the action stopped.
void ActEnter::cleanup() {
    mParent->endStick();
    mParent->setCollisionActive(true);
    setZibbiScale(*mParent, mParent->getBaseScale());
}

} // namespace ZibbiAI
