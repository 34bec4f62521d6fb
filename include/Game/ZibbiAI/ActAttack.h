// The brain's Attack action: walking or leaping at a creature, sticking to it
// and hitting it; a shrug when the target goes out of reach.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/ActStickAttack.h"
#include "Game/ZibbiAI/Primitives.h"
#include "SysShape/Animator.h"
#include "Vector3.h"

namespace ZibbiAI {

class ActAttack : public Action, public virtual SysShape::MotionListener {
public:
    enum State : uint16_t {
        kStickAttack = 0,
        kApproachThenStick = 1,
        kApproachThenLeap = 2,
        kLeaping = 3,
        kGivingUp = 4,
    };
    // A target point more than this above or below is not worth starting for.
    static constexpr float kReachHeight = 20.0f;
    // Beyond this share of the draws the Zibbi leaps instead of walking on.
    static constexpr float kLeapChance = 0.8f;
    // The leap: horizontal speed along the aim, and the rise.
    static constexpr float kLeapSpeed = 100.0f;
    static constexpr float kLeapRise = 200.0f;
    // The approach stops this far outside the target's radius.
    static constexpr float kRingMargin = 10.0f;
    static constexpr float kLeapApproachTime = 2.0f;
    static constexpr int kStickMotion = 2;
    static constexpr int kShrugMotion = 53;
    static constexpr int kShrugMotionAlt = 54;

    explicit ActAttack(Game::Zibbi* parent);

    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;
    void startEmotion() override { startZibbiEmotion(mParent, 1); }
    int startResult() override;
    int getFollowUp() override { return FOLLOWUP_Free; }
    void onGroundHit() override;
    void onCreatureHit(Game::Zibbi* zibbi, Game::CollEvent& event) override;
    void getDebugText(char* buffer) override;
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    Game::Creature* mTarget = nullptr;
    uint64_t mReserved = 0; // copied from the argument, never read
    uint16_t mState = kApproachThenStick;
    ActStickAttack mStickAttack;
    ActApproachPos mApproach;
    Vector3f mTargetPoint;
    float mTargetRadius = 0.0f;
    uint16_t mGiveUpMotion = kShrugMotion;
    bool mGiveUpFinished = false;

private:
    void aim();
    void startStickAttack();
    void startApproach(uint16_t state);
    void leap();
    void giveUp();
    int execStickAttack();
    int execApproach();
    int execGiveUp();
};

} // namespace ZibbiAI
