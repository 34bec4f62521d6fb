// Read most in src/plugProjectCorvaleU/enemy.
// The enemy's animators: a thin layer over the frame animators that adds a
// playback speed in frames per second, an easing factor that eases an
// animation to a stop or back to full speed, and the frozen flag the life
// cycle sets on petrified, stunned or thrown enemies. Most species hold one
// animator (`EnemyProperAnimator`); those that cross-fade hold a blend
// animator (`EnemyBlendAnimatorBase`) and are told apart by their tag.
#pragma once

#include <cstdint>

#include "SysShape/Animator.h"
#include "SysShape/BlendFunc.h"

namespace SysShape {
class AnimMgr;
}

namespace Game {

class EnemyAnimatorBase {
public:
    enum Flag : int32_t { kFrozen = 0x1, kEasingOut = 0x2, kEasingIn = 0x4 };
    // The frame count of a second at the animator's built speed.
    static constexpr float kDefaultSpeed = 30.0f;
    static constexpr uint32_t kTagBase = 0x62617365;  // 'base'
    static constexpr uint32_t kTagBlend = 0x626c6e64; // 'blnd'

    virtual ~EnemyAnimatorBase() {}
    virtual void setAnimMgr(SysShape::AnimMgr* manager) = 0;
    virtual SysShape::Animator& getAnimator() = 0;
    virtual SysShape::Animator& getAnimator(int index) = 0;
    // Advances by `speed` frames times the easing factor; a frozen animator
    // is advanced by 0, so it holds its pose and fires no key events.
    virtual void animate(float speed);
    virtual void animate(int index, float speed);
    virtual void resetAnimSpeed() { speed = kDefaultSpeed; }
    virtual uint32_t getTypeName() { return kTagBase; }

    bool isFrozen() const { return (flags & kFrozen) != 0; }
    // Freezing clears easing in; a restart is at full speed at once.
    void freeze() {
        flags |= kFrozen;
        flags &= ~int32_t(kEasingIn);
    }
    void restart() {
        flags &= ~int32_t(kFrozen | kEasingOut);
        easing = 1.0f;
    }

    float speed = kDefaultSpeed;
    float easing = 1.0f;
    int32_t flags = 0;

protected:
    // The easing step of one frame; the factor that `animate` plays at.
    float stepEasing();
};

// The animator of a species that plays one animation at a time.
class EnemyProperAnimator : public EnemyAnimatorBase {
public:
    void setAnimMgr(SysShape::AnimMgr* manager) override { animator.manager = manager; }
    SysShape::Animator& getAnimator() override { return animator; }
    SysShape::Animator& getAnimator(int) override { return animator; }

    SysShape::Animator animator;
};

// The animator of a species that cross-fades between two animations. It
// ignores the easing flags and runs unless frozen.
class EnemyBlendAnimatorBase : public EnemyAnimatorBase {
public:
    void setAnimMgr(SysShape::AnimMgr* manager) override;
    SysShape::Animator& getAnimator() override { return blend.first; }
    // 0 or 1; any other index answers the second animator.
    SysShape::Animator& getAnimator(int index) override { return index == 0 ? blend.first : blend.second; }
    // Blend, first and second animator all by `speed`, on the linear curve.
    void animate(float speed) override;
    using EnemyAnimatorBase::animate;
    void animate(SysShape::BlendFunction* function, float blendSpeed, float speedA, float speedB);
    uint32_t getTypeName() override { return kTagBlend; }

    void startBlend(int animA, int animB, SysShape::BlendFunction* function, float blendSpeed,
                    SysShape::MotionListener* listener);
    void endBlend() { blend.endBlend(); }

    SysShape::BlendAnimator blend;
};

} // namespace Game

#include "Game/Enemies/EnemyBase.h"
#include "efx/TEnemy.h"

namespace Game {

// The water ripple that follows an enemy standing in water: one of the
// enemy's effect nodes. Hidden it fades; shown again it is made anew, but
// only while the enemy is in water.
class EnemyEffectNodeHamon : public EnemyEffectNodeBase {
public:
    explicit EnemyEffectNodeHamon(EnemyBase* owner_) : owner(owner_) { name = "波紋"; }
    ~EnemyEffectNodeHamon() override {}
    void hide() override;
    void show() override;

    virtual void createEffect(EnemyBase* enemy);
    virtual void fadeEffect(EnemyBase* enemy);
    virtual void killEffect(EnemyBase* enemy);
    // The ripple follows the enemy's ripple position on the surface.
    void update(EnemyBase* enemy);

    EnemyBase* owner;
    efx::TEnemyHamon effect;
    uint8_t created = 0;
    float* surfaceHeight = nullptr;
};

} // namespace Game
