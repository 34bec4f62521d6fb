/*
 * Sends a Zibbi to work on a flock, member by member, until the item that owns the flock is dead.
 * ActWeed takes one of the flock's worker places, walks to the nearest member and hands it to
 * ActFlockAttack, then looks for the next. ActFlockAttack plays one motion per start and lands its
 * hits when the motion's key events allow them. The place taken in init is given back in cleanup,
 * so the two must be paired.
 */
#include <cstdio>

#include "Game/Creature.h"
#include "Game/Interaction.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActWeed.h"
#include "Game/Map/flockMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "efx/TSimple.h"
#include "efx/TWeedPull.h"

namespace ZibbiAI {

namespace {
const char* const kAiWeedSource = "plugProjectTervaneU/aiWeed";
} // namespace

ActWeed::ActWeed(Game::Zibbi* parent) : Action(parent), mFlockAttack(parent), mApproach(parent) { mName = "Weed"; }

void ActWeed::init(ActionArg* arg) {
    checkActionArg<ActWeedArg>(arg, kAiWeedSource, 120);
    mItem = static_cast<ActWeedArg*>(arg)->weed;
    if (!mItem) QUTException::panic(kAiWeedSource, 127, "ActWeed:no target");
    mFlock = mItem->getFlockMgr();
    if (!mFlock) QUTException::panic(kAiWeedSource, 130, "no flockmgr");
    // With no room left no place is taken. exec then fails at once, and cleanup leaves the count
    // alone.
    mCounted = !mFlock->isFullOfWorkers();
    if (mCounted) ++mFlock->workerCount;
    mState = kApproaching;
    takeNearest();
}

int ActWeed::nearestMember() { return mFlock->getNearestFlock(mParent->getPosition()); }

void ActWeed::takeNearest() {
    mMemberIndex = nearestMember();
    // An index of -1 means no member was found, and the state stays as it was. After an attack
    // that is kAttacking, so the ended attack answers again on the next frame and the search is
    // repeated.
    if (mMemberIndex != -1) approachMember();
}

void ActWeed::approachMember() {
    mMemberPosition = mFlock->getFlockPosition(mMemberIndex);
    const float reach = mFlock->askKind(mMemberIndex) ? kWeedReach : kMemberReach;
    ApproachPosActionArg arg;
    arg.target = mMemberPosition;
    // The member's own size is added, so the Zibbi stops at its edge and not at its centre.
    arg.radius = mFlock->getFlock(mMemberIndex)->getSize() + reach;
    arg.timeLimit = -1.0f;
    mApproach.init(&arg);
    mState = kApproaching;
}

void ActWeed::attackMember() {
    FlockAttackActionArg arg;
    arg.memberIsWeed = mFlock->askKind(mMemberIndex);
    arg.attackPower = mParent->getAttackDamage();
    arg.weed = mItem;
    arg.memberIndex = mMemberIndex;
    mFlockAttack.init(&arg);
    mState = kAttacking;
}

int ActWeed::exec() {
    // A flock already worked by as many Zibbis as it takes sends this one away.
    if (!mCounted || !mItem) return ACTEXEC_Fail;
    if (mState == kAttacking) {
        const int result = mFlockAttack.exec();
        if (result == ACTEXEC_Continue) return ACTEXEC_Continue;
        // Success from the attack can also mean a single finished member. Only the item's death
        // ends the whole job; otherwise the next member is sought, also after a failed attack.
        if (result == ACTEXEC_Success && !mItem->isAlive()) return ACTEXEC_Success;
        takeNearest();
        return ACTEXEC_Continue;
    }
    if (mMemberIndex == -1) takeNearest();
    if (!mItem->isAlive()) return ACTEXEC_Success;
    // No member left to walk to while the item lives on: wait for one rather
    // than ask the flock for the place of none.
    if (mMemberIndex == -1) return ACTEXEC_Continue;
    mMemberPosition = mFlock->getFlockPosition(mMemberIndex);
    // The place is read afresh on each frame and written straight into the approach, which follows
    // a moving member without being started again.
    mApproach.mTarget = mMemberPosition;
    if (mApproach.exec() == ACTEXEC_Success && mState == kApproaching) attackMember();
    return ACTEXEC_Continue;
}

void ActWeed::cleanup() {
    if (mState == kAttacking) mFlockAttack.cleanup();
    if (mCounted) --mFlock->workerCount;
    // Keeps a second cleanup from giving the same place back twice.
    mCounted = false;
}

void ActWeed::getDebugText(char* buffer) { std::snprintf(buffer, 64, "Weed %s", mState == kAttacking ? "SA" : "AJ"); }

void ActFlockAttack::init(ActionArg* arg) {
    checkActionArg<FlockAttackActionArg>(arg, kAiWeedSource, 276);
    auto* a = static_cast<FlockAttackActionArg*>(arg);
    mPower = a->attackPower;
    mItem = a->weed;
    mMemberIndex = a->memberIndex;
    mPullMode = a->memberIsWeed;
    mMotion = mPullMode ? kPullMotion : kHitMotion;
    mParent->startMotion(mMotion, mMotion, this, nullptr);
    // Flags from the previous member must go, or a leftover kMotionEnded would end this attack on
    // its first frame.
    mKeyFlags = 0;
    mParent->targetVelocity = Vector3f(0, 0, 0);
}

void ActFlockAttack::onKeyEvent(const SysShape::KeyEvent& event) {
    switch (event.type) {
    // Key 2 opens a hit and key 3 closes it. After a hit both flags are set and block another
    // until key 3 clears them and key 2 comes again.
    case 3: mKeyFlags &= uint8_t(~(kHitPending | kHitDone)); break;
    case 2: mKeyFlags |= kHitPending; break;
    case SysShape::KeyEvent::kAnimEnd: mKeyFlags |= kMotionEnded; break;
    default: break;
    }
}

int ActFlockAttack::exec() {
    if (!mItem || !mItem->isAlive()) return ACTEXEC_Success;
    // Tested before isMotion, because a motion that has ended may no longer be the current one and
    // would be taken for an interruption.
    if (mKeyFlags & kMotionEnded) return (mKeyFlags & kMemberFinished) ? ACTEXEC_Success : ACTEXEC_Fail;
    if (!mParent->isMotion(mMotion)) return ACTEXEC_Fail;
    if ((mKeyFlags & (kHitPending | kHitDone)) != kHitPending) return ACTEXEC_Continue;
    Game::InteractFlockAttack attack(mParent, mMemberIndex, mPower);
    // A refused hit leaves kHitPending alone, so it is tried again on the next frame while the key
    // window is open.
    if (!mItem->stimulate(attack)) return ACTEXEC_Continue;
    if (mPullMode) {
        efx::Arg at(attack.mHitPoint);
        efx::TWeedPull().create(&at);
        mParent->startContactSound(mItem, kPullSound, false);
    } else {
        mParent->startContactSound(mItem, kHitSound, false);
        efx::Arg at(mParent->getPosition());
        if (mParent->isDoped())
            efx::TZbkAttackDP().create(&at);
        else
            efx::ZibbiDamage().create(&at);
    }
    mKeyFlags |= kHitDone;
    // Only noted here. The motion plays to its end before success is reported, and key 3 does not
    // clear this flag.
    if (attack.mFinished) mKeyFlags |= kMemberFinished;
    return ACTEXEC_Continue;
}

} // namespace ZibbiAI
