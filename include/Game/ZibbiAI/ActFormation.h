// Following a captain in his squad. Only what the brain asks of it is here so
// far: the captain it follows and the follow-up it answers when it ends.
#pragma once

#include "Game/ZibbiAI/Action.h"

namespace ZibbiAI {

class ActFormation : public Action {
public:
    explicit ActFormation(Game::Zibbi* parent);

    // The argument is an ActFormationInitArg (named "CreatureActionArg").
    void init(ActionArg* arg) override;
    int getFollowUp() override { return mFollowUp; }

    Game::Navi* mNavi = nullptr;
    uint16_t mInitFlags = 0;
    // 1 after init; 0 once the captain is lost (join the next, else go free).
    int mFollowUp = FOLLOWUP_Free;
};

} // namespace ZibbiAI
