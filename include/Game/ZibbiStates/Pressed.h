// A Zibbi squashed flat by something falling or stamping on it: it lies
// flat for a moment and is removed.
#pragma once

#include "Game/Zibbi/ZibbiState.h"

namespace Game {

class ZibbiPressedState : public ZibbiDyingBaseState {
public:
    // Not the set's squashed-time parameters: the flat Zibbi always lies this long.
    static constexpr float kFlatTime = 1.5f;

    ZibbiPressedState() : ZibbiDyingBaseState(Zibbi::kStatePressed, "PRESSED") {}
    void init(Zibbi* zibbi, StateArg* arg) override;
    void exec(Zibbi* zibbi) override;
    void cleanup(Zibbi* zibbi) override;
    bool acceptsTransit(Zibbi*, Zibbi::StateID id) override { return id == Zibbi::kStateDead; }

    float mTimer = 0.0f;

private:
    void buildFlatTransform(Zibbi* zibbi);
};

} // namespace Game
