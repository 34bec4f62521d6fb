// The walk over the lockable objects, inlined into the per-frame searches
// (the laser, the lock target, the still-lockable test): `visit` returns
// false to stop.
#pragma once

#include <vector>

#include "src/plugProjectTervaneU/creatures/enemyWalk.h"
#include "Game/Items/LockableItems.h"
#include "Game/Navi/NaviLockOn.h"
#include "Game/Pellets/Pellet.h"

namespace Game::lockables {

inline bool isEnemyLockable(Creature& enemy) {
    if (!enemy.isAlive()) return false;
    const int id = game_enemy_type_id(enemy);
    return enemy.isAttackable() ? id != kPelletBlossom : id == kBombRock;
}

template <class T, class F>
bool walkAlive(const std::vector<T*>& list, F& visit) {
    for (T* object : list)
        if (object->isAlive() && !visit(static_cast<Creature&>(*object))) return false;
    return true;
}

template <class F>
bool walkItems(LockableItems& items, F& visit) {
    for (Pellet* pellet : items.pellets)
        if (pellet->isAlive() && pellet->isPickable() && !visit(static_cast<Creature&>(*pellet))) return false;
    for (auto* list :
         {&items.gates, &items.electricGates, &items.bridges, &items.rocks, &items.barrels, &items.treasures})
        if (!walkAlive(*list, visit)) return false;
    for (ItemDownFloor::Item* floor : items.downFloors)
        if (floor->isAlive() && !floor->isDown && !visit(static_cast<Creature&>(*floor))) return false;
    return true;
}

// Enemies of every species manager, then the items; missing managers are
// skipped.
template <class F>
void walk(F&& visit) {
    const auto visitLockable = [&](Creature* enemy) { return !isEnemyLockable(*enemy) || visit(*enemy); };
    if (!walkEnemies(-1, visitLockable)) return;
    if (lockableItems) walkItems(*lockableItems, visit);
}

// The same walk for a search that takes only objects near something:
// `near` sees each object before the questions of whether it is lockable,
// so the many far ones cost that test alone. Every question is a pure one,
// so what is visited, and in which order, is what `walk` visits; the
// enemies therefore come gathered in one call (`walkEnemiesGathered`).
template <class Near, class F>
void walkNear(Near&& near, F&& visit) {
    // Both inlined into their walks: they run for every object, and the
    // compiler otherwise makes a call of each.
    const auto visitNear = [&](Creature & object) __attribute__((always_inline)) {
        return !near(object) || visit(object);
    };
    const auto visitLockable = [&](Creature * enemy) __attribute__((always_inline)) {
        return !near(*enemy) || !isEnemyLockable(*enemy) || visit(*enemy);
    };
    if (!walkEnemiesGathered(visitLockable)) return;
    if (lockableItems) walkItems(*lockableItems, visitNear);
}

} // namespace Game::lockables
