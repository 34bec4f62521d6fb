// The brain's Transport action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActTransport : public Action {
public:
    explicit ActTransport(Game::Zibbi* parent) : Action(parent) { mName = "Carry"; }
    void startEmotion() override { startZibbiEmotion(mParent, 1); }
};

} // namespace ZibbiAI
