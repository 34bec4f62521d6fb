// The brain's Enter action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActEnter : public Action {
public:
    explicit ActEnter(Game::Zibbi* parent) : Action(parent) { mName = "Enter"; }
};

} // namespace ZibbiAI
