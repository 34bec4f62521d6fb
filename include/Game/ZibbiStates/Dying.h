// The states that end a Zibbi's life: a dying motion, death by electricity
// and the terminal state. Read through Game/Zibbi/ZibbiState.h, after the base state.
#pragma once

namespace Game {

// Removes the Zibbi through its kill unless it is gone already: a second
// removal would count its death again and hand its slot back twice. For the
// states whose motion keys and frames may both end the Zibbi.
void removeZibbi(Zibbi* zibbi, CreatureKillArg* arg = nullptr);

// The dying states: they leave only for DEAD.
class ZibbiDyingBaseState : public ZibbiState {
public:
    using ZibbiState::ZibbiState;
    bool isDeadOrDying() override { return true; }
    bool pressable() override { return false; }
    bool transittable(Zibbi::StateID id) override { return id == Zibbi::kStateDead; }
};

// Plays the dying motion and removes the Zibbi at its first key event.
class ZibbiDyingState : public ZibbiDyingBaseState {
public:
    static constexpr int kDefaultMotion = 5;
    static constexpr uint32_t kDyingSound = 10253;

    ZibbiDyingState() : ZibbiDyingBaseState(Zibbi::kStateDying, "DYING") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void onKeyEvent(Zibbi* zibbi, const SysShape::KeyEvent& event) override;

    int mMotion = kDefaultMotion;
    bool mBattle = false;
    // A motion may signal more than once in a frame; the Zibbi goes once.
    bool mRemoved = false;
};

// Stands still for a moment, then dies of the shock.
class ZibbiDenkiDyingState : public ZibbiDyingBaseState {
public:
    static constexpr float kDelay = 0.3f;
    static constexpr uint32_t kShockVoice = 10316;

    ZibbiDenkiDyingState() : ZibbiDyingBaseState(Zibbi::kStateDenkiDying, "DENKI_DYING") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    bool acceptsTransit(Zibbi*, Zibbi::StateID id) override { return id == Zibbi::kStateDead; }

    float mCountdown = 0.0f;
};

class ZibbiDeadState : public ZibbiState {
public:
    ZibbiDeadState() : ZibbiState(Zibbi::kStateDead, "DEAD") {}
    bool isDeadOrDying() override { return true; }
    bool pressable() override { return false; }
    bool transittable(Zibbi::StateID) override { return false; }
};

} // namespace Game
