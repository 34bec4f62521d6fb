#include "Game/Creature.h"
#include "Game/Navi.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiAI/Actions.h"
#include "Game/ZibbiState.h"
#include "Game/ZibbiStateArgs.h"

namespace ZibbiAI {

void startZibbiEmotion(Game::Zibbi* zibbi, int kind) {
    Game::EmotionStateArg arg{static_cast<int16_t>(kind)};
    zibbi->mFsm->transit(zibbi, Game::Zibbi::kStateEmotion, &arg);
}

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
