// The states of a Zibbi on its way into a hand or held up: GOHANG runs to the
// captain's right hand while he waits to throw, HANGED hangs in the hand, and
// WATERHANGED is carried out of the water by a rescuing Zibbi.
#pragma once

#include "Game/Zibbi/ZibbiState.h"
#include "SysShape/Animator.h"

namespace Game {

class ZibbiGoHangState : public ZibbiState {
public:
    static constexpr int kMotion = 29;

    ZibbiGoHangState() : ZibbiState(Zibbi::kStateGoHang, "GOHANG") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void cleanup(Zibbi* zibbi) override;
    bool callable() override { return true; }
    bool throwable() override { return true; }

    // The run speed towards the hand `distance` away.
    static float runSpeed(Zibbi& zibbi, Navi& captain, float distance);
};

// Held: passes through captains and Zibbis, with its creature collision off.
class ZibbiHeldBaseState : public ZibbiState, public SysShape::MotionListener {
public:
    static constexpr int kMotion = 36;
    static constexpr uint32_t kSound = 10296;

    using ZibbiState::ZibbiState;
    bool ignoresCollisionWith(Zibbi*, Creature* other) override { return passesThrough(other); }
    // Captains and Zibbis: what a held or thrown Zibbi does not bump into.
    static bool passesThrough(Creature* other);
    bool throwable() override { return true; }
    void cleanup(Zibbi* zibbi) override;
    using ZibbiState::onKeyEvent;
    void onKeyEvent(const SysShape::KeyEvent&) override {}

protected:
    void hangUp(Zibbi* zibbi);
};

class ZibbiHangedState : public ZibbiHeldBaseState {
public:
    static constexpr uint32_t kCaptainSound = 10242;

    ZibbiHangedState() : ZibbiHeldBaseState(Zibbi::kStateHanged, "HANGED") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
};

class ZibbiWaterHangedState : public ZibbiHeldBaseState {
public:
    ZibbiWaterHangedState() : ZibbiHeldBaseState(Zibbi::kStateWaterHanged, "WATERHANGED") {}
    // The argument (a WaterHangedStateArg) may be none.
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;

    Zibbi* mRescuer = nullptr;
};

} // namespace Game
