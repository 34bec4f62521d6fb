// The enemy's animator as the enemy base uses it: one animator over the
// species' animation data, played at a speed in frames per second and eased
// by a factor, with the frozen and easing flags the life-cycle states and
// species set. The blend animator derives from it.
#pragma once

#include <cstdint>

#include "SysShape/Animator.h"

namespace SysShape {
class AnimMgr;
}

namespace Game {

class EnemyAnimatorBase {
public:
    enum Flag : uint8_t { kFrozen = 0x1, kEasingOut = 0x2, kEasingIn = 0x4 };
    // The frame count of a second at the animator's built speed.
    static constexpr float kDefaultSpeed = 30.0f;

    virtual ~EnemyAnimatorBase() {}
    virtual void setAnimMgr(SysShape::AnimMgr* manager) { animator.manager = manager; }
    virtual SysShape::Animator& getAnimator() { return animator; }
    // Advances by the frame time at the animator's speed and easing; nothing
    // while frozen.
    virtual void animate(float frameTime) {
        if (!(flags & kFrozen)) animator.animate(frameTime * speed * easing);
    }
    // "base" here; the blend animator answers "blnd".
    virtual uint32_t getTypeID() { return 0x62617365; }

    SysShape::Animator animator;
    float speed = kDefaultSpeed;
    float easing = 1.0f;
    uint8_t flags = 0;
};

} // namespace Game
