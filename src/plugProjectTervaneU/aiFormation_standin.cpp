/*
 * Starts the formation from an argument that must be named CreatureActionArg; its creature is cast
 * to a Navi unchecked, so it must be one.
 */
#include "Game/Navi.h"
#include "Game/ZibbiAI/ActFormation.h"

namespace ZibbiAI {

ActFormation::ActFormation(Game::Zibbi* parent) : Action(parent) { mName = "Formation"; }

void ActFormation::init(ActionArg* arg) {
    checkActionArg(arg, "CreatureActionArg", "plugProjectTervaneU/aiFormation", __LINE__);
    auto* formationArg = static_cast<ActFormationInitArg*>(arg);
    mNavi = static_cast<Game::Navi*>(formationArg->creature);
    mInitFlags = formationArg->flags;
    mFollowUp = FOLLOWUP_Free;
}

} // namespace ZibbiAI
