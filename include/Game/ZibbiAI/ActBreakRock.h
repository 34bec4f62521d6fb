// The brain's BreakRock action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActBreakRock : public Action {
public:
    explicit ActBreakRock(Game::Zibbi* parent) : Action(parent) { mName = "BreakRock"; }
};

} // namespace ZibbiAI
