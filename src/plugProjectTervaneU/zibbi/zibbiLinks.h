// How the Zibbi reaches its brain and the running action, which are built
// beside it. Each link is a few lines in zibbiLinks.cpp, so the creature's own
// steps read the same whichever of them is real yet.
#pragma once

#include "Game/Creature.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Brain.h"

namespace Sys {
struct Triangle;
}

namespace Game {

// The brain of a new Zibbi, and its end.
ZibbiAI::Brain* zibbiMakeBrain(Zibbi& zibbi);
void zibbiDeleteBrain(ZibbiAI::Brain* brain);
// The Zibbi's end: whatever the links keep of it goes.
void zibbiForgetBrain(Zibbi& zibbi);

// The brain's current action id (-1 none), asked of hundreds of Zibbis a
// frame and so read here without a call, and the action (none).
inline int zibbiBrainActionID(Zibbi& zibbi) { return zibbi.mBrain ? zibbi.mBrain->getCurrActionID() : -1; }
ZibbiAI::Action* zibbiBrainAction(Zibbi& zibbi);
// The brain's frame, run by the walk states.
void zibbiBrainExec(Zibbi& zibbi);
// A birth's first action: the free action, or following an enemy leader.
void zibbiBrainStartFree(Zibbi& zibbi);
void zibbiBrainStartTeki(Zibbi& zibbi, Creature* leader);
// The current action cleaned up, then none.
void zibbiBrainEndAction(Zibbi& zibbi);
// None current, without cleaning the action up.
void zibbiBrainClearActionID(Zibbi& zibbi);

// The running action's share of the Zibbi's events.
void zibbiActionGroundHit(Zibbi& zibbi, Sys::Triangle* triangle);
void zibbiActionCreatureHit(Zibbi& zibbi, CollEvent& event);
void zibbiActionPlatformHit(Zibbi& zibbi, PlatEvent& event);
void zibbiActionWallHit(Zibbi& zibbi, Vector3f& normal);

// What the actions know: the formation slot (-1) and whether the Zibbi has
// arrived at it, the battle opponent, and whether the enemy-following action
// follows that creature (false when it has no action object, which the
// caller treats as fatal: the second answer is then false).
int zibbiFormationSlot(Zibbi& zibbi);
bool zibbiFormationArrived(Zibbi& zibbi);
Zibbi* zibbiBattleOpponent(Zibbi& zibbi);
bool zibbiTekiFollows(Zibbi& zibbi, Creature* creature, bool& hasAction);

// An interaction reaching the Zibbi: the common reaction, then the Zibbi's.
bool zibbiStimulate(Zibbi& zibbi, Interaction& interaction);
// The electric platform's hit: an electric interaction with no push.
void zibbiElectricHit(Zibbi& zibbi);

} // namespace Game
