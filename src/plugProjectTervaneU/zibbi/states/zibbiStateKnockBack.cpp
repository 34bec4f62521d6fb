/*
 * Takes a Zibbi through being blown away, lying, getting up, tripping and falling to the ground. A
 * blow flies at its stored velocity, then slides, and on touching ground either kills the Zibbi or
 * passes its flags on to the lying state, whose cleanup picks squad, free action or neither.
 * Phases advance both on the motion's end key and by polling in exec, so a motion replaced by
 * another still moves the state on. A fall ends as a buried sprout if the floor and the counts
 * allow it, otherwise in the walk state.
 */
#include "Game/ZibbiStates/KnockBack.h"

#include "Game/PlayData/GameStat.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Map/MapMgr.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TZbkEffect.h"
#include "Sys/Triangle.h"
#include "sysMath.h"
#include "zibbiStateHurt.h"

namespace Game {

using namespace zibbiHurt;

namespace {

constexpr int kMotionBlown = 22;
constexpr int kMotionDown = 23;
constexpr int kMotionGetUp = 14;
constexpr int kMotionFall = 9;
constexpr int kMotionTripLong = 60;
constexpr int kMotionTripShort = 26;
// The blown Zibbi's voices: blown with its head, losing it, blown to death,
// left to itself afterwards, and buried as a sprout.
constexpr uint32_t kVoiceBlown = 10324;
constexpr uint32_t kVoiceLoseHead = 10310;
constexpr uint32_t kVoiceBlownDead = 10251;
constexpr uint32_t kVoiceLeftAlone = 10303;
constexpr uint32_t kVoiceBuried = 10263;
constexpr int kEmotionAfterBlow = 5;
// A map with this many walking Zibbis makes no more sprouts of falling ones.
constexpr int kMostWalkingForBurial = 98;
constexpr float kBurialSplashScale = 1.2f;

void loseHead(Zibbi& zibbi) { zibbi.changeHappa(Zibbi::Leaf); }

} // namespace

// --- BLOW ----------------------------------------------------------------------

void ZibbiBlowState::init(Zibbi* zibbi, StateArg* arg) {
    if (!arg) QUTException::panic(kSource, __LINE__, "flick needs ZibbiBlowInitArg !\n");
    auto* blow = static_cast<BlowStateArg*>(arg);
    mBlow = blow->velocity;
    mHeadLossChance = blow->value;
    mKills = blow->flag;
    // The argument's kind is used as a set of bits: this state tests kLoseHeadAtOnce and later
    // hands the whole set to the lying state, which reads its own bits from it.
    mFlags = uint16_t(blow->kind);
    mCause = blow->sender;
    mWhistled = false;
    mPhase = 0;
    playMotion(*zibbi, kMotionBlown, zibbi);
    // Adds up to a tenth at random, so an upward speed of 100 becomes 100 to 110. It is set once
    // here, while exec renews only x and z.
    zibbi->velocity.y = mBlow.y * (1.0f + 0.1f * randomFraction());
    // It faces where the blow came from.
    zibbi->faceDir = normalizeAngle(tableAtan2(mBlow.x, mBlow.z) + kPi);
    if (!(mFlags & kLoseHeadAtOnce)) {
        zibbi->startSound(kVoiceBlown, true);
    } else if (zibbi->mHappa != Zibbi::Leaf) {
        // Must come before loseHead, because the effect is given the head the Zibbi still has.
        efx::createHanaChirashi(zibbi->position, zibbi->mHappa);
        zibbi->startSound(kVoiceLoseHead, true);
        loseHead(*zibbi);
    }
    letGo(*zibbi);
}

// From exec the Zibbi listens to the motion; from the end key nobody does, and motionEnded then
// goes by the last frame instead of a sent end.
void ZibbiBlowState::startSliding(Zibbi* zibbi, SysShape::MotionListener* listener) {
    mPhase = 1;
    playMotion(*zibbi, kMotionDown, listener);
}

void ZibbiBlowState::exec(Zibbi* zibbi) {
    letGo(*zibbi);
    if (mPhase == 0) {
        // The sideways speed is written back each frame, so nothing slows the flight until the
        // slide begins.
        zibbi->velocity.x = mBlow.x;
        zibbi->velocity.z = mBlow.z;
        if (motionEnded(*zibbi, kMotionBlown)) startSliding(zibbi, zibbi);
        return;
    }
    // At 60 frames a second this is about 0.949 per frame, which makes 0.9 over two frames.
    const float slowing = perThirtieth(0.9f);
    zibbi->velocity.x *= slowing;
    zibbi->velocity.z *= slowing;
    if (motionEnded(*zibbi, kMotionDown))
        zibbi->changeState(Zibbi::kStateWalk);
    else if (zibbi->groundTriangle)
        onGroundHit(zibbi, zibbi->groundTriangle);
}

void ZibbiBlowState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    if (event.type == kKeyEnd && mPhase == 0) startSliding(zibbi, nullptr);
}

