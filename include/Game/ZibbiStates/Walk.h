// The walking and waiting states: WALK runs the brain and passes every hit
// on to the running action, DEMOWAIT runs it while a cutscene holds the
// Zibbi, LOOKAT is the short look up at a whistle before joining the squad.
#pragma once

#include <cstdint>

#include "Game/Zibbi/ZibbiState.h"
#include "SysShape/Animator.h"

namespace Game {

class ZibbiWalkState : public ZibbiState {
public:
    static constexpr int kMotion = 31;

    ZibbiWalkState() : ZibbiState(Zibbi::kStateWalk, "WALK") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    // The brain runs here.
    void exec(Zibbi* zibbi) override;
    bool callable() override { return true; }
    bool passesHitsToAction() override { return true; }
    bool dopable() override { return true; }
    bool dismissable() override { return true; }
    bool throwable() override { return true; }
    bool battleable() override { return true; }
};

class ZibbiDemoWaitState : public ZibbiState {
public:
    ZibbiDemoWaitState() : ZibbiState(Zibbi::kStateDemoWait, "DEMOWAIT") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    // The brain keeps running while the scene holds the Zibbi.
    void exec(Zibbi* zibbi) override;
    bool isUnderSceneControl(Zibbi*) override { return true; }
};

class ZibbiLookAtState : public ZibbiState, public SysShape::MotionListener {
public:
    enum Phase : int16_t { kWaiting = 0, kLooking = 1, kDone = 2 };
    static constexpr int kMotion = 32;
    static constexpr float kMaxWait = 0.3f;
    static constexpr uint32_t kSound = 10241;

    ZibbiLookAtState() : ZibbiState(Zibbi::kStateLookAt, "LOOKAT") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    using ZibbiState::onKeyEvent;
    // The look-up motion's own events.
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    float mWaitTimer = 0.0f;
    int16_t mPhase = kWaiting;

private:
    void join(Zibbi* zibbi);
};

} // namespace Game
