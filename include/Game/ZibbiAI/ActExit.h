// The brain's Exit action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActExit : public Action {
public:
    explicit ActExit(Game::Zibbi* parent) : Action(parent) { mName = "Exit"; }
};

} // namespace ZibbiAI
