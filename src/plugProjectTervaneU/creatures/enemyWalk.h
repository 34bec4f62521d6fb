// The section's living enemies, walked through the enemy framework's hook
// with a callable that takes each enemy and answers false to stop.
#pragma once

#include <type_traits>
#include <vector>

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

// The room `walkEnemiesGathered` gathers into, kept from search to search
// (it grows to the largest section's enemies once), and whether a walk is
// using it.
struct EnemyGathering {
    std::vector<Creature*> enemies = std::vector<Creature*>(256);
    bool busy = false;
};

inline EnemyGathering& enemyGathering() {
    static EnemyGathering gathering;
    return gathering;
}

// `walkEnemies(-1, visit)` for the per-frame searches, whose visits only ask
// questions (none births or kills an enemy): the enemies living at the start
// are gathered by one call across the framework's hook instead of one call
// each, and visited in the same order. A walk inside another's visit takes
// the per-enemy calls.
template <class F>
bool walkEnemiesGathered(F&& visit) {
    EnemyGathering& g = enemyGathering();
    if (g.busy) return walkEnemies(-1, visit);
    struct Busy {
        bool& flag;
        explicit Busy(bool& f) : flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(g.busy);
    int count = game_enemies_collect(g.enemies.data(), int(g.enemies.size()));
    if (count > int(g.enemies.size())) {
        g.enemies.resize(size_t(count));
        count = game_enemies_collect(g.enemies.data(), count);
    }
    for (int i = 0; i < count; ++i)
        if (!visit(g.enemies[size_t(i)])) return false;
    return true;
}

} // namespace Game
