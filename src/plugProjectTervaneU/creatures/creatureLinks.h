// How the creature code reaches the services around it that are filled in
// one by one: the walking mover's side and the captains' models. Each link is a few lines in creatureLinks.cpp, so the
// creature's own steps read the same whichever of them is real yet.
#pragma once

#include <cstdint>

#include "Game/Creature.h"

namespace Game {

// Whether a fall out of the world counts as the death of one of the
// player's Zibbis.
bool creatureIsPlayerSideZibbi(Creature& c);

// The scale of the model a captain wears, which it keeps in a mouth.
float creatureCaptainModelScale(Creature& captain);

// The process-wide state of the collision response and of the sticker
// snapshot, put back by Creature::resetProcessState.
void creatureResetCollisionState();
void creatureResetStickerSnapshot();

} // namespace Game
