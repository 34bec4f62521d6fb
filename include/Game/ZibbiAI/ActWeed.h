// The brain's Weed action and its one pull or hit: a Zibbi that works a flock
// item (weeds, a swarm) member after member until the item is gone.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Primitives.h"
#include "SysShape/Animator.h"
#include "Vector3.h"

namespace Game {
class BaseFlockMgr;
}

namespace ZibbiAI {

// One pull of a weed or one hit on a flock member, in the rhythm of the
// motion's cues.
class ActFlockAttack : public Action, public virtual SysShape::MotionListener {
public:
    static constexpr uint8_t kHitPending = 0x1;
    static constexpr uint8_t kMotionEnded = 0x4;
    static constexpr uint8_t kHitDone = 0x8;
    static constexpr uint8_t kMemberFinished = 0x10;
    static constexpr int kPullMotion = 42;
    static constexpr int kHitMotion = 2;
    static constexpr uint32_t kPullSound = 10281;
    static constexpr uint32_t kHitSound = 10280;

    explicit ActFlockAttack(Game::Zibbi* parent) : Action(parent) {}
    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override { mItem = nullptr; }
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    bool mPullMode = false;
    Game::Creature* mItem = nullptr;
    float mPower = 0.0f;
    uint8_t mKeyFlags = 0;
    int mMotion = kHitMotion;
    int mMemberIndex = 0;
};

class ActWeed : public Action {
public:
    enum State : uint16_t { kAttacking = 0, kApproaching = 1 };
    static constexpr float kNearestBound = 12800.0f;
    // Added to the member's size for the ring the Zibbi stands on.
    static constexpr float kWeedReach = 4.0f;
    static constexpr float kMemberReach = 10.0f;

    explicit ActWeed(Game::Zibbi* parent);
    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;
    // "Weed SA" while attacking, "Weed AJ" while approaching.
    void getDebugText(char* buffer) override;

    Game::Creature* mItem = nullptr;
    Game::BaseFlockMgr* mFlock = nullptr;
    uint16_t mState = kApproaching;
    ActFlockAttack mFlockAttack;
    ActApproachPos mApproach;
    bool mCounted = false;
    int mMemberIndex = -1;
    Vector3f mMemberPosition;

private:
    int nearestMember();
    void approachMember();
    void attackMember();
    void takeNearest();
};

} // namespace ZibbiAI
