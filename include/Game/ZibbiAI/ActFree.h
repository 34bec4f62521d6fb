// The brain's Free action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

// Idling on its own; stays current when it ends with nothing else to do.
class ActFree : public Action {
public:
    explicit ActFree(Game::Zibbi* parent) : Action(parent) { mName = "Free"; }
    int getFollowUp() override { return FOLLOWUP_Stay; }
};

} // namespace ZibbiAI
