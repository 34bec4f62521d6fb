// The brain's Crop action: the Zibbi walks to a plant, climbs its stem part
// by part and keeps hitting the top while the plant holds fruit.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/ActStickAttack.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Primitives.h"
#include "SysShape/Animator.h"
#include "Vector3.h"

class CollPart;

namespace Game::ItemPlant {
class Plant;
}

namespace ZibbiAI {

class ActCrop : public Action, public virtual SysShape::MotionListener {
public:
    enum State : uint16_t { kWalk = 0, kClimb = 1, kOnTop = 2 };
    static constexpr int kClimbMotion = 20;
    static constexpr float kArrivalRadius = 20.0f;
    static constexpr float kClimbSpeed = 25.0f;
    // How fast it circles over the top, and how it jumps off a plant with no
    // fruit left.
    static constexpr float kCircleSpeed = 10.0f;
    static constexpr float kJumpSideways = 40.0f;
    static constexpr float kJumpUp = 200.0f;
    // Past the top or the bottom of the circle it turns round.
    static constexpr float kTurnHeight = 0.9f;

    explicit ActCrop(Game::Zibbi* parent);

    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;
    int startResult() override { return mStartResult; }
    int getFollowUp() override { return FOLLOWUP_Free; }
    void onCreatureHit(Game::Zibbi*, Game::CollEvent&) override {}
    void onKeyEvent(const SysShape::KeyEvent&) override {}

    Game::ItemPlant::Plant* mTarget = nullptr;
    CollPart* mPart = nullptr; // the tube it climbs
    Vector3f mAxis;
    float mInverseLength = 0.0f;
    uint16_t mState = kWalk;
    ActStickAttack mStickAttack;
    ActGotoPos mGotoPos;
    float mTopAngle = 0.0f;
    bool mReachedTop = false;
    bool mDescend = false;
    int mStartResult = ACTEXEC_Success;

private:
    void startClimb(CollPart* part);
    void goOnTop();
    int execWalk();
    int execClimb();
    int execOnTop();
    void circleTop(CollPart* top);
};

} // namespace ZibbiAI
