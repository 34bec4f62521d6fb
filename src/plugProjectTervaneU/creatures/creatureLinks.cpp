#include "creatureLinks.h"

#include "Game/Zibbi/FakeZibbi.h"
#include "Game/hooks/modes.h"

namespace Game {

// A creature filed as a Zibbi without the walking body (the creature tests'
// probes) is taken as the player's.
bool creatureIsPlayerSideZibbi(Creature& c) {
    auto* body = dynamic_cast<FakeZibbi*>(&c);
    return !body || body->isPlayerSide();
}

// A captain's creature id is his index.
float creatureCaptainModelScale(Creature& captain) {
    return captains_model_scale(captains_current_model(captain.getCreatureID()));
}

} // namespace Game
