// The brain's BreakGate action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActBreakGate : public Action {
public:
    explicit ActBreakGate(Game::Zibbi* parent) : Action(parent) { mName = "BreakGate"; }
    void startEmotion() override { startZibbiEmotion(mParent, 1); }
};

} // namespace ZibbiAI
