// The small moves the Zibbi's larger actions run inside themselves: walking
// to a point, closing in on a ring round a point and facing it, and walking
// towards a gathering point for a while. Each steers through the Zibbi's
// speed operations; the walking body follows the wish.
#pragma once

#include "Vector3.h"
#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

// The unit vector of d, or the Zibbi's facing when d has no length: a goal on
// the Zibbi itself leaves it looking where it looked.
Vector3f unitOrFacing(const Vector3f& d, Game::Zibbi* zibbi);

// Walks to the point; done within the radius, never with a negative one.
class ActGotoPos : public Action {
public:
    explicit ActGotoPos(Game::Zibbi* zibbi);

    void init(ActionArg* arg) override;
    int exec() override;

    float mRadius = 0.0f;
    Vector3f mTarget;
};

// Closes in on the point to a ring round it and turns to face it; backs
// away when inside the ring. Ends on the time limit, if it has one.
class ActApproachPos : public Action {
public:
    // Between the ring and this much beyond it the Zibbi stands and turns.
    static constexpr float kRingBand = 6.0f;
    // Facing within this angle (about 18 degrees) is facing the point.
    static constexpr float kFacingAngle = 0.31415927f;
    // With the height check, a point this much above or below is out of reach.
    static constexpr float kOutOfReachHeight = 20.0f;
    static constexpr float kNotLevelHeight = 10.0f;

    explicit ActApproachPos(Game::Zibbi* zibbi);

    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;

    float mRadius = 0.0f;
    Vector3f mTarget;
    float mTimeLimit = 0.0f;
    float mTimeSpent = 0.0f;
    bool mSpeedUp = false;
    bool mHeightCheck = false;
};

// Walks at a steady pace towards the gathering point until it is near or
// five seconds have passed.
class ActGather : public Action {
public:
    static constexpr float kTimeLimit = 5.0f;
    static constexpr float kRadiusShare = 0.6f;
    static constexpr float kPace = 0.6f;

    explicit ActGather(Game::Zibbi* zibbi);

    void init(ActionArg* arg) override;
    int exec() override;

    Vector3f mPoint;
    float mRadius = 0.0f;
    float mTimer = 0.0f;
};

} // namespace ZibbiAI
