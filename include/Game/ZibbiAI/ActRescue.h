// The brain's Rescue action: a blue Zibbi runs to a drowning one, grabs it,
// wades towards dry ground and throws it out of the water.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Primitives.h"
#include "SysShape/Animator.h"

namespace Game {
struct WayPoint;
}

namespace ZibbiAI {

class ActRescue : public Action, public virtual SysShape::MotionListener {
public:
    enum State : int { kApproach = 0, kCarry = 1, kThrow = 2 };
    // Key flags: the throw motion's release cue came; any other cue came.
    static constexpr uint8_t kReleaseKey = 0x1;
    static constexpr uint8_t kOtherKey = 0x2;
    static constexpr int kThrowMotion = 33;
    // Game ticks of wading before the Zibbi throws where it stands.
    static constexpr uint8_t kCarryTicks = 100;
    static constexpr float kGrabRadius = 10.0f;
    static constexpr float kShoreRadius = 250.0f;

    explicit ActRescue(Game::Zibbi* parent);
    void init(ActionArg* arg) override;
    int exec() override;
    int getFollowUp() override { return FOLLOWUP_Free; }
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    int mState = kApproach;
    uint8_t mKeyFlags = 0;
    ActApproachPos mApproach;
    Game::Zibbi* mDrowning = nullptr;
    Game::WayPoint* mWayPoint = nullptr;
    uint8_t mCarryCountdown = 0;

private:
    int stillDrowning();
    void grab();
    int carry();
    int throwOut();
    void release();
    void holdInHand();
};

} // namespace ZibbiAI
