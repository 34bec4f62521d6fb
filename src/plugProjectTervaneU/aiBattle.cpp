/*
 * Starts a battle by checking the argument's name, then copying its opponent and lead flag.
 */
#include "Game/ZibbiAI/ActBattle.h"

namespace ZibbiAI {

void ActBattle::init(ActionArg* arg) {
    checkActionArg(arg, "ActBattleArg", "plugProjectTervaneU/aiBattle", __LINE__);
    auto* battleArg = static_cast<ActBattleArg*>(arg);
    mOpponent = battleArg->opponent;
    mLeads = battleArg->leads;
}

} // namespace ZibbiAI
