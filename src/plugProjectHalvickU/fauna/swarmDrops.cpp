/*
 * Throws a honey drop or a number pellet into the world, or notes the same request in the drop
 * record and reports success while the manager for that drop is null.
 */
#include "src/plugProjectHalvickU/fauna/swarmDrops.h"

#include "Game/Enemies/EnemyDrops.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"

namespace Game {

bool throwHoneyDrop(uint8_t kind, const Vector3f& at, const Vector3f& velocity) {
    if (!ItemHoney::mgr) {
        // The honey kind takes the slot a pellet's value uses, and the colour slot stays 0.
        enemyDropRecord().drops.push_back({EnemyDropRecord::kHoney, kind, 0, false, at, velocity});
        return true;
    }
    ItemHoney::InitArg arg(kind, false);
    return ItemHoney::throwDrop(&arg, at, velocity) != nullptr;
}

bool throwNumberPellet(int value, int colour, const Vector3f& at, const Vector3f& velocity) {
    if (!pelletMgr) {
        enemyDropRecord().drops.push_back({EnemyDropRecord::kNumberPellet, value, colour, false, at, velocity});
        return true;
    }
    PelletNumberInitArg arg(value, colour);
    Pellet* pellet = pelletMgr->birth(&arg);
    // Position and velocity can be set only once a pellet was born.
    if (!pellet) return false;
    pellet->setPosition(at, false);
    pellet->setVelocity(velocity);
    return true;
}

} // namespace Game
