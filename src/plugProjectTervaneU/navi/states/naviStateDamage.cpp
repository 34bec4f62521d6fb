// The captain's hurt states: the short reaction after a hit, the flick
// through the air, the fall from above, lying knocked down and lying flat.
#include <algorithm>
#include <cmath>

#include "Game/GameSystem.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/seaMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/AnimMgr.h"
#include "System.h"
#include "src/plugProjectTervaneU/navi/naviTime.h"
#include "efx/TEnemyGeneral.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game {

namespace {

constexpr const char* kNaviStateDamageSource = "src/plugProjectTervaneU/naviState";

enum Motion : int {
    kMotionHurt = 4,
    kMotionFalling = 9,
    kMotionGettingUp = 14,
    kMotionFlyingBack = 22,
    kMotionFallingDown = 23,
};
constexpr int kLandRumble = 2;
constexpr int kDownRumble = 1;
constexpr uint8_t kInvincibleAfterHurt = 60;
constexpr float kLieTime = 1.0f;
// A fall's landing splash or dust is made at half its size.
constexpr float kLandingEffectScale = 0.5f;
// A fall that hurts comes down four times as fast as one that does not.
constexpr float kHurtingFallSpeed = -400.0f;
constexpr float kNaviStateDamageFallSpeed = -100.0f;
// The flick's air drag per thirtieth of a second.
constexpr float kFlickDrag = 0.9f;
// The frame time below which a flick's push is corrected to cover the base
// rate's ground.
constexpr float kShortFrame = 0.1f;
const Vector3f kFlatScale(1.5f, 0.01f, 1.5f);
const Vector3f kPressedLift(0.0f, 2.0f, 0.0f);

bool isMotionEnd(const SysShape::KeyEvent& event) { return event.type == SysShape::KeyEvent::kAnimEnd; }

void naviStateDamageBackToWalk(Navi* navi) { navi->transit(NSID_Walk, nullptr); }

// The hurt reactions end in the walk or follow state he was in before them.
void backToWalkOrFollow(Navi* navi) {
    const NaviStateID last = navi->mFsm->lastWalkFollowId;
    navi->transit(last == NSID_None ? NSID_Walk : last, nullptr);
}

void holdStill(Navi* navi) { navi->velocity = navi->targetVelocity = Vector3f(); }

// The flat body's transform, written by the state while the mover keeps it.
void writeTransform(Navi* navi) {
    navi->baseMatrix.makeSRT(navi->scale, Vector3f(0.0f, navi->faceDir, 0.0f), navi->position + kPressedLift);
}

// A fall's landing: in water the splash stands on the surface above him;
// elsewhere the dust rises where he lands.
void showFallLanding(Navi& navi) {
    if (navi.inWater()) {
        Vector3f surface = navi.position;
        surface.y = *navi.waterBox->getSeaHeightPtr();
        efx::ArgScale splash(surface, kLandingEffectScale);
        efx::TEnemyDownWat().create(&splash);
        return;
    }
    efx::ArgScale dust(navi.position, kLandingEffectScale);
    efx::TEnemyDownSmoke(kLandingEffectScale).create(&dust);
}

} // namespace

// --- damaged ------------------------------------------------------------------

void NaviDamagedState::init(Navi* navi, StateArg* arg) {
    if (!arg) QUTException::panic(kNaviStateDamageSource, __LINE__, "Z2Assert");
    navi->startMotion(kMotionHurt, kMotionHurt, navi, nullptr);
    navi->resetWalkMotion();
}

void NaviDamagedState::exec(Navi* navi) {
    if (!navi->isMotion(kMotionHurt)) backToWalkOrFollow(navi);
}

void NaviDamagedState::cleanup(Navi* navi) { navi->setInvincibleTimer(kInvincibleAfterHurt); }

void NaviDamagedState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    if (isMotionEnd(event)) backToWalkOrFollow(navi);
}

// --- flick --------------------------------------------------------------------

void NaviFlickState::init(Navi* navi, StateArg* arg) {
    if (!arg) QUTException::panic(kNaviStateDamageSource, __LINE__, "flick needs NaviFlickInitArg !\n");
    const auto* flick = static_cast<NaviFlickInitArg*>(arg);
    source = flick->source;
    velocity = flick->velocity;
    damage = flick->damage;
    navi->startMotion(kMotionFlyingBack, kMotionFlyingBack, navi, nullptr);
    phase = kFlying;
    navi->targetVelocity.y = 0.0f;
    // He faces where the blow came from.
    navi->faceDir = normalizeAngle(std::atan2(velocity.x, velocity.z) + kPi);
    navi->hurtShow();
}

void NaviFlickState::exec(Navi* navi) {
    if (phase == kFlying) {
        fly(navi);
        if (!navi->isMotion(kMotionFlyingBack)) knockDown(navi, source);
        return;
    }
    const float drag = std::pow(kFlickDrag, navi_time::frameTimeRatio());
    navi->targetVelocity.x *= drag;
    navi->targetVelocity.z *= drag;
    if (navi->floorTriangle) knockDown(navi, source);
}

