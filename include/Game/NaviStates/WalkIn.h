// The captain walked into an object for a cutscene: drawn up into the ship,
// or jumping into the nearest cave entrance or hole.
#pragma once

#include <cstdint>

#include "Game/Navi/NaviState.h"
#include "Vector3.h"

namespace Game {

class BaseItem;

class NaviDemo_UfoState : public NaviState {
public:
    enum Phase : int16_t { kWalk = 0, kRise = 1, kDone = 2 };
    // Closer than this on the ground plane to the approach point he stops.
    static constexpr float kArriveDistance = 30.0f;
    // Units per second gained along the way up, every second.
    static constexpr float kRiseAcceleration = 720.0f;
    static constexpr float kShrink = 0.75f;

    NaviDemo_UfoState() : NaviState(NSID_Demo_Ufo) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;

    int16_t phase = kWalk;
    float spare = 0.0f;
    float distance = 0.0f;
    float startScale = 1.0f;
    float progress = 0.0f;
    Vector3f startPos;
    float speed = 0.0f;

private:
    void walk(Navi* navi);
    void startRise(Navi* navi);
    void rise(Navi* navi);
};

class NaviDemo_HoleInState : public NaviState {
public:
    enum Phase : int16_t { kWalk = 0, kWaitJump = 1, kJump = 2 };
    static constexpr float kArriveDistance = 50.0f;
    // Only entrances and holes nearer than this are walked to.
    static constexpr float kSearchDistance = 12800.0f;
    static constexpr float kJumpRise = 240.0f;
    static constexpr float kJumpReach = 2.0f;

    NaviDemo_HoleInState() : NaviState(NSID_Demo_HoleIn) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void onKeyEvent(Navi*, const SysShape::KeyEvent&) override { jumpKey = 1; }

    // The nearest cave entrance, then hole, within the search distance; the
    // first met wins a tie. None when no item is near or no manager exists.
    static BaseItem* findTarget(const Vector3f& from);

    int16_t phase = kWalk;
    uint8_t jumpKey = 0;
    BaseItem* target = nullptr;

private:
    void walk(Navi* navi);
    void jump(Navi* navi);
};

} // namespace Game