void ZibbiBlowState::onWhistle(Zibbi* zibbi, Navi* captain) {
    // Only remembered here: the flight goes on, and onGroundHit turns it into the lying state's
    // whistle flag.
    mWhistled = true;
    zibbi->mCaptain = captain;
}

void ZibbiBlowState::onGroundHit(Zibbi* zibbi, Sys::Triangle*) {
    // A chance of 0.3 costs the head when the roll falls below 0.3. A Zibbi that is already a leaf
    // has nothing to lose and makes no sound.
    if (mHeadLossChance > randomFraction() && zibbi->mHappa != Zibbi::Leaf) {
        loseHead(*zibbi);
        if (mCause) zibbi->startContactSound(mCause, 10250, -1);
    }
    if (mKills) {
        zibbi->startSound(kVoiceBlownDead, true);
        // The death is counted while the Zibbi is still in place, before it is removed. The return
        // keeps a dead Zibbi out of the lying state.
        countDeath(*zibbi, DeathMgr::BlownUp);
        removeZibbi(zibbi);
        zibbi->changeState(Zibbi::kStateDead);
        return;
    }
    int16_t flags = int16_t(mFlags);
    if (mWhistled) flags = int16_t(flags | ZibbiKokeDamageState::kWhistled);
    KokeDamageStateArg lying(flags, 1.0f);
    zibbi->changeState(Zibbi::kStateKokeDamage, &lying);
}

// --- KOKEDAMAGE ----------------------------------------------------------------

void ZibbiKokeDamageState::init(Zibbi* zibbi, StateArg* arg) {
    auto* lying = static_cast<KokeDamageStateArg*>(arg);
    // Without an argument there are no flags and no lying time, so the Zibbi starts getting up as
    // soon as phase 1 first runs.
    mFlags = lying ? lying->flags : int16_t(0);
    mLyingTimer = lying ? lying->lyingTime : 0.0f;
    mPhase = 0;
    playMotion(*zibbi, kMotionDown, zibbi);
}

void ZibbiKokeDamageState::exec(Zibbi* zibbi) {
    standStill(*zibbi);
    switch (mPhase) {
    case 0:
        if (motionEnded(*zibbi, kMotionDown)) mPhase = 1;
        break;
    case 1:
        // The timer runs only in phase 1. A whistle during phase 0 sets it to 0, yet the fall
        // motion still plays out first.
        mLyingTimer -= frameTime();
        if (mLyingTimer <= 0.0f) {
            playMotion(*zibbi, kMotionGetUp, zibbi);
            mPhase = 2;
        }
        break;
    default:
        if (!motionEnded(*zibbi, kMotionGetUp)) break;
        if (mFlags & kEmotionAfter) {
            EmotionStateArg emotion(kEmotionAfterBlow);
            zibbi->changeState(Zibbi::kStateEmotion, &emotion);
        } else {
            zibbi->changeState(Zibbi::kStateWalk);
        }
        break;
    }
}

void ZibbiKokeDamageState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    if (event.type != kKeyEnd) return;
    if (mPhase == 0)
        mPhase = 1;
    else if (mPhase == 2)
        zibbi->changeState(Zibbi::kStateWalk);
}

void ZibbiKokeDamageState::onWhistle(Zibbi* zibbi, Navi* captain) {
    mFlags = int16_t(mFlags | kWhistled);
    mLyingTimer = 0.0f;
    zibbi->mCaptain = captain;
}

// Getting up decides where the Zibbi goes next: to the captain who whistled,
// on its own, or nowhere with a sigh.
void ZibbiKokeDamageState::cleanup(Zibbi* zibbi) {
    // Cleanup runs on every way out of the state, death included, and a dead Zibbi must not join a
    // squad or start an action.
    if (!zibbi->isAlive()) return;
    // The whistle outranks the other flags. With kFreeAfter set and no whistle, a Gloamlet gets
    // neither the voice nor the free action.
    if (mFlags & kWhistled)
        joinSquad(*zibbi, zibbi->mCaptain, ZibbiAI::ActFormationInitArg::kJoinGrace);
    else if (!(mFlags & kFreeAfter))
        zibbi->startSound(kVoiceLeftAlone, true);
    else if (zibbi->mKind != Zibbi::Gloamlet)
        startFree(*zibbi);
}

