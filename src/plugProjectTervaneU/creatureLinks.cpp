#include "creatureLinks.h"

namespace Game {

bool creatureIsPlayerSideZibbi(Creature&) { return true; }

void creatureCountFallDeath() {}

// Without viewports (loading) every creature is far and unseen.
CreatureViewVerdict creatureJudgeViews(Creature&, const Sys::Sphere&, const CreatureLODParm&) { return {}; }

void creatureReportPopIn(Creature&, const Sys::Sphere&, bool) {}

void creatureTellGenerator(Generator&, Creature&) {}

float creatureCaptainModelScale(Creature&) { return 1.0f; }

} // namespace Game
