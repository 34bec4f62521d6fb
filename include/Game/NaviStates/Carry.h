// The captain with an object in his hands or become one: carrying and
// throwing a bomb rock, lying as a load his Zibbis carry, and drinking a
// honey drop.
#pragma once

#include <cstdint>

#include "Game/Navi/NaviState.h"
#include "Matrix34f.h"

namespace Game {

// The object a carry or drink state is entered with.
struct NaviCreatureArg : StateArg {
    explicit NaviCreatureArg(Creature* creature_) : creature(creature_) {}
    Creature* creature;
};

class NaviCarryBombState : public NaviState {
public:
    static constexpr int kMotionCarry = 41;
    // Where the bomb hangs: ahead of him and above his head.
    static constexpr float kHoldAhead = 17.0f;
    static constexpr float kHoldHeight = 4.8f;
    static constexpr float kThrowAhead = 260.0f;
    static constexpr float kThrowRise = 340.0f;

    NaviCarryBombState() : NaviState(NSID_CarryBomb) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void cleanup(Navi* navi) override;
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;

    void updateCarryMatrix(Navi* navi);

    Creature* bomb = nullptr;
    Matrix34f carryMatrix;
    uint8_t released = 0;
};

class NaviPelletState : public NaviState {
public:
    enum Phase : int32_t { kLyingDown = 0, kLying = 1, kGettingUp = 2, kUp = 3 };
    static constexpr int kMotionLieDown = 23;
    static constexpr int kMotionGetUp = 14;
    // The D-pad, A, B and X make him get up.
    static constexpr uint32_t kGetUpButtons = 0x70F;

    NaviPelletState() : NaviState(NSID_Pellet) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void cleanup(Navi* navi) override;
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;
    bool callable() override { return true; }

    uint8_t flag = 0;
    int32_t phase = kLyingDown;
};

class NaviAbsorbState : public NaviState {
public:
    enum Phase : uint8_t { kBeforeDrink = 0, kDrinking = 1, kRunOut = 2 };
    static constexpr int kMotionDrink = 55;

    NaviAbsorbState() : NaviState(NSID_Absorb) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;
    void cleanup(Navi* navi) override;
    bool invincible(Navi*) override { return true; }
    bool pressable() override { return false; }
    bool vsCardUsable() override { return false; }

    uint8_t phase = kBeforeDrink;
    Creature* drop = nullptr;
    uint8_t absorbed = 0;
};

} // namespace Game
