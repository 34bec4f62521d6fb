// The brain's Attack action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActAttack : public Action {
public:
    explicit ActAttack(Game::Zibbi* parent) : Action(parent) { mName = "Attack"; }
    void startEmotion() override { startZibbiEmotion(mParent, 1); }
    int getFollowUp() override { return FOLLOWUP_Free; }
};

} // namespace ZibbiAI
