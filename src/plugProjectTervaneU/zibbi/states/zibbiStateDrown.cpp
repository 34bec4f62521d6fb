/*
 * Carries a Zibbi through drowning: it sinks and surfaces, struggles at the water line for a
 * number of motion beats, then goes under and dies. Key events and exec both drive mPhase: the
 * events count beats and speed up the rise, while exec holds the body to the water and steps in
 * when a motion has been lost. Once mWhistled is set the struggling Zibbi paddles towards a
 * captain, and once mLeftWater is set it leaps out into the EMOTION state.
 */
#include "Game/PlayData/BirthDeathMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "efx/TZbkEffect.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "Game/Map/seaMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"
#include "src/plugProjectTervaneU/zibbi/zibbiLinks.h"
#include "zibbiStateSteps.h"

namespace Game {

namespace {

// Thrown out of the water towards the caller, then glad of it.
constexpr float kLeapUp = 160.0f;
constexpr float kLeapAlong = 100.0f;
constexpr int16_t kEmotionSaved = 5;
constexpr float kSinkSpeed = -5.0f;
constexpr float kRiseSpeed = 60.0f;
constexpr float kRiseAcceleration = 500.0f;
constexpr float kPaddleFactor = 0.5f;
constexpr float kSteerRate = 30.0f;
constexpr int kFirstBeats = 6;

} // namespace

// ZibbiFSM::transit drops other requests without a word, so ordinary orders cannot pull a Zibbi
// out of drowning. EMOTION has to stay in the list, since leaveWater goes through the same check.
bool ZibbiDrownState::acceptsTransit(Zibbi*, Zibbi::StateID id) {
    return id == Zibbi::kStateEmotion || id == Zibbi::kStatePressed || id == Zibbi::kStateWaterHanged;
}

void ZibbiDrownState::init(Zibbi* zibbi, StateArg*) {
    zibbiBrainStartFree(*zibbi);
    zibbi->startMotion(kMotionSink, kMotionSink, zibbi, nullptr);
    if (zibbi->isMotion(kMotionSink)) {
        mPhase = kSurfacing;
    } else {
        mPhase = kStruggling;
        zibbi->startMotion(kMotionStruggle, kMotionStruggle, zibbi, nullptr);
    }
    // Gives 6 or 7 beats for a pc_rand() from 0 to 32767: 16383 * 2 / 32768 is 0 and adds none,
    // 16384 adds 1.
    mBeatsLeft = int16_t(kFirstBeats + pc_rand() * 2 / 32768);
    zibbi->targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    zibbiStates::letGo(*zibbi);
    // The state object outlives a single drowning, so what an earlier one left in these fields
    // must be cleared.
    mCaller = nullptr;
    mSurfacing = kRisingSlowly;
    mWhistled = false;
    mLeftWater = false;
    // Drowning ends the panic's fire, bubble and gas with their end effects.
    if (zibbi->mEffect) zibbi->mEffect->endPanicEffects();
}

void ZibbiDrownState::onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) {
    switch (event.type) {
    case 0: zibbi->startSoundOnChannel(kSplashSound, kSplashChannel); break;
    case 1:
        if (mPhase == kStruggling && --mBeatsLeft == 0) goUnder(zibbi);
        break;
    case 2:
        if (mPhase == kSurfacing) mSurfacing = kRisingFast;
        break;
    case 1000:
        if (mPhase == kGoingUnder) drown(zibbi);
        break;
    default: break;
    }
}

void ZibbiDrownState::goUnder(Zibbi* zibbi) {
    mPhase = kGoingUnder;
    zibbi->startMotion(kMotionGoUnder, kMotionGoUnder, zibbi, nullptr);
}

// The motion's end and the frame's check may both find it under: one death.
void ZibbiDrownState::drown(Zibbi* zibbi) {
    if (!zibbi->Creature::isAlive()) return;
    DeathMgr::inc(DeathMgr::Drowned);
    zibbi->mStatEnemyIndex = -1;
    removeZibbi(zibbi);
}

void ZibbiDrownState::leaveWater(Zibbi* zibbi) {
    if (mCaller) {
        const Vector3f to = mCaller->getPosition() - zibbi->getPosition();
        // The angle is measured from +z, so below sine goes to x and cosine to z. A caller
        // straight along +x gives a quarter turn and a leap of (100, 160, 0).
        zibbi->faceDir = tableAtan2(to.x, to.z);
    }
    const float f = zibbi->faceDir;
    zibbi->velocity = Vector3f(kLeapAlong * tableSin(f), kLeapUp, kLeapAlong * tableCos(f));
    EmotionStateArg arg(kEmotionSaved);
    transit(zibbi, Zibbi::kStateEmotion, &arg);
}

