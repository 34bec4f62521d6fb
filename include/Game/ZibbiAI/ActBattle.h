// The brain's Battle action.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

// Fighting another Zibbi.
class ActBattle : public Action {
public:
    explicit ActBattle(Game::Zibbi* parent) : Action(parent) { mName = "Battle"; }
    void init(ActionArg* arg) override;
    void startEmotion() override { startZibbiEmotion(mParent, 1); }

    Game::Zibbi* mOpponent = nullptr;
    bool mLeads = false;
};

} // namespace ZibbiAI
