// The Drench Phantom's species is not built yet, and with it no cave knows
// its final floor: never the final floor. Its drop timer is the object's
// own, for the cave rooms and the cave state that reach it as a creature.
#include "Game/BlackMan.h"
#include "Game/hooks/plugProjectBrasselU.h"

namespace Game {
namespace BlackMan {

bool isFinalFloor() { return false; }

} // namespace BlackMan
} // namespace Game

void game_timed_enemy_set_timer(Game::Creature& enemy, float seconds) {
    if (auto* phantom = dynamic_cast<Game::BlackMan::Obj*>(&enemy)) phantom->setFallTimer(seconds);
}

float game_timed_enemy_timer(Game::Creature& enemy) {
    auto* phantom = dynamic_cast<Game::BlackMan::Obj*>(&enemy);
    return phantom ? phantom->getFallTimer() : 0.0f;
}
