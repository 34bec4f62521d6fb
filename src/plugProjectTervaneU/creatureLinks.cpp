/*
 * Constant answers: any creature is player-side, and captain scale is 1.
 */
#include "creatureLinks.h"

namespace Game {

bool creatureIsPlayerSideZibbi(Creature&) { return true; }

float creatureCaptainModelScale(Creature&) { return 1.0f; }

} // namespace Game
