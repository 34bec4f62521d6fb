/*
 * Runs a Zibbi held by another creature, in two ways. One state sticks it to a mouth and checks
 * each frame until that hold is gone, then sends it back to walking. The other carries it to a
 * sucker: it flies in, slides along a tube if there is one, is held while a timer runs, then
 * shrinks and is counted dead. The sucker's death, or the loss of the holding part during the
 * hold, ends that sequence early.
 */
#include "CollInfo.h"
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Tube.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "src/plugProjectTervaneU/zibbi/zibbiLinks.h"
#include "zibbiStateSteps.h"

namespace Game {

using zibbiStates::kSource;

namespace {

// Let go inside, the Zibbi drops out, becomes free and cheers once up.
constexpr float kLetOutSpeed = -900.0f;
constexpr int kLetOutFlags = 0x000A;

void setScale(Zibbi* zibbi, float s) { zibbi->scale = Vector3f(s, s, s); }

} // namespace

// --- SWALLOWED -----------------------------------------------------------------

void ZibbiSwallowedState::init(Zibbi* zibbi, StateArg* arg) {
    const int motion = arg ? static_cast<IntStateArg*>(arg)->value : kDefaultMotion;
    zibbi->startMotion(motion, motion, nullptr, nullptr);
    // Holder and part are copied out before the action ends, so the stick below uses them whatever
    // ending it does to the Zibbi's own fields.
    Creature* const holder = zibbi->stickTarget;
    CollPart* const mouth = zibbi->stickPart;
    if (zibbi->getCurrActionID() != -1) zibbiBrainEndAction(*zibbi);
    if (holder && mouth) zibbi->startStickMouth(holder, mouth);
}

void ZibbiSwallowedState::exec(Zibbi* zibbi) {
    if (zibbi->isStickToMouth()) return;
    zibbi->startSound(kReleaseSound, false);
    transit(zibbi, Zibbi::kStateWalk, nullptr);
}

void ZibbiSwallowedState::cleanup(Zibbi* zibbi) {
    zibbi->endStick();
    zibbiBrainStartFree(*zibbi);
}

// --- SUIKOMI -------------------------------------------------------------------

void ZibbiSuikomiState::init(Zibbi* zibbi, StateArg* arg) {
    const auto* suikomi = static_cast<SuikomiStateArg*>(arg);
    // Without a sucker and the part that holds it there is nowhere to go.
    if (!suikomi || !suikomi->sender || !suikomi->suction) QUTException::panic(kSource, __LINE__, "Z2Assert");
    mSucker = suikomi->sender;
    // The tube may be null: flyIn then heads for the suction part and the slide is left out.
    mTubePart = suikomi->tube;
    mSuctionPart = suikomi->suction;
    mPhase = kFlyingIn;
    // Turning towards its velocity only while it has no floor.
    zibbi->setEaseVelocityOnFloor(false);
    zibbi->endStick();
}

void ZibbiSuikomiState::cleanup(Zibbi* zibbi) {
    zibbi->mHolderPart = nullptr;
    zibbi->setEaseVelocityOnFloor(true);
}

void ZibbiSuikomiState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    if (event.type == 0) zibbi->startSoundOnChannel(kInsideSound, kInsideChannel);
}

void ZibbiSuikomiState::exec(Zibbi* zibbi) {
    if (!mSucker->isAlive()) {
        // Shrinking may already have made it smaller, so the base size comes back before it walks
        // again.
        setScale(zibbi, zibbi->getBaseScale());
        zibbi->startMotion(kMotionReleased, kMotionReleased, nullptr, nullptr);
        transit(zibbi, Zibbi::kStateWalk, nullptr);
        return;
    }
    switch (mPhase) {
    case kFlyingIn: flyIn(zibbi); break;
    case kSliding: slide(zibbi); break;
    case kInside: holdInside(zibbi); break;
    case kShrinking: shrink(zibbi); break;
    default: break;
    }
}

