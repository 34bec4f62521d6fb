// Climbing a tube-shaped collision part (an Onyon's leg) the Zibbi sticks to.
#pragma once

#include "Game/ZibbiAI/Action.h"
#include "Vector3.h"

class CollPart;

namespace ZibbiAI {

// Walks the Zibbi along the tube at a steady speed: towards the tube's start
// until it has passed it, or towards its end until it reaches it.
class ActClimb : public Action {
public:
    // The climbing motion, on both animators.
    static constexpr int kClimbMotion = 20;

    explicit ActClimb(Game::Zibbi* zibbi);

    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override {}

    CollPart* mPart = nullptr;
    float mSpeed = 0.0f;
    Vector3f mVelocity; // towards the tube's start
    bool mTowardsStart = false;
};

} // namespace ZibbiAI
