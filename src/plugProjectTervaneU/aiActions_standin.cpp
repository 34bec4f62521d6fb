/*
 * Sets up two actions from their arguments: ActTeki accepts null and then has no leader, while
 * ActBattle panics on a null or wrongly named one.
 */
#include "Game/Creature.h"
#include "Game/ZibbiAI/Actions.h"

namespace ZibbiAI {

void ActTeki::init(ActionArg* arg) {
    mLeader = arg ? static_cast<CreatureActionArg*>(arg)->creature : nullptr;
    mReleased = false;
}

void ActBattle::init(ActionArg* arg) {
    checkActionArg(arg, "ActBattleArg", "plugProjectTervaneU/aiBattle", __LINE__);
    auto* battleArg = static_cast<ActBattleArg*>(arg);
    mOpponent = battleArg->opponent;
    mLeads = battleArg->leads;
}

} // namespace ZibbiAI