// At a frame rate other than the base one, the push is blended with his
// current speed so that the flight covers the base rate's ground.
void NaviFlickState::fly(Navi* navi) {
    navi->targetVelocity.x = velocity.x;
    navi->targetVelocity.z = velocity.z;
    const float t = systemFrameTime();
    if (navi_time::frameTimeRatio() == 1.0f || !(t < kShortFrame)) return;
    const float b = t / kShortFrame;
    const float c = System::getNominalFrameTime() / kShortFrame;
    navi->targetVelocity.x = ((1.0f - c) * velocity.x + (c - b) * navi->velocity.x) / (1.0f - b);
    navi->targetVelocity.z = ((1.0f - c) * velocity.z + (c - b) * navi->velocity.z) / (1.0f - b);
}

void NaviFlickState::knockDown(Navi* navi, Creature* by) {
    NaviKokeDamageInitArg down(by, damage, kLieTime, false);
    navi->transit(NSID_KokeDamage, &down);
}

void NaviFlickState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    if (!isMotionEnd(event) || phase != kFlying) return;
    phase = kFalling;
    navi->startMotion(kMotionFallingDown, kMotionFallingDown, nullptr, nullptr);
}

void NaviFlickState::onGroundHit(Navi* navi, Sys::Triangle*) { knockDown(navi, nullptr); }

// --- fall ---------------------------------------------------------------------

void NaviFallMeckState::init(Navi* navi, StateArg* arg) {
    damage = arg ? static_cast<NaviFallMeckArg*>(arg)->damage : 0.0f;
    navi->startMotion(kMotionFalling, kMotionFalling, nullptr, nullptr);
    navi->endStick();
    phase = 0;
    navi->velocity.y = navi->targetVelocity.y = damage > 0.0f ? kHurtingFallSpeed : kNaviStateDamageFallSpeed;
}

void NaviFallMeckState::exec(Navi* navi) {
    if (!navi->isMotion(kMotionFalling)) naviStateDamageBackToWalk(navi);
}

void NaviFallMeckState::onGroundHit(Navi* navi, Sys::Triangle*) {
    showFallLanding(*navi);
    if (damage > 0.0f) {
        // The reaction without damage: the damage comes once he is down.
        navi->addDamage(0.0f, true);
        NaviKokeDamageInitArg down(nullptr, damage, kLieTime, false);
        navi->transit(NSID_KokeDamage, &down);
        return;
    }
    RumbleMgr::startRumble(kLandRumble, navi->mIndex);
    naviStateDamageBackToWalk(navi);
}

// --- koke-damage --------------------------------------------------------------

void NaviKokeDamageState::init(Navi* navi, StateArg* arg) {
    const auto* down = static_cast<NaviKokeDamageInitArg*>(arg);
    source = down ? down->source : nullptr;
    damage = down ? down->damage : 0.0f;
    lieTime = down ? down->lieTime : 0.0f;
    withReaction = down ? down->withReaction : false;
    navi->startMotion(kMotionFallingDown, kMotionFallingDown, navi, nullptr);
    RumbleMgr::startRumble(kDownRumble, navi->mIndex);
    phase = kFallingDown;
}

void NaviKokeDamageState::onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) {
    if (!isMotionEnd(event)) return;
    if (phase == kFallingDown) {
        phase = kLying;
        navi->addDamage(damage, withReaction);
    } else if (phase == kGettingUp) {
        backToWalkOrFollow(navi);
    }
}

void NaviKokeDamageState::exec(Navi* navi) {
    if (moviePlays() || !gameSystemInPlay()) {
        naviStateDamageBackToWalk(navi);
        return;
    }
    holdStill(navi);
    if (phase == kLying) {
        lieTime -= systemFrameTime();
        if (lieTime <= 0.0f) {
            navi->startMotion(kMotionGettingUp, kMotionGettingUp, navi, nullptr);
            phase = kGettingUp;
        }
    }
    if (phase == kFallingDown && !navi->isMotion(kMotionFallingDown)) {
        backToWalkOrFollow(navi);
    } else if (phase == kGettingUp && !navi->isMotion(kMotionGettingUp)) {
        backToWalkOrFollow(navi);
    }
}

// --- pressed ------------------------------------------------------------------

void NaviPressedState::init(Navi* navi, StateArg*) {
    savedScale = navi->scale;
    navi->scale = kFlatScale;
    timer = kFlatTime;
    navi->setBuildTransform(false);
    writeTransform(navi);
    navi->setCollisionActive(false);
    phase = kFlat;
    navi->hurtShow();
}

void NaviPressedState::exec(Navi* navi) {
    if (movieDrivesActors()) {
        naviStateDamageBackToWalk(navi);
        return;
    }
    timer -= systemFrameTime();
    holdStill(navi);
    if (phase == kFlat) {
        writeTransform(navi);
        if (timer <= 0.0f) {
            phase = kSpringing;
            timer = kSpringTime;
        }
    }
    if (phase == kSpringing) springBack(navi);
}

// He springs back with a wobble that dies out as the blend reaches his own
// scale.
void NaviPressedState::springBack(Navi* navi) {
    const float f = 1.0f - timer / kSpringTime;
    const float g = std::max(0.0f, f + 0.5f * (1.0f - f) * std::sin(8.0f * kPi * timer));
    navi->scale.x = kFlatScale.x * (1.0f - g) + savedScale.x * g;
    navi->scale.y = kFlatScale.y * (1.0f - g) + savedScale.y * g;
    navi->scale.z = navi->scale.x;
    writeTransform(navi);
    if (timer <= 0.0f) naviStateDamageBackToWalk(navi);
}

void NaviPressedState::cleanup(Navi* navi) {
    navi->setCollisionActive(true);
    navi->setBuildTransform(true);
    navi->scale = savedScale;
}

} // namespace Game
