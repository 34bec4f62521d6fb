// The brain's Rescue action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActRescue : public Action {
public:
    explicit ActRescue(Game::Zibbi* parent) : Action(parent) { mName = "Rescue"; }
    int getFollowUp() override { return FOLLOWUP_Free; }
};

} // namespace ZibbiAI
