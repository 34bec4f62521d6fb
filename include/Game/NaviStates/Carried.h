// The captain held by other creatures: carried off by the grabbing flyer and
// struggling free, falling once free, and shaking off clinging Zibbis.
#pragma once

#include <cstdint>

#include "Game/Navi/NaviState.h"
#include "Vector3.h"

namespace Game {

// Carried off by the grabbing flyer. Every stick push to a side counts for
// 28 frames; the more pushes are counted, the faster he kicks and the likelier
// he breaks free.
class NaviSaraiState : public NaviState {
public:
    // A push leaves the count when its history bit reaches this one.
    static constexpr uint32_t kExpiryBit = 1u << 27;
    // At or below this many counted pushes he only hangs.
    static constexpr int kIdlePresses = 5;
    static constexpr float kPressScale = 22.0f;
    static constexpr float kBreakChance = 0.1f;
    static constexpr float kHangRate = 30.0f;

    NaviSaraiState() : NaviState(NSID_Sarai) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void cleanup(Navi* navi) override;
    bool pressable() override { return false; }

    uint32_t pressHistory = 0;
    uint16_t pressCount = 0;

private:
    void countPresses(Navi* navi);
    // True when he broke free this frame.
    bool struggle(Navi* navi);
};

// Free of the flyer, falling until he touches ground.
class NaviSaraiExitState : public NaviState {
public:
    NaviSaraiExitState() : NaviState(NSID_SaraiExit) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void cleanup(Navi* navi) override;
    void onGroundHit(Navi* navi, Sys::Triangle*) override;
    bool pressable() override { return false; }
};

// Zibbis cling to him; every tenth quick swing of the stick in a row throws
// most of them off.
class NaviStuckState : public NaviState {
public:
    static constexpr float kFirstWindow = 0.45f;
    static constexpr float kSwingWindow = 0.2f;
    static constexpr float kResetWindow = 0.5f;
    static constexpr float kSwingLength = 0.3f;
    static constexpr float kSwingTurn = 0.5f;
    static constexpr int kSwingsToShake = 9;

    NaviStuckState() : NaviState(NSID_Stuck) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    bool vsCardUsable() override { return false; }

    Vector3f lastStick;
    float shakeTimer = 0.0f;
    int32_t shakeCount = 0;

private:
    void shakeOff(Navi* navi, float stickX, float stickY);
};

// The captain switch the held states offer: Y hands play to the other captain
// when he is alive and free to take it. The walk state's own switch also asks
// for the story flag of the second captain's arrival.
bool tryChangeCaptain(Navi* navi, bool needsSecondCaptainFlag);

} // namespace Game
