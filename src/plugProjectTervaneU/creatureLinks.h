// How the creature code reaches the services around it that are filled in
// one by one: the death counter, the viewports' verdict and the captains' models. Each link is a
// few lines in creatureLinks.cpp, so the creature's own steps read the same
// whichever of them is real yet.
#pragma once

#include <cstdint>

#include "Game/Creature.h"

namespace Game {

// What the active viewports make of a creature's sphere.
struct CreatureViewVerdict {
    bool anyVisible = false;
    uint8_t level = Creature::kLODFar;
    uint8_t visibleBits = 0;
    uint8_t nearerToSecond = 0;
};

// Whether a fall out of the world counts as the death of one of the
// player's Zibbis, and the count.
bool creatureIsPlayerSideZibbi(Creature& c);
void creatureCountFallDeath();

CreatureViewVerdict creatureJudgeViews(Creature& c, const Sys::Sphere& sphere, const CreatureLODParm& parm);
void creatureReportPopIn(Creature& c, const Sys::Sphere& sphere, bool visible);

// The generator that made a creature hears of its death.
void creatureTellGenerator(Generator& generator, Creature& dead);

// The scale of the model a captain wears, which it keeps in a mouth.
float creatureCaptainModelScale(Creature& captain);

// The process-wide state of the collision response and of the sticker
// snapshot, put back by Creature::resetProcessState.
void creatureResetCollisionState();
void creatureResetStickerSnapshot();

} // namespace Game
