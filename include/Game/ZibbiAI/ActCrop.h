// The brain's Crop action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActCrop : public Action {
public:
    explicit ActCrop(Game::Zibbi* parent) : Action(parent) { mName = "Crop"; }
    int getFollowUp() override { return FOLLOWUP_Free; }
};

} // namespace ZibbiAI