// --- FLICK ---------------------------------------------------------------------

void ZibbiFlickState::init(Zibbi*, StateArg*) { QUTException::panic(kSource, __LINE__, "flick:init:erase\n"); }

// Both methods panic, so no Zibbi may be put into this state; being blown away is handled by
// ZibbiBlowState.
void ZibbiFlickState::exec(Zibbi*) { QUTException::panic(kSource, __LINE__, "flick:exec:erase\n"); }

// --- KOKE ----------------------------------------------------------------------

void ZibbiKokeState::init(Zibbi* zibbi, StateArg*) {
    if (randomFraction() < 0.99f) {
        playMotion(*zibbi, kMotionTripLong, zibbi);
        mKind = 1;
    } else {
        playMotion(*zibbi, kMotionTripShort, zibbi);
        mKind = 0;
    }
    // Gives 3 to 6 struggles: a roll of 0.5 makes 3 + 2 = 5. With a count of 3, struggleLoop ends
    // the motion on the third loop key.
    mStruggles = uint8_t(3 + int(4.0f * randomFraction()));
}

void ZibbiKokeState::exec(Zibbi* zibbi) {
    if (!zibbi->isMotion(kMotionTripShort) && !zibbi->isMotion(kMotionTripLong)) {
        zibbi->changeState(Zibbi::kStateWalk);
        return;
    }
    zibbi->targetVelocity = zibbi->targetVelocity * 0.955f;
}

void ZibbiKokeState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    switch (event.type) {
    case kKeyLoop: struggleLoop(*zibbi, mStruggles); break;
    case kKeyAction: standStill(*zibbi); break;
    case kKeyVoice: zibbi->startSound(mKind == 1 ? 10307 : 10308, true); break;
    case kKeyEnd: zibbi->changeState(Zibbi::kStateWalk); break;
    default: break;
    }
}

// --- FALLMECK ------------------------------------------------------------------

void ZibbiFallMeckState::init(Zibbi* zibbi, StateArg* arg) {
    playMotion(*zibbi, kMotionFall, nullptr);
    letGo(*zibbi);
    auto* bury = static_cast<IntStateArg*>(arg);
    mBury = bury && bury->value != 0;
}

void ZibbiFallMeckState::exec(Zibbi* zibbi) {
    if (zibbi->groundTriangle) onGroundHit(zibbi, zibbi->groundTriangle);
}

void ZibbiFallMeckState::onPlatformHit(Zibbi* zibbi, PlatEvent&) { zibbi->changeState(Zibbi::kStateWalk); }

// A fall told to bury (a sprout thrown into the field) does not ask the
// floor's own burial code.
bool ZibbiFallMeckState::mayBury(Zibbi* zibbi, Sys::Triangle* floor) {
    if (!floor || !ItemZibbihead::mgr) return false;
    // The limit itself still passes: with 98 walking Zibbis the burial goes on, with 99 it is
    // refused, even for a fall told to bury.
    if (GameStat::mFieldZibbis.total() > kMostWalkingForBurial) return false;
    if (mBury) return true;
    return !floor->code.isUnburiable() && zibbi->canBeBuried();
}

bool ZibbiFallMeckState::bury(Zibbi* zibbi) {
    Vector3f at = zibbi->getPosition();
    if (mapMgr) at.y = mapMgr->getMinY(at);
    ItemZibbihead::InitArg sprout(zibbi->mKind, at);
    // The Zibbi becomes the sprout: the field keeps its count.
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthAlways;
    ItemZibbihead::Item* born = ItemZibbihead::mgr->birth(sprout);
    // The mode is static and shared by all births, so it has to be put back before the failure
    // check can return.
    ZibbiMgr::sBirthMode = ZibbiMgr::kBirthLimited;
    if (!born) return false;
    if (zibbi->inWater()) {
        efx::ArgScale splash(at, kBurialSplashScale);
        efx::TEnemyDive().create(&splash);
    } else {
        efx::createSimpleZbkAp(at);
        zibbi->startSound(kVoiceBuried, true);
    }
    ZibbiKillArg quiet(ZibbiKillArg::kQuiet);
    // Comes last, once the sprout is known to exist; a failed birth leaves the Zibbi alive to walk
    // on.
    removeZibbi(zibbi, &quiet);
    return true;
}

void ZibbiFallMeckState::onGroundHit(Zibbi* zibbi, Sys::Triangle* floor) {
    // After a burial the Zibbi has been removed, so its state must not be changed any more.
    if (mayBury(zibbi, floor) && bury(zibbi)) return;
    zibbi->changeState(Zibbi::kStateWalk);
}

} // namespace Game
