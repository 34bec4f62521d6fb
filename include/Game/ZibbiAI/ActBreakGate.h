// The brain's BreakGate action: a Zibbi that hits a gate until it falls.
#pragma once

#include "Game/ZibbiAI/StickWork.h"

namespace ZibbiAI {

class ActBreakGate : public StickWorkAction {
public:
    // A landing normal steeper than this is a landing on the gate's top.
    static constexpr float kTopNormalY = 0.7f;
    static constexpr int kTopMotion = 25;

    explicit ActBreakGate(Game::Zibbi* parent) : StickWorkAction(parent) { mName = "BreakGate"; }
    void init(ActionArg* arg) override;
    int exec() override;
    void startEmotion() override { startZibbiEmotion(mParent, 1); }
    void onPlatformHit(Game::Zibbi*, Game::PlatEvent& event) override;

    bool mHitFromAbove = false;

private:
    void attackGate();
};

} // namespace ZibbiAI
