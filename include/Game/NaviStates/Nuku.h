// Plucking a sprout: the walk-up state brings the captain to a stop point
// short of the sprout facing it, turns the sprout into a Zibbi being pulled
// out, and the pluck state plays the pull; A during the pull chains the
// next sprout.
#pragma once

#include <cstdint>

#include "Game/Navi/NaviState.h"
#include "Vector3.h"

namespace Game {

namespace ItemZibbihead {
class Item;
}

// The pluck state's argument: whether the helping captain follows after.
struct NaviNukuArg : StateArg {
    explicit NaviNukuArg(uint8_t followAfter_) : followAfter(followAfter_) {}
    uint8_t followAfter;
};

class NaviNukuAdjustState : public NaviState {
public:
    // The captain stops this short of the sprout.
    static constexpr float kStopShort = 6.0f;
    static constexpr float kArrivalAngle = 0.31415927f;
    static constexpr float kArrivalDistance = 2.0f;
    static constexpr float kArrivalHeight = 10.0f;
    static constexpr float kWalkSpeed = 100.0f;
    static constexpr uint8_t kWallTickLimit = 10;

    NaviNukuAdjustState() : NaviState(NSID_NukuAdjust) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void cleanup(Navi* navi) override;
    void onCreatureHit(Navi* navi, CollEvent& event) override;
    void onWallHit(Navi* navi, Vector3f& normal) override;
    // He walks through captains and Onions on the way.
    bool ignoresCollisionWith(Navi* navi, Creature* creature) override;

    float targetAngle = 0.0f;
    Vector3f stopPoint;
    ItemZibbihead::Item* sprout = nullptr;
    bool followAfter = false;
    uint8_t bumpFrames = 0;
    Vector3f bumpPoint;
    uint8_t wallTicks = 0;

private:
    // Back to walking, or following for the helper.
    void giveUp(Navi* navi);
    // True when the sprout became a Zibbi and the pull began.
    bool arrive(Navi* navi);
    void approach(Navi* navi, float angle, float distance3d);
    void steerAroundBump(Navi* navi);
};

class NaviNukuState : public NaviState {
public:
    NaviNukuState() : NaviState(NSID_Nuku) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void cleanup(Navi* navi) override;
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;
    bool invincible(Navi*) override { return true; }

    int16_t loopsLeft = 0;
    bool aSeen = false;
    bool chainNext = false;
    int16_t pluckMotion = 0;
    bool followAfter = false;

private:
    // Walk for the player's captain, follow for the helper.
    void leave(Navi* navi);
    void watchA(Navi* navi);
};

} // namespace Game
