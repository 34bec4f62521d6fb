// The state a captain is in whenever nothing else holds him: for the
// player's captain the hub that turns this frame's buttons into plucking,
// throwing, whistling, sprays, the dismiss hold and the change of captain;
// for a captain without a controller an idle life of motions, looking and
// circling.
#pragma once

#include <cstdint>

#include "Game/Navi/NaviState.h"
#include "Game/NaviStates/Spray.h"

namespace Game {

class Onyon;

// The Onion menu's argument: the Onion beside him.
struct NaviContainerArg : StateArg {
    explicit NaviContainerArg(Onyon* onyon_) : onyon(onyon_) {}
    Onyon* onyon;
};

class NaviWalkState : public NaviState {
public:
    enum IdleMode : uint8_t { kPlaying = 0, kStanding = 1, kIdleMotion = 2, kCircling = 3, kApproaching = 4 };
    // Seconds without input before the idle motions start.
    static constexpr float kIdleAfter = 9.0f;
    // X held this many game ticks after a dismiss opens the pellet state.
    static constexpr uint8_t kHoldXTicks = 35;
    // A bomb rock pushed this long (three a tick) is picked up.
    static constexpr uint8_t kBombPickUp = 61;

    NaviWalkState() : NaviState(NSID_Walk) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;
    void onWallHit(Navi* navi, Vector3f& normal) override;
    // A honey drop he touches is drunk; in the battle a bomb rock pushed
    // hard enough is picked up.
    void onCreatureHit(Navi* navi, CollEvent& event) override;
    bool callable() override { return true; }
    bool changeable() override { return true; }
    bool resting() override { return idleMode != kPlaying; }

    void startIdleMotion(Navi* navi);
    void idleWait(Navi* navi);
    void circleTarget(Navi* navi);
    void approachTarget(Navi* navi);
    void startCircling(Navi* navi);
    void updateIdle(Navi* navi);
    void findIdleTarget(Navi* navi);
    void watchEnemy(Navi* navi, Creature* enemy);

    uint8_t idleMode = kPlaying;
    float idleTimer = 0.0f;
    Creature* lookTarget = nullptr;
    uint8_t circleSide = 0;
    uint8_t circleCooldown = 0;
    uint8_t idleMotion = 0;
    uint8_t holdXCounter = 0;
    uint8_t bombPushCounter = 0;

private:
    void controlledIdle(Navi* navi);
    // True when the frame ends in another state.
    bool actions(Navi* navi);
    bool actionA(Navi* navi);
    // True when the pellet state was entered.
    bool buttonsOther(Navi* navi);
    void changeCaptain(Navi* navi);
    void dropTarget(Navi* navi, float timer);
    void pushBomb(Navi* navi, Creature* rock);
};

} // namespace Game
