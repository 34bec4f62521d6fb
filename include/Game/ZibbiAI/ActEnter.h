// The brain's Enter action: into an onion up one of its legs, or into the
// ship by a jump from near its entry point.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/ActClimb.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Primitives.h"
#include "SysShape/Animator.h"
#include "Vector3.h"

class CollPart;

namespace Game {
class Onyon;
}

namespace ZibbiAI {

class ActEnter : public Action, public virtual SysShape::MotionListener {
public:
    enum State : uint16_t { kWalkToFoot = 0, kClimbLeg = 1, kWalkToShip = 2, kWait = 3, kJump = 4 };
    static constexpr int kStandMotion = 30;
    static constexpr int kJumpMotion = 35;
    // Where round the ship's entry point it waits, and for how long.
    static constexpr float kShipRing = 34.0f;
    static constexpr float kShipArrival = 20.0f;
    static constexpr float kFootArrival = 10.0f;
    static constexpr float kWaitTime = 1.3f;
    static constexpr float kClimbSpeed = 50.0f;
    // The jump ends this far below the entry point, and covers this much of
    // the way each second.
    static constexpr float kJumpDrop = 3.0f;
    static constexpr float kJumpSpeed = 110.0f;
    static constexpr float kMinScale = 0.05f;
    static constexpr uint32_t kClimbSound = 10261;
    static constexpr uint32_t kInSound = 10269;
    static constexpr uint32_t kJumpSound = 10271;

    explicit ActEnter(Game::Zibbi* parent);

    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;
    int startResult() override { return ACTEXEC_Success; }
    void onKeyEvent(const SysShape::KeyEvent&) override {}

    uint16_t mState = kWalkToFoot;
    ActGotoPos mGotoPos;
    ActClimb mClimb;
    CollPart* mLeg = nullptr;
    CollPart* mFoot = nullptr;
    Game::Onyon* mOnyon = nullptr;
    // The jump: over the base point (the goal's x and z at the start's
    // height) along the unit direction, t running from -L up to 0.
    Vector3f mJumpBase;
    Vector3f mJumpDirection;
    float mJumpT = 0.0f;
    float mJumpHeight = 0.0f;
    float mJumpLength = 0.0f;
    float mWaitTimer = 0.0f;
    bool mLanded = false;
    Vector3f mLandingPoint;
    float mScale = 1.0f;

private:
    void initShip();
    void initOnyon();
    int execWalkToFoot();
    int execClimbLeg();
    int execWalkToShip();
    int execWait();
    int execJump();
    void startJump();
    bool jumpStep();
};

} // namespace ZibbiAI
