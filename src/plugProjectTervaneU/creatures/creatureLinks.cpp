#include "creatureLinks.h"

#include "Game/FakeZibbi.h"

namespace Game {

// A creature filed as a Zibbi without the walking body (the creature tests'
// probes) is taken as the player's.
bool creatureIsPlayerSideZibbi(Creature& c) {
    auto* body = dynamic_cast<FakeZibbi*>(&c);
    return !body || body->isPlayerSide();
}

float creatureCaptainModelScale(Creature&) { return 1.0f; }

} // namespace Game
