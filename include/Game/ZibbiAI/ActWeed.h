// The brain's Weed action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActWeed : public Action {
public:
    explicit ActWeed(Game::Zibbi* parent) : Action(parent) { mName = "Weed"; }
};

} // namespace ZibbiAI
