// The section's living enemies, walked through the enemy framework's hook
// with a callable that takes each enemy and answers false to stop.
#pragma once

#include <type_traits>

#include "Game/hooks/plugProjectCorvaleU.h"

namespace Game {

// mgrType -1 walks every species manager; false when `visit` stopped.
template <class F>
bool walkEnemies(int mgrType, F&& visit) {
    using Visit = std::remove_reference_t<F>;
    const GameEnemyVisit trampoline = [](Creature& enemy, void* context) {
        return bool((*static_cast<Visit*>(context))(&enemy));
    };
    return game_enemies_walk(mgrType, trampoline, const_cast<void*>(static_cast<const void*>(&visit)));
}

} // namespace Game
