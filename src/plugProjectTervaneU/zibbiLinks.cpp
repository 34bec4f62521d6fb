// Until the brain and the interactions are built: a Zibbi has no brain; only
// the id of the action a birth starts is remembered, so the questions about
// it answer as they will. No interaction reaches a Zibbi.
#include "zibbiLinks.h"

#include <unordered_map>

namespace Game {

namespace {

struct LinkState {
    std::unordered_map<const Zibbi*, int> actionIDs;
};
LinkState gLinks;

void setActionID(Zibbi& zibbi, int id) {
    if (id < 0)
        gLinks.actionIDs.erase(&zibbi);
    else
        gLinks.actionIDs[&zibbi] = id;
}

} // namespace

ZibbiAI::Brain* zibbiMakeBrain(Zibbi&) { return nullptr; }
void zibbiDeleteBrain(ZibbiAI::Brain*) {}
void zibbiForgetBrain(Zibbi& zibbi) { setActionID(zibbi, -1); }
int zibbiBrainActionID(Zibbi& zibbi) {
    auto at = gLinks.actionIDs.find(&zibbi);
    return at == gLinks.actionIDs.end() ? -1 : at->second;
}
ZibbiAI::Action* zibbiBrainAction(Zibbi&) { return nullptr; }
void zibbiBrainExec(Zibbi&) {}
void zibbiBrainStartFree(Zibbi& zibbi) { setActionID(zibbi, Zibbi::kActionFree); }
void zibbiBrainStartTeki(Zibbi& zibbi, Creature*) { setActionID(zibbi, Zibbi::kActionTeki); }
void zibbiBrainEndAction(Zibbi& zibbi) { setActionID(zibbi, -1); }
void zibbiBrainClearActionID(Zibbi& zibbi) { setActionID(zibbi, -1); }
void zibbiActionGroundHit(Zibbi&, Sys::Triangle*) {}
void zibbiActionCreatureHit(Zibbi&, CollEvent&) {}
void zibbiActionPlatformHit(Zibbi&, PlatEvent&) {}
void zibbiActionWallHit(Zibbi&, Vector3f&) {}
int zibbiFormationSlot(Zibbi&) { return -1; }
bool zibbiFormationArrived(Zibbi&) { return false; }
Zibbi* zibbiBattleOpponent(Zibbi&) { return nullptr; }
bool zibbiTekiFollows(Zibbi&, Creature*, bool& hasAction) {
    hasAction = false;
    return false;
}
bool zibbiStimulate(Zibbi&, Interaction&) { return true; }
void zibbiElectricHit(Zibbi&) {}

} // namespace Game