// True lets exec go on with this frame's struggle and death checks, false ends the frame. Reads
// waterBox without a test, so the caller must have made one.
bool ZibbiDrownState::floatInWater(Zibbi* zibbi) {
    const float line = *zibbi->waterBox->getSeaHeightPtr() - kSurfaceDepth;
    Vector3f& v = zibbi->velocity;
    Vector3f& target = zibbi->targetVelocity;
    switch (mPhase) {
    case kGoingUnder: v = target = Vector3f(0.0f, kSinkSpeed, 0.0f); return true;
    case kStruggling:
        if (zibbi->getPosition().y < line) {
            const Vector3f at = zibbi->getPosition();
            zibbi->setPosition(Vector3f(at.x, line, at.z), false);
        }
        v.y = 0.0f;
        target.y = 0.0f;
        return true;
    default: break;
    }
    if (mSurfacing == kRisingSlowly) {
        v.x = v.z = 0.0f;
        // The limit is tested before the step, so the speed can pass it once: from rest at 1/30 s
        // a frame it goes 16.7, 33.3, 50, 66.7 and then gains no more.
        if (v.y < kRiseSpeed) v.y += kRiseAcceleration * systemFrameTime();
        target = Vector3f(0.0f, v.y, 0.0f);
        return false;
    }
    if (mSurfacing != kRisingFast) return false;
    v = target = Vector3f(0.0f, kRiseSpeed, 0.0f);
    const Vector3f at = zibbi->getPosition();
    if (at.y >= line) {
        zibbi->setPosition(Vector3f(at.x, line, at.z), false);
        mPhase = kStruggling;
        zibbi->startMotion(kMotionStruggle, kMotionStruggle, zibbi, nullptr);
        zibbi->startSoundOnChannel(kSplashSound, kSplashChannel);
    }
    return true;
}

void ZibbiDrownState::exec(Zibbi* zibbi) {
    if (mLeftWater) {
        leaveWater(zibbi);
        return;
    }
    if (zibbi->waterBox && !floatInWater(zibbi)) return;
    // The beat count relies on the motion's key events, so a struggle motion that was replaced or
    // never started moves the phase on here. If the go-under motion fails to start as well, the
    // next line ends the Zibbi in the same frame.
    if (mPhase == kStruggling && !zibbi->isMotion(kMotionStruggle)) goUnder(zibbi);
    if (mPhase == kGoingUnder && !zibbi->isMotion(kMotionGoUnder)) drown(zibbi);
    if (mPhase != kStruggling) return;
    paddle(zibbi);
}

// The whistling captain, else its own, else the last live captain in reach.
Navi* ZibbiDrownState::paddleTarget(Zibbi* zibbi) {
    if (mCaller) return mCaller;
    if (zibbi->mCaptain) return zibbi->mCaptain;
    Navi* found = nullptr;
    if (!naviMgr) return nullptr;
    for (int i = 0; i < 2 && i < naviMgr->capacity; ++i) {
        Navi* captain = &naviMgr->objects[i];
        if (captain->isAlive() && captain->getPosition().distance(zibbi->getPosition()) < kCaptainReach)
            found = captain;
    }
    return found;
}

void ZibbiDrownState::paddle(Zibbi* zibbi) {
    Navi* const captain = paddleTarget(zibbi);
    if (!mWhistled) {
        zibbi->targetVelocity.x = zibbi->targetVelocity.z = 0.0f;
        zibbi->velocity.x = zibbi->velocity.z = 0.0f;
        return;
    }
    if (!captain) return;
    mSwimVelocity = (captain->getPosition() - zibbi->getPosition()).normalised() * zibbi->getSpeed(kPaddleFactor);
    const Vector3f delta = mSwimVelocity - zibbi->targetVelocity;
    // At 1/30 s a frame the step is 1: a difference of 5 closes by 1, one of 0.5 by only 0.033.
    const float step = kSteerRate * systemFrameTime();
    // Close to the wish the steering creeps at one unit a second.
    zibbi->targetVelocity += delta.normalised() * (delta.length() > step ? step : systemFrameTime());
    zibbi->velocity = zibbi->targetVelocity;
}

} // namespace Game
