#include "creatureLinks.h"

namespace Game {

bool creatureIsPlayerSideZibbi(Creature&) { return true; }

void creatureReportPopIn(Creature&, const Sys::Sphere&, bool) {}

float creatureCaptainModelScale(Creature&) { return 1.0f; }

} // namespace Game
