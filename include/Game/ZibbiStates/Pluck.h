// From the seed to the squad: TANE flies as a seed until it lands, NUKARE is
// plucked by a captain and joins him, AUTONUKI pops out of the ground by
// itself, and GROWUP grows the head to a flower.
#pragma once

#include <cstdint>

#include "Game/Zibbi/ZibbiState.h"

namespace Game {

class ZibbiTaneState : public ZibbiState {
public:
    static constexpr int kMotion = 36;

    ZibbiTaneState() : ZibbiState(Zibbi::kStateTane, "TANE") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void cleanup(Zibbi* zibbi) override;
    void onGroundHit(Zibbi* zibbi, Sys::Triangle*) override;

    float mDragH = 0.0f;
    float mDragV = 0.0f;
};

class ZibbiNukareState : public ZibbiState {
public:
    // The first pull motion; a chain's pluck plays the next one.
    static constexpr int kMotion = 44;
    // The mover flag of a Zibbi leaving the ground.
    static constexpr uint32_t kLeavingGround = 0x10;

    ZibbiNukareState() : ZibbiState(Zibbi::kStateNukare, "NUKARE") {}
    // The argument (a NukareStateArg) is required.
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void cleanup(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;
    bool acceptsTransit(Zibbi*, Zibbi::StateID id) override { return id == Zibbi::kStateWalk; }

    Navi* mCaptain = nullptr;
    int16_t mMotion = kMotion;
    bool mDone = false;
};

class ZibbiAutoNukiState : public ZibbiState {
public:
    enum Phase : int16_t { kPopping = 1, kDone = 2 };
    static constexpr int kMotion = 48;

    ZibbiAutoNukiState() : ZibbiState(Zibbi::kStateAutoNuki, "AUTONUKI") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;

    int16_t mPhase = kPopping;
};

class ZibbiGrowupState : public ZibbiState {
public:
    static constexpr uint32_t kVoice = 10309;

    ZibbiGrowupState() : ZibbiState(Zibbi::kStateGrowUp, "GROWUP") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;

    uint8_t mMotion = 18;

private:
    void bloom(Zibbi* zibbi);
};

} // namespace Game
