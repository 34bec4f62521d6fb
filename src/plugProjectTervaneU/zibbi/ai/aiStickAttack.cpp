/*
 * Makes a Zibbi strike a target for one playing of an attack motion. The motion's key events open
 * and close a window, exec lands at most one hit in each window, and a separate key plays the
 * effect for the latest result. So exec and onKeyEvent share the window, hit and landed flags,
 * which init must reset first. Effects and sounds depend on the effect type given by the caller,
 * and for some types on the hit record kept by the target.
 */
#include "CollInfo.h"
#include "Game/Creature.h"
#include "Game/Interaction.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/ActStickAttack.h"
#include "efx/TZbkEffect.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/AnimMgr.h"
#include "efx/TSimple.h"
#include "aiRandom.h"

namespace ZibbiAI {

namespace {

// The primitives share one source name in the game's stop reports.
constexpr const char* kAiStickAttackSource = "plugProjectTervaneU/aiPrimitives";
constexpr int kAiStickAttackArgLine = 2331;

// The Zibbi's cries as it starts to hit, a refused hit, and the hits' sounds.
constexpr uint32_t kSoundStart = 10246;
constexpr uint32_t kSoundStartDoped = 10322;
constexpr uint32_t kSoundRefused = 10247;
constexpr uint32_t kSoundContact = 10248;
constexpr uint32_t kSoundGate1 = 10277;
constexpr uint32_t kSoundGate2 = 10276;
constexpr uint32_t kSoundElectric = 10317;
constexpr uint32_t kSoundBridge = 10279;
constexpr uint32_t kSoundBarrel = 10278;
constexpr uint32_t kSoundGeyser = 10275;
constexpr uint32_t kSoundWeed = 14338;
constexpr uint32_t kSoundDig = 10319;

template <typename Effect>
void startEffect(const Vector3f& at) {
    Effect effect;
    efx::Arg arg(at);
    effect.create(&arg);
}

} // namespace

ActStickAttack::ActStickAttack(Game::Zibbi* zibbi) : Action(zibbi) { mName = "StickAttack"; }

void ActStickAttack::init(ActionArg* arg) {
    checkActionArg<StickAttackActionArg>(arg, kAiStickAttackSource, kAiStickAttackArgLine);
    StickAttackActionArg* a = static_cast<StickAttackActionArg*>(arg);
    mTarget = a->target;
    mDamage = a->damage;
    mEffectType = a->effectType;
    // A Zibbi that already clings keeps the plain attack motion.
    mMotion = kDefaultMotion;
    if (!mParent->isStickTo() && a->motionID != -1) mMotion = a->motionID;
    mParent->startMotion(mMotion, mMotion, this, nullptr);

    // Remembered so that exec can tell a Zibbi that lost its hold from one that was never clinging
    // and strikes from the ground.
    mWasStuck = mParent->isStickTo();
    mWindowOpen = false;
    mMotionFinished = false;
    mHitDone = false;
    mLastHitLanded = false;
    mParent->targetVelocity = Vector3f();
    mParent->startContactSound(mTarget, mParent->isDoped() ? kSoundStartDoped : kSoundStart, false);
}

void ActStickAttack::onKeyEvent(const SysShape::KeyEvent& event) {
    switch (event.type) {
    case kKeyOpen: mWindowOpen = true; break;
    case kKeyClose:
        mWindowOpen = false;
        // Closing the window re-arms the hit, so a motion with several open and close pairs can
        // strike once in each.
        mHitDone = false;
        break;
    case kKeyHitEffect: playHitEffect(); break;
    case kKeyEnd: mMotionFinished = true; break;
    default: break;
    }
}

int ActStickAttack::exec() {
    // Success means that the target is gone. The stick is ended here because there is nothing left
    // to hold on to.
    if (!mTarget || !mTarget->isAlive()) {
        mParent->endStick();
        return ACTEXEC_Success;
    }
    const bool fellOff = mWasStuck && !mParent->isStickTo();
    // The end of the motion is a Fail even when its hits landed, so a caller that wants more blows
    // has to start the action again.
    if (mMotionFinished || !mParent->isMotion(mMotion) || fellOff) return ACTEXEC_Fail;
    if (!mWindowOpen || mHitDone) return ACTEXEC_Continue;
    hit();
    return ACTEXEC_Continue;
}

void ActStickAttack::hit() {
    // A marked Zibbi goes through the motions without harming.
    const float damage = mParent->isMarked() ? 0.0f : mDamage;
    Game::InteractAttack attack(mParent, damage, mParent->stickPart);
    // Set whether or not the target accepts the blow, so a refused hit also uses up the window
    // instead of being retried on the next frame.
    mHitDone = true;
    mLastHitLanded = mTarget->stimulate(attack);
    if (!mLastHitLanded) mParent->startContactSound(mTarget, kSoundRefused, false);
}

void ActStickAttack::playHitEffect() {
    const Vector3f at = mParent->getPosition();
    // This is the result of the last hit made, not of a new one. Before any hit has landed the
    // flag is still false from init, so the plain effect shows.
    if (!mLastHitLanded) {
        efx::createAttackHit(at);
        return;
    }
    switch (mEffectType) {
    case kEffectDamage:
        if (mParent->isDoped())
            startEffect<efx::TZbkAttackDP>(mParent->mHappaTop);
        else
            startEffect<efx::ZibbiDamage>(mParent->mHappaTop);
        mParent->startContactSound(mTarget, kSoundContact, false);
        break;
    case kEffectGate1: playCountedHit(kSoundGate1); break;
    case kEffectGate2: playCountedHit(kSoundGate2); break;
    case kEffectElectric: playCountedHit(kSoundElectric); break;
    case kEffectBridge: playCountedHit(kSoundBridge); break;
    case kEffectStone: playStoneHit(); break;
    case kEffectDig:
        efx::createAttackHit6(mParent->mHappaTop);
        mParent->startContactSound(mTarget, kSoundDig, false);
        break;
    case kEffectContact: mParent->startContactSound(mTarget, kSoundContact, false); break;
    default: break;
    }
}

// A hit on a target that keeps a record of its hits sounds only as often as
// the record's percentage lets through, and counts when it does; a target
// without a record shows the effect alone.
void ActStickAttack::playCountedHit(uint32_t sound) {
    Game::HitRecord* record = mTarget->getHitRecord();
    if (!record) {
        showCountedHit();
        return;
    }
    // A higher percentage means fewer hits get through: at 30 the limit is 0.7, so about seven
    // draws in ten pass. At 0 every draw passes, since the fraction stays below 1. A draw that
    // fails skips the effect and the count as well as the sound.
    if (randomFraction() > float(100 - record->percent) / 100.0f) return;
    showCountedHit();
    mParent->startContactSound(mTarget, sound, false);
    ++record->count;
}

void ActStickAttack::showCountedHit() {
    const Vector3f at = mParent->getPosition();
    switch (mEffectType) {
    case kEffectGate1: startEffect<efx::TGate1Attack>(at); break;
    case kEffectGate2: startEffect<efx::TGate2Attack>(at); break;
    case kEffectBridge: startEffect<efx::TBridgeAttack>(at); break;
    // Electric hits come here too, as they have a sound of their own but share the general effect.
    default: efx::createAttackHit3(at); break;
    }
}

// The effect shows for any target, while the sound depends on what was struck. Types not listed
// stay silent.
void ActStickAttack::playStoneHit() {
    startEffect<efx::TStoneAttack>(mParent->getPosition());
    switch (mTarget->getTypeID()) {
    case Game::Creature::kTypeBarrel: mParent->startContactSound(mTarget, kSoundBarrel, false); break;
    case Game::Creature::kTypeBigFountain: mParent->startContactSound(mTarget, kSoundGeyser, false); break;
    case Game::Creature::kTypeWeed: mParent->startContactSound(mTarget, kSoundWeed, false); break;
    default: break;
    }
}

// Lets go however the action ended, since a Fail in exec leaves the Zibbi clinging.
void ActStickAttack::cleanup() { mParent->endStick(); }

} // namespace ZibbiAI