// The timer gets its first value here, so nothing may count down earlier. Arriving without a tube,
// the Zibbi itself listens to the held motion's keys; after a slide there is no listener.
void ZibbiSuikomiState::beginInside(Zibbi* zibbi, SysShape::MotionListener* listener) {
    zibbi->mHolderPart = mSuctionPart;
    mPhase = kInside;
    zibbi->startMotion(kMotionHeld, kMotionHeld, listener, nullptr);
    mTimer = zibbi->zibbiParms().zibbiParms.jellyDigestTime.value;
}

// To the tube's start, or to the bottom of the suction part.
void ZibbiSuikomiState::flyIn(Zibbi* zibbi) {
    Vector3f target;
    if (mTubePart) {
        Sys::Tube tube;
        mTubePart->getTube(tube);
        target = tube.start;
    } else {
        // The lowest point of the part's sphere: a centre at height 50 with radius 20 gives a
        // target at 30.
        target = mSuctionPart->center - Vector3f(0.0f, mSuctionPart->radius, 0.0f);
    }
    const Vector3f d = target - zibbi->getPosition();
    const float dist = d.length();
    if (dist >= kArrivalDistance) {
        zibbi->velocity = d.normalised() * kFlySpeed;
        return;
    }
    if (mTubePart) {
        zibbi->startStick(mSucker, mTubePart);
        zibbi->setEaseVelocityOnFloor(true);
        mPhase = kSliding;
        return;
    }
    zibbi->setEaseVelocityOnFloor(true);
    beginInside(zibbi, zibbi);
}

void ZibbiSuikomiState::slide(Zibbi* zibbi) {
    Sys::Tube tube;
    mTubePart->getTube(tube);
    Vector3f axis;
    tube.getAxisVector(axis);
    zibbi->velocity = axis * kSlideSpeed;
    zibbi->moveWithCollision(systemFrameTime());
    // A ratio of 1 is the tube's end; the stick to the tube is dropped there before the hold
    // begins.
    if (tube.getRatio(zibbi->getPosition()) < 1.0f) return;
    zibbi->endStick();
    beginInside(zibbi, nullptr);
}

void ZibbiSuikomiState::countDown(Zibbi*) {
    if (!mSucker->isLivingThing()) QUTException::panic(kSource, __LINE__, "not teki (%s)!", mSucker->getCreatureName());
    // Without life in the sucker the timer stands still, which holds up both the digestion and the
    // shrinking.
    if (game_enemy_has_life(*mSucker)) mTimer -= systemFrameTime();
}

void ZibbiSuikomiState::letOut(Zibbi* zibbi) {
    BlowStateArg arg(Vector3f(0.0f, kLetOutSpeed, 0.0f), 0.0f, kLetOutFlags, mSucker, false);
    transit(zibbi, Zibbi::kStateBlow, &arg);
}

void ZibbiSuikomiState::holdInside(Zibbi* zibbi) {
    countDown(zibbi);
    // Checked before the timer, so a Zibbi released in the very frame its time runs out still gets
    // out.
    if (!zibbi->mHolderPart) {
        letOut(zibbi);
        return;
    }
    if (mTimer > 0.0f) return;
    mPhase = kShrinking;
    mTimer = kShrinkTime;
}

void ZibbiSuikomiState::shrink(Zibbi* zibbi) {
    // Keeps a Zibbi that is no longer alive from being counted dead twice.
    if (!zibbi->Creature::isAlive()) return;
    countDown(zibbi);
    // Size follows the timer: 0.25 left gives half the base size, 0.5 the full one.
    setScale(zibbi, zibbi->getBaseScale() * mTimer * 2.0f);
    if (mTimer > 0.0f) return;
    zibbiStates::countDeath(*zibbi, DeathMgr::Killed);
    removeZibbi(zibbi);
}

} // namespace Game
