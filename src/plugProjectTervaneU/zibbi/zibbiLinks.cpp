// The Zibbi's links to its brain and to the interactions. The formation
// action's share (its slot and arrival) is read from the brain's formation
// action; a Zibbi without a brain answers as one without a slot.
#include "zibbiLinks.h"

#include "Game/Interaction.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/ZibbiAI/Actions.h"
#include "Game/ZibbiAI/Brain.h"

namespace Game {

ZibbiAI::Brain* zibbiMakeBrain(Zibbi& zibbi) { return new ZibbiAI::Brain(&zibbi); }
void zibbiDeleteBrain(ZibbiAI::Brain* brain) { delete brain; }
// Only drops the current action. The brain itself is freed by zibbiDeleteBrain.
void zibbiForgetBrain(Zibbi& zibbi) { zibbiBrainClearActionID(zibbi); }
ZibbiAI::Action* zibbiBrainAction(Zibbi& zibbi) { return zibbi.mBrain ? zibbi.mBrain->getCurrAction() : nullptr; }
void zibbiBrainExec(Zibbi& zibbi) {
    if (zibbi.mBrain) zibbi.mBrain->exec();
}
void zibbiBrainStartFree(Zibbi& zibbi) {
    if (zibbi.mBrain) zibbi.mBrain->start(ZibbiAI::ACT_Free, nullptr);
}
void zibbiBrainStartTeki(Zibbi& zibbi, Creature* leader) {
    // The argument lives on this call's stack, so the pointer to it is good only until start
    // returns.
    ZibbiAI::CreatureActionArg arg(leader);
    if (zibbi.mBrain) zibbi.mBrain->start(ZibbiAI::ACT_Teki, &arg);
}
void zibbiBrainEndAction(Zibbi& zibbi) {
    if (!zibbi.mBrain) return;
    // Cleanup has to come before the clearing, which makes the brain forget which action was
    // running.
    if (ZibbiAI::Action* action = zibbi.mBrain->getCurrAction()) action->cleanup();
    zibbi.mBrain->clearCurrAction();
}
void zibbiBrainClearActionID(Zibbi& zibbi) {
    if (zibbi.mBrain) zibbi.mBrain->clearCurrAction();
}
void zibbiActionGroundHit(Zibbi& zibbi, Sys::Triangle*) {
    // Without a brain or a running action the event is dropped; the three handlers below do the
    // same.
    if (ZibbiAI::Action* action = zibbiBrainAction(zibbi)) action->onGroundHit();
}
void zibbiActionCreatureHit(Zibbi& zibbi, CollEvent& event) {
    if (ZibbiAI::Action* action = zibbiBrainAction(zibbi)) action->onCreatureHit(&zibbi, event);
}
void zibbiActionPlatformHit(Zibbi& zibbi, PlatEvent& event) {
    if (ZibbiAI::Action* action = zibbiBrainAction(zibbi)) action->onPlatformHit(&zibbi, event);
}
void zibbiActionWallHit(Zibbi& zibbi, Vector3f& normal) {
    if (ZibbiAI::Action* action = zibbiBrainAction(zibbi)) action->onWallHit(normal);
}
int zibbiFormationSlot(Zibbi& zibbi) {
    if (!zibbi.mBrain) return -1;
    // The cast relies on this entry of the brain's table holding the formation action. The entry
    // is read whether or not that action is the current one, and the battle and enemy-following
    // queries below work alike.
    return static_cast<ZibbiAI::ActFormation*>(zibbi.mBrain->mActions[ZibbiAI::ACT_Formation])->mSlotID;
}
bool zibbiFormationArrived(Zibbi& zibbi) {
    if (!zibbi.mBrain) return false;
    return static_cast<ZibbiAI::ActFormation*>(zibbi.mBrain->mActions[ZibbiAI::ACT_Formation])->mArrival ==
           ZibbiAI::ActFormation::kArrived;
}
Zibbi* zibbiBattleOpponent(Zibbi& zibbi) {
    if (!zibbi.mBrain) return nullptr;
    return static_cast<ZibbiAI::ActBattle*>(zibbi.mBrain->mActions[ZibbiAI::ACT_Battle])->mOpponent;
}
bool zibbiTekiFollows(Zibbi& zibbi, Creature* creature, bool& hasAction) {
    // Written before any return, so the caller can tell "no brain" from "follows someone else",
    // both of which answer false.
    hasAction = zibbi.mBrain != nullptr;
    if (!hasAction) return false;
    return static_cast<ZibbiAI::ActTeki*>(zibbi.mBrain->mActions[ZibbiAI::ACT_Teki])->mLeader == creature;
}
bool zibbiStimulate(Zibbi& zibbi, Interaction& interaction) {
    // If the common reaction refuses, the Zibbi's own part is never run and the whole answer is
    // false.
    if (!interaction.applyCommon(&zibbi)) return false;
    return interaction.applyToZibbi(&zibbi);
}
void zibbiElectricHit(Zibbi& zibbi) {
    // The interaction names no creature as its source, so whatever handles it must cope with a
    // null one.
    InteractDenki denki(nullptr, 0.0f, Vector3f());
    zibbi.stimulate(denki);
}

} // namespace Game
