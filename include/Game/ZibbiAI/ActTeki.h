// The brain's Teki action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

// Following an enemy. It cheers (kind 2) only once the enemy released it.
class ActTeki : public Action {
public:
    explicit ActTeki(Game::Zibbi* parent) : Action(parent) { mName = "Teki"; }
    // The leader, when the argument names one.
    void init(ActionArg* arg) override;
    void startEmotion() override {
        if (mReleased) startZibbiEmotion(mParent, 2);
    }
    int getFollowUp() override { return FOLLOWUP_Free; }

    Game::Creature* mLeader = nullptr;
    bool mReleased = false;
};

} // namespace ZibbiAI
