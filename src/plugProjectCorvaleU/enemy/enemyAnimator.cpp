/*
 * Advances enemy animations and keeps the water ripple in step with its owner. The plain animator
 * multiplies the frame step by an easing factor, while the blend animator passes its steps on
 * whole; both pass zero once frozen. The ripple node makes, moves and fades its effect, with
 * `created` deciding whether updates reach it.
 */
#include <cmath>

#include "Game/Enemies/EnemyAnimatorBase.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Map/seaMgr.h"

namespace Game {

float EnemyAnimatorBase::stepEasing() {
    if (flags & kEasingOut) {
        // Tuned at sixty frames a second; at other rates the factor falls by
        // the same amount per second.
        easing *= std::pow(0.9f, EnemyFunc::frameFactor());
        // From 1.0 at a frame factor of 1, the 22nd call gives about 0.098, which snaps to zero
        // and freezes; multiplying alone would only creep towards zero.
        if (easing < 0.1f) {
            easing = 0.0f;
            flags &= ~int32_t(kEasingIn);
            flags |= kFrozen;
        }
    } else if (flags & kEasingIn) {
        easing *= 1.1f;
        if (easing > 1.0f) {
            easing = 1.0f;
            flags &= ~int32_t(kFrozen | kEasingOut);
        }
    }
    return easing;
}

void EnemyAnimatorBase::animate(float frames) { animate(0, frames); }

void EnemyAnimatorBase::animate(int index, float frames) {
    SysShape::Animator& inner = getAnimator(index);
    // Returning before stepEasing() leaves the easing factor as it was.
    if (flags & kFrozen) {
        inner.animate(0.0f);
        return;
    }
    inner.animate(frames * stepEasing());
}

void EnemyBlendAnimatorBase::setAnimMgr(SysShape::AnimMgr* manager) { blend.setAnimMgr(manager); }

void EnemyBlendAnimatorBase::animate(float frames) {
    SysShape::BlendLinearFun linear;
    animate(&linear, frames, frames, frames);
}

void EnemyBlendAnimatorBase::animate(SysShape::BlendFunction* function, float blendSpeed, float speedA, float speedB) {
    if (flags & kFrozen) {
        blend.animate(function, 0.0f, 0.0f, 0.0f);
        return;
    }
    blend.animate(function, blendSpeed, speedA, speedB);
}

void EnemyBlendAnimatorBase::startBlend(int animA, int animB, SysShape::BlendFunction* function, float blendSpeed,
                                        SysShape::MotionListener* listener) {
    // Neither motion gets a listener of its own; the caller's goes to the blend alone.
    blend.first.startAnim(animA, nullptr);
    blend.second.startAnim(animB, nullptr);
    blend.startBlend(function, blendSpeed, listener);
}

// --- the ripple ------------------------------------------------------------------

void EnemyEffectNodeHamon::hide() {
    EnemyEffectNodeBase::hide();
    fadeEffect(owner);
}

void EnemyEffectNodeHamon::show() {
    EnemyEffectNodeBase::show();
    createEffect(owner);
}

void EnemyEffectNodeHamon::createEffect(EnemyBase* enemy) {
    if (!enemy || !enemy->inWater()) return;
    efx::ArgEnemyType arg(enemy->getWaterEffectPosition(), enemy->getEnemyTypeID(), enemy->scaleFactor);
    effect.create(&arg);
    // The pointer is kept, not the height, so later changes of the water level can be read through
    // it.
    surfaceHeight = enemy->waterBox->getSeaHeightPtr();
    effect.mWaterHeight = surfaceHeight;
    created = 1;
}

void EnemyEffectNodeHamon::fadeEffect(EnemyBase*) {
    effect.fade();
    created = 0;
}

void EnemyEffectNodeHamon::killEffect(EnemyBase*) {
    effect.forceKill();
    created = 0;
}

void EnemyEffectNodeHamon::update(EnemyBase* enemy) {
    // After a fade this returns early, so a ripple dying away is no longer moved along with the
    // enemy.
    if (!created || !surfaceHeight) return;
    effect.update(enemy->getWaterEffectPosition());
}

} // namespace Game
