// The brain's Bridge action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActBridge : public Action {
public:
    explicit ActBridge(Game::Zibbi* parent) : Action(parent) { mName = "Bridge"; }
};

} // namespace ZibbiAI
