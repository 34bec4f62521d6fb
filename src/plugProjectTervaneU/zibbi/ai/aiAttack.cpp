/*
 * Runs a Zibbi's attack on one target as a small state machine. It approaches a ring around the
 * target and then either starts the stick attack or leaps; a leap that meets a holdable part of
 * the target turns into the stick attack, and one that lands starts a new approach. init chooses
 * the first state, exec advances the current one, and the hit and key callbacks change state or
 * flags between those steps. A target that goes out of reach ends in a shrug.
 */
#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActAttack.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "SysShape/AnimMgr.h"
#include "aiRandom.h"

namespace ZibbiAI {

namespace {

constexpr const char* kAiAttackSource = "plugProjectTervaneU/aiAttack";
constexpr int kAiAttackArgLine = 144;

// The big enemies whose bodies are too large to aim at their centre: the
// Zibbi makes for the nearest part of them instead.
bool aimsAtParts(Game::Creature* target) {
    // The enemy type is asked for only once the target is known to be a living thing.
    if (!target->isLivingThing()) return false;
    switch (game_enemy_type_id(*target)) {
    case Game::kEnemyDamagumo:
    case Game::kEnemyBigFoot:
    case Game::kEnemyHoudai: return true;
    default: return false;
    }
}

} // namespace

ActAttack::ActAttack(Game::Zibbi* parent) : Action(parent), mStickAttack(parent), mApproach(parent) {
    mName = "Attack";
}

// Sets the point and radius together, so they always describe the same thing: the nearest part, or
// the whole body when there is no collision tree or no part is found.
void ActAttack::aim() {
    if (aimsAtParts(mTarget) && mTarget->collTree) {
        if (CollPart* part = mTarget->collTree->findNearestPart(nullptr, mParent->getPosition())) {
            mTargetPoint = part->center;
            mTargetRadius = part->radius;
            return;
        }
    }
    mTargetPoint = mTarget->getPosition();
    mTargetRadius = mTarget->getBodyRadius();
}

void ActAttack::startStickAttack() {
    StickAttackActionArg arg;
    arg.damage = mParent->getAttackDamage();
    arg.target = mTarget;
    arg.motionID = kStickMotion;
    arg.effectType = ActStickAttack::kEffectDamage;
    mStickAttack.init(&arg);
    mState = kStickAttack;
}

// The target point must be aimed at first.
void ActAttack::startApproach(uint16_t state) {
    ApproachPosActionArg arg;
    arg.target = mTargetPoint;
    // The ring lies outside the target's own radius, so a large target is approached from further
    // out.
    arg.radius = kRingMargin + mTargetRadius;
    // Only the approach that ends in a leap gets a time limit; the other passes -1.
    arg.timeLimit = state == kApproachThenLeap ? kLeapApproachTime : -1.0f;
    arg.speedUp = 1;
    arg.heightCheck = 1;
    mApproach.init(&arg);
    mState = state;
}

void ActAttack::init(ActionArg* arg) {
    checkActionArg<ActAttackArg>(arg, kAiAttackSource, kAiAttackArgLine);
    ActAttackArg* a = static_cast<ActAttackArg*>(arg);
    mTarget = a->target;
    mReserved = a->reserved;
    mGiveUpFinished = false;
    // A Zibbi already holding on skips the approach.
    if (mParent->isStickTo()) {
        startStickAttack();
        return;
    }
    const float r = randomFraction();
    aim();
    // Draws above kLeapChance choose the leap, so raising that value makes leaps rarer.
    startApproach(r > kLeapChance ? kApproachThenLeap : kApproachThenStick);
}

// Tells with 1 or 0 whether an attack can start: either the Zibbi already holds on, or the aimed
// point is within kReachHeight of it, above or below. It needs mTarget to be set and aims anew.
int ActAttack::startResult() {
    if (mParent->isStickTo()) return 1;
    aim();
    return std::fabs(mTargetPoint.y - mParent->getPosition().y) <= kReachHeight ? 1 : 0;
}

// With the target right above or on the Zibbi the leap goes straight up
// rather than along a direction it does not have.
void ActAttack::leap() {
    mState = kLeaping;
    const Vector3f d = mTargetPoint - mParent->getPosition();
    const float length = d.length();
    Vector3f n;
    if (length > 0.0f) n = d * (1.0f / length);
    // The direction is normalised with its height included, so a steep target shortens the
    // sideways speed: an offset of (3, 4, 0) gives 0.6 of kLeapSpeed along x. The rise is the same
    // for every leap.
    mParent->velocity = Vector3f(n.x * kLeapSpeed, kLeapRise, n.z * kLeapSpeed);
}

void ActAttack::giveUp() {
    mState = kGivingUp;
    mGiveUpMotion = randomFraction() > 0.5f ? kShrugMotionAlt : kShrugMotion;
    mParent->startMotion(mGiveUpMotion, mGiveUpMotion, this, nullptr);
    mGiveUpFinished = false;
}

int ActAttack::exec() {
    // A target that is gone or dead counts as success, whatever the state.
    if (!mTarget || !mTarget->isAlive()) return ACTEXEC_Success;
    // A Zibbi that holds on does not give up, and one already giving up does not start its motion
    // again.
    if (mState != kGivingUp && !mParent->isStickTo() && (mTarget->isUnderground() || mTarget->isOutOfReach())) giveUp();
    if (Game::gameSystemMode() == Game::GAME_MODE_VERSUS && mTarget->isNavi()) ZSGame::ZibSceneMgr::raiseFightCount();

    switch (mState) {
    case kStickAttack: return execStickAttack();
    case kApproachThenStick:
    case kApproachThenLeap: return execApproach();
    case kLeaping:
        // Landing without a hold leads to an approach that ends in the stick attack, so the Zibbi
        // does not leap twice in a row from here.
        if (mParent->floorTriangle) {
            aim();
            startApproach(kApproachThenStick);
        }
        return ACTEXEC_Continue;
    case kGivingUp: return execGiveUp();
    default: return ACTEXEC_Continue;
    }
}

int ActAttack::execStickAttack() {
    const int result = mStickAttack.exec();
    if (result == ACTEXEC_Success) return ACTEXEC_Success;
    // A failure while the Zibbi still holds on is passed over and the attack goes on. Only once it
    // has come off does it approach again, this time to leap.
    if (result == ACTEXEC_Fail && !mParent->isStickTo()) {
        aim();
        startApproach(kApproachThenLeap);
    }
    return ACTEXEC_Continue;
}

int ActAttack::execApproach() {
    // Aimed anew at each step so that the approach follows a moving target; the ring's radius
    // stays as it was at the start.
    aim();
    mApproach.mTarget = mTargetPoint;
    const int result = mApproach.exec();
    if (result == ACTEXEC_Fail) return ACTEXEC_Fail;
    if (result != ACTEXEC_Success) return ACTEXEC_Continue;
    // The state remembers what was chosen for the end of the approach.
    if (mState == kApproachThenStick)
        startStickAttack();
    else
        leap();
    return ACTEXEC_Continue;
}

int ActAttack::execGiveUp() {
    int result;
    if (mParent->isMotion(mGiveUpMotion)) {
        // While the shrug plays the action continues; after its end event the result is the value
        // one above Continue. If another motion has taken over, the action fails.
        result = ACTEXEC_Continue + (mGiveUpFinished ? 1 : 0);
    } else {
        mGiveUpFinished = true;
        result = ACTEXEC_Fail;
    }
    // Cleared at each step so that the Zibbi stands still while it shrugs.
    mParent->targetVelocity = Vector3f();
    return result;
}

void ActAttack::onGroundHit() {
    // exec may have seen the floor first and left the leap already; the check keeps the approach
    // from being started twice.
    if (mState != kLeaping) return;
    aim();
    startApproach(kApproachThenStick);
}

void ActAttack::onCreatureHit(Game::Zibbi*, Game::CollEvent& event) {
    if (event.other != mTarget || mState != kLeaping) return;
    // A part that cannot be held leaves the Zibbi flying on.
    if (!event.otherPart || !event.otherPart->isStickable()) return;
    // The hold must exist before the stick attack starts, since other steps read isStickTo to tell
    // whether the Zibbi has come off.
    mParent->startStick(mTarget, event.otherPart);
    startStickAttack();
}

void ActAttack::onKeyEvent(const SysShape::KeyEvent& event) {
    // End events in other states are ignored, so only one that arrives during the shrug finishes
    // it.
    if (event.type == SysShape::KeyEvent::kAnimEnd && mState == kGivingUp) mGiveUpFinished = true;
}

void ActAttack::cleanup() {
    mParent->targetVelocity = Vector3f();
    // The stick attack is cleaned up only while it is the running state.
    if (mState == kStickAttack) mStickAttack.cleanup();
}

void ActAttack::getDebugText(char* buffer) {
    // The labels are indexed by the state's number, so they must keep the order of the states.
    static const char* const kLabels[] = {"SA", "AJ", "JA", "JP", "LT"};
    std::snprintf(buffer, 64, "attack %s", mState < 5 ? kLabels[mState] : "??");
}

} // namespace ZibbiAI
